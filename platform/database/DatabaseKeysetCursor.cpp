// The keyset cursor of table recordsets and table dynasets, and the order of SQLite's own index.
#include "platform/database/DatabaseKeysetCursor.h"

#include <QVarLengthArray>
#include <cmath>
#include <cstring>

namespace qv::dbi {

namespace {

// Whether SQLite's own index orders a field as the engine did: numbers, amounts (whole cents) and
// dates (ISO text) yes; text (bytes, letter case counting) and yes/no (True first) no.
bool sqliteOrders(FieldType t) {
    return t != FieldType::Text && t != FieldType::Memo && t != FieldType::Boolean;
}

// A Seek key as bound against the stored column.
QVariant boundKey(const FieldInfo &f, const KeyPart &k) {
    if (k.kind == 0) return QVariant();
    if (k.kind == 2) return k.text;
    if (f.type == FieldType::Date) return QDate::fromJulianDay(qint64(k.num)).toString(Qt::ISODate);
    if (k.num == std::floor(k.num) && std::fabs(k.num) < 9e15) return QVariant(qint64(k.num));
    return k.num;
}

// The order of SQLite's index: every question is one query over the table.
class IndexOrder final : public KeyOrder {
public:
    using KeyOrder::KeyOrder;

    Block walk(bool fromCursor, int dir, int limit, int skip) override {
        const QList<Segment> all{Segment{QStringLiteral("1"), {}}};
        Block b;
        b.stamp = c.stamp();
        b.rows = fetchSegments(
            fromCursor ? beyond(c.cursorKey(), c.parts(), c.cursorRowid(), c.fromDeleted(), dir) : all, dir, limit,
            skip);
        b.end = b.rows.size() < limit;
        return b;
    }

    int count() override {
        const Recordset::Impl &r = c.recordset();
        Stmt s = c.dbi()->prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteId(r.meta->name)));
        s.step();
        return int(s.int64(0));
    }

    int rank() override {
        int before = 0;
        for (const Segment &seg : beyond(c.cursorKey(), c.parts(), c.cursorRowid(), false, -1))
            before += countWhere(seg.where, seg.params);
        return before;
    }

    std::optional<Fetched> seek(const QString &cmp, const Key &sk) override {
        const int n = int(sk.size());
        const Recordset::Impl &r = c.recordset();
        QVector<QVariant> key;
        key.reserve(n);
        for (int p = 0; p < n; ++p) key.append(boundKey(r.fields[c.indexDef().columns[p]], sk[p]));
        QList<Segment> where;
        int dir = 1;
        if (cmp == QLatin1String("=")) {
            // The commonest question, asked row after row in bulk work: its text made once.
            KeptStmt &q = equalSql[n];
            if (q.sql.isEmpty()) {
                QStringList parts;
                for (int p = 0; p < n; ++p) parts.append(c.column(p) + QLatin1String(" IS ?"));
                q.sql = c.headSql() + QLatin1String(" WHERE ") + parts.join(QLatin1String(" AND ")) + orderBy(1)
                    + QLatin1String(" LIMIT 1");
            }
            Stmt s = c.dbi()->prepare(q);
            for (int p = 0; p < n; ++p) s.bind(p + 1, key[p]);
            if (!s.step()) return std::nullopt;
            return c.readFetched(s);
        } else {
            const bool inclusive = cmp == QLatin1String(">=") || cmp == QLatin1String("<=");
            dir = cmp.startsWith(QLatin1Char('>')) ? 1 : -1;
            where = beyond(key, n, -1, inclusive, dir);
        }
        const QVector<Fetched> got = fetchSegments(where, dir, 1, 0);
        if (got.isEmpty()) return std::nullopt;
        return got[0];
    }

    std::optional<Fetched> find(const QString &cond, const QVariantList &typed, const QSet<QString> &texts,
                                int dir, bool fromCursor) override {
        const QList<Segment> all{Segment{QStringLiteral("1"), {}}};
        const QVector<Fetched> got =
            fetchSegments(fromCursor ? beyond(c.cursorKey(), c.parts(), c.cursorRowid(), false, dir) : all, dir, 1, 0,
                          cond, typed, texts);
        if (got.isEmpty()) return std::nullopt;
        return got[0];
    }

private:
    QHash<int, KeptStmt> equalSql;   // by the number of key parts sought

