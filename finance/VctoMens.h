#pragma once
// The due-date generator of a new installment card: one amount, the first month and the day,
// and the card's year, count and rule; the dates and amounts go back to the card.
#include "platform/windows/Forms.h"

#include <QDate>
#include <QSet>

class QComboBox;
class QLineEdit;
class QPushButton;

class VctoMens : public qv::FormWindow {
    Q_OBJECT
public:
    VctoMens();
    bool formLoad() override;
    void Command1_Click();

private:
    QLineEdit *txtValor = nullptr;
    QComboBox *cboMes = nullptr;
    QComboBox *cboDia = nullptr;
    QPushButton *Command1 = nullptr;
    int AnoCartao = 0;
    QSet<QDate> m_feriados;
};
