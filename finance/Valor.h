#pragma once
// An amount as the finance windows write it with the mask "0.00": whole cents, the decimal comma,
// no thousands mark ("1234,50").
#include "platform/Money.h"

#include <QString>

namespace Valor {

inline QString texto(qv::Money m) {
    const qint64 c = m.cents() < 0 ? -m.cents() : m.cents();
    return QStringLiteral("%1%2,%3")
        .arg(m.cents() < 0 ? QStringLiteral("-") : QString())
        .arg(c / 100)
        .arg(c % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace Valor
