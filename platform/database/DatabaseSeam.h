#pragma once
// Test seam: makes a chosen write fail on purpose, so a test can check that an operation writing
// several rows leaves nothing behind when a later step fails (the file refuses triggers, so
// there is no other way to break a write from outside).
//
// An armed table makes its next INSERT, UPDATE or DELETE, through a recordset's update() or
// remove(), through Database::execute() or through TableInsert::add(), throw qv::Error with the
// number given, before anything is written. It fires once, then the table writes normally again. Tables match in any
// letter case. Nothing is armed unless a test arms it.
#include "platform/database/Database.h"
#include "platform/basics/Error.h"

#include <QString>
#include <functional>

namespace qv {

class DatabaseSeam {
public:
    // The next write on `table` fails.
    static void failNextWrite(const QString &table, int errorNumber = err::Locked);
    // The first `writesToLet` writes on `table` go through, the one after them fails (a failure
    // midway through a run of writes on the same table).
    static void failWriteAfter(const QString &table, int writesToLet, int errorNumber = err::Locked);
    // Whether an armed failure has not fired yet.
    static bool pending();
    static void clear();

    // A handle on `path` with a SQLite connection of its own, as another running copy of the
    // program has: it shares nothing with Database::open (which gives every handle of this
    // program the one connection to the file), waits for this program's write lock and sees this
    // program's commits only as another program's.
    static DatabasePtr openAsAnotherCopy(const QString &path);

    // Each statement the program prepares from now on, as SQLite gets it, with SQLite's plan for
    // it on the same connection (the lines of EXPLAIN QUERY PLAN joined by "; "); an empty
    // function stops.
    static void tracePlans(std::function<void(const QString &sql, const QString &plan)> trace);

    // The most texts the statements held bound at once (SQLite reads them in place) since the
    // last call.
    static int mostBoundTextsHeld();
    // The blocks of page memory closed connections gave back, waiting for the next connection.
    static int keptPageBlocks();
};

}  // namespace qv
