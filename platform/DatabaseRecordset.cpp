// Recordsets: table (index order, Seek), dynaset (FindFirst, updatable) and snapshot (a copy).
//
// A table recordset, or a dynaset of a whole table, is a cursor over the table: it holds its
// current record's key and rowid, never a copy of the table, and reads the records it moves to
// a block at a time in index order. An index of numbers, amounts and dates is read through
// SQLite's own index (Seek, moves, FindFirst and positions are each one indexed query). SQLite's
// stored indexes order text by bytes, so an index with a text (or yes/no) part keeps its order in
// memory instead (Portuguese order without regard to letter case, rowid breaking ties), shared by
// every recordset on it until that table changes. What a recordset read stays valid while its
// table's change stamp does (see FileChanges). Snapshots and SQL recordsets hold their rows; a
// snapshot reads its first rows at opening and the rest on its own connection, inside one read
// transaction, as they are walked to (see LazyRows).
#include "platform/Database.h"
#include "platform/DatabasePrivate.h"
#include "platform/DatabaseSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv {

using namespace dbi;

using Row = QVector<QVariant>;   // stored values, converted when read

namespace {

constexpr int BlockSize = 48;
constexpr int SnapshotFirstRows = 200;
constexpr int SnapshotBlock = 1000;

// A snapshot's rows not read yet. Its own connection holds a read transaction, so they stay as
// they were at opening. That read lock keeps every writer of the file from committing, so the rest
// is read at once when control returns to the event loop and when a connection of this program
// waits to write (readPendingSnapshots).
struct LazyRows {
    QString path;
    ReaderConnection c;
    std::optional<Stmt> s;   // one of c's statements, reset when the reading ends
    LazyRows() = default;
    LazyRows(const LazyRows &) = delete;
    ~LazyRows() {
        s.reset();
        if (c.h) sqlite3_exec(c.h, "COMMIT", nullptr, nullptr, nullptr);
        giveBackReader(path, std::move(c));
    }
};

struct Fetched {
    qint64 rowid = -1;
    Row row;
};

// The order of an index SQLite cannot give, for one table at one stamp.
struct MemoryOrder {
    qint64 stamp = -1;
    QVector<int> columns;   // the index it was made for
    QVector<bool> desc;
    QVector<qint64> rowids;
    QVector<Key> keys;
};

QHash<QString, std::shared_ptr<const MemoryOrder>> &memoryOrders() {
    static QHash<QString, std::shared_ptr<const MemoryOrder>> c;
    return c;
}

Error noCurrentError() { return Error(err::NoCurrentRecord, QStringLiteral("Nenhum registro atual.")); }
Error deletedRecord() { return Error(3167, QStringLiteral("O registro foi excluído.")); }
Error invalidArgument() { return Error(3001, QStringLiteral("Argumento inválido.")); }
Error unknownField(const QString &cond) {
    return Error(3070, QStringLiteral("O mecanismo de banco de dados não reconhece um nome de campo da "
                                      "expressão '%1'.").arg(cond));
}

int compareKeys(const Key &a, const Key &b, const QVector<bool> &desc, int parts) {
    for (int k = 0; k < parts; ++k) {
        int c = compareKeyPart(a[k], b[k]);
        if (desc.value(k)) c = -c;
        if (c) return c;
    }
    return 0;
}

char kindOf(FieldType t) {
    switch (t) {
    case FieldType::Text: case FieldType::Memo: return 't';
    case FieldType::Date: return 'o';
    default: return 'n';
    }
}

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

}  // namespace

struct Recordset::Impl {
    DatabasePtr db;
    RecordsetKind kind = RecordsetKind::Dynaset;
    bool open = true;
    bool writable = false;
    bool live = false;            // a cursor over the table (table recordsets, table dynasets)
    bool hasRowids = false;
    std::shared_ptr<const TableMeta> meta;   // the table written to (null: read-only SQL)
    QString tableName;            // "" for SQL
    QList<FieldInfo> fields;
    QHash<QString, int> byName;
    QVector<int> baseCol;         // recordset field -> table column, -1 for none
    QVector<char> fieldKinds;
    QString sql;
    QVariantList params;
    QString fetchSql;             // the fields of one row by rowid
    QString blockSql;             // the fields of BlockSize rows by rowid
    QString headSql;              // live: "SELECT rowid, <fields> FROM <table>"

    // Held rows (snapshots and SQL recordsets).
    QVector<qint64> rowids;
    QVector<Row> rows;
    int pos = 0;

    std::unique_ptr<LazyRows> lazy;
    bool lazyWithRowid = false;
    std::optional<Error> lazyFailed;   // reading the rest failed where it could not be reported

    bool hasIndex = false;
    IndexMeta index;
    bool deletedCurrent = false;
    bool noMatch = false;

    // Live: the position. "On" with deletedCurrent is a record deleted since: moves go on from
    // where it stood.
    enum class At { Bof, On, Eof };
    At at = At::Bof;
    qint64 curRowid = -1;
    Row curRow;                   // the current record as read
    qint64 curStamp = -1;         // its table's stamp then
    QVector<QVariant> curKey;     // its index key as stored, where the cursor stands
    // The records read ahead of the current one in the direction of travel.
    QVector<Fetched> ahead;
    int aheadAt = 0;
    int aheadDir = 0;
    bool aheadEnd = false;        // nothing beyond them
    qint64 aheadStamp = -1;
    int countCache = -1;
    qint64 countStamp = -1;
    bool memOrdered = false;      // the index order is kept in memory
    std::shared_ptr<const MemoryOrder> mem;

    int mode = 0;                 // 0 none, 1 edit, 2 add
    Row buffer;
    QVector<bool> changed;
    qint64 editRowid = -1;
    qint64 lastModified = -1;

    ~Impl() { endLazy(); }
    Database::Impl *dbi() const { return routed(db->d.get()); }
    int heldCount() {
        readRows(INT_MAX);
        return int(rows.size());
    }
    bool haveRow(int i) {
        readRows(i + 1);
        return i < rows.size();
    }

