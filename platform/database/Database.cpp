// Connections, schema knowledge and schema statements of the database layer. Recordsets are in
// DatabaseRecordset.cpp.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QVariant>
#include <sys/stat.h>
#include <deque>

namespace qv {

using namespace dbi;

namespace {

// Every Database handle opened through openDatabaseFile, held weakly so the list never keeps a
// handle alive. close removes its own entry and any expired ones, and openConnections prunes the
// rest. It is a function-local static, built on first use.
QList<std::weak_ptr<Database>> &registry() {
    static QList<std::weak_ptr<Database>> list;
    return list;
}

// Schema knowledge shared by the connections of one file, valid for one schema version.
struct SchemaCache {
    // -1 stands for nothing read yet. refreshSchema takes the shared tables only when this equals
    // the file's current schema_version and no transaction is open.
    int version = -1;
    // Tables by lower-case name. The map and its entries are const and shared by pointer, so a
    // refresh builds a new map instead of changing one that another connection may hold.
    std::shared_ptr<const QHash<QString, std::shared_ptr<const TableMeta>>> tables;
};
// refreshSchema keys this by path, "|" and the file's inode:device identity. A file restored under
// the same path therefore starts an entry of its own instead of reusing the old file's tables.
QHash<QString, SchemaCache> &schemaCaches() {
    static QHash<QString, SchemaCache> c;
    return c;
}

// The change tracking of each file, shared by this program's connections to it.
QHash<QString, std::shared_ptr<FileChanges>> &fileChanges() {
    // Keyed by absolute path and created in openDatabaseFile. Shared and separate connections to
    // the same path use the same FileChanges, so a row written by one shows in the stamps the
    // others read.
    static QHash<QString, std::shared_ptr<FileChanges>> f;
    return f;
}

// The connection of this program to each file, by path, which every Database::open shares.
QHash<QString, std::weak_ptr<Database::Impl>> &connections() {
    // Held weakly, so the entry expires when the last Database sharing an Impl goes.
    // openDatabaseFile reuses an entry only while it is open and its identity still matches the
    // file at the path.
    static QHash<QString, std::weak_ptr<Database::Impl>> c;
    return c;
}

// SQLite's file change counter and the restore's stamp, read through the connection's own file
// handle (opening the file a second time and closing it would drop the locks SQLite holds on it).
bool readChangeCounter(sqlite3_file *file, quint32 *out, quint32 *generation = nullptr) {
    // Also false when the connection has no file pointer: it is closed, or
    // SQLITE_FCNTL_FILE_POINTER never filled it.
    if (!file || !file->pMethods) return false;
    // 48 bytes from file offset 24 reach the counter at 24 and the stamp at 68 (buffer index 44).
    // The buffer starts zeroed, so whatever a short read does not reach counts as 0.
    unsigned char b[48] = {};
    const int rc = file->pMethods->xRead(file, b, sizeof b, 24);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) return false;   // short: an empty file
    // Header integers are big-endian: bytes 00 00 01 02 give 258.
    const auto word = [&b](int at) {
        return (quint32(b[at]) << 24) | (quint32(b[at + 1]) << 16) | (quint32(b[at + 2]) << 8) | quint32(b[at + 3]);
    };
    *out = word(0);
    // 68 - 24 = 44, the stamp's place within the buffer read from offset 24.
    if (generation) *generation = word(68 - 24);
    return true;
}

// The schema cookie (header bytes 40..43), read the same way: no lock taken, no journal looked
// for. False for a file too short to hold a header yet.
bool readSchemaCookie(sqlite3_file *file, int *out) {
    if (!file || !file->pMethods) return false;
    unsigned char b[4] = {0, 0, 0, 0};
    // The same big-endian reading, cast to int so it compares with schemaVersion.
    if (file->pMethods->xRead(file, b, 4, 40) != SQLITE_OK) return false;
    *out = int((quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]));
    return true;
}

// Registered on each main connection in openDatabaseFile with its Impl as arg. SQLite calls it
// once per row inserted, updated or deleted through that connection; the operation and database
// name are not used.
void updateHook(void *arg, int, const char *, const char *table, sqlite3_int64 rowid) {
    // A row written: its commit will need every read lock gone, our lazy snapshots' too.
    readPendingSnapshots();
    static_cast<Database::Impl *>(arg)->rowChanged(table, rowid);
}

// Returning 0 lets the commit go on. lockNoted is reset because the write lock ends with the
// commit.
int commitHook(void *arg) {
    auto *d = static_cast<Database::Impl *>(arg);
    d->lockNoted = false;
    // When no row hook fired in this write, noteForeign has not yet looked at the counter while
    // the lock is held. It looks now, and setting `writing` makes settle record the counter this
    // commit leaves.
    if (!d->writing) {   // a write that changed no row (or only the schema)
        d->noteForeign();
        d->writing = true;
    }
    return 0;
}

// A whole transaction rolled back: `writing` ends with nothing of ours committed, and rolledBack
// marks the whole file changed so readers reread what they may have seen uncommitted.
void rollbackHook(void *arg) {
    auto *d = static_cast<Database::Impl *>(arg);
    d->writing = false;
    d->lockNoted = false;
    d->rolledBack();
}

// Only an unquoted identifier can be a keyword. A quoted name or a punctuation token gives an
// empty text, which matches no keyword.
QString upperWord(const Token &t) { return t.kind == Token::Ident ? t.text.toUpper() : QString(); }

// Drops whitespace tokens and keeps the rest in order; the parsers below look only at these.
QList<Token> solid(const QList<Token> &all) {
    QList<Token> out;
    for (const Token &t : all)
        if (t.kind != Token::Space) out.append(t);
    return out;
}

// A table or column name may be bare or quoted.
bool isName(const Token &t) { return t.kind == Token::Ident || t.kind == Token::Quoted; }

// Tells an alias from the next clause in statementTables: in "FROM a WHERE ...", WHERE is taken as
// a keyword and not as a's alias. The match ignores case.
bool isKeywordLike(const QString &word) {
    static const QSet<QString> words = {
        QStringLiteral("WHERE"), QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("JOIN"), QStringLiteral("ON"),
        QStringLiteral("SET"), QStringLiteral("VALUES"), QStringLiteral("SELECT"), QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("OUTER"),
        QStringLiteral("LIMIT"), QStringLiteral("IN")};
    return words.contains(word.toUpper());
}

// A table of the connection's own (TEMPORARY): made outside the file, so making and dropping it
// writes nothing to the file, takes no lock and leaves the file's schema as it was. It has no
// indexes; of the layer's descriptions only hasTable and fields know it.
bool temporaryTable(Database::Impl *d, const QString &name, QString *declared = nullptr) {
    // The name is matched without regard to case. `declared` receives the name as it was written
    // when the table was made.
    Stmt s = d->prepare(QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table' AND name = ? COLLATE NOCASE"));
    s.bind(1, name);
    if (!s.step()) return false;
    if (declared) *declared = s.raw(0).toString();
    return true;
}

QList<FieldInfo> temporaryFields(Database::Impl *d, const QString &declared) {
    QList<FieldInfo> out;
    Stmt s = d->prepareOnce(QStringLiteral("PRAGMA temp.table_info(%1)").arg(quoteId(declared)));
    while (s.step()) {
        FieldInfo f;
        f.name = s.raw(1).toString();
        // table_info's columns: 1 is the name, 2 the declared type, 5 the place in the primary key
        // (0 when none).
        f.type = typeFromDeclared(s.raw(2).toString(), s.int64(5) > 0, &f.size);
        out.append(f);
    }
    return out;
}

Error transactionLost() {
    return Error(3034, QStringLiteral("A transação foi desfeita pelo banco de dados depois de um erro; "
                                      "nada do que ela gravou foi guardado."));
}

Error notFound(const QString &name) {
    return Error(err::ObjectNotFound,
                 QStringLiteral("Não foi possível localizar o objeto '%1'.").arg(name));
}

}  // namespace

