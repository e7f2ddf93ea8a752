// Whether a saved copy may take the working file's place: it holds what its schema version
// promises, each field as the schema keeps it, and nothing the schema has not (triggers, views,
// virtual tables, indexes of its own), told in the office's words when it does not.
#include "platform/database/DatabaseSchema.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/database/DatabaseVersions.h"
#include "platform/basics/Money.h"

#include <QDate>
#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>

namespace qv {

using namespace dbs;

namespace {

// "a tabela de alunos": in the office's words where it has them, else by the table's name.
QString tableInWords(const Delivered &d, const QString &table) {
    const QString words = d.words.value(table.toLower());
    return QStringLiteral("a tabela %1").arg(words.isEmpty() ? table : words);
}

// "o campo "data de nascimento" da tabela de alunos": a field as the office knows it, or else
// "um campo da tabela de alunos" (the field itself goes to the log).
QString fieldInWords(const Delivered &d, const QString &table, const QString &field) {
    const QString words = d.fieldWords.value(QStringLiteral("%1.%2").arg(table, field).toLower());
    if (words.isEmpty()) return QStringLiteral("um campo d%1").arg(tableInWords(d, table));
    return QStringLiteral("o campo \"%1\" d%2").arg(words, tableInWords(d, table));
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

// An index of the copy as it would stand had its fields compared texts as the schema's do: a key
// column takes its field's collation unless the index says otherwise, and a field's own way of
// comparing is told as the field's difference, not as an index the schema has not.
Index withFieldsCollations(Index i, const Schema &have, const Delivered &want) {
    const auto copy = have.constFind(i.table);
    const auto schema = want.tables.constFind(i.table);
    if (copy == have.constEnd() || schema == want.tables.constEnd()) return i;
    for (int k = 0; k < i.cols.size() && k < i.rest.size(); ++k) {
        const auto held = copy->cols.constFind(i.cols[k]);
        const auto wanted = schema->cols.constFind(i.cols[k]);
        if (held == copy->cols.constEnd() || wanted == schema->cols.constEnd() || held->collation.isEmpty()) continue;
        const QString inherited = held->collation.toLower();
        if (i.rest[k] == inherited || i.rest[k].startsWith(inherited + QLatin1Char(' ')))
            i.rest[k] = wanted->collation.toLower() + i.rest[k].mid(inherited.size());
    }
    return i;
}

// The copy's fields of `want` in the order they stand in the file ("Estado, Sigla") when it is
// not the schema's; empty when it is.
QString fieldsOutOfOrder(const Table &want, const Table &have) {
    QStringList inFile;
    int last = -1;
    bool ordered = true;
    for (const QString &name : want.order) {
        const auto col = have.cols.constFind(name.toLower());
        if (col == have.cols.constEnd()) continue;
        const int at = int(have.order.indexOf(col->inFile));
        ordered = ordered && at > last;
        last = at;
    }
    if (ordered) return {};
    for (const QString &name : have.order) inFile << name;
    return inFile.join(QStringLiteral(", "));
}

// Whether the file holds a table of the schema with any of its fields.
bool holdsAnyOf(const Schema &have, const Delivered &want) {
    for (const Table &t : want.tables) {
        const auto found = have.constFind(t.name.toLower());
        if (found == have.constEnd()) continue;
        for (const QString &name : t.order)
            if (found->cols.contains(name.toLower())) return true;
    }
    return false;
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

// The length in UTF-16 units (as the program counts a text's characters) of bytes that are UTF-8
// with whole characters and no NUL, as the program writes them; -1 for any other bytes.
qsizetype utf16Length(const unsigned char *p, int n) {
    qsizetype units = 0;
    for (int i = 0; i < n; ++units) {
        const unsigned char c = p[i];
        if (c >= 0x01 && c < 0x80) {
            ++i;
            continue;
        }
        int follow = 0;
        char32_t code = 0, least = 0;
        if (c >= 0xc2 && c < 0xe0) {
            follow = 1;
            code = c & 0x1f;
            least = 0x80;
        } else if (c >= 0xe0 && c < 0xf0) {
            follow = 2;
            code = c & 0x0f;
            least = 0x800;
        } else if (c >= 0xf0 && c < 0xf5) {
            follow = 3;
            code = c & 0x07;
            least = 0x10000;
        } else {
            return -1;   // NUL, a continuation byte first, or no lead byte at all
        }
        if (i + follow >= n) return -1;   // cut short
        for (int k = 1; k <= follow; ++k) {
            if ((p[i + k] & 0xc0) != 0x80) return -1;
            code = (code << 6) | (p[i + k] & 0x3f);
        }
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) return -1;
        if (code >= 0x10000) ++units;   // a surrogate pair
        i += 1 + follow;
    }
    return units;
}

// A date as the program writes one: "yyyy-MM-dd", a day of the calendar, year 1 to 9999.
bool isStoredDate(const unsigned char *p, int n) {
    if (n != 10 || p[4] != '-' || p[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
    for (int k = 0; k < 3; ++k)
        for (int i = from[k]; i < to[k]; ++i) {
            if (p[i] < '0' || p[i] > '9') return false;
            parts[k] = parts[k] * 10 + (p[i] - '0');
        }
    return parts[0] >= 1 && QDate::isValid(parts[0], parts[1], parts[2]);
}

// The range of a whole number's field.
std::pair<qint64, qint64> wholeRange(FieldType type) {
    if (type == FieldType::Byte) return {0, 255};
    if (type == FieldType::Integer) return {-32768, 32767};
    return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
}

// How a stored value fails its field, if it does.
struct Misfit {
    enum Kind { None, OtherKind, OutOfRange, TooLong, BadText } kind = None;
    qsizetype length = 0;   // TooLong: the text's length
};

// Whether a value is one the program writes into a field of `c`'s kind (storeValue,
// DatabaseValues.cpp) and reads back as written: whole numbers, and money in cents, as integers
// in range; other numbers as numbers; dates as "yyyy-MM-dd" texts; yes/no as 1 or 0; texts as
// UTF-8 within today's width (an older copy's narrower fields are widened). NULL fits any field.
Misfit fitOf(const Column &c, sqlite3_value *v) {
    const int kind = sqlite3_value_type(v);
    if (kind == SQLITE_NULL) return {};
    const auto is = [](Misfit::Kind k) { return Misfit{k, 0}; };
    switch (c.type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        const auto [lo, hi] = wholeRange(c.type);
        if (kind == SQLITE_INTEGER) {
            const qint64 n = sqlite3_value_int64(v);
            return n >= lo && n <= hi ? Misfit{} : is(Misfit::OutOfRange);
        }
        // A fraction within the range is no whole number; beyond it, it does not fit at all.
        const double d = sqlite3_value_double(v);
        return is(kind == SQLITE_FLOAT && !(d >= double(lo) && d <= double(hi)) ? Misfit::OutOfRange
                                                                                 : Misfit::OtherKind);
    }
    case FieldType::Single:
    case FieldType::Double: {
        if (kind != SQLITE_INTEGER && kind != SQLITE_FLOAT) return is(Misfit::OtherKind);
        const double limit = c.type == FieldType::Single ? double(std::numeric_limits<float>::max())
                                                         : std::numeric_limits<double>::max();
        return std::fabs(sqlite3_value_double(v)) <= limit ? Misfit{} : is(Misfit::OutOfRange);
    }
    case FieldType::Currency: {
        if (kind != SQLITE_INTEGER) return is(Misfit::OtherKind);
        const qint64 cents = sqlite3_value_int64(v), most = Money::largestStored().cents();
        return cents >= -most && cents <= most ? Misfit{} : is(Misfit::OutOfRange);
    }
    case FieldType::Date:
        return kind == SQLITE_TEXT && isStoredDate(sqlite3_value_text(v), sqlite3_value_bytes(v))
                   ? Misfit{}
                   : is(Misfit::OtherKind);
    case FieldType::Boolean:
        return kind == SQLITE_INTEGER && (sqlite3_value_int64(v) == 0 || sqlite3_value_int64(v) == 1)
                   ? Misfit{}
                   : is(Misfit::OtherKind);
    case FieldType::Text:
    case FieldType::Memo: {
        if (kind != SQLITE_TEXT) return is(Misfit::OtherKind);
        const int bytes = sqlite3_value_bytes(v);
        const qsizetype length = utf16Length(sqlite3_value_text(v), bytes);
        if (length < 0) return is(Misfit::BadText);
        if (c.type == FieldType::Text && c.size > 0 && length > c.size) return {Misfit::TooLong, length};
        return {};
    }
    }
    return {};
}

// misfit(value, ...): 0 when every value of the row fits its field (the fields of the table read,
// in order, through the function's user data), else the place of the first that does not, from 1.
void misfitFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    const auto &fields = **static_cast<const QList<const Column *> *const *>(sqlite3_user_data(ctx));
    for (int i = 0; i < argc && i < fields.size(); ++i)
        if (fitOf(*fields[i], argv[i]).kind != Misfit::None) return sqlite3_result_int(ctx, i + 1);
    sqlite3_result_int(ctx, 0);
}

// What a field holds, for the office: "o texto "abc"", "o número 7,5", "dados binários".
QString heldInWords(sqlite3_value *v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return QStringLiteral("o número %1").arg(sqlite3_value_int64(v));
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d)) return QStringLiteral("um número infinito");
        QLocale pt(QLocale::Portuguese, QLocale::Brazil);
        pt.setNumberOptions(QLocale::OmitGroupSeparator);
        return QStringLiteral("o número %1").arg(pt.toString(d, 'g', 15));
    }
    case SQLITE_TEXT: {
        constexpr int kShown = 20;
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                               sqlite3_value_bytes(v));
        return QStringLiteral("o texto \"%1\"").arg(text.size() > kShown ? text.left(kShown) + QChar(0x2026) : text);
    }
    default: return QStringLiteral("dados binários");
    }
}

