#pragma once
// The printed list of the transfers recorded in a period.
#include "platform/windows/Forms.h"

class QLineEdit;
class QPushButton;

class RelTransf : public qv::FormWindow {
    Q_OBJECT
public:
    RelTransf();
    bool formLoad() override;

public slots:
    void cmdCancela_Click();

private:
    void Cabecdet();
    void novaPagina();
    void imprime(const QDate &de, const QDate &ate);

    QLineEdit *txtData1, *txtData2;
    QPushButton *cmdCancela;
};