namespace dbi {
// The transaction levels open across all connections of this program. transaction() adds one per
// level and takes it away when the level ends; close takes away an abandoned transaction's whole
// depth at once.
int openTransactions = 0;

// The file itself: a restored copy is another file even at the same path.
static QString fileIdentity(const QString &path) {
    // Inode and device joined as "ino:dev"; empty when stat fails, as for a missing file. An empty
    // identity never lets takeReader reuse a reader.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    return QStringLiteral("%1:%2").arg(qulonglong(st.st_ino)).arg(qulonglong(st.st_dev));
}

// Each hook is called only when set. statementTrace receives each SQL text that prepare or
// prepareOnce handles; beforeStatement receives the text of a general statement in execute.
std::function<void(const QString &)> statementTrace;
void (*beforeWrite)(const QString &) = nullptr;
void (*beforeStatement)(const QString &) = nullptr;

// Marks the whole file changed and replaced with one new stamp, for the connections that track
// this path. A path that none of them opened is left alone.
void fileReplaced(const QString &path) {
    const auto it = fileChanges().constFind(QFileInfo(path).absoluteFilePath());
    if (it == fileChanges().constEnd() || !*it) return;
    FileChanges &c = **it;
    c.everything = c.touch();
    c.replaced = c.everything;
    c.generationKnown = false;   // the new stamp is taken as it is, not as another replacement
}

// Draws random numbers until one is neither 0 nor either given value: if the first draw equals
// `working`, another is drawn.
quint32 newGeneration(quint32 working, quint32 copy) {
    quint32 g = 0;
    while (g == 0 || g == working || g == copy) g = QRandomGenerator::global()->generate();
    return g;
}

// ---- snapshot readers ------------------------------------------------------------------------

// The readers not reading now, the most recently used last.
static std::deque<std::pair<QString, ReaderConnection>> &idleReaders() {
    // The back of the deque is the reader given back most recently. giveBackReader keeps at most
    // four and drops them from the front.
    static std::deque<std::pair<QString, ReaderConnection>> r;
    return r;
}

// The source loses its handle and statements, so its destructor finalizes and closes nothing that
// now belongs here.
ReaderConnection::ReaderConnection(ReaderConnection &&o) noexcept
    : h(o.h), identity(std::move(o.identity)), statements(std::move(o.statements)), schemaVersion(o.schemaVersion) {
    o.h = nullptr;
    o.statements.clear();
}

ReaderConnection &ReaderConnection::operator=(ReaderConnection &&o) noexcept {
    if (this != &o) {
        // The old handle and statements move into `gone`. Its destructor finalizes and closes them
        // when the block ends, after this object has taken the new ones.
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
    // Statements are finalized before the handle is closed. Otherwise sqlite3_close_v2 would keep
    // the connection alive as a zombie until they were.
    for (sqlite3_stmt *s : std::as_const(statements)) sqlite3_finalize(s);
    if (h) sqlite3_close_v2(h);
}

// Statements are kept by SQL text and finalized by the reader itself: on a flush, on a schema
// change seen in begin, or when it is destroyed.
sqlite3_stmt *ReaderConnection::statement(const QString &sql) {
    if (sqlite3_stmt *s = statements.value(sql)) return s;
    // At 64 kept statements the whole set is finalized rather than one evicted. The statement
    // asked for is then prepared afresh.
    if (statements.size() >= 64) {
        for (sqlite3_stmt *s : std::as_const(statements)) sqlite3_finalize(s);
        statements.clear();
    }
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // PERSISTENT tells SQLite the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) throwSqlite(h, rc, sql);
    // A text of only blanks or comments compiles to no statement.
    if (!s) throw Error(err::Syntax, QStringLiteral("Instrução SQL vazia."));
    statements.insert(sql, s);
    return s;
}

// A plain BEGIN takes no lock until something is read. The SELECT makes the snapshot start here,
// so the version read below and the reads that follow see the same state of the file.
void ReaderConnection::begin() {
    // Reading a table makes SQLite reread a changed schema before anything is compiled on it.
    if (const int rc = sqlite3_exec(h, "BEGIN; SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
        rc != SQLITE_OK)
        throwSqlite(h, rc);
    // A kept "SELECT *" would still describe the old columns until it is stepped.
    sqlite3_stmt *s = nullptr;
    // Read inside the snapshot just opened, so the version matches what the reader's statements
    // will see.
    if (const int rc = sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &s, nullptr); rc != SQLITE_OK)
        throwSqlite(h, rc);
    // The statement is finalized before a failed step throws, so it is not left open.
    const int step = sqlite3_step(s);
    const int version = step == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
    sqlite3_finalize(s);
    if (step != SQLITE_ROW) throwSqlite(h, step);
    // A different version finalizes every kept statement, so each is compiled again against the
    // current columns.
    if (version != schemaVersion) {
        for (sqlite3_stmt *old : std::as_const(statements)) sqlite3_finalize(old);
        statements.clear();
        schemaVersion = version;
    }
}

// Takes the most recently returned idle reader of this path, if any, out of the pool. It is reused
// only when the file at the path is still the one it was opened on. Otherwise it is dropped, its
// destructor closing it, and a new connection is opened.
ReaderConnection takeReader(const QString &path) {
    // The file under the path now: a reader opened on a file since deleted or replaced holds that
    // file open, so a new file at the path never shares its identity.
    const QString identity = fileIdentity(path);
    auto &idle = idleReaders();
    for (auto i = idle.rbegin(); i != idle.rend(); ++i) {
        if (i->first != path) continue;
        ReaderConnection c = std::move(i->second);
        // std::next(i).base() is the forward iterator to the element that the reverse iterator
        // points at.
        idle.erase(std::next(i).base());
        if (c.identity == identity && !identity.isEmpty()) return c;
        // Only the newest reader of the path is looked at; older ones of it stay idle.
        break;
    }
    ReaderConnection c;
    c.identity = identity;
    // No CREATE flag: a path whose file is gone fails instead of making an empty database.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c.h,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually returns a handle even on failure, so its message can be read. c's destructor
    // closes that handle when the exception leaves.
    if (rc != SQLITE_OK) throwSqlite(c.h, rc);
    // Waits up to 5000 ms on a lock held elsewhere before a statement reports busy, as the main
    // connections do.
    sqlite3_busy_timeout(c.h, 5000);
    sqlite3_extended_result_codes(c.h, 1);
    registerConnectionFunctions(c.h);
    return c;
}

// A reader still inside a transaction holds a read lock. It is not pooled, and its destructor
// closes it, which releases the lock.
void giveBackReader(const QString &path, ReaderConnection c) {
    // Only a connection left with no transaction (so holding no lock) waits for the next snapshot.
    if (!c.h || !sqlite3_get_autocommit(c.h)) return;
    auto &idle = idleReaders();
    idle.emplace_back(path, std::move(c));
    // With more than four idle readers, the one returned longest ago goes.
    if (idle.size() > 4) idle.pop_front();
}
}  // namespace dbi

namespace dbi {
// The tables a statement reads or writes (after FROM, JOIN, UPDATE, INTO).
static QList<std::shared_ptr<const TableMeta>> statementTables(Database::Impl *d, const QString &sql) {
    // Collects the tables named after FROM, JOIN, UPDATE or INTO, in comma lists, each with an
    // optional alias with or without AS: "SELECT * FROM a AS x, b y WHERE ..." gives a and b. A
    // name the file's schema does not know, such as a subquery's alias or a temporary table, adds
    // nothing. A table named twice is listed twice.
    QList<Token> t;
    for (const Token &k : tokenize(sql))
        if (k.kind != Token::Space) t.append(k);
    QList<std::shared_ptr<const TableMeta>> metas;
    for (int i = 0; i + 1 < t.size(); ++i) {
        const QString up = t[i].kind == Token::Ident ? t[i].text.toUpper() : QString();
        if (up != QLatin1String("FROM") && up != QLatin1String("JOIN") && up != QLatin1String("UPDATE")
            && up != QLatin1String("INTO"))
            continue;
        // A name must follow the keyword; the "(" of a subquery ends the list at once.
        for (int k = i + 1; k < t.size() && isName(t[k]); ) {
            if (auto m = d->table(t[k].ident())) metas.append(m);
            ++k;
            if (k < t.size() && t[k].kind == Token::Ident && t[k].text.compare(QLatin1String("AS"), Qt::CaseInsensitive) == 0) ++k;
            // In "FROM a LEFT JOIN b", LEFT is keyword-like, so it is not a's alias. No comma
            // follows, so the list ends, and the JOIN later in the scan picks up b.
            if (k < t.size() && t[k].kind == Token::Ident && !isKeywordLike(t[k].text)) ++k;   // an alias
            if (k < t.size() && t[k].kind == Token::Punct && t[k].text == QLatin1String(",")) ++k;
            else break;
        }
    }
    return metas;
}

// The lower-case names of the Text and Memo fields of every table the statement names, merged into
// one set. A name that is text in one table counts even where another table has a number field of
// that name.
QSet<QString> statementTextColumns(Database::Impl *d, const QString &sql) {
    QSet<QString> texts;
    for (const auto &m : statementTables(d, sql))
        for (const FieldInfo &f : m->fields)
            if (f.type == FieldType::Text || f.type == FieldType::Memo) texts.insert(f.name.toLower());
    return texts;
}

// The returned lookup holds the tables' metadata by shared pointer, so the FieldInfo pointers it
// gives stay valid while it lives. The first table in statement order that has the field answers;
// the result is nullptr when none has it.
std::function<const FieldInfo *(const QString &)> statementFields(Database::Impl *d, const QString &sql) {
    const QList<std::shared_ptr<const TableMeta>> metas = statementTables(d, sql);
    return [metas](const QString &name) -> const FieldInfo * {
        for (const auto &m : metas) {
            const int f = m->fieldIndex(name);
            if (f >= 0) return &m->fields[f];
        }
        return nullptr;
    };
}
}  // namespace dbi

// ---- Impl ------------------------------------------------------------------------------------

void Database::Impl::checkOpen() const {
    // Checks the shared connection: one that is closed, or left behind by a transaction whose
    // owner's close abandoned it, is ObjectInvalid.
    if (!open || transactionAbandoned)
        throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    // SQLite rolled the whole transaction back after an error (an interruption, a full disk): a
    // statement now would run and commit on its own, as if the operation were whole.
    if (transactionDepth > 0 && sqlite3_get_autocommit(h)) throw transactionLost();
}

// Statements are cached by SQL text until finalizeIdle or finalizeAll. `lent` holds the statements
// handed out through a Stmt and not yet given back.
Stmt Database::Impl::prepare(const QString &sql) {
    checkOpen();
    auto it = cache.find(sql);
    // The same statement still held (the same SQL open twice at once): a fresh one of its own.
    if (it != cache.end() && lent.contains(it.value())) return prepareOnce(sql);
    if (statementTrace) statementTrace(sql);
    // A cached statement that is not lent out is handed out again and lent through the new Stmt.
    if (it != cache.end()) return Stmt(h, it.value(), &lent);
    sqlite3_stmt *s = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(h, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT,
                                      &s, nullptr);
    if (rc != SQLITE_OK) throwSqlite(h, rc);
    // Past 300 kept statements, the idle ones are finalized first. Lent ones stay, so the cache
    // can remain above that size.
    if (cache.size() > 300) finalizeIdle();
    cache.insert(sql, s);
    return Stmt(h, s, &lent);
}

// A one-use statement: compiled without the PERSISTENT hint, kept out of the cache and the lent
// set, traced, and marked with setOwned.
Stmt Database::Impl::prepareOnce(const QString &sql) {
    checkOpen();
    if (statementTrace) statementTrace(sql);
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

// Finalizes every cached statement, lent or not, and forgets which were lent.
void Database::Impl::finalizeAll() {
    for (sqlite3_stmt *s : std::as_const(cache)) sqlite3_finalize(s);
    cache.clear();
    lent.clear();
}

// The statements go before the handle. The file pointer belonged to the handle, so it is cleared
// with it.
void Database::Impl::closeConnection() {
    finalizeAll();
    open = false;
    sqlite3_close_v2(h);
    h = nullptr;
    file = nullptr;
    // Only this Impl's own entry is removed; a newer connection registered at the same path stays.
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
        }
    }
}

