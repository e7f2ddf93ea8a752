#pragma once
// The school's numbering rules, each written once: the student number RM from the counter
// ControleRm, the roll number of a class from its last number UltNum (two digits, so at most
// 99), the move of a student to another class, and the alphabetical renumbering of a class.
//
// Each service runs in a transaction of its own, or inside the caller's when one is open (the
// new student's save takes its numbers inside its own), so what it writes lands whole or not at
// all. A rule that refuses throws Numeracao::Recusa with the office's words; nothing is written.
#include "platform/database/Database.h"
#include "platform/basics/Error.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace Numeracao {

constexpr int MaiorRm = 32767;       // RM is a 16-bit number
constexpr int MaiorNumOrdem = 99;    // roll numbers have two digits

class Recusa : public qv::Error {
public:
    explicit Recusa(const QString &texto) : qv::Error(qv::err::OperationNotAllowed, texto) {}
};

// --- RM -------------------------------------------------------------------------------------

// The first RM from `aPartirDe` on, and past the counter's last number, that no student holds:
// what a new student is proposed. Recusa when no 16-bit number is left.
int rmLivre(qv::Database &db, int aPartirDe = 0);
// Takes the RM of a new student being stored: `proposto` unless another running copy has given
// it meanwhile (the counter reached it, or a student holds it), then the next free one; the
// counter is raised to it.
int tomaRm(qv::Database &db, int proposto);
// Sets the counter's last number; refused (false, nothing written) when a student holds it.
bool defineUltimoRm(qv::Database &db, int numero);

// --- Roll numbers ---------------------------------------------------------------------------

// The stored two-digit form: 7 gives "07".
QString textoNumOrdem(int numero);
// The roll number the class gives next, for showing (UltNum + 1; an empty UltNum counts as 0).
// Recusa when the class is missing or has given 99.
int proximoNumOrdem(qv::Database &db, int codigoTurma);
// Takes the next roll number of the class and stores it as the class's UltNum.
// Recusa when the class is missing or has given 99.
int tomaNumOrdem(qv::Database &db, int codigoTurma);

// --- Class move and renumbering -------------------------------------------------------------

struct Remanejamento {
    QString turma;      // the target's class label
    QString numOrdem;   // the roll number given there, two digits
};
// Moves the student `rm` from the class `turmaAtual` (a label, empty for none) to the class
// `codigoDestino`: a history row in Remanejamento dated `data`, the student's class label and
// the target's next roll number in tblCadastro, the target's UltNum raised. The class left keeps
// its UltNum. Recusa for a missing class or student, a target that has given 99, or the class
// the student is already in.
Remanejamento remaneja(qv::Database &db, int rm, const QString &turmaAtual, int codigoDestino,
                       const QDate &data);

// Gives the students of one class label (compared exactly) roll numbers 01, 02, ... in
// alphabetical order of name and surname (students with the same names in stored order), and
// sets the class's UltNum to the last number given, so the next student follows on. Returns
// how many were numbered. Recusa when the class holds more than 99 students.
int renumeraTurma(qv::Database &db, const QString &rotulo);
// The same for several class labels at once, reading the register once (the year turnover
// renumbers every class). Returns how many were numbered in all; Recusa, naming the class, when
// one holds more than 99 students, and then nothing is written.
int renumeraTurmas(qv::Database &db, const QStringList &rotulos);
// Renumbers every class: those of tblTurmas and every other label its students hold, but for
// the transferred and the graduates (code 99), who keep their numbers. Afterwards each class's
// UltNum is its highest roll number, 0 for a class left with no student, so the next student
// enrolled there follows on. Returns how many were numbered; Recusa as renumeraTurmas.
int renumeraTodas(qv::Database &db);

}  // namespace Numeracao
