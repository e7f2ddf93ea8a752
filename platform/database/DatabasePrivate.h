#pragma once
// Internals shared by the Database*.cpp files. Nothing outside platform/ includes this.
// README.md in this folder tells how the parts fit together.
#include "platform/database/Database.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QSet>
#include <QVarLengthArray>
#include <QVector>
#include <array>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace qv::dbi {

class MappedFile;

// ---- statements -------------------------------------------------------------------------
// A prepared statement borrowed from the connection's cache; reset (never left stepping) when
// it goes out of scope, so schema statements never meet a busy statement of ours.
class Stmt {
public:
    Stmt(sqlite3 *h, sqlite3_stmt *s) : m_h(h), m_s(s) {}
    // Borrowed from a cache that keeps the statements in use in `lent` until given back.
    Stmt(sqlite3 *h, sqlite3_stmt *s, QSet<sqlite3_stmt *> *lent) : m_h(h), m_s(s), m_lent(lent) {
        if (s) lent->insert(s);
    }
    Stmt(Stmt &&o) noexcept
        : m_h(o.m_h), m_s(o.m_s), m_owned(o.m_owned), m_lent(o.m_lent), m_texts(std::move(o.m_texts)),
          m_held(o.m_held) {
        o.m_s = nullptr;
        o.m_texts.clear();
        o.m_held = 0;
    }
    Stmt(const Stmt &) = delete;
    ~Stmt();
    sqlite3_stmt *get() const { return m_s; }
    void setOwned() { m_owned = true; }   // finalize instead of reset (uncached)
    void abandon() { m_s = nullptr; }     // its connection closed, which finalized it
    void bind(int i, const QVariant &v);  // 1-based; storage conversion of plain values
    void bindAll(const QVariantList &params, int first = 1);
    bool step();                          // true: a row; false: done; throws on error
    int columnCount() const { return sqlite3_column_count(m_s); }
    QVariant raw(int col) const;          // the stored value as QVariant (null, int, double, text)
    qint64 int64(int col) const { return sqlite3_column_int64(m_s, col); }

private:
    sqlite3 *m_h;
    sqlite3_stmt *m_s;
    bool m_owned = false;
    QSet<sqlite3_stmt *> *m_lent = nullptr;
    // The text bound to each parameter, held until it is bound again or the bindings are cleared
    // (SQLite reads it in place): a statement run row after row holds one row's texts.
    QVarLengthArray<QByteArray, 8> m_texts;
    int m_held = 0;   // of m_texts, those holding a text
    void hold(int i, QByteArray text);
};

// A cached statement its user keeps between uses (a loop writing row after row), found again
// without looking its text up while the connection's cache still holds it: any statement of any
// cache finalized moves `cacheEpoch`, and a kept one from before is looked up again.
extern quint64 cacheEpoch;
struct KeptStmt {
    explicit KeptStmt(QString text = QString()) : sql(std::move(text)) {}
    QString sql;
    sqlite3_stmt *s = nullptr;
    quint64 epoch = 0;
};

// The texts statements hold bound now, and the most held at once (the test seam reads it).
extern int boundTextsHeld;
extern int boundTextsMost;

// ---- connections ---------------------------------------------------------------------------
// Every SQLite connection of the layer (the program's one connection to a file, the snapshots'
// readers, the restore's and the schema checks') is opened here, with the same settings: extended
// result codes; no double-quoted-string fallback, so a quoted name that matches no column (a
// field another copy renamed) is an error, never read as a text; a rollback journal synced in
// full; and one wait for another running copy's lock. A failure to open is raised as
// sqliteError tells it. The connections that run the program's SQL (Dialect::Program) also get
// its text order and functions ("Like" with "*", "Len", "Mid"...); those that run the layer's own
// SQL on a file (the restore's, the schema checks') keep SQLite's.
enum class Access { ReadOnly, ReadWrite, Create };
enum class Dialect { Program, Sqlite };
sqlite3 *openConnection(const QString &path, Access access, Dialect dialect);