// Compares the header with what this program last knew of the file. A counter that moved means a
// commit that settle did not record, so the whole file is stamped changed. A different stamp at
// offset 68 means another file was restored under the path, which also sets `replaced`. The first
// reading of a file only records. Example: counter known as 17, read as 18 with no commit of ours
// settled in between, gives a new `everything` stamp.
void Database::Impl::noteForeign() {
    quint32 now = 0, generation = 0;
    if (!readChangeCounter(file, &now, &generation)) return;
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

// A schema statement looks at the schema only once it holds the file's write lock: another
// running copy making the same table, index or field at the same moment has then either made it
// (and the statement says it exists) or waits for this one. A row written back by rowid checks
// under it that no restore replaced the rows since they were read.
int Database::Impl::underWriteLock(const std::function<int()> &fn) {
    if (!sqlite3_get_autocommit(h)) return fn();   // a transaction of ours holds the lock
    // BEGIN IMMEDIATE takes the write lock now, waiting up to the busy timeout. noteForeign then
    // sees every commit that others made before this one.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
    noteForeign();
    lockNoted = true;
    int result = 0;
    try {
        result = fn();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // The rollback's own result is not checked, so the exception passed on is the one that got
        // here.
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        // The schema may have been changed and then undone; -1 makes the next refreshSchema reread
        // it.
        schemaVersion = -1;
        lockNoted = false;
        throw;
    }
    lockNoted = false;
    return result;
}

// Brings the stamps up to date with others' commits before a read. settle runs first so that a
// commit of ours that just finished is recorded and its counter move is not taken as foreign.
void Database::Impl::syncForeign() {
    // While this program holds the file's write lock nobody else can commit.
    if (!h || transactionDepth > 0) return;
    settle();
    // Asking the file is a system call and recordsets ask on every move and read: within a walk
    // the answer of a moment ago stands (others' commits show "within a moment").
    static QElapsedTimer clock;
    // One clock serves all connections, while polledAt is kept per file: two reads of the same
    // file 5 ms apart read the header once.
    if (!clock.isValid()) clock.start();
    const qint64 now = clock.elapsed();
    if (changes->counterKnown && now - changes->polledAt < 20) return;
    changes->polledAt = now;
    noteForeign();
}

// A table's stamp is the later of its own last change and the last whole-file change. A table with
// no change of its own since the program started gets 0 for its part, so only the file-wide stamp
// counts.
qint64 Database::Impl::tableStamp(const QString &table) {
    syncForeign();
    return qMax(changes->everything, changes->tables.value(table.toLower(), 0));
}

void Database::Impl::changedAll() { changes->everything = changes->touch(); }

// `before` is the table map from before a schema statement. Without it, or when the schema cannot
// be read again, the whole file counts as changed. Otherwise a new stamp goes to each table whose
// metadata object differs, each table gone and each table new. refreshSchema keeps the same object
// for a table whose statement and indexes are unchanged.
void Database::Impl::changedSchema(const std::shared_ptr<const QHash<QString, std::shared_ptr<const TableMeta>>> &before) {
    if (!before) return changedAll();
    try {
        refreshSchema();
    } catch (const Error &) {
        return changedAll();
    }
    if (!tables) return changedAll();
    // A table read again (or made, or gone) is one whose statement or indexes changed.
    const qint64 stamp = changes->touch();
    // For a dropped table, value() gives null, which differs from its old metadata.
    for (auto t = before->cbegin(); t != before->cend(); ++t)
        if (tables->value(t.key()) != t.value()) changes->tables.insert(t.key(), stamp);
    for (auto t = tables->cbegin(); t != tables->cend(); ++t)
        if (!before->contains(t.key())) changes->tables.insert(t.key(), stamp);
}

// The whole file is stamped changed, and `rolledBack` records that stamp.
void Database::Impl::rolledBack() {
    changedAll();
    changes->rolledBack = changes->everything;
}

// Called per row by updateHook. The table name is compared by content with the last one, so a run
// of rows in one table converts its name to a lower-case key only once.
void Database::Impl::rowChanged(const char *table, qint64 rowid) {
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
    // Each row gets a new stamp, both in the table's stamps and in its row log.
    const qint64 stamp = changes->touch();
    changes->tables.insert(lastTableKey, stamp);
    FileChanges::RowLog &log = changes->rowLogs[lastTableKey];
    log.entries.append({stamp, rowid});
    // Past 512 entries the oldest 256 go, and `since` takes the stamp of the newest entry dropped
    // (index 255). With 513 entries, 257 stay.
    if (log.entries.size() > 512) {
        log.since = log.entries[255].first;
        log.entries.remove(0, 256);
    }
}

// Once a write of ours ends and the connection is back in autocommit, the counter our commit left
// is recorded as known, so the next noteForeign does not take it for another program's commit.
// Inside a transaction, or after no write, nothing happens.
void Database::Impl::settle() {
    if (!writing || !h || !sqlite3_get_autocommit(h)) return;
    writing = false;
    quint32 now = 0;
    if (readChangeCounter(file, &now)) {
        changes->counter = now;
        changes->counterKnown = true;
    }
}

void Database::Impl::refreshSchema() {
    checkOpen();
    // Outside a transaction the file's header says whether anybody changed the schema since we read
    // it, without the lock and journal check of a statement. Inside one our own uncommitted
    // changes count, which only SQLite knows.
    if (int cookie = 0; tables && schemaVersion >= 0 && sqlite3_get_autocommit(h)
                        && readSchemaCookie(file, &cookie) && cookie == schemaVersion)
        return;
    int version;
    {
        // A cached statement, released when the scope ends, before anything below runs.
        Stmt s = prepare(QStringLiteral("PRAGMA schema_version"));
        s.step();
        version = int(s.int64(0));
    }
    if (version != schemaVersion) {
        // A kept "SELECT *" would still describe the old columns until stepped, and so would a new
        // one until SQLite itself rereads the schema, which a statement reading a table makes it do.
        finalizeIdle();
        // Its result is not needed; it runs only so that SQLite reads the schema again.
        sqlite3_exec(h, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
    }
    // Same version and tables already read: nothing changed.
    if (version == schemaVersion && tables) return;
    SchemaCache &shared = schemaCaches()[path + QLatin1Char('|') + fileIdentity(path)];
    const bool autocommit = sqlite3_get_autocommit(h) != 0;
    // Shared tables are taken only outside a transaction, because inside one this connection's
    // uncommitted schema differs from what the others see. For the same reason, only a map read
    // outside a transaction is stored for them.
    if (shared.version == version && shared.tables && autocommit) {
        schemaVersion = version;
        tables = shared.tables;
        return;
    }
    auto map = std::make_shared<QHash<QString, std::shared_ptr<const TableMeta>>>();
    QList<QPair<QString, QString>> names;
    // Each table's statement with its indexes' names and statements: a table whose signature is
    // as before keeps what was read of it, so a work table made or dropped does not have every
    // other table read again.
    QHash<QString, QString> signatures;
    {
        // Tables sort before indexes ("table" > "index" descending), so each table's statement
        // begins its signature before its indexes are appended in name order. Tables whose names
        // start with "sqlite" are SQLite's own and are left out.
        Stmt s = prepareOnce(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                            "WHERE type IN ('table', 'index') ORDER BY type DESC, name"));
        while (s.step()) {
            const QString name = s.raw(1).toString(), sql = s.raw(3).toString();
            if (s.raw(0).toString() == QLatin1String("table")) {
                if (name.startsWith(QLatin1String("sqlite"), Qt::CaseInsensitive)) continue;
                names.append({name, sql});
                signatures.insert(name.toLower(), sql);
            } else {
                // An index's name and statement are added under its table's lower-case name.
                QString &signature = signatures[s.raw(2).toString().toLower()];
                signature += QLatin1Char('\n') + name + QLatin1Char('\n') + sql;
            }
        }
    }
    // The earlier metadata to reuse: this connection's last map, else the one shared for the file.
    const auto earlier = tables ? tables : shared.tables;
    for (const auto &[name, createSql] : names) {
        const QString signature = signatures.value(name.toLower());
        if (earlier) {
            const std::shared_ptr<const TableMeta> same = earlier->value(name.toLower());
            // The spelling of the name must match too, so a table whose letter case changed gets
            // fresh metadata carrying the new spelling.
            if (same && same->name == name && same->signature == signature) {
                map->insert(name.toLower(), same);
                continue;
            }
        }
        auto t = std::make_shared<TableMeta>();
        t->name = name;
        t->signature = signature;
        {
            Stmt s = prepareOnce(QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(name)));
            int pkCount = 0;
            QList<int> pks;
            while (s.step()) {
                FieldInfo f;
                f.name = s.raw(1).toString();
                const bool pk = s.int64(5) > 0;
                f.type = typeFromDeclared(s.raw(2).toString(), pk, &f.size);
                if (pk) {
                    ++pkCount;
                    // The field positions of the primary-key columns, kept for the counter choice
                    // below.
                    pks.append(int(t->fields.size()));
                }
                t->byName.insert(f.name.toLower(), int(t->fields.size()));
                t->fields.append(f);
                // The default as SQL text: a number or a quoted text.
                QVariant dflt;
                const QString text = s.raw(4).toString().trimmed();
                // A quoted default loses its quotes and its doubled quotes: 'O''Brien' gives
                // O'Brien.
                if (text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')) && text.size() >= 2) {
                    dflt = text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                } else if (!text.isEmpty() && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
                    // "10" gives an integer and "1.5" a double; TRUE and FALSE give 1 and 0. Any
                    // other text, such as an expression, and NULL give no default.
                    bool okInt = false, okReal = false;
                    const qlonglong i = text.toLongLong(&okInt);
                    const double r = text.toDouble(&okReal);
                    if (okInt) dflt = i;
                    else if (okReal) dflt = r;
                    else if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) dflt = qlonglong(1);
                    else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) dflt = qlonglong(0);
                }
                t->defaults.append(dflt);
            }
            // Only a lone INTEGER PRIMARY KEY is the rowid, given by the database.
            for (int p : pks) {
                if (pkCount == 1 && t->fields[p].type == FieldType::Counter) t->counter = p;
                else if (t->fields[p].type == FieldType::Counter) t->fields[p].type = FieldType::Long;
            }
        }
        Q_UNUSED(createSql);
        QList<QPair<QString, bool>> idx;
        {
            // index_list's columns: 1 is the index name, 2 whether it is unique.
            Stmt s = prepareOnce(QStringLiteral("PRAGMA index_list(%1)").arg(quoteId(name)));
            while (s.step()) idx.append({s.raw(1).toString(), s.int64(2) != 0});
        }
        for (const auto &[phys, unique] : idx) {
            IndexMeta im;
            im.physical = phys;
            im.unique = unique;
            // physicalIndexName makes names of the form table__index, and the prefix is taken off
            // for the name the layer shows: "Clientes__Nome" gives "Nome", "Clientes__Nome_2"
            // gives "Nome_2". SQLite's automatic indexes show as PrimaryKey.
            const QString prefix = name + QLatin1String("__");
            if (phys.startsWith(prefix, Qt::CaseInsensitive)) im.name = phys.mid(prefix.size());
            else if (phys.startsWith(QLatin1String("sqlite_autoindex"))) im.name = QStringLiteral("PrimaryKey");
            else im.name = phys;
            im.primary = im.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0;
            // index_xinfo's columns: 1 is the table column (negative for the rowid or an
            // expression), 3 whether it is descending, 5 whether it is a key column rather than an
            // auxiliary one.
            Stmt s = prepareOnce(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteId(phys)));
            while (s.step()) {
                if (s.int64(5) == 0) continue;   // not a key column
                const int cid = int(s.int64(1));
                if (cid < 0) continue;
                im.columns.append(cid);
                im.desc.append(s.int64(3) != 0);
            }
            t->indexes.append(im);
        }
        map->insert(name.toLower(), t);
    }
    schemaVersion = version;
    tables = map;
    if (autocommit) {
        shared.version = version;
        shared.tables = map;
    }
}

