#include "platform/basics/Text.h"

#include <algorithm>

#include <QComboBox>

#include <QCollator>

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <cmath>
#include <limits>

namespace qv {

namespace {

bool isWordSeparator(QChar c) {
    switch (c.unicode()) {
    case 0x00: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
        return true;
    default:
        return false;
    }
}

// Adds one to the decimal digit string (no sign, no point), carrying to the left.
QString incrementDigits(QString digits) {
    int i = digits.size() - 1;
    while (i >= 0) {
        if (digits[i] == QLatin1Char('9')) {
            digits[i] = QLatin1Char('0');
            --i;
        } else {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
    }
    return QLatin1Char('1') + digits;
}

// |value| rounded half away from zero to `decimals` places, as integer and fraction digit
// strings. The value is read through its 15 significant digits first, so 1.005 rounds as the
// 1.005 a person typed, not as the binary 1.00499...
void roundedDigits(double value, int decimals, QString &intPart, QString &fracPart) {
    double a = std::fabs(value);
    QString s = QString::number(a, 'e', 14);   // d.dddddddddddddde±x
    int ePos = s.indexOf(QLatin1Char('e'));
    int exponent = s.mid(ePos + 1).toInt();
    QString mantissa = s.left(ePos).remove(QLatin1Char('.'));   // 15 digits
    // Place the point: the value is 0.mantissa * 10^(exponent+1).
    int pointPos = exponent + 1;   // digits before the point
    QString ip, fp;
    if (pointPos <= 0) {
        ip = QStringLiteral("0");
        fp = QString(-pointPos, QLatin1Char('0')) + mantissa;
    } else if (pointPos >= mantissa.size()) {
        ip = mantissa + QString(pointPos - mantissa.size(), QLatin1Char('0'));
    } else {
        ip = mantissa.left(pointPos);
        fp = mantissa.mid(pointPos);
    }
    if (fp.size() > decimals) {
        const bool up = fp[decimals] >= QLatin1Char('5');
        fp = fp.left(decimals);
        if (up) {
            QString all = incrementDigits(ip + fp);
            ip = all.left(all.size() - decimals);
            fp = all.right(decimals);
        }
    } else {
        fp += QString(decimals - fp.size(), QLatin1Char('0'));
    }
    // Strip leading zeros of the integer part (the mask decides how many it shows).
    int firstNonZero = 0;
    while (firstNonZero < ip.size() && ip[firstNonZero] == QLatin1Char('0')) ++firstNonZero;
    intPart = ip.mid(firstNonZero);
    fracPart = fp;
}

const char *const kMonths[] = {"janeiro", "fevereiro", "março",    "abril",
                               "maio",    "junho",     "julho",    "agosto",
                               "setembro", "outubro",  "novembro", "dezembro"};

// A whole number for the conversions: Null is invalid use of Null, text must be a number.
double numberOf(const QVariant &v) {
    if (!v.isValid() || v.isNull()) throw Error(err::InvalidUseOfNull, QStringLiteral("Uso inválido de Nulo"));
    switch (v.typeId()) {
    case QMetaType::QString:
        return toNumber(v.toString());
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
    default: {
        bool ok = false;
        double d = v.toDouble(&ok);
        if (!ok) throw Error(err::TypeMismatch, QStringLiteral("Tipos incompatíveis"));
        return d;
    }
    }
}

qint64 wholeIn(const QVariant &v, qint64 low, qint64 high) {
    double d = numberOf(v);
    if (!std::isfinite(d) || d < double(low) - 1 || d > double(high) + 1)
        throw Error(err::Overflow, QStringLiteral("Estouro"));
    qint64 n = roundHalfEven(d);
    if (n < low || n > high) throw Error(err::Overflow, QStringLiteral("Estouro"));
    return n;
}

}  // namespace

namespace {

// A word starts after a separator, and its part after a hyphen or an apostrophe starts with a
// capital too ("Ana-Maria", "D'Ávila").
bool startsWordPart(QChar c) {
    return c == QLatin1Char('-') || c == QLatin1Char('\'') || c == QChar(0x2019);
}

QString capitalised(const QString &text) {
    QString out;
    out.reserve(text.size());
    bool startOfWord = true;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            char32_t ucs = QChar::surrogateToUcs4(c, text[i + 1]);
            ucs = startOfWord ? QChar::toUpper(ucs) : QChar::toLower(ucs);
            out += QString::fromUcs4(&ucs, 1);
            ++i;
            startOfWord = false;
            continue;
        }
        if (isWordSeparator(c) || startsWordPart(c)) {
            out += c;
            startOfWord = true;
            continue;
        }
        out += startOfWord ? c.toUpper() : c.toLower();
        startOfWord = false;
    }
    return out;
}

// A Roman numeral of a name or a place ("Dom Pedro II", "Jardim XXI"), of the letters I, V and X
// only, so that a name such as "Li" or "Di" is not read as one.
bool isRomanNumeral(const QString &word) {
    static const QRegularExpression roman(QStringLiteral("^(?=[IVX])X{0,3}(IX|IV|V?I{0,3})$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return roman.match(word).hasMatch();
}

// Words after which a lone letter names a block, lot, street, flat or class ("Quadra E",
// "Rua E", "6º Ano E"), compared in small letters and without accents.
bool namesALetter(const QString &word) {
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"quadra", "qd", "qda", "quad", "bloco", "bl", "lote", "lt", "rua", "r",
                              "travessa", "tv", "trav", "avenida", "av", "alameda", "praça", "vila", "casa",
                              "apto", "ap", "apartamento", "torre", "edifício", "conjunto", "setor", "sala",
                              "loja", "ano", "série", "turma", "classe", "período", "módulo", "etapa",
                              "grupo", "fase", "nível", "letra"})
            s.insert(withoutAccents(QString::fromUtf8(w)));
        return s;
    }();
    QString key = word;
    while (key.endsWith(QLatin1Char('.'))) key.chop(1);
    return words.contains(withoutAccents(key).toLower());
}