// The blocks of page memory that connections gave back, waiting for the next (test seam).
int keptPageBlocks();

// How long a connection waits for another running copy's lock before its statement fails with
// Locked (3260). It tries again every few milliseconds: a copy that writes all the time leaves
// only short gaps between its changes, which growing waits would keep missing.
constexpr int BusyWaitMs = 5000;

// The one mapping of SQLite's failures to the numbered errors (platform/basics/Error.h), in
// Portuguese, for every connection of the layer. `context` says what was being done (a statement,
// a file); rc 0 takes the connection's last error.
Error sqliteError(sqlite3 *h, int rc, const QString &context = QString());
[[noreturn]] inline void throwSqlite(sqlite3 *h, int rc, const QString &context = QString()) {
    throw sqliteError(h, rc, context);
}
QString quoteId(const QString &name);

// ---- text order ---------------------------------------------------------------------------
// Portuguese, case-insensitive, accents counting, by the letters seen (blanks at the ends or
// doubled and invisible marks do not count): one collator for the whole program.
int compareText(const QString &a, const QString &b);
QCollatorSortKey sortKey(const QString &s);
void registerConnectionFunctions(sqlite3 *h);
extern const char *const CollationName;   // "QV_PT", registered on every connection

// ---- schema --------------------------------------------------------------------------------
struct IndexMeta {
    QString name;        // logical, as created
    QString physical;    // SQLite's name
    bool unique = false;
    bool primary = false;
    QVector<int> columns;   // field positions
    QVector<bool> desc;
};

constexpr int BlockSize = 48;    // the most rows one statement reads by rowid
// The rowids a statement reading rows by rowid takes: a run is read by the shortest that holds
// it, so a short run (a Seek's record, a walk's first block) binds no long padding.
constexpr std::array<int, 5> BlockRuns{1, 8, 16, 32, BlockSize};

// The statements reading `columns` of `table`: the start of any that gives the rowid first
// ("SELECT rowid, <columns> FROM <table>"), and by rowid, of one row and of each run of BlockRuns
// (those also give the rowid first).
struct RowReading {
    QString head;
    QString one;
    std::array<QString, BlockRuns.size()> runs;
};
RowReading rowReading(const QString &table, const QString &columns);

struct TableMeta {
    QString name;                     // declared spelling
    QList<FieldInfo> fields;
    QHash<QString, int> byName;       // lower-case name -> position
    QList<IndexMeta> indexes;
    int counter = -1;                 // position of the counter column
    QVector<QVariant> defaults;       // stored default of each column (Null when none)
    QString signature;                // its statement and its indexes', as read with it
    QString quotedName;               // the name and every column, in order, as SQL names them:
    QString columnList;               // made once, not at each recordset opened on the table
    RowReading rows;                  // of all the columns, made once with them
    // What tells its records apart, besides the rowid: SQLite gives a record added next the rowid
    // of the last one when that one was deleted, so a rowid alone may name another record by the
    // time a save or a read comes back to it. The fields of its unique indexes; nothing where the
    // rowid is a counter field (the record's own number) or no index is unique (any field there
    // may be another copy's ordinary change of the same record).
    QVector<int> key;
    int fieldIndex(const QString &n) const { return byName.value(n.toLower(), -1); }
    const IndexMeta *index(const QString &logical) const;
};

FieldType typeFromDeclared(const QString &declared, bool primaryKey, int *size);
QString declaredFromJet(const QString &jetType, int size, bool *isCounter);  // SQLite column type

