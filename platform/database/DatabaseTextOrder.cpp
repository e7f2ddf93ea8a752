// The order of an index with a text (or yes/no) part, kept in memory: Portuguese order without
// regard to letter case, rowid breaking ties. SQLite's stored indexes order text by bytes, so
// they cannot give it. The order of a table is shared by every recordset on that index until the
// table changes, and brought up to date with the rows this program changed where it can.
#include "platform/database/DatabaseKeysetCursor.h"
#include "platform/database/DatabasePages.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace qv::dbi {

namespace {

// The order of an index SQLite cannot give, for one table at one stamp.
struct MemoryOrder {
    qint64 stamp = -1;
    quint64 version = 0;    // unique to its content: a new one whenever it is made or changed
    QVector<int> columns;   // the index it was made for
    QVector<bool> desc;
    QVector<qint64> rowids;
    QVector<Key> keys;
    // Each entry's key values as stored (storedBytes), to tell an unchanged row when the order is
    // read again: where they start in `bytes` (their length first), -1 where not known (rows
    // placed from this program's changes). One buffer rather than one allocation per row.
    QVector<qsizetype> storedAt;
    QByteArray bytes;
    qsizetype deadBytes = 0;   // of `bytes`, those of entries since dropped
    // The pages of SQLite's own index on the same columns when the order was read from the file
    // (storedIndexPages): while they are the same bytes, so are the rows' keys. Empty once the
    // order was changed from this program's writes, or where there is no such index.
    IndexPages indexPages;
    // That index's first page, found under the schema whose cookie is `indexSchema`: while the
    // schema stays, so does the index, and it is not looked up again.
    quint32 indexRoot = 0;
    int indexSchema = -1;

    int parts() const { return int(columns.size()); }
    bool before(const Key &ka, qint64 a, const Key &kb, qint64 b) const {
        const int cmp = compareKeys(ka, kb, desc, parts());
        return cmp ? cmp < 0 : a < b;
    }
    // Whether columns [first, first + n) of the statement's row hold what storedBytes kept for
    // the entry, compared in place: most rows are unchanged, and none of them is copied.
    bool storedEquals(int slot, sqlite3_stmt *s, int first, int n) const {
        const qsizetype at = storedAt[slot];
        if (at < 0) return false;
        int len;
        std::memcpy(&len, bytes.constData() + at, sizeof len);
        const char *p = bytes.constData() + at + sizeof len;
        const char *const end = p + len;
        for (int col = first; col < first + n; ++col) {
            const int type = sqlite3_column_type(s, col);
            if (p >= end || *p++ != char(type)) return false;
            if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
                char v[8];
                if (type == SQLITE_INTEGER) {
                    const qint64 i = sqlite3_column_int64(s, col);
                    std::memcpy(v, &i, sizeof v);
                } else {
                    const double d = sqlite3_column_double(s, col);
                    std::memcpy(v, &d, sizeof v);
                }
                if (end - p < qsizetype(sizeof v) || std::memcmp(p, v, sizeof v) != 0) return false;
                p += sizeof v;
            } else if (type != SQLITE_NULL) {
                const char *t = static_cast<const char *>(sqlite3_column_blob(s, col));
                const int size = sqlite3_column_bytes(s, col);
                int kept;
                if (end - p < qsizetype(sizeof kept)) return false;
                std::memcpy(&kept, p, sizeof kept);
                p += sizeof kept;
                if (kept != size || end - p < size || (size > 0 && std::memcmp(p, t, size_t(size)) != 0)) return false;
                p += size;
            }
        }
        return p == end;
    }
    qsizetype keepBytes(const QByteArray &now) {
        const qsizetype at = bytes.size();
        const int len = int(now.size());
        bytes.append(reinterpret_cast<const char *>(&len), sizeof len);
        bytes.append(now);
        return at;
    }
    qsizetype storedSize(int slot) const {
        if (storedAt[slot] < 0) return 0;
        int len;
        std::memcpy(&len, bytes.constData() + storedAt[slot], sizeof len);
        return qsizetype(sizeof len) + len;
    }
};

// A row to place in an order: its key, and its stored key values where read (else empty).
struct Placed {
    qint64 rowid;
    Key key;
    QByteArray stored;
};

// Moves v[from] to v[to], those between shifting by one place. The elements are moved in memory,
// as Qt's own containers move a type it declares relocatable (a key is a list): one copy of the
// range, where swapping them one by one costs several times that.
template <typename T>
void moveOne(QList<T> &v, qsizetype from, qsizetype to) {
    static_assert(QTypeInfo<T>::isRelocatable);
    if (from == to) return;
    T *const b = v.data();
    alignas(T) unsigned char held[sizeof(T)];
    std::memcpy(held, static_cast<const void *>(b + from), sizeof(T));
    if (from < to)
        std::memmove(static_cast<void *>(b + from), static_cast<const void *>(b + from + 1), size_t(to - from) * sizeof(T));
    else
        std::memmove(static_cast<void *>(b + to + 1), static_cast<const void *>(b + to), size_t(from - to) * sizeof(T));
    std::memcpy(static_cast<void *>(b + to), held, sizeof(T));
}