    void check() const {
        if (!open || !db->d->open)
            throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    }
    bool hasCurrent() {
        if (live) return at == At::On && !deletedCurrent;
        return !deletedCurrent && pos >= 0 && haveRow(pos);
    }
    void requireCurrent() {
        if (deletedCurrent) throw deletedRecord();
        if (!hasCurrent()) throw noCurrentError();
    }
    int fieldPos(const QString &name) const {
        const int i = byName.value(name.toLower(), -1);
        if (i < 0)
            throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(name));
        return i;
    }
    void checkIndex(int i) const {
        if (i < 0 || i >= fields.size())
            throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção."));
    }
    // Moving away drops a pending edit, as the engine did.
    void leave() {
        mode = 0;
        deletedCurrent = false;
    }

    void setupTable(std::shared_ptr<const TableMeta> m) {
        meta = std::move(m);
        tableName = meta->name;
        fields = meta->fields;
        QStringList cols;
        for (int i = 0; i < fields.size(); ++i) {
            byName.insert(fields[i].name.toLower(), i);
            baseCol.append(i);
            fieldKinds.append(kindOf(fields[i].type));
            cols.append(quoteId(fields[i].name));
        }
        buildFetchSql(cols);
        headSql = QStringLiteral("SELECT rowid%1%2 FROM %3")
                      .arg(cols.isEmpty() ? QString() : QStringLiteral(", "), cols.join(QLatin1String(", ")),
                           quoteId(meta->name));
    }
    void buildFetchSql(const QStringList &cols) {
        const QString list = cols.isEmpty() ? QStringLiteral("rowid") : cols.join(QLatin1String(", "));
        fetchSql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(list, quoteId(meta->name));
        QStringList marks;
        for (int i = 0; i < BlockSize; ++i) marks.append(QStringLiteral("?"));
        blockSql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)")
                       .arg(list, quoteId(meta->name), marks.join(QLatin1Char(',')));
    }

    Row fetchFresh(qint64 rowid) {
        Stmt s = dbi()->prepare(fetchSql);
        s.bind(1, rowid);
        if (!s.step()) throw deletedRecord();
        Row r(fields.size());
        for (int i = 0; i < fields.size(); ++i) r[i] = s.raw(i);
        return r;
    }

    // ---- live cursor -------------------------------------------------------------------------

    qint64 stamp() { return dbi()->tableStamp(meta->name); }
    int parts() const { return hasIndex ? int(index.columns.size()) : 0; }
    QString column(int part) const { return quoteId(fields[index.columns[part]].name); }

    QVector<QVariant> keyValues(const Row &r) const {
        QVector<QVariant> k;
        for (int p = 0; p < parts(); ++p) k.append(r[index.columns[p]]);
        return k;
    }
    Key memKey(const QVector<QVariant> &stored) const {
        Key k;
        for (int p = 0; p < parts(); ++p) {
            const FieldInfo &f = fields[index.columns[p]];
            k.append(makeKeyPart(f, readValue(f, stored[p])));
        }
        return k;
    }

    void land(const Fetched &f, qint64 now) {
        at = At::On;
        deletedCurrent = false;
        curRowid = f.rowid;
        curRow = f.row;
        curStamp = now;
        curKey = keyValues(f.row);
    }
    void resetAhead() {
        ahead.clear();
        aheadAt = 0;
        aheadDir = 0;
        aheadEnd = false;
    }

    const Row &liveRow() {
        requireCurrent();
        const qint64 now = stamp();
        if (curStamp == now) return curRow;
        try {
            curRow = fetchFresh(curRowid);
            curStamp = now;
        } catch (const Error &e) {
            // Deleted elsewhere: say so. The table unreadable (dropped meanwhile): what was read.
            if (e.number() == 3167 || curStamp < 0) throw;
        }
        return curRow;
    }

    Fetched readFetched(Stmt &s) const {
        Fetched f;
        f.rowid = s.int64(0);
        f.row.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i) f.row[i] = s.raw(i + 1);
        return f;
    }

    // SQL order: " ORDER BY <index columns>, rowid" for travelling in dir.
    QString orderBy(int dir) const {
        QStringList by;
        for (int p = 0; p < parts(); ++p)
            by.append(column(p) + (index.desc.value(p) != (dir < 0) ? QLatin1String(" DESC") : QLatin1String("")));
        by.append(dir < 0 ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
        return QStringLiteral(" ORDER BY ") + by.join(QLatin1String(", "));
    }
    // A key part beyond `v` in the direction of travel (SQLite puts Null first).
    QString beyondPart(int p, int dir, const QVariant &v, QVariantList *params) const {
        const bool ascending = index.desc.value(p) == (dir < 0);
        const QString c = column(p);
        if (v.isNull()) return ascending ? c + QLatin1String(" IS NOT NULL") : QStringLiteral("0");
        params->append(v);
        return ascending ? c + QLatin1String(" > ?") : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(c);
    }
    // Records whose first `n` key parts come beyond `key` in the direction of travel; with
    // `rowid` >= 0 the rowid breaks ties, else ties count when `inclusive`. Given as conditions to
    // read one after the other, each a range SQLite's index can start from.
    struct Segment {
        QString where;
        QVariantList params;
    };
    QList<Segment> beyond(const QVector<QVariant> &key, int n, qint64 rowid, bool inclusive, int dir) const {
        bool plain = rowid >= 0 && dir > 0;
        for (int p = 0; p < n; ++p) plain = plain && !index.desc.value(p) && !key[p].isNull();
        if (plain) {
            // A row value: SQLite seeks its index straight to it. (Only forwards: a Null in a
            // later part makes the comparison Null, and backwards those rows count.)
            Segment s;
            QStringList cols, marks;
            for (int p = 0; p < n; ++p) {
                cols.append(column(p));
                marks.append(QStringLiteral("?"));
                s.params.append(key[p]);
            }
            cols.append(QStringLiteral("rowid"));
            marks.append(QStringLiteral("?"));
            s.params.append(rowid);
            s.where = QStringLiteral("(%1) > (%2)").arg(cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
            return {s};
        }
        Segment chain;
        if (rowid >= 0) {
            chain.where = dir > 0 ? QStringLiteral("rowid > ?") : QStringLiteral("rowid < ?");
            chain.params.append(rowid);
        } else {
            chain.where = inclusive ? QStringLiteral("1") : QStringLiteral("0");
        }
        for (int p = n - 1; p >= 0; --p) {
            QVariantList mine;
            const QString past = beyondPart(p, dir, key[p], &mine);
            chain.where = QStringLiteral("(%1 OR (%2 IS ? AND %3))").arg(past, column(p), chain.where);
            mine.append(key[p]);
            chain.params = mine + chain.params;
        }
        if (n == 0 || key[0].isNull()) return {chain};
        // The leading part as a range too, so SQLite starts its index there; travelling towards
        // the Nulls, they follow as a range of their own.
        chain.params.prepend(key[0]);
        if (index.desc.value(0) == (dir < 0)) {
            chain.where = QStringLiteral("%1 >= ? AND %2").arg(column(0), chain.where);
            return {chain};
        }
        chain.where = QStringLiteral("%1 <= ? AND %2").arg(column(0), chain.where);
        return {chain, Segment{column(0) + QLatin1String(" IS NULL"), {}}};
    }
    // Up to `limit` records of the segments in the direction of travel, after skipping `skip`,
    // that also meet `cond` (a condition as written, its parameters already typed).
    QVector<Fetched> fetchSegments(const QList<Segment> &segments, int dir, int limit, int skip,
                                   const QString &cond = QString(), const QVariantList &condParams = {},
                                   const QSet<QString> &texts = {}) {
        QVector<Fetched> out;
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
            QString q = headSql + QLatin1String(" WHERE ") + where + orderBy(dir)
                        + QStringLiteral(" LIMIT %1").arg(limit - out.size());
            if (skip > 0) q += QStringLiteral(" OFFSET %1").arg(skip);
            skip = 0;
            Stmt s = dbi()->prepare(cond.isEmpty() ? q : rewriteQuery(q, texts));
            s.bindAll(params);
            while (s.step()) out.append(readFetched(s));
        }
        return out;
    }
    int countWhere(const QString &where, const QVariantList &params, const QSet<QString> &texts = {}) {
        const QString q = QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(quoteId(meta->name)) + where;
        Stmt s = dbi()->prepare(texts.isEmpty() ? q : rewriteQuery(q, texts));
        s.bindAll(params);
        s.step();
        return int(s.int64(0));
    }

    // The in-memory order of a text index, shared while the table is unchanged.
    const MemoryOrder &memOrder() {
        Database::Impl *d = dbi();
        const qint64 now = stamp();
        if (mem && mem->stamp == now) return *mem;
        const QString cacheKey = d->path + QLatin1Char('|') + meta->name.toLower() + QLatin1Char('|')
                                 + index.physical.toLower();
        auto it = memoryOrders().constFind(cacheKey);
        if (it != memoryOrders().constEnd() && it.value()->stamp == now) {
            mem = it.value();
            return *mem;
        }
        if (it != memoryOrders().constEnd()) {
            if (auto patched = patchedOrder(*it.value(), now)) {
                memoryOrders().insert(cacheKey, patched);
                mem = patched;
                return *mem;
            }
        }
        const MemoryOrder *old = it != memoryOrders().constEnd() ? it.value().get() : nullptr;
        if (old && (old->columns != index.columns || old->desc != index.desc)) old = nullptr;
        auto order = rebuiltOrder(old);
        order->stamp = now;
        order->columns = index.columns;
        order->desc = index.desc;
        // Bounded: the text indexes of a few registers, not every table ever opened.
        qsizetype held = order->rowids.size();
        for (const auto &e : std::as_const(memoryOrders())) held += e->rowids.size();
        if (memoryOrders().size() > 40 || held > 400000) memoryOrders().clear();
        memoryOrders().insert(cacheKey, order);
        mem = order;
        return *mem;
    }
    // The order read from the whole table. Rows whose key is as in `old` (another program's commit
    // changes few) keep their place and sort key; only the others get keys, computed once per
    // distinct text, and are sorted and merged in.
    std::shared_ptr<MemoryOrder> rebuiltOrder(const MemoryOrder *old) {
        QStringList cols;
        for (int p = 0; p < parts(); ++p) cols.append(column(p));
        Stmt s = dbi()->prepare(QStringLiteral("SELECT rowid, %1 FROM %2")
                                    .arg(cols.join(QLatin1String(", ")), quoteId(meta->name)));
        QHash<qint64, int> oldSlot;
        if (old) {
            oldSlot.reserve(old->rowids.size());
            for (int i = 0; i < old->rowids.size(); ++i) oldSlot.insert(old->rowids[i], i);
        }
        const int n = parts();
        QVector<bool> kept(old ? old->rowids.size() : 0, false);
        QVector<qint64> ids;
        QVector<Key> ks;
        QHash<QString, KeyPart> textParts;
        QVector<QVariant> stored(n);
        while (s.step()) {
            const qint64 rowid = s.int64(0);
            for (int p = 0; p < n; ++p) stored[p] = s.raw(p + 1);
            const int was = oldSlot.value(rowid, -1);
            if (was >= 0 && sameKey(stored, old->keys[was])) {
                kept[was] = true;
                continue;
            }
            Key k;
            for (int p = 0; p < n; ++p) {
                const FieldInfo &f = fields[index.columns[p]];
                const QVariant v = readValue(f, stored[p]);
                if (kindOf(f.type) == 't' && !v.isNull()) {
                    auto t = textParts.constFind(v.toString());
                    if (t == textParts.constEnd()) t = textParts.insert(v.toString(), makeKeyPart(f, v));
                    k.append(*t);
                } else {
                    k.append(makeKeyPart(f, v));
                }
            }
            ids.append(rowid);
            ks.append(std::move(k));
        }
        const auto before = [&](const Key &ka, qint64 a, const Key &kb, qint64 b) {
            const int c = compareKeys(ka, kb, index.desc, n);
            return c ? c < 0 : a < b;
        };
        QVector<int> perm(ids.size());
        std::iota(perm.begin(), perm.end(), 0);
        std::sort(perm.begin(), perm.end(), [&](int a, int b) { return before(ks[a], ids[a], ks[b], ids[b]); });
        auto order = std::make_shared<MemoryOrder>();
        const qsizetype total = ids.size() + std::count(kept.cbegin(), kept.cend(), true);
        order->rowids.reserve(total);
        order->keys.reserve(total);
        int i = 0, j = 0;
        while (true) {
            while (i < kept.size() && !kept[i]) ++i;
            const bool fromOld = i < kept.size();
            const bool fromNew = j < perm.size();
            if (!fromOld && !fromNew) break;
            if (fromOld && (!fromNew || before(old->keys[i], old->rowids[i], ks[perm[j]], ids[perm[j]]))) {
                order->rowids.append(old->rowids[i]);
                order->keys.append(old->keys[i]);
                ++i;
            } else {
                order->rowids.append(ids[perm[j]]);
                order->keys.append(std::move(ks[perm[j]]));
                ++j;
            }
        }
        return order;
    }
    // Whether stored key values give the key part by part (text compared as it is, not by key).
    bool sameKey(const QVector<QVariant> &stored, const Key &key) const {
        for (int p = 0; p < stored.size(); ++p) {
            const FieldInfo &f = fields[index.columns[p]];
            const QVariant v = readValue(f, stored[p]);
            const KeyPart &k = key[p];
            if (v.isNull() || k.kind == 0) {
                if (v.isNull() != (k.kind == 0)) return false;
            } else if (kindOf(f.type) == 't') {
                if (k.kind != 2 || v.toString() != k.text) return false;
            } else {
                const KeyPart now = makeKeyPart(f, v);
                if (now.kind != k.kind || (k.kind == 2 ? now.text != k.text : now.num != k.num)) return false;
            }
        }
        return true;
    }
    // An order brought up to date with the rows this program changed since it was made, when those
    // are all known (nothing changed everything meanwhile) and few.
    std::shared_ptr<const MemoryOrder> patchedOrder(const MemoryOrder &old, qint64 now) {
        const FileChanges &c = *dbi()->changes;
        if (c.everything > old.stamp) return nullptr;
        const auto log = c.rowLogs.constFind(meta->name.toLower());
        if (log == c.rowLogs.constEnd() || log->since > old.stamp) return nullptr;
        QSet<qint64> touched;
        for (const auto &[stamp, rowid] : log->entries)
            if (stamp > old.stamp) touched.insert(rowid);
        if (touched.size() > 200) return nullptr;
        auto order = std::make_shared<MemoryOrder>(old);
        for (int i = int(order->rowids.size()) - 1; i >= 0; --i)
            if (touched.contains(order->rowids[i])) {
                order->rowids.remove(i);
                order->keys.remove(i);
            }
        const int n = parts();
        for (const Fetched &f : rowsOf(QVector<qint64>(touched.begin(), touched.end()))) {
            const Key k = memKey(keyValues(f.row));
            int lo = 0, hi = int(order->rowids.size());
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                int cmp = compareKeys(order->keys[mid], k, index.desc, n);
                if (!cmp) cmp = order->rowids[mid] < f.rowid ? -1 : 1;
                if (cmp < 0) lo = mid + 1;
                else hi = mid;
            }
            order->rowids.insert(lo, f.rowid);
            order->keys.insert(lo, k);
        }
        order->stamp = now;
        return order;
    }

    // Where the cursor's key and rowid stand in the memory order: the first entry not before it.
    int memSlot(const MemoryOrder &o) const {
        const Key k = memKey(curKey);
        const int n = parts();
        int lo = 0, hi = int(o.rowids.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            int c = compareKeys(o.keys[mid], k, index.desc, n);
            if (!c) c = o.rowids[mid] < curRowid ? -1 : (o.rowids[mid] > curRowid ? 1 : 0);
            if (c < 0) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }
    // The first entry beyond the cursor (fromCursor) or from an end in the direction of travel.
    int memStart(const MemoryOrder &o, bool fromCursor, int dir) const {
        const int n = int(o.rowids.size());
        if (!fromCursor) return dir > 0 ? 0 : n - 1;
        const int slot = memSlot(o);
        const bool exact = slot < n && o.rowids[slot] == curRowid;
        return dir > 0 ? (exact ? slot + 1 : slot) : slot - 1;
    }
    // The rows of some rowids, in that order (any deleted meanwhile left out).
    QVector<Fetched> rowsOf(const QVector<qint64> &ids) {
        QHash<qint64, Row> got;
        for (int from = 0; from < ids.size(); from += BlockSize) {
            Stmt s = dbi()->prepare(blockSql);
            for (int k = 0; k < BlockSize; ++k) s.bind(k + 1, ids[qMin(from + k, int(ids.size()) - 1)]);
            while (s.step()) {
                Fetched f = readFetched(s);
                got.insert(f.rowid, std::move(f.row));
            }
        }
        QVector<Fetched> out;
        for (qint64 id : ids) {
            auto it = got.constFind(id);
            if (it != got.constEnd()) out.append(Fetched{id, it.value()});
        }
        return out;
    }

    // Up to `limit` records beyond the cursor (fromCursor) or from the start of the order in the
    // direction of travel, after skipping `skip` of them.
    QVector<Fetched> walk(bool fromCursor, int dir, int limit, int skip = 0) {
        if (memOrdered) {
            const MemoryOrder &o = memOrder();
            const int n = int(o.rowids.size());
            int i = memStart(o, fromCursor, dir) + dir * skip;
            QVector<qint64> ids;
            for (; i >= 0 && i < n && ids.size() < limit; i += dir) ids.append(o.rowids[i]);
            return rowsOf(ids);
        }
        const QList<Segment> all{Segment{QStringLiteral("1"), {}}};
        return fetchSegments(fromCursor ? beyond(curKey, parts(), curRowid, false, dir) : all, dir, limit, skip);
    }

    // Lands on the first (dir > 0) or last record; false when there is none.
    bool goEnd(int dir) {
        resetAhead();
        const qint64 now = stamp();
        QVector<Fetched> got = walk(false, dir, BlockSize);
        if (got.isEmpty()) return false;
        land(got[0], now);
        keepAhead(std::move(got), dir, now);
        return true;
    }
    void keepAhead(QVector<Fetched> &&got, int dir, qint64 now) {
        aheadEnd = got.size() < BlockSize;
        ahead = std::move(got);
        aheadAt = 1;
        aheadDir = dir;
        aheadStamp = now;
    }
    // The next record in the direction of travel from the cursor; false at the end.
    bool step(int dir) {
        const qint64 now = stamp();
        if (aheadDir == dir && aheadStamp == now) {
            if (aheadAt < ahead.size()) {
                land(ahead[aheadAt++], now);
                return true;
            }
            if (aheadEnd) return false;
        }
        resetAhead();
        QVector<Fetched> got = walk(true, dir, BlockSize);
        if (got.isEmpty()) {
            aheadDir = dir;
            aheadStamp = now;
            aheadEnd = true;
            return false;
        }
        land(got[0], now);
        keepAhead(std::move(got), dir, now);
        return true;
    }

    int liveCount() {
        const qint64 now = stamp();
        if (countStamp == now) return countCache;
        if (memOrdered) {
            countCache = int(memOrder().rowids.size());
        } else {
            Stmt s = dbi()->prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteId(meta->name)));
            s.step();
            countCache = int(s.int64(0));
        }
        countStamp = now;
        return countCache;
    }
    bool liveEmpty() {
        if (countStamp == stamp()) return countCache == 0;
        try {
            Stmt s = dbi()->prepare(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(quoteId(meta->name)));
            return !s.step();
        } catch (const Error &) {
            // The table unreadable (dropped meanwhile): the record read before still shows.
            return !(at == At::On && curStamp >= 0);
        }
    }
    // The records before the cursor.
    int rank() {
        if (memOrdered) return memSlot(memOrder());
        int before = 0;
        for (const Segment &seg : beyond(curKey, parts(), curRowid, false, -1)) before += countWhere(seg.where, seg.params);
        return before;
    }
    // Lands on the record at a position of the order; false when there is none.
    bool goTo(int position) {
        resetAhead();
        const qint64 now = stamp();
        if (position < 0) return false;
        const QVector<Fetched> got = walk(false, 1, 1, position);
        if (got.isEmpty()) return false;
        land(got[0], now);
        return true;
    }

    // Seek: the record found, as one indexed query (or a binary search of a text order).
    bool liveSeek(const QString &cmp, const Key &sk) {
        const int n = int(sk.size());
        const qint64 now = stamp();
        if (memOrdered) {
            const MemoryOrder &o = memOrder();
            const int count = int(o.rowids.size());
            auto cmpAt = [&](int r) { return compareKeys(o.keys[r], sk, index.desc, n); };
            int lo = 0, hi = count;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (cmpAt(mid) < 0) lo = mid + 1;
                else hi = mid;
            }
            const int lower = lo;   // first >= key
            hi = count;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (cmpAt(mid) <= 0) lo = mid + 1;
                else hi = mid;
            }
            const int upper = lo;   // first > key
            int found = -1;
            if (cmp == QLatin1String("=")) found = (lower < count && cmpAt(lower) == 0) ? lower : -1;
            else if (cmp == QLatin1String(">=")) found = lower < count ? lower : -1;
            else if (cmp == QLatin1String(">")) found = upper < count ? upper : -1;
            else if (cmp == QLatin1String("<=")) found = upper - 1;
            else found = lower - 1;
            if (found < 0) return false;
            const QVector<Fetched> got = rowsOf({o.rowids[found]});
            if (got.isEmpty()) return false;
            land(got[0], now);
            return true;
        }
        QVector<QVariant> key;
        for (int p = 0; p < n; ++p) key.append(boundKey(fields[index.columns[p]], sk[p]));
        QList<Segment> where;
        int dir = 1;
        if (cmp == QLatin1String("=")) {
            Segment eq;
            QStringList parts;
            for (int p = 0; p < n; ++p) {
                parts.append(column(p) + QLatin1String(" IS ?"));
                eq.params.append(key[p]);
            }
            eq.where = parts.join(QLatin1String(" AND "));
            where.append(eq);
        } else {
            const bool inclusive = cmp == QLatin1String(">=") || cmp == QLatin1String("<=");
            dir = cmp.startsWith(QLatin1Char('>')) ? 1 : -1;
            where = beyond(key, n, -1, inclusive, dir);
        }
        const QVector<Fetched> got = fetchSegments(where, dir, 1, 0);
        if (got.isEmpty()) return false;
        land(got[0], now);
        return true;
    }

    // FindFirst and the rest: the first record satisfying the condition beyond the cursor (or from
    // an end) in the direction of travel.
    bool liveFind(const QString &cond, const QVariantList &userParams, int dir, bool fromCursor) {
        const qint64 now = stamp();
        const auto m = meta;
        const QVariantList typed = typedComparisons(cond, userParams, true, [m](const QString &n) -> const FieldInfo * {
            const int f = m->fieldIndex(n);
            return f >= 0 ? &m->fields[f] : nullptr;
        });
        QSet<QString> texts;
        for (const FieldInfo &f : std::as_const(fields))
            if (kindOf(f.type) == 't') texts.insert(f.name.toLower());
        try {
            if (memOrdered) {
                QSet<qint64> hits;
                Stmt s = dbi()->prepare(rewriteQuery(
                    QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(quoteId(meta->name)) + cond, texts));
                s.bindAll(typed);
                while (s.step()) hits.insert(s.int64(0));
                if (hits.isEmpty()) return false;
                const MemoryOrder &o = memOrder();
                const int n = int(o.rowids.size());
                for (int i = memStart(o, fromCursor, dir); i >= 0 && i < n; i += dir) {
                    if (!hits.contains(o.rowids[i])) continue;
                    const QVector<Fetched> got = rowsOf({o.rowids[i]});
                    if (got.isEmpty()) return false;
                    land(got[0], now);
                    return true;
                }
                return false;
            }
            const QList<Segment> all{Segment{QStringLiteral("1"), {}}};
            const QVector<Fetched> got = fetchSegments(fromCursor ? beyond(curKey, parts(), curRowid, false, dir) : all,
                                                       dir, 1, 0, cond, typed, texts);
            if (got.isEmpty()) return false;
            land(got[0], now);
            return true;
        } catch (const Error &e) {
            if (e.number() == 3061) throw unknownField(cond);
            throw;
        }
    }

    // The first record, or the end of an empty table.
    void startLive() {
        if (!goEnd(1)) at = At::Eof;
    }

    // Held rows.
    const Row &current() {
        if (live) return liveRow();
        requireCurrent();
        if (writable && hasRowids && meta) refreshHeldRow();
        return rows[pos];
    }

    // An updatable SELECT holds its rows: after anyone wrote to its table, the current row's
    // table fields are read again, so others' saves show (a row gone meanwhile keeps what it held).
    QSet<qint64> rereadRows;
    qint64 rowsStamp = -1;
    void refreshHeldRow() {
        const qint64 now = dbi()->tableStamp(meta->name);
        if (now == rowsStamp && rereadRows.contains(-1)) return;   // unchanged since read
        if (now != rowsStamp) {
            rowsStamp = now;
            rereadRows.clear();
        }
        const qint64 id = rowids[pos];
        if (rereadRows.contains(id)) return;
        rereadRows.insert(id);
        try {
            const Row r = fetchFresh(id);
            for (int i = 0; i < fields.size(); ++i)
                if (baseCol[i] >= 0) rows[pos][i] = r[i];
        } catch (const Error &) {
        }
    }

    QVariant valueAt(int i) {
        check();
        checkIndex(i);
        if (mode != 0) return readValue(fields[i], buffer[i]);
        return readValue(fields[i], current()[i]);
    }

    void loadMaterialised() {
        QStringList cols;
        for (const FieldInfo &f : std::as_const(fields)) cols.append(quoteId(f.name));
        const QString text = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                 .arg(cols.join(QLatin1String(", ")), quoteId(meta->name));
        if (startLazy(text, {}, true)) return readRows(SnapshotFirstRows, false);
        Stmt s = dbi()->prepare(text);
        appendRows(s, true, INT_MAX);
    }

    // A snapshot opened while this program writes nothing to the file reads lazily; inside a
    // transaction of ours it must see what the transaction wrote, so it reads at once there.
    bool mayReadLazily() const {
        Database::Impl *d = db->d.get();
        return kind == RecordsetKind::Snapshot && QCoreApplication::instance() && routed(d) == d
               && d->transactionDepth == 0 && !d->writing;
    }
    // Opens the snapshot's connection and reads its first rows; false when it reads at once.
    bool startLazy(const QString &text, const QVariantList &bound, bool withRowid) {
        endLazy();
        rows.clear();
        rowids.clear();
        if (!mayReadLazily()) return false;
        auto l = std::make_unique<LazyRows>();
        l->path = db->d->path;
        l->c = takeReader(l->path);
        l->c.begin();
        l->s.emplace(l->c.h, l->c.statement(text));
        l->s->bindAll(bound);
        lazyWithRowid = withRowid;
        lazy = std::move(l);
        pendingSnapshots().append(this);
        QTimer::singleShot(0, QCoreApplication::instance(), [] { readPendingSnapshots(); });
        return true;
    }
    // Appends rows of `s` until `upto` are held; false when it ran out.
    bool appendRows(Stmt &s, bool withRowid, int upto) {
        const int first = withRowid ? 1 : 0;
        const int n = s.columnCount() - first;
        while (rows.size() < upto) {
            if (!s.step()) return false;
            if (withRowid) rowids.append(s.int64(0));
            Row r(n);
            for (int i = 0; i < n; ++i) r[i] = s.raw(i + first);
            rows.append(std::move(r));
        }
        return true;
    }
    // Reads on until `upto` rows are held (a block at least, so a walk steps the statement seldom).
    void readRows(int upto, bool inBlocks = true) {
        if (lazyFailed) throw *lazyFailed;
        if (!lazy || rows.size() >= upto) return;
        const int target = upto == INT_MAX || !inBlocks ? upto : qMax(upto, int(rows.size()) + SnapshotBlock);
        try {
            if (appendRows(*lazy->s, lazyWithRowid, target)) return;
        } catch (const Error &) {
            endLazy();
            throw;
        }
        endLazy();
    }
    void endLazy() {
        if (!lazy) return;
        pendingSnapshots().removeAll(this);
        lazy.reset();
    }
    static QList<Impl *> &pendingSnapshots() {
        static QList<Impl *> l;
        return l;
    }
    static void readPendingSnapshots() {
        for (Impl *r : QList<Impl *>(pendingSnapshots())) {
            try {
                r->readRows(INT_MAX);
            } catch (const Error &e) {
                r->lazyFailed = e;   // told at the recordset's next use
            }
        }
    }

    // SQL source: rows in memory; a simple select of one table keeps its rowids for writing.
    void loadSql(bool describe) {
        Database::Impl *d = dbi();
        rowsStamp = meta ? d->tableStamp(meta->name) : -1;
        rereadRows = {-1};   // every row as read
        const auto fieldOf = statementFields(d, sql);
        QString text = rewriteQuery(moneyAggregates(sql, fieldOf), statementTextColumns(d, sql));
        const bool withRowid = hasRowids;
        if (withRowid) {
            const int at = text.indexOf(QRegularExpression(QStringLiteral("\\bselect\\b"),
                                                           QRegularExpression::CaseInsensitiveOption));
            text.insert(at + 6, QStringLiteral(" %1.rowid AS __qv_rowid, ").arg(quoteId(meta->name)));
        }
        const QVariantList bound = typedComparisons(sql, params, false, fieldOf);
        std::optional<Stmt> eager;
        if (!startLazy(text, bound, withRowid)) {
            eager.emplace(d->prepare(text));
            eager->bindAll(bound);
        }
        Stmt &s = eager ? *eager : *lazy->s;
        const int first = withRowid ? 1 : 0;
        const int n = s.columnCount() - first;
        if (describe) {
            fields.clear();
            byName.clear();
            baseCol.clear();
            fieldKinds.clear();
            for (int c = 0; c < n; ++c) {
                FieldInfo f;
                f.name = QString::fromUtf8(sqlite3_column_name(s.get(), c + first));
                const char *origin = sqlite3_column_origin_name(s.get(), c + first);
                const char *table = sqlite3_column_table_name(s.get(), c + first);
                const QString tableName = table ? QString::fromUtf8(table) : QString();
                int base = -1;
                if (meta && origin && tableName.compare(meta->name, Qt::CaseInsensitive) == 0)
                    base = meta->fieldIndex(QString::fromUtf8(origin));
                // "Tabela.Campo" also names a column, for joins that repeat a field name.
                if (table && origin) {
                    const QString qualified = (tableName + QLatin1Char('.') + QString::fromUtf8(origin)).toLower();
                    if (!byName.contains(qualified)) byName.insert(qualified, c);
                }
                if (base >= 0) {
                    const QString shown = f.name;
                    f = meta->fields[base];
                    f.name = shown;
                } else if (const char *decl = sqlite3_column_decltype(s.get(), c + first)) {
                    f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
                } else {
                    f.type = FieldType::Memo;   // settled from the first value below
                    f.size = -1;
                }
                if (!byName.contains(f.name.toLower())) byName.insert(f.name.toLower(), c);
                baseCol.append(base);
                fields.append(f);
            }
        }
        if (eager) appendRows(s, withRowid, INT_MAX);
        else readRows(SnapshotFirstRows, false);
        if (describe) {
            for (int c = 0; c < n; ++c) {
                if (fields[c].size != -1) continue;
                // A computed column takes the type of its first value, which may lie further on.
                if (std::all_of(rows.cbegin(), rows.cend(), [c](const Row &r) { return r[c].isNull(); }))
                    readRows(INT_MAX);
                fields[c].size = 0;
                for (const Row &r : std::as_const(rows)) {
                    if (r[c].isNull()) continue;
                    if (r[c].typeId() == QMetaType::LongLong) fields[c].type = FieldType::Long;
                    else if (r[c].typeId() == QMetaType::Double) fields[c].type = FieldType::Double;
                    break;
                }
            }
            for (const FieldInfo &f : std::as_const(fields)) fieldKinds.append(kindOf(f.type));
        }
    }

    // Which held rows satisfy a find condition.
    std::function<bool(int)> matcher(const QString &cond, const QVariantList &params) {
        Database::Impl *d = dbi();
        QSet<int> used;
        const QString expr = rewriteCondition(cond, byName, fieldKinds, int(params.size()), &used);
        const QString q = QStringLiteral("SELECT CASE WHEN (%1) THEN 1 ELSE 0 END").arg(expr);
        std::shared_ptr<Stmt> s;
        try {
            s = std::make_shared<Stmt>(d->prepare(q));
        } catch (const Error &e) {
            if (e.number() == 3061)
                throw Error(3070, QStringLiteral("O mecanismo de banco de dados não reconhece um nome "
                                                 "de campo da expressão '%1'.").arg(cond));
            throw;
        }
        const QVariantList typed = typedComparisons(cond, params, true, [this](const QString &n) -> const FieldInfo * {
            const int f = byName.value(n.toLower(), -1);
            return f >= 0 ? &fields[f] : nullptr;
        });
        for (int k = 0; k < typed.size(); ++k) s->bind(k + 1, typed[k]);
        const int userCount = int(params.size());
        return [this, s, used, userCount](int i) {
            for (int f : used) s->bind(userCount + 1 + f, rows[i][f]);
            const bool hit = s->step() && sqlite3_column_int(s->get(), 0) != 0;
            sqlite3_reset(s->get());
            return hit;
        };
    }

    void writable_() const {
        if (!writable)
            throw Error(err::ReadOnly, QStringLiteral("Não é possível atualizar. Banco de dados ou "
                                                      "objeto é somente leitura."));
    }

    // Unique indexes compare text as the index order does (without regard to letter case).
    void checkUnique() {
        if (!meta) return;
        Database::Impl *d = dbi();
        for (const IndexMeta &im : meta->indexes) {
            if (!im.unique) continue;
            if (im.columns.size() == 1 && im.columns[0] == meta->counter) continue;
            bool touched = mode == 2, complete = true, hasText = false;
            QStringList where;
            QVariantList values;
            for (int c : im.columns) {
                const int f = baseCol.indexOf(c);
                if (f < 0) { complete = false; break; }
                if (changed[f]) touched = true;
                if (buffer[f].isNull()) { complete = false; break; }
                const bool text = kindOf(fields[f].type) == 't';
                hasText = hasText || text;
                where.append(quoteId(meta->fields[c].name) + QLatin1String(" = ?")
                             + (text ? QStringLiteral(" COLLATE ") + QLatin1String(CollationName) : QString()));
                values.append(buffer[f]);
            }
            if (!touched || !complete || !hasText) continue;   // SQLite's own index checks the rest
            QString q = QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(quoteId(meta->name),
                                                                       where.join(QLatin1String(" AND ")));
            if (mode == 1) {
                q += QLatin1String(" AND rowid <> ?");
                values.append(editRowid);
            }
            Stmt s = d->prepare(q + QLatin1String(" LIMIT 1"));
            s.bindAll(values);
            if (s.step())
                throw Error(err::DuplicateKey,
                            QStringLiteral("As alterações solicitadas não foram bem-sucedidas porque "
                                           "criariam valores duplicados no índice ou chave primária."));
        }
    }
};

