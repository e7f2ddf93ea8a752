#pragma once
// A person's sex as the student and teacher windows show and store it: a list of two items,
// stored as the upper-case first letter of the one chosen ("M", "F").
#include <QStringList>
#include <QVariant>

class QComboBox;

namespace Padrao {

QStringList sexos();   // "Masculino", "Feminino"
// Shows a stored sex in a list of sexos(): "M" selects "Masculino", any other letter "Feminino";
// nothing stored (Null or the empty text) selects nothing, for a list never shows a sex nobody
// gave.
void mostraSexo(QComboBox *sexo, const QVariant &guardado);
// What a sex box stores: the upper-case first letter of its text ("feminino" -> "F"); the empty
// text when it shows none.
QVariant sexoParaGuardar(const QVariant &texto);

}  // namespace Padrao
