#pragma once
// A class as the office met it in a file another program wrote (Python's sqlite3, a process of
// its own): Ana Souza, Bruno Lima and Vítor Reis as typed; Zélia Prado stored as "  Zélia" (two
// blanks before the name), Álvaro Moreira as "\u200bÁlvaro" (a zero-width space before it) and
// Iara with no surname. Stored in that muddled order, with the roll numbers it had (Zélia 04),
// all active, paying by bank slip and born in July 2014, RMs `primeiroRm` to `primeiroRm` + 5.
#include "support/Fixture.h"
#include "support/OutroPrograma.h"

#include <QStringList>

namespace qvtest {

inline void turmaDeOutroPrograma(ProgramFolderFixture &fx, const QString &turma, int primeiroRm = 1) {
    python(fx.databasePath(),
           QStringLiteral("alunos = [('  Zélia', 'Prado', '04'), ('\\u200bÁlvaro', 'Moreira', '05'), ('Vítor', 'Reis', '03'),\n"
                          "          ('Ana', 'Souza', '01'), ('Iara', None, '06'), ('Bruno', 'Lima', '02')]\n"
                          "for i, (nome, sobrenome, numero) in enumerate(alunos):\n"
                          "    c.execute('INSERT INTO tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, Data_Nasc, '\n"
                          "              'Telefone, Mensalidade, emitebol, Vcto) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)',\n"
                          "              (%1 + i, nome, sobrenome, '%2', numero, 'Ativo', '2014-07-' + str(10 + i),\n"
                          "               '3333-0000', 250.5, 1, '5'))\n")
               .arg(primeiroRm)
               .arg(turma));
}

// The same six as the office sees them, in the order of their RMs.
inline const QStringList nomesPorRmDaTurmaDeOutroPrograma{QStringLiteral("Zélia Prado"), QStringLiteral("Álvaro Moreira"),
                                                          QStringLiteral("Vítor Reis"),  QStringLiteral("Ana Souza"),
                                                          QStringLiteral("Iara"),        QStringLiteral("Bruno Lima")};
// And in alphabetical order.
inline const QStringList nomesDaTurmaDeOutroPrograma{QStringLiteral("Álvaro Moreira"), QStringLiteral("Ana Souza"),
                                                     QStringLiteral("Bruno Lima"),     QStringLiteral("Iara"),
                                                     QStringLiteral("Vítor Reis"),     QStringLiteral("Zélia Prado")};

}  // namespace qvtest
