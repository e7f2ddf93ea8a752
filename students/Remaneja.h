#pragma once
// The move of the student shown in the student window to another class: records the move, gives
// the student the next roll number of the target class and shows both in the student window.
#include "platform/windows/Forms.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class Remaneja : public qv::FormWindow {
    Q_OBJECT
public:
    Remaneja();
    bool formLoad() override;

public slots:
    void cboDestino_Click();
    void cmdRema_Click();
    void cmdConsulta_Click();

private:
    QLineEdit *txtTurmaAtual, *txtData;
    QComboBox *cboDestino;
    QPushButton *cmdRema, *cmdConsulta;
};
