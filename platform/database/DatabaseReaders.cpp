// The connections snapshots read through, apart from the program's one connection to a file.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

#include <deque>

namespace qv {

using namespace dbi;

namespace dbi {

// The readers not reading now, the most recently used last.
static std::deque<std::pair<QString, ReaderConnection>> &idleReaders() {
    static std::deque<std::pair<QString, ReaderConnection>> r;
    return r;
}

ReaderConnection::ReaderConnection(ReaderConnection &&o) noexcept
    : h(o.h), identity(std::move(o.identity)), statements(std::move(o.statements)), schemaVersion(o.schemaVersion) {
    o.h = nullptr;
    o.statements.clear();
}

ReaderConnection &ReaderConnection::operator=(ReaderConnection &&o) noexcept {
    if (this != &o) {
        ReaderConnection gone(std::move(*this));
        h = o.h;
        identity = std::move(o.identity);
        statements = std::move(o.statements);
        schemaVersion = o.schemaVersion;
        o.h = nullptr;
        o.statements.clear();
    }
    return *this;
}

ReaderConnection::~ReaderConnection() {
    for (sqlite3_stmt *s : std::as_const(statements)) sqlite3_finalize(s);
    if (h) sqlite3_close_v2(h);
}

sqlite3_stmt *ReaderConnection::statement(const QString &sql) {
    if (beforePrepare) beforePrepare(h, sql);
    if (sqlite3_stmt *s = statements.value(sql)) return s;
    if (statements.size() >= 64) {
        for (sqlite3_stmt *s : std::as_const(statements)) sqlite3_finalize(s);
        statements.clear();
    }
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) throwSqlite(h, rc, sql);
    if (!s) throw Error(err::Syntax, QStringLiteral("Instrução SQL vazia."));
    statements.insert(sql, s);
    return s;
}

void ReaderConnection::begin() {
    // Reading a table makes SQLite reread a changed schema before anything is compiled on it.
    if (const int rc = sqlite3_exec(h, "BEGIN; SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        throwSqlite(h, rc);
    // A kept "SELECT *" would still describe the old columns until it is stepped.
    sqlite3_stmt *s = nullptr;
    if (const int rc = sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &s, nullptr); rc != SQLITE_OK)
        throwSqlite(h, rc);
    const int step = sqlite3_step(s);
    const int version = step == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    if (step != SQLITE_ROW) throwSqlite(h, step);
    if (version != schemaVersion) {
        for (sqlite3_stmt *old : std::as_const(statements)) sqlite3_finalize(old);
        statements.clear();
        schemaVersion = version;
    }
}

ReaderConnection takeReader(const QString &path) {
    // The file under the path now: a reader opened on a file since deleted or replaced holds that
    // file open, so a new file at the path never shares its identity.
    const QString identity = fileIdentity(path);
    auto &idle = idleReaders();
    for (auto i = idle.rbegin(); i != idle.rend(); ++i) {
        if (i->first != path) continue;
        ReaderConnection c = std::move(i->second);
        idle.erase(std::next(i).base());
        if (c.identity == identity && !identity.isEmpty()) return c;
        break;
    }
    ReaderConnection c;
    c.identity = identity;
    c.h = openConnection(path, Access::ReadWrite, Dialect::Program);
    return c;
}

void giveBackReader(const QString &path, ReaderConnection c) {
    // Only a connection left with no transaction (so holding no lock) waits for the next snapshot.
    if (!c.h || !sqlite3_get_autocommit(c.h)) return;
    auto &idle = idleReaders();
    idle.emplace_back(path, std::move(c));
    if (idle.size() > 4) idle.pop_front();
}

}  // namespace dbi

}  // namespace qv
