// Whether a saved copy may take the working file's place: it holds what its schema version
// promises, each field as the schema keeps it, and nothing the schema has not (triggers, views,
// virtual tables, indexes of its own), told in the office's words when it does not.
#include "platform/database/DatabaseSchema.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/database/DatabaseVersions.h"

#include <QDebug>
#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <utility>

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

// The bare words of an SQL text, upper-case: none inside quotes, brackets or comments.
QSet<QString> bareWords(const QString &sql) {
    QSet<QString> out;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                if (sql[j] != close) continue;
                // A doubled quote stands for itself.
                if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                    ++j;
                    continue;
                }
                break;
            }
            i = j + 1;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            i = sql.indexOf(QLatin1Char('\n'), i);
            if (i < 0) break;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            i = sql.indexOf(QLatin1String("*/"), i + 2);
            if (i < 0) break;
            i += 2;
        } else if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$'))) ++j;
            if (c.isLetter() || c == QLatin1Char('_')) out.insert(sql.mid(i, j - i).toUpper());
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// What differs in a field's definition besides its kind of value, in the office's words
// ("um campo da tabela de alunos …"); empty when nothing does.
QString fieldDiffers(const Column &want, const Column &have) {
    if (have.hidden != want.hidden) return QStringLiteral("é calculado a partir de outros campos, e não digitado");
    if (have.notNull != want.notNull)
        return have.notNull ? QStringLiteral("não aceita ficar vazio, e no sistema ele pode ficar vazio")
                            : QStringLiteral("aceita ficar vazio, e no sistema ele não aceita");
    if (have.defaultValue != want.defaultValue)
        return want.defaultValue.isEmpty()
                   ? QStringLiteral("recebe um valor que ninguém digitou quando fica vazio, e no sistema ele fica vazio")
                   : QStringLiteral("recebe outro valor quando fica vazio");
    if (have.key != want.key || have.autoIncrement != want.autoIncrement)
        return QStringLiteral("é chave da tabela de outra forma que no sistema");
    if (have.collation != want.collation) return QStringLiteral("compara os textos por uma regra diferente da do sistema");
    return {};
}

