#pragma once
// The marital statuses offered for a person, in the form that agrees with the person's sex. The
// two lists go item by item ("Solteiro"/"Solteira"), so a choice keeps its place when the sex
// changes; each form fits the stored field (10 characters).
#include <QStringList>

class QComboBox;

namespace Padrao {

QStringList estadosCivis(bool feminino);
// Fills `estadoCivil` with the list of the sex chosen in `sexo` ("Feminino" gives the feminine
// forms, anything else the masculine ones), now and whenever the sex changes. The status chosen
// follows into the other form; a stored text of neither list is left as it shows.
void acompanhaSexo(QComboBox *sexo, QComboBox *estadoCivil);

}  // namespace Padrao
