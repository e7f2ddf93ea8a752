/*
 * Builds a batch of bank slips for one class, takes a scanned bar code for each slip and prints
 * them. formLoad creates a batch table through Boletos, binds it to the grid through dtaDet and
 * fills the class list, and picking a class loads the due days. OK checks the class and
 * installment number, writes the rows Boletos::alunosDoLote returns into the batch and locks the
 * choices, so each scanned code then fills the next row's CodBarras. Printing reads the stored
 * rows back with their guardians' lines, changing class empties the batch and unlocks the choices,
 * and closing the window drops the batch table.
 */
#include "finance/frmServicos.h"

#include "common/Numero.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "finance/Boletos.h"
#include "platform/windows/CodeList.h"
#include "platform/windows/DataControl.h"
#include "platform/windows/DataGrid.h"
#include "platform/windows/Larguras.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <limits>

using namespace Padrao;

QV_REGISTER_FORM(frmServicos)

namespace {

// The combo has no parent until a layout adopts it; digitavel decides whether text can be typed
// besides picking from the list.
QComboBox *combo(const char *nome, bool digitavel, const QString &dica) {
    auto *c = new QComboBox;
    c->setObjectName(QString::fromLatin1(nome));
    c->setEditable(digitavel);
    c->setToolTip(dica);
    return c;
}

// setBuddy ties the label to the field it names, so an & mnemonic in its text would move focus to
// that field.
QLabel *rotulo(const QString &texto, QWidget *dono) {
    auto *l = new QLabel(texto);
    l->setBuddy(dono);
    return l;
}

}  // namespace