    // A condition to read one range after another, each a range SQLite's index can start from.
    struct Segment {
        QString where;
        QVariantList params;
    };

    // SQL order: " ORDER BY <index columns>, rowid" for travelling in dir.
    QString orderBy(int dir) const {
        QStringList by;
        const IndexMeta &index = c.indexDef();
        for (int p = 0; p < c.parts(); ++p)
            by.append(c.column(p) + (index.desc.value(p) != (dir < 0) ? QLatin1String(" DESC") : QLatin1String("")));
        by.append(dir < 0 ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
        return QStringLiteral(" ORDER BY ") + by.join(QLatin1String(", "));
    }
    // A key part beyond `v` in the direction of travel (SQLite puts Null first).
    QString beyondPart(int p, int dir, const QVariant &v, QVariantList *params) const {
        const bool ascending = c.indexDef().desc.value(p) == (dir < 0);
        const QString col = c.column(p);
        if (v.isNull()) return ascending ? col + QLatin1String(" IS NOT NULL") : QStringLiteral("0");
        params->append(v);
        return ascending ? col + QLatin1String(" > ?") : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(col);
    }
    // Records whose first `n` key parts come beyond `key` in the direction of travel; with
    // `rowid` >= 0 the rowid breaks ties (that rowid itself counting when `inclusive`), else ties
    // count when `inclusive`.
    QList<Segment> beyond(const QVector<QVariant> &key, int n, qint64 rowid, bool inclusive, int dir) const {
        const IndexMeta &index = c.indexDef();
        bool plain = rowid >= 0 && dir > 0;
        for (int p = 0; p < n; ++p) plain = plain && !index.desc.value(p) && !key[p].isNull();
        if (plain) {
            // A row value: SQLite seeks its index straight to it. (Only forwards: a Null in a
            // later part makes the comparison Null, and backwards those rows count.)
            Segment s;
            QStringList cols, marks;
            for (int p = 0; p < n; ++p) {
                cols.append(c.column(p));
                marks.append(QStringLiteral("?"));
                s.params.append(key[p]);
            }
            cols.append(QStringLiteral("rowid"));
            marks.append(QStringLiteral("?"));
            s.params.append(rowid);
            s.where = QStringLiteral("(%1) %2 (%3)")
                          .arg(cols.join(QLatin1String(", ")), inclusive ? QLatin1String(">=") : QLatin1String(">"),
                               marks.join(QLatin1String(", ")));
            return {s};
        }
        Segment chain;
        if (rowid >= 0) {
            chain.where = dir > 0 ? (inclusive ? QStringLiteral("rowid >= ?") : QStringLiteral("rowid > ?"))
                                  : (inclusive ? QStringLiteral("rowid <= ?") : QStringLiteral("rowid < ?"));
            chain.params.append(rowid);
        } else {
            chain.where = inclusive ? QStringLiteral("1") : QStringLiteral("0");
        }
        for (int p = n - 1; p >= 0; --p) {
            QVariantList mine;
            const QString past = beyondPart(p, dir, key[p], &mine);
            chain.where = QStringLiteral("(%1 OR (%2 IS ? AND %3))").arg(past, c.column(p), chain.where);
            mine.append(key[p]);
            chain.params = mine + chain.params;
        }
        if (n == 0 || key[0].isNull()) return {chain};
        // The leading part as a range too, so SQLite starts its index there; travelling towards
        // the Nulls, they follow as a range of their own.
        chain.params.prepend(key[0]);
        if (index.desc.value(0) == (dir < 0)) {
            chain.where = QStringLiteral("%1 >= ? AND %2").arg(c.column(0), chain.where);
            return {chain};
        }
        chain.where = QStringLiteral("%1 <= ? AND %2").arg(c.column(0), chain.where);
        return {chain, Segment{c.column(0) + QLatin1String(" IS NULL"), {}}};
    }
    // Up to `limit` records of the segments in the direction of travel, after skipping `skip`,
    // that also meet `cond` (a condition as written, its parameters already typed).
    QVector<Fetched> fetchSegments(const QList<Segment> &segments, int dir, int limit, int skip,
                                   const QString &cond = QString(), const QVariantList &condParams = {},
                                   const QSet<QString> &texts = {}) {
        QVector<Fetched> out;
        std::optional<OneRead> one;
        if (segments.size() > 1 && limit > 1) one.emplace(c.dbi());
        for (int k = 0; k < segments.size() && out.size() < limit; ++k) {
            QVariantList params = condParams + segments[k].params;
            const QString where = cond.isEmpty() ? segments[k].where
                                                 : QStringLiteral("(%1) AND %2").arg(cond, segments[k].where);
            if (skip > 0 && k + 1 < segments.size()) {
                const int here = countWhere(where, params, texts);
                if (skip >= here) {
                    skip -= here;
                    continue;
                }
            }
            // The count a parameter: one statement for every size of block read ahead.
            QString q = c.headSql() + QLatin1String(" WHERE ") + where + orderBy(dir) + QLatin1String(" LIMIT ?");
            params.append(limit - out.size());
            if (skip > 0) {
                q += QLatin1String(" OFFSET ?");
                params.append(skip);
            }
            skip = 0;
            Stmt s = c.dbi()->prepare(cond.isEmpty() ? q : rewriteQuery(q, texts));
            s.bindAll(params);
            while (s.step()) out.append(c.readFetched(s));
        }
        return out;
    }
    int countWhere(const QString &where, const QVariantList &params, const QSet<QString> &texts = {}) {
        const QString q = QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(quoteId(c.recordset().meta->name)) + where;
        Stmt s = c.dbi()->prepare(texts.isEmpty() ? q : rewriteQuery(q, texts));
        s.bindAll(params);
        s.step();
        return int(s.int64(0));
    }
};

}  // namespace

