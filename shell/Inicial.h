#pragma once
// The splash: the program's name and version, the school and a greeting, for six seconds.
#include "platform/windows/Forms.h"

class QLabel;
class QLineEdit;
class QTimer;

class Inicial : public qv::FormWindow {
    Q_OBJECT
public:
    Inicial();
    bool formLoad() override;

    void Timer1_Timer();
    void Timer2_Timer();

    // The greeting for a time of day; 00:00:00, 12:00:00 and 18:00:00 each begin their part of
    // the day, so no instant goes without a greeting.
    static QString saudacao(const QTime &hora);

private:
    QLabel *lblProduto;
    QLabel *lblVersao;
    QLabel *lblEmpresa;
    QLabel *lblUsuario;
    QLabel *lblWarning;
    QLineEdit *txtCarga;
    QLabel *Image1;
    QTimer *Timer1;
    QTimer *Timer2;
};