static bool simpleSelect(const QString &sql, QString *table) {
    const QList<Token> all = tokenize(sql);
    QList<Token> t;
    for (const Token &k : all)
        if (k.kind != Token::Space) t.append(k);
    if (t.isEmpty() || t[0].text.toUpper() != QLatin1String("SELECT")) return false;
    int depth = 0, from = -1;
    static const QSet<QString> refuse = {QStringLiteral("DISTINCT"), QStringLiteral("GROUP"),
                                         QStringLiteral("UNION"), QStringLiteral("JOIN"),
                                         QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                         QStringLiteral("AVG"), QStringLiteral("MIN"),
                                         QStringLiteral("MAX"), QStringLiteral("HAVING"),
                                         QStringLiteral("TOP"), QStringLiteral("EXCEPT"),
                                         QStringLiteral("INTERSECT"), QStringLiteral("INTO")};
    for (int i = 1; i < t.size(); ++i) {
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String("(")) ++depth;
        if (t[i].kind == Token::Punct && t[i].text == QLatin1String(")")) --depth;
        if (t[i].kind == Token::Ident && refuse.contains(t[i].text.toUpper())) return false;
        if (depth == 0 && from < 0 && t[i].kind == Token::Ident && t[i].text.toUpper() == QLatin1String("FROM"))
            from = i;
    }
    if (from < 0 || from + 1 >= t.size()) return false;
    const Token &name = t[from + 1];
    if (name.kind != Token::Ident && name.kind != Token::Quoted) return false;
    if (from + 2 < t.size()) {
        const Token &next = t[from + 2];
        const QString up = next.text.toUpper();
        if (next.kind != Token::Ident || (up != QLatin1String("WHERE") && up != QLatin1String("ORDER")))
            return false;
    }
    *table = name.ident();
    return true;
}

