#pragma once
// Plain SQLite connections of platform/'s own, apart from the program's one connection to a
// file: the restore and the schema checks read and change files through them. Nothing outside
// platform/ includes this.
#include "platform/basics/Error.h"

#include <QFile>
#include <QString>
#include <QThread>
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
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// Another running copy keeping the file busy is Locked, anything else Generic.
inline Error failure(sqlite3 *db) {
    const int code = sqlite3_errcode(db);
    return Error(code == SQLITE_BUSY || code == SQLITE_LOCKED ? err::Locked : err::Generic,
                 QString::fromUtf8(sqlite3_errmsg(db)));
}

// How long a connection of ours waits for another running copy's write to end.
constexpr int kBusyWaitMs = 5000;

// Waits for another running copy's lock in short steps: a copy that writes all the time leaves
// only short gaps between its changes, which SQLite's own growing waits would keep missing.
inline int pollWhileBusy(void *, int tries) {
    constexpr int stepMs = 2;
    if (tries * stepMs >= kBusyWaitMs) return 0;
    QThread::msleep(stepMs);
    return 1;
}

inline void waitWhenBusy(sqlite3 *db) { sqlite3_busy_handler(db, pollWhileBusy, nullptr); }

struct Statement {
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw failure(db);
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
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString text = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        throw Error(sqlite3_errcode(db) == SQLITE_BUSY ? err::Locked : err::Generic, text);
    }
}

inline void openWorking(const QString &path, Handle &h) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        throw Error(err::Generic, h.message());
    waitWhenBusy(h.db);
    // As every connection of the program: a rollback journal and synchronous writes.
    exec(h.db, "PRAGMA synchronous = FULL");
}

// Whether the database behind `db` holds what its schema version stamp promises of the delivered
// schema, every field of a type that holds the same values.
bool holdsSchemaOfItsVersion(sqlite3 *db);

}  // namespace qv::dbs
