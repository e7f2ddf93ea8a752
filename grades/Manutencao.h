#pragma once
// A posted batch brought back for correction, and the batch query's reading of it: the batch's
// grade rows with their students and subject.
#include "grades/Digitacao.h"
#include "platform/database/Database.h"

#include <QHash>
#include <QList>

namespace Manutencao {

struct Lote {
    QList<Digitacao::Aluno> linhas;     // in the grade table's key order
    QHash<qint16, QVariant> aulas;      // classes given stored with each RM's grade
    QString disciplina;                 // the subject's name, or its code when no longer registered
    QString turma;                      // the first student's class label
};

// The rows of batch `lote` in `tabela` ("Notas" or "NotasFinais"). A student no longer
// registered shows "Aluno não cadastrado" with roll number 0.
Lote carrega(qv::Database &db, qint32 lote, const QString &tabela);

// One line of the batch query.
struct LinhaConsulta {
    QVariant rm, disciplina, bimestre, nota, faltas, aulas;
    bool cadastrado = false;
    QString nome, turma;
};

// The rows of batch `lote` of year `ano` in `tabela`, in stored order, with their students.
QList<LinhaConsulta> consulta(qv::Database &db, qint32 lote, int ano, const QString &tabela);

}  // namespace Manutencao
