#pragma once
// What the student windows share about the student record: the fixed lists, the masks, the way
// a stored text is put into a pick list, and the numbers a new student takes when it is stored.
#include "platform/windows/DataControl.h"
#include "platform/database/Database.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QRadioButton;

namespace Cadastro {

inline const QString MascaraCpf = QStringLiteral("@@@.@@@.@@@-@@");
inline const QString MascaraCep = QStringLiteral("@@.@@@-@@@");

QStringList parentescos();              // "Aluno", "Avó", ... "Tio"

// Puts a stored text into a combo box. An editable combo shows it as its text. A pick-only combo
// selects the entry that reads exactly so; a text it does not hold is shown as a passing entry
// (dropped again the next time the combo is set), so the student keeps it when saved. An empty
// text selects nothing in a pick-only combo.
void mostraNaLista(QComboBox *combo, const QString &texto);
// Removes the passing entries that mostraNaLista added.
void removeItensDePassagem(QComboBox *combo);

// Unticks a set of option buttons, leaving none selected.
void desmarca(std::initializer_list<QRadioButton *> opcoes);

using Campos = QList<QPair<QString, QVariant>>;

// What a new student's save takes from the student window, besides its bound boxes.
struct NovoAluno {
    int rmMostrado = 0;          // the RM proposed when the addition began
    QString numOrdem;            // the roll number in its box
    int numOrdemProposto = -1;   // the roll number the class picker proposed (-1: none)
    int codigoTurma = 0;
    Campos derivados;            // student columns the window computed (the financial guardian)
    Campos responsavelPedagogico;   // the RespPed row, without its Rm
};

struct NumerosDoAluno {
    int rm = 0;
    QString numOrdem;
};

// Stores a new student: the row pending in `ficha`, its numbers and its health and pedagogical
// guardian rows, in one transaction. Throws qv::Error when the save fails; then nothing of it
// reached the database and `ficha` holds a new row again with everything typed, for another try.
NumerosDoAluno gravaNovo(qv::Database &banco, qv::DataControl &ficha, qv::Recordset &saude,
                         qv::Recordset &respPed, const NovoAluno &novo);

}  // namespace Cadastro
