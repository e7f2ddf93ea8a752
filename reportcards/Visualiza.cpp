/*
 * Shows the report cards built for one class, one student at a time, and prints the card on
 * screen. Loading first runs the emissaoBoletim dialog modally and reads its class, bimester and
 * year from it. CancelaVisualiza, which that dialog sets when it unloads, decides whether the
 * preview goes on or closes itself on activation. m_pos indexes m_cartoes, and carrega refills the
 * labels and grid for that index; the navigation buttons only move m_pos and call carrega.
 * Printing reads the rows back from the grid, counted by QtdeLinhas, and not from the database.
 */
#include "reportcards/Visualiza.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "reportcards/LayoutBoletim.h"
#include "reportcards/emissaoBoletim.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>

using namespace Padrao;

QV_REGISTER_FORM(Visualiza)

const QString Visualiza::Formato = QStringLiteral(
    "|Disciplina    | 1º Bim. | Faltas  | 2º Bim. | Faltas  | 3º Bim. | Faltas  | 4º Bim. | Faltas |");

Visualiza::Visualiza() {
    // Every label is parented to the form, so Qt deletes it with the form.
    auto rotulo = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto *Label2 = rotulo("Label2", QStringLiteral("RM:"));
    lblRm = rotulo("lblRm", QString());
    lblRm->setMinimumWidth(50);
    auto *Label3 = rotulo("Label3", QStringLiteral("Nome:"));
    lblNome = rotulo("lblNome", QString());
    lblNome->setMinimumWidth(300);
    auto *Label1 = rotulo("Label1", QStringLiteral("Ordem:"));
    lblOrdem = rotulo("lblOrdem", QString());
    lblOrdem->setMinimumWidth(30);
    auto *Label4 = rotulo("Label4", QStringLiteral("Ano:"));
    lblAno = rotulo("lblAno", QString());
    auto *Label5 = rotulo("Label5", QStringLiteral("Bimestre:"));
    lblBim = rotulo("lblBim", QString());
    lblProc = rotulo("lblProc", QString());
    lblProc->setMinimumWidth(100);
    // Picture1 is never shown; cmdImprime_Click only loads the logo into it.
    Picture1 = rotulo("Picture1", QString());
    Picture1->setVisible(false);

    grade = new qv::DisplayGrid(this);
    grade->setObjectName(QStringLiteral("grade"));
    // Row 0 is the fixed header, and carrega adds rows as data lines arrive.
    grade->setRows(2);
    grade->setFixedRows(1);
    // The format's leading bar leaves column 0 as the fixed column. The discipline goes in column
    // 1, and bimester k (0..3) puts its grade in column 2+2k and its absences in 3+2k; carrega and
    // cmdImprime_Click both use these cells.
    grade->setFormatString(Formato);
    grade->setFixedCols(1);
    grade->setForeColor(QColor(128, 0, 0));
    grade->setForeColorFixed(QColor(0, 0, 255));
    grade->setBackColorFixed(palette().color(QPalette::Button));
    grade->setBackColor(palette().color(QPalette::Base));
    grade->setGridColor(QColor(192, 192, 192));
    grade->setMinimumSize(608, 223);

    auto botao = [&](const char *nome, const QString &texto, const QString &dica) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        return b;
    };
    cmdPrimeiro = botao("cmdPrimeiro", QStringLiteral("<|<--"), QStringLiteral("Primeiro"));
    cmdAnterior = botao("cmdAnterior", QStringLiteral("<--"), QStringLiteral("anterior"));
    // Going back only becomes possible after a forward move, because only cmdProx_Click enables
    // this button.
    cmdAnterior->setEnabled(false);
    cmdProx = botao("cmdProx", QStringLiteral("-->"), QStringLiteral("Próximo"));
    cmdUltimo = botao("cmdUltimo", QStringLiteral("--> |>"), QStringLiteral("Último"));
    cmdImprime = botao("cmdImprime", QString(), QStringLiteral("Imprimir"));
    cmdImprime->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    auto *topo = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(Label2), static_cast<QWidget *>(lblRm),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(lblNome),
                       static_cast<QWidget *>(Label1), static_cast<QWidget *>(lblOrdem)})
        topo->addWidget(w);
    topo->addStretch();
    auto *meio = new QHBoxLayout;
    meio->addWidget(Label4);
    meio->addWidget(lblAno);
    meio->addSpacing(20);
    meio->addWidget(Label5);
    meio->addWidget(lblBim);
    meio->addStretch();
    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *nav = new QHBoxLayout(Frame1);
    for (QPushButton *b : {cmdPrimeiro, cmdProx, cmdAnterior, cmdUltimo}) nav->addWidget(b);
    auto *base = new QHBoxLayout;
    base->addWidget(Frame1);
    base->addWidget(lblProc);
    base->addStretch();
    base->addWidget(cmdImprime);
    auto *raiz = new QGridLayout(this);
    // With a fixed-size constraint the window takes its layout's size hint and cannot be resized.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addLayout(topo, 0, 0);
    raiz->addLayout(meio, 1, 0);
    raiz->addWidget(grade, 2, 0);
    raiz->addLayout(base, 3, 0);

    connect(cmdPrimeiro, &QPushButton::clicked, this, &Visualiza::cmdPrimeiro_Click);
    connect(cmdAnterior, &QPushButton::clicked, this, &Visualiza::cmdAnterior_Click);
    connect(cmdProx, &QPushButton::clicked, this, &Visualiza::cmdProx_Click);
    connect(cmdUltimo, &QPushButton::clicked, this, &Visualiza::cmdUltimo_Click);
    connect(cmdImprime, &QPushButton::clicked, this, &Visualiza::cmdImprime_Click);
}

