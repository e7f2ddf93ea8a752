// The order of an index with a text (or yes/no) part, kept in memory: Portuguese order without
// regard to letter case, rowid breaking ties. SQLite's stored indexes order text by bytes, so
// they cannot give it. The order of a table is shared by every recordset on that index until the
// table changes, and brought up to date with the rows this program changed where it can.
#include "platform/database/DatabaseKeysetCursor.h"

#include <algorithm>
#include <numeric>

namespace qv::dbi {

namespace {

// The order of an index SQLite cannot give, for one table at one stamp.
struct MemoryOrder {
    qint64 stamp = -1;
    QVector<int> columns;   // the index it was made for
    QVector<bool> desc;
    QVector<qint64> rowids;
    QVector<Key> keys;
    // Each entry's key values as stored (storedBytes), to tell an unchanged row when the order is
    // read again; empty where not known (rows placed from this program's changes).
    QVector<QByteArray> stored;
};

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

QHash<QString, std::shared_ptr<const MemoryOrder>> &memoryOrders() {
    static QHash<QString, std::shared_ptr<const MemoryOrder>> c;
    return c;
}

class TextOrder final : public KeyOrder {
public:
    using KeyOrder::KeyOrder;

    QVector<Fetched> walk(bool fromCursor, int dir, int limit, int skip) override {
        const MemoryOrder &o = order();
        const int n = int(o.rowids.size());
        int i = start(o, fromCursor, dir) + dir * skip;
        QVector<qint64> ids;
        for (; i >= 0 && i < n && ids.size() < limit; i += dir) ids.append(o.rowids[i]);
        return c.rowsOf(ids);
    }

    int count() override { return int(order().rowids.size()); }

    int rank() override { return slot(order()); }

    // A binary search of the order.
    std::optional<Fetched> seek(const QString &cmp, const Key &sk) override {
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
        const QVector<Fetched> got = c.rowsOf({o.rowids[found]});
        if (got.isEmpty()) return std::nullopt;
        return got[0];
    }

    // The rows meeting the condition, asked of SQLite, then the first of them in the order.
    std::optional<Fetched> find(const QString &cond, const QVariantList &typed, const QSet<QString> &texts,
                                int dir, bool fromCursor) override {
        QSet<qint64> hits;
        Stmt s = c.dbi()->prepare(rewriteQuery(
            QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(quoteId(c.recordset().meta->name)) + cond, texts));
        s.bindAll(typed);
        while (s.step()) hits.insert(s.int64(0));
        if (hits.isEmpty()) return std::nullopt;
        const MemoryOrder &o = order();
        const int n = int(o.rowids.size());
        for (int i = start(o, fromCursor, dir); i >= 0 && i < n; i += dir) {
            if (!hits.contains(o.rowids[i])) continue;
            const QVector<Fetched> got = c.rowsOf({o.rowids[i]});
            if (got.isEmpty()) return std::nullopt;
            return got[0];
        }
        return std::nullopt;
    }

