/*
 * Passes the alphabetical list its window name, title, table tblBairros, columns baiCodigo and
 * baiNome, and recordset rsBairros.
 */
#include "registers/VisualBairros.h"

VisualBairros::VisualBairros()
    : ListaAlfabetica({QStringLiteral("VisualBairros"), QStringLiteral(" - Visualizador de bairros"),
                       QStringLiteral("tblBairros"), QStringLiteral("baiCodigo"),
                       QStringLiteral("baiNome"), &Padrao::rsBairros})
{
}

QV_REGISTER_FORM(VisualBairros)
