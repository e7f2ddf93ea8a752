#pragma once
// The transcript of the student shown in the student window: the level and side to fill in,
// a tick beside each side filled, and the print of both sides.
#include "platform/windows/Forms.h"

class QLabel;
class QPushButton;
class QRadioButton;

class DefHistorico : public qv::FormWindow {
    Q_OBJECT
public:
    DefHistorico();
    bool formLoad() override;
    bool formUnload() override;

public slots:
    void cmdCarrega_Click();
    void cmdImprime_Click();

private:
    QRadioButton *optFundamental, *optMedio, *optFrente, *optVerso;
    QLabel *icoFrente, *icoVerso, *Image3;
    QPushButton *cmdCarrega, *cmdImprime;
};
