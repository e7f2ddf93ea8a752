#pragma once
// Plain SQLite connections of platform/'s own, apart from the program's one connection to a
// file: the restore and the schema checks read and change files through them. Nothing outside
// platform/ includes this.
#include "platform/database/DatabasePrivate.h"
#include "platform/basics/Error.h"

#include <QString>
#include <optional>
#include <sqlite3.h>

namespace qv::dbs {

struct Handle {
    sqlite3 *db = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() {
        if (db) sqlite3_close_v2(db);
    }
};

// A full disk, a file or folder made read-only, a file removed while open: the error that says
// so (see DatabaseValues.cpp); nothing for any other failure.
std::optional<Error> diskFailure(sqlite3 *h, int rc, const QString &context = QString());

struct Statement {
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw dbi::sqliteError(db, 0);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(st); }
    void bind(int i, const QString &text) {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    QString text(int col) const {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)));
    }
};

inline void exec(sqlite3 *db, const char *sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) throw dbi::sqliteError(db, 0);
}

// A connection of its own to the working file (or a file made ready to take its place).
inline void openWorking(const QString &path, Handle &h) {
    h.db = dbi::openConnection(path, dbi::Access::ReadWrite, dbi::Dialect::Sqlite);
}

// What the database behind `db` holds against its schema version stamp: all of that version's
// tables and fields (under today's names, after the declared renames and drops of the versions
// since), every field of a type that holds the same values; and why not, when it does not.
struct SchemaCheck {
    enum Result { Holds, NotStamped, Newer, Lacks, OtherType } result = Holds;
    QString detail;   // what it lacks ("a tabela Carga") or the field of another type
    int stamp = 0;
    int latest = 0;
    // Why a file of this check is refused, in a sentence naming `file`; empty when it holds.
    QString refusal(const QString &file) const;
};
SchemaCheck checkSchemaOfItsVersion(sqlite3 *db);

}  // namespace qv::dbs