// Accepts a name as typed, also in [brackets] or "double quotes". It returns nullptr when the file
// has no such table; temporary tables are not looked at.
std::shared_ptr<const TableMeta> Database::Impl::table(const QString &name) {
    refreshSchema();
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2);
    if (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) n = n.mid(1, n.size() - 2);
    return tables->value(n.toLower());
}

// ---- Database ----------------------------------------------------------------------------------


Database::Database() = default;

Database::~Database() { close(); }

// ObjectInvalid either way: the handle itself is closed, or the connection it shares is closed or
// abandoned.
Database::Impl *Database::live() const {
    if (!m_open) throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    d->checkOpen();
    return d.get();
}

// Unless `separate` is set, an open connection of this program to the same file (same path and
// inode:device) is shared and only its handle count grows. Otherwise a new connection is opened,
// and only one that is not separate is offered for sharing. Every handle joins the registry.
DatabasePtr openDatabaseFile(const QString &path, bool create, bool separate) {
    DatabasePtr db(new Database());
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!separate) {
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
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    // Under NOMUTEX the connection does no locking of its own, so each connection is to be used by
    // one thread at a time.
    const int rc = sqlite3_open_v2(QFile::encodeName(d->path).constData(), &d->h, flags, nullptr);
    if (rc != SQLITE_OK) {
        // With a handle, SQLite's message says why the open failed; without one, the text of the
        // result code does.
        const QString why = d->h ? QString::fromUtf8(sqlite3_errmsg(d->h)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close_v2(d->h);
        d->h = nullptr;
        throw Error(err::Generic, QStringLiteral("Não foi possível abrir %1: %2").arg(path, why));
    }
    d->identity = fileIdentity(d->path);
    // The main database's file handle, used to read the header without opening the file a second
    // time.
    sqlite3_file_control(d->h, "main", SQLITE_FCNTL_FILE_POINTER, &d->file);
    auto &changes = fileChanges()[d->path];
    if (!changes) changes = std::make_shared<FileChanges>();
    d->changes = changes;
    // Marked open before the setup below, so a failure there goes through close(), which with one
    // handle closes the connection.
    d->open = true;
    d->handles = 1;
    db->m_open = true;
    try {
        sqlite3_busy_timeout(d->h, 5000);
        sqlite3_extended_result_codes(d->h, 1);
        registerConnectionFunctions(d->h);
        sqlite3_update_hook(d->h, updateHook, d);
        sqlite3_commit_hook(d->h, commitHook, d);
        sqlite3_rollback_hook(d->h, rollbackHook, d);
        // One file holds the whole database (no WAL side files): a file copy is a backup.
        d->exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        d->exec(QStringLiteral("PRAGMA synchronous=FULL"));
        // A new file starts at user_version 1.
        if (create) d->exec(QStringLiteral("PRAGMA user_version=1"));
        d->refreshSchema();
        d->syncForeign();
    } catch (const Error &) {
        db->close();
        throw;
    }
    if (!separate) connections().insert(d->path, db->d);
    registry().append(db);
    // The post routine is added once, and only when an application object exists at that time. An
    // open made before one exists leaves it to a later open.
    static bool closingHooked = false;
    if (!closingHooked && QCoreApplication::instance()) {
        // Connections still open when the application object goes are closed with it.
        qAddPostRoutine([] { Database::closeAll(); });
        closingHooked = true;
    }
    return db;
}

// Only an existing file is accepted: a missing path is FileNotFound rather than a new database.
DatabasePtr Database::open(const QString &path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw Error(err::FileNotFound, QStringLiteral("Não foi possível localizar o arquivo '%1'.").arg(path));
    return openDatabaseFile(path, false);
}

// Refuses any existing path, file or directory.
DatabasePtr Database::create(const QString &path) {
    if (QFileInfo::exists(path))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(path));
    return openDatabaseFile(path, true);
}

QString Database::path() const { return d->path; }
bool Database::isOpen() const { return m_open && d->open; }

// Works per handle, so a second close returns at once. endSnapshotsOf runs for this handle first,
// and endQueriesOf once the shared connection is known to be open. That connection's transaction
// is rolled back only when this handle began it. The connection closes with its last handle,
// unless a transaction's function is still running.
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
        // The abandoned levels leave the program-wide count. transactionAbandoned makes checkOpen
        // refuse the connection and tells transaction() that its owner went.
        openTransactions -= d->transactionDepth;
        d->transactionDepth = 0;
        d->transactionAbandoned = true;
    }
    if (--d->handles > 0) return;
    // Closed inside its transaction's function: the connection stays until that returns, so a
    // handle opened meanwhile shares it and refuses, rather than writing on a connection of its own.
    if (d->transactionAbandoned) return;
    d->closeConnection();
}

// Expired entries are dropped. The result is a list of its own, so closing its handles, which
// changes the registry, does not change the list being walked.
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
}

// The file's tables are looked at first, then the connection's own temporary tables.
bool Database::hasTable(const QString &name) const {
    Impl *const x = live();
    return x->table(name) != nullptr || temporaryTable(x, name);
}

