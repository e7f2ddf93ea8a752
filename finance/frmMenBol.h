#pragma once
// The one bank-slip message, kept in the one-row table Mens.
#include "platform/windows/Forms.h"

class QPlainTextEdit;
namespace qv {
class DataControl;
}

class frmMenBol : public qv::FormWindow {
    Q_OBJECT
public:
    static constexpr int kTamanho = 102;

    frmMenBol();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

private:
    QPlainTextEdit *Text1 = nullptr;
    qv::DataControl *dtaTexto = nullptr;
};
