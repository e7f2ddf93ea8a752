// The one connection a running copy holds to each file, shared by every handle opened on it:
// opening and closing, prepared statements, transactions. See README.md.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QVariant>
#include <mutex>
#include <vector>

namespace qv {

using namespace dbi;

namespace {

QList<std::weak_ptr<Database>> &registry() {
    static QList<std::weak_ptr<Database>> list;
    return list;
}

// The connection of this program to each file, by path, which every Database::open shares.
QHash<QString, std::weak_ptr<Database::Impl>> &connections() {
    static QHash<QString, std::weak_ptr<Database::Impl>> c;
    return c;
}

// A connection whose last handle closed stays open a while, idle, for the next Database::open of
// the same file: a window that opens the file, reads and closes it again would otherwise make
// SQLite open the file and read its schema anew each time, and start with an empty cache. It
// holds no lock while idle. Not kept: a connection in write-ahead-log mode (so that the next open,
// alone, can put the file back in the rollback journal's mode), nor without an application object
// to close it at the end. Database::closeAll closes them too.
QHash<QString, std::shared_ptr<Database::Impl>> &idleConnections() {
    static QHash<QString, std::shared_ptr<Database::Impl>> idle;
    return idle;
}

void closeIdleConnections() {
    const QHash<QString, std::shared_ptr<Database::Impl>> idle = std::exchange(idleConnections(), {});
    for (const auto &d : idle)
        if (d->open && d->handles == 0) d->closeConnection();
}

// Connections still open (idle ones too) when the application object goes are closed with it.
// False without an application object.
bool closeWithTheApplication() {
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        qAddPostRoutine([] { Database::closeAll(); });
        hooked = true;
    }
    return hooked && QCoreApplication::instance();
}

bool keepIdle(const std::shared_ptr<Database::Impl> &d) {
    if (!closeWithTheApplication() || !d->open || d->transactionDepth > 0 || !sqlite3_get_autocommit(d->h))
        return false;
    if (connections().value(d->path).lock() != d || inWalMode(d->file)) return false;
    constexpr int MostIdle = 4;   // files
    if (idleConnections().size() >= MostIdle && !idleConnections().contains(d->path)) closeIdleConnections();
    idleConnections().insert(d->path, d);
    return true;
}

// The memory of cached pages is kept for the next connection. Left to the allocator, the pages
// of a connection that closes go back to the system and the next connection faults them in
// again, a few milliseconds for every thousand pages read. So SQLite's allocations of a page's
// size are served from the blocks connections gave back, up to a limit, and the allocator serves
// the rest. SQLite never sees a limit: every connection's cache grows to its own size while
// memory is at hand, and nothing is taken before a page is read.
class KeptPages {
public:
    static void install() {
        static KeptPages &kept = instance();
        sqlite3_config(SQLITE_CONFIG_GETMALLOC, &kept.m_base);
        sqlite3_mem_methods ours = kept.m_base;
        ours.xMalloc = [](int n) { return kept.take(n); };
        ours.xFree = [](void *p) { kept.giveBack(p); };
        ours.xRoundup = [](int n) { return isPage(n) ? Block : kept.m_base.xRoundup(n); };
        sqlite3_config(SQLITE_CONFIG_MALLOC, &ours);
        // Every page one block, none in a first bulk allocation of each cache that is not kept.
        sqlite3_config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0);
    }
    static int waiting() {
        const std::lock_guard<std::mutex> guard(instance().m_lock);
        return int(instance().m_blocks.size());
    }

private:
    // A page of the files (4 KiB) with what SQLite keeps beside it in the cache.
    static constexpr int PageSize = 4096;
    static constexpr int Block = PageSize + 512;
    static constexpr std::size_t Limit = 2048;   // 9 MB kept at the most
    static bool isPage(int n) { return n >= PageSize && n <= Block; }
    static KeptPages &instance() {
        static KeptPages *const kept = new KeptPages;   // never destroyed: SQLite frees up to the end
        return *kept;
    }

    void *take(int n) {
        if (!isPage(n)) return m_base.xMalloc(n);
        {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (!m_blocks.empty()) {
                void *p = m_blocks.back();
                m_blocks.pop_back();
                return p;
            }
        }
        return m_base.xMalloc(Block);
    }
    void giveBack(void *p) {
        if (p && m_base.xSize(p) == Block) {
            const std::lock_guard<std::mutex> guard(m_lock);
            if (m_blocks.size() < Limit) {
                m_blocks.push_back(p);
                return;
            }
        }
        m_base.xFree(p);
    }

