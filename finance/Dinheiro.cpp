/*
 * Converts money column values to qv::Money, and writes amounts with exactly two decimals worked
 * out from whole cents.
 */
#include "finance/Dinheiro.h"

namespace Dinheiro {

qv::Money de(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return qv::Money();
    if (v.userType() == qMetaTypeId<qv::Money>()) return v.value<qv::Money>();
    return qv::Money::fromDouble(v.toDouble());
}

namespace {

QString comCentavos(qv::Money m) {
    const qint64 c = m.cents();
    const qint64 absoluto = c < 0 ? -c : c;
    const QString t = (c < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / 100);
    // The sign and the cents are split off before formatting, so -1234567 cents gives "-12345,67"
    // and 5 cents gives "0,05".
    return t + QLatin1Char(',') + QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString doisDecimais(qv::Money m) { return comCentavos(m); }

}  // namespace Dinheiro
