#pragma once
// The school year as the results windows take it from a box: four digits and nothing else, so a
// typo never reaches a query or a stored row. Refusals show "Ano inválido.".
#include <QString>
#include <optional>

namespace ConversaoAno {

// "2004" (blanks around it allowed) gives 2004; "20x4", "", "99999", "0999" give nothing.
std::optional<int> anoLetivo(const QString &texto);

// The same, telling the user when the text is refused.
std::optional<int> anoLetivoOuAviso(const QString &texto);

}  // namespace ConversaoAno