// Brings `o` up to date: the entries at `drop` (ascending) leave, those of `add` (sorted in the
// order) take their places. A few changes move the entries after each; many are merged in one
// pass, so the cost stays near what changed plus one copy of the order at the most.
void applyChanges(MemoryOrder &o, const QVector<int> &drop, QVector<Placed> &add) {
    if (drop.size() == 1 && add.size() == 1) {
        // One row changed (a rename): only the entries between its old place and its new one move.
        const int from = drop[0];
        Placed &p = add[0];
        int lo = 0, hi = int(o.rowids.size()) - 1;   // among the others
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const int at = mid < from ? mid : mid + 1;
            if (o.before(o.keys[at], o.rowids[at], p.key, p.rowid)) lo = mid + 1;
            else hi = mid;
        }
        o.deadBytes += o.storedSize(from);
        moveOne(o.rowids, from, lo);
        moveOne(o.keys, from, lo);
        moveOne(o.storedAt, from, lo);
        o.rowids[lo] = p.rowid;
        o.keys[lo] = std::move(p.key);
        o.storedAt[lo] = p.stored.isEmpty() ? -1 : o.keepBytes(p.stored);
        return;
    }
    if (drop.size() + add.size() <= 32) {
        for (qsizetype d = drop.size() - 1; d >= 0; --d) {
            const int i = drop[d];
            o.deadBytes += o.storedSize(i);
            o.rowids.remove(i);
            o.keys.remove(i);
            o.storedAt.remove(i);
        }
        for (Placed &p : add) {
            int lo = 0, hi = int(o.rowids.size());
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (o.before(o.keys[mid], o.rowids[mid], p.key, p.rowid)) lo = mid + 1;
                else hi = mid;
            }
            o.rowids.insert(lo, p.rowid);
            o.keys.insert(lo, std::move(p.key));
            o.storedAt.insert(lo, p.stored.isEmpty() ? -1 : o.keepBytes(p.stored));
        }
        return;
    }
    MemoryOrder out;
    const qsizetype total = o.rowids.size() - drop.size() + add.size();
    out.rowids.reserve(total);
    out.keys.reserve(total);
    out.storedAt.reserve(total);
    out.bytes.reserve(o.bytes.size() - o.deadBytes);
    const auto keepOld = [&](int i) {
        out.rowids.append(o.rowids[i]);
        out.keys.append(o.keys[i]);
        if (o.storedAt[i] < 0) {
            out.storedAt.append(-1);
        } else {
            out.storedAt.append(out.bytes.size());
            out.bytes.append(o.bytes.constData() + o.storedAt[i], o.storedSize(i));
        }
    };
    const int oldCount = int(o.rowids.size());
    int i = 0;
    qsizetype d = 0;
    for (Placed &p : add) {
        for (; i < oldCount && o.before(o.keys[i], o.rowids[i], p.key, p.rowid); ++i) {
            if (d < drop.size() && drop[d] == i) ++d;
            else keepOld(i);
        }
        out.rowids.append(p.rowid);
        out.keys.append(std::move(p.key));
        out.storedAt.append(p.stored.isEmpty() ? -1 : out.keepBytes(p.stored));
    }
    for (; i < oldCount; ++i) {
        if (d < drop.size() && drop[d] == i) ++d;
        else keepOld(i);
    }
    o.rowids = std::move(out.rowids);
    o.keys = std::move(out.keys);
    o.storedAt = std::move(out.storedAt);
    o.bytes = std::move(out.bytes);
    o.deadBytes = 0;
}

// The stored values of columns [first, first + n) of the row, type and bytes: equal bytes, equal
// values, so an unchanged row is told without converting its values.
void storedBytes(sqlite3_stmt *s, int first, int n, QByteArray &out) {
    out.resize(0);   // keeps the buffer: one allocation for the whole table
    for (int p = first; p < first + n; ++p) {
        const int type = sqlite3_column_type(s, p);
        out.append(char(type));
        if (type == SQLITE_INTEGER) {
            const qint64 v = sqlite3_column_int64(s, p);
            out.append(reinterpret_cast<const char *>(&v), sizeof v);
        } else if (type == SQLITE_FLOAT) {
            const double v = sqlite3_column_double(s, p);
            out.append(reinterpret_cast<const char *>(&v), sizeof v);
        } else if (type != SQLITE_NULL) {
            const char *t = static_cast<const char *>(sqlite3_column_blob(s, p));
            const int len = sqlite3_column_bytes(s, p);
            out.append(reinterpret_cast<const char *>(&len), sizeof len);
            out.append(t, len);
        }
    }
}

