#include "finance/Dinheiro.h"

namespace Dinheiro {

qv::Money de(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return qv::Money();
    if (v.userType() == qMetaTypeId<qv::Money>()) return v.value<qv::Money>();
    return qv::Money::fromDouble(v.toDouble());
}

namespace {

QString comCentavos(qv::Money m, bool cortaZeros) {
    const qint64 c = m.cents();
    const qint64 absoluto = c < 0 ? -c : c;
    QString t = (c < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / 100);
    QString dec = QStringLiteral("%1").arg(absoluto % 100, 2, 10, QLatin1Char('0'));
    if (cortaZeros) {
        while (dec.endsWith(QLatin1Char('0'))) dec.chop(1);
        if (dec.isEmpty()) return t;
    }
    return t + QLatin1Char(',') + dec;
}

}  // namespace

QString simples(qv::Money m) { return comCentavos(m, true); }
QString doisDecimais(qv::Money m) { return comCentavos(m, false); }

}  // namespace Dinheiro