// Names are written "Maria da Conceição dos Santos", "Rua Culto à Ciência": the joining words,
// contractions of "a" included, stay lower case between two words ("São João del-Rei" too). A
// lone or last one is kept capitalised, as is a letter after a word that names a block, street
// or class ("6º Ano E Tarde", "Quadra E Lote 5").
QString withParticles(const QString &text, bool particleMayLead) {
    static const QStringList particles{QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("do"),
                                       QStringLiteral("das"), QStringLiteral("dos"), QStringLiteral("e"),
                                       QStringLiteral("del"), QStringLiteral("à"), QStringLiteral("às"),
                                       QStringLiteral("ao"), QStringLiteral("aos")};
    QString out = capitalised(text);
    QList<std::pair<int, int>> words;  // start, length
    for (int i = 0; i < out.size();) {
        if (isWordSeparator(out[i])) { ++i; continue; }
        int end = i;
        while (end < out.size() && !isWordSeparator(out[end])) ++end;
        words.append({i, end - i});
        i = end;
    }
    for (int w = 0; w < words.size(); ++w) {
        const auto [start, length] = words[w];
        QString word = out.mid(start, length);
        int core = word.size();
        while (core > 0 && QStringLiteral(".,;:!?)").contains(word[core - 1])) --core;
        if (core > 0 && isRomanNumeral(word.left(core))) {
            out.replace(start, core, word.left(core).toUpper());
            continue;
        }
        // A numeral joined by a hyphen ("Jardim II-B") is one too.
        for (int part = 0, next; part < core; part = next + 1) {
            next = word.indexOf(QLatin1Char('-'), part);
            if (next < 0 || next > core) next = core;
            if (next > part && next - part < core && isRomanNumeral(word.mid(part, next - part)))
                out.replace(start + part, next - part, word.mid(part, next - part).toUpper());
        }
        word = out.mid(start, length);
        if (w == 0 && !particleMayLead) continue;
        // "del-Rei": a joining word before a hyphen.
        const int hyphen = word.indexOf(QLatin1Char('-'));
        if (hyphen > 0 && particles.contains(word.left(hyphen), Qt::CaseInsensitive)) {
            out.replace(start, hyphen, word.left(hyphen).toLower());
            continue;
        }
        if (w + 1 >= words.size() || !particles.contains(word, Qt::CaseInsensitive)) continue;
        // A crasis is never a block's letter ("Praça à Liberdade").
        const bool letterOfAPlace = word.size() == 1 && word[0].toLower() != QChar(0xE0) && w > 0 &&
            namesALetter(out.mid(words[w - 1].first, words[w - 1].second));
        if (!letterOfAPlace) out.replace(start, length, word.toLower());
    }
    return out;
}

}  // namespace