    sqlite3_mem_methods m_base{};
    std::mutex m_lock;
    std::vector<void *> m_blocks;
};

// Before SQLite starts, which reads its allocator once.
const bool pagesKept = [] {
    KeptPages::install();
    return true;
}();

Error transactionLost() {
    return Error(err::TransactionLost, QStringLiteral("A transação foi desfeita pelo banco de dados depois de um "
                                                      "erro; nada do que ela gravou foi guardado."));
}

// The one wait for another running copy's lock (see BusyWaitMs).
int waitWhileBusy(void *, int tries) {
    thread_local QElapsedTimer waited;
    if (tries == 0) waited.start();
    if (waited.elapsed() >= BusyWaitMs) return 0;
    QThread::msleep(2);
    return 1;
}

}  // namespace

namespace dbi {
int openTransactions = 0;

sqlite3 *openConnection(const QString &path, Access access, Dialect dialect) {
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (access) {
    case Access::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case Access::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Access::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    sqlite3 *h = nullptr;
    const auto fail = [&](int rc) {
        const Error e = sqliteError(h, h ? 0 : rc, QDir::toNativeSeparators(path));
        sqlite3_close_v2(h);
        return e;
    };
    if (const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr); rc != SQLITE_OK)
        throw fail(rc);
    sqlite3_extended_result_codes(h, 1);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    sqlite3_busy_handler(h, waitWhileBusy, nullptr);
    if (dialect == Dialect::Program) registerConnectionFunctions(h);
    // A write is confirmed only once it is on the disk.
    if (access != Access::ReadOnly)
        if (const int rc = sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            throw fail(rc);
    return h;
}

std::function<void(const QString &)> statementTrace;
void (*beforeWrite)(const QString &) = nullptr;
void (*beforeStatement)(const QString &) = nullptr;
void (*beforePrepare)(sqlite3 *, const QString &) = nullptr;
qint64 hookedRows = 0;
quint64 cacheEpoch = 1;
int keptPageBlocks() { return KeptPages::waiting(); }
}  // namespace dbi

// ---- Impl ------------------------------------------------------------------------------------

void Database::Impl::checkOpen() const {
    if (!open || transactionAbandoned)
        throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    // SQLite rolled the whole transaction back after an error (an interruption, a full disk): a
    // statement now would run and commit on its own, as if the operation were whole.
    if (transactionDepth > 0 && sqlite3_get_autocommit(h)) throw transactionLost();
}

Stmt Database::Impl::prepare(const QString &sql) {
    checkOpen();
    auto it = cache.find(sql);
    // The same statement still held (the same SQL open twice at once): a fresh one of its own.
    if (it != cache.end() && lent.contains(it.value())) return prepareOnce(sql);
    if (statementTrace) statementTrace(sql);
    if (beforePrepare) beforePrepare(h, sql);
    if (it != cache.end()) return Stmt(h, it.value(), &lent);
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &s, nullptr);
    if (rc != SQLITE_OK) throwSqlite(h, rc);
    if (cache.size() > 300) finalizeIdle();
    cache.insert(sql, s);
    return Stmt(h, s, &lent);
}

Stmt Database::Impl::prepare(KeptStmt &kept) {
    if (kept.s && kept.epoch == cacheEpoch && sqlite3_db_handle(kept.s) == h && !lent.contains(kept.s)) {
        checkOpen();
        if (statementTrace) statementTrace(kept.sql);
        if (beforePrepare) beforePrepare(h, kept.sql);
        return Stmt(h, kept.s, &lent);
    }
    Stmt s = prepare(kept.sql);
    const auto it = cache.constFind(kept.sql);
    kept.s = it != cache.cend() && it.value() == s.get() ? s.get() : nullptr;
    kept.epoch = cacheEpoch;
    return s;
}

Stmt Database::Impl::prepareOnce(const QString &sql) {
    checkOpen();
    if (statementTrace) statementTrace(sql);
    if (beforePrepare) beforePrepare(h, sql);
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(h, utf8.constData(), int(utf8.size()), &s, nullptr);
    if (rc != SQLITE_OK) throwSqlite(h, rc);
    if (!s) throw Error(err::Syntax, QStringLiteral("Instrução SQL vazia."));
    Stmt st(h, s);
    st.setOwned();
    return st;
}

