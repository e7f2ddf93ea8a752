// One prepared insert for the rows of a loop.
#include "platform/database/TableInsert.h"
#include "platform/database/DatabasePrivate.h"

namespace qv {

using namespace dbi;

struct TableInsert::Impl {
    DatabasePtr db;
    std::shared_ptr<const TableMeta> meta;
    QList<FieldInfo> fields;   // the target of each value
    QString sql;
};

TableInsert::TableInsert(Database &db, const QString &table, const QStringList &fields)
    : d(std::make_unique<Impl>()) {
    d->db = db.shared_from_this();
    Database::Impl *x = db.live();
    d->meta = x->table(table);
    if (!d->meta) throw Error(err::ObjectNotFound, QStringLiteral("Não foi possível localizar o objeto '%1'.").arg(table));
    QStringList cols, marks;
    for (const QString &name : fields) {
        const int f = d->meta->fieldIndex(name);
        if (f < 0) throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(name));
        const FieldInfo &info = d->meta->fields[f];
        if (info.type == FieldType::Counter || f == d->meta->counter)
            throw Error(3164, QStringLiteral("O campo '%1' não pode ser atualizado.").arg(info.name));
        d->fields.append(info);
        cols.append(quoteId(info.name));
        marks.append(QStringLiteral("?"));
    }
    d->sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(quoteId(d->meta->name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

TableInsert::~TableInsert() = default;

void TableInsert::add(const QVariantList &values) {
    Database::Impl *x = d->db->live();
    if (values.size() != d->fields.size())
        throw Error(err::Generic, QStringLiteral("Número de valores diferente do número de campos."));
    QVariantList stored;
    stored.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) stored.append(storeValue(d->fields[i], values[i]));
    struct Settle {
        Database::Impl *x;
        ~Settle() { x->settle(); }
    } settle{x};
    if (dbi::beforeWrite) dbi::beforeWrite(d->meta->name);
    Stmt s = x->prepare(d->sql);
    s.bindAll(stored);
    s.step();
}

}  // namespace qv
