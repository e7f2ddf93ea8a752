#pragma once
// The cursor of table recordsets and of dynasets of a whole table: it holds its current record's
// key and rowid, never a copy of the table, and reads the records it moves to a block at a time
// in index order. What it read stays valid while its table's change stamp does (FileChanges).
#include "platform/database/DatabaseRecordsetPrivate.h"

namespace qv::dbi {

class KeysetCursor;

// Rows an order hands out, in the order, as one state of the file.
struct Block {
    QVector<Fetched> rows;
    // Nothing beyond the last of them. A block can be short without being the end: a text order
    // read before another program's commit leaves out the rows it deleted since.
    bool end = false;
    qint64 stamp = -1;   // the table's stamp when the order was read
};

// Reads made together as one read transaction of SQLite, so they see one state of the file;
// nothing to do where a transaction of this program holds one already.
class OneRead {
public:
    explicit OneRead(Database::Impl *d);
    ~OneRead();
    OneRead(const OneRead &) = delete;
    OneRead &operator=(const OneRead &) = delete;

private:
    sqlite3 *began = nullptr;
};

// How the cursor's index order is read. An index of numbers, amounts and dates is read through
// SQLite's own index (IndexOrder: Seek, moves, FindFirst and positions are each one indexed
// query). SQLite's stored indexes order text by bytes, so an index with a text (or yes/no) part
// keeps its order in memory instead (TextOrder).
class KeyOrder {
public:
    explicit KeyOrder(KeysetCursor &c) : c(c) {}
    virtual ~KeyOrder() = default;
    KeyOrder(const KeyOrder &) = delete;
    KeyOrder &operator=(const KeyOrder &) = delete;
    // Up to `limit` records beyond the cursor (fromCursor) or from the start of the order in the
    // direction of travel, after skipping `skip` of them.
    virtual Block walk(bool fromCursor, int dir, int limit, int skip) = 0;
    virtual int count() = 0;
    virtual int rank() = 0;   // the records before the cursor
    // The record a Seek finds (comparison "=", ">=", ">", "<=" or "<").
    virtual std::optional<Fetched> seek(const QString &cmp, const Key &key) = 0;
    // The first record satisfying a condition (its parameters typed; `texts` its text columns)
    // beyond the cursor or from an end, in the direction of travel.
    virtual std::optional<Fetched> find(const QString &cond, const QVariantList &typed,
                                        const QSet<QString> &texts, int dir, bool fromCursor) = 0;
    virtual void reset() {}   // forget what was read (a requery, the recordset closing)

protected:
    KeysetCursor &c;
};

std::unique_ptr<KeyOrder> makeIndexOrder(KeysetCursor &c);
std::unique_ptr<KeyOrder> makeTextOrder(KeysetCursor &c);

class KeysetCursor final : public Cursor {
public:
    explicit KeysetCursor(Recordset::Impl &r);

    bool hasCurrent() override {
        settle();
        return at == At::On && !r.deletedCurrent;
    }
    const Row &current() override;
    QVariant currentValue(int i) override { return stored()[i]; }
    qint64 currentRowid() override {
        settle();
        return curRowid;
    }
    Row currentKey() override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override { moveOne(1); }
    void movePrevious() override { moveOne(-1); }
    void move(int rows) override;
    bool bof() override;
    bool eof() override;
    int count() override;
    int position() override {
        settle();
        return order->rank();
    }
    bool goTo(int position) override;
    Bookmark bookmark() override {
        settle();
        return curRowid;
    }
    bool setBookmark(Bookmark b) override;
    bool find(int direction, bool fromEnd, const QString &cond, const QVariantList &params) override;
    void added(qint64) override {}   // the cursor stays where it was
    std::optional<StoredRow> heldCurrent() override;
    void updated(qint64 rowid, const StoredRow &written, const Row &key) override;
    void removed() override { resetAhead(); }
    void requery() override;
    void release() override;
    void setIndex(const QString &indexName) override;
    QString index() const override { return hasIndex ? indexMeta.name : QString(); }
    bool seek(const QString &comparison, const QVariantList &keyValues) override;

