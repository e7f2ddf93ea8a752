/*
 * Window for a student's installment card for one school year. The constructor builds hidden key
 * boxes, a top band and a grid of 13 installment rows, and binds them all to columns of the
 * Mensalidades table through a DataControl. cmdConfirma_Click seeks the card by RM and year, or
 * starts a new card once the user agrees. The VctoMens window reads geracao() and writes due dates
 * back through recebeVencimentos. formUnload checks the boxes with confere and submits them, while
 * cmdCancela_Click deletes the card and flags it so formUnload skips the checks and the submit.
 */
#include "finance/Prestacoes.h"

#include "common/NomeCompleto.h"
#include "common/AnoLetivo.h"
#include "common/Numero.h"
#include "common/Padrao.h"
#include "finance/CaixaLimitada.h"
#include "finance/Valor.h"
#include "platform/windows/DataControl.h"
#include "platform/windows/FormHelpers.h"
#include "platform/basics/Money.h"
#include "students/AlunoAtual.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(Prestacoes)

namespace {

// The amount fields as the card names them.
const char *const kValores[Prestacoes::kParcelas] = {"vr1", "vr2", "vr3", "vr4",  "vr5",  "vr6", "vr7",
                                                    "Vr8", "Vr9", "Vr10", "Vr11", "vr12", "Vr13"};
// Paid-mark fields, indexed like kValores: entry i is installment i+1, and the bind loop pairs
// both arrays with the rows by that index.
const char *const kPagos[Prestacoes::kParcelas] = {"pg1", "pg2", "pg3",  "Pg4",  "Pg5",  "Pg6", "Pg7",
                                                  "Pg8", "Pg9", "Pg10", "Pg11", "Pg12", "Pg13"};

// A tamanho of 0 or less leaves the edit's default length limit.
QLineEdit *caixa(const QString &nome, int tamanho = 0) {
    auto *c = new QLineEdit;
    c->setObjectName(nome);
    if (tamanho > 0) c->setMaxLength(tamanho);
    return c;
}

// Turns a zero-based row into its label: 0 gives "1ª" and 12 gives "13ª".
QString ordinal(int i) { return QStringLiteral("%1ª").arg(i + 1); }

// An amount typed in a box, as the card stores it.
QVariant valor(const QVariant &digitado) {
    const QString t = digitado.toString().trimmed();
    // A blank box stores Null, not zero.
    if (t.isEmpty()) return QVariant();
    const std::optional<qv::Money> m = Valor::digitado(t);
    // Text that is no amount, is zero or less, or exceeds the money column throws TypeMismatch
    // carrying the typed text.
    if (!m) throw qv::Error(qv::err::TypeMismatch, t);
    return QVariant::fromValue(*m);
}

}  // namespace

