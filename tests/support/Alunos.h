#pragma once
// The small table the database layer's tests start from: Alunos (Codigo counter, Rm, Nome, Turma,
// Pontos) with a unique index on Rm, and Bruno, Ângela and Zé (Rm 1 to 3) in class A with no
// points.
#include "platform/database/Database.h"

#include <QStringList>

namespace qvtest {

inline void createAlunos(qv::Database &db) {
    db.execute(QStringLiteral("Create Table Alunos(Codigo counter, Rm smallint, Nome Varchar(20), "
                              "Turma Varchar(10), Pontos long)"));
    db.execute(QStringLiteral("Create Unique Index Rm on Alunos(Rm)"));
    const QStringList nomes{QStringLiteral("Bruno"), QStringLiteral("Ângela"), QStringLiteral("Zé")};
    for (int rm = 1; rm <= 3; ++rm)
        db.execute(QStringLiteral("Insert Into Alunos (Rm, Nome, Turma, Pontos) Values (?, ?, 'A', 0)"),
                   {rm, nomes[rm - 1]});
}

}  // namespace qvtest
