#pragma once
// A register of students by name alone for the database layer's tests of the name order: the
// table, its text index "Nome" (and, when asked, the unique "RM"), and `alunos` students whose
// names mix accents and letter case and repeat their first word, so ties and folding are met.
#include "platform/database/Database.h"

#include <QString>
#include <QStringList>

namespace qvtest {

inline void criaCadastroDeNomes(const QString &arquivo, int alunos, bool rmUnico = false) {
    qv::DatabasePtr db = qv::Database::create(arquivo);
    db->execute(QStringLiteral("Create Table tblCadastro (Rm long, Nome varchar(40))"));
    db->execute(QStringLiteral("Create Index Nome on tblCadastro(Nome)"));
    if (rmUnico) db->execute(QStringLiteral("Create Unique Index RM on tblCadastro(Rm)"));
    const QStringList nomes = {"ana", "Ângela", "ÁLVARO", "Bruno", "beatriz", "Zé", "zélia", "José", "jose", "Íris"};
    db->transaction([&] {
        for (int i = 0; i < alunos; ++i)
            db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (?, ?)"),
                        {i + 1, QStringLiteral("%1 %2").arg(nomes[i % nomes.size()]).arg(i * 7919 % alunos)});
    });
    db->close();
}

}  // namespace qvtest
