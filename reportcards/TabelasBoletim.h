#pragma once
// The report cards' work tables: `tblBoletim` and `Indice` for a class run, `Avulsos` for the
// single card of the student shown. Every row carries this running copy (qv::RunningCopy), so
// copies sharing the file never mix or empty each other's cards. Both fills read only the grades
// they need: the class's students (or the one student) in the chosen year.
#include "platform/database/Database.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace TabelasBoletim {

// One card row: a student and a subject with the four bimesters side by side (Null where a
// bimester has no grade row).
struct Linha {
    int rm = 0;
    int disciplina = 0;
    QString numOrdem;   // as stored with the student
    QVariant num;       // the subject's place on the card ("04"); Null for a subject not registered
    QString ordena;     // the roll number with two digits
    QVariant nota[4];
    QVariant falta[4];
};

// A card of the class run: one student (roll number, then RM).
struct Cartao {
    QString ordena;
    int rm = 0;
};

struct Disciplina {
    QString nome;
    QString resumido;
};

struct Aluno {
    QString nome, sobrenome, turma, numOrdem;
};

// Called as grade rows are read: how many so far, of how many.
using Progresso = std::function<void(qint64 lidas, qint64 total)>;

// --- The class run ---------------------------------------------------------------------------

// Empties this copy's rows of `tblBoletim` and `Indice` (and the rows of copies that have ended).
void preparaTurma(qv::Database &db);
// Builds this copy's cards of the class label `turma` (exact text) for `ano`: every grade of
// that year of the students labelled with the class, subjects without any grade other than 0
// left out, and in `Indice` the roll numbers that got cards. Written whole or not at all.
void montaTurma(qv::Database &db, const QString &turma, int ano, int bimestre,
                const Progresso &progresso = {});
// This copy's cards, by roll number and then RM.
QList<Cartao> cartoes(qv::Database &db);
// The rows of one card in card order (`Num`, subjects not registered last).
QList<Linha> linhasDoCartao(qv::Database &db, const Cartao &c);
// A card with its rows in card order.
struct Boletim {
    Cartao cartao;
    QList<Linha> linhas;
};
// Every card of this copy with its rows, in the order of cartoes(), from one read.
QList<Boletim> boletins(qv::Database &db);
// Keeps only the cards whose roll number lies from `de` to `ate`; false (nothing deleted) when
// none would be left.
bool restringe(qv::Database &db, int de, int ate);

// --- The single card -------------------------------------------------------------------------

// Empties this copy's rows of `Avulsos` (and the rows of copies that have ended).
void preparaAvulsos(qv::Database &db);
// Fills `Avulsos` with the year's grades of one student; returns the rows kept (subjects with a
// grade other than 0), written whole or not at all.
int preencheAvulsos(qv::Database &db, int rm, const QString &numOrdem, int ano,
                    const Progresso &progresso = {});
QList<Linha> linhasAvulsas(qv::Database &db, int rm);

// --- What a card prints besides its rows -----------------------------------------------------

// The ...DaTurma reads serve every card of this copy's class run at once: they read the students
// with cards in it (its rows of `tblBoletim`), keyed by RM.

QHash<int, Disciplina> disciplinas(qv::Database &db);
// The student's record; nullopt when no student has that RM.
std::optional<Aluno> aluno(qv::Database &db, int rm);
// The records of the run's students (one missing from the register has none).
QHash<int, Aluno> alunosDaTurma(qv::Database &db);
// Final grade and absences keyed by (RM, subject); a subject without a final record of the year
// has no entry.
using NotasFinais = QHash<QPair<int, int>, std::pair<QVariant, QVariant>>;
NotasFinais notasFinaisDoAluno(qv::Database &db, int rm, int ano);
NotasFinais notasFinaisDaTurma(qv::Database &db, int ano);
// The year's outcome word of a fourth-bimester card: "Reprovado" when the student's `Situacao`
// row of that year says so (letter case and outer blanks aside), "Aprovado" for any other
// outcome, "" without a row.
QString resultado(qv::Database &db, int rm, int ano);
// The same for the run's students; a student without a row of the year has no entry.
QHash<int, QString> resultadosDaTurma(qv::Database &db, int ano);

}  // namespace TabelasBoletim