frmServicos::frmServicos() {
    setWindowTitle(QStringLiteral(" - Detalhes do Boleto Bancário"));
    auto *raiz = new QVBoxLayout(this);

    auto *barra = new QMenuBar(this);
    mnuOutra = barra->addMenu(QStringLiteral("Outra Turma"));
    mnuOutra->setObjectName(QStringLiteral("mnuOutra"));
    mnuIndivi = mnuOutra->addAction(QStringLiteral("Imprime Avulso"));
    mnuIndivi->setObjectName(QStringLiteral("mnuIndivi"));
    mnuOutra->addSeparator();
    mnuTroca = mnuOutra->addAction(QStringLiteral("Troca Turma"));
    mnuTroca->setObjectName(QStringLiteral("mnuTroca"));
    mnuOutra->addSeparator();
    mnuFecha = mnuOutra->addAction(QStringLiteral("Fechar"));
    mnuFecha->setObjectName(QStringLiteral("mnuFecha"));
    mnuMens = barra->addAction(QStringLiteral("Mensagem"));
    mnuMens->setObjectName(QStringLiteral("mnuMens"));
    raiz->setMenuBar(barra);

    cboTurma = combo("cboTurma", true, QStringLiteral("Escolha a turma "));
    cboTurma->setMinimumContentsLength(24);
    qv::acceptOnlyListItems(cboTurma, 30);   // a class of the list, as its students' rows name it
    cboDia = combo("cboDia", false, QStringLiteral("Escolha o dia do vencimento"));
    cboDia->setMinimumContentsLength(3);
    // Editable so a number above 12 can be typed; index -1 leaves it empty until one is picked or
    // typed.
    cboMensN = combo("cboMensN", true, QStringLiteral("Escolha o nº da mensalidade"));
    cboMensN->setMinimumContentsLength(3);
    for (int i = 1; i <= 12; ++i) cboMensN->addItem(QString::number(i));
    cboMensN->setCurrentIndex(-1);
    cmdInsere = new QPushButton(QStringLiteral("&OK"));
    cmdInsere->setObjectName(QStringLiteral("cmdInsere"));
    cmdInsere->setToolTip(QStringLiteral("Confirma dados"));
    txtCodBarras = new QLineEdit;
    txtCodBarras->setObjectName(QStringLiteral("txtCodBarras"));
    txtCodBarras->setMaxLength(Boletos::kTamanhoCodigo);
    txtCodBarras->setToolTip(QStringLiteral("Código de barras"));
    qv::widenForDigits(txtCodBarras, Boletos::kTamanhoCodigo);   // a scanned code shows whole

    auto *escolha = new QGridLayout;
    escolha->addWidget(rotulo(QStringLiteral("Turma:"), cboTurma), 0, 0);
    escolha->addWidget(cboTurma, 0, 1);
    escolha->addWidget(rotulo(QStringLiteral("Dia Vencto:"), cboDia), 0, 2);
    escolha->addWidget(cboDia, 0, 3);
    escolha->addWidget(cmdInsere, 0, 4);
    escolha->addWidget(rotulo(QStringLiteral("Cód.Barras:"), txtCodBarras), 1, 0);
    escolha->addWidget(txtCodBarras, 1, 1);
    escolha->setColumnStretch(1, 1);
    raiz->addLayout(escolha);

    grade = new qv::DataGrid;
    grade->setObjectName(QStringLiteral("grade"));
    grade->setCaption(QStringLiteral("Boleto Bancário"));
    grade->setColumns({
        {QStringLiteral("RM"), QStringLiteral("RM"), qv::GridFormat::AsStored, 14, false},
        {QStringLiteral("Nome"), QStringLiteral("Nome"), qv::GridFormat::AsStored, 80, false},
        {QStringLiteral("Ordem"), QStringLiteral("Ordem"), qv::GridFormat::AsStored, 14, false},
        {QStringLiteral("Valor"), QStringLiteral("Valor"), qv::GridFormat::Amount, 20, false},
        {QStringLiteral("Código Barras"), QStringLiteral("CodBarras"), qv::GridFormat::AsStored, 80, false},
    });
    // Each column as wide as the longest value its field of the batch table takes (RM 5, name
    // 46, order 4, amount 9, typed line); every column in sight once the grid has its rows.
    const QList<int> tamanhos = {5, 46, 4, 9, Boletos::kTamanhoCodigo};
    for (int c = 0; c < tamanhos.size(); ++c) qv::widenColumnForCharacters(grade->view(), c, tamanhos[c]);
    // Rows can be added and deleted by hand; cmdImprime_Click prints the rows as stored, so those
    // edits count.
    grade->setAllowAddNew(true);
    grade->setAllowDelete(true);
    grade->setMinimumHeight(260);
    raiz->addWidget(grade, 1);

    cmdImprime = new QPushButton;
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    // The theme's print icon where the platform has one, otherwise a standard icon of the style.
    cmdImprime->setIcon(QIcon::fromTheme(QStringLiteral("document-print"),
                                         style()->standardIcon(QStyle::SP_FileDialogDetailedView)));
    cmdImprime->setIconSize(QSize(32, 32));
    cmdImprime->setToolTip(QStringLiteral("Imprime Boleto"));
    cmdImprime->setAccessibleName(QStringLiteral("Imprime Boleto"));
    lblImprime = new QLabel(QStringLiteral("Imprimindo...."));
    lblImprime->setObjectName(QStringLiteral("lblImprime"));
    // Shown only while cmdImprime_Click is printing.
    lblImprime->hide();
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(cmdImprime);
    rodape->addWidget(lblImprime);
    rodape->addStretch(1);
    rodape->addWidget(rotulo(QStringLiteral("Mens. Nº:"), cboMensN));
    rodape->addWidget(cboMensN);
    raiz->addLayout(rodape);

    setTabOrder(cboTurma, cboDia);
    setTabOrder(cboDia, cmdInsere);
    setTabOrder(cmdInsere, txtCodBarras);
    setTabOrder(txtCodBarras, grade);
    setTabOrder(grade, cmdImprime);
    setTabOrder(cmdImprime, cboMensN);

    dtaDet = new qv::DataControl(this);
    dtaDet->setObjectName(QStringLiteral("dtaDet"));

    txtCodBarras->installEventFilter(this);
    // Index -1 comes from clearing or resetting the list, and only a real pick reloads. The due
    // days do not depend on the class: carregadia reads the same list from the database on each
    // pick.
    connect(cboTurma, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) carregadia();
    });
    connect(cmdInsere, &QPushButton::clicked, this, &frmServicos::cmdInsere_Click);
    // A scanner ends each code with Enter: that code goes into the next row, once.
    connect(txtCodBarras, &QLineEdit::returnPressed, this, &frmServicos::txtCodBarras_LostFocus);
    connect(cmdImprime, &QPushButton::clicked, this, &frmServicos::cmdImprime_Click);
    connect(mnuIndivi, &QAction::triggered, this, &frmServicos::mnuIndivi_Click);
    connect(mnuTroca, &QAction::triggered, this, &frmServicos::mnuTroca_Click);
    connect(mnuFecha, &QAction::triggered, this, [this] { unload(); });
    connect(mnuMens, &QAction::triggered, this, &frmServicos::mnuMens_Click);
    resize(760, 560);
}