    void reset() override { mem.reset(); }

private:
    // The order of the table at its current stamp, shared while the table is unchanged.
    const MemoryOrder &order() {
        Database::Impl *d = c.dbi();
        const Recordset::Impl &r = c.recordset();
        const IndexMeta &index = c.indexDef();
        const qint64 now = c.stamp();
        if (mem && mem->stamp == now) return *mem;
        const QString cacheKey = d->path + QLatin1Char('|') + r.meta->name.toLower() + QLatin1Char('|')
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
        auto fresh = rebuiltOrder(old);
        fresh->stamp = now;
        fresh->columns = index.columns;
        fresh->desc = index.desc;
        // Bounded: the text indexes of a few registers, not every table ever opened.
        qsizetype held = fresh->rowids.size();
        for (const auto &e : std::as_const(memoryOrders())) held += e->rowids.size();
        if (memoryOrders().size() > 40 || held > 400000) memoryOrders().clear();
        memoryOrders().insert(cacheKey, fresh);
        mem = fresh;
        return *mem;
    }
    // The order read from the whole table. Rows whose stored key values are as in `old` (another
    // program's commit changes few) keep their place and sort key, told by their bytes alone; only
    // the others get keys, computed once per distinct text, and are sorted and placed among them.
    std::shared_ptr<MemoryOrder> rebuiltOrder(const MemoryOrder *old) {
        const Recordset::Impl &r = c.recordset();
        const IndexMeta &index = c.indexDef();
        QStringList cols;
        for (int p = 0; p < c.parts(); ++p) cols.append(c.column(p));
        Stmt s = c.dbi()->prepare(QStringLiteral("SELECT rowid, %1 FROM %2")
                                      .arg(cols.join(QLatin1String(", ")), quoteId(r.meta->name)));
        if (old && old->stored.size() != old->rowids.size()) old = nullptr;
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
        QVector<qint64> ids;
        QVector<Key> ks;
        QVector<QByteArray> bytes;
        QHash<QString, KeyPart> textParts;
        QByteArray now;
        while (s.step()) {
            const qint64 rowid = s.int64(0);
            storedBytes(s.get(), 1, n, now);
            const int was = oldSlotOf(rowid);
            if (was >= 0 && old->stored[was] == now) {
                kept[was] = true;
                continue;
            }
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
            ids.append(rowid);
            ks.append(std::move(k));
            bytes.append(now);
        }
        const auto before = [&](const Key &ka, qint64 a, const Key &kb, qint64 b) {
            const int cmp = compareKeys(ka, kb, index.desc, n);
            return cmp ? cmp < 0 : a < b;
        };
        QVector<int> perm(ids.size());
        std::iota(perm.begin(), perm.end(), 0);
        std::sort(perm.begin(), perm.end(), [&](int a, int b) { return before(ks[a], ids[a], ks[b], ids[b]); });
        auto out = std::make_shared<MemoryOrder>();
        const qsizetype total = ids.size() + std::count(kept.cbegin(), kept.cend(), true);
        out->rowids.reserve(total);
        out->keys.reserve(total);
        out->stored.reserve(total);
        // The kept entries of `old` from `from` up to `to`, in their order.
        const auto keepRange = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                if (!kept[i]) continue;
                out->rowids.append(old->rowids[i]);
                out->keys.append(old->keys[i]);
                out->stored.append(old->stored[i]);
            }
        };
        // Each new entry placed by a binary search of `old` (in order, kept or not), so the cost
        // follows the rows that changed rather than the table.
        int i = 0;
        const int oldCount = int(kept.size());
        for (const int j : std::as_const(perm)) {
            int lo = i, hi = oldCount;
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                if (before(old->keys[mid], old->rowids[mid], ks[j], ids[j])) lo = mid + 1;
                else hi = mid;
            }
            keepRange(i, lo);
            i = lo;
            out->rowids.append(ids[j]);
            out->keys.append(std::move(ks[j]));
            out->stored.append(bytes[j]);
        }
        keepRange(i, oldCount);
        return out;
    }
    // An order brought up to date with the rows this program changed since it was made, when those
    // are all known (nothing changed everything meanwhile) and few.
    std::shared_ptr<const MemoryOrder> patchedOrder(const MemoryOrder &old, qint64 now) {
        const FileChanges &changes = *c.dbi()->changes;
        if (changes.everything > old.stamp) return nullptr;
        const auto log = changes.rowLogs.constFind(c.recordset().meta->name.toLower());
        if (log == changes.rowLogs.constEnd() || log->since > old.stamp) return nullptr;
        QSet<qint64> touched;
        for (const auto &[stamp, rowid] : log->entries)
            if (stamp > old.stamp) touched.insert(rowid);
        if (touched.size() > 200) return nullptr;
        auto out = std::make_shared<MemoryOrder>(old);
        for (int i = int(out->rowids.size()) - 1; i >= 0; --i)
            if (touched.contains(out->rowids[i])) {
                out->rowids.remove(i);
                out->keys.remove(i);
                out->stored.remove(i);
            }
        const int n = c.parts();
        const QVector<bool> &desc = c.indexDef().desc;
        for (const Fetched &f : c.rowsOf(QVector<qint64>(touched.begin(), touched.end()))) {
            const Key k = c.memKey(c.keyValues(f.row));
            int lo = 0, hi = int(out->rowids.size());
            while (lo < hi) {
                const int mid = (lo + hi) / 2;
                int cmp = compareKeys(out->keys[mid], k, desc, n);
                if (!cmp) cmp = out->rowids[mid] < f.rowid ? -1 : 1;
                if (cmp < 0) lo = mid + 1;
                else hi = mid;
            }
            out->rowids.insert(lo, f.rowid);
            out->keys.insert(lo, k);
            out->stored.insert(lo, QByteArray());   // read again when the order is
        }
        out->stamp = now;
        return out;
    }

    // Where the cursor's key and rowid stand in the order: the first entry not before it.
    int slot(const MemoryOrder &o) const {
        const Key k = c.memKey(c.cursorKey());
        const int n = c.parts();
        const qint64 rowid = c.cursorRowid();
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
        const bool exact = at < n && o.rowids[at] == c.cursorRowid();
        return dir > 0 ? (exact ? at + 1 : at) : at - 1;
    }

    std::shared_ptr<const MemoryOrder> mem;   // what this recordset read last
};

}  // namespace

std::unique_ptr<KeyOrder> makeTextOrder(KeysetCursor &c) { return std::make_unique<TextOrder>(c); }

}  // namespace qv::dbi
