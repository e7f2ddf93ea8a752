#pragma once
// Saved copies of the database file: checking one before it may take the working file's place,
// putting it back in place while other running copies keep the working file open, and the
// temporary files of a copy. What a copy must hold of the schema, and bringing an older one up
// to date, are DatabaseSchema's.
//
// A saved copy is only ever opened read-only: nothing here writes to it or to a journal beside
// it. Failures are thrown as qv::Error: Locked (3260) when other copies kept the working file
// busy for too long, Generic (3000) otherwise.
#include "platform/database/DatabaseSchema.h"

#include <QString>

#include <functional>

namespace qv {

enum class CopyState {
    Sound,     // a whole database of the program, holding what its schema version promises
    NotOurs,   // not a database, damaged, not the program's, lacking what its version held, or
               // carrying what the program's schema has not
    CutOff,    // a change to it was cut off (its journal is still beside it), or its newest changes
               // are in the "-wal" file beside it
    Newer,     // made by a newer program: its schema version is above this program's
};

// Examines a saved copy against the delivered schema: a whole file (not empty, not cut short, no
// changes left in a "-wal" file beside it), stamped with a version, in UTF-8, every table and
// field of the schema it holds defined as the schema defines it and in its order (a text field
// may be narrower; no other rule, default, key or field), all of those its schema version had (a
// copy of an older version may lack what came later), every value one the program writes into its
// field and reads back as it is, and no trigger, view, virtual table or index the schema has not. Unless it is Sound, `why` gets the reason in a sentence for the user, naming
// what it lacks, carries or holds differently. A failure that is not the copy's (the schema's
// scratch file in a full temporary folder, the disk, the memory) is thrown as what it is.
CopyState examineCopy(const QString &copyPath, QString *why = nullptr);

// Whether the file starts as an SQLite database does.
bool looksLikeDatabase(const QString &path);

// Copies a database into a new file (which must not exist) without writing to the source;
// consistent even while other connections write to the source.
void copyDatabaseFile(const QString &sourcePath, const QString &targetPath);

// Puts the content of a saved copy into the working database in place, through SQLite's own
// locking: a change another running copy has under way ends first, and connections left open
// see the restored rows afterwards. The file is never renamed or truncated from outside. The
// saved content is first brought up to date (what an older copy lacks, today's widths), so it
// arrives whole. The working file as it was is kept as a safety copy, named by `safetyCopyName`
// once the file is held (asked again while the name it gives is taken); returns that name.
// Restores of one file run one at a time, in this process and in other running copies: a second
// one waits for the first, and says another restore is running when that takes too long.
// It works through SQLite connections of its own, apart from the program's one connection to
// the file: the online backup that puts the content in place needs a source and a target handle
// and holds the target's write lock from the safety copy to the end. The restored content gets
// a stamp of its own in the file's header, by which every running copy knows its rows were
// replaced and writes back nothing it read before.
QString restoreInPlace(const QString &copyPath, const QString &workingPath,
                       const std::function<QString()> &safetyCopyName);
// The same with the safety copy's path given (which must not exist).
QString restoreInPlace(const QString &copyPath, const QString &workingPath, const QString &safetyCopyPath);

// Test seam: `fn` runs in every restore once the safety copy is complete, before the saved
// content takes the working file's place (empty: nothing).
class RestoreSeam {
public:
    static void setAfterSafetyCopy(std::function<void()> fn);
    // How long a restore waits for another restore of the same file (default a minute).
    static void setWaitForOtherRestore(int ms);
    // The pages a copy or a restore may write into its target before the disk counts as full
    // (0: no limit).
    static void setTargetPageLimit(int pages);
    // The bytes a restore's safety copy may write before its disk counts as full (0: no limit).
    static void setSafetyCopyRoom(qint64 bytes);
};

// A new name for a temporary copy of `fileName` in `folder`: hidden, not matching "*.mdb", and
// carrying this process's id so that a copy left by a killed process can be told apart.
QString temporaryCopyName(const QString &folder, const QString &fileName);
// Removes the temporary copies in `folder` whose process is gone. Returns how many.
int removeLeftoverCopies(const QString &folder);

}  // namespace qv
