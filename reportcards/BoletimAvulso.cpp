/*
 * Builds and runs the window that prints one report card for the current student, with a year box
 * and a bimester list in a frame, a confirm button, and a hidden progress line. On load it
 * prepares the tables for single cards and fills the year list. Confirming reads the student's RM
 * and the year, fills the single-card table while a callback drives the progress line, then prints
 * through LinhasImpressas and closes. A failure while filling is reported and stops there; a
 * printer failure kills any open job, is reported, and still closes the window.
 */
#include "reportcards/BoletimAvulso.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"
#include "reportcards/LinhasImpressas.h"
#include "reportcards/TabelasBoletim.h"
#include "students/AlunoAtual.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(BoletimAvulso)

BoletimAvulso::BoletimAvulso() {
    setWindowTitle(QStringLiteral(" - Emissão de boletim"));
    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *grade = new QGridLayout(Frame1);
    QFont rotulo(QStringLiteral("Times New Roman"));
    QFont lista(QStringLiteral("Verdana"));
    auto *Label5 = new QLabel(QStringLiteral("Ano "), Frame1);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setFont(rotulo);
    cboAno = new QComboBox(Frame1);
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setFont(lista);
    // The year can be typed, but typed text is never added to the list; it is read back through
    // AnoLetivo::lido on confirm.
    cboAno->setEditable(true);
    cboAno->setInsertPolicy(QComboBox::NoInsert);
    auto *Label4 = new QLabel(QStringLiteral("Bimestre"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(rotulo);
    cboBimestre = new QComboBox(Frame1);
    cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
    cboBimestre->setFont(lista);
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"),
                           QStringLiteral("4º"), QStringLiteral("Final")});
    grade->addWidget(Label5, 0, 0);
    grade->addWidget(cboAno, 0, 1);
    grade->addWidget(Label4, 1, 0);
    grade->addWidget(cboBimestre, 1, 1);

    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    prgBarra = new QProgressBar(this);
    prgBarra->setObjectName(QStringLiteral("prgBarra"));
    prgBarra->setTextVisible(false);
    // The bar and the processing label stay hidden until a confirm starts filling.
    prgBarra->setVisible(false);
    lblProc = new QLabel(QStringLiteral("Processando......"), this);
    lblProc->setObjectName(QStringLiteral("lblProc"));
    lblProc->setFont(rotulo);
    lblProc->setVisible(false);
    lblPerc = new QLabel(this);
    lblPerc->setObjectName(QStringLiteral("lblPerc"));
    lblPerc->setMinimumWidth(60);
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // Receives the logo just before printing but is never made visible.
    Picture1->setVisible(false);

    auto *estado = new QHBoxLayout;
    estado->addWidget(lblProc);
    estado->addWidget(lblPerc);
    estado->addStretch();
    auto *raiz = new QGridLayout(this);
    // The window sizes itself to its contents, so it grows when the hidden progress widgets
    // appear.
    raiz->setSizeConstraint(QLayout::SetFixedSize);
    raiz->addWidget(Frame1, 0, 0);
    raiz->addWidget(cmdConfirma, 0, 1, Qt::AlignBottom);
    raiz->addLayout(estado, 1, 0, 1, 2);
    raiz->addWidget(prgBarra, 2, 0, 1, 2);
    connect(cmdConfirma, &QPushButton::clicked, this, &BoletimAvulso::cmdConfirma_Click);
}

bool BoletimAvulso::formLoad() {
    AbreBanco();
    try {
        TabelasBoletim::preparaAvulsos(*Banco);
    } catch (const qv::Error &e) {
        MsgBox(QString::number(e.number()) + QStringLiteral(" -  ") + e.description());
    }
    AnoLetivo::preencheLista(cboAno);
    cboBimestre->setCurrentIndex(0);
    return true;
}

void BoletimAvulso::cmdConfirma_Click() {
    bool rmOk = false;
    const int rm = AlunoAtual::rm(&rmOk);
    // An unreadable RM stops before any table is touched.
    if (!rmOk) {
        MsgBox(QStringLiteral("RM inválido."), qv::mb::Critical);
        return;
    }
    const auto ano = AnoLetivo::lido(cboAno->currentText());
    // A year that is not accepted ends the confirm silently here.
    if (!ano) return;
    const QString numOrdem = AlunoAtual::numOrdem();
    const QString bimestre = cboBimestre->currentText();
    try {
        // The wait cursor lasts for this try block only, and is restored on return or throw.
        qv::WaitCursor ampulheta;
        prgBarra->setVisible(true);
        lblProc->setVisible(true);
        lblProc->repaint();
        // Holds the last whole percent painted, so the callback repaints only when it changes or
        // on the final call. With 400 rows, rows 1 to 3 all give 0 percent: row 1 paints it
        // (mostrado was -1), rows 2 and 3 are skipped, and row 4 paints 1 percent. With a total of
        // 0 the value shown is 100.
        int mostrado = -1;
        const int kept = TabelasBoletim::preencheAvulsos(
            *Banco, rm, numOrdem, *ano, [&](qint64 lidas, qint64 total) {
                const double pct = total > 0 ? double(lidas) * 100 / double(total) : 100;
                if (int(pct) == mostrado && lidas < total) return;
                mostrado = int(pct);
                lblPerc->setText(qv::formatNumber(pct, QStringLiteral("00")) + QStringLiteral(" %"));
                lblPerc->repaint();
                // A maximum of at least 1 keeps the bar from turning into Qt's busy indicator,
                // which it shows when minimum and maximum are both 0.
                prgBarra->setMaximum(int(qMax<qint64>(total, 1)));
                prgBarra->setValue(int(lidas));
            });
        // Zero rows kept means the student has no grades for that year, so nothing is printed.
        if (kept == 0) {
            MsgBox(QStringLiteral("Não há notas para emissão."), qv::mb::Critical);
            return;
        }
        lblProc->setText(QStringLiteral("Imprimindo..."));
        lblPerc->clear();
    } catch (const qv::Error &e) {
        MsgBox(QString::number(e.number()) + QStringLiteral(" -  ") + e.description());
        return;
    }

    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    Picture1->setPixmap(QPixmap::fromImage(logo));
    // Taken before printing so the handler below can reach the job that failed.
    qv::Printer &p = qv::Printer::instance();
    try {
        qv::WaitCursor ampulheta;
        LinhasImpressas::imprimeAvulso(*Banco, rm,
                                       {AlunoAtual::rmTexto(), AlunoAtual::nome(), AlunoAtual::sobrenome(),
                                        AlunoAtual::turma(), numOrdem},
                                       bimestre, *ano, logo);
    } catch (const qv::Error &e) {
        // A job left open by the failure is discarded instead of being sent half done.
        if (p.jobOpen()) p.killDoc();
        MsgBox(e.is(qv::err::Printer) ? QStringLiteral("Impressora desligada.")
                                      : QString::number(e.number()) + QStringLiteral(" -  ") + e.description(),
               e.is(qv::err::Printer) ? qv::mb::Critical : qv::mb::OkOnly);
        // Only other errors keep the window open; a printer failure falls through and closes it
        // like a successful print.
        if (!e.is(qv::err::Printer)) return;
    }
    unload();
}
