// What the layer knows of a file's tables, fields and indexes, read again only when the
// file's schema changed, and shared by the connections of one file.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"

#include <QDebug>
#include <QtEndian>

namespace qv {

using namespace dbi;

namespace {

// Schema knowledge shared by the connections of one file, valid for one schema version.
struct SchemaCache {
    int version = -1;
    std::shared_ptr<const QHash<QString, std::shared_ptr<const TableMeta>>> tables;
};
QHash<QString, SchemaCache> &schemaCaches() {
    static QHash<QString, SchemaCache> c;
    return c;
}

// The schema cookie (header bytes 40..43), read the same way: no lock taken, no journal looked
// for. False for a file too short to hold a header yet.
bool readSchemaCookie(sqlite3_file *file, int *out) {
    if (!file || !file->pMethods) return false;
    unsigned char b[4] = {0, 0, 0, 0};
    if (file->pMethods->xRead(file, b, 4, 40) != SQLITE_OK) return false;
    *out = int(qFromBigEndian<quint32>(b));
    return true;
}

QList<FieldInfo> temporaryFields(Database::Impl *d, const QString &declared) {
    QList<FieldInfo> out;
    Stmt s = d->prepareOnce(QStringLiteral("PRAGMA %1.table_info(%2)").arg(QLatin1String(ScratchSchema), quoteId(declared)));
    while (s.step()) {
        FieldInfo f;
        f.name = s.raw(1).toString();
        f.type = typeFromDeclared(s.raw(2).toString(), s.int64(5) > 0, &f.size);
        out.append(f);
    }
    return out;
}

}  // namespace

namespace dbi {

// A table of the connection's own (TEMPORARY): made outside the file, so making and dropping it
// writes nothing to the file, takes no lock and leaves the file's schema as it was. It has no
// indexes; of the layer's descriptions only hasTable and fields know it.
//
// It lives in an in-memory database attached to the connection (ScratchSchema), not in SQLite's
// own TEMP space: SQLite compiles anew every statement of the connection after any change to the
// TEMP schema, and the name search makes and drops its scratch table at every search, so each
// window's reads after it were compiled again (about a fifth of a millisecond a statement).
bool temporaryTable(Database::Impl *d, const QString &name, QString *declared) {
    if (!d->scratchAttached) return false;
    Stmt s = d->prepare(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
                            .arg(QLatin1String(ScratchSchema)));
    s.bind(1, name);
    if (!s.step()) return false;
    if (declared) *declared = s.raw(0).toString();
    return true;
}

void attachScratch(Database::Impl *d) {
    if (d->scratchAttached) return;
    d->exec(QStringLiteral("ATTACH DATABASE ':memory:' AS %1").arg(QLatin1String(ScratchSchema)));
    d->scratchAttached = true;
}

Error notFound(const QString &name) {
    // The office never meets a table's name: it goes to the log.
    qWarning().noquote() << QStringLiteral("Tabela ou índice inexistente: %1").arg(name);
    return Error(err::ObjectNotFound,
                 QStringLiteral("Não foi possível localizar uma parte dos dados no banco de dados."));
}

}  // namespace dbi

void Database::Impl::refreshSchema() {
    checkOpen();
    // Outside a transaction the file's header says whether anybody changed the schema since we read
    // it, without the lock and journal check of a statement. Inside one our own uncommitted
    // changes count, which only SQLite knows.
    if (int cookie = 0; tables && schemaVersion >= 0 && sqlite3_get_autocommit(h)
                        && readSchemaCookie(file, &cookie) && cookie == schemaVersion)
        return;
    int version;
    {
        Stmt s = prepare(QStringLiteral("PRAGMA schema_version"));
        s.step();
        version = int(s.int64(0));
    }
    if (version != schemaVersion) {
        // A kept "SELECT *" would still describe the old columns until stepped, and so would a new
        // one until SQLite itself rereads the schema, which a statement reading a table makes it do.
        finalizeIdle();
        sqlite3_exec(h, "SELECT 1 FROM sqlite_master LIMIT 0", nullptr, nullptr, nullptr);
    }
    if (version == schemaVersion && tables) return;
    SchemaCache &shared = schemaCaches()[path + QLatin1Char('|') + fileIdentity(path)];
    const bool autocommit = sqlite3_get_autocommit(h) != 0;
    if (shared.version == version && shared.tables && autocommit) {
        schemaVersion = version;
        tables = shared.tables;
        return;
    }
    auto map = std::make_shared<QHash<QString, std::shared_ptr<const TableMeta>>>();
    QList<QPair<QString, QString>> names;
    // Each table's statement with its indexes' names and statements: a table whose signature is
    // as before keeps what was read of it, so a work table made or dropped does not have every
    // other table read again.
    QHash<QString, QString> signatures;
    {
        Stmt s = prepareOnce(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                            "WHERE type IN ('table', 'index') ORDER BY type DESC, name"));
        while (s.step()) {
            const QString name = s.raw(1).toString(), sql = s.raw(3).toString();
            if (s.raw(0).toString() == QLatin1String("table")) {
                if (name.startsWith(QLatin1String("sqlite"), Qt::CaseInsensitive)) continue;
                names.append({name, sql});
                signatures.insert(name.toLower(), sql);
            } else {
                QString &signature = signatures[s.raw(2).toString().toLower()];
                signature += QLatin1Char('\n') + name + QLatin1Char('\n') + sql;
            }
        }
    }
    const auto earlier = tables ? tables : shared.tables;
    for (const auto &[name, createSql] : names) {
        const QString signature = signatures.value(name.toLower());
        if (earlier) {
            const std::shared_ptr<const TableMeta> same = earlier->value(name.toLower());
            if (same && same->name == name && same->signature == signature) {
                map->insert(name.toLower(), same);
                continue;
            }
        }
        auto t = std::make_shared<TableMeta>();
        t->name = name;
        t->signature = signature;
        {
            Stmt s = prepareOnce(QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(name)));
            int pkCount = 0;
            QList<int> pks;
            while (s.step()) {
                FieldInfo f;
                f.name = s.raw(1).toString();
                const bool pk = s.int64(5) > 0;
                f.type = typeFromDeclared(s.raw(2).toString(), pk, &f.size);
                if (pk) {
                    ++pkCount;
                    pks.append(int(t->fields.size()));
                }
                t->byName.insert(f.name.toLower(), int(t->fields.size()));
                t->fields.append(f);
                // The default as SQL text: a number or a quoted text.
                QVariant dflt;
                const QString text = s.raw(4).toString().trimmed();
                if (text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\'')) && text.size() >= 2) {
                    dflt = text.mid(1, text.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
                } else if (!text.isEmpty() && text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) != 0) {
                    bool okInt = false, okReal = false;
                    const qlonglong i = text.toLongLong(&okInt);
                    const double r = text.toDouble(&okReal);
                    if (okInt) dflt = i;
                    else if (okReal) dflt = r;
                    else if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) dflt = qlonglong(1);
                    else if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) dflt = qlonglong(0);
                }
                t->defaults.append(dflt);
            }
            // Only a lone INTEGER PRIMARY KEY is the rowid, given by the database.
            for (int p : pks) {
                if (pkCount == 1 && t->fields[p].type == FieldType::Counter) t->counter = p;
                else if (t->fields[p].type == FieldType::Counter) t->fields[p].type = FieldType::Long;
            }
        }
        Q_UNUSED(createSql);
        t->quotedName = quoteId(name);
        QStringList quoted;
        for (const FieldInfo &f : std::as_const(t->fields)) quoted.append(quoteId(f.name));
        t->columnList = quoted.join(QLatin1String(", "));
        t->rows = rowReading(t->quotedName, t->columnList);
        QList<QPair<QString, bool>> idx;
        {
            Stmt s = prepareOnce(QStringLiteral("PRAGMA index_list(%1)").arg(quoteId(name)));
            while (s.step()) idx.append({s.raw(1).toString(), s.int64(2) != 0});
        }
        for (const auto &[phys, unique] : idx) {
            IndexMeta im;
            im.physical = phys;
            im.unique = unique;
            const QString prefix = name + QLatin1String("__");
            if (phys.startsWith(prefix, Qt::CaseInsensitive)) im.name = phys.mid(prefix.size());
            else if (phys.startsWith(QLatin1String("sqlite_autoindex"))) im.name = QStringLiteral("PrimaryKey");
            else im.name = phys;
            im.primary = im.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0;
            Stmt s = prepareOnce(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteId(phys)));
            while (s.step()) {
                if (s.int64(5) == 0) continue;   // not a key column
                const int cid = int(s.int64(1));
                if (cid < 0) continue;
                im.columns.append(cid);
                im.desc.append(s.int64(3) != 0);
            }
            t->indexes.append(im);
        }
        if (t->counter < 0)
            for (const IndexMeta &im : std::as_const(t->indexes))
                for (int col : im.columns)
                    if (im.unique && !t->key.contains(col)) t->key.append(col);
        // With no unique index, the codes, numbers and dates its indexes hold tell a record (the
        // teacher's code, a debit's student, the holiday's day): an edit rarely changes them, where
        // a text of an index (a name) is changed in ordinary edits.
        if (t->counter < 0 && t->key.isEmpty())
            for (const IndexMeta &im : std::as_const(t->indexes))
                for (int col : im.columns)
                    if (t->fields[col].type != FieldType::Text && t->fields[col].type != FieldType::Memo &&
                        t->fields[col].type != FieldType::Boolean &&
                        !t->key.contains(col))
                        t->key.append(col);
        map->insert(name.toLower(), t);
    }
    schemaVersion = version;
    tables = map;
    if (autocommit) {
        shared.version = version;
        shared.tables = map;
    }
}

std::shared_ptr<const TableMeta> Database::Impl::table(const QString &name) {
    refreshSchema();
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) n = n.mid(1, n.size() - 2);
    if (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))) n = n.mid(1, n.size() - 2);
    return tables->value(n.toLower());
}

bool Database::hasTable(const QString &name) const {
    Impl *const x = live();
    return x->table(name) != nullptr || temporaryTable(x, name);
}

QStringList Database::tableNames() const {
    Impl *const x = live();
    x->refreshSchema();
    QStringList out;
    for (const auto &t : std::as_const(*x->tables)) out.append(t->name);
    out.sort(Qt::CaseInsensitive);
    return out;
}

QList<FieldInfo> Database::fields(const QString &table) const {
    Impl *const x = live();
    auto t = x->table(table);
    if (QString temporary; !t && temporaryTable(x, table, &temporary)) return temporaryFields(x, temporary);
    if (!t) throw notFound(table);
    return t->fields;
}

QStringList Database::indexNames(const QString &table) const {
    Impl *const x = live();
    auto t = x->table(table);
    if (!t) throw notFound(table);
    QStringList out;
    for (const IndexMeta &i : t->indexes) out.append(i.name);
    return out;
}

}  // namespace qv
