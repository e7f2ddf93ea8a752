/*
 * Generates the due dates for a card's installments. The user gives an amount, a first month and a
 * day; the installment count and the day rule come from the open Prestacoes card through
 * geracao(). formLoad reads the holidays from the database and stores the card's year.
 * Command1_Click checks the inputs, builds the dates with Vencimentos::serie and hands them with
 * the amount to the card's recebeVencimentos before closing.
 */
#include "finance/VctoMens.h"

#include "common/Padrao.h"
#include "finance/Prestacoes.h"
#include "finance/Valor.h"
#include "finance/Vencimentos.h"
#include "platform/basics/Money.h"
#include "platform/windows/FormHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(VctoMens)

namespace {

// Returns null when the card window is not open; each caller checks for that.
Prestacoes *cartao() { return qv::Forms::find<Prestacoes>(QStringLiteral("Prestacoes")); }

// What the card says of the generation; nothing chosen when it is not open.
Prestacoes::Geracao doCartao() {
    const Prestacoes *c = cartao();
    return c ? c->geracao() : Prestacoes::Geracao{};
}

}  // namespace

VctoMens::VctoMens() {
    setWindowTitle(QStringLiteral(" - Vencimento das mensalidades"));
    auto *g = new QGridLayout(this);
    txtValor = new QLineEdit;
    txtValor->setObjectName(QStringLiteral("txtValor"));
    txtValor->setFont(QFont(QStringLiteral("Fixedsys")));
    qv::widenForDigits(txtValor, 12);
    aceitaDinheiro(txtValor);
    cboMes = new QComboBox;
    cboMes->setObjectName(QStringLiteral("cboMes"));
    cboDia = new QComboBox;
    cboDia->setObjectName(QStringLiteral("cboDia"));
    // Only days 01 to 30 are offered and none is picked at first, so Command1_Click refuses until
    // one is chosen.
    for (int d = 1; d <= 30; ++d) cboDia->addItem(QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0')));
    cboDia->setCurrentIndex(-1);
    Command1 = new QPushButton(QStringLiteral("Gerar "));
    Command1->setObjectName(QStringLiteral("Command1"));
    const QList<QPair<QString, QWidget *>> campos{{QStringLiteral("Valor"), txtValor},
                                                  {QStringLiteral("1º Mês de Pagto"), cboMes},
                                                  {QStringLiteral("Dia de Pagto"), cboDia}};
    for (int i = 0; i < campos.size(); ++i) {
        auto *l = new QLabel(campos[i].first);
        l->setBuddy(campos[i].second);
        g->addWidget(l, i, 0);
        g->addWidget(campos[i].second, i, 1);
    }
    g->addWidget(Command1, 3, 1);
    connect(Command1, &QPushButton::clicked, this, &VctoMens::Command1_Click);
}

bool VctoMens::formLoad() {
    try {
        // The database is opened only when it is not already open; if there is still none, the
        // window does not load.
        if (!Banco || !Banco->isOpen()) AbreBanco();
        if (!Banco) return false;
        m_feriados = Vencimentos::feriados(*Banco);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    // The card's year is read once, at load, so a year changed on the card afterwards is not used
    // here.
    AnoCartao = doCartao().ano;
    cboMes->clear();
    for (Contador = 1; Contador <= 12; ++Contador) {
        const QString mes = QStringLiteral("%1").arg(Contador, 2, 10, QLatin1Char('0'));
        cboMes->addItem(mes + QStringLiteral(" - ") + NomeDoMes(mes));
    }
    cboMes->setCurrentIndex(0);
    return true;
}

void VctoMens::Command1_Click() {
    const Prestacoes::Geracao pedido = doCartao();
    // A missing count becomes 0 and fails the range check.
    const int parcelas = pedido.parcelas.value_or(0);
    if (parcelas < 1 || parcelas > Prestacoes::kParcelas) {
        MsgBox(QStringLiteral("Número de parcelas deve estar entre 1 e 13."), qv::mb::Critical);
        return;
    }
    if (cboDia->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Escolha o dia de pagamento."), qv::mb::Critical);
        return;
    }
    const std::optional<qv::Money> valor = Valor::digitado(txtValor->text());
    if (!valor) {
        MsgBox(QStringLiteral("Valor inválido."), qv::mb::Critical);
        return;
    }
    if (!pedido.regra) {
        MsgBox(QStringLiteral("Escolha a forma de pagamento."), qv::mb::Critical);
        return;
    }
    const int dia = cboDia->currentText().toInt();
    // The month is the item's first two characters, so "03 - …" gives 3.
    const int mes = cboMes->currentText().left(2).toInt();
    const QList<QDate> datas = Vencimentos::serie(*pedido.regra, AnoCartao, mes, dia, parcelas, m_feriados);
    // The amount is sent back as qv::Money::toString, with thousands marks, and reaches the card
    // only if it is still open; this window closes either way.
    if (Prestacoes *c = cartao()) c->recebeVencimentos(datas, valor->toString());
    unload();
}