// What a table's definition holds that the schema's has not, or lacks, in the office's words
// ("a tabela de alunos …"); empty when they agree.
QString tableDiffers(unsigned want, unsigned have) {
    const unsigned differ = want ^ have;
    if (!differ) return {};
    if (differ & WithoutRowid)
        return QStringLiteral("foi criada sem o número interno de cada linha, com que o sistema lê e grava os dados");
    if (differ & Strict) return QStringLiteral("foi criada no modo estrito, que recusa valores que o sistema grava nela");
    if (differ & Check) return QStringLiteral("traz uma regra que recusa valores, que a do sistema não tem");
    if (differ & OnConflict)
        return QStringLiteral("traz uma regra que substitui ou descarta linhas quando um valor se repete, que a do "
                              "sistema não tem");
    if (differ & UniqueInside) return QStringLiteral("não aceita valores repetidos num campo, e a do sistema aceita");
    if (differ & KeyIndex) return QStringLiteral("tem uma chave que a do sistema não tem");
    return QStringLiteral("depende de outra tabela, e a do sistema não");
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

// The range of a whole number's field; a fraction is read rounded.
std::pair<double, double> wholeRange(FieldType type) {
    if (type == FieldType::Byte) return {0, 255};
    if (type == FieldType::Integer) return {-32768, 32767};
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

// A value its field cannot hold, in the office's words ("um campo da tabela de alunos …"): a text
// longer than today's width (an older copy's narrower fields are widened), a whole number out of
// its field's range. Empty when every value fits. Each table is read once, SQLite handing over
// only the rows that may not fit.
QString unfitValue(sqlite3 *db, const Delivered &want, const Schema &have) {
    for (const Table &t : want.tables) {
        const auto found = have.constFind(t.name.toLower());
        // The running copies' work tables (a field Copia) are emptied by the restore.
        if (found == have.constEnd() || t.cols.contains(QStringLiteral("copia"))) continue;
        QStringList fields, conditions;
        QList<const Column *> wanted, held;
        for (const QString &name : t.order) {
            // Kept by address below: found in place, never copied out of the hash.
            const Column &c = *t.cols.constFind(name.toLower());
            const auto col = found->cols.constFind(name.toLower());
            if (col == found->cols.constEnd()) continue;
            const QString field = dbi::quoteId(col->inFile);
            if (c.type == FieldType::Text && c.size > 0) {
                // A character takes at least as many bytes as UTF-16 units: the bytes, which SQLite
                // knows without reading the text, pick the rows to count.
                conditions << QStringLiteral("length(CAST(%1 AS BLOB)) > %2").arg(field).arg(c.size);
            } else if (c.type == FieldType::Byte || c.type == FieldType::Integer || c.type == FieldType::Long ||
                       c.type == FieldType::Counter) {
                const auto [lo, hi] = wholeRange(c.type);
                conditions << QStringLiteral("((%1 < %2 OR %1 >= %3) AND typeof(%1) IN ('integer', 'real'))")
                                  .arg(field, QString::number(lo - 0.5, 'f', 1), QString::number(hi + 0.5, 'f', 1));
            } else {
                continue;
            }
            fields << field;
            wanted << &c;
            held << &*col;
        }
        if (fields.isEmpty()) continue;
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                   .arg(fields.join(QStringLiteral(", ")), dbi::quoteId(found->inFile),
                                        conditions.join(QStringLiteral(" OR ")))
                                   .toUtf8();
        Statement read(db, sql.constData());
        int rc;
        while ((rc = sqlite3_step(read.st)) == SQLITE_ROW) {
            for (int i = 0; i < wanted.size(); ++i) {
                const Column &c = *wanted[i];
                if (sqlite3_column_type(read.st, i) == SQLITE_NULL) continue;
                const QString where = QStringLiteral("%1.%2").arg(t.name, held[i]->inFile);
                if (c.type == FieldType::Text) {
                    const qsizetype length = read.text(i).size();
                    if (length <= c.size) continue;
                    qWarning().noquote() << QStringLiteral("%1: um texto de %2 caracteres").arg(where).arg(length);
                    return QStringLiteral("um campo d%1 guarda um texto de %2 caracteres, e ele comporta %3")
                        .arg(tableInWords(want, t.name)).arg(length).arg(c.size);
                }
                const int kind = sqlite3_column_type(read.st, i);
                if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) continue;
                const double value = sqlite3_column_double(read.st, i);
                const auto [lo, hi] = wholeRange(c.type);
                if (value >= lo - 0.5 && value < hi + 0.5) continue;
                const QString number = kind == SQLITE_INTEGER ? QString::number(sqlite3_column_int64(read.st, i))
                                                              : QString::number(value, 'g', 17);
                qWarning().noquote() << QStringLiteral("%1: o número %2").arg(where, number);
                return QStringLiteral("um campo d%1 guarda o número %2, que não cabe nele (vai de %3 a %4)")
                    .arg(tableInWords(want, t.name), number)
                    .arg(qint64(lo)).arg(qint64(hi));
            }
        }
        if (rc != SQLITE_DONE) throw dbi::sqliteError(db, rc);
    }
    return {};
}

}  // namespace

