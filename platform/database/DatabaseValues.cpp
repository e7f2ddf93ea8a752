// Statements, the text order, column types and value conversions of the database layer.
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/basics/Money.h"
#include "platform/basics/Text.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <cstring>
#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::dbi {

// The name the text collation is registered under on each connection by
// registerConnectionFunctions; SQL that names it gets the order of collate.
const char *const CollationName = "QV_PT";

// ---- statements ---------------------------------------------------------------------------

int boundTextsHeld = 0;
// boundTextsHeld counts the text buffers held by all statements at once, and boundTextsMost the
// highest that count has reached; hold changes both, and the destructor gives back a statement's
// share.
int boundTextsMost = 0;

// The statement's texts leave the count before anything else, even when there is no statement. A
// statement it does not own is reset and its bindings cleared, so SQLite stops pointing at the
// text bytes m_texts frees right after this body and the statement starts from the beginning when
// run again; then it is removed from m_lent.
Stmt::~Stmt() {
    boundTextsHeld -= m_held;
    if (!m_s) return;
    if (m_owned) {
        sqlite3_finalize(m_s);
    } else {
        sqlite3_reset(m_s);
        sqlite3_clear_bindings(m_s);
        if (m_lent) m_lent->remove(m_s);
    }
}

// Parameter numbers are 1-based, as in SQLite. Only a QString is bound without a copy
// (SQLITE_STATIC): hold then keeps its UTF-8 bytes alive in slot i until that parameter is bound
// again or the statement goes away. Every other case either has no bytes or lets SQLite copy them.
void Stmt::bind(int i, const QVariant &value) {
    // Numbers and texts, the values of a row written in a loop, are bound straight from the
    // variant; dates, yes/no and money go through their stored form first.
    int rc = SQLITE_OK;
    bool text = false;   // held in place
    // Any null variant, whatever its type, binds SQL NULL: a null QString gives NULL, not an empty
    // text.
    switch (value.isNull() ? int(QMetaType::UnknownType) : value.typeId()) {
    case QMetaType::UnknownType: rc = sqlite3_bind_null(m_s, i); break;
    // Int, LongLong and Double are read from the variant's storage directly, with no conversion.
    case QMetaType::Int: rc = sqlite3_bind_int64(m_s, i, *static_cast<const int *>(value.constData())); break;
    case QMetaType::LongLong:
        rc = sqlite3_bind_int64(m_s, i, *static_cast<const qlonglong *>(value.constData()));
        break;
    case QMetaType::Double: rc = sqlite3_bind_double(m_s, i, *static_cast<const double *>(value.constData())); break;
    case QMetaType::QString: {
        QByteArray b = static_cast<const QString *>(value.constData())->toUtf8();
        rc = sqlite3_bind_text(m_s, i, b.constData(), int(b.size()), SQLITE_STATIC);
        if (rc == SQLITE_OK) hold(i, std::move(b));   // moved, its bytes stay where SQLite reads them
        text = true;
        break;
    }
    default: {
        // paramValue turns a date into ISO text, yes/no into 1 or 0 and Money into whole cents,
        // and leaves other values as they are; the result is then bound by its own type below.
        const QVariant v = paramValue(value);
        if (v.isNull()) {
            rc = sqlite3_bind_null(m_s, i);
            break;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
        case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char:
        case QMetaType::UChar: case QMetaType::SChar:
            rc = sqlite3_bind_int64(m_s, i, v.toLongLong());
            break;
        case QMetaType::Double: case QMetaType::Float:
            rc = sqlite3_bind_double(m_s, i, v.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since b dies at the end of this case.
            rc = sqlite3_bind_blob(m_s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // Any other type is bound as its text, copied by SQLite; this is where the ISO text of
            // a date lands.
            const QByteArray b = v.toString().toUtf8();
            rc = sqlite3_bind_text(m_s, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        }
    }
    }
    if (rc == SQLITE_OK && !text) hold(i, QByteArray());   // the text bound before is let go
    if (rc != SQLITE_OK) {
        // SQLITE_RANGE means i is past the statement's last parameter, and it is reported with the
        // same error code bindAll uses for a count that does not match.
        if (rc == SQLITE_RANGE)
            throw Error(err::ParameterCount, QStringLiteral("Parâmetros em excesso na instrução SQL."));
        throwSqlite(m_h, rc);
    }
}

// m_texts holds parameter i in slot i - 1. It grows only when a real text arrives, so a null for a
// slot it has never reached changes nothing, and a statement bound only with numbers keeps it
// empty.
void Stmt::hold(int i, QByteArray text) {
    if (m_texts.size() < i) {
        if (text.isNull()) return;
        m_texts.resize(i);
    }
    QByteArray &slot = m_texts[i - 1];
    // change is +1 when a slot gains a text, -1 when it loses one and 0 otherwise: a text
    // replacing a text, or a number replacing a number, leaves both counters as they were.
    const int change = int(!text.isNull()) - int(!slot.isNull());
    slot = std::move(text);
    m_held += change;
    boundTextsHeld += change;
    boundTextsMost = qMax(boundTextsMost, boundTextsHeld);
}

// params fill parameters first to first + size - 1, and together they must reach exactly the
// statement's count: with 3 parameters and first 2, two values fit (2 + 2 - 1 = 3). Both checks
// run before any binding, so a wrong count leaves the bindings as they were.
void Stmt::bindAll(const QVariantList &params, int first) {
    const int expected = sqlite3_bind_parameter_count(m_s);
    if (params.size() + first - 1 > expected)
        throw Error(err::ParameterCount, QStringLiteral("Parâmetros em excesso: esperados %1.").arg(expected));
    if (params.size() + first - 1 < expected)
        throw Error(err::ParameterCount, QStringLiteral("Parâmetros insuficientes. Eram esperados %1.").arg(expected));
    for (int i = 0; i < params.size(); ++i) bind(first + i, params[i]);
}

// True while a row is ready, false once the statement is done. On an error the statement is reset
// before the exception, so it can run again.
bool Stmt::step() {
    const int rc = sqlite3_step(m_s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_s);
    throwSqlite(m_h, sqlite3_extended_errcode(m_h));
}

// Gives the column as its storage class holds it: any integer as qint64, text decoded from UTF-8
// by its byte count, a blob as QByteArray and NULL as an invalid variant. readValue turns this
// into the field's type.
QVariant Stmt::raw(int col) const {
    switch (sqlite3_column_type(m_s, col)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(m_s, col)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(m_s, col));
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_s, col));
        return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(m_s, col)));
    }
    case SQLITE_BLOB: {
        const char *p = static_cast<const char *>(sqlite3_column_blob(m_s, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(m_s, col)));
    }
    default: return QVariant();
    }
}

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b"; the
// reserve is exact for a name without quotes.
QString quoteId(const QString &name) {
    QString q;
    q.reserve(name.size() + 2);
    q += QLatin1Char('"');
    if (name.contains(QLatin1Char('"'))) q += QString(name).replace(QLatin1Char('"'), QLatin1String("\"\""));
    else q += name;
    q += QLatin1Char('"');
    return q;
}

