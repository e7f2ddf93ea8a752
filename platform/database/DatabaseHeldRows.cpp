// Snapshots and SQL recordsets: the rows held in memory; a simple select of one table keeps its
// rowids for writing.
#include "platform/database/DatabaseHeldRows.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>

namespace qv::dbi {

namespace {
constexpr int SnapshotFirstRows = 200;
constexpr int SnapshotBlock = 1000;
}  // namespace

std::unique_ptr<Cursor> makeTableSnapshot(Recordset::Impl &r) {
    return std::make_unique<HeldRows>(r, QString(), QVariantList(), true);
}

std::unique_ptr<Cursor> makeSqlRows(Recordset::Impl &r, const QString &sql, const QVariantList &params) {
    return std::make_unique<HeldRows>(r, sql, params, r.meta != nullptr);
}

HeldRows::HeldRows(Recordset::Impl &r, const QString &sql, const QVariantList &params, bool withRowids)
    : Cursor(r), sql(sql), params(params), withRowids(withRowids) {
    if (sql.isEmpty()) loadTable();
    else loadSql(true);
}

const Row &HeldRows::current() {
    r.requireCurrent();
    if (r.writable && withRowids && r.meta) {
        refreshHeldRow();
        // Landed on, the row is shown as read now: it may be written back (unless a restore came
        // before it was read).
        const qint64 id = rowids[pos];
        if (landed && (rereadRows.contains(-1) || rereadRows.contains(id)) && !staleRows.contains(id))
            r.readSince = rowsStamp;
        landed = false;
    }
    return rows[pos];
}

Row HeldRows::currentKey() {
    Row key(keyCount);
    for (int k = 0; k < keyCount; ++k) key[k] = keys[pos * keyCount + k];
    return key;
}

void HeldRows::refreshHeldRow() {
    const qint64 now = r.dbi()->tableStamp(r.meta->name);
    if (now == rowsStamp && rereadRows.contains(-1)) return;   // unchanged since read
    if (now != rowsStamp) {
        rowsStamp = now;
        rereadRows.clear();
        staleRows.clear();
    }
    const qint64 id = rowids[pos];
    if (rereadRows.contains(id) || staleRows.contains(id)) return;
    // Gone, or another record under its rowid: the row keeps what it held.
    staleRows.insert(id);
    Row key;
    StoredRow fresh;
    try {
        fresh = r.fetchFresh(id, &key);
    } catch (const Error &) {
        return;
    }
    if (!sameKey(currentKey(), key)) return;
    staleRows.remove(id);
    rereadRows.insert(id);
    for (int i = 0; i < r.fields.size(); ++i)
        if (r.baseCol[i] >= 0) rows[pos][i] = fresh[i];
}

void HeldRows::loadTable() {
    QStringList cols;
    for (const FieldInfo &f : std::as_const(r.fields)) cols.append(quoteId(f.name));
    const QString text = QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                             .arg(cols.join(QLatin1String(", ")), quoteId(r.meta->name));
    if (startLazy(text, {}, true)) return readRows(SnapshotFirstRows, false);
    Stmt s = r.dbi()->prepare(text);
    appendRows(s, true, INT_MAX);
    noteTransaction();
}

void HeldRows::noteTransaction() {
    if (dirtyAt >= 0) return;
    const Database::Impl *d = r.db->impl();
    if (d->open && !sqlite3_get_autocommit(d->h)) dirtyAt = d->changes->seq;
}

// After a rollback the rows are read again, the current one kept where it is still stored.
void HeldRows::dropRolledBack() {
    if (dirtyAt < 0) return;
    const Database::Impl *d = r.db->impl();
    if (!d->open) return;
    if (d->changes->rolledBack <= dirtyAt) {
        if (sqlite3_get_autocommit(d->h)) dirtyAt = -1;   // committed: they are stored rows now
        return;
    }
    const bool onRow = withRowids && !r.deletedCurrent && pos >= 0 && pos < rowids.size();
    const qint64 stood = onRow ? rowids[pos] : -1;
    const int oldPos = pos;
    const qint64 was = dirtyAt;
    dirtyAt = -1;
    try {
        if (sql.isEmpty()) loadTable();
        else loadSql(false);
    } catch (...) {
        dirtyAt = was;   // read again at the next use that can
        throw;
    }
    const int again = stood >= 0 ? int(rowids.indexOf(stood)) : -1;
    if (again >= 0) {
        pos = again;
    } else {
        // A record the rollback took away stood there: moves go on from its place.
        pos = qMin(oldPos, int(rows.size()));
        if (stood >= 0) r.deletedCurrent = true;
    }
}

// Opens the snapshot's connection and reads its first rows; false when it reads at once. A
// snapshot opened while this program writes nothing to the file reads lazily; inside a
// transaction of ours it must see what the transaction wrote, so it reads at once there.
bool HeldRows::startLazy(const QString &text, const QVariantList &bound, bool withRowid) {
    endLazy();
    rows.clear();
    rowids.clear();
    keys.clear();
    Database::Impl *d = r.db->impl();
    const bool mayReadLazily = r.kind == RecordsetKind::Snapshot && QCoreApplication::instance()
                               && d->transactionDepth == 0 && !d->writing;
    if (!mayReadLazily) return false;
    lazy = std::make_unique<LazySnapshot>(*this, d->path, text, bound, withRowid);
    return true;
}

// Appends rows of `s` until `upto` are held; false when it ran out.
bool HeldRows::appendRows(Stmt &s, bool withRowid, int upto) {
    const int first = withRowid ? 1 + keyCount : 0;
    const int n = columnOf.isEmpty() ? s.columnCount() - first : int(columnOf.size());
    while (rows.size() < upto) {
        if (!s.step()) return false;
        if (withRowid) {
            rowids.append(s.int64(0));
            for (int k = 1; k <= keyCount; ++k) keys.append(s.raw(k));
        }
        Row row(n);
        if (columnOf.isEmpty()) {
            for (int i = 0; i < n; ++i) row[i] = s.raw(i + first);
        } else {
            for (int i = 0; i < n; ++i)
                if (columnOf[i] >= 0) row[i] = s.raw(columnOf[i] + first);
        }
        rows.append(std::move(row));
    }
    return true;
}

// Read again, a statement may describe other columns than the fields the recordset was opened
// with: each field takes the column of its name (a field gone reads Null).
void HeldRows::mapColumns(const Stmt &s, int first) {
    columnOf.clear();
    const int n = s.columnCount() - first;
    QStringList names;
    for (int c = 0; c < n; ++c) names.append(QString::fromUtf8(sqlite3_column_name(s.get(), c + first)));
    QVector<int> map(r.fields.size(), -1);
    QVector<bool> taken(n, false);
    bool moved = n != r.fields.size();
    for (int i = 0; i < r.fields.size(); ++i) {
        const auto fits = [&](int c) {
            return !taken[c] && names[c].compare(r.fields[i].name, Qt::CaseInsensitive) == 0;
        };
        int c = i < n && fits(i) ? i : 0;   // most often where it was
        while (c < n && !fits(c)) ++c;
        if (c < n) {
            map[i] = c;
            taken[c] = true;
        }
        moved = moved || map[i] != i;
    }
    if (moved) columnOf = map;
}

void HeldRows::readRows(int upto, bool inBlocks) {
    if (lazyFailed) throw *lazyFailed;
    dropRolledBack();
    if (!lazy || rows.size() >= upto) return;
    const int target = upto == INT_MAX || !inBlocks ? upto : qMax(upto, int(rows.size()) + SnapshotBlock);
    try {
        if (appendRows(lazy->statement(), lazy->withRowid(), target)) return;
    } catch (const Error &) {
        endLazy();
        throw;
    }
    endLazy();
}

void HeldRows::endLazy() { lazy.reset(); }

void HeldRows::loadSql(bool describe) {
    Database::Impl *d = r.dbi();
    rowsStamp = r.meta ? d->tableStamp(r.meta->name) : -1;
    rereadRows = {-1};   // every row as read
    const std::shared_ptr<const QueryShape> shape = d->queryShape(sql);
    QString text = shape->sql;
    const bool withRowid = withRowids;
    keyCount = 0;
    if (withRowid) {
        const int at = text.indexOf(QRegularExpression(QStringLiteral("\\bselect\\b"),
                                                       QRegularExpression::CaseInsensitiveOption));
        // The rowid and the table's key, which the fields may not read, before the fields.
        const QString table = quoteId(r.meta->name);
        QString hidden = QStringLiteral(" %1.rowid AS __qv_rowid, ").arg(table);
        for (int col : r.meta->key)
            hidden += QStringLiteral("%1.%2 AS __qv_key%3, ").arg(table, quoteId(r.meta->fields[col].name)).arg(keyCount++);
        text.insert(at + 6, hidden);
    }
    const QVariantList bound = typedParams(params, shape->targets);
    std::optional<Stmt> eager;
    if (!startLazy(text, bound, withRowid)) {
        eager.emplace(d->prepare(text));
        eager->bindAll(bound);
    }
    Stmt &s = eager ? *eager : lazy->statement();
    const int first = withRowid ? 1 + keyCount : 0;
    const int n = s.columnCount() - first;
    if (describe) columnOf.clear();
    else mapColumns(s, first);
    if (describe) {
        r.fields.clear();
        r.byName.clear();
        r.bySpelling.clear();
        r.writeSql.clear();
        r.baseCol.clear();
        r.fieldKinds.clear();
        for (int c = 0; c < n; ++c) {
            FieldInfo f;
            f.name = QString::fromUtf8(sqlite3_column_name(s.get(), c + first));
            const char *origin = sqlite3_column_origin_name(s.get(), c + first);
            const char *table = sqlite3_column_table_name(s.get(), c + first);
            const QString tableName = table ? QString::fromUtf8(table) : QString();
            int base = -1;
            if (r.meta && origin && tableName.compare(r.meta->name, Qt::CaseInsensitive) == 0)
                base = r.meta->fieldIndex(QString::fromUtf8(origin));
            // "Tabela.Campo" also names a column, for joins that repeat a field name.
            if (table && origin) {
                const QString qualified = (tableName + QLatin1Char('.') + QString::fromUtf8(origin)).toLower();
                if (!r.byName.contains(qualified)) r.byName.insert(qualified, c);
            }
            if (base >= 0) {
                const QString shown = f.name;
                f = r.meta->fields[base];
                f.name = shown;
            } else if (const char *decl = sqlite3_column_decltype(s.get(), c + first)) {
                f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
            } else {
                f.type = FieldType::Memo;   // settled from the first value below
                f.size = -1;
            }
            if (!r.byName.contains(f.name.toLower())) r.byName.insert(f.name.toLower(), c);
            r.baseCol.append(base);
            r.fields.append(f);
        }
    }
    if (eager) {
        appendRows(s, withRowid, INT_MAX);
        noteTransaction();
    } else {
        readRows(SnapshotFirstRows, false);
    }
    if (describe) {
        for (int c = 0; c < n; ++c) {
            if (r.fields[c].size != -1) continue;
            // A computed column takes the type of its first value, which may lie further on.
            if (std::all_of(rows.cbegin(), rows.cend(), [c](const Row &row) { return row[c].isNull(); }))
                readRows(INT_MAX);
            r.fields[c].size = 0;
            for (const Row &row : std::as_const(rows)) {
                if (row[c].isNull()) continue;
                if (row[c].typeId() == QMetaType::LongLong) r.fields[c].type = FieldType::Long;
                else if (row[c].typeId() == QMetaType::Double) r.fields[c].type = FieldType::Double;
                break;
            }
        }
        for (const FieldInfo &f : std::as_const(r.fields)) r.fieldKinds.append(kindOf(f.type));
    }
}

// Which held rows satisfy a find condition.
std::function<bool(int)> HeldRows::matcher(const QString &cond, const QVariantList &params) {
    Database::Impl *d = r.dbi();
    QSet<int> used;
    const QString expr = rewriteCondition(cond, r.byName, r.fieldKinds, int(params.size()), &used);
    const QString q = QStringLiteral("SELECT CASE WHEN (%1) THEN 1 ELSE 0 END").arg(expr);
    std::shared_ptr<Stmt> s;
    try {
        s = std::make_shared<Stmt>(d->prepare(q));
    } catch (const Error &e) {
        if (e.is(err::ParameterCount)) throw unknownField(cond);
        throw;
    }
    const QVariantList typed = typedComparisons(cond, params, true, [this](const QString &n) -> const FieldInfo * {
        const int f = r.byName.value(n.toLower(), -1);
        return f >= 0 ? &r.fields[f] : nullptr;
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

void HeldRows::moveFirst() {
    if (!haveRow(0)) throw noCurrentError();
    r.leave();
    pos = 0;
    landed = true;
}

void HeldRows::moveLast() {
    if (heldCount() == 0) throw noCurrentError();
    r.leave();
    pos = heldCount() - 1;
    landed = true;
}

void HeldRows::moveNext() {
    landed = true;
    if (r.deletedCurrent) {
        const int n = heldCount();
        r.leave();   // the position already holds the record after the deleted one
        if (pos > n) pos = n;
        return;
    }
    if (!haveRow(qMax(pos, 0))) throw noCurrentError();
    r.leave();
    ++pos;
}

void HeldRows::movePrevious() {
    landed = true;
    const int n = heldCount();
    if (r.deletedCurrent) {
        r.leave();
        pos = qMax(-1, pos - 1);
        return;
    }
    if (n == 0 || pos < 0) throw noCurrentError();
    r.leave();
    --pos;
}

void HeldRows::move(int by) {
    const int n = heldCount();
    // From a deleted record, count from where it stood (its follower now holds its place).
    const int base = r.deletedCurrent ? pos - 1 : pos;
    r.leave();
    pos = qBound(-1, base + by, n);
    landed = true;
}

bool HeldRows::setBookmark(Bookmark b) {
    int at = -1;
    heldCount();
    if (withRowids) at = int(rowids.indexOf(b));
    else if (b >= 0 && b < heldCount()) at = int(b);
    if (at < 0) return false;
    r.leave();
    pos = at;
    return true;
}

bool HeldRows::find(int direction, bool fromEnd, const QString &cond, const QVariantList &params) {
    const int n = heldCount();
    auto hit = matcher(cond, params);
    int start;
    if (fromEnd) start = direction > 0 ? 0 : n - 1;
    else if (direction > 0) start = r.deletedCurrent ? pos : (pos < 0 ? 0 : pos + 1);
    else start = pos >= n ? n - 1 : pos - 1;
    for (int i = start; i >= 0 && i < n; i += direction) {
        if (hit(i)) {
            r.leave();
            pos = i;
            landed = true;
            return true;
        }
    }
    return false;
}

void HeldRows::added(qint64 rowid) {
    // Held rows take the new one at their end.
    const int n = heldCount();
    Row key;
    rows.append(r.fetchFresh(rowid, &key).values());
    rowids.append(rowid);
    if (keyCount > 0) keys.append(key);
    if (pos >= n) pos = heldCount();
    noteTransaction();
}

std::optional<StoredRow> HeldRows::heldCurrent() {
    if (!hasCurrent() || !r.writable || !withRowids || !r.meta) return std::nullopt;
    // Only a row read again since the table last changed is as stored.
    if (rowsStamp != r.dbi()->tableStamp(r.meta->name)
        || !(rereadRows.contains(-1) || rereadRows.contains(rowids[pos])))
        return std::nullopt;
    Row row = rows[pos];
    for (int i = 0; i < r.fields.size(); ++i)
        if (r.baseCol[i] < 0) row[i] = QVariant();
    return StoredRow(std::move(row));
}

void HeldRows::updated(qint64 rowid, const StoredRow &written, const Row &key) {
    // The write moved the table's stamp: the row is read again when next shown.
    if (hasCurrent() && rowids[pos] == rowid) {
        rows[pos] = written.values();
        for (int k = 0; k < keyCount; ++k) keys[pos * keyCount + k] = key[k];
    }
    noteTransaction();
}

void HeldRows::removed() {
    rowids.remove(pos);
    rows.remove(pos);
    if (keyCount > 0) keys.remove(pos * keyCount, keyCount);
    noteTransaction();
}

void HeldRows::requery() {
    if (!r.tableName.isEmpty()) loadTable();
    else loadSql(false);
    pos = 0;
    landed = true;
}

void HeldRows::release() {
    endLazy();
    rows.clear();
    rowids.clear();
    keys.clear();
}

}  // namespace qv::dbi
