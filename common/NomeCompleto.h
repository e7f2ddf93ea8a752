#pragma once
// A person's name and surname as one, the way every window, list and paper joins them.
#include <QString>

namespace Padrao {

// The name, a blank and the surname, each without what cannot be seen (blanks at either end,
// control characters, invisible marks), so a copy or a printed line never carries them; the
// name alone when there is no surname.
QString nomeCompleto(const QString &nome, const QString &sobrenome);

}  // namespace Padrao