void Database::Impl::exec(const QString &sql) {
    Stmt s = prepareOnce(sql);
    while (s.step()) {
    }
}

void Database::Impl::finalizeAll() {
    for (sqlite3_stmt *s : std::as_const(cache)) sqlite3_finalize(s);
    cache.clear();
    ++cacheEpoch;
    lent.clear();
}

void Database::Impl::closeConnection() {
    finalizeAll();
    sqlite3_finalize(dataVersionStmt);
    dataVersionStmt = nullptr;
    open = false;
    sqlite3_close_v2(h);
    h = nullptr;
    file = nullptr;
    mapped.reset();
    if (connections().value(path).lock().get() == this) connections().remove(path);
}

void Database::Impl::finalizeIdle() {
    // Statements still held stay; their holders reset them.
    for (auto i = cache.begin(); i != cache.end();) {
        if (lent.contains(i.value())) {
            ++i;
        } else {
            sqlite3_finalize(i.value());
            i = cache.erase(i);
            ++cacheEpoch;
        }
    }
}

// ---- Database ----------------------------------------------------------------------------------


Database::Database() = default;

Database::~Database() { close(); }

Database::Impl *Database::live() const {
    if (!m_open) throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    d->checkOpen();
    return d.get();
}

DatabasePtr openDatabaseFile(const QString &path, bool create, bool separate) {
    DatabasePtr db(new Database());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!separate) {
        // An idle connection to a file since replaced, or since put in write-ahead-log mode, ends.
        const std::shared_ptr<Database::Impl> idle = idleConnections().take(absolute);
        const auto endIdle = qScopeGuard([&idle] {
            if (idle && idle->open && idle->handles == 0) idle->closeConnection();
        });
        if (idle && idle->open && inWalMode(idle->file)) idle->closeConnection();
        if (const auto shared = connections().value(absolute).lock();
            shared && shared->open && shared->identity == fileIdentity(absolute)) {
            db->d = shared;
            ++shared->handles;
            db->m_open = true;
            registry().append(db);
            return db;
        }
    }
    db->d = std::make_shared<Database::Impl>();
    Database::Impl *d = db->d.get();
    d->path = absolute;
    d->h = openConnection(d->path, create ? Access::Create : Access::ReadWrite, Dialect::Program);
    d->identity = fileIdentity(d->path, &d->device, &d->inode);
    sqlite3_file_control(d->h, "main", SQLITE_FCNTL_FILE_POINTER, &d->file);
    // Another copy played by a test keeps its own, as another process would.
    d->changes = separate ? std::make_shared<FileChanges>() : changesOf(d->identity);
    d->open = true;
    d->handles = 1;
    db->m_open = true;
    try {
        followChanges(d);
        // One file holds the whole database (no WAL side files): a file copy is a backup. A file
        // another program put in write-ahead-log mode and holds open stays so (SQLite refuses at
        // once) until a copy opens it alone; its commits are noticed all the same.
        const int rc = sqlite3_exec(d->h, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) throwSqlite(d->h, rc);
        if (create) d->exec(QStringLiteral("PRAGMA user_version=1"));
        d->refreshSchema();
        d->syncForeign();
        // Where this connection's data version starts (in write-ahead-log mode asked just now).
        if (d->dataVersion < 0) d->noteOtherCommits();
    } catch (const Error &) {
        db->close();
        throw;
    }
    if (!separate) connections().insert(d->path, db->d);
    registry().append(db);
    closeWithTheApplication();
    return db;
}

DatabasePtr Database::open(const QString &path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw Error(err::FileNotFound, QStringLiteral("Não foi possível localizar o arquivo '%1'.").arg(path));
    return openDatabaseFile(path, false);
}

DatabasePtr Database::create(const QString &path) {
    if (QFileInfo::exists(path))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(path));
    return openDatabaseFile(path, true);
}

QString Database::path() const { return d->path; }
bool Database::isOpen() const { return m_open && d->open; }

void Database::close() {
    if (!m_open) return;
    dbi::endSnapshotsOf(this);
    m_open = false;
    auto &reg = registry();
    for (int i = reg.size() - 1; i >= 0; --i) {
        auto p = reg[i].lock();
        if (!p || p.get() == this) reg.removeAt(i);
    }
    if (!d->open) return;
    dbi::endQueriesOf(this);
    if (d->transactionDepth > 0 && d->transactionOwner == this) {
        sqlite3_exec(d->h, "ROLLBACK", nullptr, nullptr, nullptr);
        openTransactions -= d->transactionDepth;
        d->transactionDepth = 0;
        d->transactionAbandoned = true;
    }
    if (--d->handles > 0) return;
    // Closed inside its transaction's function: the connection stays until that returns, so a
    // handle opened meanwhile shares it and refuses, rather than writing on a connection of its own.
    if (d->transactionAbandoned) return;
    if (!keepIdle(d)) d->closeConnection();
}