namespace {

// What typed text keeps of one character (one code point): a blank, nothing, or itself.
enum class Keep { Blank, Nothing, Itself };
Keep keepOf(char32_t c) {
    switch (c) {
    case 0x00: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
        return Keep::Blank;
    default:
        break;
    }
    switch (QChar::category(c)) {
    case QChar::Other_Control: case QChar::Other_Format: case QChar::Other_Surrogate: return Keep::Nothing;
    default: return Keep::Itself;
    }
}

}  // namespace

QString visibleText(const QString &text, int *position) {
    const auto unitsAt = [&text](int i) {
        return text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    };
    const auto keepAt = [&text](int i, int units) {
        return keepOf(units == 2 ? QChar::surrogateToUcs4(text[i], text[i + 1]) : char32_t(text[i].unicode()));
    };
    int i = 0;
    while (i < text.size() && keepAt(i, unitsAt(i)) == Keep::Itself) i += unitsAt(i);
    if (i == text.size()) return text;   // the common case: all of it kept
    QString out = text.left(i);
    int moved = position ? *position : 0;
    while (i < text.size()) {
        const int units = unitsAt(i);
        const Keep keep = keepAt(i, units);
        if (keep == Keep::Itself) {
            out.append(text.constData() + i, units);
        } else {
            if (keep == Keep::Blank) out += QLatin1Char(' ');
            // What goes before the position moves it back.
            if (position && i < *position) moved -= keep == Keep::Blank ? units - 1 : units;
        }
        i += units;
    }
    if (position) *position = moved;
    return out;
}

QString textAsSeen(const QString &text) {
    // Most texts have nothing to change: below U+0300 every character is composed already, and
    // a text of such letters with single blanks inside and none at its ends is seen as it is.
    bool asIs = !text.endsWith(QLatin1Char(' '));
    QChar previous = QLatin1Char(' ');   // a blank at the start counts as one doubled
    for (qsizetype i = 0; asIs && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        asIs = c >= 0x20 && c < 0x300 && !(c >= 0x7F && c <= 0xA0) && c != 0xAD &&
               !(c == u' ' && previous == QLatin1Char(' '));
        previous = text[i];
    }
    if (asIs) return text;
    return visibleText(text).normalized(QString::NormalizationForm_C).simplified();
}

QString memoText(const QString &text, int *position) {
    const auto goes = [](QChar c) {
        return c.category() == QChar::Other_Control && c != QLatin1Char('\n') && c != QLatin1Char('\r') &&
               c != QLatin1Char('\t');
    };
    if (std::none_of(text.cbegin(), text.cend(), goes)) return text;
    QString out;
    out.reserve(text.size());
    int moved = position ? *position : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!goes(text[i])) out += text[i];
        else if (position && i < *position) --moved;
    }
    if (position) *position = moved;
    return out;
}

QString leftWhole(const QString &text, int length) {
    if (length <= 0) return QString();
    if (text.size() <= length) return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(length);
    const qsizetype cut = characters.isAtBoundary() ? length : characters.toPreviousBoundary();
    return text.left(cut < 0 ? 0 : cut);
}

BoxEdit insertIntoBox(const QString &before, const QString &inserted, const QString &after, int limit, bool pasted) {
    QString piece = visibleText(inserted);
    QString left = (before + piece).normalized(QString::NormalizationForm_C);
    const auto fits = [&] { return limit <= 0 || left.size() + after.size() <= limit; };
    if (!fits() && pasted) {
        qsizetype first = 0, last = piece.size();
        while (first < last && piece[first].isSpace()) ++first;
        while (last > first && piece[last - 1].isSpace()) --last;
        // One blank stays between the pasted words and a word of the box beside them.
        const bool wordBefore = !before.isEmpty() && !before.back().isSpace();
        const bool wordAfter = !after.isEmpty() && !after.front().isSpace();
        QString trimmed = piece.mid(first, last - first);
        if (trimmed.isEmpty()) {
            trimmed = !piece.isEmpty() && wordBefore && wordAfter ? QStringLiteral(" ") : QString();
        } else {
            if (first > 0 && wordBefore) trimmed.prepend(QLatin1Char(' '));
            if (last < piece.size() && wordAfter) trimmed.append(QLatin1Char(' '));
        }
        piece = trimmed;
        left = (before + piece).normalized(QString::NormalizationForm_C);
    }
    if (!fits()) left = leftWhole(left, limit - int(after.size()));
    return {left + after, int(left.size())};
}

