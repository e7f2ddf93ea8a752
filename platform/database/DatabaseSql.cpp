// SQL text: the tokenizer and the rewrites from the engine's spellings to SQLite's.
#include "platform/database/DatabasePrivate.h"
#include "platform/basics/Money.h"

#include <QHash>
#include <QStack>

namespace qv::dbi {

// For a Quoted token, strips the outer double quotes and turns each doubled quote back into one,
// so the text "a""b" gives a"b. Any other kind, and a quoted text shorter than two characters,
// comes back exactly as written. Every lookup of a field or table by name goes through this.
QString Token::ident() const {
    if (kind == Quoted && text.size() >= 2) {
        QString inner = text.mid(1, text.size() - 2);
        inner.replace(QLatin1String("\"\""), QLatin1String("\""));
        return inner;
    }
    return text;
}

// An identifier starts with a letter or an underscore, so a leading digit or dot is read as a
// number instead.
static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
// After the first character, digits and '$' also belong to the identifier, so Valor$2 is one Ident
// token.
static bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Splits the text into tokens that, joined again, give back the input. The one change is that both
// "..." and [...] identifiers are respelled through quoteId, so later passes see one spelling for
// each quoted name. A run of whitespace becomes a single Space token. A character matching no
// other rule becomes a one-character Op, so no input character is dropped.
static QList<Token> tokenizeText(const QString &sql) {
    QList<Token> out;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace()) ++i;
            out.append({Token::Space, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('\'')) {
            // A string literal keeps its quotes and any doubled '' inside it. An unterminated
            // literal runs to the end of the text.
            ++i;
            while (i < n) {
                if (sql[i] == QLatin1Char('\'')) {
                    // A doubled quote is an escaped quote: both characters are skipped and the
                    // literal goes on.
                    if (i + 1 < n && sql[i + 1] == QLatin1Char('\'')) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Token::String, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('"')) {
            // Double-quoted identifiers are scanned like string literals, with a doubled ""
            // standing for one quote.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            // The name without its two delimiters and with doubled quotes undone, ready to be
            // quoted again by quoteId.
            QString inner = sql.mid(start + 1, i - start - 2);
            inner.replace(QLatin1String("\"\""), QLatin1String("\""));
            out.append({Token::Quoted, quoteId(inner)});
        } else if (c == QLatin1Char('[')) {
            // Bracketed names such as [Nome do aluno] have no escapes inside. A missing ']' takes
            // the rest of the text as the name.
            const int close = sql.indexOf(QLatin1Char(']'), i + 1);
            const int end = close < 0 ? n : close;
            out.append({Token::Quoted, quoteId(sql.mid(i + 1, end - i - 1))});
            i = close < 0 ? n : close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && (sql[i].isDigit() || sql[i] == QLatin1Char('.'))) ++i;
            // Digits and dots are taken greedily, so 1.5.2 is one Number token. An exponent is
            // taken only when a digit follows the 'e' and its optional sign. For example 1e-3 is
            // one token, but 2e gives Number "2" and then Ident "e".
            if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-'))) ++j;
                if (j < n && sql[j].isDigit()) {
                    i = j;
                    while (i < n && sql[i].isDigit()) ++i;
                }
            }
            // A leading dot starts a number only before a digit, as in .5. A lone dot falls
            // through to Punct as a name qualifier.
            out.append({Token::Number, sql.mid(start, i - start)});
        } else if (isIdentStart(c)) {
            while (i < n && isIdentChar(sql[i])) ++i;
            out.append({Token::Ident, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('?')) {
            // A '?' keeps any digits that follow it, so ?12 is one Param token and a bare ? is
            // too.
            ++i;
            while (i < n && sql[i].isDigit()) ++i;
            out.append({Token::Param, sql.mid(start, i - start)});
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')
                   || c == QLatin1Char(';') || c == QLatin1Char('.')) {
            ++i;
            out.append({Token::Punct, QString(c)});
        } else {
            // Only these pairs are joined into one Op. Any other operator character is an Op by
            // itself: "<=" is one token, while "=<" is "=" then "<".
            static const char *twoChar[] = {"<>", "<=", ">=", "!=", "==", "||", "<<", ">>"};
            bool two = false;
            if (i + 1 < n) {
                const QString pair = sql.mid(i, 2);
                for (const char *t : twoChar)
                    if (pair == QLatin1String(t)) two = true;
            }
            i += two ? 2 : 1;
            out.append({Token::Op, sql.mid(start, i - start)});
        }
    }
    return out;
}

// Every statement is read several times on its way to SQLite (its tables, text columns, typed
// comparisons, rewrite), and a window runs the same few statements again and again: the tokens
// of the texts met lately are kept (thread by thread; the lists are shared, not copied).
QList<Token> tokenize(const QString &sql) {
    // At most 512 texts are kept per thread, so each thread reuses its own lists without locking.
    constexpr qsizetype Kept = 512;
    thread_local QHash<QString, QList<Token>> seen;
    const auto found = seen.constFind(sql);
    if (found != seen.constEnd()) return *found;
    // When the table is full, all of it is dropped rather than one entry, and filling starts again
    // from empty.
    if (seen.size() >= Kept) seen.clear();
    return *seen.insert(sql, tokenizeText(sql));
}

// Joins the token texts. The result matches the input except for quoted names, which come back in
// quoteId form.
QString joinTokens(const QList<Token> &t) {
    QString s;
    for (const Token &k : t) s += k.text;
    return s;
}

// Expects the word already upper-cased. rewriteQuery uses this set to switch clauses and to leave
// words without a collation; rewriteCondition uses it to leave words unreplaced.
static bool isKeyword(const QString &upper) {
    static const QSet<QString> words = {
        QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("LIKE"),
        QStringLiteral("IN"), QStringLiteral("IS"), QStringLiteral("NULL"), QStringLiteral("BETWEEN"),
        QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("AS"), QStringLiteral("CASE"),
        QStringLiteral("WHEN"), QStringLiteral("THEN"), QStringLiteral("ELSE"), QStringLiteral("END"),
        QStringLiteral("ESCAPE"), QStringLiteral("COLLATE"), QStringLiteral("EXISTS"),
        QStringLiteral("DISTINCT"), QStringLiteral("TRUE"), QStringLiteral("FALSE"),
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("ON"),
        QStringLiteral("HAVING"), QStringLiteral("ORDER"), QStringLiteral("GROUP"), QStringLiteral("BY"),
        QStringLiteral("LIMIT"), QStringLiteral("OFFSET"), QStringLiteral("SET"), QStringLiteral("VALUES"),
        QStringLiteral("INTO"), QStringLiteral("UNION"), QStringLiteral("ALL"), QStringLiteral("JOIN"),
        QStringLiteral("INNER"), QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"),
        QStringLiteral("CROSS"), QStringLiteral("NATURAL"), QStringLiteral("USING"), QStringLiteral("EXCEPT"),
        QStringLiteral("INTERSECT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("INSERT"), QStringLiteral("GLOB"), QStringLiteral("REGEXP"), QStringLiteral("MATCH"),
        QStringLiteral("CAST"), QStringLiteral("NULLS"), QStringLiteral("FIRST"), QStringLiteral("LAST")};
    return words.contains(upper);
}

// Index of the first non-Space token after i, or -1 when none remains.
static int nextSolid(const QList<Token> &t, int i) {
    for (int k = i + 1; k < t.size(); ++k)
        if (t[k].kind != Token::Space) return k;
    return -1;
}

// Index of the last non-Space token before i, or -1 when none exists.
static int prevSolid(const QList<Token> &t, int i) {
    for (int k = i - 1; k >= 0; --k)
        if (t[k].kind != Token::Space) return k;
    return -1;
}

// An out-of-range index, including the -1 from nextSolid or prevSolid, is simply false, so callers
// pass those results straight in.
static bool isPunct(const QList<Token> &t, int i, char c) {
    return i >= 0 && i < t.size() && t[i].kind == Token::Punct && t[i].text == QLatin1Char(c);
}

// Words of SQL that the school's tables also use as field names ("natural" in the student table):
// where a value fits, and no join or call follows, they name the field.
static bool isFieldWord(const QList<Token> &t, int i) {
    // Only NATURAL, FIRST and LAST are treated this way. The word stays SQL before "(" (a call),
    // before a join word (NATURAL LEFT JOIN), or after NULLS (NULLS LAST). For example, ORDER BY
    // natural names the field, while ORDER BY x NULLS FIRST keeps the keyword.
    const QString up = t[i].text.toUpper();
    if (up != QLatin1String("NATURAL") && up != QLatin1String("FIRST") && up != QLatin1String("LAST"))
        return false;
    const int nx = nextSolid(t, i);
    if (isPunct(t, nx, '(')) return false;
    if (nx >= 0 && t[nx].kind == Token::Ident) {
        static const QSet<QString> joins = {QStringLiteral("JOIN"), QStringLiteral("OUTER"),
                                            QStringLiteral("INNER"), QStringLiteral("LEFT"),
                                            QStringLiteral("RIGHT"), QStringLiteral("CROSS")};
        if (joins.contains(t[nx].text.toUpper())) return false;
    }
    const int pv = prevSolid(t, i);
    return !(pv >= 0 && t[pv].kind == Token::Ident && t[pv].text.toUpper() == QLatin1String("NULLS"));
}

// Text added after a text column's name, so comparisons and sorts on it use the collation named by
// CollationName.
static const QString collateSuffix() {
    return QStringLiteral(" COLLATE ") + QLatin1String(CollationName);
}

// Copies the statement token by token while tracking which clause it is in. Each name in
// WHERE/ON/HAVING or ORDER/GROUP BY that is a text column gets the collation suffix. For example,
// with "nome" in textColumns, "WHERE Nome = ?" becomes "WHERE Nome COLLATE <CollationName> = ?".
// Names in the select list, FROM and other clauses are left unchanged.
QString rewriteQuery(const QString &sql, const QSet<QString> &textColumns) {
    // List is the select list, From covers FROM/JOIN, Cond covers WHERE/ON/HAVING, Order covers
    // ORDER/GROUP BY, and Other is everything else, including text before the first keyword.
    enum Region { Other, List, From, Cond, Order };
    QList<Token> t = tokenize(sql);
    QString out;
    Region region = Other;
    // Each "(" saves the current clause and the matching ")" restores it. In "WHERE Id IN (SELECT
    // Id FROM t) AND Nome = ?", Nome is therefore back in Cond. A ")" with nothing saved leaves
    // the clause as it is.
    QStack<Region> stack;
    for (int i = 0; i < t.size(); ++i) {
        // Field words are quoted only where a value can stand, never in FROM, where NATURAL may
        // begin a join.
        if (t[i].kind == Token::Ident && region != Other && region != From && isFieldWord(t, i))
            t[i] = Token{Token::Quoted, quoteId(t[i].text)};
        const Token &k = t[i];
        if (k.kind == Token::Punct && k.text == QLatin1String("(")) stack.push(region);
        if (k.kind == Token::Punct && k.text == QLatin1String(")") && !stack.isEmpty())
            region = stack.pop();
        if (k.kind == Token::Ident) {
            const QString up = k.text.toUpper();
            if (isKeyword(up)) {
                if (up == QLatin1String("SELECT")) region = List;
                else if (up == QLatin1String("FROM") || up == QLatin1String("JOIN")) region = From;
                else if (up == QLatin1String("WHERE") || up == QLatin1String("ON")
                         || up == QLatin1String("HAVING"))
                    region = Cond;
                else if (up == QLatin1String("ORDER") || up == QLatin1String("GROUP")) region = Order;
                else if (up == QLatin1String("LIMIT") || up == QLatin1String("SET")
                         || up == QLatin1String("VALUES") || up == QLatin1String("INTO")
                         || up == QLatin1String("UNION") || up == QLatin1String("EXCEPT")
                         || up == QLatin1String("INTERSECT"))
                    region = Other;
                // Keywords are copied as written and are never taken as column names.
                out += k.text;
                continue;
            }
        }
        out += k.text;
        if ((region == Cond || region == Order) && (k.kind == Token::Ident || k.kind == Token::Quoted)) {
            const int nx = nextSolid(t, i);
            // A name before "(" is a function. A name before "." is a table or alias, and only the
            // field after the dot gets the suffix. A name already followed by COLLATE keeps its
            // own collation.
            if (isPunct(t, nx, '(') || isPunct(t, nx, '.')) continue;
            if (nx >= 0 && t[nx].kind == Token::Ident && t[nx].text.toUpper() == QLatin1String("COLLATE"))
                continue;
            // The lookup uses the unquoted name in lower case, so textColumns must hold lower-case
            // names, as textColumnsOf builds them.
            if (textColumns.contains(k.ident().toLower())) out += collateSuffix();
        }
    }
    return out;
}

// Wraps SUM, AVG, MIN or MAX over a Currency field as "(call / 100.0)", so a result kept in
// hundredths reads as the amount. For example, Sum(d.Valor) with Valor a Currency field becomes
// (Sum(d.Valor) / 100.0). Only the shapes f(name) and f(qualifier.name) match; anything like
// SUM(a+b) is copied unchanged.
QString moneyAggregates(const QString &sql, const std::function<const FieldInfo *(const QString &)> &fieldOf) {
    const QList<Token> t = tokenize(sql);
    QString out;
    bool changed = false;
    for (int i = 0; i < t.size(); ++i) {
        const QString up = t[i].kind == Token::Ident ? t[i].text.toUpper() : QString();
        if (up == QLatin1String("SUM") || up == QLatin1String("AVG") || up == QLatin1String("MIN")
            || up == QLatin1String("MAX")) {
            const int open = nextSolid(t, i);
            const int name = open >= 0 ? nextSolid(t, open) : -1;
            int close = name >= 0 ? nextSolid(t, name) : -1;
            int field = name;
            // A qualified name: Sum(d.Valor).
            if (isPunct(t, close, '.')) {
                field = nextSolid(t, close);
                close = field >= 0 ? nextSolid(t, field) : -1;
            }
            // The call is rewritten only when an opening "(" and closing ")" surround exactly one
            // name, and fieldOf reports that name's field as Currency.
            if (isPunct(t, open, '(') && isPunct(t, close, ')') && field >= 0
                && (t[field].kind == Token::Ident || t[field].kind == Token::Quoted)) {
                const FieldInfo *f = fieldOf(t[field].ident());
                if (f && f->type == FieldType::Currency) {
                    QString call;
                    // The original tokens from the function name to ")" are copied, spacing and
                    // casing included.
                    for (int k = i; k <= close; ++k) call += t[k].text;
                    out += QLatin1Char('(') + call + QLatin1String(" / 100.0)");
                    i = close;
                    changed = true;
                    continue;
                }
            }
        }
        out += t[i].text;
    }
    // When nothing matched, the input string itself is returned rather than the rejoined tokens.
    return changed ? out : sql;
}

// Returns one ParamTarget per "?" token, in text order, so entry n belongs to the n-th parameter.
// Once WHERE, ON or HAVING appears, every later parameter counts as in a condition;
// wholeIsCondition makes that true from the start. A parameter's field is set only for "field op
// ?", "? op field", "field BETWEEN ?" and "field BETWEEN ? AND ?". Spaces are dropped first, so
// i-1 and i+2 are real neighbours.
QVector<ParamTarget> comparisonTargets(const QString &sql, bool wholeIsCondition,
                                      const std::function<const FieldInfo *(const QString &)> &fieldOf) {
    QList<Token> t;
    for (const Token &k : tokenize(sql))
        if (k.kind != Token::Space) t.append(k);
    auto upper = [&](int i) { return i >= 0 && i < t.size() && t[i].kind == Token::Ident ? t[i].text.toUpper() : QString(); };
    auto isCompare = [&](int i) {
        if (i < 0 || i >= t.size() || t[i].kind != Token::Op) return false;
        const QString &o = t[i].text;
        return o == QLatin1String("=") || o == QLatin1String("<>") || o == QLatin1String("<")
               || o == QLatin1String(">") || o == QLatin1String("<=") || o == QLatin1String(">=")
               || o == QLatin1String("!=");
    };
    // The field a name token stands for (the last part of a qualified name).
    auto fieldAt = [&](int i) -> const FieldInfo * {
        if (i < 0 || i >= t.size()) return nullptr;
        if (t[i].kind != Token::Ident && t[i].kind != Token::Quoted) return nullptr;
        // A name followed by "(" is a function call, not a field. In "d.Valor = ?", the token two
        // places back is Valor, the part after the dot.
        if (i + 1 < t.size() && t[i + 1].kind == Token::Punct && t[i + 1].text == QLatin1String("(")) return nullptr;
        return fieldOf(t[i].ident());
    };
    QVector<ParamTarget> out;
    bool inCondition = wholeIsCondition;
    for (int i = 0; i < t.size(); ++i) {
        const QString up = upper(i);
        if (up == QLatin1String("WHERE") || up == QLatin1String("ON") || up == QLatin1String("HAVING"))
            inCondition = true;
        if (t[i].kind != Token::Param) continue;
        ParamTarget target;
        target.inCondition = inCondition;
        if (inCondition) {
            // In "WHERE Data BETWEEN ? AND ?", the first "?" finds Data two tokens back. The
            // second finds it four tokens back, past AND and the first "?".
            if (isCompare(i - 1)) target.field = fieldAt(i - 2);
            else if (isCompare(i + 1)) target.field = fieldAt(i + 2);
            else if (upper(i - 1) == QLatin1String("BETWEEN")) target.field = fieldAt(i - 2);
            else if (upper(i - 1) == QLatin1String("AND") && t.value(i - 2).kind == Token::Param
                     && upper(i - 3) == QLatin1String("BETWEEN"))
                target.field = fieldAt(i - 4);
        }
        out.append(target);
    }
    return out;
}

// Pairs parameters and targets by position, stopping at whichever list is shorter. Parameters
// outside conditions pass through unchanged.
QVariantList typedParams(const QVariantList &params, const QVector<ParamTarget> &targets) {
    QVariantList out = params;
    for (int n = 0; n < targets.size() && n < out.size(); ++n) {
        if (!targets[n].inCondition) continue;
        const FieldInfo *f = targets[n].field;
        // An amount against anything but a stored money field (a number field, a total) is
        // the amount itself, not cents.
        if (out[n].userType() == qMetaTypeId<Money>()
            && (!f || (f->type != FieldType::Currency && f->type != FieldType::Text && f->type != FieldType::Memo))) {
            // A Money value becomes its amount as a double. For example, a Money of 12.50 compared
            // with a Double field is bound as 12.5. A Money compared with a Text or Memo field is
            // left as it came.
            out[n] = out[n].value<Money>().toDouble();
            continue;
        }
        if (!f) continue;
        // Only Currency, Date and Boolean fields get the stored form from storeValue. Other field
        // types keep the value as passed.
        if (f->type != FieldType::Currency && f->type != FieldType::Date && f->type != FieldType::Boolean)
            continue;
        // A value that storeValue rejects is bound as passed, so the comparison simply does not
        // match rather than failing.
        try {
            out[n] = storeValue(*f, out[n]);
        } catch (const Error &) {
        }
    }
    return out;
}

QVariantList typedComparisons(const QString &sql, const QVariantList &params, bool wholeIsCondition,
                              const std::function<const FieldInfo *(const QString &)> &fieldOf) {
    // With no parameters, the statement is not tokenized at all.
    if (params.isEmpty()) return params;
    return typedParams(params, comparisonTargets(sql, wholeIsCondition, fieldOf));
}

// Rewrites a condition over one table's fields into a statement whose field values are parameters.
// The caller's "?"s become ?1 to ?userParams in order. The field at position pos becomes
// ?(userParams + 1 + pos), so the field values must be bound after the caller's values. For
// example, with userParams 2 and "valor" at position 3 of kind 'n', Valor becomes CAST(?6 AS
// NUMERIC).
QString rewriteCondition(const QString &cond, const QHash<QString, int> &fieldsLower,
                         const QVector<char> &fieldKinds, int userParams, QSet<int> *usedFields) {
    QList<Token> t = tokenize(cond);
    QString out;
    int paramNo = 0;
    for (int i = 0; i < t.size(); ++i) {
        const Token &k = t[i];
        if (k.kind == Token::Param) {
            // Every "?" is renumbered by its place in the text, whatever digits it carried.
            out += QStringLiteral("?%1").arg(++paramNo);
            continue;
        }
        if (k.kind == Token::Ident || k.kind == Token::Quoted) {
            // Keywords stay as written, unless NATURAL, FIRST or LAST stands where a value fits
            // and also names one of the fields.
            if (k.kind == Token::Ident && isKeyword(k.text.toUpper())
                && !(isFieldWord(t, i) && fieldsLower.contains(k.text.toLower()))) {
                out += k.text;
                continue;
            }
            const int nx = nextSolid(t, i);
            // A name before "(" is a function and is kept.
            if (isPunct(t, nx, '(')) {
                out += k.text;
                continue;
            }
            if (isPunct(t, nx, '.')) {
                // A qualified name: the table part goes, the field part follows.
                const int field = nextSolid(t, nx);
                // For a qualified name such as a.Valor: when the part after the dot is a known
                // field, the table part and the dot are dropped and the next pass replaces the
                // field. An unknown field leaves the whole qualified name as written.
                if (field >= 0 && (t[field].kind == Token::Ident || t[field].kind == Token::Quoted)
                    && fieldsLower.contains(t[field].ident().toLower())) {
                    i = nx;
                    continue;
                }
                out += k.text;
                continue;
            }
            // A name after a dot that is not one of the fields is copied as written.
            if (isPunct(t, prevSolid(t, i), '.') && !fieldsLower.contains(k.ident().toLower())) {
                out += k.text;
                continue;
            }
            // A name that is not a field (an alias, or a column of another table) falls through
            // and is copied as written.
            const int pos = fieldsLower.value(k.ident().toLower(), -1);
            if (pos >= 0) {
                // Records which fields the condition reads, so the caller can find out which field
                // values it uses.
                if (usedFields) usedFields->insert(pos);
                // Casts give the bound values the affinity a column would have had.
                const char kind = pos < fieldKinds.size() ? fieldKinds[pos] : 'o';
                const QString p = QStringLiteral("?%1").arg(userParams + 1 + pos);
                if (kind == 't') out += QStringLiteral("CAST(%1 AS TEXT)").arg(p) + collateSuffix();
                else if (kind == 'n') out += QStringLiteral("CAST(%1 AS NUMERIC)").arg(p);
                else out += p;
                continue;
            }
        }
        out += k.text;
    }
    return out;
}

}  // namespace qv::dbi