bool frmServicos::formLoad() {
    try {
        // The shared connection is reused when another window left it open.
        if (!Banco || !Banco->isOpen()) AbreBanco();
        if (!Banco) return false;
        // A table of this window's own; its name is kept in m_tabela so termina can drop it later.
        m_tabela = Boletos::criaTabelaDoLote(*Banco);
        dtaDet->setDatabaseName(qv::ProgramFolder::databasePath());
        dtaDet->setRecordSource(m_tabela);
        dtaDet->setRecordsetKind(qv::RecordsetKind::Dynaset);
        dtaDet->refresh();
        grade->bind(dtaDet);
        // Set after binding, once the columns are there, so the grid starts wide enough to show
        // them all.
        grade->view()->setMinimumWidth(qv::widthShowingAllColumns(grade->view()));
        TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
        // Blocked so that clearing and filling the list does not run carregadia; index -1 leaves
        // no class chosen.
        const QSignalBlocker calado(cboTurma);
        cboTurma->clear();
        if (TabelaAberta && rsTurmas && rsTurmas->recordCount() > 0) {
            for (rsTurmas->moveFirst(); !rsTurmas->eof(); rsTurmas->moveNext())
                cboTurma->addItem(RotuloTurma(rsTurmas->value(0).toInt(), rsTurmas->value(1).toString()));
        }
        cboTurma->setCurrentIndex(-1);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        // A failure after the batch table was created still drops it.
        termina();
        return false;
    }
    return true;
}

bool frmServicos::formUnload() {
    termina();
    return true;
}

// The batch goes with the window: nothing of it stays in the database.
void frmServicos::termina() {
    try {
        // The grid and the control let go of the table before it is dropped.
        grade->unbind();
        dtaDet->close();
        if (!m_tabela.isEmpty() && Banco && Banco->isOpen()) Boletos::removeTabelaDoLote(*Banco, m_tabela);
    } catch (const qv::Error &) {
    }
    // Cleared even when the drop failed, so a second call does not try again.
    m_tabela.clear();
}