void dbs::readDefinitions(sqlite3 *db, Schema &schema) {
    QHash<QString, unsigned> options;
    {
        Statement list(db, "SELECT name, wr, strict FROM pragma_table_list WHERE schema = 'main'");
        while (sqlite3_step(list.st) == SQLITE_ROW)
            options.insert(list.text(0).toLower(), (sqlite3_column_int(list.st, 1) ? WithoutRowid : 0u) |
                                                       (sqlite3_column_int(list.st, 2) ? Strict : 0u));
    }
    Statement made(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
    Statement indexes(db, "SELECT origin FROM pragma_index_list(?)");
    Statement keys(db, "SELECT count(*) FROM pragma_foreign_key_list(?)");
    Statement cols(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM pragma_table_xinfo(?)");
    for (Table &t : schema) {
        t.rules = options.value(t.inFile.toLower());
        const QByteArray table = t.inFile.toUtf8();
        made.bind(1, t.inFile);
        if (sqlite3_step(made.st) == SQLITE_ROW) {
            const QSet<QString> words = bareWords(made.text(0));
            if (words.contains(QStringLiteral("CHECK"))) t.rules |= Check;
            if (words.contains(QStringLiteral("CONFLICT"))) t.rules |= OnConflict;
        }
        sqlite3_reset(made.st);
        indexes.bind(1, t.inFile);
        while (sqlite3_step(indexes.st) == SQLITE_ROW) {
            const QString origin = indexes.text(0);
            if (origin == QLatin1String("u")) t.rules |= UniqueInside;
            else if (origin == QLatin1String("pk")) t.rules |= KeyIndex;
        }
        sqlite3_reset(indexes.st);
        keys.bind(1, t.inFile);
        if (sqlite3_step(keys.st) == SQLITE_ROW && sqlite3_column_int(keys.st, 0) > 0) t.rules |= ForeignKey;
        sqlite3_reset(keys.st);
        cols.bind(1, t.inFile);
        while (sqlite3_step(cols.st) == SQLITE_ROW) {
            const QString name = cols.text(0);
            auto col = t.cols.find(name.toLower());
            // A computed field is left out of the plain list of fields.
            if (col == t.cols.end()) {
                Column c;
                c.inFile = name;
                c.declared = cols.text(1);
                c.type = dbi::typeFromDeclared(c.declared, false, &c.size);
                col = t.cols.insert(name.toLower(), c);
                t.order << name;
            }
            col->notNull = sqlite3_column_int(cols.st, 2) != 0;
            const QString given = cols.text(3);
            col->defaultValue = given.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0 ? QString() : given;
            col->key = sqlite3_column_int(cols.st, 4);
            col->hidden = sqlite3_column_int(cols.st, 5);
            const char *collation = nullptr;
            int autoIncrement = 0;
            if (sqlite3_table_column_metadata(db, "main", table.constData(), name.toUtf8().constData(), nullptr,
                                              &collation, nullptr, nullptr, &autoIncrement) == SQLITE_OK) {
                col->collation = QString::fromUtf8(collation).toUpper();
                col->autoIncrement = autoIncrement != 0;
            }
        }
        sqlite3_reset(cols.st);
    }
}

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
    // Other running copies attach their own files to it, all of one encoding.
    if (Statement encoding(db, "PRAGMA encoding");
        sqlite3_step(encoding.st) == SQLITE_ROW && encoding.text(0) != QLatin1String("UTF-8")) {
        qWarning().noquote() << QStringLiteral("codificação %1").arg(encoding.text(0));
        out.result = SchemaCheck::Differs;
        out.what << QStringLiteral("ele guarda os textos numa codificação diferente da do sistema");
        return out;
    }
    out.what = foreignObjects(db, *want);
    // The file's schema as the declared steps of the later versions would leave it: names as
    // today's, and what a drop removes no longer expected.
    Schema have = readSchema(db);
    readDefinitions(db, have);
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
        // Every part of the definition the program relies on, not only the fields' kinds: a rule
        // of the table, a field's constraint or default, would refuse or change what it writes.
        const auto differs = [&](const QString &what, const QString &logged) {
            qWarning().noquote() << QStringLiteral("%1: %2").arg(t.name, logged);
            out.result = SchemaCheck::Differs;
            out.what << what;
            return out;
        };
        if (const QString rule = tableDiffers(t.rules, found->rules); !rule.isEmpty())
            return differs(QStringLiteral("%1 %2").arg(tableInWords(*want, t.name), rule),
                           QStringLiteral("regras %1").arg(found->rules));
        for (auto col = found->cols.cbegin(); col != found->cols.cend(); ++col)
            if (!t.cols.contains(col.key()))
                return differs(QStringLiteral("%1 tem um campo a mais, que a do sistema não tem")
                                   .arg(tableInWords(*want, t.name)),
                               QStringLiteral("campo %1").arg(col->inFile));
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
            QString field;
            if (col->type != c.type)
                field = c.type == FieldType::Text || c.type == FieldType::Memo
                            ? QStringLiteral("guarda textos de outro tamanho que no sistema")
                            : QStringLiteral("guarda números de outro tamanho que no sistema");
            // An older version's narrower field is widened; a wider one would take what the
            // program's other tables cannot.
            else if (c.type == FieldType::Text && col->size > c.size)
                field = QStringLiteral("comporta textos de até %1 caracteres, e no sistema só de até %2")
                            .arg(col->size).arg(c.size);
            else
                field = fieldDiffers(c, *col);
            if (!field.isEmpty())
                return differs(QStringLiteral("um campo d%1 %2").arg(tableInWords(*want, t.name), field),
                               QStringLiteral("%1 declarado %2").arg(col->inFile, col->declared));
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
        return out;
    }
    if (const QString unfit = unfitValue(db, *want, have); !unfit.isEmpty()) {
        out.result = SchemaCheck::Unfit;
        out.what << unfit;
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
    case Differs:
    case Unfit:
        return QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema: %2. Use uma cópia feita pelo "
                              "próprio sistema.")
            .arg(file, what.value(0));
    case Foreign:
        return QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema: além dos dados, ele traz %2, "
                              "que o banco de dados do sistema não tem e que agiria sobre os dados depois de "
                              "restaurado. Use uma cópia feita pelo próprio sistema.")
            .arg(file, listed(what));
    }
    return {};
}

}  // namespace qv
