#pragma once
// The installment card of the student shown in the student window, for one school year: up to
// 13 installments with due date, amount and paid mark, made by the due-date generator, edited
// in place and cancelled.
#include "finance/Vencimentos.h"
#include "platform/windows/Forms.h"

#include <QDate>
#include <QList>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace qv {
class DataControl;
}

class Prestacoes : public qv::FormWindow {
    Q_OBJECT
public:
    static constexpr int kParcelas = 13;
    static constexpr int kAlturaTopo = 2175;     // twips: the top band alone
    static constexpr int kAlturaInteira = 5835;  // twips: with the installments

    Prestacoes();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

    void cmdConfirma_Click();
    void txtNParc_Change();
    void cmdGera_Click();
    void cmdCancela_Click();
    // The whole window, installments shown (also when the generator has run).
    void mostraParcelas();

    // What the due-date generator takes from the card.
    struct Geracao {
        int ano = 0;                              // the year picked (0 when it is no year)
        std::optional<int> parcelas;              // the count box, when it holds 1 to kParcelas
        std::optional<Vencimentos::Regra> regra;  // the option chosen, if one is
    };
    Geracao geracao() const;
    // The installment count a card takes, typed or kept: 1 to kParcelas, digits only.
    static std::optional<int> contagem(const QString &texto);
    // The generator's due dates, each with the same amount, into the installment boxes from the
    // first; the boxes after them are emptied, and the installments are shown.
    void recebeVencimentos(const QList<QDate> &datas, const QString &valor);

private:
    // The typed boxes, checked before anything of the card is written: a message naming the
    // installment, or "".
    QString confere() const;
    // The count against the installments filled in: a message, or "".
    QString confereParcelas() const;
    bool temParcelaPaga() const;
    bool temParcelas() const;

    QLineEdit *txtRm = nullptr;
    QLineEdit *txtAno = nullptr;
    QLineEdit *txtNro = nullptr;
    QLabel *lblNome = nullptr;
    QComboBox *cboAno = nullptr;
    QPushButton *cmdConfirma = nullptr;
    QGroupBox *fraForma = nullptr;
    QRadioButton *OptUteis = nullptr;
    QRadioButton *optCorridos = nullptr;
    QLineEdit *txtNParc = nullptr;
    QPushButton *cmdGera = nullptr;
    QGroupBox *fraMens = nullptr;
    std::array<QLineEdit *, kParcelas> txtVen{};
    std::array<QLineEdit *, kParcelas> txtVr{};
    std::array<QCheckBox *, kParcelas> Pago{};
    QPushButton *cmdCancela = nullptr;
    qv::DataControl *Data1 = nullptr;
    bool NovaFicha = false;
    bool m_cancelada = false;
};