// ---- values ----------------------------------------------------------------------------------
// What the recordset hands out for a stored value of a field of that type.
QVariant readValue(const FieldInfo &f, const QVariant &stored);
// The field names a loop asks for, as it spells them. A loop names the same fields row after row,
// mostly through the same strings (a literal, a kept name): a name is found first among the
// strings it was asked by, by their text's address and then their text, before any hashing.
class SpelledNames {
public:
    int find(const QString &name) const {
        const QChar *at = name.constData();
        const qsizetype size = name.size();
        for (const Entry &e : m_recent)
            if (e.at == at && e.text.size() == size && QStringView(e.text) == QStringView(name)) return e.pos;
        return m_all.value(name, -1);
    }
    void keep(const QString &name, int pos, qsizetype limit) {
        if (m_recent.size() < 32) m_recent.append({name.constData(), QString(name.constData(), name.size()), pos});
        if (m_all.size() < limit) m_all.insert(name, pos);
    }
    void clear() {
        m_recent.clear();
        m_all.clear();
    }

private:
    struct Entry {
        const QChar *at;   // where the caller's text was
        QString text;      // a deep copy: the text at that address may have changed since
        int pos;
    };
    QVarLengthArray<Entry, 8> m_recent;
    QHash<QString, int> m_all;
};
// A field's position by its name in any letter case (`lowered`: lower-case name -> position),
// the names as spelled kept in `spelled`. An unknown name is error 3265.
int fieldPosition(const QHash<QString, int> &lowered, SpelledNames &spelled, const QString &name);
// readValue of a column of the current row, without the stored value in between for the common
// cases (a number in a number field, text in a text field).
QVariant readColumn(const FieldInfo &f, const Stmt &s, int col);
// What is stored for a value written into a field (checks: 6, 13, 3163).
QVariant storeValue(const FieldInfo &f, const QVariant &v);
// Binding form of a plain parameter (QDate -> ISO text, bool -> 1/0, Money -> cents).
QVariant paramValue(const QVariant &v);

// A key value of an index, comparable in index order.
struct KeyPart {
    quint8 kind = 0;         // 0 null, 1 number, 2 text
    double num = 0;
    QString text;
    std::optional<QCollatorSortKey> key;
};
using Key = QVector<KeyPart>;
KeyPart makeKeyPart(const FieldInfo &f, const QVariant &readVal);
int compareKeyPart(const KeyPart &a, const KeyPart &b);

// ---- SQL text -----------------------------------------------------------------------------------
struct Token {
    enum Kind { Space, Ident, Quoted, String, Number, Param, Op, Punct } kind;
    QString text;
    QString ident() const;   // identifier text without quotes
};
QList<Token> tokenize(const QString &sql);
QString joinTokens(const QList<Token> &t);
// Quotes [names] and adds the text collation to text columns in conditions and orderings, so
// that text compares without regard to letter case.
QString rewriteQuery(const QString &sql, const QSet<QString> &textColumns);
// The text columns (lower-case names) of the tables a statement names, for rewriteQuery: a
// number column never takes the collation, which would keep SQLite from its index.
QSet<QString> statementTextColumns(Database::Impl *d, const QString &sql);
// Parameters compared with a money, date or yes/no field ("Valor = ?", "? <= Data", "Data Between
// ? And ?") converted to the field's stored form, as the engine converted them: 10.1 against a
// money field means 1010 cents, "25/12/2026" against a date field that day, -1 True. Only the condition part
// counts (after WHERE, ON or HAVING; the whole text when wholeIsCondition). A value that does not
// convert is left as it is.
QVariantList typedComparisons(const QString &sql, const QVariantList &params, bool wholeIsCondition,
                              const std::function<const FieldInfo *(const QString &)> &fieldOf);
// The same in two steps: what each "?" of a statement is compared with (once per statement
// text), then the values typed for it.
struct ParamTarget {
    bool inCondition = false;
    const FieldInfo *field = nullptr;   // the field compared with, if any
};
QVector<ParamTarget> comparisonTargets(const QString &sql, bool wholeIsCondition,
                                      const std::function<const FieldInfo *(const QString &)> &fieldOf);