void frmServicos::carregadia() {
    try {
        const QStringList dias = Boletos::diasDeVencimento(*Banco);
        cboDia->clear();
        cboDia->addItems(dias);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

// False while a batch is being scanned, so the class, day and installment number stay those the
// batch and its printout were built with.
void frmServicos::escolhas(bool ligadas) {
    cboDia->setEnabled(ligadas);
    cboMensN->setEnabled(ligadas);
    cboTurma->setEnabled(ligadas);
}

// Contador becomes the size of the batch built, and bounds how many scanned codes are taken.
void frmServicos::cmdInsere_Click() {
    Contador = 0;
    // Worked out from the chosen day and today even when the checks below refuse, and kept for
    // both print commands.
    VencimentoBoleto = Boletos::vencimento(cboDia->currentText(), qv::Clock::today());
    const QString turma = cboTurma->currentText();
    if (turma.isEmpty()) {
        MsgBox(QStringLiteral("Turma inválida!"));
        return;
    }
    // A non-empty text is the reason the typed class is refused.
    if (const QString recusa = qv::codeListRefusal(cboTurma, QStringLiteral("Turma")); !recusa.isEmpty()) {
        MsgBox(recusa);
        return;
    }
    // Every slip of the batch prints its installment number.
    if (!Numero::inteiro(cboMensN->currentText(), 1, std::numeric_limits<qint32>::max())) {
        MsgBox(QStringLiteral("Nº da mensalidade inválido! Escolha na lista ou digite um número inteiro a "
                              "partir de 1."));
        return;
    }
    bool construido = false;
    try {
        qv::WaitCursor espera;
        const QList<Boletos::Boleto> lote = Boletos::alunosDoLote(*Banco, turma, cboDia->currentText());
        // Unbound before writing, so the grid holds no view of the rows being replaced.
        grade->unbind();
        // The batch is built whole or not at all, and replaces the one before.
        Boletos::gravaLote(*dtaDet->database(), dtaDet->recordset(), lote);
        Contador = qint32(lote.size());
        construido = true;
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    // Refreshed and rebound whether or not the batch was written, so the grid shows what is
    // stored.
    dtaDet->refresh();
    grade->bind(dtaDet);
    if (!construido) return;   // the batch before stays as it was
    txtCodBarras->clear();
    txtCodBarras->setFocus();
    // Scanning starts again at the first row.
    LinhaBarras = 0;
    escolhas(false);
}

// Both Enter and leaving the box land here. While codes are still due, the text goes into row
// LinhaBarras and focus returns to the box; e.g. with Contador 3, the fourth call moves focus to
// the print button. Rows deleted in the grid lower the limit through rowCount.
void frmServicos::txtCodBarras_LostFocus() {
    if (LinhaBarras < Contador && LinhaBarras < grade->rowCount()) {
        grade->setCell(LinhaBarras, QStringLiteral("CodBarras"), txtCodBarras->text());
        ++LinhaBarras;
        txtCodBarras->clear();
        txtCodBarras->setFocus();
    } else {
        cmdImprime->setFocus();
    }
}

bool frmServicos::eventFilter(QObject *obj, QEvent *e) {
    if (obj == txtCodBarras && e->type() == QEvent::FocusOut) {
        // A message box or another window taking the focus is not the user leaving the box.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason) txtCodBarras_LostFocus();
    }
    // Passed on, so the base class still sees every event.
    return qv::FormWindow::eventFilter(obj, e);
}

// A right-click anywhere in the window opens the Outra Turma menu.
void frmServicos::contextMenuEvent(QContextMenuEvent *e) { mnuOutra->popup(e->globalPos()); }

// Empties this window's table but keeps it, and zeroes both counters so no further code goes into
// a row.
void frmServicos::esvaziaLote() {
    grade->unbind();
    // The record source is the batch table named in formLoad.
    dtaDet->database()->execute(QStringLiteral("Delete From %1").arg(dtaDet->recordSource()));
    dtaDet->refresh();
    grade->bind(dtaDet);
    Contador = 0;
    LinhaBarras = 0;
}

void frmServicos::mnuTroca_Click() {
    try {
        esvaziaLote();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    txtCodBarras->clear();
    // The choices are unlocked even when emptying failed.
    escolhas(true);
}

void frmServicos::mnuMens_Click() { qv::Forms::showModal(QStringLiteral("frmMenBol")); }

namespace {

// Every slip's guardian line, or the message for the first RM that is no student.
bool responsaveis(const QList<Boletos::Boleto> &lote, QStringList *linhas) {
    QString falta;
    if (Boletos::responsaveis(*Banco, lote, linhas, &falta)) return true;
    MsgBox(QStringLiteral("Aluno não localizado: RM %1.").arg(falta));
    return false;
}

}  // namespace

void frmServicos::cmdImprime_Click() {
    // A row still being edited is written first, so its values are among the stored rows read
    // below.
    grade->storeChangedRow();
    lblImprime->show();
    // Drawn at once, before the blocking print starts.
    lblImprime->repaint();
    bool fecha = false;
    {
        // Scoped so the wait cursor ends before the label hides and before any unload.
        qv::WaitCursor espera;
        try {
            // The rows as stored, those added in the grid included.
            dtaDet->refresh();
            const QList<Boletos::Boleto> lote = Boletos::boletosDoLote(dtaDet->recordset());
            QStringList linhas;
            if (lote.isEmpty())
                MsgBox(QStringLiteral("Não há dados ativos."));
            else if (responsaveis(lote, &linhas))
                Boletos::imprimeLote(lote, linhas, VencimentoBoleto, cboMensN->currentText());
        } catch (const qv::Error &e) {
            // A printer error closes the window after the message; any other error leaves it open.
            if (e.is(qv::err::Printer)) {
                MsgBox(QStringLiteral("Impressora off-line."));
                fecha = true;
            } else {
                MsgBox(e.description());
            }
        }
    }
    lblImprime->hide();
    if (fecha) unload();
}

void frmServicos::mnuIndivi_Click() {
    // A row still being edited is written first, so the values read below are current.
    grade->storeChangedRow();
    if (grade->currentRow() < 0) {
        MsgBox(QStringLiteral("Não há dados ativos."));
        return;
    }
    // Built from the current row's RM, Nome and Valor; the due date is whatever the last OK set,
    // and the number is what cboMensN shows now.
    const QList<Boletos::Boleto> um{{grade->value(QStringLiteral("RM")).toString(),
                                     grade->value(QStringLiteral("Nome")).toString(),
                                     grade->value(QStringLiteral("Valor")).toString()}};
    try {
        QStringList linha;
        if (responsaveis(um, &linha)) Boletos::imprimeLote(um, linha, VencimentoBoleto, cboMensN->currentText());
    } catch (const qv::Error &e) {
        // Unlike cmdImprime_Click, a printer error here leaves the window open.
        MsgBox(e.is(qv::err::Printer) ? QStringLiteral("Impressora off-line.") : e.description());
    }
}