quint64 orderVersions = 0;

// The entries of one page of an index b-tree (as readIndexTree checked it): each one's key values
// and rowid as SQLite stores them, in place.
bool pageEntries(const QByteArray &pages, qsizetype at, int pageSize, quint32 number, QVector<QByteArrayView> &out) {
    const auto *b = reinterpret_cast<const unsigned char *>(pages.constData() + at);
    const unsigned char *const end = b + pageSize;
    const int h = number == 1 ? 100 : 0;
    const bool interior = b[h] == 0x02;
    const int cells = qFromBigEndian<quint16>(b + h + 3);
    const int pointers = h + (interior ? 12 : 8);
    for (int i = 0; i < cells; ++i) {
        const unsigned char *cell = b + qFromBigEndian<quint16>(b + pointers + 2 * i) + (interior ? 4 : 0);
        qint64 length = 0;
        cell = readVarint(cell, end, &length);
        if (!cell || length < 1 || length > end - cell) return false;
        out.append(QByteArrayView(cell, qsizetype(length)));
    }
    return true;
}

// The rowid an index entry ends with (its last value, an integer).
bool entryRowid(QByteArrayView entry, qint64 *rowid) {
    const auto *p = reinterpret_cast<const unsigned char *>(entry.constData());
    const unsigned char *const end = p + entry.size();
    qint64 headerSize = 0;
    const unsigned char *t = readVarint(p, end, &headerSize);
    if (!t || headerSize > entry.size()) return false;
    qint64 body = headerSize, last = -1, lastAt = 0;
    while (t < p + headerSize) {
        t = readVarint(t, p + headerSize, &last);
        if (!t) return false;
        lastAt = body;
        body += last >= 12 ? (last - 12) / 2 : (last == 5 ? 6 : (last == 6 || last == 7 ? 8 : (last <= 4 ? last : 0)));
    }
    if (body > entry.size() || last < 1 || last > 9 || last == 7) return false;
    if (last >= 8) {
        *rowid = last - 8;
        return true;
    }
    const int size = last == 5 ? 6 : (last == 6 ? 8 : int(last));
    qint64 v = (p[lastAt] & 0x80) ? -1 : 0;   // big-endian, signed
    for (int k = 0; k < size; ++k) v = qint64(quint64(v) << 8 | p[lastAt + k]);
    *rowid = v;
    return true;
}

// The first `n` values of an index entry as a statement reading them would give them (`values`,
// and `bytes` as storedBytes keeps them), where each is text in UTF-8 or null; false otherwise
// (numbers are left to SQLite, which may store a fraction as a whole number).
bool entryTexts(QByteArrayView entry, int n, QVector<QVariant> &values, QByteArray &bytes) {
    const auto *p = reinterpret_cast<const unsigned char *>(entry.constData());
    const unsigned char *const end = p + entry.size();
    qint64 headerSize = 0;
    const unsigned char *t = readVarint(p, end, &headerSize);
    if (!t || headerSize > entry.size()) return false;
    qint64 body = headerSize;
    bytes.resize(0);
    for (int k = 0; k < n; ++k) {
        qint64 type = 0;
        t = readVarint(t, p + headerSize, &type);
        if (!t || (type != 0 && (type < 13 || type % 2 == 0))) return false;
        if (type == 0) {
            values[k] = QVariant();
            bytes.append(char(SQLITE_NULL));
            continue;
        }
        const qint64 length = (type - 13) / 2;
        if (length > entry.size() - body) return false;
        const int len = int(length);
        const char *text = entry.constData() + body;
        values[k] = QVariant(QString::fromUtf8(text, len));
        bytes.append(char(SQLITE_TEXT));
        bytes.append(reinterpret_cast<const char *>(&len), sizeof len);
        bytes.append(text, len);
        body += len;
    }
    return true;
}

// Entries of a page as it was and as it is, both in the index's order, set apart where they
// differ: `now` from `before` where one was added, removed or changed in place. A pair told apart
// that is not a change (found again among other pages' entries) cancels out afterwards.
void pageDifference(const QVector<QByteArrayView> &now, const QVector<QByteArrayView> &before,
                    QVector<QByteArrayView> &nowLeft, QVector<QByteArrayView> &beforeLeft) {
    qsizetype a = 0, b = 0;
    while (a < now.size() && b < before.size()) {
        if (now[a] == before[b]) {
            ++a, ++b;
        } else if (b + 1 < before.size() && now[a] == before[b + 1]) {
            beforeLeft.append(before[b++]);
        } else if (a + 1 < now.size() && now[a + 1] == before[b]) {
            nowLeft.append(now[a++]);
        } else {
            nowLeft.append(now[a++]);
            beforeLeft.append(before[b++]);
        }
    }
    for (; a < now.size(); ++a) nowLeft.append(now[a]);
    for (; b < before.size(); ++b) beforeLeft.append(before[b]);
}

