#pragma once
// The typing work table `digitacao`: the rows of the batch being typed. Several running copies
// share the file, so each row carries its copy (qv::RunningCopy) and every reader (the grid, the
// check, the posting, the listing) goes through the source below, seeing this copy's rows only.
#include "platform/database/Database.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Digitacao {

// The grid's record source: this copy's rows in the order of the index "ordem" (roll number,
// then RM), with its parameters.
QString fonte();
QVariantList parametros();

// A student entering a batch.
struct Aluno {
    qint16 rm = 0;
    QString nome;         // first names, a blank, surname
    quint8 numero = 0;    // roll number
    QVariant media;       // the grade, empty for a new batch
    QVariant faltas = 0;
};

// The students of a class label (exact text, case counts) with status "Ativo" and a roll number
// above 0, in roll-number order. A student without a roll number is left out.
QList<Aluno> alunosDaTurma(qv::Database &db, const QString &turma);

// Empties this copy's rows.
void limpa(qv::Database &db);
// How many rows this copy has (none after a restore, which starts the work table empty).
int linhas(qv::Database &db);
// In one transaction: removes the rows of copies that have ended, empties this copy's rows and
// adds one row per student with its grade and absences.
void preenche(qv::Database &db, const QList<Aluno> &alunos);

}  // namespace Digitacao
