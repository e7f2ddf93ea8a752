#pragma once
// The school's state as its record holds it, for the windows that start a record on it.
#include <QString>

namespace Padrao {

// The school's state code ("SP"), as typed in its record, in capitals; empty when it has none.
QString EstadoDaEscola();

}  // namespace Padrao