RecordsetPtr Database::openRecordset(const QString &source, RecordsetKind kind, const QVariantList &params) {
    d->checkOpen();
    QString src = source.trimmed();
    RecordsetPtr rs(new Recordset());
    rs->d = std::make_unique<Recordset::Impl>();
    Recordset::Impl *r = rs->d.get();
    r->db = shared_from_this();
    r->kind = kind;
    const bool isSql = src.section(QLatin1Char(' '), 0, 0).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0
                       || src.startsWith(QLatin1String("select\n"), Qt::CaseInsensitive)
                       || src.startsWith(QLatin1String("select\t"), Qt::CaseInsensitive);
    if (!isSql) {
        auto meta = d->table(src);
        if (!meta)
            throw Error(err::ObjectNotFound, QStringLiteral("Não foi possível localizar o objeto '%1'.").arg(src));
        r->setupTable(meta);
        r->hasRowids = true;
        if (kind == RecordsetKind::Snapshot) {
            r->live = false;
            r->writable = false;
            r->loadMaterialised();
        } else {
            r->live = true;
            r->writable = true;
            r->startLive();
        }
    } else {
        if (kind == RecordsetKind::Table)
            throw Error(err::OperationNotAllowed, QStringLiteral("Operação inválida."));
        r->sql = src;
        r->params = params;
        QString base;
        if (kind == RecordsetKind::Dynaset && simpleSelect(src, &base)) {
            r->meta = d->table(base);
            r->hasRowids = r->meta != nullptr;
        }
        r->loadSql(true);
        if (r->meta) {
            QStringList cols;
            for (int i = 0; i < r->fields.size(); ++i)
                cols.append(r->baseCol[i] >= 0 ? quoteId(r->meta->fields[r->baseCol[i]].name)
                                               : QStringLiteral("NULL"));
            r->buildFetchSql(cols);
            r->writable = true;
        }
    }
    if (!r->live) r->pos = 0;
    return rs;
}

