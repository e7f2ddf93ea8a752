#pragma once
// The printed list of the students in alphabetical order of first name, for a range of first
// letters.
#include "platform/windows/Forms.h"

class QLineEdit;
class QPushButton;

class RelAlunos : public qv::FormWindow {
    Q_OBJECT
public:
    RelAlunos();
    bool formLoad() override;

public slots:
    void cmdImprime_Click();

private:
    void Cabec();
    void imprime();

    QLineEdit *txtN1, *txtN2;
    QPushButton *cmdImprime;
};
