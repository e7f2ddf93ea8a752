#pragma once
// The boxes of the batch windows where a year or a batch number is typed: read, or refused with
// their message (critical icon) before anything else happens. And the bold fonts of their designs.
#include <QFont>
#include <QString>
#include <optional>
#include <utility>

namespace Caixas {

// A whole batch number (blanks around it allowed); otherwise "Lote inválido." and -1.
qint32 lote(const QString &texto);

// Both boxes of a batch search, the batch first: (batch, year), or nothing after the message
// (the year read as every window reads it).
std::optional<std::pair<qint32, int>> loteEAno(const QString &lote, const QString &ano);

// A bold font of the window designs.
QFont negrito(const QString &nome, double pontos);

}  // namespace Caixas