// Why a value does not fit its field, in the words that follow "guarda".
QString misfitInWords(const Column &c, sqlite3_value *v, const Misfit &m) {
    const QString held = heldInWords(v);
    switch (m.kind) {
    case Misfit::None: return {};
    case Misfit::TooLong: return QStringLiteral("um texto de %1 caracteres, e ele comporta %2").arg(m.length).arg(c.size);
    case Misfit::BadText: return QStringLiteral("um texto com caracteres inválidos");
    case Misfit::OutOfRange: {
        if (c.type == FieldType::Single || c.type == FieldType::Double || c.type == FieldType::Currency)
            return QStringLiteral("%1, que não cabe nele").arg(held);
        const auto [lo, hi] = wholeRange(c.type);
        return QStringLiteral("%1, que não cabe nele (vai de %2 a %3)").arg(held).arg(lo).arg(hi);
    }
    case Misfit::OtherKind: break;
    }
    switch (c.type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: return QStringLiteral("%1, e ele só guarda números inteiros").arg(held);
    case FieldType::Single:
    case FieldType::Double: return QStringLiteral("%1, e ele só guarda números").arg(held);
    case FieldType::Currency:
        if (sqlite3_value_type(v) == SQLITE_FLOAT)
            return QStringLiteral("%1, e o sistema guarda os valores em dinheiro em centavos inteiros").arg(held);
        return QStringLiteral("%1, e ele só guarda valores em dinheiro").arg(held);
    case FieldType::Date: return QStringLiteral("%1, que não é uma data").arg(held);
    case FieldType::Boolean: return QStringLiteral("%1, e ele só guarda sim ou não").arg(held);
    case FieldType::Text:
    case FieldType::Memo: return QStringLiteral("%1, e ele só guarda textos").arg(held);
    }
    return held;
}

