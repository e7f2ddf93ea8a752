// Noticing changes to a file: our own writes (the update, commit and rollback hooks), another
// running copy's commits (SQLite's change counter) and a restore (the stamp it leaves in the
// header). Recordsets keep what they read while their table's stamp stays. See README.md.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QtEndian>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace qv {

using namespace dbi;

namespace {

// The change tracking of each file by its identity, shared by this program's connections to it.
QHash<QString, std::shared_ptr<FileChanges>> &fileChanges() {
    static QHash<QString, std::shared_ptr<FileChanges>> f;
    return f;
}

// SQLite's file change counter and the restore's stamp, read through the connection's own file
// handle (opening the file a second time and closing it would drop the locks SQLite holds on it).
// `wal`: the file is in write-ahead-log mode, where commits leave the counter as it was.
bool readChangeCounter(sqlite3_file *file, quint32 *out, quint32 *generation = nullptr, bool *wal = nullptr) {
    if (!file || !file->pMethods) return false;
    constexpr int From = 18;
    unsigned char b[72 - From] = {};
    const int rc = file->pMethods->xRead(file, b, sizeof b, From);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return false;   // short: an empty file
    const auto word = [&b](int at) { return qFromBigEndian<quint32>(b + at - From); };
    *out = word(24);
    if (generation) *generation = word(68);
    if (wal) *wal = b[0] == 2 || b[1] == 2;
    return true;
}

void updateHook(void *arg, int op, const char *, const char *table, sqlite3_int64 rowid) {
    ++hookedRows;
    // A row written: its commit will need every read lock gone, our lazy snapshots' too.
    readPendingSnapshots();
    static_cast<Database::Impl *>(arg)->rowChanged(table, rowid, op == SQLITE_DELETE);
}

int commitHook(void *arg) {
    auto *d = static_cast<Database::Impl *>(arg);
    d->lockNoted = false;
    if (!d->writing) {   // a write that changed no row (or only the schema)
        d->noteForeign();
        d->writing = true;
    }
    return 0;
}

void rollbackHook(void *arg) {
    auto *d = static_cast<Database::Impl *>(arg);
    d->writing = false;
    d->lockNoted = false;
    d->rolledBack();
}

}  // namespace

namespace dbi {

// The file itself: a restored copy is another file even at the same path. The inode's number is
// given to the next file made once a file is deleted (seen here): where the file system keeps
// when a file was made, that is part of it too.
QString fileIdentity(const QString &path, quint64 *device, quint64 *inode) {
    struct statx st;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &st) != 0) return QString();
    if (device) *device = makedev(st.stx_dev_major, st.stx_dev_minor);
    if (inode) *inode = st.stx_ino;
    // Asked at every opening of a handle: made without QString::arg's parsing.
    char text[96];
    int n = std::snprintf(text, sizeof text, "%llu:%u:%u", static_cast<unsigned long long>(st.stx_ino),
                          st.stx_dev_major, st.stx_dev_minor);
    if (st.stx_mask & STATX_BTIME)
        n += std::snprintf(text + n, sizeof text - size_t(n), ":%lld.%u", static_cast<long long>(st.stx_btime.tv_sec),
                           st.stx_btime.tv_nsec);
    return QString::fromLatin1(text, n);
}

std::shared_ptr<FileChanges> changesOf(const QString &identity) {
    if (identity.isEmpty()) return std::make_shared<FileChanges>();
    auto &changes = fileChanges()[identity];
    if (!changes) changes = std::make_shared<FileChanges>();
    return changes;
}

bool inWalMode(sqlite3_file *file) {
    quint32 counter = 0;
    bool wal = false;
    return readChangeCounter(file, &counter, nullptr, &wal) && wal;
}

void followChanges(Database::Impl *d) {
    // In write-ahead-log mode (another program switched the file to it) commits leave the change
    // counter as it was: what was known of the file before this connection may no longer stand.
    if (inWalMode(d->file)) d->changes->everything = d->changes->touch();
    sqlite3_update_hook(d->h, updateHook, d);
    sqlite3_commit_hook(d->h, commitHook, d);
    sqlite3_rollback_hook(d->h, rollbackHook, d);
}

void fileReplaced(const QString &path) {
    const auto it = fileChanges().constFind(fileIdentity(path));
    if (it == fileChanges().constEnd() || !*it) return;
    FileChanges &c = **it;
    c.everything = c.touch();
    c.replaced = c.everything;
    c.generationKnown = false;   // the new stamp is taken as it is, not as another replacement
}

quint32 newGeneration(quint32 working, quint32 copy) {
    quint32 g = 0;
    while (g == 0 || g == working || g == copy) g = QRandomGenerator::global()->generate();
    return g;
}

}  // namespace dbi

void Database::Impl::noteForeign() {
    quint32 now = 0, generation = 0;
    if (!readChangeCounter(file, &now, &generation, &inWal)) return;
    if (changes->counterKnown && now != changes->counter) changes->everything = changes->touch();
    if (changes->generationKnown && generation != changes->generation) {
        changes->everything = changes->touch();
        changes->replaced = changes->everything;
    }
    changes->counter = now;
    changes->counterKnown = true;
    changes->generation = generation;
    changes->generationKnown = true;
}