// ---- Recordset -------------------------------------------------------------------------------

RecordsetKind Recordset::kind() const { return d->kind; }
QString Recordset::tableName() const { return d->tableName; }
bool Recordset::isOpen() const { return d->open && d->db->d->open; }

void Recordset::close() {
    d->check();
    d->open = false;
    d->endLazy();
    d->rows.clear();
    d->rowids.clear();
    d->curRow.clear();
    d->resetAhead();
    d->mem.reset();
    d->mode = 0;
}

int Recordset::fieldCount() const {
    d->check();
    return int(d->fields.size());
}

FieldInfo Recordset::field(int index) const {
    d->check();
    d->checkIndex(index);
    return d->fields[index];
}

FieldInfo Recordset::field(const QString &name) const {
    d->check();
    return d->fields[d->fieldPos(name)];
}

bool Recordset::hasField(const QString &name) const {
    d->check();
    return d->byName.contains(name.toLower());
}

QVariant Recordset::value(const QString &name) const {
    d->check();
    return d->valueAt(d->fieldPos(name));
}

QVariant Recordset::value(int index) const { return d->valueAt(index); }

void Recordset::setValue(const QString &name, const QVariant &v) {
    d->check();
    setValue(d->fieldPos(name), v);
}

void Recordset::setValue(int index, const QVariant &v) {
    d->check();
    d->checkIndex(index);
    if (d->mode == 0)
        throw Error(err::UpdateWithoutEdit, QStringLiteral("Update ou CancelUpdate sem AddNew ou Edit."));
    const FieldInfo &f = d->fields[index];
    if (f.type == FieldType::Counter || d->baseCol[index] < 0
        || (d->meta && d->baseCol[index] == d->meta->counter))
        throw Error(3164, QStringLiteral("O campo '%1' não pode ser atualizado.").arg(f.name));
    const QVariant stored = storeValue(f, v);
    d->buffer[index] = stored;
    d->changed[index] = true;
}


