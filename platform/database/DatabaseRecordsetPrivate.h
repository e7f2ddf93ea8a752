#pragma once
// Internals of recordsets, shared by the DatabaseRecordset*.cpp files and the files of their
// cursors: what every recordset has (its fields, the edit buffer) and the cursor that holds its
// position, one class per way of holding it:
//   KeysetCursor  (DatabaseKeysetCursor.cpp) table recordsets and dynasets of a whole table: the
//                 current record's key and rowid, the records read a block at a time in index
//                 order; the order is SQLite's index (IndexOrder) or, for a text index, an
//                 order kept in memory (TextOrder, DatabaseTextOrder.cpp);
//   HeldRows      (DatabaseHeldRows.cpp) snapshots and SQL recordsets: the rows themselves, a
//                 snapshot's read lazily on a connection of its own (LazySnapshot,
//                 DatabaseLazySnapshot.cpp).
#include "platform/database/DatabasePrivate.h"

#include <memory>
#include <optional>

namespace qv {

namespace dbi {

using Row = QVector<QVariant>;   // stored values, converted when read

// A row as SQLite gave it: its stored values kept as their bytes, in one buffer, each made a
// QVariant only when asked for (a cursor reads whole rows ahead, and the program mostly looks at a
// few fields of each). Or a row's values already made (defaults), kept as they are; or a row as
// SQLite gave it with some of its values replaced (an edit's), those alone made.
class StoredRow {
public:
    StoredRow() = default;
    explicit StoredRow(Row values) : m_values(std::move(values)) {}
    // Columns [first, first + n) of the statement's current row.
    static StoredRow read(sqlite3_stmt *s, int first, int n);
    // This row with the values of `values` flagged in `changed` in place of its own.
    StoredRow withChanges(const Row &values, const QVector<bool> &changed) const;
    int size() const;
    QVariant operator[](int i) const;
    Row values() const;
    void clear();

private:
    Row m_values;
    QVector<bool> m_changed;   // with bytes: which of m_values replace theirs
    // The column count, then where each column's bytes start and where the last ends (ints),
    // then each column: its SQLite type (a byte) and its value (8 bytes for numbers, the text's
    // UTF-8 or the blob's bytes).
    QByteArray m_bytes;
    int offset(int k) const;
};

// Where an order kept in memory (a text index's) held a row it handed out: that order's version
// and slot, and the key it held for the row. A walk goes on from there, not from where the row's
// key puts it now: another program may have changed it since the order was read.
struct OrderPlace {
    quint64 version = 0;   // 0: none (a row read by rowid, or from SQLite's own index order)
    int slot = -1;
    Key key;
};

struct Fetched {
    qint64 rowid = -1;
    StoredRow row;
    OrderPlace place;
};

Error noCurrentError();
Error deletedRecord();
// A row read before a restore put other content in place (the rowid may now hold another row).
Error replacedRecord();
Error invalidArgument();
Error unknownField(const QString &cond);
Error unsupportedOperation();

int compareKeys(const Key &a, const Key &b, const QVector<bool> &desc, int parts);
// Whether a record's key (TableMeta::key) as read and as stored now are the same: the values as
// SQLite keeps them, a number the same number whether written as a whole or a fraction.
bool sameKey(const Row &read, const Row &stored);
// 't' text, 'n' number, 'o' other (dates).
char kindOf(FieldType t);

// A change pending between edit()/addNew() and update()/cancelUpdate(): the record's stored
// values with the fields set so far, and the key the record had when read (the save writes only
// where the stored record still has it).
enum class EditMode { None, Editing, Adding };

class EditBuffer {
public:
    EditMode mode() const { return m_mode; }
    bool pending() const { return m_mode != EditMode::None; }
    void startEditing(qint64 rowid, StoredRow stored, Row key) {
        start(EditMode::Editing, rowid, std::move(stored));
        m_key = std::move(key);
    }
    void startAdding(Row defaults) { start(EditMode::Adding, -1, StoredRow(std::move(defaults))); }
    void clear() { m_mode = EditMode::None; }
    StoredRow take() {   // the row as written, the buffer cleared
        m_mode = EditMode::None;
        return m_stored.withChanges(m_row, m_changed);
    }
    // The record's value: a field set since edit() holds the value set, the others what is
    // stored, made only when asked for (a save mostly sets a few of many fields).
    QVariant value(int i) const { return m_changed[i] ? m_row[i] : m_stored[i]; }
    void setValue(int i, const QVariant &stored) {
        if (m_row.isEmpty()) m_row.resize(m_changed.size());
        m_row[i] = stored;
        m_changed[i] = true;
    }
    bool changed(int i) const { return m_changed[i]; }
    qint64 rowid() const { return m_rowid; }   // the record being edited
    const Row &key() const { return m_key; }

private:
    void start(EditMode mode, qint64 rowid, StoredRow stored) {
        m_changed = QVector<bool>(stored.size(), false);
        m_stored = std::move(stored);
        m_row.clear();
        m_rowid = rowid;
        m_mode = mode;
    }
    EditMode m_mode = EditMode::None;
    StoredRow m_stored;
    Row m_row;   // the values set, where m_changed
    QVector<bool> m_changed;
    qint64 m_rowid = -1;
    Row m_key;
};

class Cursor;

}  // namespace dbi

struct Recordset::Impl {
    DatabasePtr db;
    RecordsetKind kind = RecordsetKind::Dynaset;
    bool open = true;
    bool writable = false;
    std::shared_ptr<const dbi::TableMeta> meta;   // the table written to (null: read-only SQL)
    QString tableName;            // "" for SQL
    QList<FieldInfo> fields;
    QHash<QString, int> byName;
    mutable dbi::SpelledNames bySpelling;   // see fieldPosition
    QHash<QByteArray, dbi::KeptStmt> writeSql;   // the insert or update of each set of changed fields
    dbi::KeptStmt rowidProbe;     // whether the table still has rowids
    quint64 rowidsAt = 0;         // the connection's lockSerial when the probe last found them
    QVector<int> baseCol;         // recordset field -> table column, -1 for none
    QVector<char> fieldKinds;
    mutable dbi::KeptStmt fetchSql;   // the fields of one row by rowid, then its key where apart
    // Where fetchSql gives each field of the table's key (TableMeta::key): the field itself in a
    // row of the table's own fields; after the fields where an SQL recordset's may not read them.
    QVector<int> keyAt;
    std::array<dbi::KeptStmt, dbi::BlockRuns.size()> blockSql;   // the fields of rows by rowid, per run
    // The current record was deleted: moves go on from where it stood.
    bool deletedCurrent = false;
    bool noMatch = false;
    dbi::EditBuffer edit;
    qint64 lastModified = -1;
    std::unique_ptr<dbi::Cursor> cursor;
    // The change stamp when the current record was read (its cursor lands on it), or the rows
    // held were: a record read before a restore was seen is never written back.
    qint64 readSince = 0;
    qint64 openedAt = 0;          // when the recordset was opened or requeried
    // The bookmarks handed out, with the stamp their record was read at: a window returns to a
    // record it showed (setBookmark) to save what its boxes hold, read then.
    QHash<Bookmark, qint64> marks;
    void noteMark(Bookmark b, qint64 read);

