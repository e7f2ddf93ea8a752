/*
 * Passes the alphabetical list its window name, title, table tblProfissoes, columns proCodigo and
 * proDescricao, and recordset rsProfissoes.
 */
#include "registers/Visualizar.h"

Visualizar::Visualizar()
    : ListaAlfabetica({QStringLiteral("Visualizar"), QStringLiteral(" - Visualizador de profissões"),
                       QStringLiteral("tblProfissoes"), QStringLiteral("proCodigo"),
                       QStringLiteral("proDescricao"), &Padrao::rsProfissoes})
{
}

QV_REGISTER_FORM(Visualizar)