// ---- text order ------------------------------------------------------------------------------

static QCollator &collator() {
    // Building a collator is slow: one for the program.
    static QCollator *c = [] {
        // Brazilian Portuguese order with case ignored. Numeric mode is off, so digits compare one
        // by one and "a10" sorts before "a9"; punctuation counts.
        auto *col = new QCollator(QLocale(QLocale::Portuguese, QLocale::Brazil));
        col->setCaseSensitivity(Qt::CaseInsensitive);
        col->setNumericMode(false);
        col->setIgnorePunctuation(false);
        return col;
    }();
    return *c;
}

// Texts are compared by the letters a person sees (textAsSeen): a name another program stored
// with blanks or an invisible mark before it takes its place among the others.
int compareText(const QString &a, const QString &b) {
    // Equal texts return 0 without the collator. Texts that differ can still return 0, as "Ana"
    // and "ANA" do with case ignored; any sign from the collator is narrowed to -1, 0 or 1.
    if (a == b) return 0;
    const int r = collator().compare(textAsSeen(a), textAsSeen(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Built from the same text and collator as compareText, so comparing two keys orders them the way
// compareText would; makeKeyPart keeps one per text part, and a sort does not collate the texts
// again.
QCollatorSortKey sortKey(const QString &s) { return collator().sortKey(textAsSeen(s)); }

// An empty run counts as digits only; collate reaches that case only when both texts are empty,
// which the byte comparison has already settled.
static bool digitsOnly(const void *s, int n) {
    const auto *p = static_cast<const unsigned char *>(s);
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Whether a text has a letter or digit of ASCII, which no collation ignores.
static bool hasAsciiLetterOrDigit(const void *s, int n) {
    const auto *p = static_cast<const unsigned char *>(s);
    for (int i = 0; i < n; ++i)
        if ((p[i] >= '0' && p[i] <= '9') || ((p[i] | 0x20) >= 'a' && (p[i] | 0x20) <= 'z')) return true;
    return false;
}

// SQLite's collation callback gets two UTF-8 runs with their byte lengths, not ended by a zero.
// Byte-equal runs are equal without further work.
static int collate(void *, int n1, const void *s1, int n2, const void *s2) {
    if (n1 == n2 && std::memcmp(s1, s2, size_t(n1)) == 0) return 0;
    // The empty text comes before any with a letter or digit, without a text made: a condition
    // "Trim(Situacao) = ''" compares every row's word with it.
    if (n1 == 0 && hasAsciiLetterOrDigit(s2, n2)) return -1;
    // An empty text against one with only blanks, marks or letters outside ASCII falls through to
    // compareText, which may find them equal.
    if (n2 == 0 && hasAsciiLetterOrDigit(s1, n1)) return 1;
    // Roll numbers and codes kept as text are digits only: the collation orders them as their
    // bytes, so no text is made to compare them (a list sorted by class and number compares
    // thousands of them).
    if (digitsOnly(s1, n1) && digitsOnly(s2, n2)) {
        // Bytes decide first, then length: "12" comes before "123", and "10" before "2", since '1'
        // is below '2'. Equal length and bytes cannot reach here, as the first test has already
        // returned 0.
        const int m = std::memcmp(s1, s2, size_t(std::min(n1, n2)));
        if (m != 0) return m < 0 ? -1 : 1;
        return n1 < n2 ? -1 : 1;
    }
    return compareText(QString::fromUtf8(static_cast<const char *>(s1), n1),
                       QString::fromUtf8(static_cast<const char *>(s2), n2));
}

// The text is asked for before its byte count, so the count is that of the UTF-8 form; a number
// reaches the functions below as its text.
static QString argText(sqlite3_value *v) {
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

// SQLITE_TRANSIENT: SQLite copies the result, since b is freed on return.
static void resultText(sqlite3_context *ctx, const QString &s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

// The engine's Like: "*" or "%" any run, "?" or "_" one character, "#" one digit, [abc] and
// [!abc] sets; letter case does not count.
static bool likeMatch(const QString &s, int si, const QString &p, int pi) {
    // Matches s from si against p from pi, both already case-folded by the caller. A run of stars
    // counts as one star. A star at the end matches whatever is left; otherwise the rest of the
    // pattern is tried from each start between si and the end, the end included so the star may
    // match nothing. "a*c" against "abbc" tries b, b, then c, and matches at c.
    while (pi < p.size()) {
        const QChar c = p[pi];
        if (c == QLatin1Char('*') || c == QLatin1Char('%')) {
            while (pi < p.size() && (p[pi] == QLatin1Char('*') || p[pi] == QLatin1Char('%'))) ++pi;
            if (pi == p.size()) return true;
            for (int k = si; k <= s.size(); ++k)
                if (likeMatch(s, k, p, pi)) return true;
            return false;
        }
        // Every token other than a star needs a character of s, so a pattern longer than the text
        // fails here.
        if (si >= s.size()) return false;
        if (c == QLatin1Char('?') || c == QLatin1Char('_')) {
            ++si; ++pi;
        } else if (c == QLatin1Char('#')) {
            if (!s[si].isDigit()) return false;
            ++si; ++pi;
        } else if (c == QLatin1Char('[')) {
            // A "[" with no "]" after it is an ordinary character.
            const int close = p.indexOf(QLatin1Char(']'), pi + 1);
            if (close < 0) {
                if (s[si] != c) return false;
                ++si; ++pi;
                continue;
            }
            // A "!" first negates the set. "a-z" is a range only when a character follows the
            // dash, so in "[a-]" both 'a' and '-' are plain members; ranges compare character
            // codes.
            QString set = p.mid(pi + 1, close - pi - 1);
            bool negate = set.startsWith(QLatin1Char('!'));
            if (negate) set.remove(0, 1);
            bool in = false;
            for (int k = 0; k < set.size(); ++k) {
                if (k + 2 < set.size() && set[k + 1] == QLatin1Char('-')) {
                    if (s[si] >= set[k] && s[si] <= set[k + 2]) in = true;
                    k += 2;
                } else if (s[si] == set[k]) {
                    in = true;
                }
            }
            // in == negate covers both failures: a character outside a plain set, or inside a
            // negated one.
            if (in == negate) return false;
            ++si; pi = close + 1;
        } else {
            if (s[si] != c) return false;
            ++si; ++pi;
        }
    }
    // Once the pattern is used up, it is a match only if the text is too, so "ab" does not match
    // "abc".
    return si == s.size();
}

// SQLite calls like with the pattern first and the text second for "text LIKE pattern"; a NULL on
// either side gives NULL, as SQL's LIKE does. Registering a function named like replaces the
// built-in LIKE operator on the connection.
static void likeFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    Q_UNUSED(argc);
    // The pattern is mostly one value for the whole statement: folded once and kept by SQLite
    // while it stays the same (SQLite may let it go at any time).
    QString folded;
    // The local copy is matched against, not the one handed over: SQLite may free the handed copy
    // at once, even inside sqlite3_set_auxdata.
    auto *pattern = static_cast<const QString *>(sqlite3_get_auxdata(ctx, 0));
    if (!pattern) {
        folded = argText(argv[0]).toCaseFolded();
        pattern = &folded;
        sqlite3_set_auxdata(ctx, 0, new QString(folded), [](void *p) { delete static_cast<QString *>(p); });
    }
    // Both sides are case-folded, so "É" in the pattern matches "é" in the text; a range in a set
    // is compared after folding too.
    const QString text = argText(argv[1]).toCaseFolded();
    sqlite3_result_int(ctx, likeMatch(text, 0, *pattern, 0) ? 1 : 0);
}

// Each of these returns NULL for a NULL text and works in QString units, so len('ção') is 3 though
// its UTF-8 takes 5 bytes.
static void ucaseFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toUpper());
}
static void lcaseFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).toLower());
}
static void lenFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    sqlite3_result_int(ctx, int(argText(argv[0]).size()));
}
// A negative count is read as 0 and gives the empty text; a count past the end gives the whole
// text.
static void leftFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).left(qMax(0, sqlite3_value_int(argv[1]))));
}
static void rightFunction(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    resultText(ctx, argText(argv[0]).right(qMax(0, sqlite3_value_int(argv[1]))));
}
// The start is 1-based and raised to at least 1; with no length (two arguments), -1 takes the
// rest. mid('abcdef', 2, 3) is QString::mid(1, 3), "bcd".
static void midFunction(sqlite3_context *ctx, int argc, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(ctx);
    const int start = qMax(1, sqlite3_value_int(argv[1]));
    const int len = argc > 2 ? qMax(0, sqlite3_value_int(argv[2])) : -1;
    resultText(ctx, argText(argv[0]).mid(start - 1, len));
}