std::unique_ptr<KeyOrder> makeIndexOrder(KeysetCursor &c) { return std::make_unique<IndexOrder>(c); }

std::unique_ptr<Cursor> makeKeysetCursor(Recordset::Impl &r) { return std::make_unique<KeysetCursor>(r); }

KeysetCursor::KeysetCursor(Recordset::Impl &r) : Cursor(r), order(makeIndexOrder(*this)) {
    // A table's recordset: its fields are the table's columns.
    head = r.meta->rows.head;
    // Opened on an empty table it stands at the end until it moves, whatever is added meanwhile,
    // so that much is read now (the first record itself when first looked at), unless rows were
    // found in the table since its last change: a read of its own is a read transaction.
    try {
        Database::Impl *d = dbi();
        const qint64 now = stamp();
        if (d->rowsSeen.value(r.meta->name, -1) != now) {
            if (!hasRow()) unstarted = false, openedEmpty = true;
            else d->rowsSeen.insert(r.meta->name, now);
        }
    } catch (const Error &) {
        // Unread (the file locked past the wait): the first look reads the table as it is then.
    }
}

QVector<QVariant> KeysetCursor::keyValues(const StoredRow &row) const {
    QVector<QVariant> k;
    for (int p = 0; p < parts(); ++p) k.append(row[indexMeta.columns[p]]);
    return k;
}

Key KeysetCursor::memKey(const QVector<QVariant> &stored) const {
    Key k;
    for (int p = 0; p < parts(); ++p) {
        const FieldInfo &f = r.fields[indexMeta.columns[p]];
        k.append(makeKeyPart(f, readValue(f, stored[p])));
    }
    return k;
}