// Installments start hidden and disabled, and the payment-form band starts disabled, until
// cmdConfirma_Click finds or starts a card.
Prestacoes::Prestacoes() {
    setWindowTitle(QStringLiteral(" - Cadastro dos pagamentos mensais"));
    auto *raiz = new QVBoxLayout(this);
    raiz->setSizeConstraint(QLayout::SetNoConstraint);

    txtRm = caixa(QStringLiteral("txtRm"), 5);   // RMs reach 32767
    txtAno = caixa(QStringLiteral("txtAno"), 4);
    txtNro = caixa(QStringLiteral("txtNro"), 4);
    // These key boxes are never shown; they carry RM, year and count into the bound columns,
    // filled by cmdConfirma_Click and txtNParc_Change.
    for (QLineEdit *oculta : {txtRm, txtAno, txtNro}) {
        oculta->setParent(this);
        oculta->hide();
    }

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Nome:")), 0, 0);
    lblNome = new QLabel;
    lblNome->setObjectName(QStringLiteral("lblNome"));
    // Minimum width is half the advance of 46 'M' characters.
    lblNome->setMinimumWidth(lblNome->fontMetrics().horizontalAdvance(QString(46, QLatin1Char('M'))) / 2);
    topo->addWidget(lblNome, 0, 1, 1, 3);
    auto *rotuloAno = new QLabel(QStringLiteral("Ano: "));
    cboAno = new QComboBox;
    cboAno->setObjectName(QStringLiteral("cboAno"));
    rotuloAno->setBuddy(cboAno);
    AnoLetivo::preencheLista(cboAno);
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"));
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    topo->addWidget(rotuloAno, 1, 0);
    topo->addWidget(cboAno, 1, 1);
    topo->addWidget(cmdConfirma, 1, 2);

    fraForma = new QGroupBox(QStringLiteral("Forma Pagto"));
    fraForma->setObjectName(QStringLiteral("fraForma"));
    OptUteis = new QRadioButton(QStringLiteral("Dias úteis"));
    OptUteis->setObjectName(QStringLiteral("OptUteis"));
    optCorridos = new QRadioButton(QStringLiteral("Dias corridos"));
    optCorridos->setObjectName(QStringLiteral("optCorridos"));
    txtNParc = caixa(QStringLiteral("txtNParc"), 2);
    qv::widenForDigits(txtNParc, 3);
    auto *rotuloParc = new QLabel(QStringLiteral("Nº Parcelas:"));
    rotuloParc->setBuddy(txtNParc);
    cmdGera = new QPushButton(QStringLiteral("&Gerador"));
    cmdGera->setObjectName(QStringLiteral("cmdGera"));
    cmdGera->setToolTip(QStringLiteral("Gera mensalidades"));
    // The generator stays disabled until cmdConfirma_Click starts a new card.
    cmdGera->setEnabled(false);
    auto *forma = new QHBoxLayout(fraForma);
    forma->addWidget(OptUteis);
    forma->addWidget(optCorridos);
    forma->addWidget(rotuloParc);
    forma->addWidget(txtNParc);
    forma->addWidget(cmdGera);
    fraForma->setEnabled(false);
    topo->addWidget(fraForma, 0, 4, 2, 1);
    raiz->addLayout(topo);

    fraMens = new QGroupBox(QStringLiteral("Parcelas"));
    fraMens->setObjectName(QStringLiteral("fraMens"));
    auto *parcelas = new QGridLayout(fraMens);
    parcelas->setVerticalSpacing(2);
    const QStringList titulos{QStringLiteral("Vencimento"), QStringLiteral("Valor"), QStringLiteral("Situação")};
    for (int c = 0; c < titulos.size(); ++c) parcelas->addWidget(new QLabel(titulos[c]), 0, 1 + c);
    for (int i = 0; i < kParcelas; ++i) {
        // Rows 0 to 6 fill the left half (columns 0 to 3) and rows 7 to 12 the right half (columns
        // 5 to 8), both starting at grid row 1 below the titles; i = 9 lands in grid row 3, column
        // 5.
        const int linha = 1 + (i < 7 ? i : i - 7);
        const int coluna = i < 7 ? 0 : 5;
        auto *rotulo = new QLabel(ordinal(i));
        txtVen[i] = caixa(QStringLiteral("txtVen_%1").arg(i), qv::DateBoxLength);
        aceitaData(txtVen[i]);
        txtVr[i] = caixa(QStringLiteral("txtVr_%1").arg(i));
        limitaDigitacao(txtVr[i], Valor::caracteres());
        aceitaDinheiro(txtVr[i]);
        qv::widenForDigits(txtVr[i], 9);
        Pago[i] = new QCheckBox(QStringLiteral("Pago"));
        Pago[i]->setObjectName(QStringLiteral("Check%1").arg(i + 3));
        rotulo->setBuddy(txtVen[i]);
        parcelas->addWidget(rotulo, linha, coluna);
        parcelas->addWidget(txtVen[i], linha, coluna + 1);
        parcelas->addWidget(txtVr[i], linha, coluna + 2);
        parcelas->addWidget(Pago[i], linha, coluna + 3);
    }
    // Column 4 holds nothing and only keeps a gap between the two halves.
    parcelas->setColumnMinimumWidth(4, 16);
    cmdCancela = new QPushButton(QStringLiteral("&Cancela"));
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    // The right half ends at grid row 6 (i = 12), so the cancel button takes row 7 beside the 7th
    // installment.
    parcelas->addWidget(cmdCancela, 7, 6, 1, 3);
    fraMens->setEnabled(false);
    fraMens->hide();
    raiz->addWidget(fraMens, 1);

    Data1 = new qv::DataControl(this);
    Data1->setObjectName(QStringLiteral("Data1"));
    Data1->bind(txtRm, QStringLiteral("RM")).caption(QStringLiteral("RM"));
    Data1->bind(txtAno, QStringLiteral("ano")).caption(QStringLiteral("Ano"));
    Data1->bind(txtNro, QStringLiteral("NPrest"))
        .caption(QStringLiteral("Nº Parcelas"))
        .toColumn([](const QVariant &digitado) -> QVariant {
            const QString t = digitado.toString().trimmed();
            if (t.isEmpty()) return QVariant();
            const std::optional<int> n = contagem(t);
            if (!n) throw qv::Error(qv::err::TypeMismatch, t);
            return *n;
        });
    for (int i = 0; i < kParcelas; ++i) {
        // Due-date columns are built from the one-based number, Vcto1 to Vcto13; amount and paid
        // columns come from the tables above because their capitalisation varies.
        Data1->bind(txtVen[i], QStringLiteral("Vcto%1").arg(i + 1)).caption(ordinal(i) + QStringLiteral(" parcela"));
        Data1->bind(txtVr[i], QString::fromLatin1(kValores[i]))
            .caption(ordinal(i) + QStringLiteral(" parcela"))
            .toColumn(valor);
        Data1->bind(Pago[i], QString::fromLatin1(kPagos[i]));
    }

    connect(cmdConfirma, &QPushButton::clicked, this, &Prestacoes::cmdConfirma_Click);
    connect(txtNParc, &QLineEdit::textChanged, this, &Prestacoes::txtNParc_Change);
    connect(cmdGera, &QPushButton::clicked, this, &Prestacoes::cmdGera_Click);
    connect(cmdCancela, &QPushButton::clicked, this, &Prestacoes::cmdCancela_Click);
    // Opens at the top band's height only; mostraParcelas grows it once the installments are
    // shown.
    resize(qMax(sizeHint().width(), twips(9360)), twips(kAlturaTopo));
}

