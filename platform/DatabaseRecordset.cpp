// Recordsets: table (index order, Seek), dynaset (FindFirst, updatable) and snapshot (a copy).
//
// A table or dynaset recordset keeps only the rowids of its records, in its order, and reads the
// rows as it moves (a few dozen at a time), so it sees what other connections wrote and opens
// fast. An index order is built once in memory (keys sorted in Portuguese order without regard
// to letter case, rowid breaking ties) and shared by later openings while the file is unchanged;
// Seek is a binary search over it. Snapshots and SQL recordsets hold their rows.
#include "platform/Database.h"
#include "platform/DatabasePrivate.h"
#include "platform/DatabaseSeam.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <numeric>

namespace qv {

using namespace dbi;

using Row = QVector<QVariant>;   // stored values, converted when read

namespace {

constexpr int BlockSize = 48;

struct OrderEntry {
    QString stamp;
    QVector<qint64> rowids;
    QVector<Key> keys;
};

QHash<QString, OrderEntry> &orderCache() {
    static QHash<QString, OrderEntry> c;
    return c;
}

Error noCurrentError() { return Error(err::NoCurrentRecord, QStringLiteral("Nenhum registro atual.")); }
Error deletedRecord() { return Error(3167, QStringLiteral("O registro foi excluído.")); }
Error invalidArgument() { return Error(3001, QStringLiteral("Argumento inválido.")); }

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

}  // namespace

struct Recordset::Impl {
    DatabasePtr db;
    RecordsetKind kind = RecordsetKind::Dynaset;
    bool open = true;
    bool writable = false;
    bool live = false;            // rows read from the table by rowid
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

    QVector<qint64> rowids;
    QVector<Row> rows;            // materialised recordsets
    bool hasIndex = false;
    IndexMeta index;
    QVector<Key> keys;

    int pos = 0;
    bool deletedCurrent = false;
    bool noMatch = false;

    QHash<qint64, Row> block;
    Stamp blockStamp;             // the changes the rows read ahead reflect
    QHash<qint64, Row> staleBlock;
    int lastAt = -1;
    Stamp seenStamp;            // table recordsets: the changes their index order reflects

    int mode = 0;                 // 0 none, 1 edit, 2 add
    Row buffer;
    QVector<bool> changed;
    qint64 editRowid = -1;
    qint64 lastModified = -1;

    int count() const { return live ? int(rowids.size()) : int(rows.size()); }
    Database::Impl *dbi() const { return routed(db->d.get()); }

