#pragma once
// What the printed student lists share: the rule under a line, the situation column, a field
// printed by itself and the first letter a name is filed under.
#include "platform/database/Database.h"
#include "platform/database/Query.h"

#include <QString>
#include <functional>

namespace ListasAlunos {

// A 190 mm rule from (coluna, linha) to the right.
void linha(int linha, int coluna);
// "( Ativo  )", "( Transf 10/03/04 )": status and transfer date, an empty one leaving its place
// empty between the blanks.
QString situacao(const qv::Query &rs);
// A text field as printed: Null gives "".
QString texto(const qv::Recordset &rs, const QString &campo);
QString texto(const qv::Query &rs, const QString &campo);
// The first letter of a name as it is seen, in lower case and without its accent ("Ângela" and
// "  Ângela" give "a"), so the accented names fall inside the letter ranges and a name stored
// with blanks or invisible marks before it is filed under its letter; "" for an empty name.
QString letraInicial(const QString &nome);
// Prints one list as one job under the hourglass: true when it came out. A printer that fails
// shows "Impressora desligada." and cancels the unfinished job; any other failure ends the list
// without a message.
// `titulo` names its PDF.
bool imprimeLista(const QString &titulo, const std::function<void()> &imprime);
// Moves to the first record; false when there is none.
bool primeiro(qv::Recordset &rs);

}  // namespace ListasAlunos