// Lists only the file's tables, in case-insensitive order; temporary tables are not included.
QStringList Database::tableNames() const {
    Impl *const x = live();
    x->refreshSchema();
    QStringList out;
    for (const auto &t : std::as_const(*x->tables)) out.append(t->name);
    out.sort(Qt::CaseInsensitive);
    return out;
}

// A file table of the name comes before a temporary one; when neither exists, the result is
// ObjectNotFound.
QList<FieldInfo> Database::fields(const QString &table) const {
    Impl *const x = live();
    auto t = x->table(table);
    if (QString temporary; !t && temporaryTable(x, table, &temporary)) return temporaryFields(x, temporary);
    if (!t) throw notFound(table);
    return t->fields;
}

QStringList Database::indexNames(const QString &table) const {
    Impl *const x = live();
    auto t = x->table(table);
    if (!t) throw notFound(table);
    QStringList out;
    for (const IndexMeta &i : t->indexes) out.append(i.name);
    return out;
}

// Returns the first column of the first row, or a null QVariant when there is no row. The fields
// come from statementFields of the select as written, before moneyAggregates and rewriteQuery
// change it; the parameters pass through typedComparisons.
QVariant Database::scalar(const QString &select, const QVariantList &params) {
    Impl *const x = live();
    const auto fieldOf = statementFields(x, select);
    Stmt s = x->prepare(rewriteQuery(moneyAggregates(select, fieldOf), statementTextColumns(x, select)));
    s.bindAll(typedComparisons(select, params, false, fieldOf));
    if (!s.step()) return QVariant();
    // A column read straight from a table column has a declared type and is converted as a field
    // read would be. An expression has none, and its raw value is returned.
    const char *decl = sqlite3_column_decltype(s.get(), 0);
    const QVariant raw = s.raw(0);
    if (decl) {
        FieldInfo f;
        f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
        return readValue(f, raw);
    }
    return raw;
}

// The outermost call opens a write transaction; a nested call opens a savepoint named by its
// depth, so inside one level it is qv_tx_2. An exception from fn rolls back that level only and is
// passed on; a normal return commits or releases it. A close of the owning handle during fn is
// noticed afterwards.
void Database::transaction(const std::function<void()> &fn) {
    const DatabasePtr keep = shared_from_this();   // fn may replace the last other reference
    Impl *const x = live();
    // True when the connection has no transaction open, neither ours nor a savepoint's.
    const bool outer = sqlite3_get_autocommit(x->h) != 0;
    const QString savepoint = QStringLiteral("qv_tx_%1").arg(x->transactionDepth + 1);
    if (outer) readPendingSnapshots();   // what the transaction writes must not wait for them
    x->exec(outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT ") + savepoint);
    if (outer) {
        x->noteForeign();   // the write lock is ours: whatever moved the counter was not
        x->lockNoted = true;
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
                // ROLLBACK TO undoes the savepoint's work but leaves it open; RELEASE then ends
                // it, leaving the outer levels as they were.
                sqlite3_exec(x->h, ("ROLLBACK TO " + sp + "; RELEASE " + sp).constData(), nullptr,
                             nullptr, nullptr);
            }
            // The rolled-back work may have included schema statements, so the schema is read
            // again on next use.
            x->schemaVersion = -1;
            x->rolledBack();
            x->settle();
        }
        throw;
    }
    // The owner was closed during fn: nothing is committed, and the caller learns the object is
    // gone.
    if (abandoned()) throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    // The levels are counted down before the commit, so a commit that fails leaves the counts
    // right.
    --x->transactionDepth;
    --openTransactions;
    if (outer) x->transactionOwner = nullptr;
    try {
        // Rolled back by SQLite meanwhile: nothing to commit, and nothing may pass for committed.
        if (sqlite3_get_autocommit(x->h)) throw transactionLost();
        x->exec(outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + savepoint);
    } catch (...) {
        // A COMMIT that fails can leave the transaction open; it is rolled back so the lock goes.
        if (outer) sqlite3_exec(x->h, "ROLLBACK", nullptr, nullptr, nullptr);
        // What was seen of the transaction's rows may not have been kept, so the whole file counts
        // as changed.
        x->changedAll();
        x->settle();
        throw;
    }
    x->settle();
}

// VACUUM INTO writes a compacted copy of the database to a new file, and an existing target is
// refused before that. The target is bound as an absolute path.
void Database::backupTo(const QString &targetPath) {
    live();
    if (QFileInfo::exists(targetPath))
        throw Error(58, QStringLiteral("O arquivo '%1' já existe.").arg(targetPath));
    Stmt s = d->prepareOnce(QStringLiteral("VACUUM INTO ?"));
    s.bind(1, QFileInfo(targetPath).absoluteFilePath());
    s.step();
}

bool Database::integrityOk() {
    live();
    Stmt s = d->prepareOnce(QStringLiteral("PRAGMA integrity_check"));
    return s.step() && s.raw(0).toString() == QLatin1String("ok");
}

// ---- schema statements ---------------------------------------------------------------------------

namespace {

// A cursor over solid tokens for the schema statements. word and punct consume a token only on a
// match, while name and expect throw a syntax error instead. Peeking past the end gives an empty
// Space token.
struct Parser {
    QList<Token> t;
    int i = 0;
    bool atEnd() const { return i >= t.size(); }
    const Token &peek(int k = 0) const {
        static const Token none{Token::Space, QString()};
        return i + k < t.size() ? t[i + k] : none;
    }
    bool word(const char *w) {
        // Callers pass the word in upper case, and upperWord upper-cases the token, so the match
        // ignores case.
        if (!atEnd() && upperWord(t[i]) == QLatin1String(w)) { ++i; return true; }
        return false;
    }
    bool punct(char c) {
        if (!atEnd() && t[i].kind == Token::Punct && t[i].text == QLatin1Char(c)) { ++i; return true; }
        return false;
    }
    QString name() {
        if (atEnd() || !isName(t[i]))
            throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL."));
        return t[i++].ident();
    }
    void expect(char c) {
        if (!punct(c)) throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL."));
    }
    // Tokens up to the matching ")" (the "(" already taken), split at top-level commas.
    QList<QList<Token>> list() {
        // Example: after "(", the tokens of "a TEXT, b NUMERIC(10, 2))" give [a TEXT] and [b
        // NUMERIC ( 10 , 2 )], since the comma inside the inner parentheses does not split. "()"
        // gives one empty item, which callers skip.
        QList<QList<Token>> items{{}};
        int depth = 0;
        while (!atEnd()) {
            const Token &k = t[i++];
            if (k.kind == Token::Punct && k.text == QLatin1String("(")) ++depth;
            if (k.kind == Token::Punct && k.text == QLatin1String(")")) {
                if (depth == 0) return items;
                --depth;
            }
            if (depth == 0 && k.kind == Token::Punct && k.text == QLatin1String(",")) items.append(QList<Token>());
            else items.last().append(k);
        }
        throw Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL: falta ')'."));
    }
};

// One column of CREATE TABLE or ALTER TABLE ADD, as written. The type stays in the words
// declaredFromJet takes, and defaultSql is SQL text.
struct ColumnDef {
    QString name, type;
    int size = 0;
    bool notNull = false, primary = false, unique = false;
    QString defaultSql;
};

// A primary key, unique constraint or index: its column names, each with a descending flag.
struct KeyDef {
    QString name;
    bool primary = false;
    QStringList columns;
    QList<bool> desc;
};

// Reads "name [type [second word]] [(size, ...)] constraints...". The size is the first number in
// the parentheses: "TEXT(50)" gives 50, "NUMERIC(10, 2)" gives 10. Each PRIMARY KEY or UNIQUE adds
// a one-column key to `keys`. The key is named by a preceding CONSTRAINT, else PrimaryKey for a
// primary key or the column's name for UNIQUE.
ColumnDef parseColumn(const QList<Token> &def, QList<KeyDef> *keys) {
    Parser p{def};
    ColumnDef c;
    c.name = p.name();
    if (!p.atEnd() && p.peek().kind == Token::Ident) {
        c.type = p.t[p.i++].text;
        // Two-word types: "double precision", "long integer", "character varying".
        if (!p.atEnd() && p.peek().kind == Token::Ident) {
            const QString two = (c.type + QLatin1Char(' ') + p.peek().text).toUpper();
            if (two == QLatin1String("DOUBLE PRECISION") || two == QLatin1String("LONG INTEGER")
                || two == QLatin1String("CHARACTER VARYING") || two == QLatin1String("UNSIGNED BYTE")) {
                c.type += QLatin1Char(' ') + p.t[p.i++].text;
            }
        }
        if (p.punct('(')) {
            const auto items = p.list();
            // A first item that is not a number gives size 0.
            if (!items.isEmpty() && !items[0].isEmpty()) c.size = items[0][0].text.toInt();
        }
    }
    QString constraintName;
    while (!p.atEnd()) {
        if (p.word("NOT")) { p.word("NULL"); c.notNull = true; }
        else if (p.word("NULL")) {}
        else if (p.word("CONSTRAINT")) constraintName = p.name();
        else if (p.word("PRIMARY")) {
            p.word("KEY");
            c.primary = true;
            KeyDef k;
            k.name = constraintName.isEmpty() ? QStringLiteral("PrimaryKey") : constraintName;
            k.primary = true;
            k.columns = QStringList{c.name};
            k.desc = QList<bool>{false};
            keys->append(k);
        } else if (p.word("UNIQUE")) {
            KeyDef k;
            k.name = constraintName.isEmpty() ? c.name : constraintName;
            k.columns = QStringList{c.name};
            k.desc = QList<bool>{false};
            keys->append(k);
        } else if (p.word("DEFAULT")) {
            if (!p.atEnd()) {
                const Token &v = p.t[p.i++];
                // A sign is joined to the token after it, so DEFAULT -1 keeps "-1"; only one value
                // token is taken.
                if (v.kind == Token::Op && (v.text == QLatin1String("-") || v.text == QLatin1String("+"))
                    && !p.atEnd())
                    c.defaultSql = v.text + p.t[p.i++].text;
                else c.defaultSql = v.text;
            }
        } else {
            ++p.i;   // anything else (AUTOINCREMENT, WITH COMPRESSION...) changes nothing here
        }
    }
    return c;
}

// A table constraint: an optional CONSTRAINT name, then PRIMARY KEY (cols), named PrimaryKey by
// default, or UNIQUE (cols), named Index<seq> by default, so a table's second constraint is
// Index2. A FOREIGN KEY comes back with no name, which callers take as nothing to make.
KeyDef parseKey(const QList<Token> &def, int seq) {
    Parser p{def};
    KeyDef k;
    if (p.word("CONSTRAINT")) k.name = p.name();
    if (p.word("PRIMARY")) {
        p.word("KEY");
        k.primary = true;
        if (k.name.isEmpty()) k.name = QStringLiteral("PrimaryKey");
    } else if (p.word("UNIQUE")) {
        if (k.name.isEmpty()) k.name = QStringLiteral("Index%1").arg(seq);
    } else if (p.word("FOREIGN")) {
        k.name.clear();   // relationships are not kept
        return k;
    }
    p.expect('(');
    for (const auto &col : p.list()) {
        Parser c{col};
        k.columns.append(c.name());
        k.desc.append(c.word("DESC"));
    }
    return k;
}

// Tells a table constraint from a column definition by its first word. A column named by one of
// these words must be quoted to be read as a column, since a quoted name gives upperWord nothing.
bool isTableConstraint(const QList<Token> &def) {
    if (def.isEmpty()) return false;
    const QString w = upperWord(def[0]);
    return w == QLatin1String("CONSTRAINT") || w == QLatin1String("PRIMARY")
           || w == QLatin1String("UNIQUE") || w == QLatin1String("FOREIGN");
}

// A column without a type becomes memo. declaredFromJet gives the SQLite type and sets *counter
// for a counter type; callers pass it false. A counter column is not marked NOT NULL.
QString columnSql(const ColumnDef &c, bool *counter) {
    QString type = c.type.isEmpty() ? QStringLiteral("memo") : c.type;
    QString sql = quoteId(c.name) + QLatin1Char(' ') + declaredFromJet(type, c.size, counter);
    if (c.notNull && !*counter) sql += QLatin1String(" NOT NULL");
    if (!c.defaultSql.isEmpty()) sql += QLatin1String(" DEFAULT ") + c.defaultSql;
    return sql;
}

}  // namespace

