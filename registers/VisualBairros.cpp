#include "registers/VisualBairros.h"

VisualBairros::VisualBairros()
    : ListaAlfabetica({QStringLiteral("VisualBairros"), QStringLiteral(" - Visualizador  de bairros"),
                       QStringLiteral("tblBairros"), QStringLiteral("baiCodigo"),
                       QStringLiteral("baiNome"),
                       QStringLiteral("Create Index Alfa on tblBairros(baiNome)"),
                       QStringLiteral("Drop index Alfa on tblbairros"), &Padrao::rsBairros})
{
}

QV_REGISTER_FORM(VisualBairros)
