#include "platform/basics/Money.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace qv {

Money Money::fromDouble(double v) {
    // Half away from zero, on the decimal text so that 2.675 gives 2.68 as typed.
    const double cents = std::round(QString::number(v * 100.0, 'f', 6).toDouble());
    return fromCents(qint64(cents));
}

Money Money::fromText(const QString &text, bool *ok) {
    if (ok) *ok = false;
    QString t = text.trimmed();
    t.remove(QLatin1String("R$"));
    t = t.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.isEmpty()) return Money();
    static const QRegularExpression shape(QStringLiteral("^[0-9.,]+$"));
    if (!shape.match(t).hasMatch()) return Money();
    QString intPart = t, frac;
    const int comma = t.lastIndexOf(QLatin1Char(','));
    if (comma >= 0) {
        intPart = t.left(comma);
        frac = t.mid(comma + 1);
        intPart.remove(QLatin1Char('.'));
        if (frac.contains(QLatin1Char('.'))) return Money();
    } else {
        const int dot = t.lastIndexOf(QLatin1Char('.'));
        // A lone dot followed by one or two digits is the decimal point; otherwise thousands.
        if (dot >= 0 && t.count(QLatin1Char('.')) == 1 && t.size() - dot - 1 <= 2) {
            intPart = t.left(dot);
            frac = t.mid(dot + 1);
        } else {
            intPart.remove(QLatin1Char('.'));
        }
    }
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    // More than cents: round half away from zero at the cent.
    const bool up = frac.size() > 2 && frac[2].digitValue() >= 5;
    frac = frac.left(2);
    while (frac.size() < 2) frac += QLatin1Char('0');
    bool okInt = false;
    const qint64 whole = intPart.toLongLong(&okInt);
    // A number of cents beyond 64 bits is no amount.
    if (!okInt || whole > (std::numeric_limits<qint64>::max() - 100) / 100) return Money();
    const qint64 c = whole * 100 + frac.toInt() + (up ? 1 : 0);
    if (ok) *ok = true;
    return fromCents(negative ? -c : c);
}

QString Money::toString() const {
    const qint64 a = m_cents < 0 ? -m_cents : m_cents;
    QString whole = QString::number(a / 100);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char('.'));
    const QString s = whole + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
    return m_cents < 0 ? QLatin1Char('-') + s : s;
}

}  // namespace qv

namespace {
// A money value in a QVariant still answers toDouble() and toString().
const bool moneyConverters = [] {
    QMetaType::registerConverter<qv::Money, double>([](const qv::Money &m) { return m.toDouble(); });
    QMetaType::registerConverter<qv::Money, QString>([](const qv::Money &m) { return m.toString(); });
    return true;
}();
}  // namespace