QString properCase(const QString &text) { return withParticles(visibleText(text).trimmed(), false); }

QString properCaseSurname(const QString &text) { return withParticles(visibleText(text).trimmed(), true); }

QString withoutAccents(const QString &text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    return out;
}

QString applyMask(const QString &text, const QString &mask) {
    QString out;
    int t = text.size() - 1;
    for (int m = mask.size() - 1; m >= 0; --m) {
        if (mask[m] == QLatin1Char('@'))
            out.prepend(t >= 0 ? text[t--] : QLatin1Char(' '));
        else
            out.prepend(mask[m]);
    }
    // Characters beyond the mask's places are kept in front, as the old Format did.
    if (t >= 0) out.prepend(text.left(t + 1));
    return out;
}

QString maskedBoxText(const QString &text, const QString &mask) {
    QString typed;
    for (const QChar c : text)
        if (!c.isSpace() && (c == QLatin1Char('@') || !mask.contains(c))) typed.append(c);
    if (typed.isEmpty()) return QString();
    // More than the mask holds: masked, the surplus would be cut by the box's limit and the rest
    // read as a well-formed number nobody typed. The text stays as typed, to be corrected.
    if (typed.size() > mask.count(QLatin1Char('@'))) return text;
    return applyMask(typed, mask);
}

QString formatNumber(double value, const QString &mask) {
    const int point = mask.indexOf(QLatin1Char('.'));
    const QString intMask = point >= 0 ? mask.left(point) : mask;
    const QString fracMask = point >= 0 ? mask.mid(point + 1) : QString();
    const int decimals = fracMask.count(QLatin1Char('0')) + fracMask.count(QLatin1Char('#'));
    const int minInt = intMask.count(QLatin1Char('0'));
    const bool grouped = intMask.contains(QLatin1Char(','));

    QString ip, fp;
    roundedDigits(value, decimals, ip, fp);
    if (ip.size() < minInt) ip = QString(minInt - ip.size(), QLatin1Char('0')) + ip;
    if (grouped) {
        for (int i = ip.size() - 3; i > 0; i -= 3) ip.insert(i, QLatin1Char('.'));
    }
    QString out = ip;
    if (point >= 0 && decimals > 0) out += QLatin1Char(',') + fp;
    bool allZero = true;
    for (QChar c : ip + fp)
        if (c.isDigit() && c != QLatin1Char('0')) allZero = false;
    if (value < 0 && !allZero) out.prepend(QLatin1Char('-'));
    return out;
}

QString formatNumber(const QString &text, const QString &mask) {
    if (!isNumeric(text)) return text;
    return formatNumber(toNumber(text), mask);
}

qint64 roundHalfEven(double value) {
    return static_cast<qint64>(std::nearbyint(value));   // default rounding mode: to even
}

quint8 toByte(const QVariant &v) { return static_cast<quint8>(wholeIn(v, 0, 255)); }
qint16 toInteger(const QVariant &v) { return static_cast<qint16>(wholeIn(v, -32768, 32767)); }
qint32 toLong(const QVariant &v) {
    return static_cast<qint32>(wholeIn(v, std::numeric_limits<qint32>::min(),
                                       std::numeric_limits<qint32>::max()));
}

double toNumber(const QString &text) {
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)(\\d{1,3}(?:\\.\\d{3})+|\\d*)(?:,(\\d*))?$"));
    static const QRegularExpression dotDecimal(QStringLiteral("^([+-]?)(\\d*)\\.(\\d+)$"));
    const QString t = text.trimmed();
    auto mismatch = [] { return Error(err::TypeMismatch, QStringLiteral("Tipos incompatíveis")); };
    if (t.isEmpty()) throw mismatch();
    QRegularExpressionMatch m = re.match(t);
    QString sign, ip, fp;
    if (m.hasMatch()) {
        sign = m.captured(1);
        ip = m.captured(2).remove(QLatin1Char('.'));
        fp = m.captured(3);
    } else {
        // A single point that is not a thousands group is read as a decimal point ("7.5").
        QRegularExpressionMatch d = dotDecimal.match(t);
        if (!d.hasMatch()) throw mismatch();
        sign = d.captured(1);
        ip = d.captured(2);
        fp = d.captured(3);
    }
    if (ip.isEmpty() && fp.isEmpty()) throw mismatch();
    bool ok = false;
    double v = QString(ip.isEmpty() ? QStringLiteral("0") : ip)
                   .append(QLatin1Char('.'))
                   .append(fp.isEmpty() ? QStringLiteral("0") : fp)
                   .toDouble(&ok);
    if (!ok) throw mismatch();
    return sign == QLatin1String("-") ? -v : v;
}

