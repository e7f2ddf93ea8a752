#pragma once
// The grades of the student shown in the student window, subject by subject, for one bimester
// of a year or the final grades of a year, on screen.
#include "platform/windows/Forms.h"

class QComboBox;
class QPushButton;
class QTableWidget;

class DemoNota : public qv::FormWindow {
    Q_OBJECT
public:
    DemoNota();
    void formActivate() override;

public slots:
    void cmdConfirma_Click();

private:
    void lista();

    QComboBox *cboAno;
    QComboBox *cboBimestre;
    QPushButton *cmdConfirma;
    QTableWidget *msGrade;
};
