#pragma once
// The birthday list of one month: students, their parents and the teachers born in it.
#include "platform/windows/Forms.h"

#include <QImage>

class QComboBox;
class QLabel;
class QPushButton;

class Aniversario : public qv::FormWindow {
    Q_OBJECT
public:
    Aniversario();
    bool formLoad() override;
    bool formUnload() override;

public slots:
    void cmdImprime_Click();

private:
    void Cabecdet();
    void imprime();
    void titulo(int y, bool comLogo);
    void entrada(const QString &nome, const QString &telefone, const QString &endereco);

    QComboBox *Combo2;
    QPushButton *cmdImprime;
    QLabel *imgLogo;
    QImage m_logo;
    int m_mes = 0;
};
