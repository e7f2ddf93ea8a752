// Ranges of stored text for a read narrowed to the rows that can begin a certain way (TextStarts.h).
//
// SQLite keeps a text field's index in the order of its stored bytes (UTF-8), which is the order
// of the code points: the texts that begin with a stem lie together, from the stem up to the stem
// with its last character moved one on. What this layer reads is what QString::fromUtf8 makes of
// those bytes, and that differs from them in two ways the ranges allow for: a byte-order mark
// at the start is dropped (so the texts beginning with one are all kept), and bytes that are no
// UTF-8 become U+FFFD (so a stem stops before that character, and keeps every text beginning with
// what came before it).
#include "platform/database/TextStarts.h"
#include "platform/database/DatabasePrivate.h"

#include <QHash>
#include <algorithm>

namespace qv {

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;
constexpr char32_t ByteOrderMark = 0xFEFF;
constexpr char32_t Replacement = 0xFFFD;
// Texts a Like pattern's beginning may take, at the most: each is one seek in the index.
constexpr qsizetype MostLikeStarts = 16;
// No character beyond the first two planes has a letter case (the tests check it on every code
// point of this Qt).
constexpr char32_t LastCasedCodePoint = 0x1FFFF;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The next character in code point order; past the last, 0x110000.
char32_t following(char32_t c) {
    ++c;
    return isSurrogate(c) ? 0xE000 : c;
}

// The code points of a text, up to a character that stands for bytes that were no UTF-8 (or a
// lone surrogate, which no stored text holds): the text before it, `cut` telling so.
QList<char32_t> codePoints(const QString &s, bool *cut = nullptr) {
    QList<char32_t> out;
    if (cut) *cut = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i].unicode(), s[i + 1].unicode());
            ++i;
        }
        if (isSurrogate(c) || c == Replacement) {
            if (cut) *cut = true;
            break;
        }
        out.append(c);
    }
    return out;
}

QByteArray utf8(const QList<char32_t> &cps) {
    QByteArray b;
    for (const char32_t c : cps) {
        if (c < 0x80) {
            b += char(c);
        } else if (c < 0x800) {
            b += char(0xC0 | (c >> 6));
            b += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            b += char(0xE0 | (c >> 12));
            b += char(0x80 | ((c >> 6) & 0x3F));
            b += char(0x80 | (c & 0x3F));
        } else {
            b += char(0xF0 | (c >> 18));
            b += char(0x80 | ((c >> 12) & 0x3F));
            b += char(0x80 | ((c >> 6) & 0x3F));
            b += char(0x80 | (c & 0x3F));
        }
    }
    return b;
}

// A text bound as it stands: QString::fromUtf8 and fromUcs4 would drop a byte-order mark at the
// start.
QString boundText(const QList<char32_t> &cps) {
    QString s;
    for (const char32_t c : cps) {
        if (c > 0xFFFF) {
            s += QChar(QChar::highSurrogate(c));
            s += QChar(QChar::lowSurrogate(c));
        } else {
            s += QChar(char16_t(c));
        }
    }
    return s;
}

// The stored texts from `from` (included) up to `to` (left out; none when `open`).
struct Range {
    QList<char32_t> from, to;
    QByteArray fromBytes, toBytes;
    bool open = false;
};

// The texts that begin with `stem`: up to the stem with its last character moved one on.
// Empty stem: every text.
Range beginningWith(QList<char32_t> stem) {
    Range r;
    r.from = stem;
    for (;;) {
        if (stem.isEmpty()) {
            r.open = true;
            break;
        }
        const char32_t next = following(stem.takeLast());
        if (next <= LastCodePoint) {
            stem.append(next);
            r.to = stem;
            break;
        }
    }
    return r;
}

Range rangeOf(const TextStart &s) {
    bool cut = false;
    const QList<char32_t> stem = codePoints(s.stem, &cut);
    // A stem cut short, or any character after it (U+FFFD among them, which stands for any bytes
    // that were no UTF-8): every text beginning with the stem.
    if (cut || (s.first == 0 && s.last == LastCodePoint) || (s.first <= Replacement && Replacement <= s.last))
        return beginningWith(stem);
    Range r;
    r.from = stem;
    r.from.append(isSurrogate(s.first) ? 0xE000 : s.first);
    const char32_t next = following(s.last);
    if (next > LastCodePoint) {
        const Range after = beginningWith(stem);
        r.to = after.to;
        r.open = after.open;
    } else {
        r.to = stem;
        r.to.append(next);
    }
    return r;
}

