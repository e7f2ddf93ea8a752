// Forward-only reads: a statement stepped row by row, described as a snapshot of it is.
#include "platform/database/Query.h"
#include "platform/database/DatabasePrivate.h"

namespace qv {

using namespace dbi;

namespace {
// The queries still reading, so the handle they read through can end them when it closes.
QList<Query::Impl *> &openQueries() {
    static QList<Query::Impl *> q;
    return q;
}
}  // namespace

struct Query::Impl {
    DatabasePtr db;
    Database::Impl *x = nullptr;
    std::optional<Stmt> s;
    bool endedByHandle = false;     // its handle closed under it: the next read says so once
    QList<FieldInfo> fields;
    QVector<bool> settled;          // a computed column's type, taken from its first value
    QHash<QString, int> byName;
    mutable SpelledNames bySpelling;   // see fieldPosition
    QVector<QVariant> row;
    bool onRow = false;

    // The statement goes back to its connection (reset, or finalized when it was its own), so no
    // read lock outlives the loop. Its handle ends it before the connection can close.
    void finish() {
        if (s && !x->open) s->abandon();
        s.reset();
    }
    void checkOpen() const { db->live(); }
    int fieldPos(const QString &name) const { return fieldPosition(byName, bySpelling, name); }
};

Query::Query(Database &db, const QString &select, const QVariantList &params)
    : d(std::make_unique<Impl>()) {
    d->db = db.shared_from_this();
    d->x = db.live();
    const std::shared_ptr<const QueryShape> shape = d->x->queryShape(select);
    d->s.emplace(d->x->prepare(shape->sql));
    d->s->bindAll(typedParams(params, shape->targets));
    sqlite3_stmt *st = d->s->get();
    const int n = d->s->columnCount();
    for (int c = 0; c < n; ++c) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, c));
        const char *origin = sqlite3_column_origin_name(st, c);
        const char *table = sqlite3_column_table_name(st, c);
        // "Tabela.Campo" also names a column, for joins that repeat a field name.
        if (table && origin) {
            const QString qualified = (QString::fromUtf8(table) + QLatin1Char('.') + QString::fromUtf8(origin)).toLower();
            if (!d->byName.contains(qualified)) d->byName.insert(qualified, c);
        }
        bool known = true;
        if (const char *decl = sqlite3_column_decltype(st, c)) {
            f.type = typeFromDeclared(QString::fromUtf8(decl), false, &f.size);
        } else {
            f.type = FieldType::Memo;
            known = false;
        }
        if (!d->byName.contains(f.name.toLower())) d->byName.insert(f.name.toLower(), c);
        d->fields.append(f);
        d->settled.append(known);
    }
    openQueries().append(d.get());
}

Query::~Query() {
    openQueries().removeOne(d.get());
    d->finish();
}

bool Query::next() {
    d->onRow = false;
    if (d->endedByHandle) {
        d->endedByHandle = false;
        d->checkOpen();
    }
    if (!d->s) return false;
    if (!d->db->isOpen() || d->x->transactionAbandoned) {
        d->finish();
        d->checkOpen();
    }
    if (!d->s->step()) {
        d->finish();   // the read ends here, and with it its lock
        return false;
    }
    const int n = int(d->fields.size());
    d->row.resize(n);
    sqlite3_stmt *st = d->s->get();
    for (int c = 0; c < n; ++c) {
        if (!d->settled[c]) {
            const int stored = sqlite3_column_type(st, c);
            if (stored != SQLITE_NULL) {
                d->settled[c] = true;
                if (stored == SQLITE_INTEGER) d->fields[c].type = FieldType::Long;
                else if (stored == SQLITE_FLOAT) d->fields[c].type = FieldType::Double;
            }
        }
        d->row[c] = readColumn(d->fields[c], *d->s, c);
    }
    d->onRow = true;
    return true;
}

const QVariant &Query::value(int index) const {
    if (index < 0 || index >= d->fields.size())
        throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção."));
    if (!d->onRow) throw Error(err::NoCurrentRecord, QStringLiteral("Nenhum registro atual."));
    return d->row[index];
}

const QVariant &Query::value(const QString &name) const { return value(d->fieldPos(name)); }

int Query::fieldCount() const { return int(d->fields.size()); }

namespace dbi {
void endQueriesOf(const Database *db) {
    for (Query::Impl *q : QList<Query::Impl *>(openQueries()))
        if (q->db.get() == db && q->s) {
            q->finish();
            q->endedByHandle = true;
        }
}
}  // namespace dbi

}  // namespace qv