// Gives table__index, or table__index_2, _3 and so on while a schema object of that name exists,
// compared without regard to case. With Clientes__Nome taken, the index is Clientes__Nome_2.
static QString physicalIndexName(Database::Impl *d, const QString &table, const QString &index) {
    const QString base = table + QLatin1String("__") + index;
    QString name = base;
    for (int n = 2;; ++n) {
        Stmt s = d->prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ? COLLATE NOCASE"));
        s.bind(1, name);
        if (!s.step()) return name;
        name = base + QStringLiteral("_%1").arg(n);
    }
}

// Looks up the table, the index name on that table and each column before making anything. A name
// already taken is IndexExists and an unknown column is ItemNotFound. Columns are written in the
// field's stored spelling, and a column past the end of `desc` is ascending.
static void createIndex(Database::Impl *d, const QString &indexName, const QString &tableName,
                        const QStringList &columns, const QList<bool> &desc, bool unique) {
    auto t = d->table(tableName);
    if (!t) throw notFound(tableName);
    if (t->index(indexName))
        throw Error(err::IndexExists, QStringLiteral("O índice '%1' já existe.").arg(indexName));
    QStringList cols;
    for (int k = 0; k < columns.size(); ++k) {
        const int pos = t->fieldIndex(columns[k]);
        if (pos < 0)
            throw Error(err::ItemNotFound,
                        QStringLiteral("O campo '%1' não existe na tabela '%2'.").arg(columns[k], t->name));
        cols.append(quoteId(t->fields[pos].name) + (desc.value(k) ? QLatin1String(" DESC") : QString()));
    }
    const QString phys = physicalIndexName(d, t->name, indexName);
    d->exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                .arg(unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(phys), quoteId(t->name),
                     cols.join(QLatin1String(", "))));
}

// Runs fn inside a savepoint of its own, so a schema statement changes all or nothing.
static void atomically(Database::Impl *d, const std::function<void()> &fn) {
    // A savepoint works both inside a transaction of ours and on its own, where it acts as its own
    // transaction. Both ways out set schemaVersion to -1, so the next table() reads the schema
    // again.
    d->exec(QStringLiteral("SAVEPOINT qv_ddl"));
    try {
        fn();
    } catch (...) {
        sqlite3_exec(d->h, "ROLLBACK TO qv_ddl; RELEASE qv_ddl", nullptr, nullptr, nullptr);
        d->schemaVersion = -1;
        throw;
    }
    d->exec(QStringLiteral("RELEASE qv_ddl"));
    d->schemaVersion = -1;
}

// Makes the table at once: no write lock, no savepoint, no schema stamp. Any key, whether
// column-level or a table constraint, is a syntax error.
static int createTemporaryTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    if (QString declared; temporaryTable(d, name, &declared))
        throw Error(err::TableExists, QStringLiteral("A tabela '%1' já existe.").arg(declared));
    p.expect('(');
    QStringList columnSqls;
    for (const auto &def : p.list()) {
        if (def.isEmpty()) continue;
        QList<KeyDef> keys;
        // parseColumn runs here only when the definition is not a table constraint, and only to
        // see whether it declared a key.
        if (isTableConstraint(def) || (parseColumn(def, &keys), !keys.isEmpty()))
            throw Error(err::Syntax, QStringLiteral("Uma tabela temporária não tem índices."));
        bool counter = false;
        columnSqls.append(columnSql(parseColumn(def, &keys), &counter));
    }
    d->exec(QStringLiteral("CREATE TEMP TABLE %1 (%2)").arg(quoteId(name), columnSqls.join(QLatin1String(", "))));
    return 0;
}

// All definitions are parsed before anything is made, and only the first counter column stays a
// counter; later ones are made LONG. The table and its keys are made in one savepoint, each key as
// a unique index. A primary key is named PrimaryKey, which refreshSchema shows as primary.
static int createTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    if (auto t = d->table(name))
        throw Error(err::TableExists, QStringLiteral("A tabela '%1' já existe.").arg(t->name));
    p.expect('(');
    QStringList columnSqls;
    QList<KeyDef> keys;
    bool hasCounter = false;
    int seq = 0;
    for (const auto &def : p.list()) {
        if (def.isEmpty()) continue;
        if (isTableConstraint(def)) {
            KeyDef k = parseKey(def, ++seq);
            if (!k.name.isEmpty()) keys.append(k);
            continue;
        }
        ColumnDef c = parseColumn(def, &keys);
        bool counter = false;
        QString sql = columnSql(c, &counter);
        if (counter) {
            if (hasCounter) sql = quoteId(c.name) + QLatin1String(" LONG");
            hasCounter = true;
        }
        columnSqls.append(sql);
    }
    atomically(d, [&] {
        d->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(name), columnSqls.join(QLatin1String(", "))));
        // The next createIndex calls table(), which must see the new table and the indexes made so
        // far.
        d->schemaVersion = -1;
        for (const KeyDef &k : keys) {
            createIndex(d, k.name, name, k.columns, k.desc, true);
            d->schemaVersion = -1;
        }
    });
    return 0;
}

// Reads "[UNIQUE] INDEX name ON table (col [DESC], ...) [WITH ...]". WITH PRIMARY makes the index
// unique; other WITH words are passed over.
static int createIndexStatement(Database::Impl *d, Parser &p, bool unique) {
    const QString indexName = p.name();
    if (!p.word("ON")) throw Error(err::Syntax, QStringLiteral("Erro de sintaxe em CREATE INDEX."));
    const QString table = p.name();
    p.expect('(');
    QStringList cols;
    QList<bool> desc;
    for (const auto &col : p.list()) {
        Parser c{col};
        cols.append(c.name());
        desc.append(c.word("DESC"));
    }
    if (p.word("WITH")) {
        while (!p.atEnd()) {
            if (p.word("PRIMARY")) unique = true;
            else ++p.i;
        }
    }
    atomically(d, [&] { createIndex(d, indexName, table, cols, desc, unique); });
    return 0;
}

