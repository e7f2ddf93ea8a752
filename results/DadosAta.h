#pragma once
// What the class minutes print, read from the grades: the students of one class with their
// grades of one year (and bimester), the work table that keeps the rows of the last run, the
// subject columns and the printed lines.
//
// The work tables EmAta and EmAtaFinal are shared by every running copy on the file, so each row
// carries its copy (qv::RunningCopy): a copy empties and fills only its own rows.
#include "platform/database/Database.h"
#include "results/PaginaAta.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace Ata {

// One grade of a student: the subject and the grade row's values as stored (Null kept).
struct Nota {
    qint16 disciplina = 0;
    double nota = 0;
    QVariant falta;
    QVariant lote;
    QVariant aulas;
    QVariant posicao;   // final grades: the word of the final tally
};

struct Aluno {
    qint16 rm = 0;
    QString numOrdem;
    QString nome;
    QString sobrenome;
    QString status;     // bimester minutes: as stored ("Ativo", "Transf")
    QString resultado;  // final minutes: the year's outcome as stored, "Não apurado" without one
    QList<Nota> notas;  // in subject-code order; never a grade of 0 or without value
};

struct Consulta {
    Tipo tipo = Tipo::Bimestral;
    QString turma;      // the class label, matched exactly
    int ano = 0;
    int bimestre = 0;   // 1 to 4; bimester minutes only
};

// The students of the class with at least one grade above 0 of the year (and bimester), in RM
// order. `progresso` is told each grade row read and how many there are.
QList<Aluno> coleta(qv::Database &db, const Consulta &consulta,
                    const std::function<void(int lidas, int total)> &progresso = {});

// Whether the final grades table holds any row at all.
bool haNotasFinais(qv::Database &db);

// The work table of the minutes: this copy's rows (and those of copies that have ended) removed.
void preparaTabela(qv::Database &db, Tipo tipo);
// This copy's rows replaced by one row per student and subject collected, all or nothing.
void gravaTabela(qv::Database &db, const Consulta &consulta, const QList<Aluno> &alunos);

// The columns in the order their subjects first appear going by RM, then subject code; nullopt
// when more than 15 subjects were graded.
std::optional<Colunas> colunas(const QList<Aluno> &alunos);

// The printed lines in roll-number order (an empty or non-numeric roll number as 0), then RM.
QList<Linha> linhas(const QList<Aluno> &alunos, const Colunas &colunas, Tipo tipo);

}  // namespace Ata