OneRead::OneRead(Database::Impl *d) {
    if (!sqlite3_get_autocommit(d->h)) return;   // a transaction of ours holds one
    if (sqlite3_exec(d->h, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK) began = d->h;
}

OneRead::~OneRead() {
    // It only read: nothing to store, and ending it so calls none of the hooks.
    if (began && sqlite3_exec(began, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(began, "ROLLBACK", nullptr, nullptr, nullptr);
}

void KeysetCursor::land(const Fetched &f, qint64 now) {
    unstarted = false;
    openedEmpty = false;
    goneFrom = false;
    at = At::On;
    r.deletedCurrent = false;
    // Read at that stamp (a record this recordset wrote keeps the one it was read at).
    if (now >= 0) r.readSince = now;
    const std::shared_ptr<FileChanges> &changes = r.db->impl()->changes;   // what landing read through
    if (watching != changes) watch();
    visits->current = f.rowid;
    visits->currentAt = changes->seq;
    curRowid = f.rowid;
    curRow = f.row;
    curStamp = now;
    curPlace = f.place;
    keyRow = f.row;
    keyPending = true;
}

void KeysetCursor::resetAhead() {
    ahead.clear();
    aheadAt = 0;
    aheadDir = 0;
    aheadEnd = false;
}

const StoredRow &KeysetCursor::stored() {
    r.requireCurrent();
    const qint64 now = stamp();
    if (curStamp == now) return curRow;
    StoredRow fresh;
    Row key;
    try {
        fresh = r.fetchFresh(curRowid, &key);
    } catch (const Error &e) {
        // Deleted elsewhere: say so. The table unreadable (dropped meanwhile): what was read.
        if (e.is(err::RecordDeleted) || curStamp < 0) throw;
        return curRow;
    }
    // Another record under its rowid (it was deleted and one added took the rowid): deleted too.
    if (!sameKey(currentKey(), key)) throw deletedRecord();
    curRow = std::move(fresh);
    curStamp = now;
    return curRow;
}

Row KeysetCursor::currentKey() {
    settle();
    Row key(r.keyAt.size());
    for (int k = 0; k < r.keyAt.size(); ++k) key[k] = curRow[r.keyAt[k]];
    return key;
}

const Row &KeysetCursor::current() {
    curValues = stored().values();
    return curValues;
}

Fetched KeysetCursor::readFetched(Stmt &s) const {
    Fetched f;
    f.rowid = s.int64(0);
    f.row = StoredRow::read(s.get(), 1, int(r.fields.size()));
    return f;
}

QVector<Fetched> KeysetCursor::rowsOf(const QVector<qint64> &ids) {
    std::optional<OneRead> one;
    if (ids.size() > BlockSize) one.emplace(dbi());
    QHash<qint64, StoredRow> got;
    for (int from = 0; from < ids.size(); from += BlockSize) {
        const int n = qMin(BlockSize, int(ids.size()) - from);
        size_t run = 0;
        while (BlockRuns[run] < n) ++run;
        Stmt s = dbi()->prepare(r.blockSql[run]);
        for (int k = 0; k < BlockRuns[run]; ++k) s.bind(k + 1, ids[from + qMin(k, n - 1)]);
        while (s.step()) {
            Fetched f = readFetched(s);
            got.insert(f.rowid, std::move(f.row));
        }
    }
    QVector<Fetched> out;
    for (qint64 id : ids) {
        auto it = got.constFind(id);
        if (it != got.constEnd()) out.append(Fetched{id, it.value(), {}});
    }
    return out;
}

// Lands on the first (dir > 0) or last record, reading `block` records ahead; false when there
// is none.
bool KeysetCursor::goEnd(int dir, int block) {
    openedEmpty = false;
    resetAhead();
    nextBlock = BlockSize;
    Block got = order->walk(false, dir, block, 0);
    if (got.rows.isEmpty()) {
        unstarted = false;
        return false;
    }
    land(got.rows[0], got.stamp);
    visits->clear();
    stoodOn(got.rows[0].rowid);
    visitedDir = dir;
    keepAhead(std::move(got), dir);
    aheadAt = 1;
    return true;
}

void KeysetCursor::keepAhead(Block &&got, int dir) {
    aheadEnd = got.end;
    ahead = std::move(got.rows);
    aheadDir = dir;
    aheadStamp = got.stamp;
}

// The next record in the direction of travel from the cursor that this walk has not stood on;
// false at the end. A record met again (another program changed its key meanwhile) is passed
// over, the walk going on from it, so every walk ends whatever its order meets.
bool KeysetCursor::step(int dir) {
    if (visitedDir != dir) {
        // A new walk: it has stood on the record it starts from since it landed there (deleted
        // since, perhaps, and another record given its rowid).
        const qint64 gone = qMax(visits->deleted.value(curRowid, 0), visits->emptied);
        visits->clear();
        visitedDir = dir;
        if (at == At::On) {
            visits->stood.insert(curRowid, visits->currentAt);
            if (gone > visits->currentAt) visits->deleted.insert(curRowid, gone);
        }
    }
    for (;;) {
        const qint64 now = stamp();
        if (aheadDir == dir && aheadStamp == now) {
            while (aheadAt < ahead.size()) {
                const Fetched &f = ahead[aheadAt++];
                land(f, now);
                if (firstVisit(f.rowid)) return true;
            }
            if (aheadEnd) return false;
        }
        resetAhead();
        const int block = nextBlock;
        nextBlock = qMin(LongestBlock, 2 * nextBlock);
        Block got = order->walk(true, dir, block, 0);
        if (got.rows.isEmpty()) {   // the end: an order goes on past rows deleted since it was read
            aheadDir = dir;
            aheadStamp = got.stamp;
            aheadEnd = true;
            return false;
        }
        keepAhead(std::move(got), dir);
        aheadAt = 0;
    }
}

// Whether the walk stands on the record for the first time (and notes it). A rowid met again is
// the same record unless this program deleted it since: SQLite gives the next record added the
// rowid of the last one when that one was deleted, and that is another record.
bool KeysetCursor::firstVisit(qint64 rowid) {
    const auto it = visits->stood.constFind(rowid);
    if (it != visits->stood.cend() && !deletedSince(rowid, *it)) return false;
    stoodOn(rowid);
    return true;
}

void KeysetCursor::stoodOn(qint64 rowid) {
    visits->stood.insert(rowid, r.db->impl()->changes->seq);
    visits->deleted.remove(rowid);
}

// Told of this program's deletions from the table from now on.
void KeysetCursor::watch() {
    const std::shared_ptr<FileChanges> &changes = dbi()->changes;
    if (watching == changes) return;
    QList<std::weak_ptr<FileChanges::Visits>> &walks = changes->walks[r.meta->name.toLower()];
    walks.removeIf([](const std::weak_ptr<FileChanges::Visits> &w) { return w.expired(); });
    walks.append(visits);
    watching = changes;
}

bool KeysetCursor::deletedSince(qint64 rowid, qint64 since) const {
    // The latest deletion, unless a rollback since may have undone it (the same record then).
    const qint64 at = qMax(visits->deleted.value(rowid, 0), visits->emptied);
    return at > since && dbi()->changes->rolledBack < at;
}

int KeysetCursor::count() {
    const qint64 now = stamp();
    if (countStamp == now) return countCache;
    countCache = order->count();
    countStamp = now;
    return countCache;
}

bool KeysetCursor::hasRow() {
    Stmt s = dbi()->prepare(QLatin1String("SELECT 1 FROM ") + r.meta->quotedName + QLatin1String(" LIMIT 1"));
    return s.step();
}

bool KeysetCursor::empty() {
    if (countStamp == stamp()) return countCache == 0;
    try {
        return !hasRow();
    } catch (const Error &) {
        // The table unreadable (dropped meanwhile): the record read before still shows.
        return !(at == At::On && curStamp >= 0);
    }
}

bool KeysetCursor::goTo(int position) {
    openedEmpty = false;
    resetAhead();
    visitedDir = 0;
    if (position < 0) return false;
    const Block got = order->walk(false, 1, 1, position);
    if (got.rows.isEmpty()) return false;
    land(got.rows[0], got.stamp);
    return true;
}

// The first record, or the end of an empty table. Only that record is read: a walk reads its
// blocks from the first step on.
void KeysetCursor::start() {
    if (!goEnd(1, 1)) at = At::Eof;
}

// Reads the record the cursor opened on, where nothing has moved it since: the table's first one
// (by rowid, the order it opened in), placed in the order of an index set since. A read that
// fails leaves it to be read again.
void KeysetCursor::settle() {
    if (!unstarted) return;
    Stmt s = dbi()->prepare(head + QLatin1String(" ORDER BY rowid LIMIT 1"));
    const qint64 now = stamp();
    if (s.step()) {
        land(readFetched(s), now);
    } else {
        unstarted = false;
        at = At::Eof;
    }
    resetAhead();
    visitedDir = 0;
}

void KeysetCursor::moveFirst() {
    r.leave();
    if (!goEnd(1)) throw noCurrentError();
}

void KeysetCursor::moveLast() {
    r.leave();
    if (!goEnd(-1)) throw noCurrentError();
}

// One record on: from Bof the first, from a record (or where a deleted one stood) the next; past
// the end, Eof.
void KeysetCursor::moveOne(int dir) {
    settle();
    if (openedEmpty) throw noCurrentError();   // at both ends, as an empty recordset is
    const At end = dir > 0 ? At::Eof : At::Bof;
    const At startAt = dir > 0 ? At::Bof : At::Eof;
    if (!r.deletedCurrent) {
        if (at == end) throw noCurrentError();
        if (at == startAt) {
            if (empty()) throw noCurrentError();
            r.leave();
            if (!goEnd(dir)) at = end;
            return;
        }
    }
    // Deleted by this program (through this recordset, or a statement), the record after it takes
    // its place: a record given its rowid since is another one, met where it stands.
    goneFrom = r.deletedCurrent || (visits->current == curRowid && deletedSince(curRowid, visits->currentAt));
    r.leave();
    const bool on = step(dir);
    goneFrom = false;
    if (!on) at = end;
}

void KeysetCursor::move(int rows) {
    // From a deleted record, count from where it stood.
    const int dir = rows > 0 ? 1 : -1;
    settle();
    r.leave();
    resetAhead();
    visitedDir = 0;
    const Block got = order->walk(true, dir, 1, std::abs(rows) - 1);
    if (got.rows.isEmpty()) at = dir > 0 ? At::Eof : At::Bof;
    else land(got.rows[0], got.stamp);
}

bool KeysetCursor::bof() {
    settle();
    if (openedEmpty) return true;
    // Standing on a record answers without asking the table.
    return at == At::Bof || (at == At::Eof && empty());
}

bool KeysetCursor::eof() {
    settle();
    if (at == At::Eof) return true;
    if (at == At::Bof) return empty();
    // A deleted current record at the end leaves nothing to move on to.
    return r.deletedCurrent && order->walk(true, 1, 1, 0).rows.isEmpty();
}

bool KeysetCursor::setBookmark(Bookmark b) {
    const QVector<Fetched> got = rowsOf({b});
    if (got.isEmpty()) return false;
    r.leave();
    resetAhead();
    visitedDir = 0;
    nextBlock = FirstBlock;
    land(got[0], stamp());
    return true;
}

void KeysetCursor::setIndex(const QString &indexName) {
    auto meta = dbi()->table(r.tableName);
    if (!meta) throw deletedRecord();
    const IndexMeta *im = nullptr;
    if (!indexName.trimmed().isEmpty()) {
        im = meta->index(indexName.trimmed());
        if (!im)
            throw Error(err::NotAnIndex, QStringLiteral("'%1' não é um índice nesta tabela.").arg(indexName));
        // The index may name columns added after this recordset opened.
        for (int col : im->columns)
            if (col >= r.fields.size())
                throw Error(err::NotAnIndex, QStringLiteral("'%1' não é um índice nesta tabela.").arg(indexName));
    }
    // Not yet read, the record opened on stays so: placed in the new order when first asked for.
    const bool lazy = unstarted;
    const bool had = !lazy && hasCurrent();
    const bool wasEof = !lazy && !had && !r.deletedCurrent && at == At::Eof;
    StoredRow row;
    if (had) row = stored();
    r.leave();
    hasIndex = im != nullptr;
    indexMeta = im ? *im : IndexMeta();
    bool inMemory = false;
    for (int col : indexMeta.columns) inMemory = inMemory || !sqliteOrders(r.fields[col].type);
    order = inMemory ? makeTextOrder(*this) : makeIndexOrder(*this);
    countStamp = -1;
    resetAhead();
    visitedDir = 0;
    if (lazy) return;
    if (had) {   // the same record, placed in the new order
        keyRow = row;
        keyPending = true;
        curPlace = OrderPlace();
    }
    else if (wasEof) at = At::Eof;
    else start();
}

bool KeysetCursor::seek(const QString &comparison, const QVariantList &keyValues) {
    if (!hasIndex) throw Error(err::NotIndexed, QStringLiteral("Operação inválida sem um índice atual."));
    const int n = int(keyValues.size());
    if (n < 1 || n > 4 || n > indexMeta.columns.size()) throw invalidArgument();
    Key sk;
    sk.reserve(n);
    for (int k = 0; k < n; ++k) {
        const FieldInfo &f = r.fields[indexMeta.columns[k]];
        QVariant v = keyValues[k];
        // A text key for a number or date field must read as one ("" and "abc" do not).
        if (f.type != FieldType::Text && f.type != FieldType::Memo && !v.isNull()
            && v.typeId() == QMetaType::QString) {
            if (v.toString().trimmed().isEmpty())
                throw Error(err::TypeMismatch, QStringLiteral("Tipos incompatíveis"));
            FieldInfo wide = f;
            if (wide.type == FieldType::Byte || wide.type == FieldType::Integer) wide.type = FieldType::Long;
            v = readValue(wide, storeValue(wide, v));
        }
        sk.append(makeKeyPart(f, v));
    }
    const QString cmp = comparison.trimmed();
    if (cmp != QLatin1String("=") && cmp != QLatin1String(">=") && cmp != QLatin1String(">")
        && cmp != QLatin1String("<=") && cmp != QLatin1String("<"))
        throw invalidArgument();
    r.leave();
    resetAhead();
    visitedDir = 0;
    nextBlock = FirstBlock;
    openedEmpty = false;
    // The record found, as one indexed query (or a binary search of a text order).
    const qint64 now = stamp();
    const std::optional<Fetched> found = order->seek(cmp, sk);
    if (found) {
        land(*found, now);
    } else {
        unstarted = false;
        at = At::Eof;
    }
    return found.has_value();
}

bool KeysetCursor::find(int direction, bool fromEnd, const QString &cond, const QVariantList &params) {
    if (!fromEnd) settle();   // FindFirst and FindLast start from an end; a miss keeps the position
    // Beyond the end in the direction of travel there is nothing to find.
    const bool past = !fromEnd && !r.deletedCurrent && (direction > 0 ? at == At::Eof : at == At::Bof);
    if (past) return false;
    const bool fromCursor = !fromEnd && at == At::On;
    const qint64 now = stamp();
    const auto m = r.meta;
    const QVariantList typed = typedComparisons(cond, params, true, [m](const QString &n) -> const FieldInfo * {
        const int f = m->fieldIndex(n);
        return f >= 0 ? &m->fields[f] : nullptr;
    });
    QSet<QString> texts;
    for (const FieldInfo &f : std::as_const(r.fields))
        if (kindOf(f.type) == 't') texts.insert(f.name.toLower());
    std::optional<Fetched> found;
    try {
        found = order->find(cond, typed, texts, direction, fromCursor);
    } catch (const Error &e) {
        if (e.is(err::ParameterCount)) throw unknownField(cond);
        throw;
    }
    if (!found) return false;
    land(*found, now);
    r.edit.clear();
    resetAhead();
    visitedDir = 0;
    nextBlock = FirstBlock;
    return true;
}

std::optional<StoredRow> KeysetCursor::heldCurrent() {
    if (!hasCurrent() || curStamp != stamp()) return std::nullopt;
    return curRow;
}

void KeysetCursor::updated(qint64 rowid, const StoredRow &written, const Row &) {
    // The edited record moves to where its new key puts it; its stored values are read when
    // next asked for (a run of seeks and edits never asks).
    if (at == At::On && !r.deletedCurrent && curRowid == rowid) {
        resetAhead();
        land(Fetched{rowid, written, {}}, -1);
    }
}

void KeysetCursor::requery() {
    auto meta = dbi()->table(r.tableName);
    if (!meta)
        throw notFound(r.tableName);
    order->reset();
    countStamp = -1;
    start();
}

void KeysetCursor::release() {
    unstarted = false;
    openedEmpty = false;
    curRow.clear();
    curValues.clear();
    keyRow.clear();
    keyPending = false;
    curKey.clear();
    curPlace = OrderPlace();
    resetAhead();
    visitedDir = 0;
    visits->clear();
    order->reset();
}

// ---- stored rows ---------------------------------------------------------------------------

StoredRow StoredRow::read(sqlite3_stmt *s, int first, int n) {
    // Each column's type and bytes first (SQLite's pointers stay good until the next step), then
    // one buffer of the whole size, filled in place. A column is asked for once, as its value:
    // each sqlite3_column_ call checks the statement and its error state again, and a row of
    // the register has forty of them. The connection is used by one thread at a time.
    struct Column {
        sqlite3_value *value;
        int type;
        const void *data;
        int size;
    };
    QVarLengthArray<Column, 64> columns(n);
    qsizetype total = qsizetype(sizeof(int)) * (n + 2);
    for (int k = 0; k < n; ++k) {
        Column &c = columns[k];
        c.value = sqlite3_column_value(s, first + k);
        c.type = sqlite3_value_type(c.value);
        c.data = nullptr;
        c.size = 0;
        if (c.type == SQLITE_INTEGER || c.type == SQLITE_FLOAT) {
            c.size = 8;
        } else if (c.type == SQLITE_TEXT) {
            c.data = sqlite3_value_text(c.value);
            c.size = sqlite3_value_bytes(c.value);
        } else if (c.type == SQLITE_BLOB) {
            c.data = sqlite3_value_blob(c.value);
            c.size = sqlite3_value_bytes(c.value);
        }
        total += 1 + c.size;
    }
    StoredRow row;
    row.m_bytes.resize(total);
    char *const b = row.m_bytes.data();
    std::memcpy(b, &n, sizeof n);
    int at = int(sizeof(int)) * (n + 2);
    for (int k = 0; k < n; ++k) {
        const Column &c = columns[k];
        std::memcpy(b + sizeof(int) * (k + 1), &at, sizeof at);
        b[at] = char(c.type);
        if (c.type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_value_int64(c.value);
            std::memcpy(b + at + 1, &v, sizeof v);
        } else if (c.type == SQLITE_FLOAT) {
            const double v = sqlite3_value_double(c.value);
            std::memcpy(b + at + 1, &v, sizeof v);
        } else if (c.size > 0) {
            std::memcpy(b + at + 1, c.data, size_t(c.size));
        }
        at += 1 + c.size;
    }
    std::memcpy(b + sizeof(int) * (n + 1), &at, sizeof at);
    return row;
}

int StoredRow::offset(int k) const {
    int at;
    std::memcpy(&at, m_bytes.constData() + sizeof(int) * (k + 1), sizeof at);
    return at;
}

StoredRow StoredRow::withChanges(const Row &values, const QVector<bool> &changed) const {
    if (!changed.contains(true)) return *this;
    StoredRow out;
    if (m_bytes.isEmpty()) {   // made values: replaced where changed
        out.m_values = m_values;
        for (int i = 0; i < changed.size(); ++i)
            if (changed[i]) out.m_values[i] = values[i];
        return out;
    }
    out.m_bytes = m_bytes;
    out.m_values = values;
    out.m_changed = changed;
    if (!m_changed.isEmpty())   // changed before: those values stay where not changed again
        for (int i = 0; i < changed.size(); ++i)
            if (!changed[i] && m_changed[i]) {
                out.m_values[i] = m_values[i];
                out.m_changed[i] = true;
            }
    return out;
}

int StoredRow::size() const {
    if (m_bytes.isEmpty()) return int(m_values.size());
    int n;
    std::memcpy(&n, m_bytes.constData(), sizeof n);
    return n;
}

// As Stmt::raw makes it from the statement.
QVariant StoredRow::operator[](int i) const {
    if (m_bytes.isEmpty() || (!m_changed.isEmpty() && m_changed[i])) return m_values.at(i);
    const int at = offset(i);
    const char *p = m_bytes.constData() + at + 1;
    const int length = offset(i + 1) - at - 1;
    switch (m_bytes.at(at)) {
    case SQLITE_INTEGER: {
        qint64 v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case SQLITE_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return QVariant(v);
    }
    case SQLITE_TEXT: return QVariant(QString::fromUtf8(p, length));
    case SQLITE_BLOB: return QVariant(QByteArray(p, length));
    default: return QVariant();
    }
}

Row StoredRow::values() const {
    if (m_bytes.isEmpty()) return m_values;
    Row out(size());
    for (int i = 0; i < out.size(); ++i) out[i] = (*this)[i];
    return out;
}

void StoredRow::clear() {
    m_values.clear();
    m_changed.clear();
    m_bytes.clear();
}

}  // namespace qv::dbi
