#pragma once
// Printing a student list as the office does: the window opened, its boxes set, "Imprime" pressed.
#include "support/Janelas.h"
#include "support/OutroPrograma.h"

#include "platform/basics/Text.h"

#include <functional>

namespace qvtest {

// Returns whether the window stayed open afterwards.
inline bool imprimeLista(const QString &janela, const std::function<void(qv::FormWindow *)> &antes = {}) {
    bool aberta = true;
    abre(janela, [&](qv::FormWindow *w) {
        if (antes) antes(w);
        botao(w, QStringLiteral("cmdImprime"))->click();
        aberta = w->isVisible();
    });
    return aberta;
}

// Six students of class `turma`, all born in March, stored by another program as it pleased:
// blanks and a right-to-left mark before a name, a NUL and a control character inside one, a
// byte order mark before one, a zero-width space after one. Every list shows each of them, by
// the name as it is seen: Ana, Bia Limax, Carla, Davi, Érica and José, all Souza.
inline void alunosDeOutroPrograma(ProgramFolderFixture &fx, const QString &turma) {
    python(fx.databasePath(),
           QStringLiteral("for rm, nome in [(1, 'Ana'), (2, '  \\u200fJosé'), (3, 'Bia\\x00Lima\\x01x'), "
                          "(4, '\\ufeffCarla'), (5, 'Davi\\u200b'), (6, 'Érica')]:\n"
                          "    c.execute('INSERT INTO tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, Data_Nasc) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)', (rm, nome, 'Souza', '%1', '%2' % rm, 'Ativo', '2015-03-%2' % (rm + 10)))\n")
               .arg(turma, QStringLiteral("%02d")));
}
inline const QStringList nomesDeOutroPrograma{QStringLiteral("Ana Souza"), QStringLiteral("Bia Limax Souza"),
                                              QStringLiteral("Carla Souza"), QStringLiteral("Davi Souza"),
                                              QStringLiteral("Érica Souza"), QStringLiteral("José Souza")};

}  // namespace qvtest