// Must run on each connection before SQL uses the collation or these functions, as SQLite keeps
// them per connection. SQLITE_DETERMINISTIC lets SQLite treat equal arguments as giving equal
// results. One C function serves both argument counts of like, and one serves both of mid.
void registerConnectionFunctions(sqlite3 *h) {
    sqlite3_create_collation_v2(h, CollationName, SQLITE_UTF8, nullptr, collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(h, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "ucase", 1, flags, nullptr, ucaseFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "lcase", 1, flags, nullptr, lcaseFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "len", 1, flags, nullptr, lenFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "left", 2, flags, nullptr, leftFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "right", 2, flags, nullptr, rightFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "mid", 2, flags, nullptr, midFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(h, "mid", 3, flags, nullptr, midFunction, nullptr, nullptr, nullptr);
}

// ---- schema ----------------------------------------------------------------------------------

const IndexMeta *TableMeta::index(const QString &logical) const {
    // Gives the first index whose logical name equals the given one with case ignored, or nullptr.
    for (const IndexMeta &i : indexes)
        if (i.name.compare(logical, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

// The size is the first number inside parentheses: "VARCHAR(50)" gives 50 and "DECIMAL(10,2)"
// gives 10. simplified() joins inner blanks, so "DOUBLE   PRECISION" matches. *size is 0 for every
// type but text.
FieldType typeFromDeclared(const QString &declared, bool primaryKey, int *size) {
    QString t = declared.trimmed().toUpper();
    int n = 0;
    const int open = t.indexOf(QLatin1Char('('));
    if (open >= 0) {
        n = t.mid(open + 1, t.indexOf(QLatin1Char(')'), open) - open - 1).section(QLatin1Char(','), 0, 0)
                .trimmed().toInt();
        t = t.left(open).trimmed();
    }
    t = t.simplified();
    if (size) *size = 0;
    // This comes before the plain INTEGER test: an INTEGER primary key is the counter, and any
    // other INTEGER is Long.
    if (t == QLatin1String("INTEGER") && primaryKey) return FieldType::Counter;
    if (t == QLatin1String("COUNTER") || t == QLatin1String("AUTOINCREMENT")) return FieldType::Counter;
    if (t == QLatin1String("BYTE") || t == QLatin1String("TINYINT") || t == QLatin1String("INTEGER1"))
        return FieldType::Byte;
    // As in the old engine's DDL, "integer" is the 32-bit whole number; 16-bit is "smallint".
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT") || t == QLatin1String("INTEGER2"))
        return FieldType::Integer;
    if (t == QLatin1String("LONG") || t == QLatin1String("INT") || t == QLatin1String("INTEGER")
        || t == QLatin1String("INTEGER4")
        || t == QLatin1String("BIGINT") || t == QLatin1String("LONG INTEGER"))
        return FieldType::Long;
    if (t == QLatin1String("SINGLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT4")
        || t == QLatin1String("IEEESINGLE"))
        return FieldType::Single;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("FLOAT") || t == QLatin1String("FLOAT8")
        || t == QLatin1String("NUMBER") || t == QLatin1String("NUMERIC") || t == QLatin1String("NUM")
        || t == QLatin1String("DECIMAL") || t == QLatin1String("DOUBLE PRECISION")
        || t == QLatin1String("IEEEDOUBLE"))
        return FieldType::Double;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY")) return FieldType::Currency;
    if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME") || t == QLatin1String("TIME")
        || t == QLatin1String("TIMESTAMP"))
        return FieldType::Date;
    if (t == QLatin1String("BIT") || t == QLatin1String("YESNO") || t == QLatin1String("LOGICAL")
        || t == QLatin1String("LOGICAL1") || t == QLatin1String("BOOLEAN") || t == QLatin1String("BOOL"))
        return FieldType::Boolean;
    if (t == QLatin1String("TEXT") || t == QLatin1String("VARCHAR") || t == QLatin1String("CHAR")
        || t == QLatin1String("CHARACTER") || t == QLatin1String("STRING")
        || t == QLatin1String("ALPHANUMERIC") || t == QLatin1String("NVARCHAR")
        || t == QLatin1String("NCHAR") || t == QLatin1String("CHARACTER VARYING")) {
        // A text with no size, or size 0, is 255 wide.
        if (size) *size = n > 0 ? n : 255;
        return FieldType::Text;
    }
    // Any name not listed is Memo, the empty one and "LONGTEXT" included.
    return FieldType::Memo;
}

// Turns a type name in the old engine's spelling into the declaration written to the file. A size
// above 0 wins over one in the name, so ("TEXT", 80) and ("CHAR(80)", 0) both give "VARCHAR(80)".
// Only COUNTER and AUTOINCREMENT give the counter here, as primaryKey is false. Each result but
// the counter's reads back through typeFromDeclared as the same type.
QString declaredFromJet(const QString &jetType, int size, bool *isCounter) {
    if (isCounter) *isCounter = false;
    int n = 0;
    FieldType t = typeFromDeclared(jetType, false, &n);
    if (size > 0) n = size;
    switch (t) {
    case FieldType::Byte: return QStringLiteral("BYTE");
    case FieldType::Integer: return QStringLiteral("SMALLINT");
    case FieldType::Long: return QStringLiteral("LONG");
    case FieldType::Counter:
        if (isCounter) *isCounter = true;
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case FieldType::Single: return QStringLiteral("REAL");
    case FieldType::Double: return QStringLiteral("DOUBLE");
    case FieldType::Currency: return QStringLiteral("CURRENCY");
    case FieldType::Date: return QStringLiteral("DATE");
    case FieldType::Boolean: return QStringLiteral("BIT");
    case FieldType::Text: return QStringLiteral("VARCHAR(%1)").arg(n > 0 ? n : 255);
    case FieldType::Memo: return QStringLiteral("LONGTEXT");
    }
    return QStringLiteral("LONGTEXT");
}

// ---- values ------------------------------------------------------------------------------------

static qint64 halfEven(double v) {
    // Rounds half to even: 2.5 gives 2, 3.5 gives 4, 2.6 gives 3, and -2.5 gives -2 (the floor -3
    // is odd, so one is added).
    const double fl = std::floor(v);
    const double diff = v - fl;
    double r;
    if (diff > 0.5) r = fl + 1;
    else if (diff < 0.5) r = fl;
    else r = std::fmod(fl, 2.0) == 0 ? fl : fl + 1;
    return qint64(r);
}

// A number as typed: "12", "12,5", "1.234,50", "12.5".
static bool parseNumber(const QString &text, double *out) {
    // Tried in order: the C locale, then Brazilian Portuguese, then with every dot dropped and the
    // comma made the point. "1.234" is read by the first as 1.234, not 1234; in the last step
    // "1.23,4" becomes 123.4. A blank text fails and leaves *out untouched.
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    double v = QLocale::c().toDouble(t, &ok);
    if (!ok) v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok) {
        QString u = t;
        u.remove(QLatin1Char('.'));
        u.replace(QLatin1Char(','), QLatin1Char('.'));
        v = QLocale::c().toDouble(u, &ok);
    }
    if (ok) *out = v;
    return ok;
}

static QDate parseDateText(const QString &text) {
    const QString t = text.trimmed();
    // Only the first ten characters are tried as an ISO day, so a stored day with a time after it
    // still reads.
    QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    if (d.isValid()) return d;
    // A typed date, read as the date boxes read it.
    return parseDate(t);
}

// These are the errors the conversions below throw when a value cannot take the field's type or
// does not fit its range.
static Error mismatch() {
    return Error(err::TypeMismatch, QStringLiteral("Tipos incompatíveis"));
}
static Error overflow() { return Error(err::Overflow, QStringLiteral("Estouro")); }

// Invalid and null variants both count as null, so every conversion below maps them to NULL or to
// an empty key.
static bool isNullValue(const QVariant &v) { return !v.isValid() || v.isNull(); }

// Gives a value as a number for the stores below. True counts -1 and false 0. A text must read
// through parseNumber, and a date is refused; both failures throw the type mismatch. Money gives
// its amount.
static double toDoubleValue(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::QString: {
        double d;
        if (!parseNumber(v.toString(), &d)) throw mismatch();
        return d;
    }
    case QMetaType::QDate: case QMetaType::QDateTime: throw mismatch();
    case QMetaType::Double: return *static_cast<const double *>(v.constData());
    case QMetaType::Int: return *static_cast<const int *>(v.constData());
    case QMetaType::LongLong: return double(*static_cast<const qlonglong *>(v.constData()));
    default:
        if (v.userType() == qMetaTypeId<Money>())
            return v.value<Money>().toDouble();
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) throw mismatch();
        return d;
    }
}

