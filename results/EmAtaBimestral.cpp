#include "results/EmAtaBimestral.h"

#include "common/Padrao.h"

QV_REGISTER_FORM(EmAtaBimestral)

EmAtaBimestral::EmAtaBimestral()
    : JanelaAta(Ata::Tipo::Bimestral, QStringLiteral(" - Emissão de ata bimestral")) {}

// Another class or bimester may be tried in the same window.
void EmAtaBimestral::semNotas() { Padrao::MsgBox(QStringLiteral("Não há dados a serem impressos.")); }