// The rowids whose entries differ between two readings of the same index's pages (`sameAs` as
// readIndexTree gave it for `now`): of the entries of the pages that changed, those found in only
// one of the readings, and (`nowEntries`) the entry each of them has now where it has a changed
// one. False where a page cannot be read as an index page.
bool changedRowids(const IndexPages &before, const IndexPages &now, const QVector<int> &sameAs, QSet<qint64> &rowids,
                   QHash<qint64, QByteArrayView> &nowEntries) {
    if (before.numbers.isEmpty() || now.numbers.isEmpty() || sameAs.size() != now.numbers.size()) return false;
    const int pageSize = int(now.bytes.size() / now.numbers.size());
    if (pageSize * before.numbers.size() != before.bytes.size()) return false;
    QHash<quint32, int> beforeAt;
    beforeAt.reserve(before.numbers.size());
    for (int i = 0; i < before.numbers.size(); ++i) beforeAt.insert(before.numbers[i], i);
    QVector<bool> seen(before.numbers.size(), false);   // the same now, or compared with the page now
    // A page changed in place is compared with itself as it was; the entries of pages made or
    // freed since, and those the comparing sets apart, are matched among all of them.
    QVector<QByteArrayView> nowLeft, beforeLeft, nowPage, beforePage;
    for (int i = 0; i < now.numbers.size(); ++i) {
        if (sameAs[i] >= 0) {
            seen[sameAs[i]] = true;
            continue;
        }
        nowPage.resize(0);
        if (!pageEntries(now.bytes, qsizetype(i) * pageSize, pageSize, now.numbers[i], nowPage)) return false;
        const auto was = beforeAt.constFind(now.numbers[i]);
        if (was == beforeAt.cend()) {
            nowLeft.append(nowPage);
            continue;
        }
        seen[*was] = true;
        beforePage.resize(0);
        if (!pageEntries(before.bytes, qsizetype(*was) * pageSize, pageSize, before.numbers[*was], beforePage))
            return false;
        pageDifference(nowPage, beforePage, nowLeft, beforeLeft);
    }
    for (int i = 0; i < seen.size(); ++i)
        if (!seen[i] && !pageEntries(before.bytes, qsizetype(i) * pageSize, pageSize, before.numbers[i], beforeLeft))
            return false;
    // Sorted (by their bytes), the entries left on both sides pair off; those left over then are
    // of the rows that changed.
    const auto bytesBefore = [](QByteArrayView x, QByteArrayView y) {
        const int c = std::memcmp(x.data(), y.data(), size_t(std::min(x.size(), y.size())));
        return c ? c < 0 : x.size() < y.size();
    };
    std::sort(nowLeft.begin(), nowLeft.end(), bytesBefore);
    std::sort(beforeLeft.begin(), beforeLeft.end(), bytesBefore);
    const auto changed = [&](QByteArrayView entry, bool isNow) {
        qint64 rowid = 0;
        if (!entryRowid(entry, &rowid)) return false;
        rowids.insert(rowid);
        if (isNow) nowEntries.insert(rowid, entry);
        return true;
    };
    qsizetype a = 0, b = 0;
    while (a < nowLeft.size() || b < beforeLeft.size()) {
        if (a < nowLeft.size() && b < beforeLeft.size() && nowLeft[a] == beforeLeft[b]) {
            ++a, ++b;
        } else if (b == beforeLeft.size() || (a < nowLeft.size() && bytesBefore(nowLeft[a], beforeLeft[b]))) {
            if (!changed(nowLeft[a++], true)) return false;
        } else if (!changed(beforeLeft[b++], false)) {
            return false;
        }
    }
    return true;
}

// The orders of the program, by file (its identity, not its path), table and index. An order nobody else holds is brought up
// to date in place; one a recordset still holds is copied first.
QHash<QString, std::shared_ptr<MemoryOrder>> &memoryOrders() {
    static QHash<QString, std::shared_ptr<MemoryOrder>> c;
    return c;
}

class TextOrder final : public KeyOrder {
public:
    using KeyOrder::KeyOrder;

