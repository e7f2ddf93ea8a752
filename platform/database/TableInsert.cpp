// One prepared insert for the rows of a loop.
#include "platform/database/TableInsert.h"
#include "platform/database/DatabasePrivate.h"

namespace qv {

using namespace dbi;

namespace {

// A field a prepared write may set: missing is 3265, a counter 3164.
const FieldInfo &writableField(const TableMeta &meta, const QString &name) {
    const int f = meta.fieldIndex(name);
    if (f < 0) throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(name));
    const FieldInfo &info = meta.fields[f];
    // A field is refused if its type is Counter or if it sits at the table's counter position,
    // whichever marks it.
    if (info.type == FieldType::Counter || f == meta.counter)
        throw Error(err::FieldNotUpdatable, QStringLiteral("O campo '%1' não pode ser atualizado.").arg(info.name));
    return info;
}

// One row's write through the prepared statement `sql`, its values already in their stored form;
// the rows it changed, counted before the connection settles.
int writeRow(Database::Impl *x, const QString &table, KeptStmt &sql, const QVariantList &stored) {
    // Settle's destructor runs on every exit, including a throw from prepare, binding or step, so
    // the connection is settled even for a failed row.
    struct Settle {
        Database::Impl *x;
        ~Settle() { x->settle(); }
    } settle{x};
    // The hook runs before the statement is prepared, so it sees a row even when that row then
    // fails.
    if (dbi::beforeWrite) dbi::beforeWrite(table);
    Stmt s = x->prepare(sql);
    s.bindAll(stored);
    s.step();
    return sqlite3_changes(x->h);
}

}  // namespace

// The shared pointer gives this insert a share in owning the database; meta is the table as read
// at construction, and fields hold copies of each target's description in the caller's order.
struct TableInsert::Impl {
    DatabasePtr db;
    std::shared_ptr<const TableMeta> meta;
    QList<FieldInfo> fields;   // the target of each value
    KeptStmt sql;
    QVariantList stored;       // the row's values as stored, kept between rows
};

// The table and every field are checked before any SQL is built; the SQL uses the stored
// spellings, so fields "nome" and "rm" give INSERT INTO the table (Nome, Rm) VALUES (?, ?), each
// name quoted by quoteId.
TableInsert::TableInsert(Database &db, const QString &table, const QStringList &fields)
    : d(std::make_unique<Impl>()) {
    d->db = db.shared_from_this();
    Database::Impl *x = db.live();
    d->meta = x->table(table);
    if (!d->meta) throw dbi::notFound(table);
    QStringList cols, marks;
    for (const QString &name : fields) {
        const FieldInfo &info = writableField(*d->meta, name);
        d->fields.append(info);
        cols.append(quoteId(info.name));
        marks.append(QStringLiteral("?"));
    }
    d->sql.sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(quoteId(d->meta->name), cols.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

TableInsert::~TableInsert() = default;

void TableInsert::add(const QVariantList &values) {
    Database::Impl *x = d->db->live();
    // The number of values must match the number of fields given at construction; storeValue
    // converts each value and may throw midway, which leaves stored partly overwritten, and the
    // next row then overwrites all of it.
    if (values.size() != d->fields.size())
        throw Error(err::Generic, QStringLiteral("Número de valores diferente do número de campos."));
    // Reusing one list avoids a new allocation for each row.
    d->stored.resize(values.size());
    for (int i = 0; i < values.size(); ++i) d->stored[i] = storeValue(d->fields[i], values[i]);
    writeRow(x, d->meta->name, d->sql, d->stored);
}

struct TableUpdate::Impl {
    DatabasePtr db;
    std::shared_ptr<const TableMeta> meta;
    QList<FieldInfo> fields, keys;
    KeptStmt sql;
    QVariantList stored;   // kept between rows
};

TableUpdate::TableUpdate(Database &db, const QString &table, const QStringList &fields, const QStringList &keys)
    : d(std::make_unique<Impl>()) {
    d->db = db.shared_from_this();
    d->meta = db.live()->table(table);
    if (!d->meta) throw dbi::notFound(table);
    QStringList sets, wheres;
    for (const QString &name : fields) {
        const FieldInfo &info = writableField(*d->meta, name);
        d->fields.append(info);
        sets.append(quoteId(info.name) + QStringLiteral(" = ?"));
    }
    // Key fields go through fieldIndex only, not writableField, so a counter may serve as a key.
    for (const QString &name : keys) {
        const int f = d->meta->fieldIndex(name);
        if (f < 0) throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(name));
        const FieldInfo &info = d->meta->fields[f];
        // Text compares in the Portuguese order everywhere else: a key here compares numbers only.
        if (info.type == FieldType::Text || info.type == FieldType::Memo)
            throw Error(err::FieldNotUpdatable, QStringLiteral("O campo '%1' não pode ser chave desta atualização.").arg(info.name));
        d->keys.append(info);
        wheres.append(quoteId(info.name) + QStringLiteral(" = ?"));
    }
    // Placeholders come SET values first, then keys: fields A and B with key Id bind (a, b, id),
    // which is the layout set() fills.
    d->sql.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                 .arg(quoteId(d->meta->name), sets.join(QLatin1String(", ")), wheres.join(QLatin1String(" AND ")));
}

TableUpdate::~TableUpdate() = default;

int TableUpdate::set(const QVariantList &values, const QVariantList &keys) {
    Database::Impl *x = d->db->live();
    if (values.size() != d->fields.size() || keys.size() != d->keys.size())
        throw Error(err::Generic, QStringLiteral("Número de valores diferente do número de campos."));
    QVariantList &stored = d->stored;
    stored.resize(values.size() + keys.size());
    for (int i = 0; i < values.size(); ++i) stored[i] = storeValue(d->fields[i], values[i]);
    // Keys are stored at offsets after the values, matching the order of the placeholders.
    for (int i = 0; i < keys.size(); ++i) stored[values.size() + i] = storeValue(d->keys[i], keys[i]);
    // Returns the number of rows changed, 0 when no row holds those keys.
    return writeRow(x, d->meta->name, d->sql, stored);
}

}  // namespace qv