int fieldPosition(const QHash<QString, int> &lowered, SpelledNames &spelled, const QString &name) {
    // spelled is asked first, so a name spelled as before skips making a lowercase copy. Otherwise
    // the name is looked up in lowercase, with case ignored, and its position is kept in spelled
    // under this spelling, with four times the field count passed to keep. An unknown name throws
    // ItemNotFound.
    if (const int hit = spelled.find(name); hit >= 0) return hit;
    const int i = lowered.value(name.toLower(), -1);
    if (i < 0)
        throw Error(err::ItemNotFound, QStringLiteral("Item não encontrado nesta coleção: '%1'.").arg(name));
    spelled.keep(name, i, 4 * lowered.size());
    return i;
}

QVariant readColumn(const FieldInfo &f, const Stmt &s, int col) {
    sqlite3_stmt *st = s.get();
    // When the column's storage class already suits the field, the value is made straight from
    // SQLite's column with no intermediate variant: integers for whole-number, real and currency
    // fields, reals for real fields and non-empty text for text fields. Every other pair, an empty
    // text among them, goes through raw and readValue.
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER:
        switch (f.type) {
        case FieldType::Byte: case FieldType::Integer: case FieldType::Long: case FieldType::Counter:
            return QVariant(int(sqlite3_column_int64(st, col)));
        case FieldType::Single: case FieldType::Double: return QVariant(double(sqlite3_column_int64(st, col)));
        // A currency column holds whole cents, so 1050 reads as Money::fromCents(1050).
        case FieldType::Currency: return QVariant::fromValue(Money::fromCents(sqlite3_column_int64(st, col)));
        default: break;
        }
        break;
    case SQLITE_FLOAT:
        if (f.type == FieldType::Single || f.type == FieldType::Double) return QVariant(sqlite3_column_double(st, col));
        break;
    case SQLITE_TEXT:
        if ((f.type == FieldType::Text || f.type == FieldType::Memo) && sqlite3_column_bytes(st, col) > 0)
            return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)),
                                              sqlite3_column_bytes(st, col)));
        break;
    default: break;
    }
    return readValue(f, s.raw(col));
}

