#pragma once
// Applies the year's turnover plan to the student register, after the questions on the plan and
// the backup copy, and prints the result of the run.
#include "platform/windows/Forms.h"

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace PlanoTurmas { struct Aplicacao; }

class Constituicao : public qv::FormWindow {
    Q_OBJECT
public:
    Constituicao();
    bool formLoad() override;

public slots:
    void cmdConf_Click();

private:
    void imprime(const PlanoTurmas::Aplicacao &r);

    QLineEdit *txtAno;
    QPushButton *cmdConf;
    QProgressBar *Barra;
};