bool Visualiza::formLoad() {
    // The flag is cleared before the dialog runs, so only an unload of the dialog during this call
    // stops the preview. The "Visualizar" button only hides the dialog, which leaves the flag
    // false.
    CancelaVisualiza = false;
    qv::Forms::showModal(QStringLiteral("emissaoBoletim"));
    // A dialog that came back closed leaves nothing to show: the activation closes the preview.
    const auto *dialogo = qv::Forms::find<emissaoBoletim>(QStringLiteral("emissaoBoletim"));
    if (CancelaVisualiza || !dialogo) return true;
    // The dialog was only hidden, so its pickers still hold the choices.
    const emissaoBoletim::Escolha escolha = dialogo->escolha();
    m_turma = escolha.turma;
    m_bimestre = escolha.bimestre;
    setWindowTitle(QStringLiteral("- Visualização de Notas - Turma:> ") + m_turma);
    lblAno->setText(escolha.ano);
    lblBim->setText(m_bimestre);
    try {
        // If the card list fails to read, it stays as it was (empty on a first load) and carrega
        // shows no card. If only the disciplines fail, the discipline codes are shown in place of
        // their short names.
        m_cartoes = TabelasBoletim::cartoes(*Banco);
        m_disciplinas = TabelasBoletim::disciplinas(*Banco);
    } catch (const qv::Error &e) {
        MsgBoxFalha(QStringLiteral("Não foi possível ler os boletins."), e);
    }
    m_pos = 0;
    carrega();
    return true;
}

// formLoad always returns true and leaves the close to this step, which runs once the form is
// active and the dialog has set the flag.
void Visualiza::formActivate() {
    if (CancelaVisualiza) unload();
}

bool Visualiza::formUnload() {
    // The dialog stays loaded while the preview is open because its choices are read from it; it
    // is unloaded here, together with the preview.
    qv::Forms::unload(QStringLiteral("emissaoBoletim"));
    return true;
}

// Rebuilds the view for m_pos from scratch: the grid is cleared and its header restored.
// QtdeLinhas counts the data rows written, so a print reads back exactly those rows.
void Visualiza::carrega() {
    grade->clear();
    grade->setFormatString(Formato);
    QtdeLinhas = 0;
    // At -1, or at the card count, printing is disabled and the labels are emptied, so stepping
    // past either end shows a blank card.
    cmdImprime->setEnabled(mostraCartao());
    if (!mostraCartao()) {
        lblRm->clear();
        lblNome->clear();
        lblOrdem->clear();
        return;
    }
    const TabelasBoletim::Cartao &c = m_cartoes[m_pos];
    lblRm->setText(QString::number(c.rm));
    lblOrdem->setText(c.ordena);
    // Cleared first, so a student who is not found leaves the name blank instead of showing the
    // previous student's name.
    lblNome->clear();
    try {
        if (const auto a = TabelasBoletim::aluno(*Banco, c.rm))
            lblNome->setText(Padrao::nomeCompleto(a->nome, a->sobrenome));
        for (const TabelasBoletim::Linha &l : TabelasBoletim::linhasDoCartao(*Banco, c)) {
            ++QtdeLinhas;
            // Row 0 is the header, so data row n needs n+1 rows; for example, the third line grows
            // the grid to 4 rows.
            if (grade->rows() < QtdeLinhas + 1) grade->setRows(QtdeLinhas + 1);
            const auto d = m_disciplinas.constFind(l.disciplina);
            // A discipline code that is missing from m_disciplinas is shown as its number.
            grade->setTextMatrix(QtdeLinhas, 1, d != m_disciplinas.cend() ? d->resumido : QString::number(l.disciplina));
            for (int k = 0; k < 4; ++k) {
                grade->setTextMatrix(QtdeLinhas, 2 + 2 * k, LayoutBoletim::numeroSimples(l.nota[k]));
                grade->setTextMatrix(QtdeLinhas, 3 + 2 * k, LayoutBoletim::numeroSimples(l.falta[k]));
            }
        }
    } catch (const qv::Error &) {
        // What was loaded stays shown.
    }
}