double leadingNumber(const QString &text) {
    // Val reads past blanks, tabs and line feeds wherever they stand.
    QString t;
    t.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n')) t += c;
    const int n = t.size();
    auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    int i = 0;
    QString s;
    if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) s += t[i++];
    bool digits = false;
    while (i < n && isDigit(t[i])) { s += t[i++]; digits = true; }
    if (i < n && t[i] == QLatin1Char('.')) {
        s += t[i++];
        while (i < n && isDigit(t[i])) { s += t[i++]; digits = true; }
    }
    if (!digits) return 0;
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    // An exponent counts only with at least one digit after it ("2e" is 2).
    if (i < n && (t[i].toLower() == QLatin1Char('e') || t[i].toLower() == QLatin1Char('d'))) {
        int j = i + 1;
        QString e = QStringLiteral("e");
        if (j < n && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+'))) e += t[j++];
        if (j < n && isDigit(t[j])) {
            while (j < n && isDigit(t[j])) e += t[j++];
            s += e;
        }
    }
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

bool isNumeric(const QString &text) {
    try {
        toNumber(text);
        return true;
    } catch (const Error &) {
        return false;
    }
}

QString shortDate(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yy")) : QString();
}

QString fullDate(const QDate &d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString longDate(const QDate &d) {
    if (!d.isValid()) return QString();
    return QStringLiteral("%1 de %2 de %3").arg(d.day()).arg(monthName(d.month())).arg(d.year());
}

std::optional<int> fullYear(const QString &digits) {
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{3}$"));
    if (!re.match(digits).hasMatch()) return std::nullopt;
    return digits.toInt();
}

int expandTwoDigitYear(int yy) {
    if (yy < 0 || yy > 99) return yy;
    return yy < 30 ? 2000 + yy : 1900 + yy;
}

QDate parseDate(const QString &text) {
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return QDate();
    const int day = m.captured(1).toInt();
    const int month = m.captured(2).toInt();
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) {
        year = expandTwoDigitYear(year);
    } else {
        const std::optional<int> full = fullYear(m.captured(3));
        if (!full) return QDate();
        year = *full;
    }
    return QDate(year, month, day);   // invalid for a day or month out of range
}

bool isDate(const QString &text) { return parseDate(text).isValid(); }

QString fullDateOf(const QString &typed) {
    const QDate d = parseDate(typed);
    return d.isValid() ? fullDate(d) : typed;
}

QString monthName(int month) {
    if (month < 1 || month > 12) return QString();
    return QString::fromUtf8(kMonths[month - 1]);
}

FixedText &FixedText::operator=(const QString &v) {
    m_text = leftWhole(v, m_length).leftJustified(m_length, QLatin1Char(' '));
    return *this;
}

void FixedText::setRight(const QString &v) {
    m_text = leftWhole(v, m_length).rightJustified(m_length, QLatin1Char(' '));
}

void setBoxText(QLineEdit *box, const QString &text) {
    if (!box) return;
    const int limit = box->maxLength();
    const QString visible = visibleText(text).normalized(QString::NormalizationForm_C);
    box->setText(limit > 0 ? leftWhole(visible, limit) : visible);
}

int comparePortuguese(const QString &a, const QString &b) {
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Portuguese, QLocale::Brazil));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(textAsSeen(a), textAsSeen(b));
}

void sortPortuguese(QStringList &list) {
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) {
        return comparePortuguese(a, b) < 0;
    });
}

void addSorted(QComboBox *combo, const QString &item) {
    int pos = 0;
    while (pos < combo->count() && comparePortuguese(combo->itemText(pos), item) <= 0) ++pos;
    combo->insertItem(pos, item);
}

}  // namespace qv
