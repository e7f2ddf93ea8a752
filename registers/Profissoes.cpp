/*
 * The professions register: a CadastroCodigoNome over tblProfissoes, keyed by proCodigo with
 * proDescricao as its text, using the shared Padrao::rsProfissoes.
 */
#include "registers/Profissoes.h"

Profissoes::Profissoes()
    : CadastroCodigoNome({QStringLiteral("Profissoes"), QStringLiteral(" - Profissões"),
                          QStringLiteral("Profissões"), QStringLiteral("tblProfissoes"),
                          QStringLiteral("proCodigo"), QStringLiteral("proDescricao"),
                          QStringLiteral("Visualizar"), &Padrao::rsProfissoes})
{
}

QV_REGISTER_FORM(Profissoes)
