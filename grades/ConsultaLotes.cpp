/*
 * Lists the batches typed for one year and bimester. ConsultaLotes asks for the year and bimester;
 * on confirm it hides itself, staying loaded, and shows ConsultaLotesDigitados modally. That
 * window reads the dialog's choices through the forms registry each time it needs them. It fills
 * its grid once from ControleLote, naming each class and subject from their tables, and prints the
 * grid's rows with a boxed header repeated on each page. A completed print closes it.
 */
#include "grades/ConsultaLotes.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "grades/ImpressaoLote.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/basics/Environment.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"
#include "platform/windows/WindowDrawing.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(ConsultaLotes)
QV_REGISTER_FORM(ConsultaLotesDigitados)

namespace {

// This is the registered name under which the listing window looks up the dialog.
const QString kDialogo = QStringLiteral("ConsultaLotes");
const QColor AzulEscuro(0, 0, 128);

// The dialog's choices; blank when it is no longer loaded.
ConsultaLotes::Escolha escolhaDoDialogo() {
    const auto *dialogo = qv::Forms::find<ConsultaLotes>(kDialogo);
    return dialogo ? dialogo->escolha() : ConsultaLotes::Escolha{};
}

}  // namespace

ConsultaLotes::ConsultaLotes() {
    setWindowTitle(QStringLiteral(" - Consulta de Lotes digitados"));
    auto *raiz = new QGridLayout(this);
    auto *Frame1 = new QGroupBox;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g = new QGridLayout(Frame1);
    QPalette azul = palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    azul.setColor(QPalette::Text, Qt::blue);
    auto *Label5 = new QLabel(QStringLiteral("Ano "));
    Label5->setObjectName(QStringLiteral("Label5"));
    auto *Label4 = new QLabel(QStringLiteral("Bimestre"));
    Label4->setObjectName(QStringLiteral("Label4"));
    cboAno = new QComboBox;
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    cboBimestre = new QComboBox;
    cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
    // The bimester text is later matched by its first character, so "1º " gives "1" and "Final"
    // gives "F".
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"), QStringLiteral("4º"),
                           QStringLiteral("Final")});
    for (QWidget *w : {static_cast<QWidget *>(Label5), static_cast<QWidget *>(Label4)}) {
        w->setFont(Caixas::negrito(QStringLiteral("Times New Roman"), 18));
        w->setPalette(azul);
    }
    for (QComboBox *c : {cboAno, cboBimestre}) {
        c->setFont(Caixas::negrito(QStringLiteral("Times New Roman"), 14.25));
        c->setPalette(azul);
    }
    Label5->setBuddy(cboAno);
    Label4->setBuddy(cboBimestre);
    auto *cmdConfirma = new QPushButton(QStringLiteral("&Confirma"));
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    auto *cmdCancela = new QPushButton(QStringLiteral("Cancela"));
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    for (QPushButton *b : {cmdConfirma, cmdCancela}) {
        b->setFont(Caixas::negrito(QStringLiteral("MS Serif"), 9.75));
        b->setAutoDefault(true);
    }
    g->addWidget(Label5, 0, 0);
    g->addWidget(Label4, 0, 1);
    g->addWidget(cboAno, 1, 0);
    g->addWidget(cboBimestre, 1, 1);
    g->addWidget(cmdConfirma, 2, 0);
    g->addWidget(cmdCancela, 2, 1);
    raiz->addWidget(Frame1);
    // Tab order runs from Confirma through the year and bimester to Cancela, and Confirma starts
    // with the focus.
    setTabOrder(cmdConfirma, cboAno);
    setTabOrder(cboAno, cboBimestre);
    setTabOrder(cboBimestre, cmdCancela);
    cmdConfirma->setFocus();
    connect(cmdConfirma, &QPushButton::clicked, this, &ConsultaLotes::cmdConfirma_Click);
    connect(cmdCancela, &QPushButton::clicked, this, &ConsultaLotes::cmdCancela_Click);
}

ConsultaLotes::Escolha ConsultaLotes::escolha() const { return {cboAno->currentText(), cboBimestre->currentText()}; }

bool ConsultaLotes::formLoad() {
    // Each load refills the year list and selects the first bimester.
    AnoLetivo::preencheLista(cboAno);
    cboBimestre->setCurrentIndex(0);
    return true;
}

void ConsultaLotes::cmdConfirma_Click() {
    // A year the common reader refuses leaves the dialog open and showing.
    if (!AnoLetivo::lido(cboAno->currentText())) return;
    // Hiding rather than unloading keeps the dialog's choices readable by the listing window.
    hideForm();
    qv::Forms::showModal(QStringLiteral("ConsultaLotesDigitados"));
}

void ConsultaLotes::cmdCancela_Click() { unload(); }