void Recordset::moveFirst() {
    d->check();
    if (d->live) {
        d->leave();
        if (!d->goEnd(1)) throw noCurrentError();
        return;
    }
    if (!d->haveRow(0)) throw noCurrentError();
    d->leave();
    d->pos = 0;
}

void Recordset::moveLast() {
    d->check();
    if (d->live) {
        d->leave();
        if (!d->goEnd(-1)) throw noCurrentError();
        return;
    }
    if (d->heldCount() == 0) throw noCurrentError();
    d->leave();
    d->pos = d->heldCount() - 1;
}

// A live move one record on: from Bof the first, from a record (or where a deleted one stood)
// the next; past the end, Eof.
static void liveMove(Recordset::Impl *d, int dir) {
    const Recordset::Impl::At end = dir > 0 ? Recordset::Impl::At::Eof : Recordset::Impl::At::Bof;
    const Recordset::Impl::At start = dir > 0 ? Recordset::Impl::At::Bof : Recordset::Impl::At::Eof;
    if (d->deletedCurrent) {
        d->leave();   // the record after the deleted one takes its place
        if (!d->step(dir)) d->at = end;
        return;
    }
    if (d->at == end) throw noCurrentError();
    if (d->at == start) {
        if (d->liveEmpty()) throw noCurrentError();
        d->leave();
        if (!d->goEnd(dir)) d->at = end;
        return;
    }
    d->leave();
    if (!d->step(dir)) d->at = end;
}

