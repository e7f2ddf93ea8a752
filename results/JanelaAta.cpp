/*
 * Runs both class-minutes windows. On load it fills the classes and years and clears this copy's
 * work-table rows. On Confirma it reads the choices, collects the grades behind a progress
 * display, records them in the work table, builds columns, header and lines, and prints.
 * Subclasses step in through podeColetar before reading and semNotas when nothing was graded. The
 * window unloads only after printing succeeds; any error leaves it open for another try.
 */
#include "results/JanelaAta.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/windows/FormHelpers.h"
#include "platform/printing/Printer.h"
#include "platform/database/Query.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

JanelaAta::JanelaAta(Ata::Tipo t, const QString &titulo) : tipo(t) {
    setWindowTitle(titulo);
    const bool bimestral = tipo == Ata::Tipo::Bimestral;
    auto *raiz = new QVBoxLayout(this);
    Frame1 = new QFrame;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    raiz->addWidget(Frame1);
    auto *grade = new QGridLayout(Frame1);

    cboAno = new QComboBox;
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    cboAno->setInsertPolicy(QComboBox::NoInsert);   // a typed year is used, not added to the list
    cboTurma = new QComboBox;
    cboTurma->setObjectName(QStringLiteral("cboTurma"));
    cboTurma->setMinimumContentsLength(22);
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"));
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setAutoDefault(true);   // Enter presses the focused button; there is no default

    auto rotulo = [](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    auto *label5 = rotulo("Label5", QStringLiteral("Ano "));
    label5->setBuddy(cboAno);
    auto *label3 = rotulo("Label3", QStringLiteral("Turma"));
    label3->setBuddy(cboTurma);
    grade->addWidget(label5, 0, 0);
    grade->addWidget(cboAno, 1, 0);
    // The grid columns are counted as widgets are placed. The final window puts year, class and
    // Confirma in columns 0 to 2, while the bimester window inserts the bimester at column 1 and
    // ends at 3. The rows below span coluna + 1 columns.
    int coluna = 1;
    if (bimestral) {
        cboBimestre = new QComboBox;
        cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
        cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"),
                               QStringLiteral("4º")});
        auto *label4 = rotulo("Label4", QStringLiteral("Bimestre"));
        label4->setBuddy(cboBimestre);
        grade->addWidget(label4, 0, coluna);
        grade->addWidget(cboBimestre, 1, coluna++);
    }
    grade->addWidget(label3, 0, coluna);
    grade->addWidget(cboTurma, 1, coluna++);
    grade->addWidget(cmdConfirma, 1, coluna);

    // lblProc and the bar show only once a run starts, and Label1 only once collection ends, while
    // lblPerc stays visible with its percentage.
    lblProc = rotulo("lblProc", QStringLiteral("Processando......"));
    lblProc->hide();
    lblPerc = rotulo("lblPerc", QString());
    Label1 = rotulo("Label1", QStringLiteral("Ordem:"));
    Label1->hide();
    lblOrdem = rotulo("lblOrdem", QString());
    lblOrdem->hide();
    auto *linha = new QHBoxLayout;
    linha->addWidget(lblProc);
    linha->addStretch();
    linha->addWidget(lblPerc);
    linha->addStretch();
    linha->addWidget(Label1);
    linha->addWidget(lblOrdem);
    grade->addLayout(linha, 2, 0, 1, coluna + 1);
    prgBarra = new QProgressBar;
    prgBarra->setObjectName(QStringLiteral("prgBarra"));
    prgBarra->setTextVisible(false);
    prgBarra->hide();
    grade->addWidget(prgBarra, 3, 0, 1, coluna + 1);

    // Tab goes class, bimester, year, Confirma in the bimester window, and Confirma, year, class
    // in the final one.
    if (bimestral) {
        setTabOrder(cboTurma, cboBimestre);
        setTabOrder(cboBimestre, cboAno);
        setTabOrder(cboAno, cmdConfirma);
    } else {
        setTabOrder(cmdConfirma, cboAno);
        setTabOrder(cboAno, cboTurma);
    }
    resize(twips(9150), twips(2580));
    connect(cmdConfirma, &QPushButton::clicked, this, &JanelaAta::cmdConfirma_Click);
}

void JanelaAta::showEvent(QShowEvent *e) {
    qv::FormWindow::showEvent(e);
    // Placed only on the first show, so a window hidden and shown again keeps where the user moved
    // it.
    if (m_posicionada) return;
    m_posicionada = true;
    // 1500 twips from the top-left of the main window's inner area, or of the screen.
    QWidget *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()) ? parentWidget() : this;
    moldura->move(twips(1500), twips(1500));
}

