#pragma once
// The statement of account of the student shown in the student window: every debit with its
// balance, the total still owed, and its printout.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"
#include "platform/basics/Money.h"

#include <QImage>
#include <QList>

class QLabel;
class QPushButton;
namespace qv { class DisplayGrid; }

class frmExtSdoDev : public qv::FormWindow {
    Q_OBJECT
public:
    frmExtSdoDev();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

public slots:
    void cmdImprime_Click();

private:
    // One debit as the printout lists it.
    struct LinhaExtrato {
        QString descricao;
        qv::Money valor;
        QString dataLancto;
        qv::Money saldo;
        QString pago;
        QString vencimento;
        QString dataPagto;
        qv::Money valorPago;
    };
    void preenche();
    void Cabec();
    void imprime();

    qv::DisplayGrid *gradcap;
    QLabel *imgLogo;
    QPushButton *cmdImprime;
    qv::RecordsetPtr rsDebitos;
    QList<LinhaExtrato> LinhasExtrato;
    qv::Money TotalDevido;
    QImage m_logo;
    bool m_preenchido = false;
};