    void check() const {
        if (!open || !db->d->open)
            throw Error(err::ObjectInvalid, QStringLiteral("Objeto inválido ou não mais definido."));
    }
    bool hasCurrent() const { return !deletedCurrent && pos >= 0 && pos < count(); }
    void requireCurrent() const {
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

    const Row &liveRow(int at) {
        const qint64 id = rowids[at];
        // Rows read ahead are stale once anyone wrote to the file: another window's save must
        // show, or saving this record again would put the old values back. The stale rows stay
        // at hand for when the table can no longer be read at all (dropped meanwhile).
        const Stamp now = connectionStamp(dbi());
        if (now != blockStamp) {
            if (!block.isEmpty()) staleBlock = block;
            block.clear();
            blockStamp = now;
        }
        auto it = block.constFind(id);
        if (it != block.constEnd()) {
            lastAt = at;
            return it.value();
        }
        try {
            return readRows(at, id);
        } catch (const Error &e) {
            auto old = staleBlock.constFind(id);
            if (e.number() == 3167 || old == staleBlock.constEnd()) throw;
            block.insert(id, old.value());
            return block.constFind(id).value();
        }
    }

    const Row &readRows(int at, qint64 id) {
        // Walking reads a block ahead in the direction of travel; a jump (Seek, bookmark) reads
        // the one row.
        const bool forward = lastAt >= 0 && at == lastAt + 1;
        const bool backward = lastAt >= 0 && at == lastAt - 1;
        lastAt = at;
        block.clear();
        if (!forward && !backward) {
            block.insert(id, fetchFresh(id));
            return block.constFind(id).value();
        }
        const int from = backward ? qMax(0, at - BlockSize + 1) : at;
        Stmt s = dbi()->prepare(blockSql);
        for (int k = 0; k < BlockSize; ++k) {
            const int idx = qMin(from + k, int(rowids.size()) - 1);
            s.bind(k + 1, rowids[idx]);
        }
        while (s.step()) {
            Row r(fields.size());
            for (int i = 0; i < fields.size(); ++i) r[i] = s.raw(i + 1);
            block.insert(s.int64(0), r);
        }
        auto it = block.constFind(id);
        if (it == block.constEnd()) throw deletedRecord();
        return it.value();
    }

    const Row &current() {
        requireCurrent();
        if (live) return liveRow(pos);
        if (writable && hasRowids && meta) refreshHeldRow();
        return rows[pos];
    }

    // An updatable SELECT holds its rows: after anyone wrote to the file, the current row's
    // table fields are read again, so others' saves show (a row gone meanwhile keeps what it held).
    QSet<qint64> rereadRows;
    Stamp rowsStamp;
    void refreshHeldRow() {
        const Stamp now = connectionStamp(dbi());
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

    Key keyOf(const Row &r) const {
        Key k;
        for (int c : index.columns) {
            const int f = c;   // table recordsets hold every column in declared order
            k.append(makeKeyPart(fields[f], readValue(fields[f], r[f])));
        }
        return k;
    }

    void loadOrder() {
        Database::Impl *d = dbi();
        block.clear();
        lastAt = -1;
        if (kind == RecordsetKind::Table) seenStamp = connectionStamp(d);
        if (!hasIndex) {
            keys.clear();
            rowids.clear();
            Stmt s = d->prepare(QStringLiteral("SELECT rowid FROM %1 ORDER BY rowid").arg(quoteId(meta->name)));
            while (s.step()) rowids.append(s.int64(0));
            return;
        }
        const QString cacheKey = d->path + QLatin1Char('|') + meta->name.toLower() + QLatin1Char('|')
                                 + index.physical.toLower();
        const bool cacheable = openTransactions == 0;
        QString stamp;
        if (cacheable) {
            stamp = changeStamp(d->path);
            auto it = orderCache().constFind(cacheKey);
            if (it != orderCache().constEnd() && it->stamp == stamp) {
                rowids = it->rowids;
                keys = it->keys;
                return;
            }
        }
        QStringList cols;
        for (int c : index.columns) cols.append(quoteId(fields[c].name));
        Stmt s = d->prepare(QStringLiteral("SELECT rowid, %1 FROM %2")
                                .arg(cols.join(QLatin1String(", ")), quoteId(meta->name)));
        QVector<qint64> ids;
        QVector<Key> ks;
        while (s.step()) {
            ids.append(s.int64(0));
            Key k;
            for (int j = 0; j < index.columns.size(); ++j) {
                const FieldInfo &f = fields[index.columns[j]];
                k.append(makeKeyPart(f, readValue(f, s.raw(j + 1))));
            }
            ks.append(std::move(k));
        }
        QVector<int> perm(ids.size());
        std::iota(perm.begin(), perm.end(), 0);
        const int parts = int(index.columns.size());
        std::sort(perm.begin(), perm.end(), [&](int a, int b) {
            const int c = compareKeys(ks[a], ks[b], index.desc, parts);
            if (c) return c < 0;
            return ids[a] < ids[b];
        });
        rowids.resize(ids.size());
        keys.resize(ids.size());
        for (int i = 0; i < perm.size(); ++i) {
            rowids[i] = ids[perm[i]];
            keys[i] = std::move(ks[perm[i]]);
        }
        if (cacheable) {
            // Keep the memory bounded: a few large tables or many small ones.
            qsizetype rowsHeld = rowids.size();
            for (const OrderEntry &e : std::as_const(orderCache())) rowsHeld += e.rowids.size();
            if (orderCache().size() > 40 || rowsHeld > 1500000) orderCache().clear();
            orderCache().insert(cacheKey, {stamp, rowids, keys});
        }
    }

    // A table recordset sees records that others added or removed: its order is read again when
    // the file changed since, keeping the current record.
    // When the current record was deleted elsewhere, the next record that remains takes its
    // place, as after a Delete of our own.
    void refreshIfStale() {
        if (kind != RecordsetKind::Table || !live) return;
        if (connectionStamp(dbi()) == seenStamp) return;
        const bool had = hasCurrent();
        const bool wasDeleted = deletedCurrent && pos >= 0;
        const bool wasEof = !had && !deletedCurrent && pos >= count();
        const QVector<qint64> old = rowids;
        const int oldPos = pos;
        loadOrder();
        if (had || wasDeleted) {
            QHash<qint64, int> at;
            at.reserve(rowids.size());
            for (int i = 0; i < rowids.size(); ++i) at.insert(rowids[i], i);
            if (had && at.contains(old[oldPos])) {
                pos = at.value(old[oldPos]);
                return;
            }
            int k = had ? oldPos + 1 : oldPos;
            while (k < old.size() && !at.contains(old[k])) ++k;
            pos = k < old.size() ? at.value(old[k]) : count();
            deletedCurrent = true;
        } else if (wasEof) {
            pos = count();
        }
    }
    // Our own write changes the stamp; when nothing else changed meanwhile, the order is current.
    Stamp stampBeforeWrite() { return kind == RecordsetKind::Table && live ? connectionStamp(dbi()) : Stamp(); }
    void afterOwnWrite(const Stamp &before) {
        if (before.valid() && before == seenStamp) seenStamp = connectionStamp(dbi());
    }

    // Position where a record with key k and rowid id belongs in the index order.
    int orderedSlot(const Key &k, qint64 id) const {
        const int parts = int(index.columns.size());
        int lo = 0, hi = int(rowids.size());
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            int c = compareKeys(keys[mid], k, index.desc, parts);
            if (!c) c = rowids[mid] < id ? -1 : (rowids[mid] > id ? 1 : 0);
            if (c < 0) lo = mid + 1;
            else hi = mid;
        }
        return lo;
    }

    void loadMaterialised() {
        Database::Impl *d = dbi();
        rows.clear();
        rowids.clear();
        if (!tableName.isEmpty()) {
            QStringList cols;
            for (const FieldInfo &f : fields) cols.append(quoteId(f.name));
            Stmt s = d->prepare(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid")
                                    .arg(cols.join(QLatin1String(", ")), quoteId(meta->name)));
            while (s.step()) {
                rowids.append(s.int64(0));
                Row r(fields.size());
                for (int i = 0; i < fields.size(); ++i) r[i] = s.raw(i + 1);
                rows.append(std::move(r));
            }
            return;
        }
        loadSql(false);
    }

    // SQL source: rows in memory; a simple select of one table keeps its rowids for writing.
    void loadSql(bool describe) {
        Database::Impl *d = dbi();
        rowsStamp = connectionStamp(d);
        rereadRows = {-1};   // every row as read
        const auto fieldOf = statementFields(d, sql);
        QString text = rewriteQuery(moneyAggregates(sql, fieldOf), d->textColumnNames());
        const bool withRowid = hasRowids;
        if (withRowid) {
            const int at = text.indexOf(QRegularExpression(QStringLiteral("\\bselect\\b"),
                                                           QRegularExpression::CaseInsensitiveOption));
            text.insert(at + 6, QStringLiteral(" %1.rowid AS __qv_rowid, ").arg(quoteId(meta->name)));
        }
        Stmt s = d->prepareOnce(text);
        s.bindAll(typedComparisons(sql, params, false, fieldOf));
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
        rows.clear();
        rowids.clear();
        while (s.step()) {
            if (withRowid) rowids.append(s.int64(0));
            Row r(n);
            for (int i = 0; i < n; ++i) r[i] = s.raw(i + first);
            rows.append(std::move(r));
        }
        if (describe) {
            for (int c = 0; c < n; ++c) {
                if (fields[c].size != -1) continue;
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

    // Which rows satisfy a find condition.
    std::function<bool(int)> matcher(const QString &cond, const QVariantList &params) {
        Database::Impl *d = dbi();
        if (live) {
            QSet<QString> texts;
            for (const FieldInfo &f : std::as_const(fields))
                if (kindOf(f.type) == 't') texts.insert(f.name.toLower());
            const QString q = rewriteQuery(
                QStringLiteral("SELECT rowid FROM %1 WHERE ").arg(quoteId(meta->name)) + cond, texts);
            auto hits = std::make_shared<QSet<qint64>>();
            try {
                Stmt s = d->prepare(q);
                const auto m = meta;
                s.bindAll(typedComparisons(cond, params, true, [m](const QString &n) -> const FieldInfo * {
                    const int f = m->fieldIndex(n);
                    return f >= 0 ? &m->fields[f] : nullptr;
                }));
                while (s.step()) hits->insert(s.int64(0));
            } catch (const Error &e) {
                if (e.number() == 3061)
                    throw Error(3070, QStringLiteral("O mecanismo de banco de dados não reconhece um "
                                                     "nome de campo da expressão '%1'.").arg(cond));
                throw;
            }
            return [this, hits](int i) { return hits->contains(rowids[i]); };
        }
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

// ---- opening ---------------------------------------------------------------------------------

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
            r->loadOrder();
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
    r->pos = 0;
    return rs;
}

// ---- Recordset -------------------------------------------------------------------------------

RecordsetKind Recordset::kind() const { return d->kind; }
QString Recordset::tableName() const { return d->tableName; }
bool Recordset::isOpen() const { return d->open && d->db->d->open; }

void Recordset::close() {
    d->check();
    d->open = false;
    d->rows.clear();
    d->rowids.clear();
    d->keys.clear();
    d->block.clear();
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
    d->refreshIfStale();
    if (d->count() == 0) throw noCurrentError();
    d->leave();
    d->pos = 0;
}

void Recordset::moveLast() {
    d->check();
    d->refreshIfStale();
    if (d->count() == 0) throw noCurrentError();
    d->leave();
    d->pos = d->count() - 1;
}

void Recordset::moveNext() {
    d->check();
    d->refreshIfStale();
    const int n = d->count();
    if (d->deletedCurrent) {
        d->leave();   // the position already holds the record after the deleted one
        if (d->pos > n) d->pos = n;
        return;
    }
    if (n == 0 || d->pos >= n) throw noCurrentError();
    d->leave();
    ++d->pos;
}

void Recordset::movePrevious() {
    d->check();
    d->refreshIfStale();
    const int n = d->count();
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
    const int n = d->count();
    if (!d->hasCurrent() && !d->deletedCurrent) throw noCurrentError();
    // From a deleted record, count from where it stood (its follower now holds its place).
    const int base = d->deletedCurrent ? d->pos - 1 : d->pos;
    d->leave();
    d->pos = qBound(-1, base + rows, n);
}

bool Recordset::bof() const {
    d->check();
    return d->count() == 0 || d->pos < 0;
}

bool Recordset::eof() const {
    d->check();
    return d->count() == 0 || d->pos >= d->count();
}

int Recordset::recordCount() const {
    d->check();
    d->refreshIfStale();
    return d->count();
}

int Recordset::absolutePosition() const {
    d->check();
    return d->hasCurrent() ? d->pos : -1;
}

void Recordset::setAbsolutePosition(int pos) {
    d->check();
    if (pos < 0 || pos >= d->count()) throw invalidArgument();
    d->leave();
    d->pos = pos;
}

double Recordset::percentPosition() const {
    d->check();
    const int n = d->count();
    if (n == 0 || !d->hasCurrent()) return 0;
    if (n == 1) return 100;
    return double(d->pos) * 100.0 / double(n - 1);
}

void Recordset::setPercentPosition(double pct) {
    d->check();
    if (pct < 0 || pct > 100) throw invalidArgument();
    const int n = d->count();
    if (n == 0) throw noCurrentError();
    d->leave();
    d->pos = qBound(0, int(std::lround(pct * (n - 1) / 100.0)), n - 1);
}

Bookmark Recordset::bookmark() const {
    d->check();
    d->requireCurrent();
    return d->hasRowids || d->live ? d->rowids[d->pos] : Bookmark(d->pos);
}

void Recordset::setBookmark(Bookmark b) {
    d->check();
    int at = -1;
    if (d->hasRowids || d->live) at = int(d->rowids.indexOf(b));
    else if (b >= 0 && b < d->count()) at = int(b);
    if (at < 0) throw Error(3159, QStringLiteral("Indicador inválido."));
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
    const qint64 cur = had ? d->rowids[d->pos] : -1;
    const bool wasEof = !had && d->pos >= d->count();
    d->leave();
    d->hasIndex = im != nullptr;
    d->index = im ? *im : IndexMeta();
    d->loadOrder();
    if (had) {
        const int at = int(d->rowids.indexOf(cur));
        d->pos = at >= 0 ? at : 0;
    } else {
        d->pos = wasEof ? d->count() : -1;
        if (d->count() > 0 && !wasEof) d->pos = 0;
    }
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
    d->refreshIfStale();
    const int n = d->count();
    auto cmpAt = [&](int r) { return compareKeys(d->keys[r], sk, d->index.desc, parts); };
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (cmpAt(mid) < 0) lo = mid + 1;
        else hi = mid;
    }
    const int lower = lo;   // first >= key
    lo = lower;
    hi = n;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (cmpAt(mid) <= 0) lo = mid + 1;
        else hi = mid;
    }
    const int upper = lo;   // first > key
    int found = -1;
    if (cmp == QLatin1String("=")) found = (lower < n && cmpAt(lower) == 0) ? lower : -1;
    else if (cmp == QLatin1String(">=")) found = lower < n ? lower : -1;
    else if (cmp == QLatin1String(">")) found = upper < n ? upper : -1;
    else if (cmp == QLatin1String("<=")) found = upper - 1;
    else if (cmp == QLatin1String("<")) found = lower - 1;
    else throw invalidArgument();
    d->leave();
    d->noMatch = found < 0;
    d->pos = found < 0 ? n : found;
}

bool Recordset::noMatch() const {
    d->check();
    return d->noMatch;
}

static void find(Recordset::Impl *d, int direction, bool fromEnd, const QString &cond,
                 const QVariantList &params) {
    d->check();
    if (fromEnd) d->refreshIfStale();
    const int n = d->count();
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
    const qint64 id = d->rowids[d->pos];
    // The engine reads the record again when editing starts.
    d->buffer = d->fetchFresh(id);
    d->block.remove(id);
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
    const auto &meta = d->meta;
    d->checkUnique();
    seamBeforeWrite(meta->name);
    const Stamp before = d->stampBeforeWrite();
    QStringList cols;
    QVariantList values;
    for (int i = 0; i < d->fields.size(); ++i) {
        if (!d->changed[i]) continue;
        cols.append(quoteId(meta->fields[d->baseCol[i]].name));
        values.append(d->buffer[i]);
    }
    const int n = d->count();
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
        db->wrote();
        d->lastModified = id;
        const Row fresh = d->fetchFresh(id);
        int slot;
        if (d->live) {
            if (d->hasIndex) {
                const Key k = d->keyOf(fresh);
                slot = d->orderedSlot(k, id);
                d->keys.insert(slot, k);
            } else {
                slot = int(d->rowids.size());
            }
            d->rowids.insert(slot, id);
        } else {
            slot = int(d->rows.size());
            d->rows.append(fresh);
            d->rowids.append(id);
        }
        if (d->pos >= n) d->pos = d->count();
        else if (d->pos >= 0 && slot <= d->pos) ++d->pos;
        d->mode = 0;
        d->afterOwnWrite(before);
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
        db->wrote();
    }
    d->lastModified = id;
    d->mode = 0;
    d->afterOwnWrite(before);
    const Row fresh = d->fetchFresh(id);
    if (d->live) {
        d->block.insert(id, fresh);
        if (d->hasIndex && d->pos >= 0 && d->pos < n && d->rowids[d->pos] == id) {
            bool keyChanged = false;
            for (int c : d->index.columns) keyChanged = keyChanged || d->changed[c];
            if (keyChanged) {
                d->rowids.remove(d->pos);
                d->keys.remove(d->pos);
                const Key k = d->keyOf(fresh);
                const int slot = d->orderedSlot(k, id);
                d->rowids.insert(slot, id);
                d->keys.insert(slot, k);
                d->pos = slot;
            }
        }
    } else if (d->pos >= 0 && d->pos < n && d->rowids[d->pos] == id) {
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
    const qint64 id = d->rowids[d->pos];
    const Stamp before = d->stampBeforeWrite();
    {
        Stmt s = db->prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteId(d->meta->name)));
        s.bind(1, id);
        s.step();
    }
    if (sqlite3_changes(db->h) == 0) throw deletedRecord();
    db->wrote();
    d->mode = 0;
    d->rowids.remove(d->pos);
    if (d->hasIndex && d->live) d->keys.remove(d->pos);
    if (!d->live) d->rows.remove(d->pos);
    d->block.remove(id);
    d->deletedCurrent = true;
    d->afterOwnWrite(before);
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
        d->loadOrder();
    } else if (!d->tableName.isEmpty()) {
        d->loadMaterialised();
    } else {
        d->loadSql(false);
    }
    d->pos = 0;
}

}  // namespace qv