// Opens the Mensalidades table without showing a row; any database error is reported and the
// window does not load.
bool Prestacoes::formLoad() {
    try {
        Data1->setDatabaseName(qv::ProgramFolder::databasePath());
        Data1->setRecordSource(QStringLiteral("Mensalidades"));
        Data1->setRecordsetKind(qv::RecordsetKind::Table);
        Data1->refresh();
        Data1->release();   // nothing is shown before "&Confirma"
        // cmdConfirma_Click seeks on this index with the key pair RM, year.
        Data1->setIndex(QStringLiteral("Mensalidades"));
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    NovaFicha = false;
    return true;
}

void Prestacoes::formActivate() {
    lblNome->setText(Padrao::nomeCompleto(AlunoAtual::nome(), {}));
    Data1->setIndex(QStringLiteral("Mensalidades"));
}

// Keeps the width and takes the full height in twips or the layout's minimum height, whichever is
// larger.
void Prestacoes::mostraParcelas() {
    fraMens->show();
    resize(width(), qMax(twips(kAlturaInteira), minimumSizeHint().height()));
}

Prestacoes::Geracao Prestacoes::geracao() const {
    Geracao g;
    // A combo text that is no year gives ano 0.
    g.ano = AnoLetivo::doTexto(cboAno->currentText()).value_or(0);
    g.parcelas = contagem(txtNParc->text());
    // With neither option checked, regra stays empty and the generator refuses to run.
    if (OptUteis->isChecked())
        g.regra = Vencimentos::Regra::DiasUteis;
    else if (optCorridos->isChecked())
        g.regra = Vencimentos::Regra::DiasCorridos;
    return g;
}

std::optional<int> Prestacoes::contagem(const QString &texto) { return Numero::inteiro(texto, 1, kParcelas); }

void Prestacoes::recebeVencimentos(const QList<QDate> &datas, const QString &valor) {
    // Dates beyond kParcelas are dropped, and every filled row gets the same amount text.
    for (int k = 0; k < datas.size() && k < kParcelas; ++k) {
        txtVen[k]->setText(qv::fullDate(datas[k]));
        txtVr[k]->setText(valor);
    }
    // Generated again with fewer installments, the rows of the earlier count go: the card holds
    // as many installments as its count.
    for (int k = int(datas.size()); k < kParcelas; ++k) {
        txtVen[k]->clear();
        txtVr[k]->clear();
    }
    mostraParcelas();
}

void Prestacoes::cmdConfirma_Click() {
    bool numero = false;
    // numero comes back false when the student window has no usable RM, and then nothing is
    // sought.
    const int rm = AlunoAtual::rm(&numero);
    if (!numero) {
        MsgBox(QStringLiteral("Cadastro do aluno vazio."), qv::mb::Critical);
        return;
    }
    if (cboAno->currentText().isEmpty()) {
        MsgBox(QStringLiteral("Escolha o ano."), qv::mb::Critical);
        return;
    }
    try {
        // A card that was started but not stored is dropped before the seek, so confirming again
        // does not leave a half-made record pending.
        if (Data1->adding()) Data1->cancelNew();
        // Once a card is found it is shown for editing, and generation stays off because the
        // installments already exist.
        if (Data1->seek(QStringLiteral("="), {rm, cboAno->currentText().toInt()})) {
            NovaFicha = false;
            mostraParcelas();
            fraMens->setEnabled(true);
            fraForma->setEnabled(false);
            cmdGera->setEnabled(false);
            return;
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // When no card is found, answering No closes the window.
    Resposta = quint8(MsgBox(QStringLiteral("Não há lançamentos. Criar nova ficha?"), qv::mb::YesNo));
    if (Resposta != qv::mb::Yes) {
        unload();
        return;
    }
    NovaFicha = true;
    fraMens->setEnabled(true);
    fraForma->setEnabled(true);
    cmdGera->setEnabled(true);
    // After addNew the hidden key boxes get the RM, the year and the typed count; txtNParc_Change
    // keeps the count in step afterwards.
    Data1->addNew();
    txtRm->setText(QString::number(rm));
    txtAno->setText(cboAno->currentText());
    txtNro->setText(txtNParc->text());
}

// Every change to the visible count is copied into the bound hidden count box.
void Prestacoes::txtNParc_Change() { txtNro->setText(txtNParc->text()); }

// The generator reads geracao() from this card and returns its dates through recebeVencimentos.
void Prestacoes::cmdGera_Click() { qv::Forms::showModal(QStringLiteral("VctoMens")); }

bool Prestacoes::temParcelaPaga() const {
    for (const QCheckBox *c : Pago)
        if (c->isChecked()) return true;
    return false;
}

void Prestacoes::cmdCancela_Click() {
    if (temParcelaPaga() &&
        MsgBox(QStringLiteral("Esta ficha tem parcelas pagas. Cancelar assim mesmo?"), qv::mb::YesNo | qv::mb::Question) !=
            qv::mb::Yes)
        return;
    try {
        // A new card not yet stored has nothing to delete.
        Data1->deleteCurrent();
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // Set only after a successful delete; it tells formUnload to skip checking and submitting.
    m_cancelada = true;
    MsgBox(QStringLiteral("Ficha cancelada!"), qv::mb::Information);
    unload();
}

// A row counts as filled if either its due date or its amount holds non-blank text.
bool Prestacoes::temParcelas() const {
    for (int i = 0; i < kParcelas; ++i)
        if (!txtVen[i]->text().trimmed().isEmpty() || !txtVr[i]->text().trimmed().isEmpty()) return true;
    return false;
}

QString Prestacoes::confere() const {
    // A new card's count (the hidden box follows the typed one) passes the generator's rule.
    if (Data1->adding() && !contagem(txtNro->text())) return QStringLiteral("Número de parcelas deve estar entre 1 e 13.");
    // The count is checked against the filled rows first, then each row's date and amount.
    const QString parcelas = confereParcelas();
    if (!parcelas.isEmpty()) return parcelas;
    for (int i = 0; i < kParcelas; ++i) {
        const QString data = txtVen[i]->text().trimmed();
        // A blank date box passes; a filled one must parse to a valid date.
        if (!data.isEmpty() && !qv::parseDate(data).isValid())
            return QStringLiteral("Data inválida na %1 parcela.").arg(ordinal(i));
        // An amount stored earlier and left as shown is not the user's to answer for.
        const QString v = txtVr[i]->text().trimmed();
        const bool digitado = Data1->adding() || Data1->changed(txtVr[i]);
        // On a new card every amount is checked; on a stored card only the amounts changed since
        // it was shown.
        if (!v.isEmpty() && digitado && !Valor::digitado(v))
            return QStringLiteral("Valor inválido na %1 parcela.").arg(ordinal(i));
    }
    return QString();
}

QString Prestacoes::confereParcelas() const {
    // A card's count is its installments: the rows up to the count have a due date, the rows after
    // it are empty. A card stored otherwise earlier is only held to it where the user typed.
    const std::optional<int> n = contagem(txtNro->text());
    // A blank or out-of-range count skips this check; for a new card confere has already refused
    // it.
    if (!n) return QString();
    auto preenchida = [this](int i) {
        return !txtVen[i]->text().trimmed().isEmpty() || !txtVr[i]->text().trimmed().isEmpty();
    };
    auto digitada = [this](int i) {
        return Data1->adding() || Data1->changed(txtVen[i]) || Data1->changed(txtVr[i]);
    };
    int datas = 0;
    bool confere = true;
    for (int i = 0; i < kParcelas; ++i) {
        // Every date box is counted, including rows past the count, so the message reports what is
        // filled in.
        if (!txtVen[i]->text().trimmed().isEmpty()) ++datas;
        // With n = 3, rows 0 to 2 need a due date (an amount alone is not enough) and rows 3 to 12
        // must be fully blank, so a date in row 4 makes that row wrong.
        const bool certa = i < *n ? !txtVen[i]->text().trimmed().isEmpty() : !preenchida(i);
        // On a stored card a wrong row only counts if one of its boxes was changed; on a new card
        // every row counts.
        if (!certa && digitada(i)) confere = false;
    }
    if (confere) return QString();
    // Only a new card suggests running the generator again, because a stored card's generator is
    // disabled.
    return Data1->adding()
               ? QStringLiteral("A ficha tem %1 parcelas e %2 vencimentos preenchidos. Gere as parcelas de novo ou "
                                "corrija o Nº de parcelas.")
                     .arg(*n)
                     .arg(datas)
               : QStringLiteral("A ficha tem %1 parcelas e %2 vencimentos preenchidos. Corrija os vencimentos.")
                     .arg(*n)
                     .arg(datas);
}

bool Prestacoes::formUnload() {
    // A new card whose installments were never made (the generator refused, or was not run) is
    // not stored.
    if (!m_cancelada && Data1->adding() && !temParcelas()) Data1->cancelNew();
    // A cancelled card, or a window with no current or new row, skips straight to closing.
    if (!m_cancelada && (Data1->onRow() || Data1->adding())) {
        const QString erro = confere();
        if (!erro.isEmpty()) {
            MsgBox(erro, qv::mb::Critical);
            return false;   // the boxes stay as typed
        }
        try {
            Data1->submit();
        } catch (const qv::Error &e) {
            // Another copy stored this student's card for the year first: nothing is written.
            MsgBox(e.is(qv::err::DuplicateKey)
                       ? QStringLiteral("Já existe ficha deste aluno para %1.").arg(txtAno->text())
                       : e.description(),
                   qv::mb::Critical);
            // Only a duplicate key lets the window close, after the new card is dropped; any other
            // failure keeps the window open with the boxes as typed.
            if (!e.is(qv::err::DuplicateKey)) return false;
            Data1->cancelNew();
        }
    }
    // Errors while releasing and closing are ignored, so the window still unloads.
    try {
        Data1->release();
        Data1->close();
    } catch (const qv::Error &) {
    }
    return true;
}