QVariant readValue(const FieldInfo &f, const QVariant &stored) {
    // Makes a stored value into the field's type. A value that will not convert comes back as its
    // text instead of failing, so a row another program stored differently still reads: "abc" in a
    // number field reads as "abc", and a real 2.5 in a whole-number field reads as 2 (half to
    // even).
    if (isNullValue(stored)) return QVariant();
    switch (f.type) {
    case FieldType::Byte: case FieldType::Integer: case FieldType::Long: case FieldType::Counter:
        if (stored.typeId() == QMetaType::LongLong) return QVariant(int(stored.toLongLong()));
        if (stored.typeId() == QMetaType::Double) return QVariant(int(halfEven(stored.toDouble())));
        {
            double d = 0;
            if (parseNumber(stored.toString(), &d)) return QVariant(int(halfEven(d)));
            return QVariant(stored.toString());
        }
    case FieldType::Single: case FieldType::Double: {
        if (stored.typeId() == QMetaType::QString) {
            double d = 0;
            if (parseNumber(stored.toString(), &d)) return QVariant(d);
            return QVariant(stored.toString());
        }
        return QVariant(stored.toDouble());
    }
    case FieldType::Currency:
        if (stored.typeId() == QMetaType::LongLong)
            return QVariant::fromValue(Money::fromCents(stored.toLongLong()));
        if (stored.typeId() == QMetaType::Double)
            return QVariant::fromValue(Money::fromDouble(stored.toDouble()));
        {
            bool ok = false;
            const Money m = Money::fromText(stored.toString(), &ok);
            return ok ? QVariant::fromValue(m) : QVariant(stored.toString());
        }
    case FieldType::Date: {
        if (stored.typeId() == QMetaType::QString) {
            const QDate d = parseDateText(stored.toString());
            return d.isValid() ? QVariant(d) : QVariant(stored.toString());
        }
        // A serial day number, as another program might have left it.
        return QVariant(QDate(1899, 12, 30).addDays(qint64(stored.toDouble())));
    }
    case FieldType::Boolean:
        if (stored.typeId() == QMetaType::QString) {
            // Only the empty text, "0", "false", "falso" and "não", with case and blanks ignored,
            // read as false; any other text, "no" among them, reads as true.
            const QString s = stored.toString().trimmed().toLower();
            return QVariant(!(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false")
                              || s == QLatin1String("falso") || s == QLatin1String("não")));
        }
        return QVariant(stored.toDouble() != 0);
    case FieldType::Text: case FieldType::Memo:
        if (stored.typeId() == QMetaType::QString) return stored;
        if (stored.typeId() == QMetaType::Double)
            return QVariant(QString::number(stored.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')));
        return QVariant(stored.toString());
    }
    return stored;
}

QVariant storeValue(const FieldInfo &f, const QVariant &v) {
    // Makes a value ready to be stored in the field, throwing the type mismatch or overflow error
    // where it cannot. A null stays null whatever the field's type.
    if (isNullValue(v)) return QVariant();
    switch (f.type) {
    case FieldType::Byte: case FieldType::Integer: case FieldType::Long: case FieldType::Counter: {
        qint64 n;
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::UInt: case QMetaType::Long: case QMetaType::UChar: case QMetaType::SChar:
        case QMetaType::Char:
            n = v.toLongLong();
            break;
        case QMetaType::ULongLong: case QMetaType::ULong:
            if (v.toULongLong() > quint64(std::numeric_limits<qint64>::max())) throw overflow();
            n = v.toLongLong();
            break;
        default: {
            const double d = toDoubleValue(v);
            // A real beyond 9.2e18 in size overflows before the cast to qint64; any other is
            // rounded half to even, so 2.5 stored in a whole-number field is 2.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw overflow();
            n = halfEven(d);
        }
        }
        qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (f.type == FieldType::Byte) { lo = 0; hi = 255; }
        if (f.type == FieldType::Integer) { lo = -32768; hi = 32767; }
        // Each type keeps its range: 300 into a Byte field overflows, as does 40000 into an
        // Integer one, while Long and Counter take any 32-bit value.
        if (n < lo || n > hi) throw overflow();
        return QVariant(n);
    }
    case FieldType::Single: {
        const double d = toDoubleValue(v);
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) throw overflow();
        // Single precision keeps 7 significant digits. A number of hundredths (a grade, an
        // amount) has fewer: it is its own nearest double already, and no text is made for it.
        if (std::fabs(d) < 1e5) {
            // 0.1 passes: round(0.1 * 100) is 10, and 10 / 100 gives 0.1 again. 1/3 gives 33, and
            // 0.33 is not 1/3.
            const double hundredths = std::round(d * 100);
            if (hundredths / 100 == d) return QVariant(d);
        }
        // Any other value goes through 7 significant digits: 1/3 is stored as 0.3333333 and
        // 123456.78 as 123456.8.
        return QVariant(QString::number(d, 'g', 7).toDouble());
    }
    case FieldType::Double: {
        const double d = toDoubleValue(v);
        if (!std::isfinite(d)) throw overflow();
        return QVariant(d);
    }
    case FieldType::Currency: {
        // Money is stored as its whole cents. A text must read as money, or the type mismatch is
        // thrown; any other value is taken as a number and bounded before it becomes cents.
        if (v.userType() == qMetaTypeId<Money>()) return QVariant(v.value<Money>().cents());
        if (v.typeId() == QMetaType::QString) {
            bool ok = false;
            const Money m = Money::fromText(v.toString(), &ok);
            if (!ok) throw mismatch();
            return QVariant(m.cents());
        }
        const double d = toDoubleValue(v);
        if (!std::isfinite(d) || std::fabs(d) > 922337203685477.0) throw overflow();
        return QVariant(Money::fromDouble(d).cents());
    }
    case FieldType::Date: {
        // A date is stored as ISO text, and a date-time loses its time. A text that reads as no
        // day, or any other type, is a type mismatch.
        QDate d;
        if (v.typeId() == QMetaType::QDate) d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
        else if (v.typeId() == QMetaType::QString) d = parseDateText(v.toString());
        else throw mismatch();
        if (!d.isValid()) throw mismatch();
        return QVariant(d.toString(Qt::ISODate));
    }
    case FieldType::Boolean: {
        // Yes/no is stored as 1 or 0. The words true, verdadeiro, sim, false, falso and não are
        // read with case ignored; any other text must be a number, nonzero meaning yes, or the
        // type mismatch is thrown.
        if (v.typeId() == QMetaType::Bool) return QVariant(qint64(v.toBool() ? 1 : 0));
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("verdadeiro") || s == QLatin1String("sim"))
                return QVariant(qint64(1));
            if (s == QLatin1String("false") || s == QLatin1String("falso") || s == QLatin1String("não"))
                return QVariant(qint64(0));
        }
        return QVariant(qint64(toDoubleValue(v) != 0 ? 1 : 0));
    }
    case FieldType::Text: case FieldType::Memo: {
        const auto fits = [&f](const QString &s) {
            // Only a Text field with a size limits length, counted in QString units; Memo, and a
            // size of 0, take any length. "abcdef" into a field of size 5 throws FieldTooLong.
            if (f.type == FieldType::Text && f.size > 0 && s.size() > f.size)
                throw Error(err::FieldTooLong,
                            QStringLiteral("O campo '%1' é pequeno demais para aceitar a quantidade de "
                                           "dados que você tentou adicionar.").arg(f.name));
        };
        // Text into a text field: the same variant, once its length is checked.
        if (v.typeId() == QMetaType::QString) {
            fits(*static_cast<const QString *>(v.constData()));
            return v;
        }
        QString s;
        // Other values become the text a person would type: a real with a comma for the point, a
        // date as dd/MM/yyyy, yes/no as Verdadeiro or Falso, and Money as its own text; the length
        // is checked on that text.
        switch (v.typeId()) {
        case QMetaType::Double: case QMetaType::Float:
            s = QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
            break;
        case QMetaType::QDate: s = v.toDate().toString(QStringLiteral("dd/MM/yyyy")); break;
        case QMetaType::Bool: s = v.toBool() ? QStringLiteral("Verdadeiro") : QStringLiteral("Falso"); break;
        default:
            if (v.userType() == qMetaTypeId<Money>()) s = v.value<Money>().toString();
            else s = v.toString();
        }
        fits(s);
        return QVariant(s);
    }
    }
    return v;
}