    Block walk(bool fromCursor, int dir, int limit, int skip) override {
        const EndsReading ends{reading};
        const MemoryOrder &o = order();
        const int n = int(o.rowids.size());
        int i = start(o, fromCursor, dir) + dir * skip;
        Block b;
        b.stamp = o.stamp;
        // Read before another program's commit was noticed, the order may hold rows it deleted
        // since: the block goes on past them, so a short one is never taken for the end.
        QVector<qint64> ids;
        QVector<int> at;
        std::optional<OneRead> one;   // the rows past the first read in one transaction
        for (int round = 0; b.rows.size() < limit && i >= 0 && i < n; ++round) {
            ids.resize(0);
            at.resize(0);
            for (; i >= 0 && i < n && ids.size() < limit - b.rows.size(); i += dir) {
                ids.append(o.rowids[i]);
                at.append(i);
            }
            if (round == 1) one.emplace(c.dbi());
            QVector<Fetched> got = c.rowsOf(ids);
            qsizetype k = 0;
            for (Fetched &f : got) {
                while (ids[k] != f.rowid) ++k;
                f.place = OrderPlace{o.version, at[k], o.keys[at[k]]};
                b.rows.append(std::move(f));
            }
        }
        b.end = i < 0 || i >= n;
        return b;
    }

    int count() override {
        const EndsReading ends{reading};
        return int(order().rowids.size());
    }

    int rank() override {
        const EndsReading ends{reading};
        return slot(order());
    }

    // A binary search of the order.
    std::optional<Fetched> seek(const QString &cmp, const Key &sk) override {
        const EndsReading ends{reading};
        const int n = int(sk.size());
        const QVector<bool> &desc = c.indexDef().desc;
        const MemoryOrder &o = order();
        const int count = int(o.rowids.size());
        auto cmpAt = [&](int r) { return compareKeys(o.keys[r], sk, desc, n); };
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
        if (found < 0) return std::nullopt;
        return handOut(o, found);
    }

    // The rows meeting the condition, asked of SQLite, then the first of them in the order.
    std::optional<Fetched> find(const QString &cond, const QVariantList &typed, const QSet<QString> &texts,
                                int dir, bool fromCursor) override {
        const EndsReading ends{reading};
        QSet<qint64> hits;
        Stmt s = c.dbi()->prepare(rewriteQuery(
            QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(quoteId(c.recordset().meta->name)) + cond, texts));
        s.bindAll(typed);
        while (s.step()) hits.insert(s.int64(0));
        if (hits.isEmpty()) return std::nullopt;
        const MemoryOrder &o = order();
        const int n = int(o.rowids.size());
        for (int i = start(o, fromCursor, dir); i >= 0 && i < n; i += dir)
            if (hits.contains(o.rowids[i])) return handOut(o, i);
        return std::nullopt;
    }

