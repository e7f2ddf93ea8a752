#pragma once
// The debits of the student shown in the student window: a new debit is added, or the
// student's unpaid debits are found one at a time, corrected and settled with a printed receipt.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"
#include "platform/basics/Money.h"

#include <QImage>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class Debitos : public qv::FormWindow {
    Q_OBJECT
public:
    Debitos();
    bool formLoad() override;
    bool formUnload() override;

public slots:
    void optNovo_Click();
    void optBaixa_Click();
    void cmdAnt_Click();
    void cmdProx_Click();
    void txtValor_LostFocus();
    void cmdImprime_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the four boxes hold, checked.
    struct Lancamento {
        QDate data, vcto;
        QString historico;
        qv::Money valor;
    };
    std::optional<Lancamento> confere();
    void limpa();
    bool Grava(bool pago = false);
    void mostra();
    bool doAluno() const;
    void abreDados();
    void anda(bool adiante);
    void Recibo(const Lancamento &l);

    QGroupBox *Frame1, *Frame2;
    QRadioButton *optNovo, *optBaixa;
    QLabel *imgLogo;
    QLineEdit *txtData, *txtHistorico, *txtVcto, *txtValor;
    QPushButton *cmdProx, *cmdAnt, *cmdImprime;

    qv::RecordsetPtr rsDebitos;
    std::optional<qv::Bookmark> m_mostrado;   // the debit the boxes hold
    qint16 m_rm = 0;
    QImage m_logo;
};
