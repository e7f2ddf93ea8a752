#pragma once
// Free observations about the student shown in the student window (tblCadastro.Observ).
// Closing the window saves them.
#include "platform/windows/DataControl.h"
#include "platform/windows/Forms.h"

class QPlainTextEdit;

class Observacoes : public qv::FormWindow {
    Q_OBJECT
public:
    static constexpr int LimiteTexto = 250;
    Observacoes();
    bool formLoad() override;
    bool formUnload() override;

private:
    void limitaTexto();
    QPlainTextEdit *txtObs;
    qv::DataControl Data1;   // the box over the shared student recordset
};