// With ON, the index of that table is dropped; without it, the index on whichever table the map
// yields first. SQLite's automatic indexes belong to a constraint and cannot be dropped alone, so
// they are refused.
static int dropIndex(Database::Impl *d, Parser &p) {
    const QString indexName = p.name();
    QString phys;
    if (p.word("ON")) {
        const QString table = p.name();
        auto t = d->table(table);
        if (!t) throw notFound(table);
        const IndexMeta *im = t->index(indexName);
        if (!im) throw notFound(indexName);
        phys = im->physical;
    } else {
        d->refreshSchema();
        for (const auto &t : std::as_const(*d->tables))
            if (const IndexMeta *im = t->index(indexName)) {
                phys = im->physical;
                break;
            }
        if (phys.isEmpty()) throw notFound(indexName);
    }
    if (phys.startsWith(QLatin1String("sqlite_autoindex")))
        throw Error(err::OperationNotAllowed, QStringLiteral("Operação inválida."));
    d->exec(QStringLiteral("DROP INDEX %1").arg(quoteId(phys)));
    d->schemaVersion = -1;
    return 0;
}

// The table is dropped under its stored spelling; a name the file lacks gives TableMissingOnDrop.
static int dropTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    auto t = d->table(name);
    if (!t)
        throw Error(err::TableMissingOnDrop, QStringLiteral("A tabela '%1' não existe.").arg(name));
    d->exec(QStringLiteral("DROP TABLE %1").arg(quoteId(t->name)));
    d->schemaVersion = -1;
    return 0;
}

// Handles ADD of a constraint, ADD [COLUMN] of a column, DROP CONSTRAINT of an index and DROP
// [COLUMN] of a column; anything else is a syntax error. `t` is the metadata as read before the
// change.
static int alterTable(Database::Impl *d, Parser &p) {
    const QString name = p.name();
    auto t = d->table(name);
    if (!t) throw notFound(name);
    if (p.word("ADD")) {
        if (p.peek().kind == Token::Ident
            && (upperWord(p.peek()) == QLatin1String("CONSTRAINT")
                || upperWord(p.peek()) == QLatin1String("PRIMARY")
                || upperWord(p.peek()) == QLatin1String("UNIQUE"))) {
            KeyDef k = parseKey(p.t.mid(p.i), 1);
            // A FOREIGN KEY makes nothing.
            if (k.name.isEmpty()) return 0;
            atomically(d, [&] { createIndex(d, k.name, t->name, k.columns, k.desc, true); });
            return 0;
        }
        p.word("COLUMN");
        QList<KeyDef> keys;
        ColumnDef c = parseColumn(p.t.mid(p.i), &keys);
        if (t->fieldIndex(c.name) >= 0)
            throw Error(err::FieldExists,
                        QStringLiteral("O campo '%1' já existe na tabela '%2'.").arg(c.name, t->name));
        bool counter = false;
        QString sql = columnSql(c, &counter);
        // SQLite cannot make a column added to an existing table its primary key, so a counter is
        // added as LONG.
        if (counter) sql = quoteId(c.name) + QLatin1String(" LONG");
        // SQLite refuses to add a NOT NULL column without a non-null default, so without a default
        // the column is added nullable.
        if (c.notNull && c.defaultSql.isEmpty()) sql.remove(QLatin1String(" NOT NULL"));
        atomically(d, [&] {
            d->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(t->name), sql));
            d->schemaVersion = -1;
            for (const KeyDef &k : keys) createIndex(d, k.name, t->name, k.columns, k.desc, true);
        });
        return 0;
    }
    if (p.word("DROP")) {
        if (p.word("CONSTRAINT")) {
            const QString idx = p.name();
            const IndexMeta *im = t->index(idx);
            if (!im) throw notFound(idx);
            d->exec(QStringLiteral("DROP INDEX %1").arg(quoteId(im->physical)));
            d->schemaVersion = -1;
            return 0;
        }
        p.word("COLUMN");
        const QString col = p.name();
        const int pos = t->fieldIndex(col);
        if (pos < 0) throw Error(err::ItemNotFound, QStringLiteral("O campo '%1' não existe.").arg(col));
        // SQLite refuses to drop a column that an index uses, so each index holding the column's
        // position is dropped first, in the same savepoint.
        atomically(d, [&] {
            for (const IndexMeta &im : t->indexes)
                if (im.columns.contains(pos))
                    d->exec(QStringLiteral("DROP INDEX %1").arg(quoteId(im.physical)));
            d->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoteId(t->name),
                                                                      quoteId(t->fields[pos].name)));
        });
        return 0;
    }
    throw Error(err::Syntax, QStringLiteral("Instrução ALTER TABLE não suportada."));
}

// "Select ... INTO target FROM ...": the new table takes the declared types of the columns read.
static int selectInto(Database::Impl *d, const QList<Token> &all, int intoAt, const QVariantList &params) {
    // Handles "SELECT ... INTO target FROM ...". The select without "INTO target" runs once to
    // learn its columns. The table is then made and filled by INSERT ... SELECT in one savepoint,
    // and the rows inserted are returned.
    int k = intoAt + 1;
    while (k < all.size() && all[k].kind == Token::Space) ++k;
    if (k >= all.size() || !isName(all[k]))
        throw Error(err::Syntax, QStringLiteral("Erro de sintaxe em SELECT INTO."));
    const QString target = all[k].ident();
    if (auto t = d->table(target))
        throw Error(err::TableExists, QStringLiteral("A tabela '%1' já existe.").arg(t->name));
    // The tokens before INTO and after the target name are joined, so "SELECT a INTO t FROM b"
    // runs as "SELECT a FROM b".
    const QString select = joinTokens(all.mid(0, intoAt)) + QLatin1Char(' ') + joinTokens(all.mid(k + 1));
    const QString sql = rewriteQuery(select, statementTextColumns(d, select));
    QStringList cols;
    {
        Stmt s = d->prepareOnce(sql);
        s.bindAll(params);
        const bool row = s.step();
        QSet<QString> used;
        for (int c = 0; c < s.columnCount(); ++c) {
            QString name = QString::fromUtf8(sqlite3_column_name(s.get(), c));
            // A qualified name such as "c.Nome" becomes Nome.
            if (name.contains(QLatin1Char('.'))) name = name.section(QLatin1Char('.'), -1);
            QString unique = name;
            // Duplicate names, compared without case, become Expr1, Expr2 and so on: a second "id"
            // is Expr1, a third Expr2.
            for (int n = 1; used.contains(unique.toLower()); ++n) unique = QStringLiteral("Expr%1").arg(n);
            used.insert(unique.toLower());
            QString type;
            if (const char *decl = sqlite3_column_decltype(s.get(), c)) {
                FieldInfo f;
                f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
                QString declared = QString::fromUtf8(decl).toUpper();
                // A declared INTEGER becomes LONG; other declared types go back through
                // declaredFromJet with their size.
                if (declared.startsWith(QLatin1String("INTEGER"))) type = QStringLiteral("LONG");
                else type = declaredFromJet(QString::fromUtf8(decl), f.size, nullptr);
            } else if (row) {
                // An expression has no declared type, so the first row's value decides. With no
                // row at all, the column is LONGTEXT.
                switch (sqlite3_column_type(s.get(), c)) {
                case SQLITE_INTEGER: type = QStringLiteral("LONG"); break;
                case SQLITE_FLOAT: type = QStringLiteral("DOUBLE"); break;
                default: type = QStringLiteral("LONGTEXT");
                }
            } else {
                type = QStringLiteral("LONGTEXT");
            }
            cols.append(quoteId(unique) + QLatin1Char(' ') + type);
        }
    }
    int changed = 0;
    atomically(d, [&] {
        d->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteId(target), cols.join(QLatin1String(", "))));
        Stmt s = d->prepareOnce(QStringLiteral("INSERT INTO %1 ").arg(quoteId(target)) + sql);
        s.bindAll(params);
        while (s.step()) {
        }
        // The rows changed by the INSERT, the last statement run in the savepoint.
        changed = sqlite3_changes(d->h);
    });
    return changed;
}

