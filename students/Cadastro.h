#pragma once
// What the student windows share about the student record: the fixed lists, the masks, the way
// a stored text is put into a pick list, and the numbers a new student takes when it is stored.
#include "platform/Database.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QRadioButton;

namespace Cadastro {

inline const QString MascaraCpf = QStringLiteral("@@@.@@@.@@@-@@");
inline const QString MascaraCep = QStringLiteral("@@.@@@-@@@");

QStringList estadosCivisMasculinos();   // "Solteiro", "Casado", ...
QStringList estadosCivisFemininos();    // "Solteira", "Casada", ...
QStringList parentescos();              // "Aluno", "Avó", ... "Tio"
QStringList sexos();                    // "Masculino", "Feminino"

// Sorts texts alphabetically as a Brazilian reader expects (accents after their letter, no

// Puts a stored text into a combo box. An editable combo shows it as its text. A pick-only combo
// selects the entry that reads exactly so; a text it does not hold is shown as a passing entry
// (dropped again the next time the combo is set), so the student keeps it when saved. An empty
// text selects nothing in a pick-only combo.
void mostraNaLista(QComboBox *combo, const QString &texto);
// Removes the passing entries that mostraNaLista added.
void removeItensDePassagem(QComboBox *combo);

// Unticks a set of option buttons, leaving none selected.
void desmarca(std::initializer_list<QRadioButton *> opcoes);

// The masked form of a box's text. A text already in the mask's form is kept as it is, so leaving
// a masked box twice does not spoil it.
QString mascara(const QString &texto, const QString &mascara);

// Whether a value about to be written equals the one stored (so the write can be left out).
// Null equals only Null; the empty text is a value of its own.
bool mesmoValor(const QVariant &guardado, const QVariant &novo);

// The RM a new student is stored with, decided inside the save's transaction: the number
// proposed when the addition began, unless another running copy has meanwhile given it (the
// counter reached it, or a student holds it); then the next number that no student holds.
// Throws qv::Error(Overflow) when no 16-bit number is left.
int rmParaGravar(qv::Database &db, int proposto);

}  // namespace Cadastro
