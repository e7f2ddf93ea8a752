#pragma once
// Amounts as the finance windows take and write them.
#include "platform/basics/Money.h"

#include <QString>
#include <optional>

namespace Valor {

// An amount typed in a box when the finance tables take it: more than zero and no more than a
// money column keeps; nothing otherwise (a text that is no amount, 0 or less, "0,001").
inline std::optional<qv::Money> digitado(const QString &texto) {
    bool ok = false;
    const qv::Money m = qv::Money::fromText(texto.trimmed(), &ok);
    if (!ok || m <= qv::Money() || m > qv::Money::largestStored()) return std::nullopt;
    return m;
}

// How many characters a box needs for the largest amount, written with its thousands marks.
inline int caracteres() { return int(qv::Money::largestStored().toString().size()); }

// With the mask "0.00": whole cents, the decimal comma, no thousands mark ("1234,50").
inline QString texto(qv::Money m) {
    const qint64 c = m.cents() < 0 ? -m.cents() : m.cents();
    return QStringLiteral("%1%2,%3")
        .arg(m.cents() < 0 ? QStringLiteral("-") : QString())
        .arg(c / 100)
        .arg(c % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace Valor
