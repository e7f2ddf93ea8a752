#pragma once
// Plain SQLite connections of platform/'s own, apart from the program's one connection to a
// file: the restore and the schema checks read and change files through them. Nothing outside
// platform/ includes this.
#include "platform/basics/Error.h"

#include <QFile>
#include <QString>
#include <QThread>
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
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// A full disk, a file or folder made read-only, a file removed while open: the error that says
// so (see DatabaseValues.cpp); nothing for any other failure.
std::optional<Error> diskFailure(sqlite3 *h, int rc, const QString &context = QString());

// Another running copy keeping the file busy is Locked, a disk failure its own, anything else
// Generic.
inline Error failure(sqlite3 *db, int rc = 0) {
    if (!rc) rc = sqlite3_extended_errcode(db);
    if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
        return Error(err::Locked, QString::fromUtf8(sqlite3_errmsg(db)));
    if (auto disk = diskFailure(db, rc)) return *disk;
    return Error(err::Generic, QString::fromUtf8(sqlite3_errmsg(db)));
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
        const int rc = sqlite3_extended_errcode(db);
        if (auto disk = diskFailure(db, rc)) throw *disk;
        throw Error((rc & 0xff) == SQLITE_BUSY ? err::Locked : err::Generic, text);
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
