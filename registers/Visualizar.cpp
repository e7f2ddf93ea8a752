#include "registers/Visualizar.h"

Visualizar::Visualizar()
    : ListaAlfabetica({QStringLiteral("Visualizar"), QStringLiteral(" - Visualizador de profissões"),
                       QStringLiteral("tblProfissoes"), QStringLiteral("proCodigo"),
                       QStringLiteral("proDescricao"),
                       QStringLiteral("Create Index Alfa on tblProfissoes(prodescricao)"),
                       QStringLiteral("Drop index Alfa on tblprofissoes"), &Padrao::rsProfissoes})
{
}

QV_REGISTER_FORM(Visualizar)
