#pragma once
// Corrects the turnover plan one student at a time: the student's planned destination class
// is changed before the plan is applied.
#include "platform/windows/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class LotesNTurmas : public qv::FormWindow {
    Q_OBJECT
public:
    LotesNTurmas();
    bool formLoad() override;

public slots:
    void txtRm_LostFocus();
    void txtTurma_LostFocus();
    void Command1_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void limpa();

    QLineEdit *txtRm, *txtNome, *txtTurma, *txtNOrdem;
    QLabel *lblTurma;
    QPushButton *Command1;
    int m_ano = 0;   // the year of the plan row shown; 0 while no student is shown
};