    // For the orders.
    Recordset::Impl &recordset() { return r; }
    Database::Impl *dbi() const { return r.dbi(); }
    qint64 stamp() { return dbi()->tableStamp(r.meta->name); }
    int parts() const { return hasIndex ? int(indexMeta.columns.size()) : 0; }
    QString column(int part) const { return quoteId(r.fields[indexMeta.columns[part]].name); }
    const IndexMeta &indexDef() const { return indexMeta; }
    QVector<QVariant> keyValues(const StoredRow &row) const;
    Key memKey(const QVector<QVariant> &stored) const;
    Fetched readFetched(Stmt &s) const;
    // The rows of some rowids, in that order (any deleted meanwhile left out), as one state of the
    // file.
    QVector<Fetched> rowsOf(const QVector<qint64> &ids);
    const QString &headSql() const { return head; }   // "SELECT rowid, <fields> FROM <table>"
    const QVector<QVariant> &cursorKey() const {   // as stored
        if (keyPending) {
            curKey = keyValues(keyRow);
            keyPending = false;
        }
        return curKey;
    }
    qint64 cursorRowid() const { return curRowid; }
    // Where the order that handed out the current record held it (none for a record read by rowid
    // or written through the recordset: its key then says where it stands).
    const OrderPlace &cursorPlace() const { return curPlace; }
    // The walk goes on from a record this program deleted: from where it stood, a record under its
    // rowid now included (another one, given the deleted one's rowid).
    bool fromDeleted() const { return goneFrom; }

private:
    enum class At { Bof, On, Eof };
    void land(const Fetched &f, qint64 now);
    const StoredRow &stored();   // the current record as stored, read again where it changed
    void resetAhead();
    bool goEnd(int dir, int block = BlockSize);
    void keepAhead(Block &&got, int dir);
    bool step(int dir);
    bool firstVisit(qint64 rowid);
    void stoodOn(qint64 rowid);
    void watch();
    bool deletedSince(qint64 rowid, qint64 since) const;
    bool hasRow();   // the table has a row now: a read of its own, throwing when unreadable
    bool empty();
    void start();
    void settle();
    void moveOne(int dir);

    QString head;
    bool hasIndex = false;
    IndexMeta indexMeta;
    std::unique_ptr<KeyOrder> order;
    // The position. "On" with a deleted current record is one deleted since: moves go on from
    // where it stood.
    At at = At::Eof;   // as an empty table leaves it, until the record opened on is read
    // Opened on the table's first record, not read yet: a window mostly sets an index and seeks
    // before it reads anything, and the first record would be a read for nothing. (Opened on an
    // empty table, it stands at the end from the start.)
    bool unstarted = true;
    // Opened on an empty table and not moved since: at both ends, whatever was added meanwhile.
    bool openedEmpty = false;
    qint64 curRowid = -1;
    StoredRow curRow;             // the current record as read
    Row curValues;                // its values made, for current()
    qint64 curStamp = -1;         // its table's stamp then
    OrderPlace curPlace;          // where its order held it (cursorPlace)
    // Its index key as stored, where the cursor stands: taken from the row it landed on (keyRow)
    // when first asked for, since a walk asks only when it runs past the rows read ahead.
    mutable QVector<QVariant> curKey;
    mutable StoredRow keyRow;
    mutable bool keyPending = false;
    // The records read ahead of the current one in the direction of travel.
    QVector<Fetched> ahead;
    int aheadAt = 0;
    int aheadDir = 0;
    bool aheadEnd = false;        // nothing beyond them
    // The records the next read ahead asks for: few after a Seek or a jump (a window shows the
    // record found and perhaps a few beyond it), twice as many each time the walk goes on.
    int nextBlock = FirstBlock;
    static constexpr int FirstBlock = 8;
    // A long walk (a report, a list) goes on growing its blocks to this: each block is read in one
    // read transaction (a text order's that meets rows deleted since it was read goes on past
    // them in another).
    static constexpr int LongestBlock = 256;
    qint64 aheadStamp = -1;
    // The records this walk has stood on, travelling in visitedDir (0: no walk under way, as after
    // a Seek or a jump): a walk stands on each at most once. Told by the update hook of those this
    // program deletes, through the file's changes it is registered with (`watching`).
    std::shared_ptr<FileChanges::Visits> visits = std::make_shared<FileChanges::Visits>();
    std::shared_ptr<FileChanges> watching;
    int visitedDir = 0;
    bool goneFrom = false;   // fromDeleted()
    int countCache = -1;
    qint64 countStamp = -1;
};

}  // namespace qv::dbi