void Recordset::moveNext() {
    d->check();
    if (d->live) return liveMove(d.get(), 1);
    if (d->deletedCurrent) {
        const int n = d->heldCount();
        d->leave();   // the position already holds the record after the deleted one
        if (d->pos > n) d->pos = n;
        return;
    }
    if (!d->haveRow(qMax(d->pos, 0))) throw noCurrentError();
    d->leave();
    ++d->pos;
}

void Recordset::movePrevious() {
    d->check();
    if (d->live) return liveMove(d.get(), -1);
    const int n = d->heldCount();
    if (d->deletedCurrent) {
        d->leave();
        d->pos = qMax(-1, d->pos - 1);
        return;
    }
    if (n == 0 || d->pos < 0) throw noCurrentError();
    d->leave();
    --d->pos;
}

void Recordset::move(int rows) {
    d->check();
    if (rows == 0) {
        d->requireCurrent();
        d->leave();
        return;
    }
    if (!d->hasCurrent() && !d->deletedCurrent) throw noCurrentError();
    if (d->live) {
        // From a deleted record, count from where it stood.
        const int dir = rows > 0 ? 1 : -1;
        d->leave();
        d->resetAhead();
        const qint64 now = d->stamp();
        const QVector<Fetched> got = d->walk(true, dir, 1, std::abs(rows) - 1);
        if (got.isEmpty()) d->at = dir > 0 ? Impl::At::Eof : Impl::At::Bof;
        else d->land(got[0], now);
        return;
    }
    const int n = d->heldCount();
    // From a deleted record, count from where it stood (its follower now holds its place).
    const int base = d->deletedCurrent ? d->pos - 1 : d->pos;
    d->leave();
    d->pos = qBound(-1, base + rows, n);
}

bool Recordset::bof() const {
    d->check();
    // Standing on a record answers without asking the table.
    if (d->live) return d->at == Impl::At::Bof || (d->at == Impl::At::Eof && d->liveEmpty());
    return d->pos < 0 || !d->haveRow(0);
}

bool Recordset::eof() const {
    d->check();
    if (d->live) {
        if (d->at == Impl::At::Eof) return true;
        if (d->at == Impl::At::Bof) return d->liveEmpty();
        // A deleted current record at the end leaves nothing to move on to.
        return d->deletedCurrent && d->walk(true, 1, 1).isEmpty();
    }
    return !d->haveRow(qMax(d->pos, 0));
}

int Recordset::recordCount() const {
    d->check();
    return d->live ? d->liveCount() : d->heldCount();
}

int Recordset::absolutePosition() const {
    d->check();
    if (!d->hasCurrent()) return -1;
    return d->live ? d->rank() : d->pos;
}

void Recordset::setAbsolutePosition(int pos) {
    d->check();
    if (pos < 0 || pos >= recordCount()) throw invalidArgument();
    d->leave();
    if (d->live) {
        if (!d->goTo(pos)) throw invalidArgument();
        return;
    }
    d->pos = pos;
}

double Recordset::percentPosition() const {
    d->check();
    if (!d->hasCurrent()) return 0;
    const int n = recordCount();
    if (n == 0) return 0;
    if (n == 1) return 100;
    return double(absolutePosition()) * 100.0 / double(n - 1);
}

void Recordset::setPercentPosition(double pct) {
    d->check();
    if (pct < 0 || pct > 100) throw invalidArgument();
    const int n = recordCount();
    if (n == 0) throw noCurrentError();
    d->leave();
    const int at = qBound(0, int(std::lround(pct * (n - 1) / 100.0)), n - 1);
    if (d->live) {
        if (!d->goTo(at)) throw noCurrentError();
        return;
    }
    d->pos = at;
}

Bookmark Recordset::bookmark() const {
    d->check();
    d->requireCurrent();
    if (d->live) return d->curRowid;
    return d->hasRowids ? d->rowids[d->pos] : Bookmark(d->pos);
}

void Recordset::setBookmark(Bookmark b) {
    d->check();
    const Error invalid(3159, QStringLiteral("Indicador inválido."));
    if (d->live) {
        const QVector<Fetched> got = d->rowsOf({b});
        if (got.isEmpty()) throw invalid;
        d->leave();
        d->resetAhead();
        d->land(got[0], d->stamp());
        return;
    }
    int at = -1;
    d->heldCount();
    if (d->hasRowids) at = int(d->rowids.indexOf(b));
    else if (b >= 0 && b < d->heldCount()) at = int(b);
    if (at < 0) throw invalid;
    d->leave();
    d->pos = at;
}

void Recordset::setIndex(const QString &indexName) {
    d->check();
    if (d->kind != RecordsetKind::Table)
        throw Error(3251, QStringLiteral("Operação não suportada para este tipo de objeto."));
    auto meta = d->dbi()->table(d->tableName);
    if (!meta) throw deletedRecord();
    const IndexMeta *im = nullptr;
    if (!indexName.trimmed().isEmpty()) {
        im = meta->index(indexName.trimmed());
        if (!im)
            throw Error(3800, QStringLiteral("'%1' não é um índice nesta tabela.").arg(indexName));
        // The index may name columns added after this recordset opened.
        for (int c : im->columns)
            if (c >= d->fields.size())
                throw Error(3800, QStringLiteral("'%1' não é um índice nesta tabela.").arg(indexName));
    }
    const bool had = d->hasCurrent();
    const bool wasEof = !had && !d->deletedCurrent && d->at == Impl::At::Eof;
    Row row;
    if (had) row = d->liveRow();
    d->leave();
    d->hasIndex = im != nullptr;
    d->index = im ? *im : IndexMeta();
    d->memOrdered = false;
    for (int c : d->index.columns) d->memOrdered = d->memOrdered || !sqliteOrders(d->fields[c].type);
    d->mem.reset();
    d->countStamp = -1;
    d->resetAhead();
    if (had) d->curKey = d->keyValues(row);   // the same record, placed in the new order
    else if (wasEof) d->at = Impl::At::Eof;
    else d->startLive();
}

QString Recordset::index() const {
    d->check();
    return d->hasIndex ? d->index.name : QString();
}

