#pragma once
// Who this running copy of the program is, for rows that belong to one copy only (the grade
// typing work table): several copies may share the database file, and each must see only its
// own rows there, whichever of its connections reads them.
// A work table of this kind is one with a column `Copia`; a restored file starts them all empty.
//
// Test seam: RunningCopySeam::setId(id) makes this process stand for another copy, so one test
// can play two copies on one file.
#include <QString>

namespace qv {

class Database;

class RunningCopy {
public:
    // This copy's identity: the machine, the process and the moment the identity was first asked.
    static QString id();
    // False only when `id` names a copy on this machine whose process has ended; an identity this
    // machine cannot judge (another machine, a seam's name) counts as running.
    static bool mayBeRunning(const QString &id);
    // Deletes the rows of a work table whose column `Copia` names a copy that has ended, or no
    // copy at all.
    static void removeRowsOfEndedCopies(Database &db, const QString &table);
};

class RunningCopySeam {
public:
    static void setId(const QString &id);
    static void release();   // back to this process's own identity
};

}  // namespace qv