QVariant paramValue(const QVariant &v) {
    // Gives the stored form of a query parameter that has no field to go by: dates as ISO text (a
    // date-time loses its time), yes/no as 1 or 0, Money as whole cents, and anything else
    // unchanged. bind uses it for every type it does not bind directly.
    if (isNullValue(v)) return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate: return QVariant(v.toDate().toString(Qt::ISODate));
    case QMetaType::QDateTime: return QVariant(v.toDateTime().date().toString(Qt::ISODate));
    case QMetaType::Bool: return QVariant(qint64(v.toBool() ? 1 : 0));
    default:
        if (v.userType() == qMetaTypeId<Money>()) return QVariant(v.value<Money>().cents());
        return v;
    }
}

KeyPart makeKeyPart(const FieldInfo &f, const QVariant &val) {
    // Builds one part of a key for comparing rows in memory. Kind 1 holds a number and kind 2 a
    // text with its collation key; a null value returns the part as default-constructed. Values of
    // text fields always make text parts, whatever their digits.
    KeyPart k;
    if (isNullValue(val)) return k;
    switch (f.type) {
    case FieldType::Text: case FieldType::Memo:
        k.kind = 2;
        k.text = val.toString();
        k.key = sortKey(k.text);
        return k;
    case FieldType::Date:
        k.kind = 1;
        // A date becomes its Julian day, and a text that reads as no day becomes 0, below any
        // present-day Julian day.
        if (val.typeId() == QMetaType::QDate) k.num = double(val.toDate().toJulianDay());
        else {
            const QDate d = parseDateText(val.toString());
            k.num = d.isValid() ? double(d.toJulianDay()) : 0;
        }
        return k;
    case FieldType::Currency:
        k.kind = 1;
        // In whole cents, as stored: 10.1 * 100 in binary is not 1010.
        if (val.userType() == qMetaTypeId<Money>()) {
            k.num = double(val.value<Money>().cents());
        } else if (val.typeId() == QMetaType::QString) {
            bool ok = false;
            const Money m = Money::fromText(val.toString(), &ok);
            k.num = ok ? double(m.cents()) : 0;
        } else {
            k.num = double(Money::fromDouble(val.toDouble()).cents());
        }
        return k;
    case FieldType::Boolean:
        k.kind = 1;
        // True is -1 and false 0, so yes sorts before no.
        k.num = val.toBool() ? -1 : 0;
        return k;
    default:
        // A text in a number field that reads as a number is compared as one, so the text "12.5"
        // ranks with the number 12.5; any other text becomes a text part and sorts after every
        // number.
        if (val.typeId() == QMetaType::QString) {
            double d;
            if (!parseNumber(val.toString(), &d)) {
                k.kind = 2;
                k.text = val.toString();
                k.key = sortKey(k.text);
                return k;
            }
            k.kind = 1;
            k.num = d;
            return k;
        }
        k.kind = 1;
        k.num = val.toDouble();
        return k;
    }
}

int compareKeyPart(const KeyPart &a, const KeyPart &b) {
    // Parts of different kinds order by kind, so numbers come before texts. Within a kind, numbers
    // compare by value and texts by collation key, and parts of any other kind are equal.
    if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
    if (a.kind == 1) return a.num < b.num ? -1 : (a.num > b.num ? 1 : 0);
    if (a.kind == 2) {
        const int r = a.key->compare(*b.key);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    return 0;
}

}  // namespace qv::dbi