void Visualiza::cmdPrimeiro_Click() {
    // At -1, or with no cards, this button does nothing.
    if (m_pos < 0 || m_cartoes.isEmpty()) return;
    m_pos = 0;
    carrega();
}

void Visualiza::cmdAnterior_Click() {
    if (m_pos < 0 || m_cartoes.isEmpty()) return;
    // From card 0 this reaches -1, the blank position before the first card.
    --m_pos;
    carrega();
}

void Visualiza::cmdProx_Click() {
    // From the last card this reaches the card count, the blank position past the end; once there,
    // a further press does nothing.
    if (m_pos >= m_cartoes.size()) return;
    ++m_pos;
    cmdAnterior->setEnabled(true);
    carrega();
}

void Visualiza::cmdUltimo_Click() {
    // At the position past the end this button does nothing; from -1 it jumps to the last card.
    if (m_pos >= m_cartoes.size()) return;
    m_pos = m_cartoes.size() - 1;
    carrega();
}

void Visualiza::cmdImprime_Click() {
    // Printing needs a card in view, and the rows are taken from the grid so they print as shown.
    if (!mostraCartao()) return;
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    Picture1->setPixmap(QPixmap::fromImage(logo));
    QList<LayoutBoletim::Linha> linhas;
    // Contador runs over data rows 1..QtdeLinhas and skips header row 0.
    for (Contador = 1; Contador <= QtdeLinhas; ++Contador) {
        LayoutBoletim::Linha l;
        l.disciplina = grade->textMatrix(Contador, 1);
        for (int k = 0; k < 4; ++k) {
            // The grade as shown, printed with one decimal.
            const QString nota = grade->textMatrix(Contador, 2 + 2 * k);
            // A non-numeric cell, such as an empty one, passes through unchanged; absences are
            // copied as they are.
            l.celula[2 * k] = qv::isNumeric(nota) ? qv::formatNumber(nota, QStringLiteral("0.0")) : nota;
            l.celula[2 * k + 1] = grade->textMatrix(Contador, 3 + 2 * k);
        }
        linhas.append(l);
    }
    // The wait cursor lasts until the method returns and covers the whole job. The repaint puts
    // the label on screen before printing, which runs inside this click handler.
    qv::WaitCursor ampulheta;
    lblProc->setText(QStringLiteral("Imprimindo..."));
    lblProc->repaint();
    qv::Printer &p = qv::Printer::instance();
    try {
        qv::PrintRun run(QStringLiteral("Boletim ") + lblNome->text());
        // The card header takes the bimester, RM, name, class and roll number as shown. The lower
        // part carries the name and a class line built from the class and the roll number.
        LayoutBoletim::imprime({m_bimestre, lblRm->text(), lblNome->text(), m_turma, lblOrdem->text()}, linhas,
                               LayoutBoletim::inferiorDaPrevia({QStringLiteral("Nome: ") + lblNome->text(),
                                                                LayoutBoletim::turmaDoCanhoto(m_turma, lblOrdem->text())}),
                               logo);
        // The document is ended before run.finish; an error at any step skips both and goes to the
        // handler.
        p.endDoc();
        run.finish();
    } catch (const qv::Error &e) {
        // Only an open job is killed, and the status label is cleared on every failure; a printer
        // error also closes the preview.
        if (p.jobOpen()) p.killDoc();
        lblProc->clear();
        if (e.is(qv::err::Printer)) {
            MsgBox(QStringLiteral("Impressora desligada."), qv::mb::Critical);
            unload();
        } else {
            MsgBox(e.description());
        }
        return;
    }
    lblProc->clear();
}
