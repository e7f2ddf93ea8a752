#pragma once
// Saved copies of the database file: checking one before it may take the working file's place,
// putting it back in place while other running copies keep the working file open, bringing an
// older file's text fields up to the delivered widths, and the temporary files of a copy.
//
// A saved copy is only ever opened read-only: nothing here writes to it or to a journal beside
// it. Failures are thrown as qv::Error: Locked (3260) when other copies kept the working file
// busy for too long, Generic (3000) otherwise.
#include <QString>

#include <functional>

namespace qv {

enum class CopyState {
    Sound,     // a whole database with every table and field the program uses
    NotOurs,   // not a database, damaged, or missing tables or fields the program needs
    CutOff,    // a change to it was cut off: its journal is still beside it
};

// Examines a saved copy against the delivered schema (every table of database/*.sql with every
// field, of a compatible type; a text field may be narrower, and the tables and fields that came
// later may be missing, as in files of older versions).
CopyState examineCopy(const QString &copyPath);

// Whether the file starts as an SQLite database does.
bool looksLikeDatabase(const QString &path);

// Copies a database into a new file (which must not exist) without writing to the source;
// consistent even while other connections write to the source.
void copyDatabaseFile(const QString &sourcePath, const QString &targetPath);

// Puts the content of a saved copy into the working database in place, through SQLite's own
// locking: a change another running copy has under way ends first, and connections left open
// see the restored rows afterwards. The file is never renamed or truncated from outside. The
// working file as it was is first kept at `safetyCopyPath` (which must not exist). Then makes the
// tables, fields and indexes an older copy lacks, as at the login.
// It works through SQLite connections of its own, apart from the program's one connection to
// the file: the online backup that puts the content in place needs a source and a target handle
// and holds the target's write lock from the safety copy to the end. The restored content gets
// a stamp of its own in the file's header, by which every running copy knows its rows were
// replaced and writes back nothing it read before.
void restoreInPlace(const QString &copyPath, const QString &workingPath, const QString &safetyCopyPath);

// Test seam: `fn` runs in every restore once the safety copy is complete, before the saved
// content takes the working file's place (empty: nothing).
class RestoreSeam {
public:
    static void setAfterSafetyCopy(std::function<void()> fn);
};

// Widens the text fields of `path` that are narrower than in the delivered schema (files made
// by older versions), without touching their rows. Returns the number of fields widened.
int widenTextFields(const QString &path);

// The folder of the schema files the running program checks against: "database" beside the
// program when installed there, else the source tree's.
QString schemaReferenceFolder();

// A new name for a temporary copy of `fileName` in `folder`: hidden, not matching "*.mdb", and
// carrying this process's id so that a copy left by a killed process can be told apart.
QString temporaryCopyName(const QString &folder, const QString &fileName);
// Removes the temporary copies in `folder` whose process is gone. Returns how many.
int removeLeftoverCopies(const QString &folder);

}  // namespace qv