    // The rows it holds were read before the file was given other content by a restore: their
    // rowids may now name other records, so nothing is written back through them.
    void noteRead();
    void pollForeign();   // a search or a start from an end: another copy's commits seen at once
    void checkNotReplaced() const;

    Impl();
    ~Impl();
    Database::Impl *dbi() const { return db->live(); }
    void check() const;
    bool hasCurrent() const;
    void requireCurrent() const;
    int fieldPos(const QString &name) const;
    void checkIndex(int i) const;
    // Moving away drops a pending edit, as the engine did.
    void leave() {
        edit.clear();
        deletedCurrent = false;
    }
    void writable_() const;

    void setupTable(std::shared_ptr<const dbi::TableMeta> m);
    void buildFetchSql(const QString &columns);
    // The row stored now under the rowid (RecordDeleted where there is none); `key` gets its key.
    dbi::StoredRow fetchFresh(qint64 rowid, dbi::Row *key = nullptr) const;
    // " AND <each key field> IS ?": a write by rowid lands only where the key is still the one read.
    QString keyCondition() const;
    QVariant valueAt(int i) const;
};

namespace dbi {

// Where a recordset stands and how it moves. The recordset checks that it is open, and the
// cursor does the rest of each operation the way its kind of recordset does it.
class Cursor {
public:
    explicit Cursor(Recordset::Impl &r) : r(r) {}
    virtual ~Cursor() = default;
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    virtual bool hasCurrent() = 0;       // a record to read (a deleted one is not)
    virtual const Row &current() = 0;    // its stored values; requires one
    virtual QVariant currentValue(int i) { return current()[i]; }   // one of them
    virtual qint64 currentRowid() = 0;   // requires one
    // Its key (TableMeta::key) as read, which tells it from a record given its rowid since.
    virtual Row currentKey() = 0;
    virtual void moveFirst() = 0;
    virtual void moveLast() = 0;
    virtual void moveNext() = 0;
    virtual void movePrevious() = 0;
    virtual void move(int rows) = 0;     // rows != 0, from the current or a deleted record
    virtual bool bof() = 0;
    virtual bool eof() = 0;
    virtual int count() = 0;
    virtual int position() = 0;          // of the current record
    virtual bool goTo(int position) = 0; // lands there; false when there is no such record
    virtual Bookmark bookmark() = 0;     // of the current record
    virtual bool setBookmark(Bookmark b) = 0;   // false for a bookmark of no record
    // FindFirst (1, fromEnd), FindNext (1), FindPrevious (-1), FindLast (-1, fromEnd): lands on
    // the record found; false on a miss, which keeps the position.
    virtual bool find(int direction, bool fromEnd, const QString &cond, const QVariantList &params) = 0;
    // The current record's stored values as the cursor holds them, when nothing written since it
    // read them can have changed them (a field not of the table Null, as fetchFresh gives it).
    virtual std::optional<StoredRow> heldCurrent() = 0;
    // After a write through this recordset. `written`: the record as the edit left it, `key` its
    // key so; what the database stored is read again when next asked for.
    virtual void added(qint64 rowid) = 0;
    virtual void updated(qint64 rowid, const StoredRow &written, const Row &key) = 0;
    virtual void removed() = 0;          // the current record
    virtual void requery() = 0;
    virtual void release() = 0;          // the recordset closes: let go of what was read

    // Table recordsets only.
    virtual void setIndex(const QString &) { throw unsupportedOperation(); }
    virtual QString index() const { return {}; }
    virtual bool seek(const QString &, const QVariantList &) { throw unsupportedOperation(); }

protected:
    Recordset::Impl &r;
};

// The cursor of a table recordset or a dynaset of a table (r describes the table).
std::unique_ptr<Cursor> makeKeysetCursor(Recordset::Impl &r);
// The rows of a snapshot of a table (r describes the table).
std::unique_ptr<Cursor> makeTableSnapshot(Recordset::Impl &r);
// The rows of a SELECT, which describe r's fields; kept with their rowids when r.meta names the
// one table they come from.
std::unique_ptr<Cursor> makeSqlRows(Recordset::Impl &r, const QString &sql, const QVariantList &params);

}  // namespace dbi

}  // namespace qv
