#pragma once
// The home of the year turnover: its menus run the steps in their usual order (plan, single
// corrections, application, renumbering), beside a clock and the program's version.
#include "platform/windows/Forms.h"

class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;

class MenuTurmas : public qv::FormWindow {
    Q_OBJECT
public:
    MenuTurmas();
    bool formLoad() override;

public slots:
    void Timer1_Timer();
    void mnuReman_Click();
    void mnuManutencao_Click();
    void mnuOrdena_Click();
    void fechar_Click();
    void mnuConst_Click();

private:
    QLineEdit *Text1;
    QLabel *Label1;
    QTimer *Timer1;
    QStatusBar *status;
};
