#include "grades/Tela1DigitacaoNotas.h"

#include "grades/Caixas.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

using namespace Padrao;

QV_REGISTER_FORM(Tela1DigitacaoNotas)

Tela1DigitacaoNotas::Tela1DigitacaoNotas() {
    setWindowTitle(QStringLiteral(" - Lançamento de notas "));
    auto *raiz = new QGridLayout(this);
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    const QFont fonteRotulo = Caixas::negrito(QStringLiteral("Times New Roman"), 18);
    const QFont fontePicker = Caixas::negrito(QStringLiteral("Times New Roman"), 14.25);
    const QFont fonteBotao = Caixas::negrito(QStringLiteral("MS Serif"), 9.75);

    cmdCancela = new QPushButton(QStringLiteral("Cancela"));
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    cboTurma = new QComboBox;
    cboTurma->setObjectName(QStringLiteral("cboTurma"));
    cboTurma->setMinimumContentsLength(22);
    cboBimestre = new QComboBox;
    cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"),
                           QStringLiteral("4º"), QStringLiteral("Final")});
    cboAno = new QComboBox;
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    cboAno->setInsertPolicy(QComboBox::NoInsert);   // a typed year is used, not added to the list
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"));
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));

    const char *rotulos[] = {"Turma", "Bimestre", "Ano "};
    QComboBox *pickers[] = {cboTurma, cboBimestre, cboAno};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromUtf8(rotulos[i]));
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        l->setFont(fonteRotulo);
        l->setBuddy(pickers[i]);
        pickers[i]->setFont(fontePicker);
        raiz->addWidget(l, i, 0);
        raiz->addWidget(pickers[i], i, 1);
    }
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {cmdCancela, cmdConfirma}) {
        b->setFont(fonteBotao);
        b->setAutoDefault(true);   // Enter presses the focused button
        botoes->addWidget(b);
    }
    raiz->addLayout(botoes, 3, 0, 1, 2);
    setTabOrder(cmdCancela, cboTurma);
    setTabOrder(cboTurma, cboBimestre);
    setTabOrder(cboBimestre, cboAno);
    setTabOrder(cboAno, cmdConfirma);

    connect(cmdConfirma, &QPushButton::clicked, this, &Tela1DigitacaoNotas::cmdConfirma_Click);
    connect(cmdCancela, &QPushButton::clicked, this, &Tela1DigitacaoNotas::cmdCancela_Click);
}

Tela1DigitacaoNotas::Escolha Tela1DigitacaoNotas::escolha() const {
    return {cboTurma->currentText(), cboBimestre->currentText(), cboAno->currentText()};
}

bool Tela1DigitacaoNotas::formLoad() {
    LoteAtual = 0;
    preencheListas();
    cboBimestre->setCurrentIndex(0);
    return true;
}

void Tela1DigitacaoNotas::formActivate() {
    // Confirma only hides the dialog, which may stay loaded for the whole run: each showing reads
    // the classes and years again, so a class made meanwhile (turnover, class register) is offered.
    if (m_preenchida) preencheListas();
}

void Tela1DigitacaoNotas::preencheListas() {
    const QString turma = cboTurma->currentText();
    const QString ano = cboAno->currentText();
    const bool primeira = !m_preenchida;
    m_preenchida = true;
    cboTurma->clear();
    AbreBanco();
    TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
    if (TabelaAberta) {
        try {
            rsTurmas->setIndex(QStringLiteral("Turmas"));
            if (!rsTurmas->eof()) rsTurmas->moveFirst();
            for (; !rsTurmas->eof(); rsTurmas->moveNext())
                cboTurma->addItem(RotuloTurma(rsTurmas->value(0).toInt(), rsTurmas->value(1).toString()));
        } catch (const qv::Error &e) {
            MsgBox(e.description(), qv::mb::Critical);
        }
    }
    // The choice shown before stays while its class exists; otherwise the first class.
    const int antes = primeira ? -1 : cboTurma->findText(turma);
    if (cboTurma->count() > 0) cboTurma->setCurrentIndex(antes >= 0 ? antes : 0);
    AnoLetivo::preencheLista(cboAno);
    if (!primeira) cboAno->setCurrentText(ano);
}

void Tela1DigitacaoNotas::showEvent(QShowEvent *e) {
    qv::FormWindow::showEvent(e);
    if (QScreen *tela = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(tela->availableGeometry().center());
        move(r.topLeft());
    }
}

void Tela1DigitacaoNotas::cmdConfirma_Click() {
    // The batch is numbered and registered under this year, which must fit its field.
    if (!AnoLetivo::lido(cboAno->currentText())) {
        cboAno->setFocus();
        return;
    }
    hideForm();
    DigitacaoConfirmada = true;
    DigitacaoCancelada = false;
    LoteAtual = LoteAtual + 1;
}

void Tela1DigitacaoNotas::cmdCancela_Click() {
    DigitacaoCancelada = true;
    DigitacaoConfirmada = false;
    unload();
}

bool Tela1DigitacaoNotas::formUnload() {
    // Closing the dialog by any means is a cancel: going on with a freshly loaded dialog's first
    // class and year would type a batch the user never chose.
    DigitacaoCancelada = true;
    DigitacaoConfirmada = false;
    return true;
}
