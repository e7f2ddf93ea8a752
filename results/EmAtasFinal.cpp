/*
 * The final-minutes window refuses to collect when the final grades table is empty or cannot be
 * read, and it closes itself when the chosen class has no grade.
 */
#include "results/EmAtasFinal.h"

#include "common/Padrao.h"

using namespace Padrao;

QV_REGISTER_FORM(EmAtasFinal)

EmAtasFinal::EmAtasFinal()
    : JanelaAta(Ata::Tipo::Final, QStringLiteral(" - Emissão de Ata Final")) {}

bool EmAtasFinal::podeColetar() {
    try {
        if (Ata::haNotasFinais(*Banco)) return true;
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    MsgBox(QStringLiteral("Não há notas no arquivo."), qv::mb::Critical);
    return false;
}

void EmAtasFinal::semNotas() {
    MsgBox(QStringLiteral(" Sem registros de notas no arquivo."), qv::mb::Critical);
    unload();
}
