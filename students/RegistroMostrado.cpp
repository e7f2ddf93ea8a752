#include "students/RegistroMostrado.h"

#include "common/Padrao.h"
#include "students/AlunoAtual.h"

bool RegistroMostrado() {
    using Padrao::rsCadastro;
    bool ok = false;
    const int rm = AlunoAtual::rm(&ok);
    if (!ok || !rsCadastro || !rsCadastro->isOpen() || rsCadastro->adding() || rsCadastro->noCurrent())
        return false;
    return rsCadastro->value(QStringLiteral("Rm")).toInt() == rm;
}