// A value its field cannot hold, in the office's words naming the field ("o campo "RM" da tabela
// de alunos guarda o texto "abc", …"): of another kind than the program writes there, a text
// longer than today's width, a number out of its field's range. Empty when every value fits.
// Each table is read once, SQLite handing over only the rows with a value that does not fit.
QString unfitValue(sqlite3 *db, const Delivered &want, const Schema &have) {
    // One function a row rather than a condition a field: its values are looked at in place.
    const QList<const Column *> *reading = nullptr;
    if (const int rc = sqlite3_create_function_v2(db, "misfit", -1, SQLITE_UTF8, &reading, misfitFunction, nullptr,
                                                  nullptr, nullptr);
        rc != SQLITE_OK)
        throw dbi::sqliteError(db, rc);
    // Its user data lives as long as this call.
    const auto forget = qScopeGuard([db] {
        sqlite3_create_function_v2(db, "misfit", -1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
    for (const Table &t : want.tables) {
        const auto found = have.constFind(t.name.toLower());
        // The running copies' work tables (a field Copia) are emptied by the restore.
        if (found == have.constEnd() || t.cols.contains(QStringLiteral("copia"))) continue;
        QStringList columns, names;
        QList<const Column *> fields;
        for (const QString &name : t.order) {
            const auto col = found->cols.constFind(name.toLower());
            if (col == found->cols.constEnd()) continue;
            // Kept by address: found in place, never copied out of the hash.
            fields << &*t.cols.constFind(name.toLower());
            columns << dbi::quoteId(col->inFile);
            names << name;
        }
        if (fields.isEmpty()) continue;
        reading = &fields;
        const QString list = columns.join(QStringLiteral(", "));
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE misfit(%1)")
                                   .arg(list, dbi::quoteId(found->inFile))
                                   .toUtf8();
        Statement read(db, sql.constData());
        const int rc = sqlite3_step(read.st);
        if (rc == SQLITE_DONE) continue;
        if (rc != SQLITE_ROW) throw dbi::sqliteError(db, rc);
        for (int i = 0; i < fields.size(); ++i) {
            // A column's own value may only be copied: its copy is looked at.
            const std::unique_ptr<sqlite3_value, void (*)(sqlite3_value *)> held(
                sqlite3_value_dup(sqlite3_column_value(read.st, i)), sqlite3_value_free);
            if (!held) throw dbi::sqliteError(db, SQLITE_NOMEM);
            sqlite3_value *v = held.get();
            const Misfit m = fitOf(*fields[i], v);
            if (m.kind == Misfit::None) continue;
            const QString why = misfitInWords(*fields[i], v, m);
            qWarning().noquote() << QStringLiteral("%1.%2 guarda %3").arg(t.name, names[i], why);
            return QStringLiteral("%1 guarda %2").arg(fieldInWords(want, t.name, names[i]), why);
        }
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
    if (out.stamp <= 0) {
        // Every file the program makes keeps its version: one holding the program's tables
        // without it was changed by another program, and says how; any other is no file of ours.
        out.result = SchemaCheck::NotStamped;
        if (holdsAnyOf(readSchema(db), *want)) {
            qWarning().noquote() << QStringLiteral("user_version %1").arg(out.stamp);
            out.result = SchemaCheck::Differs;
            out.what << (out.stamp == 0
                             ? QStringLiteral("ele não diz de que versão do banco de dados é, e toda cópia feita "
                                              "pelo sistema diz")
                             : QStringLiteral("ele diz ser da versão %1 do banco de dados, que não existe")
                                   .arg(out.stamp));
        }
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
        if (!(want->indexes.value(name) == withFieldsCollations(i, have, *want)))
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
            // A computed field is no field a window types into, whatever it computes.
            if (col->hidden != c.hidden)
                return differs(QStringLiteral("um campo d%1 é calculado a partir de outros campos, e não digitado")
                                   .arg(tableInWords(*want, t.name)),
                               QStringLiteral("%1 calculado").arg(col->inFile));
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
        // Windows read some tables' fields by their place (the state list its first): the copy's
        // fields stand in the schema's order, as in every file the program makes.
        if (const QString placed = fieldsOutOfOrder(t, *found); !placed.isEmpty())
            return differs(QStringLiteral("%1 tem os campos numa ordem diferente da do sistema")
                               .arg(tableInWords(*want, t.name)),
                           QStringLiteral("ordem %1").arg(placed));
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
