#pragma once
// Amounts of the debits as the finance windows show and print them, always from whole cents.
#include "platform/basics/Money.h"

#include <QVariant>

namespace Dinheiro {

// A money field's value; Null and a number stored in an older floating column read to the cent.
qv::Money de(const QVariant &v);
// The plain number: 1234,5 and 1234, no thousands separator and no forced decimals.
QString simples(qv::Money m);
// Exactly two decimals and no thousands separator: 1234,50 and 0,00.
QString doisDecimais(qv::Money m);

}  // namespace Dinheiro
