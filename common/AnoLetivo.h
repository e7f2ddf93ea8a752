#pragma once
// The school year as every window takes it, typed in a box or picked from a year list: four
// digits, the first not zero, so a typo never reaches a query or a stored row.
#include <QString>
#include <optional>

class QComboBox;

namespace AnoLetivo {

// "2004" (blanks around it allowed) gives 2004; "", "20x4", "204", "0999", "20040" give nothing.
std::optional<int> doTexto(const QString &texto);

// The same, telling "Ano inválido." when the text is refused.
std::optional<int> lido(const QString &texto);

// A year list offers the clock's year, the four before it and the one after it, and shows the
// clock's year; whatever it held before is replaced.
void preencheLista(QComboBox *lista);

}  // namespace AnoLetivo
