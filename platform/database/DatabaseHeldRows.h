#pragma once
// The cursor of snapshots and SQL recordsets: they hold their rows. A snapshot reads its first
// rows at opening and the rest on its own connection, inside one read transaction, as they are
// walked to (LazySnapshot).
#include "platform/database/DatabaseRecordsetPrivate.h"

namespace qv::dbi {

class HeldRows;

// A snapshot's rows not read yet. Its own connection holds a read transaction, so they stay as
// they were at opening. That read lock keeps every writer of the file from committing, so the rest
// is read at once when control returns to the event loop and when a connection of this program
// waits to write (readPendingSnapshots).
class LazySnapshot {
public:
    LazySnapshot(HeldRows &owner, const QString &path, const QString &text, const QVariantList &bound,
                 bool withRowid);
    ~LazySnapshot();
    LazySnapshot(const LazySnapshot &) = delete;
    LazySnapshot &operator=(const LazySnapshot &) = delete;
    Stmt &statement() { return *s; }
    bool withRowid() const { return rowids; }
    // Every snapshot still reading reads the rest of its rows now.
    static void readPending();
    // A connection closes: the snapshots opened through it read no further.
    static void endOf(const Database *db);

private:
    void finish();
    HeldRows &owner;
    QString path;
    ReaderConnection c;
    std::optional<Stmt> s;   // one of c's statements, reset when the reading ends
    bool rowids = false;
};

class HeldRows final : public Cursor {
public:
    // A snapshot of a whole table (sql empty), or the rows of a SELECT; withRowids keeps each
    // row's rowid, for writing and bookmarks.
    HeldRows(Recordset::Impl &r, const QString &sql, const QVariantList &params, bool withRowids);
    ~HeldRows() override { endLazy(); }

    bool hasCurrent() override { return !r.deletedCurrent && pos >= 0 && haveRow(pos); }
    const Row &current() override;
    qint64 currentRowid() override { return rowids[pos]; }
    Row currentKey() override;
    void moveFirst() override;
    void moveLast() override;
    void moveNext() override;
    void movePrevious() override;
    void move(int rows) override;
    bool bof() override { return pos < 0 || !haveRow(0); }
    bool eof() override { return !haveRow(qMax(pos, 0)); }
    int count() override { return heldCount(); }
    int position() override { return pos; }
    bool goTo(int position) override {
        pos = position;
        landed = true;
        return true;
    }
    Bookmark bookmark() override { return withRowids ? rowids[pos] : Bookmark(pos); }
    bool setBookmark(Bookmark b) override;
    bool find(int direction, bool fromEnd, const QString &cond, const QVariantList &params) override;
    void added(qint64 rowid) override;
    std::optional<StoredRow> heldCurrent() override;
    void updated(qint64 rowid, const StoredRow &written, const Row &key) override;
    void removed() override;
    void requery() override;
    void release() override;

    // Reads on until `upto` rows are held (a block at least, so a walk steps the statement seldom).
    void readRows(int upto, bool inBlocks = true);
    void endLazy();
    Recordset::Impl &recordset() { return r; }
    std::optional<Error> lazyFailed;   // reading the rest failed where it could not be reported

private:
    int heldCount() {
        readRows(INT_MAX);
        return int(rows.size());
    }
    bool haveRow(int i) {
        readRows(i + 1);
        return i < rows.size();
    }
    void loadTable();
    void loadSql(bool describe);
    void mapColumns(const Stmt &s, int first);
    bool startLazy(const QString &text, const QVariantList &bound, bool withRowid);
    bool appendRows(Stmt &s, bool withRowid, int upto);
    void refreshHeldRow();
    void noteTransaction();
    void dropRolledBack();
    std::function<bool(int)> matcher(const QString &cond, const QVariantList &params);

    QString sql;                  // "" for a snapshot of a table
    QVariantList params;
    bool withRowids = false;
    QVector<qint64> rowids;
    QVector<Row> rows;
    // With the rowids, each row's key (TableMeta::key), keyCount values a row.
    QVector<QVariant> keys;
    int keyCount = 0;
    int pos = 0;
    // Moved since the current row was last shown: the row shown next is the one read.
    bool landed = false;
    // The statement's column of each field, when read again after its columns moved ("SELECT *"
    // after another copy or a restore changed the table); empty when each is at its own place.
    QVector<int> columnOf;
    std::unique_ptr<LazySnapshot> lazy;
    // An updatable SELECT holds its rows: after anyone wrote to its table, the current row's
    // table fields are read again, so others' saves show (a row gone meanwhile keeps what it held).
    QSet<qint64> rereadRows;
    QSet<qint64> staleRows;   // read again and found gone, or another record under the rowid
    qint64 rowsStamp = -1;
    // Rows read inside a transaction of ours, or written through this recordset in one, may hold
    // what a rollback took back: the change stamp then, -1 when every row held is a stored one.
    qint64 dirtyAt = -1;

    friend class LazySnapshot;
};

}  // namespace qv::dbi
