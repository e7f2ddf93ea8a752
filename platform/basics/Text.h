#pragma once
// Text, number and date helpers with the old run time's rules, pinned to pt-BR whatever the
// machine's locale.
#include "platform/basics/Error.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

class QComboBox;
class QLineEdit;

namespace qv {

// What typed or pasted text keeps: what can be seen. The control characters that part words
// (NUL, tab, line feed, vertical tab, form feed, carriage return, the Unicode line and paragraph
// separators) become a blank; the other control characters, the invisible format marks (a
// right-to-left mark, a zero-width space, a byte order mark, a soft hyphen) and half a character
// (a surrogate without its pair) go. `position`, when given, is a place in `text` and is moved
// to the same place in the result.
QString visibleText(const QString &text, int *position = nullptr);
// A text as a person sees it on the screen or a paper: what visibleText keeps, composed (Unicode
// NFC: an "e" followed by a combining acute is one "é"), without blanks at either end and with each
// run of blanks as one. A name is shown, printed, ordered and numbered by it: "  Zélia" is "Zélia".
QString textAsSeen(const QString &text);
// What a multi-line box (a memo) keeps: line breaks and tabs, and every character but the other
// control characters (bell, vertical tab, escape, backspace, NUL...), which go. `position` as in
// visibleText.
QString memoText(const QString &text, int *position = nullptr);
// The start of `text` that fits `length` UTF-16 units (the measure of a box's limit and of a
// field's width), cut only between whole characters: an emoji or a letter with its accent mark
// is kept whole or left out, never halved.
QString leftWhole(const QString &text, int length);

// What a box with a limit of `limit` UTF-16 units (0: none) holds once `inserted` is typed or
// pasted between `before` and `after` (its text either side of the cursor, a selection already
// taken out), and where the cursor then stands. The insertion keeps what visibleText keeps and is
// composed with what stands before it (NFC), so "123e" and a combining acute make "123é", four
// units. What does not fit is cut between whole characters (graphemes): a flag, an emoji with its
// skin tone or a letter with its accent is kept whole or left out whole, also when its first part
// was typed before and only the rest does not fit (a flag's second half refused takes the first
// with it). A pasted text that does not fit loses the blanks at its ends first (one stays where it
// parts the text from a word beside it), so they never take the room of a letter.
struct BoxEdit {
    QString text;
    int cursor = 0;
};
BoxEdit insertIntoBox(const QString &before, const QString &inserted, const QString &after, int limit, bool pasted);

// Proper case: the text as visibleText leaves it, without blanks at either end; a word starts
// after a space, tab, line feed, vertical tab, form feed, carriage return or NUL (all blanks by
// then); its first letter goes upper case, every other letter lower case. Unicode-aware.
// The joining words "da", "de", "do", "das", "dos" and "e" stay lower case between two words:
// "maria da conceição dos santos" -> "Maria da Conceição dos Santos", "rua da paz" -> "Rua da Paz".
QString properCase(const QString &text);
// The same for a surname box, where a joining word leads too: "dos santos" -> "dos Santos".
QString properCaseSurname(const QString &text);
// The text with its accents taken off the letters ("Conceição" -> "Conceicao"), case kept.
QString withoutAccents(const QString &text);

// "@" masks: each "@" takes one character of the text, mask and text paired from their right
// ends; a "@" without a character gives a space; other mask characters are copied.
// applyMask("12345678901", "@@@.@@@.@@@-@@") == "123.456.789-01".
QString applyMask(const QString &text, const QString &mask);
// What a masked box holds once it is left: the characters typed, less the blanks and the mask's
// own punctuation, set into the mask; nothing when nothing else was typed. So a CPF typed with
// or without its points and hyphen comes out the same ("123.456.789-09", "12345678909" ->
// "123.456.789-09"), and a box left empty stays empty (it never stores the bare punctuation).
// A text with more characters than the mask's places comes back as it is: "123456789091" stays
// so, never "1234.567.890-9" or "123.456.789-09".
QString maskedBoxText(const QString &text, const QString &mask);

// Number masks "00", "0000", "00000", "0.0", "0.00", "#.00", "#,##0.00": pt-BR decimal comma and
// thousands dot, rounding half away from zero. formatNumber(6.25, "0.0") == "6,3".
QString formatNumber(double value, const QString &mask);
// The same for a number held as text ("1234,5"); text that is not a number comes back as it is.
QString formatNumber(const QString &text, const QString &mask);

// Whole-number conversions rounding half to even; Overflow (6) outside the target type.
qint64 roundHalfEven(double value);
quint8 toByte(const QVariant &v);     // 0..255
qint16 toInteger(const QVariant &v);  // 16-bit
qint32 toLong(const QVariant &v);     // 32-bit
// Text to a number as typed in a box ("1234,5", "1.234,50", " 7 "); TypeMismatch (13) when it
// is not a number.
double toNumber(const QString &text);
// The leading number of a text, as the old Val did: "12abc" -> 12, "abc" -> 0, " 1 2" -> 12,
// "4.25x" -> 4.25, "3,5" -> 3 (blanks, tabs and line feeds are passed over anywhere; only the point
// is a decimal separator, whatever the locale; an exponent "1e3" is read).
double leadingNumber(const QString &text);
bool isNumeric(const QString &text);

// Dates. Boxes show the short form dd/mm/yy and take it or dd/mm/yyyy; typed two-digit years
// read as 1930..2029.
QString shortDate(const QDate &d);          // "14/12/26"
QString fullDate(const QDate &d);           // "14/12/2026"
QString longDate(const QDate &d);           // "14 de dezembro de 2026"
// What a date box takes: room for a four-digit year, so "15/12/2026" is never cut to a year 2020.
constexpr int DateBoxLength = 10;
// A year written in full, in a date or a year box: four digits, the first not zero ("2026";
// "0999", "202" and "20260" give nothing).
std::optional<int> fullYear(const QString &digits);
// A two-digit year as typed (0..99) read as 1930..2029; anything else as it is.
int expandTwoDigitYear(int yy);
// Reads d/m/y with a two-digit year or a full one ("15/03/25", "15/03/2025"); invalid QDate when
// it is not a date.
QDate parseDate(const QString &text);
// A date typed in a box as a paper prints it, its year in four digits ("12/03/14" ->
// "12/03/2014"); a text that is no date is printed as it stands.
QString fullDateOf(const QString &typed);
bool isDate(const QString &text);
// The pt-BR name of a month 1..12 ("março"); "" otherwise.
QString monthName(int month);

// A text of a fixed length: shorter values padded with spaces, longer ones cut (between whole
// characters, a blank making up for a character left out).
class FixedText {
public:
    explicit FixedText(int length) : m_length(length), m_text(length, QLatin1Char(' ')) {}
    FixedText &operator=(const QString &v);
    // Assigns aligned right (padded on the left) instead of left.
    void setRight(const QString &v);
    operator QString() const { return m_text; }
    QString text() const { return m_text; }
    QString trimmed() const { return m_text.trimmed(); }
    int length() const { return m_length; }

private:
    int m_length;
    QString m_text;
};

// Alphabetical order of Portuguese names, without regard to letter case (accents count), by the
// letters seen (textAsSeen: "  Zélia" after "Vítor"): Alice, Álvaro, Ana, Ângela, Bruno, Zé.
int comparePortuguese(const QString &a, const QString &b);
void sortPortuguese(QStringList &list);
// A list box that keeps its items in alphabetical order whatever order they arrive in.
void addSorted(QComboBox *combo, const QString &item);

// A box's length limit also cuts text the program puts into it, between whole characters; what
// cannot be seen is left out as when it is typed (visibleText), and the text is composed (NFC).
void setBoxText(QLineEdit *box, const QString &text);

}  // namespace qv