ConsultaLotesDigitados::ConsultaLotesDigitados() {
    setWindowTitle(QStringLiteral(" - Lotes digitados"));
    desenho = new qv::WindowDrawing(this);
    const double k = desenho->pixelsPerMm();
    const auto mm = [k](double v) { return int(v * k + 0.5); };
    setFixedSize(mm(194.2), mm(136.8));
    QPalette branco = palette();
    branco.setColor(QPalette::Window, Qt::white);
    setPalette(branco);
    setAutoFillBackground(true);

    auto *cmdImprime = new QPushButton(QStringLiteral("Imprimir"), this);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    cmdImprime->setFont(Caixas::negrito(QStringLiteral("Times New Roman"), 12));
    cmdImprime->setGeometry(mm(148.7), mm(12.2), mm(28.8), mm(9.3));
    cmdImprime->setAutoDefault(true);
    auto *Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setGeometry(0, mm(27.0), mm(203.7), 2);

    grade = new qv::DisplayGrid(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setFont(Caixas::negrito(QStringLiteral("Times New Roman"), 14.25));
    grade->setGeometry(mm(7.4), mm(31.2), mm(178.6), mm(93.9));
    // The format string gives the header row's three titles, Lote, Turma and Disciplina. The grid
    // starts with that header row and one empty row.
    grade->setFormatString(QStringLiteral("  Lote           |     Turma                                      |"
                                          "                  Disciplina                     |>"));
    grade->setRows(2);
    grade->setFixedRows(1);
    grade->setFixedCols(3);
    grade->setBackColor(palette().color(QPalette::Base));
    grade->setBackColorFixed(palette().color(QPalette::HighlightedText));
    grade->setBackColorBkg(Qt::white);
    connect(cmdImprime, &QPushButton::clicked, this, &ConsultaLotesDigitados::cmdImprime_Click);
}

bool ConsultaLotesDigitados::formLoad() {
    try {
        if (!Banco || !Banco->isOpen()) AbreBanco();
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
    desenho->clear();
    return true;
}

void ConsultaLotesDigitados::formActivate() {
    // Drawn and filled once, when the window is first shown.
    if (m_preenchida) return;
    m_preenchida = true;
    const ConsultaLotes::Escolha escolha = escolhaDoDialogo();
    const QString ano = escolha.ano;
    const QString bimestre = escolha.bimestre;
    desenho->setForeColor(AzulEscuro);
    desenho->setFontName(QStringLiteral("Verdana"));
    desenho->setFontSize(18);
    desenho->setFontBold(true);
    desenho->printAt(70, 0, QStringLiteral("Consulta de Lotes"));
    desenho->setFontName(QStringLiteral("Times New Roman"));
    desenho->printAt(15, 12, QStringLiteral("Ano........: ") + ano);
    desenho->printAt(15, 20, QStringLiteral("Bimestre: ") + bimestre);
    // Grid row 0 is the header, so data begins at row 1. After the loop, Contador is one more than
    // the batches listed, and the printing and the count rely on that.
    Contador = 1;
    grade->setForeColorFixed(QColor(0, 128, 0));
    try {
        auto rs = Banco->openRecordset(QStringLiteral("Select Lote, Turma, Disciplina From ControleLote "
                                                      "Where Ano = ? And Bimestre Collate Binary = ? Order By rowid"),
                                       qv::RecordsetKind::Snapshot, {ano.trimmed().toInt(), bimestre.left(1)});
        const Qt::Alignment esquerda = Qt::AlignLeft | Qt::AlignVCenter;
        for (; !rs->eof(); rs->moveNext()) {
            // Rows enough for this one and an empty one below it, whatever was found.
            if (grade->rows() < Contador + 2) grade->setRows(Contador + 2);
            const QVariant turma = Banco->scalar(QStringLiteral("Select TurNome From tblTurmas Where TurCodigo = ?"),
                                                 {rs->value(1)});
            // When the class code has no name, the batch number and class cells stay empty for
            // that row. The subject is still looked up, and the row still counts.
            if (turma.isNull()) {
                MsgBox(QStringLiteral("Turma ") + rs->value(1).toString() + QStringLiteral(" não localizada."),
                       qv::mb::Information);
            } else {
                grade->setCellAlignment(Contador, 0, esquerda);
                grade->setTextMatrix(Contador, 0, rs->value(0).toString());
                grade->setCellAlignment(Contador, 1, esquerda);
                grade->setTextMatrix(Contador, 1, turma.toString());
            }
            const QVariant disciplina = Banco->scalar(
                QStringLiteral("Select Nome From tblDisciplinas Where discodigo = ?"), {rs->value(2)});
            if (disciplina.isNull())
                MsgBox(QStringLiteral("Disciplina ") + rs->value(2).toString() + QStringLiteral(" não localizada."),
                       qv::mb::Information);
            else
                grade->setTextMatrix(Contador, 2, disciplina.toString());
            // Contador advances for every register row, even one whose lookups failed, so such a
            // row is printed with its blank cells and counted in the quantity.
            ++Contador;
        }
        rs->close();
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
}

void ConsultaLotesDigitados::Cabec() {
    qv::Printer &p = qv::Printer::instance();
    p.line(20, 0, 20, 8);
    p.line(180, 0, 180, 8);
    p.line(20, 0, 180, 0);
    p.line(20, 8, 180, 8);
    // The school's record, opened here when no window left it open.
    if (!rsEmpresa || !rsEmpresa->isOpen()) TabelaAberta = AbreTabela(rsEmpresa, QStringLiteral("Empresa"), 1);
    QString escola;
    // With no current Empresa record, the school line is left blank.
    if (rsEmpresa && rsEmpresa->isOpen() && !rsEmpresa->noCurrent()) escola = rsEmpresa->value(QStringLiteral("Nome")).toString();
    // Header lines are placed at 2, 10 and 20, the column titles at 30 and a rule at 35. This
    // leaves LinhaAtual at 40 for the first listed batch.
    LinhaAtual = 2;
    ImprimeEm(LinhaAtual, 70, escola);
    p.line(20, 15, 20, 10);
    p.line(70, 15, 70, 10);
    p.line(20, 15, 70, 15);
    LinhaAtual = 10;
    ImprimeEm(LinhaAtual, 22, QStringLiteral("Emissão: ") + qv::fullDate(qv::Clock::today()));
    p.line(72, 15, 72, 10);
    p.line(180, 15, 180, 10);
    p.line(72, 15, 180, 15);
    ImprimeEm(LinhaAtual, 90, QStringLiteral("*** CONSULTA DE LOTES DIGITADOS ***"));
    LinhaAtual += 10;
    const ConsultaLotes::Escolha escolha = escolhaDoDialogo();
    ImprimeEm(LinhaAtual, 35, QStringLiteral(" ANO : ") + escolha.ano);
    ImprimeEm(LinhaAtual, 130, QStringLiteral(" BIMESTRE : ") + escolha.bimestre);
    LinhaAtual = 30;
    ImprimeEm(LinhaAtual, 35, QStringLiteral("LOTE"));
    ImprimeEm(LinhaAtual, 60, QStringLiteral("TURMA"));
    ImprimeEm(LinhaAtual, 130, QStringLiteral("DISCIPLINA"));
    LinhaAtual += 5;
    ImprimeEm(LinhaAtual, 30, QString(90, QLatin1Char('_')));
    LinhaAtual += 5;
}

void ConsultaLotesDigitados::cmdImprime_Click() {
    qv::Printer &p = qv::Printer::instance();
    try {
        qv::WaitCursor ampulheta;
        const ConsultaLotes::Escolha escolha = escolhaDoDialogo();
        // The print run is named from the dialog's bimester, trimmed, and its year.
        qv::PrintRun run(QStringLiteral("Lotes digitados %1 bimestre %2").arg(escolha.bimestre.trimmed(), escolha.ano));
        p.setFontUnderline(false);
        p.setFontBold(false);
        p.setFontSize(11);
        p.setFontName(QStringLiteral("Times New Roman"));
        Cabec();
        const QString regua(90, QLatin1Char('_'));
        // Rows 1 to Contador - 1 are the grid's filled rows; the spare row below them is skipped.
        for (int r = 1; r < Contador; ++r) {
            // Past 250, a closing rule is drawn 5 below the last row, a new page starts and Cabec
            // draws the header again, which puts the next row at 40.
            if (LinhaAtual > 250) {
                LinhaAtual += 5;
                ImprimeEm(LinhaAtual, 30, regua);
                p.newPage();
                LinhaAtual = 0;
                Cabec();
            }
            const int xs[] = {35, 60, 130};
            const double larguras[] = {24.5, 69.5, 70};
            // Empty cells, left by a class or subject not found, are not printed; each printed
            // value is given its column's x and width.
            for (int c = 0; c < 3; ++c)
                if (!grade->textMatrix(r, c).isEmpty())
                    ImprimeEm(LinhaAtual, xs[c], grade->textMatrix(r, c), larguras[c]);
            LinhaAtual += 5;
        }
        ImprimeEm(LinhaAtual, 30, regua);
        LinhaAtual += 5;
        // The quantity has four digits, so 7 batches print as "0007".
        ImprimeEm(LinhaAtual, 30, QStringLiteral("Qtde: ") + qv::formatNumber(Contador - 1, QStringLiteral("0000")));
        p.endDoc();
        run.finish();
    } catch (const qv::Error &e) {
        // A failed print is handed to ImpressaoLote::falhou and the window stays open, since only
        // a completed print reaches the unload below.
        ImpressaoLote::falhou(e);
        return;
    }
    unload();
}