void Recordset::seek(const QString &comparison, const QVariantList &keyValues) {
    d->check();
    if (d->kind != RecordsetKind::Table)
        throw Error(3251, QStringLiteral("Operação não suportada para este tipo de objeto."));
    if (!d->hasIndex) throw Error(err::NotIndexed, QStringLiteral("Operação inválida sem um índice atual."));
    const int parts = int(keyValues.size());
    if (parts < 1 || parts > 4 || parts > d->index.columns.size()) throw invalidArgument();
    Key sk;
    for (int k = 0; k < parts; ++k) {
        const FieldInfo &f = d->fields[d->index.columns[k]];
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
    d->leave();
    d->resetAhead();
    d->noMatch = !d->liveSeek(cmp, sk);
    if (d->noMatch) d->at = Impl::At::Eof;
}

bool Recordset::noMatch() const {
    d->check();
    return d->noMatch;
}

static void find(Recordset::Impl *d, int direction, bool fromEnd, const QString &cond,
                 const QVariantList &params) {
    d->check();
    if (d->live) {
        using At = Recordset::Impl::At;
        // Beyond the end in the direction of travel there is nothing to find.
        const bool past = !fromEnd && !d->deletedCurrent
                          && (direction > 0 ? d->at == At::Eof : d->at == At::Bof);
        const bool fromCursor = !fromEnd && d->at == At::On;
        if (!past && d->liveFind(cond, params, direction, fromCursor)) {
            d->mode = 0;
            d->resetAhead();
            d->noMatch = false;
            return;
        }
        // A miss keeps the current record where it was.
        d->noMatch = true;
        return;
    }
    const int n = d->heldCount();
    auto hit = d->matcher(cond, params);
    int start;
    if (fromEnd) start = direction > 0 ? 0 : n - 1;
    else if (direction > 0) start = d->deletedCurrent ? d->pos : (d->pos < 0 ? 0 : d->pos + 1);
    else start = d->pos >= n ? n - 1 : d->pos - 1;
    for (int i = start; i >= 0 && i < n; i += direction) {
        if (hit(i)) {
            d->leave();
            d->pos = i;
            d->noMatch = false;
            return;
        }
    }
    d->noMatch = true;
}

void Recordset::findFirst(const QString &c, const QVariantList &p) { find(d.get(), 1, true, c, p); }
void Recordset::findNext(const QString &c, const QVariantList &p) { find(d.get(), 1, false, c, p); }
void Recordset::findPrevious(const QString &c, const QVariantList &p) { find(d.get(), -1, false, c, p); }
void Recordset::findLast(const QString &c, const QVariantList &p) { find(d.get(), -1, true, c, p); }

void Recordset::edit() {
    d->check();
    d->writable_();
    d->requireCurrent();
    const qint64 id = d->live ? d->curRowid : d->rowids[d->pos];
    // The engine reads the record again when editing starts.
    d->buffer = d->fetchFresh(id);
    d->changed = QVector<bool>(d->fields.size(), false);
    d->editRowid = id;
    d->mode = 1;
}

void Recordset::addNew() {
    d->check();
    d->writable_();
    d->buffer = Row(d->fields.size());
    d->changed = QVector<bool>(d->fields.size(), false);
    d->editRowid = -1;
    d->mode = 2;
    // A new record shows its columns' defaults (the database writes them too).
    if (d->meta)
        for (int i = 0; i < d->fields.size(); ++i)
            if (d->baseCol[i] >= 0) d->buffer[i] = d->meta->defaults.value(d->baseCol[i]);
    // The counter shows its coming value while the new record is pending.
    if (d->meta && d->meta->counter >= 0) {
        const int f = int(d->baseCol.indexOf(d->meta->counter));
        if (f >= 0) {
            Database::Impl *db = d->dbi();
            qint64 next = 0;
            {
                Stmt s = db->prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
                s.bind(1, d->meta->name);
                if (s.step()) next = s.int64(0);
            }
            {
                Stmt s = db->prepare(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoteId(d->meta->name)));
                if (s.step()) next = qMax(next, s.int64(0));
            }
            d->buffer[f] = QVariant(next + 1);
        }
    }
}

void Recordset::update() {
    d->check();
    if (d->mode == 0)
        throw Error(err::UpdateWithoutEdit, QStringLiteral("Update ou CancelUpdate sem AddNew ou Edit."));
    Database::Impl *db = d->dbi();
    struct Settle {
        Database::Impl *db;
        ~Settle() { db->settle(); }
    } settle{db};
    const auto &meta = d->meta;
    d->checkUnique();
    seamBeforeWrite(meta->name);
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (!d->changed[i]) continue;
        cols.append(quoteId(meta->fields[d->baseCol[i]].name));
        values.append(d->buffer[i]);
    }
    if (d->mode == 2) {
        // Keep the counter shown during AddNew when nobody took it meanwhile.
        if (meta->counter >= 0) {
            const int f = int(d->baseCol.indexOf(meta->counter));
            if (f >= 0 && !d->buffer[f].isNull()) {
                Stmt s = db->prepare(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(quoteId(meta->name)));
                s.bind(1, d->buffer[f]);
                if (!s.step()) {
                    cols.append(quoteId(meta->fields[meta->counter].name));
                    values.append(d->buffer[f]);
                }
            }
        }
        QString q;
        if (cols.isEmpty()) {
            q = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteId(meta->name));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks.append(QStringLiteral("?"));
            q = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(quoteId(meta->name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
        }
        {
            Stmt s = db->prepare(q);
            s.bindAll(values);
            s.step();
        }
        const qint64 id = sqlite3_last_insert_rowid(db->h);
        d->lastModified = id;
        d->mode = 0;
        // A live cursor stays where it was; held rows take the new one at their end.
        if (!d->live) {
            const int n = d->heldCount();
            d->rows.append(d->fetchFresh(id));
            d->rowids.append(id);
            if (d->pos >= n) d->pos = d->heldCount();
        }
        return;
    }
    // Edit: write only what changed.
    const qint64 id = d->editRowid;
    if (!cols.isEmpty()) {
        QStringList sets;
        for (const QString &c : cols) sets.append(c + QLatin1String(" = ?"));
        values.append(id);
        Stmt s = db->prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                 .arg(quoteId(meta->name), sets.join(QLatin1String(", "))));
        s.bindAll(values);
        s.step();
        if (sqlite3_changes(db->h) == 0) throw deletedRecord();
    }
    d->lastModified = id;
    d->mode = 0;
    const Row fresh = d->fetchFresh(id);
    if (d->live) {
        // The edited record moves to where its new key puts it.
        if (d->at == Impl::At::On && !d->deletedCurrent && d->curRowid == id) {
            d->resetAhead();
            d->land(Fetched{id, fresh}, d->stamp());
        }
    } else if (d->hasCurrent() && d->rowids[d->pos] == id) {
        d->rows[d->pos] = fresh;
    }
}

void Recordset::cancelUpdate() {
    d->check();
    d->mode = 0;
}

void Recordset::remove() {
    d->check();
    d->writable_();
    d->requireCurrent();
    seamBeforeWrite(d->meta->name);
    Database::Impl *db = d->dbi();
    const qint64 id = d->live ? d->curRowid : d->rowids[d->pos];
    {
        Stmt s = db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(d->meta->name)));
        s.bind(1, id);
        s.step();
    }
    const bool gone = sqlite3_changes(db->h) > 0;
    db->settle();
    if (!gone) throw deletedRecord();
    d->mode = 0;
    if (d->live) {
        d->resetAhead();
    } else {
        d->rowids.remove(d->pos);
        d->rows.remove(d->pos);
    }
    d->deletedCurrent = true;
}

bool Recordset::editing() const {
    d->check();
    return d->mode != 0;
}

bool Recordset::adding() const {
    d->check();
    return d->mode == 2;
}

Bookmark Recordset::lastModified() const {
    d->check();
    if (d->lastModified < 0) throw noCurrentError();
    return d->lastModified;
}

void Recordset::requery() {
    d->check();
    d->leave();
    d->noMatch = false;
    if (d->live) {
        auto meta = d->dbi()->table(d->tableName);
        if (!meta) throw Error(err::ObjectNotFound, QStringLiteral("Não foi possível localizar o objeto '%1'.").arg(d->tableName));
        d->mem.reset();
        d->countStamp = -1;
        d->startLive();
        return;
    }
    if (!d->tableName.isEmpty()) d->loadMaterialised();
    else d->loadSql(false);
    d->pos = 0;
}

namespace dbi {
void readPendingSnapshots() { Recordset::Impl::readPendingSnapshots(); }
void endSnapshotsOf(const Database *db) {
    for (Recordset::Impl *r : QList<Recordset::Impl *>(Recordset::Impl::pendingSnapshots()))
        if (r->db.get() == db) r->endLazy();
}
}  // namespace dbi

}  // namespace qv
