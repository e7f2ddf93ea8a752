#pragma once
// The boxes of the batch windows where a year or a batch number is typed: read, or refused with
// their message (critical icon) before anything else happens.
#include <QString>

namespace Caixas {

// Four digits; otherwise "Ano inválido." and -1.
int ano(const QString &texto);
// A whole batch number (blanks around it allowed); otherwise "Lote inválido." and -1.
qint32 lote(const QString &texto);

}  // namespace Caixas