// For "Insert Into t (cols) Values (...)" and "Update t Set c = ..., ...": a value that goes
// straight into a column is converted and checked as a recordset write would be (overflow, type,
// length; money in cents, dates as dates): parameters here, and money and date literals in the
// text itself (rewritten in `all`).
static QVariantList typedWrites(Database::Impl *d, QList<Token> &all, const QVariantList &params) {
    // Maps each solid token to its place in `all`, so values are found without blanks and
    // rewritten in place.
    QList<int> at;   // solid token -> position in `all`
    for (int i = 0; i < all.size(); ++i)
        if (all[i].kind != Token::Space) at.append(i);
    auto tok = [&](int k) -> const Token & { return all[at[k]]; };
    const int n = int(at.size());
    // Too short to be an INSERT or UPDATE with a value.
    if (n < 3) return params;
    auto isPunct = [&](int k, const char *c) {
        return k < n && tok(k).kind == Token::Punct && tok(k).text == QLatin1String(c);
    };
    const QString verb = upperWord(tok(0));
    std::shared_ptr<const TableMeta> meta;
    QList<QPair<int, QList<int>>> targets;   // field position, the solid tokens of its value
    // The tokens of one value, up to a top-level "," or ")" (or WHERE).
    auto valueFrom = [&](int k, int *next) {
        // For VALUES (1, f(2, 3)), the first value is [1] and the second [f ( 2 , 3 )]. Collection
        // stops at a top-level ",", at the ")" closing the list, or at WHERE.
        QList<int> v;
        int depth = 0;
        for (; k < n; ++k) {
            if (isPunct(k, "(")) ++depth;
            if (isPunct(k, ")")) {
                if (depth == 0) break;
                --depth;
            }
            if (depth == 0 && (isPunct(k, ",") || upperWord(tok(k)) == QLatin1String("WHERE"))) break;
            v.append(k);
        }
        *next = k;
        return v;
    };
    if (verb == QLatin1String("INSERT") && upperWord(tok(1)) == QLatin1String("INTO") && isName(tok(2))) {
        meta = d->table(tok(2).ident());
        if (!meta) return params;
        int k = 3;
        QList<int> cols;
        if (isPunct(k, "(")) {
            for (++k; k < n && !isPunct(k, ")"); ++k)
                if (isName(tok(k))) cols.append(meta->fieldIndex(tok(k).ident()));
            ++k;
        } else {
            // Without a column list, the values pair with the table's fields in order.
            for (int i = 0; i < meta->fields.size(); ++i) cols.append(i);
        }
        if (k >= n || upperWord(tok(k)) != QLatin1String("VALUES") || !isPunct(k + 1, "(")) return params;
        k += 2;
        for (int item = 0; k < n; ++item) {
            int next = k;
            const QList<int> v = valueFrom(k, &next);
            if (item < cols.size() && cols[item] >= 0) targets.append({cols[item], v});
            if (!isPunct(next, ",")) break;
            k = next + 1;
        }
    } else if (verb == QLatin1String("UPDATE") && isName(tok(1)) && upperWord(tok(2)) == QLatin1String("SET")) {
        meta = d->table(tok(1).ident());
        if (!meta) return params;
        int k = 3;
        while (k + 2 < n && isName(tok(k)) && tok(k + 1).text == QLatin1String("=")) {
            int next = k + 2;
            const QList<int> v = valueFrom(k + 2, &next);
            const int f = meta->fieldIndex(tok(k).ident());
            if (f >= 0) targets.append({f, v});
            if (!isPunct(next, ",")) break;
            k = next + 1;
        }
    }
    if (targets.isEmpty()) return params;
    QVariantList out = params;
    for (const auto &[f, v] : std::as_const(targets)) {
        const FieldInfo &field = meta->fields[f];
        // Counter fields are left to the database.
        if (field.type == FieldType::Counter || v.isEmpty()) continue;
        const int last = v.last();
        // Only a single token, or "-" followed by one token, is converted; an expression is left
        // to SQLite.
        const bool single = v.size() == 1
                            || (v.size() == 2 && tok(v[0]).kind == Token::Op && tok(v[0]).text == QLatin1String("-"));
        if (!single) continue;
        const Token &value = tok(last);
        if (value.kind == Token::Param) {
            int number = 0;
            // A parameter's number is the count of parameter tokens before it: in "UPDATE t SET a
            // = ?, b = ? WHERE c = ?", b's value is parameter 1.
            for (int k = 0; k < last; ++k)
                if (tok(k).kind == Token::Param) ++number;
            if (number < out.size()) out[number] = storeValue(field, out[number]);
        } else if (value.kind == Token::Number && field.type == FieldType::Currency) {
            // A money literal is rewritten as the stored integer.
            all[at[last]].text = QString::number(storeValue(field, value.text.toDouble()).toLongLong());
        } else if (value.kind == Token::Number
                   && (field.type == FieldType::Byte || field.type == FieldType::Integer
                       || field.type == FieldType::Long)) {
            // A typed-in number is checked as a bound one: out of range is overflow, a fraction
            // rounds half to even. The sign stays its own token.
            const double number = value.text.toDouble();
            // A "-" before the number is its sign. The check uses the negative value, while the
            // rewritten token stays positive after the "-".
            const QVariant stored = storeValue(field, v.size() == 2 ? -number : number);
            all[at[last]].text = QString::number(qAbs(stored.toLongLong()));
        } else if (value.kind == Token::String && field.type == FieldType::Text && v.size() == 1) {
            // Only checked: storeValue's result is not used, and the literal stays as written.
            storeValue(field, value.text.mid(1, value.text.size() - 2).replace(QLatin1String("''"),
                                                                              QLatin1String("'")));
        } else if (value.kind == Token::String && field.type == FieldType::Date && v.size() == 1) {
            const QString text = value.text.mid(1, value.text.size() - 2);
            // A date literal is rewritten as the stored text.
            all[at[last]].text = QLatin1Char('\'') + storeValue(field, text).toString() + QLatin1Char('\'');
        }
    }
    return out;
}

// Schema statements (CREATE, DROP, ALTER, SELECT ... INTO) are handled by the layer and stamp the
// tables they touch; anything else goes to SQLite after its values are typed. Returns the rows a
// write changed, 0 for a read or a schema statement, or the rows SELECT INTO inserted.
int Database::execute(const QString &statement, const QVariantList &params) {
    Impl *const x = live();
    readPendingSnapshots();   // a big change may need the file to itself before it commits
    const auto shapes = x->tables;   // the tables as read before a schema statement
    // Trailing semicolons are taken off, so "DROP TABLE x;;" is read as "DROP TABLE x".
    QString text = statement.trimmed();
    while (text.endsWith(QLatin1Char(';'))) text.chop(1);
    const QList<Token> all = tokenize(text);
    Parser p{solid(all)};
    int result = 0;
    if (p.word("CREATE")) {
        // CLUSTERED is accepted and has no effect.
        const bool unique = p.word("UNIQUE");
        p.word("CLUSTERED");
        // A temporary table makes no change to the file, so it takes no lock and no schema stamp.
        if (!unique && (p.word("TEMPORARY") || p.word("TEMP"))) {
            if (!p.word("TABLE")) throw Error(err::Syntax, QStringLiteral("Instrução CREATE não suportada."));
            return createTemporaryTable(x, p);
        }
        if (!unique && p.word("TABLE")) result = x->underWriteLock([&] { return createTable(x, p); });
        else if (p.word("INDEX")) result = x->underWriteLock([&] { return createIndexStatement(x, p, unique); });
        else throw Error(err::Syntax, QStringLiteral("Instrução CREATE não suportada."));
    } else if (p.word("DROP")) {
        if (p.word("TABLE")) {
            // The connection's own table of that name goes first, as SQLite resolves the name.
            QString temporary;
            // A copy of the parser reads the name, so p still stands before it for dropTable.
            if (temporaryTable(x, Parser(p).name(), &temporary)) {
                x->exec(QStringLiteral("DROP TABLE temp.%1").arg(quoteId(temporary)));
                return 0;
            }
            result = x->underWriteLock([&] { return dropTable(x, p); });
        } else if (p.word("INDEX")) result = x->underWriteLock([&] { return dropIndex(x, p); });
        else throw Error(err::Syntax, QStringLiteral("Instrução DROP não suportada."));
    } else if (p.word("ALTER")) {
        if (!p.word("TABLE")) throw Error(err::Syntax, QStringLiteral("Instrução ALTER não suportada."));
        result = x->underWriteLock([&] { return alterTable(x, p); });
    } else {
        // SELECT ... INTO at the top level makes a table.
        int depth = 0, intoAt = -1;
        // The scan covers all tokens, blanks included, but only at the top level: an INTO inside
        // parentheses or after FROM does not count.
        if (!p.t.isEmpty() && upperWord(p.t[0]) == QLatin1String("SELECT")) {
            for (int k = 0; k < all.size(); ++k) {
                const Token &tk = all[k];
                if (tk.kind == Token::Punct && tk.text == QLatin1String("(")) ++depth;
                else if (tk.kind == Token::Punct && tk.text == QLatin1String(")")) --depth;
                else if (depth == 0 && upperWord(tk) == QLatin1String("INTO")) { intoAt = k; break; }
                else if (depth == 0 && upperWord(tk) == QLatin1String("FROM")) break;
            }
        }
        if (intoAt >= 0) {
            result = selectInto(x, all, intoAt, params);
        } else {
            if (beforeStatement) beforeStatement(text);
            QList<Token> tokens = all;
            // The statement as written: its fields and text columns are looked up from it, while
            // the SQL compiled is the text typedWrites may have rewritten.
            const QString sql = joinTokens(tokens);
            QVariantList typed = typedWrites(x, tokens, params);
            typed = typedComparisons(sql, typed, false, statementFields(x, sql));
            Stmt s = x->prepare(rewriteQuery(joinTokens(tokens), statementTextColumns(x, sql)));
            s.bindAll(typed);
            try {
                while (s.step()) {
                }
            } catch (...) {
                // settle runs on failure too, so a write that ended with the failing statement
                // still has its counter recorded.
                x->settle();
                throw;
            }
            // sqlite3_changes counts only the most recent INSERT, UPDATE or DELETE, so it is used
            // only for a statement that writes.
            result = sqlite3_stmt_readonly(s.get()) ? 0 : sqlite3_changes(x->h);
            x->settle();
            return result;
        }
    }
    // A schema statement: what recordsets read of the tables it made, dropped, altered or indexed
    // may have changed shape.
    x->changedSchema(shapes);
    x->settle();
    return result;
}

// Runs execute and turns an Error for which isAnyOf(passing) holds into -1: executeIgnoring("DROP
// TABLE x", {err::TableMissingOnDrop}) returns -1 when x is missing. Other errors are passed on.
int Database::executeIgnoring(const QString &statement, std::initializer_list<int> passing,
                              const QVariantList &params) {
    try {
        return execute(statement, params);
    } catch (const Error &e) {
        if (e.isAnyOf(passing)) return -1;
        throw;
    }
}

}  // namespace qv