    void reset() override {
        reading.reset();
        mem.reset();
    }

private:
    // The statement reading the table's rowids and the index's key columns, in that order.
    QString keyColumns() const {
        QStringList cols;
        for (int p = 0; p < c.parts(); ++p) cols.append(c.column(p));
        return QStringLiteral("SELECT rowid, %1 FROM %2").arg(cols.join(QLatin1String(", ")), quoteId(c.recordset().meta->name));
    }
    // The order of the table at its current stamp, shared while the table is unchanged.
    const MemoryOrder &order() {
        Database::Impl *d = c.dbi();
        const Recordset::Impl &r = c.recordset();
        const IndexMeta &index = c.indexDef();
        const qint64 now = c.stamp();
        if (mem && mem->stamp == now) return *mem;
        const QString cacheKey = d->identity + QLatin1Char('|') + r.meta->name.toLower() + QLatin1Char('|')
                                 + index.physical.toLower();
        auto it = memoryOrders().find(cacheKey);
        if (it != memoryOrders().end() && it.value()->stamp == now) {
            mem = it.value();
            return *mem;
        }
        // Taken out of the cache and let go here, so that it is brought up to date in place when
        // no other recordset holds it.
        std::shared_ptr<MemoryOrder> old;
        if (it != memoryOrders().end()) {
            old = std::move(it.value());
            memoryOrders().erase(it);
        }
        mem.reset();
        if (old && (old->columns != index.columns || old->desc != index.desc)) old.reset();
        std::shared_ptr<MemoryOrder> fresh = old ? patchedOrder(old) : nullptr;
        if (!fresh) fresh = rebuiltOrder(old);
        fresh->stamp = now;
        fresh->version = ++orderVersions;
        // Bounded: the text indexes of a few registers, not every table ever opened.
        qsizetype held = fresh->rowids.size();
        for (const auto &e : std::as_const(memoryOrders())) held += e->rowids.size();
        if (memoryOrders().size() > 40 || held > 400000) memoryOrders().clear();
        memoryOrders().insert(cacheKey, fresh);
        mem = fresh;
        return *mem;
    }
    // `old` itself where nobody else holds it, else a copy of it to change.
    static std::shared_ptr<MemoryOrder> toChange(const std::shared_ptr<MemoryOrder> &old) {
        return old.use_count() == 1 ? old : std::make_shared<MemoryOrder>(*old);
    }
    // The order read from the table. Rows whose stored key values are as in `old` (another
    // program's commit changes few) keep their place and sort key, told by their bytes alone; only
    // the others get keys, computed once per distinct text, and are sorted and placed among them.
    // The key columns are read alone, so SQLite reads them from a stored index holding them where
    // there is one.
    std::shared_ptr<MemoryOrder> rebuiltOrder(const std::shared_ptr<MemoryOrder> &old) {
        const Recordset::Impl &r = c.recordset();
        const IndexMeta &index = c.indexDef();
        // Kept open by the call that asked for the order (see EndsReading): where the order is
        // brought up to date from the index's pages, the rows that call then reads come under the
        // same read lock, from the same state of the file as the order.
        reading.emplace(c.dbi()->prepare(keyColumns()));
        Stmt &s = *reading;
        // The first row taken holds SQLite's read lock (its read transaction) until the last: the
        // index's pages read now are those of the rows read below. In write-ahead-log mode what
        // the log holds is looked at before, and again after the pages are read (FilePages).
        Database::Impl *d = c.dbi();
        if (!d->mapped) d->mapped = std::make_shared<MappedFile>();
        FilePages files;
        const bool filesRead = files.begin(d->h, d->file, d->mapped.get(), d->device, d->inode);
        bool row = s.step();
        // The pages are read into buffers kept from the last time: a fresh one of a few hundred
        // kilobytes would be new memory to the system at each reading. An order that keeps them
        // takes them by swapping, and leaves its old ones to be read into next time.
        static thread_local IndexPages pages;
        static thread_local QVector<int> sameAs;
        constexpr qsizetype KeptBuffer = 1 << 20;
        if (pages.bytes.capacity() > KeptBuffer) pages.bytes = QByteArray();
        pages.bytes.resize(0);
        pages.numbers.resize(0);
        quint32 root = 0;
        int schema = -1;
        if (row && filesRead) storedIndexPages(files, pages, sameAs, old.get(), root, schema);
        const bool read = !pages.numbers.isEmpty();
        const auto withPages = [&](std::shared_ptr<MemoryOrder> out) {
            std::swap(out->indexPages, pages);
            out->indexRoot = root;
            out->indexSchema = schema;
            return out;
        };
        if (old && read && pages.numbers.size() == old->indexPages.numbers.size()
            && std::find(sameAs.cbegin(), sameAs.cend(), -1) == sameAs.cend())
            return toChange(old);
        // Another program's commit changes few entries: only the rows whose entries differ are
        // read again (under the same read lock as the pages).
        QSet<qint64> touched;
        QHash<qint64, QByteArrayView> nowEntries;
        if (old && read && changedRowids(old->indexPages, pages, sameAs, touched, nowEntries) && touched.size() <= 200)
            return withPages(withRowsReadAgain(old, touched, files.textInUtf8() ? &nowEntries : nullptr));
        // Where each rowid stood in `old`: rowids of a register run from 1 nearly without gaps, so
        // a plain array indexed by rowid answers every row of the table read below; a hash only
        // when they are sparse.
        QVector<int> slotByRowid;
        QHash<qint64, int> slotHash;
        if (old && !old->rowids.isEmpty()) {
            const auto [lowest, highest] = std::minmax_element(old->rowids.cbegin(), old->rowids.cend());
            if (*lowest >= 0 && *highest < 4 * qint64(old->rowids.size()) + 1024) {
                slotByRowid.fill(-1, *highest + 1);
                for (int i = 0; i < old->rowids.size(); ++i) slotByRowid[old->rowids[i]] = i;
            } else {
                slotHash.reserve(old->rowids.size());
                for (int i = 0; i < old->rowids.size(); ++i) slotHash.insert(old->rowids[i], i);
            }
        }
        const auto oldSlotOf = [&](qint64 rowid) {
            if (!slotByRowid.isEmpty()) return rowid >= 0 && rowid < slotByRowid.size() ? slotByRowid[rowid] : -1;
            return slotHash.value(rowid, -1);
        };
        const int n = c.parts();
        QVector<bool> kept(old ? old->rowids.size() : 0, false);
        qsizetype keptCount = 0;
        QVector<Placed> add;
        QHash<QString, KeyPart> textParts;
        QByteArray now;
        for (; row; row = s.step()) {
            const qint64 rowid = s.int64(0);
            const int was = old ? oldSlotOf(rowid) : -1;
            if (was >= 0 && old->storedEquals(was, s.get(), 1, n)) {
                kept[was] = true;
                ++keptCount;
                continue;
            }
            storedBytes(s.get(), 1, n, now);
            Key k;
            for (int p = 0; p < n; ++p) {
                const FieldInfo &f = r.fields[index.columns[p]];
                const QVariant v = readValue(f, s.raw(p + 1));
                if (kindOf(f.type) == 't' && !v.isNull()) {
                    auto t = textParts.constFind(v.toString());
                    if (t == textParts.constEnd()) t = textParts.insert(v.toString(), makeKeyPart(f, v));
                    k.append(*t);
                } else {
                    k.append(makeKeyPart(f, v));
                }
            }
            add.append(Placed{rowid, std::move(k), now});
        }
        if (old && add.isEmpty() && keptCount == old->rowids.size()) return withPages(toChange(old));
        std::shared_ptr<MemoryOrder> out;
        QVector<int> drop;
        if (old) {
            out = toChange(old);
            for (int i = 0; i < kept.size(); ++i)
                if (!kept[i]) drop.append(i);
        } else {
            out = std::make_shared<MemoryOrder>();
            out->columns = index.columns;
            out->desc = index.desc;
        }
        const MemoryOrder &o = *out;
        std::sort(add.begin(), add.end(),
                  [&](const Placed &a, const Placed &b) { return o.before(a.key, a.rowid, b.key, b.rowid); });
        applyChanges(*out, drop, add);
        return withPages(out);
    }
    // The pages of SQLite's index of the same name into `pages` when that index holds exactly the
    // key columns, whole, and the file holds all there is (no transaction of ours open); left
    // empty otherwise. `root` and `schema`: that index's first page and the schema's cookie it
    // was found under (taken from `old` while the schema stays). The caller holds SQLite's read lock.
    void storedIndexPages(FilePages &files, IndexPages &pages, QVector<int> &sameAs, const MemoryOrder *old,
                          quint32 &root, int &schema) {
        Database::Impl *d = c.dbi();
        if (!sqlite3_get_autocommit(d->h) || !files.schemaCookie(&schema)) return;
        if (old && old->indexRoot != 0 && old->indexSchema == schema) {
            root = old->indexRoot;
        } else if (!indexRootOf(root)) {
            root = 0;
            return;
        }
        // A few thousand pages at the most: beyond that the copy would cost more memory than it saves.
        if (!readIndexTree(files, root, 2048, pages, old ? &old->indexPages : nullptr, sameAs) || !files.unchanged()) {
            pages.bytes.resize(0);
            pages.numbers.resize(0);
        }
    }
    // The first page of SQLite's index of the same name when it holds exactly the key columns,
    // whole (no condition of its own).
    bool indexRootOf(quint32 &root) {
        Database::Impl *d = c.dbi();
        const Recordset::Impl &r = c.recordset();
        const IndexMeta &index = c.indexDef();
        {
            Stmt q = d->prepare(QStringLiteral("SELECT m.rootpage FROM sqlite_master m, pragma_index_list(m.tbl_name) l "
                                               "WHERE m.type = 'index' AND m.name = ? AND l.name = m.name AND l.partial = 0"));
            q.bind(1, index.physical);
            if (!q.step()) return false;
            root = quint32(q.int64(0));
        }
        {
            Stmt q = d->prepare(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"));
            q.bind(1, index.physical);
            int p = 0;
            for (; q.step(); ++p) {
                const QVariant name = q.raw(0);
                if (p >= c.parts() || name.isNull()
                    || name.toString().compare(r.fields[index.columns[p]].name, Qt::CaseInsensitive) != 0)
                    return false;
            }
            return p == c.parts();
        }
    }
    // The order brought up to date with the rows this program changed since it was made, when
    // those are all known (nothing changed everything meanwhile) and few; null otherwise.
    std::shared_ptr<MemoryOrder> patchedOrder(const std::shared_ptr<MemoryOrder> &old) {
        const FileChanges &changes = *c.dbi()->changes;
        if (changes.everything > old->stamp) return nullptr;
        const auto log = changes.rowLogs.constFind(c.recordset().meta->name.toLower());
        if (log == changes.rowLogs.constEnd() || log->since > old->stamp) return nullptr;
        QSet<qint64> touched;
        for (const auto &[stamp, rowid] : log->entries)
            if (stamp > old->stamp) touched.insert(rowid);
        if (touched.size() > 200) return nullptr;
        std::shared_ptr<MemoryOrder> out = withRowsReadAgain(old, touched);
        // Changed from what was written, not read from the file: the index's pages no longer say
        // whether it is whole (a write rolled back leaves them as they were).
        out->indexPages.bytes.resize(0);
        out->indexPages.numbers.resize(0);
        return out;
    }
    // The order with the rows of `touched` read again and put in their places (gone where deleted).
    // A row whose index entry is in `entries` (SQLite's own index, read under the same lock) is
    // taken from it where its key is text: the entry holds the very values the table does.
    std::shared_ptr<MemoryOrder> withRowsReadAgain(const std::shared_ptr<MemoryOrder> &old, const QSet<qint64> &touched,
                                                   const QHash<qint64, QByteArrayView> *entries = nullptr) {
        // Read before anything changes: a failure leaves the order as it was. Only the key
        // columns: a whole row of a wide table costs more to ask for than the rest of this.
        QVector<Placed> add;
        {
            QString sql;   // made only where a row is read by a statement
            const int n = c.parts();
            QVector<QVariant> stored(n);
            QByteArray bytes;
            for (const qint64 id : touched) {
                if (entries) {
                    const auto e = entries->constFind(id);
                    if (e != entries->cend() && entryTexts(*e, n, stored, bytes)) {
                        add.append(Placed{id, c.memKey(stored), bytes});
                        continue;
                    }
                }
                if (sql.isEmpty()) sql = keyColumns() + QStringLiteral(" WHERE rowid = ?");
                Stmt s = c.dbi()->prepare(sql);
                s.bind(1, id);
                if (!s.step()) continue;   // deleted
                for (int p = 0; p < n; ++p) stored[p] = s.raw(p + 1);
                storedBytes(s.get(), 1, n, bytes);
                add.append(Placed{id, c.memKey(stored), bytes});
            }
        }
        QVector<int> drop;
        const QVector<qint64> &ids = old->rowids;
        if (touched.size() <= 8) {
            for (const qint64 id : std::as_const(touched)) {
                const auto at = std::find(ids.cbegin(), ids.cend(), id);
                if (at != ids.cend()) drop.append(int(at - ids.cbegin()));
            }
            std::sort(drop.begin(), drop.end());
        } else {
            for (int i = 0; i < ids.size(); ++i)
                if (touched.contains(ids[i])) drop.append(i);
        }
        std::shared_ptr<MemoryOrder> out = toChange(old);
        const MemoryOrder &o = *out;
        std::sort(add.begin(), add.end(),
                  [&](const Placed &a, const Placed &b) { return o.before(a.key, a.rowid, b.key, b.rowid); });
        applyChanges(*out, drop, add);
        return out;
    }

    // The row at entry i, with its place in the order; none where it was deleted since.
    std::optional<Fetched> handOut(const MemoryOrder &o, int i) {
        const QVector<Fetched> got = c.rowsOf({o.rowids[i]});
        if (got.isEmpty()) return std::nullopt;
        Fetched f = got[0];
        f.place = OrderPlace{o.version, i, o.keys[i]};
        return f;
    }
    // Where the cursor stands in the order: the first entry not before it. A row an order handed
    // out stands where that order held it: its key now may differ (another program changed it
    // after the order was read, before the row was), and a walk goes on from where it was.
    int slot(const MemoryOrder &o) const {
        const qint64 rowid = c.cursorRowid();
        const OrderPlace &p = c.cursorPlace();
        if (p.version == o.version && p.slot >= 0 && p.slot < o.rowids.size() && o.rowids[p.slot] == rowid)
            return p.slot;
        if (p.version != 0) return place(o, p.key, rowid);
        return place(o, c.memKey(c.cursorKey()), rowid);
    }
    int place(const MemoryOrder &o, const Key &k, qint64 rowid) const {
        const int n = c.parts();
        int lo = 0, hi = int(o.rowids.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            int cmp = compareKeys(o.keys[mid], k, c.indexDef().desc, n);
            if (!cmp) cmp = o.rowids[mid] < rowid ? -1 : (o.rowids[mid] > rowid ? 1 : 0);
            if (cmp < 0) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }
    // The first entry beyond the cursor (fromCursor) or from an end in the direction of travel.
    int start(const MemoryOrder &o, bool fromCursor, int dir) const {
        const int n = int(o.rowids.size());
        if (!fromCursor) return dir > 0 ? 0 : n - 1;
        const int at = slot(o);
        bool exact = at < n && o.rowids[at] == c.cursorRowid();
        // Placed by its key in an order read since: its rowid there under another key is another
        // record (one added under the rowid of the deleted one), which the walk has yet to meet.
        const OrderPlace &p = c.cursorPlace();
        if (exact && !(p.version == o.version && p.slot == at) && p.version != 0)
            exact = compareKeys(o.keys[at], p.key, c.indexDef().desc, c.parts()) == 0;
        // From a record this program deleted, the entry in its place is another record, or none.
        if (exact && c.fromDeleted()) return at;
        return dir > 0 ? (exact ? at + 1 : at) : at - 1;
    }

    std::shared_ptr<const MemoryOrder> mem;   // what this recordset read last
    // The statement that read the order last, holding SQLite's read lock until the call that
    // asked for the order ends.
    std::optional<Stmt> reading;
    struct EndsReading {
        std::optional<Stmt> &reading;
        ~EndsReading() { reading.reset(); }
    };
};

}  // namespace

std::unique_ptr<KeyOrder> makeTextOrder(KeysetCursor &c) { return std::make_unique<TextOrder>(c); }

}  // namespace qv::dbi
