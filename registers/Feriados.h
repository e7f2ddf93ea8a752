#pragma once
// The holidays register, in date order. A new holiday is stored when the window closes.
#include "registers/RegisterWindow.h"

class Feriados : public RegisterWindow {
    Q_OBJECT
public:
    Feriados();
    bool formLoad() override;
    bool formUnload() override;

    bool Grava() override;
    void Command1_Click();
    void cmdCancela_Click();

protected:
    qv::RecordsetPtr &registros() override { return Padrao::rsFeriados; }
    bool &inclusao() override { return Padrao::Novo; }
    bool salvaAntesDeMover() override;

private:
    bool Cancelado = false;
    QLineEdit *txtData = nullptr;
    QLineEdit *txtCom = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *cmdCancela = nullptr;
};
