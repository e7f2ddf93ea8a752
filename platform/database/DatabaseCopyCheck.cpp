// Whether a saved copy may take the working file's place: it holds what its schema version
// promises, each field as the schema keeps it, and nothing the schema has not (triggers, views,
// virtual tables, indexes of its own), told in the office's words when it does not.
#include "platform/database/DatabaseSchema.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/database/DatabaseVersions.h"

#include <QDebug>
#include <QRegularExpression>

namespace qv {

using namespace dbs;

namespace {

// "a tabela de alunos": in the office's words where it has them, else by the table's name.
QString tableInWords(const Delivered &d, const QString &table) {
    const QString words = d.words.value(table.toLower());
    return QStringLiteral("a tabela %1").arg(words.isEmpty() ? table : words);
}

QString kindInWords(const Column &c) {
    if (c.stored == 'B') return QStringLiteral("dados binários");
    switch (c.type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: return QStringLiteral("número inteiro");
    case FieldType::Counter: return QStringLiteral("contador");
    case FieldType::Single:
    case FieldType::Double: return QStringLiteral("número");
    case FieldType::Currency: return QStringLiteral("valor em dinheiro");
    case FieldType::Date: return QStringLiteral("data");
    case FieldType::Boolean: return QStringLiteral("sim/não");
    case FieldType::Text:
    case FieldType::Memo: return c.stored == 'T' ? QStringLiteral("texto") : QStringLiteral("número");
    }
    return QStringLiteral("outro tipo");
}

// Triggers, views and virtual tables: a copy of the school's data holds none, and a trigger would
// run inside the program's own statements once the copy is the working file.
QStringList foreignObjects(sqlite3 *db, const Delivered &d) {
    QStringList out;
    dbs::Statement read(db, "SELECT type, name, tbl_name FROM sqlite_master "
                            "WHERE type IN ('trigger', 'view') OR (type = 'table' AND rootpage = 0) "
                            "ORDER BY type DESC, name");
    while (sqlite3_step(read.st) == SQLITE_ROW) {
        const QString type = read.text(0), name = read.text(1);
        if (type == QLatin1String("trigger"))
            out << QStringLiteral("o gatilho \"%1\" (d%2)").arg(name, tableInWords(d, read.text(2)));
        else if (type == QLatin1String("view"))
            out << QStringLiteral("a visão \"%1\"").arg(name);
        else
            out << QStringLiteral("a tabela virtual \"%1\"").arg(name);
    }
    return out;
}

// The copy's indexes as the declared steps of the later versions leave them.
void stepIndexes(Indexes &have, const SchemaStep &st) {
    const QString t = st.table.toLower();
    for (auto it = have.begin(); it != have.end();) {
        Index &i = it.value();
        bool drop = false;
        switch (st.kind) {
        case SchemaStep::RenameTable:
            if (i.table == t) i.table = st.to.toLower();
            break;
        case SchemaStep::DropTable: drop = i.table == t; break;
        case SchemaStep::RenameField:
            if (i.table == t) i.cols.replaceInStrings(QRegularExpression(QStringLiteral("^%1$").arg(
                                                          QRegularExpression::escape(st.field.toLower()))),
                                                      st.to.toLower());
            break;
        case SchemaStep::DropField: drop = i.table == t && i.cols.contains(st.field.toLower()); break;
        case SchemaStep::DropIndex:
            drop = (t.isEmpty() || i.table == t) &&
                   (it.key() == i.table + QLatin1String("__") + st.field.toLower() || it.key() == st.field.toLower());
            break;
        }
        if (drop) it = have.erase(it);
        else ++it;
    }
    if (st.kind != SchemaStep::RenameTable) return;
    // Its indexes take the new name's prefix, as the upgrade renames them.
    const QString prefix = t + QLatin1String("__");
    for (const QString &name : have.keys()) {
        if (!name.startsWith(prefix)) continue;
        Index moved = have.take(name);
        moved.name = st.to + QLatin1String("__") + moved.name.mid(prefix.size());
        have.insert(moved.name.toLower(), moved);
    }
}

// An index of the copy by what it does, never by its name in the file ("tblCadastro__NomeUnico"
// tells the office nothing): what a unique one keeps from repeating, or the order another gives
// the rows, and where. Fields are spelt as the schema spells them.
QString indexInWords(const Delivered &d, const Index &i) {
    const Table *t = nullptr;
    if (auto found = d.tables.constFind(i.table); found != d.tables.constEnd()) t = &found.value();
    QStringList fields;
    // A key of an expression has a column without a name.
    const bool computed = i.cols.isEmpty() || i.cols.contains(QString());
    for (const QString &c : i.cols) {
        QString spelt = c;
        if (t)
            for (const QString &n : t->order)
                if (n.compare(c, Qt::CaseInsensitive) == 0) spelt = n;
        fields << QLatin1Char('"') + spelt + QLatin1Char('"');
    }
    QString named;
    if (!computed) {
        const QString last = fields.takeLast();
        named = fields.isEmpty() ? last : fields.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
    }
    const QString where = QLatin1Char('n') + tableInWords(d, i.table);
    const bool several = i.cols.size() > 1;
    if (i.unique) {
        if (named.isEmpty()) return QStringLiteral("uma regra que não deixa repetir valores calculados %1").arg(where);
        return QStringLiteral("uma regra que não deixa repetir %1 %2 %3")
            .arg(several ? QStringLiteral("a combinação dos campos") : QStringLiteral("o campo"), named, where);
    }
    if (named.isEmpty()) return QStringLiteral("uma ordem dos registros por valores calculados %1").arg(where);
    return QStringLiteral("uma ordem dos registros %1 %2 %3")
        .arg(several ? QStringLiteral("pelos campos") : QStringLiteral("pelo campo"), named, where);
}

// "o gatilho "x", uma ordem dos registros … e mais 3"
QString listed(const QStringList &items) {
    constexpr int kShown = 3;
    QStringList shown = items.mid(0, kShown);
    if (items.size() > kShown) shown << QStringLiteral("mais %1").arg(items.size() - kShown);
    if (shown.size() == 1) return shown.first();
    const QString last = shown.takeLast();
    return shown.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

}  // namespace

dbs::SchemaCheck dbs::checkSchemaOfItsVersion(sqlite3 *db) {
    SchemaCheck out;
    out.stamp = userVersion(db);
    const auto want = deliveredSchema(schemaReferenceFolder());
    out.latest = want->version;
    if (out.stamp <= 0) {   // not a database the program made
        out.result = SchemaCheck::NotStamped;
        return out;
    }
    if (out.stamp > want->version) {
        out.result = SchemaCheck::Newer;
        return out;
    }
    out.what = foreignObjects(db, *want);
    // The file's schema as the declared steps of the later versions would leave it: names as
    // today's, and what a drop removes no longer expected.
    Schema have = readSchema(db);
    Indexes indexes = readIndexes(db);
    int dropped = 0;
    int required = countedItems(out.stamp);
    for (const SchemaVersionEntry &v : want->versions) {
        if (v.number == out.stamp) required = v.items;
        if (v.number <= out.stamp) continue;
        for (const SchemaStep &st : v.steps) {
            stepIndexes(indexes, st);
            const QString t = st.table.toLower();
            auto found = have.find(t);
            switch (st.kind) {
            case SchemaStep::RenameTable:
                if (found != have.end() && !have.contains(st.to.toLower())) {
                    Table moved = *found;
                    moved.name = st.to;
                    have.erase(found);
                    have.insert(st.to.toLower(), moved);
                }
                break;
            case SchemaStep::DropTable:
                if (found != have.end()) {
                    dropped += 1 + int(found->cols.size());
                    have.erase(found);
                }
                break;
            case SchemaStep::RenameField:
                if (found != have.end() && found->cols.contains(st.field.toLower()) &&
                    !found->cols.contains(st.to.toLower()))
                    found->cols.insert(st.to.toLower(), found->cols.take(st.field.toLower()));
                break;
            case SchemaStep::DropField:
                if (found != have.end() && found->cols.remove(st.field.toLower())) ++dropped;
                break;
            case SchemaStep::DropIndex: break;
            }
        }
    }
    // An index the schema has not (or not so) would refuse the program's rows or order them
    // by rules it does not know.
    QStringList names = indexes.keys();
    names.sort();
    for (const QString &name : std::as_const(names)) {
        const Index &i = indexes[name];
        if (!(want->indexes.value(name) == i))
            out.what << indexInWords(*want, i);
    }
    if (!out.what.isEmpty()) {
        out.result = SchemaCheck::Foreign;
        return out;
    }
    int held = 0, fieldsHeld = 0;
    QStringList missingTables, shortTables;
    // Field names and declared types go to the log: the office never meets them.
    QStringList logged;
    for (const Table &t : want->tables) {
        const auto found = have.constFind(t.name.toLower());
        if (found == have.constEnd()) {
            missingTables << t.name;
            continue;
        }
        ++held;
        for (const QString &name : t.order) {
            const Column &c = t.cols.value(name.toLower());
            const auto col = found->cols.constFind(name.toLower());
            if (col == found->cols.constEnd()) {
                if (!shortTables.contains(t.name)) shortTables << t.name;
                logged << t.name + QLatin1Char('.') + name;
                continue;
            }
            if (typeFamily(col->type) != typeFamily(c.type) || col->stored != c.stored) {
                qWarning().noquote() << QStringLiteral("%1.%2 declarado %3").arg(t.name, name, col->declared);
                out.result = SchemaCheck::OtherType;
                out.what << QStringLiteral("um campo d%1 guarda %2, e não %3")
                                .arg(tableInWords(*want, t.name), kindInWords(*col), kindInWords(c));
                return out;
            }
            ++held;
            ++fieldsHeld;
        }
    }
    // Not one field of the schema: a database of some other program.
    if (fieldsHeld == 0) {
        out.result = SchemaCheck::NotStamped;
        return out;
    }
    const bool holds = out.stamp >= want->version ? held == want->items : held >= required - dropped;
    if (!holds) {
        out.result = SchemaCheck::Lacks;
        if (!logged.isEmpty()) qWarning().noquote() << QStringLiteral("faltam %1").arg(logged.join(QStringLiteral(", ")));
        missingTables.sort(Qt::CaseInsensitive);
        shortTables.sort(Qt::CaseInsensitive);
        for (const QString &t : std::as_const(missingTables)) out.what << tableInWords(*want, t);
        if (out.what.isEmpty())
            for (const QString &t : std::as_const(shortTables))
                out.what << QStringLiteral("todos os campos d%1").arg(tableInWords(*want, t));
    }
    return out;
}

QString dbs::SchemaCheck::refusal(const QString &file) const {
    switch (result) {
    case Holds: return {};
    case NotStamped:
        return QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema.").arg(file);
    case Newer:
        return QStringLiteral("O arquivo %1 foi gravado por uma versão mais nova do programa (versão %2 do "
                              "banco de dados; este programa conhece até a versão %3). Instale a versão mais "
                              "nova do programa para usá-lo.")
            .arg(file).arg(stamp).arg(latest);
    case Lacks: {
        QStringList nor = what.mid(0, 3);
        if (what.size() > 3)
            nor << (what.first().startsWith(QLatin1String("todos")) ? QStringLiteral("os de outras %1 tabelas")
                                                                      : QStringLiteral("outras %1 tabelas"))
                       .arg(what.size() - 3);
        return QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema: não tem %2, e a versão %3 "
                              "do banco de dados, que ele diz ser, tem.")
            .arg(file, nor.join(QStringLiteral(" nem "))).arg(stamp);
    }
    case OtherType:
        return QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema: %2.").arg(file, what.value(0));
    case Foreign:
        return QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema: além dos dados, ele traz %2, "
                              "que o banco de dados do sistema não tem e que agiria sobre os dados depois de "
                              "restaurado. Use uma cópia feita pelo próprio sistema.")
            .arg(file, listed(what));
    }
    return {};
}

}  // namespace qv
