#pragma once
// The single report card of the student shown in the student window, for a year and bimester
// picked here: the student's grades of that year gathered into `Avulsos`, one card printed as one
// job, and the window closes. The student window keeps showing the student.
#include "platform/windows/Forms.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

class BoletimAvulso : public qv::FormWindow {
    Q_OBJECT
public:
    BoletimAvulso();
    bool formLoad() override;

public slots:
    void cmdConfirma_Click();

private:
    QComboBox *cboAno, *cboBimestre;
    QPushButton *cmdConfirma;
    QProgressBar *prgBarra;
    QLabel *lblProc, *lblPerc, *Picture1;
};
