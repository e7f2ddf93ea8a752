#pragma once
// A whole number typed in a box, as every window reads it: digits only (blanks around them
// allowed) within the box's bounds, so a typo never reaches a query or a stored row. Each window
// says its own message when the text is refused.
#include <QString>
#include <optional>

namespace Numero {

// "42" and " 042 " give 42 when minimo <= 42 <= maximo; "", "4x", "+4", "-4", "4,0", "4 2" and
// any number outside the bounds (however many digits it has) give nothing.
std::optional<qint32> inteiro(const QString &texto, qint32 minimo, qint32 maximo);

}  // namespace Numero
