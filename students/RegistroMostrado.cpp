/*
 * Compares the RM held by the student window with the Rm of the shared recordset's current row,
 * after ruling out a missing, closed, adding or rowless recordset.
 */
#include "students/RegistroMostrado.h"

#include "common/Padrao.h"
#include "students/AlunoAtual.h"

bool RegistroMostrado() {
    using Padrao::rsCadastro;
    bool ok = false;
    const int rm = AlunoAtual::rm(&ok);
    if (!ok || !rsCadastro || !rsCadastro->isOpen() || rsCadastro->adding() || rsCadastro->noCurrent())
        return false;
    try {
        return rsCadastro->value(QStringLiteral("Rm")).toInt() == rm;
    } catch (const qv::Error &) {
        return false;   // the row was deleted underneath
    }
}
