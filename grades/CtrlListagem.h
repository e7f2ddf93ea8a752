#pragma once
// The pause between screens of the batch query: "Continuar listando?".
#include "platform/windows/Forms.h"

class CtrlListagem : public qv::FormWindow {
    Q_OBJECT
public:
    CtrlListagem();
    bool formLoad() override;
    void cmdOk_Click();
    void Command1_Click();
};