void Database::Impl::noteOtherCommits() {
    if (!h) return;
    if (!dataVersionStmt && sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &dataVersionStmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(dataVersionStmt);
        dataVersionStmt = nullptr;
        return;
    }
    // Unread (the file held past the wait, say): asked again at the next look.
    const bool read = sqlite3_step(dataVersionStmt) == SQLITE_ROW;
    const qint64 now = read ? sqlite3_column_int64(dataVersionStmt, 0) : -1;
    sqlite3_reset(dataVersionStmt);
    if (!read) return;
    if (dataVersion >= 0 && now != dataVersion) changes->everything = changes->touch();
    dataVersion = now;
}

// A schema statement looks at the schema only once it holds the file's write lock: another
// running copy making the same table, index or field at the same moment has then either made it
// (and the statement says it exists) or waits for this one. A row written back by rowid checks
// under it that no restore replaced the rows since they were read.
int Database::Impl::underWriteLock(const std::function<int()> &fn) {
    if (!sqlite3_get_autocommit(h)) return fn();   // a transaction of ours holds the lock
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    noteForeign();
    noteOtherCommits();
    lockNoted = true;
    ++lockSerial;
    int result = 0;
    try {
        result = fn();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        schemaVersion = -1;
        lockNoted = false;
        throw;
    }
    lockNoted = false;
    return result;
}

namespace {
qint64 steadyMs() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}
}  // namespace

void Database::Impl::pollForeign() {
    noteForeign();
    // In write-ahead-log mode commits leave the header as it was: SQLite's data version tells.
    if (inWal) noteOtherCommits();
    changes->polledAt = steadyMs();
}

void Database::Impl::syncForeign() {
    // While this program holds the file's write lock nobody else can commit.
    if (!h || transactionDepth > 0) return;
    settle();
    // Asking the file is a system call and recordsets ask on every move and read: within a walk
    // the answer of a moment ago stands (others' commits show "within a moment").
    if (changes->counterKnown && steadyMs() - changes->polledAt < 20) return;
    pollForeign();
}

qint64 Database::Impl::tableStamp(const QString &table) {
    syncForeign();
    if (table.constData() != stampAsked.constData() || table.size() != stampAsked.size()) {
        stampAsked = table;
        stampKey = table.toLower();
        stampSeq = -1;
    }
    // Every stamp moved hands out a new one: while none was handed out, the answer stands.
    if (stampSeq != changes->seq || stampOf != changes.get()) {
        stampValue = qMax(changes->everything, changes->tables.value(stampKey, 0));
        stampSeq = changes->seq;
        stampOf = changes.get();
    }
    return stampValue;
}

void Database::Impl::changedAll() {
    changes->everything = changes->touch();
    ++lockSerial;
}

void Database::Impl::changedSchema(const std::shared_ptr<const QHash<QString, std::shared_ptr<const TableMeta>>> &before) {
    ++lockSerial;
    if (!before) return changedAll();
    try {
        refreshSchema();
    } catch (const Error &) {
        return changedAll();
    }
    if (!tables) return changedAll();
    // A table read again (or made, or gone) is one whose statement or indexes changed.
    const qint64 stamp = changes->touch();
    for (auto t = before->cbegin(); t != before->cend(); ++t)
        if (tables->value(t.key()) != t.value()) changes->tables.insert(t.key(), stamp);
    for (auto t = tables->cbegin(); t != tables->cend(); ++t)
        if (!before->contains(t.key())) changes->tables.insert(t.key(), stamp);
}

void Database::Impl::rolledBack() {
    changedAll();
    changes->rolledBack = changes->everything;
}

void Database::Impl::rowChanged(const char *table, qint64 rowid, bool deleted) {
    if (!writing) {
        // The first change of a write: SQLite holds the write lock now, so any commit we did not
        // make shows in the counter before ours moves it.
        noteForeign();
        writing = true;
    }
    if (lastTable != table) {
        lastTable = QByteArray(table);
        lastTableKey = QString::fromUtf8(lastTable).toLower();
    }
    const qint64 stamp = changes->touch();
    changes->tables.insert(lastTableKey, stamp);
    FileChanges::RowLog &log = changes->rowLogs[lastTableKey];
    log.entries.append({stamp, rowid});
    if (log.entries.size() > 512) {
        log.since = log.entries[255].first;
        log.entries.remove(0, 256);
    }
    if (deleted) changes->deleted(lastTableKey, rowid, stamp);
}

void Database::Impl::tableEmptied(const QString &table) {
    const QString key = table.toLower();
    const qint64 stamp = changes->touch();
    changes->tables.insert(key, stamp);
    changes->deleted(key, -1, stamp);
}

void FileChanges::deleted(const QString &table, qint64 rowid, qint64 stamp) {
    const auto w = walks.find(table);
    if (w == walks.end()) return;
    for (auto it = w->begin(); it != w->end();) {
        const std::shared_ptr<Visits> v = it->lock();
        if (!v) {   // its recordset closed
            it = w->erase(it);
            continue;
        }
        if (rowid < 0) v->emptied = stamp;
        else if (v->current == rowid || v->stood.contains(rowid)) v->deleted.insert(rowid, stamp);
        ++it;
    }
}

void Database::Impl::settle() {
    if (!writing || !h || !sqlite3_get_autocommit(h)) return;
    writing = false;
    quint32 now = 0;
    if (readChangeCounter(file, &now)) {
        changes->counter = now;
        changes->counterKnown = true;
    }
}

}  // namespace qv
