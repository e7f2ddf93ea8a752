#pragma once
// The class label: how a class is shown in every class picker, stored in the student record and
// matched again. Code with two digits, " - ", then the class name exactly as stored.
#include <QString>

// RotuloTurma(7, "1ª Série B") == "07 - 1ª Série B".
QString RotuloTurma(int codigo, const QString &nome);

// The class code taken back from a label: the number in its first two characters ("07 - ..."
// gives 7, "99 - Transferidos" gives 99); 0 when they are not a number.
int CodigoDaTurma(const QString &rotulo);

// The class name taken back from a label ("07 - 1ª Série B" gives "1ª Série B"); a text that is
// no label is given back whole.
QString NomeDaTurma(const QString &rotulo);

// Codes from this one up are never given to a class: 99 stands in the labels the program builds
// itself ("99 - Transferidos", "99 - Formandos ...") and three digits would break the label.
constexpr int CodigoTurmaReservado = 99;

// Whether a label names a class of the register. The labels of the reserved code are no class:
// their students keep their roll numbers and are never renumbered, however many they are.
bool EhTurma(const QString &rotulo);
