#pragma once
// The about window: the program's name and version.
#include "platform/windows/Forms.h"

class QLabel;
class QPushButton;

class Sobre : public qv::FormWindow {
    Q_OBJECT
public:
    Sobre();
    bool formLoad() override;
    void formActivate() override;
    void cmdOk_Click();

private:
    QLabel *picIcon;
    QLabel *lblTitle;
    QLabel *Label2;
    QLabel *lblVersao;
    QPushButton *cmdOK;
};
