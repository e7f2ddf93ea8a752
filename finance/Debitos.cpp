/*
 * Lets a user add a debit for the current student, or walk through that student's unpaid debits
 * and settle one by printing its receipt. formLoad takes the RM from AlunoAtual and opens the
 * Debitos table into rsDebitos, which formUnload closes. mostra fills the boxes from the cursor
 * and bookmarks that row in m_mostrado. confere reads the boxes into a Lancamento, and Grava
 * writes it as a new row when Novo is set, otherwise into the bookmarked row. Flag marks a debit
 * found through optBaixa, whose boxes are saved on closing; cmdImprime's text, Confirma or Recibo,
 * decides what its click does.
 */
#include "finance/Debitos.h"

#include "common/Padrao.h"
#include "finance/CaixaLimitada.h"
#include "finance/Dinheiro.h"
#include "finance/Valor.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/Printer.h"
#include "students/AlunoAtual.h"
#include "students/AvisoImpressora.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Padrao;

namespace {

// The criterion for findFirst and findNext: the student's rows whose Pago is false or null, with
// Rm and Pago bound in that order.
const QString Pendente = QStringLiteral("Rm = ? And (Pago = ? Or Pago Is Null)");

}  // namespace

Debitos::Debitos() {
    setWindowTitle(QStringLiteral(" - Controle de débitos"));
    Frame1 = new QGroupBox(QStringLiteral("Tipo de lançamento"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    optNovo = new QRadioButton(QStringLiteral("Novo "), Frame1);
    optNovo->setObjectName(QStringLiteral("optNovo"));
    optBaixa = new QRadioButton(QStringLiteral("Baixa"), Frame1);
    optBaixa->setObjectName(QStringLiteral("optBaixa"));
    for (QRadioButton *o : {optNovo, optBaixa}) o->setStyleSheet(QStringLiteral("color: red"));
    imgLogo = new QLabel(Frame1);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    auto *topo = new QHBoxLayout(Frame1);
    topo->addWidget(optNovo);
    topo->addWidget(optBaixa);
    topo->addStretch();
    topo->addWidget(imgLogo);

    Frame2 = new QGroupBox(QStringLiteral("Dados do Lançamento"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *grade = new QGridLayout(Frame2);
    // Each box gets a typing limit that still lets the program show longer text, and is made wide
    // enough for two characters beyond that limit.
    auto caixa = [&](int linha, const QString &rotulo, const char *nome, int limite) {
        auto *c = new QLineEdit(Frame2);
        c->setObjectName(QString::fromLatin1(nome));
        limitaDigitacao(c, limite);
        qv::widenForCharacters(c, limite + 2);
        grade->addWidget(new QLabel(rotulo, Frame2), linha, 0);
        grade->addWidget(c, linha, 1);
        return c;
    };
    txtData = caixa(0, QStringLiteral("Data :"), "txtData", qv::DateBoxLength);
    aceitaData(txtData);
    txtHistorico = caixa(1, QStringLiteral("Histórico:"), "txtHistorico", 30);
    txtVcto = caixa(2, QStringLiteral("Vencimento:"), "txtVcto", qv::DateBoxLength);
    aceitaData(txtVcto);
    txtValor = caixa(3, QStringLiteral("Valor:"), "txtValor", Valor::caracteres());
    txtValor->setAlignment(Qt::AlignRight);
    QFont fixa(QStringLiteral("Courier New"));
    fixa.setStyleHint(QFont::Monospace);
    txtValor->setFont(fixa);
    // The window watches txtValor's events, so leaving the box formats the amount (see
    // eventFilter).
    txtValor->installEventFilter(this);
    cmdProx = new QPushButton(QStringLiteral(">>"), Frame2);
    cmdProx->setObjectName(QStringLiteral("cmdProx"));
    cmdAnt = new QPushButton(QStringLiteral("<<"), Frame2);
    cmdAnt->setObjectName(QStringLiteral("cmdAnt"));
    auto *setas = new QHBoxLayout;
    setas->addStretch();
    setas->addWidget(cmdProx);
    setas->addWidget(cmdAnt);
    grade->addLayout(setas, 0, 2);
    cmdImprime = new QPushButton(QStringLiteral("Recibo"), Frame2);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    // The button stays disabled until an amount box is left or an unpaid debit is found.
    cmdImprime->setEnabled(false);
    grade->addWidget(cmdImprime, 3, 2, Qt::AlignRight);
    // The data frame stays hidden until a kind of entry is chosen; abreDados shows it.
    Frame2->setVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    // A fixed-size layout makes the window grow and shrink as Frame2 is shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(txtData, txtHistorico);
    setTabOrder(txtHistorico, txtVcto);
    setTabOrder(txtVcto, txtValor);

    connect(optNovo, &QRadioButton::clicked, this, &Debitos::optNovo_Click);
    connect(optBaixa, &QRadioButton::clicked, this, &Debitos::optBaixa_Click);
    connect(cmdAnt, &QPushButton::clicked, this, &Debitos::cmdAnt_Click);
    connect(cmdProx, &QPushButton::clicked, this, &Debitos::cmdProx_Click);
    connect(cmdImprime, &QPushButton::clicked, this, &Debitos::cmdImprime_Click);
}

bool Debitos::formLoad() {
    bool ok = false;
    const int rm = AlunoAtual::rm(&ok);
    // The RM must fit the qint16 that m_rm holds. No current student, or a value out of range,
    // stops loading with a message.
    if (!ok || rm < 0 || rm > 32767) {
        MsgBox(QStringLiteral("Cadastro do aluno vazio."), qv::mb::Information);
        return false;
    }
    m_rm = qint16(rm);
    // The database is opened here only when it is not open already.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    // TabelaAberta records whether formUnload has a recordset to close.
    TabelaAberta = AbreTabela(rsDebitos, QStringLiteral("Debitos"), 1);
    if (!TabelaAberta) return false;
    move(twips(2000), twips(1800));
    Novo = false;
    Flag = false;
    try {
        rsDebitos->moveFirst();
    } catch (const qv::Error &) {
        // An empty table: the cursor has no row yet.
    }
    m_logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    // Without logo.gif the label stays empty and the receipts print no picture.
    if (!m_logo.isNull()) imgLogo->setPixmap(QPixmap::fromImage(m_logo).scaledToHeight(twips(600)));
    return true;
}

bool Debitos::formUnload() {
    if (Flag && m_mostrado) Grava();   // bad input is told and the debit keeps what it had
    Novo = false;
    Flag = false;
    if (TabelaAberta) {
        if (rsDebitos) rsDebitos->close();
        TabelaAberta = false;
    }
    return true;
}

bool Debitos::eventFilter(QObject *watched, QEvent *event) {
    if (watched == txtValor && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        // Focus lost to another window or to a popup is not the user leaving the box, so only
        // other reasons format the amount and enable the button.
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) txtValor_LostFocus();
    }
    // The event is always passed on, so the box still handles its own focus change.
    return qv::FormWindow::eventFilter(watched, event);
}

void Debitos::limpa() {
    for (QLineEdit *c : {txtData, txtHistorico, txtVcto, txtValor}) c->clear();
}

void Debitos::abreDados() {
    Frame2->setVisible(true);
    // adjustSize makes the window take Frame2's height at once.
    adjustSize();
}

void Debitos::optNovo_Click() {
    abreDados();
    limpa();
    txtData->setFocus();
    // A new entry has no rows to walk, so the arrows are hidden and the button confirms instead of
    // printing.
    cmdProx->setVisible(false);
    cmdAnt->setVisible(false);
    cmdImprime->setText(QStringLiteral("Confirma"));
    Novo = true;
    // Clearing Flag keeps formUnload from writing these boxes into a debit shown earlier.
    Flag = false;
}

void Debitos::txtValor_LostFocus() {
    mostraDinheiro(txtValor);
    cmdImprime->setEnabled(true);
}

// The boxes read as a debit; a message and nothing when they do not make one.
std::optional<Debitos::Lancamento> Debitos::confere() {
    // Each refusal names the box and what it takes.
    const std::pair<QLineEdit *, const char *> caixas[] = {
        {txtData, "Data"}, {txtHistorico, "Histórico"}, {txtVcto, "Vencimento"}, {txtValor, "Valor"}};
    // The boxes are checked in screen order, and the first empty one is named.
    for (const auto &[c, nome] : caixas)
        if (c->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Preencha todos os campos: falta \"%1\".").arg(QString::fromUtf8(nome)), qv::mb::Critical);
            return std::nullopt;
        }
    Lancamento l;
    l.data = qv::parseDate(txtData->text().trimmed());
    l.vcto = qv::parseDate(txtVcto->text().trimmed());
    if (!l.data.isValid() || !l.vcto.isValid()) {
        // When both dates are bad, the Data box is the one named.
        QLineEdit *errada = l.data.isValid() ? txtVcto : txtData;
        MsgBox(QStringLiteral("Data inválida em \"%1\": %2. Digite a data como %3.")
                   .arg(errada == txtData ? QStringLiteral("Data") : QStringLiteral("Vencimento"),
                        errada->text().trimmed(), qv::fullDate(qv::Clock::today())),
               qv::mb::Critical);
        return std::nullopt;
    }
    const std::optional<qv::Money> valor = Valor::digitado(txtValor->text());
    // An amount Valor::digitado rejects stops the entry, and the message states the accepted
    // range.
    if (!valor) {
        MsgBox(QStringLiteral("Valor inválido: %1. Digite um valor maior que zero e até %2, com os centavos após a "
                              "vírgula (350,00).").arg(txtValor->text().trimmed(), qv::Money::largestStored().toString()),
               qv::mb::Critical);
        return std::nullopt;
    }
    l.valor = *valor;
    // The history is stored as typed; only the emptiness check trims it.
    l.historico = txtHistorico->text();
    return l;
}

// The boxes into a new row while adding, otherwise into the shown debit, with the payment marks
// when `pago`; the whole row in one write, or nothing.
bool Debitos::Grava(bool pago) {
    const std::optional<Lancamento> l = confere();
    if (!l) return false;
    // Editing needs a shown debit: outside adding and without a bookmark, there is no row to
    // write.
    if (!Novo && !m_mostrado) return false;
    std::optional<qv::Bookmark> cursor;
    // The cursor's row is remembered so the walk through the debits can go back to it after the
    // write.
    if (!rsDebitos->noCurrent()) cursor = rsDebitos->bookmark();
    try {
        if (Novo) {
            rsDebitos->addNew();
            // A new row starts unpaid, and pago can still mark it paid below.
            rsDebitos->setValue(QStringLiteral("Pago"), false);
        } else {
            rsDebitos->setBookmark(*m_mostrado);
            rsDebitos->edit();
        }
        // Rm is written on edits too, which keeps the row tied to this window's student.
        rsDebitos->setValue(QStringLiteral("Rm"), m_rm);
        rsDebitos->setValue(QStringLiteral("DtLancto"), l->data);
        rsDebitos->setValue(QStringLiteral("Historico"), l->historico);
        rsDebitos->setValue(QStringLiteral("Vcto"), l->vcto);
        rsDebitos->setValue(QStringLiteral("Valor"), QVariant::fromValue(l->valor));
        if (pago) {
            rsDebitos->setValue(QStringLiteral("Pago"), true);
            rsDebitos->setValue(QStringLiteral("VrPago"), QVariant::fromValue(l->valor));
            // Settling sets the amount paid equal to the debit's value and records today as the
            // payment date.
            rsDebitos->setValue(QStringLiteral("DtPagto"), qv::Clock::today());
        }
        rsDebitos->update();
    } catch (const qv::Error &e) {
        // A pending edit or addition is cancelled, so the recordset is not left in the middle of a
        // write.
        if (rsDebitos->editing()) rsDebitos->cancelUpdate();
        if (e.is(qv::err::ReplacedByRestore)) {
            // The debit shown was read before another copy's restore: it is let go and the debits
            // are read again, so the next search finds the restored ones.
            m_mostrado.reset();
            Flag = false;
            limpa();
            rsDebitos->requery();
        } else if (cursor) {
            rsDebitos->setBookmark(*cursor);
        }
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    // After a good write the cursor also returns to its earlier row, so an added row does not move
    // the walk.
    if (cursor) rsDebitos->setBookmark(*cursor);
    return true;
}

bool Debitos::doAluno() const {
    if (rsDebitos->noCurrent()) return false;
    const QVariant rm = rsDebitos->value(QStringLiteral("Rm"));
    const QVariant pago = rsDebitos->value(QStringLiteral("Pago"));
    // A missing Pago counts as unpaid. A row of another student, or a paid one, does not count.
    return !rm.isNull() && rm.toInt() == m_rm && !(pago.isValid() && !pago.isNull() && pago.toBool());
}

// The row under the cursor into the boxes, when it is an unpaid debit of the student.
void Debitos::mostra() {
    // Other rows leave both the boxes and m_mostrado as they were.
    if (!doAluno()) return;
    limpa();
    // The bookmark is taken before the boxes are filled, so Grava writes back to this very row.
    m_mostrado = rsDebitos->bookmark();
    const QVariant data = rsDebitos->value(QStringLiteral("DtLancto"));
    const QVariant vcto = rsDebitos->value(QStringLiteral("Vcto"));
    const QVariant valor = rsDebitos->value(QStringLiteral("Valor"));
    const QVariant historico = rsDebitos->value(QStringLiteral("Historico"));
    // A null field leaves its box empty after limpa.
    if (!data.isNull()) txtData->setText(qv::fullDate(data.toDate()));
    if (!vcto.isNull()) txtVcto->setText(qv::fullDate(vcto.toDate()));
    if (!valor.isNull()) txtValor->setText(Dinheiro::de(valor).toString());
    if (!historico.isNull()) txtHistorico->setText(historico.toString());
}

void Debitos::optBaixa_Click() {
    // Contador is the counter the receipt loop also uses. It is 0 here and becomes 1 only once a
    // debit is shown.
    Contador = 0;
    // From the cursor to the end, then from the first row: the student's unpaid debit is found
    // wherever it stands.
    const QVariantList chave{m_rm, false};
    // A cursor already on an unpaid debit of the student counts as found.
    bool achou = doAluno();
    try {
        if (!achou && !rsDebitos->noCurrent()) {
            rsDebitos->findNext(Pendente, chave);
            achou = !rsDebitos->noMatch();
        }
        if (!achou) {
            rsDebitos->findFirst(Pendente, chave);
            achou = !rsDebitos->noMatch();
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    if (!achou) {
        // With no unpaid debit the option is disabled, so it cannot be picked again in this
        // window.
        optBaixa->setEnabled(false);
        return;
    }
    limpa();
    mostra();
    Contador = 1;
    // Flag lets formUnload save edits to this debit when the window closes.
    Flag = true;
    Novo = false;
    abreDados();
    cmdProx->setVisible(true);
    cmdAnt->setVisible(true);
    cmdImprime->setEnabled(true);
    cmdImprime->setText(QStringLiteral("Recibo"));
}

void Debitos::anda(bool adiante) {
    // What the boxes hold goes into the shown debit first; bad input stops the move.
    if (m_mostrado && !Grava()) return;
    QPushButton *usado = adiante ? cmdProx : cmdAnt;
    QPushButton *outro = adiante ? cmdAnt : cmdProx;
    try {
        // Without a current row, the walk restarts at an end: forward lands on the last row and
        // disables >>, while backward starts at the first row and goes on to show it.
        if (rsDebitos->noCurrent()) {
            if (adiante) rsDebitos->moveLast();
            else rsDebitos->moveFirst();
            if (adiante) {
                usado->setEnabled(false);
                return;
            }
        } else if (adiante) {
            rsDebitos->moveNext();
        } else {
            rsDebitos->movePrevious();
        }
        // Running past either end disables that arrow and puts the cursor back on the last or
        // first row, so a step the other way still works.
        if (rsDebitos->eof() || rsDebitos->bof()) {
            usado->setEnabled(false);
            if (adiante) rsDebitos->moveLast();
            else rsDebitos->moveFirst();
            return;
        }
    } catch (const qv::Error &) {
        usado->setEnabled(false);
        return;
    }
    // A good step re-enables the opposite arrow. mostra shows the row only when it is an unpaid
    // debit of the student; otherwise the boxes keep the previous debit.
    outro->setEnabled(true);
    mostra();
}

void Debitos::cmdAnt_Click() { anda(false); }
void Debitos::cmdProx_Click() { anda(true); }

void Debitos::Recibo(const Lancamento &l) {
    qv::Printer &p = qv::Printer::instance();
    // The RM is printed with four digits, so 42 gives "0042".
    const QString texto1 = QStringLiteral("Recebemos de ") + AlunoAtual::nomeCompleto() + QStringLiteral(", RM ") +
                           qv::formatNumber(m_rm, QStringLiteral("0000")) + QStringLiteral(" o valor de R$ ") +
                           l.valor.toString() + QStringLiteral(", referente");
    const QString texto2 = QStringLiteral("ao pagamento de ") + l.historico.trimmed() + QStringLiteral(" nesta data.");
    const QString texto3 = CidadeEData();
    // Two copies go on one page. The first runs from row 10 to row 106, and the second, with its
    // own logo, starts after a separator.
    for (Contador = 1; Contador <= 2; ++Contador) {
        p.setFontName(QStringLiteral("Times New Roman"));
        p.setFontSize(11);
        p.setFontBold(true);
        if (Contador == 1) {
            if (!m_logo.isNull()) p.paintPicture(m_logo, 20, 0, -1, -1, QStringLiteral("logo.gif"));
            LinhaAtual = 10;
        } else {
            LinhaAtual += 10;
            // The separator goes 10 mm below the first copy's end, at row 116.
            ImprimeEm(LinhaAtual, 10, QString(200, QLatin1Char('=')));
            if (!m_logo.isNull()) p.paintPicture(m_logo, 20, 120, -1, -1, QStringLiteral("logo.gif"));
            LinhaAtual = 138;
        }
        LinhaAtual += 20;
        ImprimeEm(LinhaAtual, 81, QStringLiteral("R E C I B O"));
        LinhaAtual += 20;
        ImprimeEm(LinhaAtual, 20, texto1);
        LinhaAtual += 8;
        ImprimeEm(LinhaAtual, 20, texto2);
        LinhaAtual += 20;
        ImprimeEm(LinhaAtual, 80, texto3);
        LinhaAtual += 23;
        // A line of underscores for the signature, 23 mm below the city and date.
        ImprimeEm(LinhaAtual, 62, QString(50, QLatin1Char('_')));
        LinhaAtual += 5;
    }
    p.endDoc();
}

void Debitos::cmdImprime_Click() {
    // The button's text tells its two modes apart: Confirma saves a new debit, and Recibo prints
    // and settles the shown one.
    if (cmdImprime->text() == QLatin1String("Confirma")) {
        bool gravado = false;
        {
            qv::WaitCursor ampulheta;
            // Novo is forced on, so Grava adds a row even when a debit was shown before.
            Novo = true;
            gravado = Grava();
        }
        // The window closes only once the new row is written. A refused entry keeps it open after
        // its message.
        if (gravado) unload();
        return;
    }
    // Printing needs a shown debit.
    if (!m_mostrado) return;
    // The boxes are checked before printing, so the receipt and the row that Grava(true) writes
    // carry the same values.
    const std::optional<Lancamento> l = confere();
    if (!l) return;
    bool impresso = false;
    try {
        qv::WaitCursor ampulheta;
        impresso = ImprimeOuAvisa(QStringLiteral("Recibo ") + AlunoAtual::nomeCompleto(),
                                  [&] { Recibo(*l); });
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // Only a receipt that came out settles the debit: the marks and the boxes in one write.
    if (!impresso || !Grava(true)) return;
    // Clearing Flag keeps formUnload from writing the settled debit again.
    Flag = false;
    unload();
}

QV_REGISTER_FORM(Debitos)