bool JanelaAta::formLoad() {
    AbreBanco();
    try {
        // In stored order, as the table is kept.
        qv::Query rs(*Banco, QStringLiteral("Select TurCodigo, TurNome From tblTurmas Order By rowid"));
        while (rs.next()) cboTurma->addItem(RotuloTurma(rs.value(0).toInt(), rs.value(1).toString()));
        if (cboTurma->count() > 0) cboTurma->setCurrentIndex(0);
        AnoLetivo::preencheLista(cboAno);
        if (cboBimestre) cboBimestre->setCurrentIndex(0);
        Ata::preparaTabela(*Banco, tipo);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    // Returns true even after an error, so the window opens with whatever lists were filled.
    return true;
}

std::optional<Ata::Consulta> JanelaAta::consulta() {
    const std::optional<int> ano = AnoLetivo::lido(cboAno->currentText());
    if (!ano) {
        cboAno->setFocus();
        return std::nullopt;
    }
    if (cboTurma->currentIndex() < 0) {
        MsgBox(QStringLiteral("Turma inválida!"), qv::mb::Critical);
        cboTurma->setFocus();
        return std::nullopt;
    }
    Ata::Consulta c;
    c.tipo = tipo;
    c.turma = cboTurma->currentText();
    c.ano = *ano;
    // The bimester is the item's first character, so "2º" gives 2; the final minutes keep 0.
    if (cboBimestre) c.bimestre = cboBimestre->currentText().left(1).toInt();
    return c;
}

void JanelaAta::progresso(int lidas, int total) {
    // lidas is widened before multiplying so lidas × 100 cannot overflow int, and with no rows the
    // display reads 100. Example: 37 of 120 gives 3700 / 120 = 30, shown "30 %"; 5 of 100 shows
    // "05 %".
    const int perc = total > 0 ? int(qint64(lidas) * 100 / total) : 100;
    const QString texto = QStringLiteral("%1 %").arg(perc, 2, 10, QLatin1Char('0'));
    // Only a new percentage redraws, so the label and bar repaint at most about 101 times however
    // many rows are read.
    if (texto == lblPerc->text()) return;
    lblPerc->setText(texto);
    prgBarra->setValue(qMin(lidas, prgBarra->maximum()));
    lblPerc->repaint();
    prgBarra->repaint();
}

void JanelaAta::cmdConfirma_Click() {
    const std::optional<Ata::Consulta> c = consulta();
    // podeColetar comes after the choices are read, so an invalid year or class is caught before
    // the subclass's check.
    if (!c || !podeColetar()) return;
    qv::WaitCursor ampulheta;
    Ata::Cabecalho cabecalho;
    QList<Ata::Linha> linhas;
    try {
        lblProc->show();
        // A range of 0 to 1 stands until the first callback, which sets the real total (at least
        // 1).
        prgBarra->setRange(0, 1);
        prgBarra->setValue(0);
        prgBarra->show();
        lblProc->repaint();
        bool primeira = true;
        const QList<Ata::Aluno> alunos = Ata::coleta(*Banco, *c, [&](int lidas, int total) {
            if (primeira) prgBarra->setRange(0, qMax(1, total));
            primeira = false;
            progresso(lidas, total);
        });
        // Shows 100 % even when no callback came or the last one fell short.
        progresso(1, 1);
        // Written before the empty check, so even an empty class replaces this copy's rows of the
        // work table.
        Ata::gravaTabela(*Banco, *c, alunos);
        Label1->show();
        if (alunos.isEmpty()) {
            semNotas();
            return;
        }
        const std::optional<Ata::Colunas> colunas = Ata::colunas(alunos);
        // More than Ata::MaxColunas subjects cannot fit the page, so nothing is printed.
        if (!colunas) {
            MsgBox(QStringLiteral("A ata comporta no máximo %1 disciplinas.").arg(Ata::MaxColunas),
                   qv::mb::Critical);
            return;
        }
        cabecalho.tipo = tipo;
        cabecalho.colunas = *colunas;
        qv::Query rs(*Banco, QStringLiteral("Select discodigo, disNomeResumido From tblDisciplinas"));
        while (rs.next())
            cabecalho.nomesResumidos.insert(rs.value(0).toInt(), rs.value(1).toString());
        cabecalho.logo = qv::Pictures::image(QStringLiteral("logo.gif"));
        cabecalho.turma = c->turma;
        // The header shows the year as typed, trimmed, not the parsed number.
        cabecalho.ano = cboAno->currentText().trimmed();
        if (cboBimestre) cabecalho.bimestre = cboBimestre->currentText();
        linhas = Ata::linhas(alunos, *colunas, tipo);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // Printing has its own handler so that a printer-kind error reads "Impressora desligada."
    // instead of its description.
    try {
        Ata::imprime(cabecalho, linhas);
    } catch (const qv::Error &e) {
        MsgBox(e.is(qv::err::Printer) ? QStringLiteral("Impressora desligada.") : e.description(),
               qv::mb::Critical);
        return;
    }
    unload();
}