QList<DatabasePtr> Database::openConnections() {
    QList<DatabasePtr> out;
    auto &reg = registry();
    for (int i = reg.size() - 1; i >= 0; --i)
        if (reg[i].expired()) reg.removeAt(i);
    for (const auto &w : std::as_const(reg))
        if (auto p = w.lock(); p && p->isOpen()) out.append(p);
    return out;
}

void Database::closeAll() {
    for (const DatabasePtr &db : openConnections()) db->close();
    closeIdleConnections();
}

QVariant Database::scalar(const QString &select, const QVariantList &params) {
    Impl *const x = live();
    const std::shared_ptr<const QueryShape> shape = x->queryShape(select);
    Stmt s = x->prepare(shape->sql);
    s.bindAll(typedParams(params, shape->targets));
    if (!s.step()) return QVariant();
    const char *decl = sqlite3_column_decltype(s.get(), 0);
    const QVariant raw = s.raw(0);
    if (decl) {
        FieldInfo f;
        f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
        return readValue(f, raw);
    }
    return raw;
}

void Database::transaction(const std::function<void()> &fn) {
    const DatabasePtr keep = shared_from_this();   // fn may replace the last other reference
    Impl *const x = live();
    const bool outer = sqlite3_get_autocommit(x->h) != 0;
    const QString savepoint = QStringLiteral("qv_tx_%1").arg(x->transactionDepth + 1);
    if (outer) readPendingSnapshots();   // what the transaction writes must not wait for them
    x->exec(outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint);
    if (outer) {
        x->noteForeign();   // the write lock is ours: whatever moved the counter was not
        x->noteOtherCommits();
        x->lockNoted = true;
        ++x->lockSerial;
    }
    ++x->transactionDepth;
    ++openTransactions;
    if (outer) x->transactionOwner = this;
    // The owner was closed inside fn: close() rolled everything back already.
    const auto abandoned = [x, outer] {
        if (!x->transactionAbandoned && x->open) return false;
        if (outer) {
            x->transactionAbandoned = false;
            x->transactionOwner = nullptr;
            if (x->open && x->handles == 0) x->closeConnection();
        }
        return true;
    };
    try {
        fn();
    } catch (...) {
        if (!abandoned()) {
            --x->transactionDepth;
            --openTransactions;
            if (outer) x->transactionOwner = nullptr;
            if (outer) sqlite3_exec(x->h, "ROLLBACK", nullptr, nullptr, nullptr);
            else {
                const QByteArray sp = savepoint.toUtf8();
                sqlite3_exec(x->h, ("ROLLBACK TO " + sp + "; RELEASE " + sp).constData(), nullptr,
                             nullptr, nullptr);
            }
            x->schemaVersion = -1;
            x->rolledBack();
            x->settle();
        }
        throw;
    }
    if (abandoned()) throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    --x->transactionDepth;
    --openTransactions;
    if (outer) x->transactionOwner = nullptr;
    try {
        // Rolled back by SQLite meanwhile: nothing to commit, and nothing may pass for committed.
        if (sqlite3_get_autocommit(x->h)) throw transactionLost();
        x->exec(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint);
    } catch (...) {
        if (outer) sqlite3_exec(x->h, "ROLLBACK", nullptr, nullptr, nullptr);
        x->changedAll();
        x->settle();
        throw;
    }
    x->settle();
}

void Database::backupTo(const QString &targetPath) {
    live();
    if (QFileInfo::exists(targetPath))
        throw Error(err::FileAlreadyExists, QStringLiteral("O arquivo '%1' já existe.").arg(targetPath));
    Stmt s = d->prepareOnce(QStringLiteral("VACUUM INTO ?"));
    s.bind(1, QFileInfo(targetPath).absoluteFilePath());
    s.step();
}

bool Database::integrityOk() {
    live();
    Stmt s = d->prepareOnce(QStringLiteral("PRAGMA integrity_check"));
    return s.step() && s.raw(0).toString() == QLatin1String("ok");
}

}  // namespace qv