QVariantList typedParams(const QVariantList &params, const QVector<ParamTarget> &targets);
// A query's text as prepared and its parameters' targets, worked out once per text while the
// schema stands (a loop opens the same query for row after row).
struct QueryShape {
    QString sql;
    QVector<ParamTarget> targets;
    QList<std::shared_ptr<const TableMeta>> tables;   // holds the fields the targets point to
    // The table list it was read from; never a later list at the same address.
    std::weak_ptr<const QHash<QString, std::shared_ptr<const TableMeta>>> schema;
};
// Sum, Avg, Min and Max of a money field give the amount, not the stored cents:
// "Sum(Valor)" becomes "(Sum(Valor) / 100.0)".
QString moneyAggregates(const QString &sql, const std::function<const FieldInfo *(const QString &)> &fieldOf);
// The fields of the tables a statement reads or writes (after FROM, JOIN, UPDATE, INTO).
std::function<const FieldInfo *(const QString &)> statementFields(Database::Impl *d, const QString &sql);
// A find condition evaluated against in-memory rows: user "?"s become ?1..?n, the fields named
// become ?(n+1+position); fieldKinds: 't' text, 'n' number, 'o' other.
QString rewriteCondition(const QString &cond, const QHash<QString, int> &fieldsLower,
                         const QVector<char> &fieldKinds, int userParams, QSet<int> *usedFields);

}  // namespace qv::dbi

namespace qv {

// Changes to the tables of one file, as this program knows them. Every change hands out a new
// stamp from one sequence: a table's stamp is that of its last change, or of the last change to
// everything (a schema statement, a rollback, another program's commit) when that came later.
// Recordsets keep what they read for as long as their table's stamp stays the same.
struct FileChanges {
    qint64 seq = 0;
    qint64 everything = 0;
    QHash<QString, qint64> tables;   // lower-case table name -> stamp of its last change
    // The rows this program changed in each table, with their stamps, so an order kept in memory
    // can be brought up to date by reading those rows again. Complete only for changes after
    // `since` (older entries are let go).
    struct RowLog {
        qint64 since = 0;
        QVector<QPair<qint64, qint64>> entries;   // stamp, rowid
    };
    QHash<QString, RowLog> rowLogs;
    // The records each walk under way has stood on, by table, told of every one this program
    // deletes: SQLite may give a record added next the rowid of one deleted, and a walk that stood
    // on the one must not take the other for it, however many rows were deleted meanwhile.
    struct Visits {
        QHash<qint64, qint64> stood;     // rowid -> the stamp when the walk stood on it
        // Of those and the record the cursor stands on now (`current`, since `currentAt`), those
        // deleted by this program since: rowid -> the stamp of its deletion.
        QHash<qint64, qint64> deleted;
        qint64 emptied = 0;              // the stamp of a Delete that emptied the table since
        qint64 current = -1, currentAt = 0;
        void clear() {
            stood.clear();
            deleted.clear();
            emptied = 0;
        }
    };
    QHash<QString, QList<std::weak_ptr<Visits>>> walks;   // lower-case table name
    void deleted(const QString &table, qint64 rowid, qint64 stamp);   // rowid -1: every row
    // SQLite's file change counter (header bytes 24..27) as last accounted for: each commit of any
    // process in the rollback journal's mode moves it, so a value we did not cause is another
    // program's commit. A commit in write-ahead-log mode leaves it as it was (see dataVersion).
    quint32 counter = 0;
    bool counterKnown = false;
    // A restore stamps the content it puts in place (header bytes 68..71, the application id), so
    // a copy that had the file open knows its rows were replaced, even where the new rows have
    // the rowids of the old ones. `replaced` is the stamp at which the last replacement was seen:
    // no row read before it is written back.
    quint32 generation = 0;
    bool generationKnown = false;
    qint64 replaced = 0;
    qint64 polledAt = 0;             // when it was last read (ms of a steady clock)
    // The stamp of the last rollback (of a transaction or a part of one): rows a recordset holds
    // from before it may show changes that were never stored.
    qint64 rolledBack = 0;
    qint64 touch() { return ++seq; }
};

// The one SQLite connection a running copy holds to a file, behind every Database handle opened
// on it (see Database::open). It closes when the last of them does.
struct Database::Impl {
    QString path;
    QString identity;                // the file it was opened on (a file put at the path later is another)
    sqlite3 *h = nullptr;
    sqlite3_file *file = nullptr;    // SQLite's handle of the database file
    quint64 device = 0, inode = 0;   // of the file it was opened on
    std::shared_ptr<dbi::MappedFile> mapped;   // that file mapped to read index pages (DatabasePages.h)
    bool open = false;
    int handles = 0;                 // Database handles open on it
    int transactionDepth = 0;
    // The handle whose transaction() holds the outer transaction. Closed inside it, the
    // transaction is rolled back and every handle on the connection raises ObjectInvalid until
    // that transaction's function returns, so nothing is written as if the operation were whole.
    const Database *transactionOwner = nullptr;
    bool transactionAbandoned = false;
    QHash<QString, sqlite3_stmt *> cache;
    QSet<sqlite3_stmt *> lent;        // cached statements a Stmt holds now
    QHash<QString, std::shared_ptr<const dbi::QueryShape>> shapes;   // by query text
    std::shared_ptr<const dbi::QueryShape> queryShape(const QString &select);
    int schemaVersion = -1;
    std::shared_ptr<const QHash<QString, std::shared_ptr<const dbi::TableMeta>>> tables;
    std::shared_ptr<FileChanges> changes;
    bool writing = false;            // rows changed since this connection's last commit
    // The file's counter and restore stamp were read after this connection took the write lock
    // (cleared when its transaction ends): until then no other commit and no restore can come.
    bool lockNoted = false;
    bool inWal = false;              // the file was in write-ahead-log mode when last looked at
    bool scratchAttached = false;    // the in-memory database of its TEMPORARY tables (attachScratch)
    // SQLite's data version of this connection as last seen: it moves at every commit of another
    // connection, in any journal mode, but means nothing to another connection. -1: not read yet.
    qint64 dataVersion = -1;
    sqlite3_stmt *dataVersionStmt = nullptr;
    QByteArray lastTable;            // the table the update hook saw last, and its key
    QString lastTableKey;