// Ranges overlapping or touching made one.
QList<Range> merged(QList<Range> ranges) {
    for (Range &r : ranges) {
        r.fromBytes = utf8(r.from);
        r.toBytes = utf8(r.to);
    }
    std::sort(ranges.begin(), ranges.end(), [](const Range &a, const Range &b) { return a.fromBytes < b.fromBytes; });
    QList<Range> out;
    for (const Range &r : std::as_const(ranges)) {
        if (!out.isEmpty() && (out.last().open || r.fromBytes <= out.last().toBytes)) {
            Range &last = out.last();
            if (r.open) {
                last.open = true;
            } else if (!last.open && last.toBytes < r.toBytes) {
                last.to = r.to;
                last.toBytes = r.toBytes;
            }
            continue;
        }
        out.append(r);
    }
    return out;
}

Narrowing notNull(const QString &field) { return {QStringLiteral("(%1 Is Not Null)").arg(field), {}}; }

// Every character whose letter case folds to `folded`, as Like folds the text it compares
// (QString::toCaseFolded, one code point for one).
QList<char32_t> foldingTo(char32_t folded) {
    static const QHash<char32_t, QList<char32_t>> others = [] {
        QHash<char32_t, QList<char32_t>> t;
        for (char32_t c = 0; c <= LastCasedCodePoint; ++c) {
            if (isSurrogate(c)) continue;
            const char32_t f = QChar::toCaseFolded(c);
            if (f != c) t[f].append(c);
        }
        return t;
    }();
    QList<char32_t> out = others.value(folded);
    if (QChar::toCaseFolded(folded) == folded) out.prepend(folded);
    return out;
}

// The characters a text must begin with, folded, for `pattern` (folded) to match it: those before
// the first wildcard ("*", "%", "?", "_", "#") or set of characters; a set of one character
// ("[*]") stands for that character.
QString fixedBeginning(const QString &pattern) {
    QString out;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (QStringLiteral("*%?_#").contains(c)) break;
        if (c == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) {   // a "[" left open stands for itself
                out += c;
                continue;
            }
            if (close != i + 2 || pattern[i + 1] == QLatin1Char('!')) break;
            out += pattern[i + 1];
            i = close;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

Narrowing textStarts(Database &db, const QString &field, const QList<TextStart> &starts) {
    // The ranges follow the order of UTF-8 bytes; a file kept in UTF-16 orders them otherwise.
    {
        dbi::Stmt encoding = db.live()->prepare(QStringLiteral("PRAGMA encoding"));
        if (!encoding.step() || encoding.raw(0).toString() != QLatin1String("UTF-8")) return notNull(field);
    }
    QList<Range> ranges;
    for (const TextStart &s : starts)
        if (s.first <= s.last) ranges.append(rangeOf(s));
    if (!ranges.isEmpty()) ranges.append(beginningWith({ByteOrderMark}));
    ranges = merged(ranges);
    if (!ranges.isEmpty() && ranges.first().open && ranges.first().from.isEmpty()) return notNull(field);

    // Each bound is told to SQLite as rare: with no statistics of the file it takes a range for a
    // sixteenth of the table, a dozen of them for more than a walk of the whole table, and walks it.
    const QString atLeast = QStringLiteral("likelihood(%1 Collate Binary >= ?, 0.001)").arg(field);
    const QString below = QStringLiteral("likelihood(%1 Collate Binary < ?, 0.001)").arg(field);
    QStringList parts;
    Narrowing n;
    for (const Range &r : std::as_const(ranges)) {
        n.values << boundText(r.from);
        if (r.open) {
            parts << atLeast;
        } else {
            parts << atLeast + QStringLiteral(" And ") + below;
            n.values << boundText(r.to);
        }
    }
    // A number sorts before every text, bytes after every text.
    parts << below << atLeast;
    n.values << QString(QLatin1String("")) << QByteArray("");
    n.condition = QLatin1Char('(') + parts.join(QStringLiteral(" Or ")) + QLatin1Char(')');
    return n;
}

Narrowing likeStarts(Database &db, const QString &field, const QString &pattern) {
    // The pattern as Like gets it: bound as UTF-8 and read back, then folded.
    const QList<char32_t> fixed = codePoints(fixedBeginning(QString::fromUtf8(pattern.toUtf8()).toCaseFolded()));
    QList<QList<char32_t>> stems{{}};
    for (const char32_t c : fixed) {
        const QList<char32_t> each = foldingTo(c);
        if (stems.size() * each.size() > MostLikeStarts) break;
        QList<QList<char32_t>> longer;
        for (const QList<char32_t> &stem : std::as_const(stems))
            for (const char32_t e : each) longer.append(stem + QList<char32_t>{e});
        stems = longer;
    }
    QList<TextStart> starts;
    for (const QList<char32_t> &stem : std::as_const(stems)) starts.append({boundText(stem)});
    return textStarts(db, field, starts);
}

}  // namespace qv
