#pragma once
// Observation lines 3 to 5 of the transcript's back. "Inserir" hides the dialog and keeps them
// for the print; closing it by its frame discards them.
#include "platform/windows/Forms.h"

class QLineEdit;

class DigObservacao : public qv::FormWindow {
    Q_OBJECT
public:
    DigObservacao();
    QString linha(int n) const;   // 1 to 3

public slots:
    void cmdInsere_Click();

private:
    QLineEdit *txtObs[3];
};
