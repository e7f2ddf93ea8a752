/*
 * Sets up the code-and-name register over tblBairros, with pick list VisualBairros and shared
 * recordset rsBairros.
 */
#include "registers/Bairros.h"

Bairros::Bairros()
    : CadastroCodigoNome({QStringLiteral("Bairros"), QStringLiteral(" - Cadastro de bairros"),
                          QStringLiteral("Bairros"), QStringLiteral("tblBairros"),
                          QStringLiteral("baiCodigo"), QStringLiteral("baiNome"),
                          QStringLiteral("VisualBairros"), &Padrao::rsBairros})
{
}

QV_REGISTER_FORM(Bairros)
