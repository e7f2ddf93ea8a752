/*
 * Hands the database layer, once per run, a phrase for each unique key of the school's tables, so
 * a refused duplicate write can say what it would have repeated.
 */
#include "common/ChavesUnicas.h"

#include "platform/database/DuplicateKeys.h"

namespace ChavesUnicas {

void nomeia() {
    // The lambda runs only at the first call; the static flag makes later calls return without
    // naming the keys again.
    static const bool nomeadas = [] {
        struct Chave {
            const char *tabela;
            QStringList campos;
            const char *palavras;
        };
        // ControleLote appears twice because it has two unique keys, one on the lot number and one
        // on class, subject, bimester and year.
        const Chave chaves[] = {
            {"tblTurmas", {"TurCodigo"}, "uma turma com este código"},
            {"tblDisciplinas", {"discodigo"}, "uma disciplina com este código"},
            {"tblCadastro", {"Rm"}, "um aluno com este RM"},
            {"Estados", {"Sigla"}, "um estado com esta sigla"},
            {"Notas", {"Rm", "Disciplina", "notBimestre", "notAnoLetivo"},
             "nota deste aluno nesta disciplina, neste bimestre e ano letivo"},
            {"NotasFinais", {"Rm", "Disciplina", "notAnoLetivo"},
             "nota final deste aluno nesta disciplina neste ano letivo"},
            {"ControleLote", {"Lote"}, "um lote com este número"},
            {"ControleLote", {"Turma", "Disciplina", "Bimestre", "Ano"},
             "um lote desta turma e disciplina neste bimestre e ano letivo"},
            {"LoteReservado", {"Lote"}, "um lote com este número"},
            {"Situacao", {"Rm", "Ano"}, "a situação deste aluno neste ano letivo"},
            {"Mensalidades", {"RM", "ano"}, "ficha de mensalidades deste aluno neste ano"},
        };
        for (const Chave &c : chaves)
            qv::nameUniqueKey(QString::fromLatin1(c.tabela), c.campos, QString::fromUtf8(c.palavras));
        return true;
    }();
    (void)nomeadas;
}

}  // namespace ChavesUnicas
