#pragma once
// Amounts of the debits as the finance papers print them, always from whole cents (the windows
// show qv::Money::toString, with thousands marks).
#include "platform/basics/Money.h"

#include <QVariant>

namespace Dinheiro {

// A money field's value; Null and a number stored in an older floating column read to the cent.
qv::Money de(const QVariant &v);
// Exactly two decimals and no thousands separator: 1234,50 and 0,00.
QString doisDecimais(qv::Money m);

}  // namespace Dinheiro