    void checkOpen() const;
    dbi::Stmt prepare(const QString &sql);        // cached, reset after use
    dbi::Stmt prepare(dbi::KeptStmt &kept);       // the same, kept by its user
    dbi::Stmt prepareOnce(const QString &sql);    // finalized after use
    void exec(const QString &sql);                // no parameters, no rows
    void refreshSchema();                         // reload when the schema changed
    std::shared_ptr<const dbi::TableMeta> table(const QString &name);  // null when missing
    void finalizeAll();
    void finalizeIdle();                          // the cached statements no Stmt holds
    void closeConnection();                       // the last handle has ended

    // Change tracking (see FileChanges).
    qint64 tableStamp(const QString &table);      // notices other programs' commits first
    // A walk asks for one table's stamp row after row: its lower-case key is kept, by the name's
    // own text (held here, so the same data means the same name).
    QString stampAsked, stampKey;
    qint64 stampValue = 0, stampSeq = -1;   // its stamp, as it stood at that `seq`
    const FileChanges *stampOf = nullptr;
    // Tables a table recordset's opening found rows in, with the table's stamp then: another
    // opened on one at the same stamp needs not ask again whether it is empty.
    QHash<QString, qint64> rowsSeen;
    void changedAll();                            // rollbacks; a schema change not followed
    // After a schema statement of ours: the tables whose shape differs from `before` changed.
    void changedSchema(const std::shared_ptr<const QHash<QString, std::shared_ptr<const dbi::TableMeta>>> &before);
    void rolledBack();                            // a rollback, whole or to a savepoint
    void rowChanged(const char *table, qint64 rowid, bool deleted);   // the update hook
    void tableEmptied(const QString &table);      // a DELETE the update hook never heard of
    void settle();                                // after a write of ours: its commit is ours
    void syncForeign();                           // another program's commit changes everything
    void pollForeign();                           // the same, asked now whatever was asked before
    void noteForeign();                           // the same, while the write lock is ours
    // Another connection's commit in any journal mode (SQLite's data version). It runs a
    // statement: never from inside SQLite's hooks.
    void noteOtherCommits();
    // Runs fn holding the file's write lock (a transaction of ours holds it already).
    int underWriteLock(const std::function<int()> &fn);
    // The write lock is ours and the file was looked at when it was taken.
    bool holdsNotedLock() const { return lockNoted && h && !sqlite3_get_autocommit(h); }
    // Moves at every taking of that lock, and at every change of the schema or rollback of ours
    // meanwhile: what was read of the schema under one serial holds while it stays.
    quint64 lockSerial = 0;
};

namespace dbi {
extern int openTransactions;
// Snapshots still reading lazily read the rest of their rows now: their read locks keep every
// writer of the file waiting.
void readPendingSnapshots();
// The file at `path` was given other content in place (a restore): nothing this program read of
// it before is used again.
void fileReplaced(const QString &path);
// A new stamp for content about to be put in place of a file (see FileChanges::generation),
// unlike the working file's and the saved copy's.
quint32 newGeneration(quint32 working, quint32 copy);
// The file itself (its inode and device, and when it was made where that is kept): a restored
// copy is another file even at the same path.
QString fileIdentity(const QString &path, quint64 *device = nullptr, quint64 *inode = nullptr);
// The change tracking of the file of that identity, shared by this program's connections to it:
// a file moved in at the same path starts with none of what was known of the one before.
std::shared_ptr<FileChanges> changesOf(const QString &identity);
// Sets the connection's hooks that tell it of its own writes, commits and rollbacks.
void followChanges(Database::Impl *d);
// Whether the file (SQLite's handle of it) is in write-ahead-log mode now.
bool inWalMode(sqlite3_file *file);
// Whether `name` is a TEMPORARY table of the connection (`declared`: its name as made).
bool temporaryTable(Database::Impl *d, const QString &name, QString *declared = nullptr);
// The connection's own tables are made in this database, in memory, attached by attachScratch.
inline constexpr const char ScratchSchema[] = "qv_scratch";
void attachScratch(Database::Impl *d);
Error notFound(const QString &name);   // error 3011 for a table or index
void endSnapshotsOf(const Database *db);   // its connection closes: they read no further
void endQueriesOf(const Database *db);     // its handle closes: their statements let go at once
// Snapshots read through connections of their own: a snapshot reading lazily holds a read
// transaction, which on the program's one connection would hold back its writes and show them
// to the snapshot. A few are kept open between snapshots, with
// their prepared statements, so SQLite reads the schema and compiles a statement once rather than
// at every snapshot; one is let go when the file at its path is no longer the same file. Idle,
// they hold no lock.
struct ReaderConnection {
    sqlite3 *h = nullptr;
    QString identity;                              // the file it was opened on
    QHash<QString, sqlite3_stmt *> statements;     // by SQL text; one reading at a time
    ReaderConnection() = default;
    ReaderConnection(ReaderConnection &&o) noexcept;
    ReaderConnection &operator=(ReaderConnection &&o) noexcept;
    ~ReaderConnection();
    int schemaVersion = -1;                        // the schema its statements were compiled on
    sqlite3_stmt *statement(const QString &sql);   // prepared once, reset by its user
    void begin();                                  // a read transaction, statements still current
};
ReaderConnection takeReader(const QString &path);
void giveBackReader(const QString &path, ReaderConnection c);
// Test seam: sees every statement the layer prepares, as SQLite gets it.
extern std::function<void(const QString &)> statementTrace;
// Test seam (platform/database/DatabaseSeam.h): told just before a write on a table and before
// a statement runs, and may throw to fail it. Null unless a test arms a failure.
extern void (*beforeWrite)(const QString &table);
extern void (*beforeStatement)(const QString &statement);
// Test seam (the same header): told of each statement about to be prepared on a connection, to
// ask SQLite for its plan. Null unless a test traces plans.
extern void (*beforePrepare)(sqlite3 *h, const QString &sql);
// Rows the update hook has seen, so a statement can tell whether it changed rows the hook
// never saw (see Database::execute).
extern qint64 hookedRows;
}  // namespace dbi

}  // namespace qv
