// The default printer: millimetre layout, the line-ending rule, jobs, PDF output and the seam.
#include "platform/basics/Environment.h"
#include "platform/basics/Error.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "support/Ortografia.h"

#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QPrinterInfo>
#include <QProcess>
#include <memory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

using namespace qv;

namespace {

// Runs the tool and returns only its standard output as UTF-8. If the tool cannot start or has not
// finished within 60 s, the result is an empty string, so the callers' contains() and comparison
// checks fail instead of hanging.
QString runTool(const QString &tool, const QStringList &args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Looks the tool up on the executable search path, so the PDF checks skip when poppler's tools are
// absent.
bool hasTool(const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Each page's size in points, as pdfinfo gives it ("595 x 842").
QStringList pageSizes(const QString &pdf, int pages) {
    // With -f and -l, pdfinfo prints a "Page N size:" line for each page from 1 to pages, not just
    // one size for the whole file.
    const QString info = runTool("pdfinfo", {"-f", "1", "-l", QString::number(pages), pdf});
    QStringList sizes;
    // MultilineOption makes ^ match at the start of each line of the pdfinfo output; the two
    // groups capture width and height in points.
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"),
                                  QRegularExpression::MultilineOption);
    for (auto m = size.globalMatch(info); m.hasNext();) {
        const auto found = m.next();
        // Rounds each side so fractional point sizes compare as whole numbers, e.g. 841.89 becomes
        // 842.
        sizes << QString::number(qRound(found.captured(1).toDouble())) + " x " +
                     QString::number(qRound(found.captured(2).toDouble()));
    }
    return sizes;
}

// The texts of each page of a PDF.
QStringList pageTexts(const QString &pdf) {
    // With "-" pdftotext writes to stdout and ends each page with a form feed, so splitting on it
    // gives one piece per page plus an empty piece after the last form feed.
    QStringList pages = runTool("pdftotext", {pdf, "-"}).split(QLatin1Char('\f'));
    // Drops that trailing empty piece so the list length equals the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    // simplified() collapses line breaks and runs of spaces, so a page holding "Primeiro\n"
    // compares equal to "Primeiro".
    for (QString &page : pages) page = page.simplified();
    return pages;
}

// When main finds this variable set, the process runs as the second printing copy instead of the
// tests; its value is "folder|name".
const char *const kOutraCopia = "QV_TESTE_IMPRIME_COMO_OUTRA_COPIA";
// Both copies together make 30 jobs, and twoCopiesNeverShareAPdfName expects 30 page texts back.
constexpr int kTrabalhosPorCopia = 15;

// Another running copy printing into the same PDF folder: each job a PDF of its own, all started
// at the parent's word so that both copies choose names in the same second.
int imprimeComoOutraCopia(const QString &pasta, const QString &nome) {
    // Points this copy at the parent test's temporary folder, so both copies write into the same
    // PDF folder.
    ProgramFolder::setPath(pasta);
    // The tests that enable the seam with true go on to read the PDFs it writes, so each job here
    // still ends as a file.
    PrinterSeam::enable(true);
    Printer &p = Printer::instance();
    // Tells the parent this copy is ready; the parent waits for this line from both copies before
    // releasing either.
    std::cout << "pronto" << std::endl;
    std::string linha;
    // Blocks until the parent writes a newline, so both copies start naming PDFs at the same
    // moment.
    std::getline(std::cin, linha);
    for (int i = 0; i < kTrabalhosPorCopia; ++i) {
        // Each job's text is the copy's name plus its index (A0 to A14, B0 to B14), so the parent
        // can see every job exactly once.
        p.print(QStringLiteral("%1%2").arg(nome).arg(i));
        // No PrintRun is open, so each endDoc finishes a PDF of its own.
        p.endDoc();
    }
    // The parent compares this line after the copy exits, to confirm every job finished without
    // throwing.
    std::cout << "ok" << std::endl;
    return 0;
}

}  // namespace

// Every test uses the one Printer instance and the recording seam; init and cleanup reset both,
// because the singleton carries fonts, callbacks and jobs from one test to the next.
class TestPrinter : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    // A reference to the singleton, so font and position settings left by one test would reach the
    // next unless init resets them.
    Printer &p = Printer::instance();

private slots:
    // Qt Test calls this before each test function. Each test gets an empty program folder, and
    // pdfFolderFromSettings shows the default PDF folder is "impressos" inside it.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        ProgramFolder::setPath(dir->path());
        // Jobs are recorded by the seam by default; the tests that need real PDF output disable it
        // again themselves.
        PrinterSeam::enable();
        // Drops jobs recorded by the previous test, so lastJob() and jobs() see only this test's
        // output.
        PrinterSeam::clear();
        qvtest::vigiaMensagensEImpressos();
        // The singleton keeps the last font, and printEndsTheLine and valueKeptInsideItsCell
        // expect 10 pt Times New Roman, not bold and not underlined.
        p.setFontName("Times New Roman");
        p.setFontSize(10);
        p.setFontBold(false);
        p.setFontUnderline(false);
    }
    // Runs after each test function, even a failed one, and undoes what init and the test set.
    void cleanup() {
        qvtest::confereOrtografiaDoQueSeViu();
        PrinterSeam::clear();
        PrinterSeam::disable();
        // Clears the callbacks because the tests' lambdas capture local variables by reference; a
        // later PDF would otherwise call into a finished test's stack.
        Printer::setPdfNotifier({});
        Printer::setPdfOpener({});
        ProgramFolder::setPath(QString());
    }

    // Columns: the text, the cell width in mm, whether the text must shrink below 10 pt, and
    // whether it must still be printed whole.
    void valueKeptInsideItsCell_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("largura");
        QTest::addColumn<bool>("menor");   // printed in a smaller size
        QTest::addColumn<bool>("inteiro"); // every character printed
        QTest::newRow("cabe") << "Matemática" << 40.0 << false << true;
        QTest::newRow("menor e inteiro") << "Língua Estrangeira Moderna - Inglês" << 45.0 << true << true;
        // At 20 mm even the smallest size cannot hold the whole text, so it is cut as well as
        // shrunk.
        QTest::newRow("menor e cortado") << "Língua Estrangeira Moderna - Inglês" << 20.0 << true << false;
    }
    // printFitted prints at (3, 30) and, like print, ends the line.
    void valueKeptInsideItsCell() {
        QFETCH(QString, texto);
        QFETCH(double, largura);
        QFETCH(bool, menor);
        QFETCH(bool, inteiro);
        p.setCurrentY(30);
        p.setCurrentX(3);
        p.printFitted(texto, largura);
        // The next line follows the font as it was asked for, and the font stays as it was.
        QCOMPARE(p.currentY(), 30 + p.textHeight());
        QCOMPARE(p.currentX(), 0.0);
        QCOMPARE(p.fontSize(), 10.0);
        p.endDoc();
        const PrintItem it = PrinterSeam::lastJob().items.value(0);
        QCOMPARE(it.x, 3.0);
        QCOMPARE(it.y, 30.0);
        // Shrinking stops at 6 pt; below that the text is cut instead.
        QCOMPARE(it.size < 10, menor);
        QVERIFY(it.size >= 6);
        QCOMPARE(it.text == texto, inteiro);
        // A value cut keeps its whole text on record, so the page checks can tell.
        QCOMPARE(it.uncut, inteiro ? QString() : texto);
        QVERIFY(texto.startsWith(it.text) && !it.text.isEmpty());
        // The 1e-6 tolerance absorbs floating-point rounding in the measured width.
        QVERIFY2(Printer::extent(it).width() <= largura + 1e-6, qPrintable(QString::number(Printer::extent(it).width())));
    }

    // Starting positions in mm, and what is expected to be printed of "Campinas" at each.
    void textCutAtTheEdgeKeepsItsWholeText_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("impresso");
        QTest::newRow("inteiro") << 10.0 << "Campinas";
        // At about 2.33 mm per Courier 11 character, four characters from x = 190 end near 199.3,
        // while a fifth would pass 201.
        QTest::newRow("em parte") << 190.0 << "Camp";
        QTest::newRow("nada") << 199.9 << "";
    }
    // Text reaching past the page edge is cut, but the item keeps the whole text in uncut; text
    // that fits has an empty uncut.
    void textCutAtTheEdgeKeepsItsWholeText() {
        QFETCH(double, x);
        QFETCH(QString, impresso);
        p.setFontName("Courier");
        p.setFontSize(11);
        p.setCurrentY(20);
        p.setCurrentX(x);
        p.print("Campinas");
        p.endDoc();
        const PrintItem it = PrinterSeam::lastJob().items.value(0);
        QCOMPARE(it.text, impresso);
        QCOMPARE(it.uncut, impresso == "Campinas" ? QString() : QString("Campinas"));
    }

    // Expected lines when the text is wrapped to the given width in mm.
    void wrappedLinesFitTheirWidth_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("largura");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("cabe") << "na cidade de Campinas," << 100.0 << QStringList{"na cidade de Campinas,"};
        // 30 mm holds 12 characters (12 × 2.33 = 28, 13 × 2.33 = 30.3), and "na cidade de" is
        // exactly 12.
        QTest::newRow("nas palavras") << "na cidade de Campinas," << 30.0
                                      << QStringList{"na cidade de", "Campinas,"};
        // A word wider than the line is broken by characters: 20 mm holds 8 characters (8 × 2.33 =
        // 18.6), so twelve Ws become 8 and then 4.
        QTest::newRow("palavra longa") << "de WWWWWWWWWWWW" << 20.0 << QStringList{"de", "WWWWWWWW", "WWWW"};
        // Empty text yields one empty line, not an empty list.
        QTest::newRow("vazio") << "" << 20.0 << QStringList{""};
    }
    void wrappedLinesFitTheirWidth() {
        QFETCH(QString, texto);
        QFETCH(double, largura);
        QFETCH(QStringList, linhas);
        p.setFontName("Courier");
        p.setFontSize(11);   // 2.33 mm a character
        QCOMPARE(p.wrapped(texto, largura), linhas);
    }

    // print draws at the current position, then returns X to 0 and moves Y down one line, so the
    // next print starts at the left margin.
    void printEndsTheLine() {
        p.setCurrentY(40);
        p.setCurrentX(10);
        p.print("Primeira");
        const double line = p.textHeight();
        // 10 pt is about 3.53 mm, so the line height is expected to be that plus a little leading.
        QVERIFY2(line > 3.5 && line < 4.6, qPrintable(QString::number(line)));   // 10 pt
        QCOMPARE(p.currentX(), 0.0);
        QCOMPARE(p.currentY(), 40 + line);
        p.print("Segunda");
        p.endDoc();
        const PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.texts(), (QStringList{"Primeira", "Segunda"}));
        const PrintItem *a = job.findText("Primeira");
        QCOMPARE(a->x, 10.0);
        QCOMPARE(a->y, 40.0);
        QCOMPARE(a->font, QString("Times New Roman"));
        QCOMPARE(a->size, 10.0);
        const PrintItem *b = job.findText("Segunda");
        QCOMPARE(b->x, 0.0);
        QCOMPARE(b->y, 40 + line);
    }

    // Line height is expected to scale with the font size, within 0.3 mm.
    void lineHeightFollowsTheFont() {
        p.setFontSize(10);
        const double ten = p.textHeight();
        p.setFontSize(20);
        QVERIFY(qAbs(p.textHeight() - 2 * ten) < 0.3);
    }

    // printInline advances X by the text's width and leaves Y alone, so the next print continues
    // on the same line.
    void printInlineStaysOnTheLine() {
        p.setCurrentY(20);
        p.setCurrentX(5);
        p.setFontBold(true);
        p.printInline("Nome: ");
        const double w = p.textWidth("Nome: ");
        QVERIFY(w > 5 && w < 15);
        QCOMPARE(p.currentX(), 5 + w);
        QCOMPARE(p.currentY(), 20.0);
        p.setFontBold(false);
        p.print("Ana");
        p.endDoc();
        const PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.findText("Ana")->x, 5 + w);
        // Bold is recorded per item, so changing it between calls affects only the text drawn
        // after.
        QVERIFY(job.findText("Nome: ")->bold);
        QVERIFY(!job.findText("Ana")->bold);
    }

    // box(x1, y1, x2, y2) is recorded as four Line items in a fixed order: left, right, top,
    // bottom.
    void boxIsFourLinesInOrder() {
        p.box(10, 15, 65, 22);
        p.endDoc();
        const QList<PrintItem> items = PrinterSeam::lastJob().items;
        QCOMPARE(items.size(), 4);
        struct L { double x, y, x2, y2; };
        const L expected[] = {{10, 15, 10, 22}, {65, 15, 65, 22}, {10, 15, 65, 15}, {10, 22, 65, 22}};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(items[i].kind, PrintItem::Line);
            QCOMPARE(items[i].x, expected[i].x);
            QCOMPARE(items[i].y, expected[i].y);
            QCOMPARE(items[i].x2, expected[i].x2);
            QCOMPARE(items[i].y2, expected[i].y2);
        }
    }

    // The orientation belongs to one job; after endDoc the next job is back in portrait.
    void landscapeJobThenPortraitJob() {
        p.setOrientation(Orientation::Landscape);
        p.print("Ata");
        p.endDoc();
        p.print("Lista");
        p.endDoc();
        const QList<PrintJob> jobs = PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].orientation, Orientation::Landscape);
        QCOMPARE(jobs[1].orientation, Orientation::Portrait);
    }

    // Once something has been drawn, setOrientation no longer changes the open job.
    void orientationOnlyBeforeDrawing() {
        p.print("a");
        p.setOrientation(Orientation::Landscape);
        p.endDoc();
        QCOMPARE(PrinterSeam::lastJob().orientation, Orientation::Portrait);
    }

    // newPage moves to page 2 and resets Y to 0; endDoc puts the page counter back to 1 for the
    // next job.
    void pagesAndNewPage() {
        p.setCurrentY(100);
        p.print("p1");
        p.newPage();
        QCOMPARE(p.page(), 2);
        QCOMPARE(p.currentY(), 0.0);
        p.print("p2");
        QVERIFY(p.jobOpen());
        p.endDoc();
        QVERIFY(!p.jobOpen());
        const PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        QCOMPARE(job.onPage(1).size(), 1);
        QCOMPARE(job.onPage(2).first().text, QString("p2"));
        QCOMPARE(p.page(), 1);   // the next job starts on its first page
    }

    // An endDoc with nothing drawn returns an empty path and records no job.
    void endWithoutDrawingSendsNothing() {
        QCOMPARE(p.endDoc(), QString());
        QVERIFY(PrinterSeam::jobs().isEmpty());
    }

    // A killed job is still recorded, marked cancelled, and the job is closed, so the next print
    // starts a fresh job.
    void killDocPrintsNothing() {
        p.print("rascunho");
        p.killDoc();
        QVERIFY(!p.jobOpen());
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        QVERIFY(PrinterSeam::lastJob().cancelled);
        p.print("novo");
        p.endDoc();
        QCOMPARE(PrinterSeam::lastJob().texts(), QStringList{"novo"});
        QVERIFY(!PrinterSeam::lastJob().cancelled);
    }

    // failNext() makes the next endDoc fail; the test expects an Error carrying err::Printer, no
    // recorded job, and the job closed.
    void failureAtEndIsPrinterError() {
        p.print("x");
        PrinterSeam::failNext();
        try {
            p.endDoc();
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::Printer);
        }
        QVERIFY(PrinterSeam::jobs().isEmpty());
        QVERIFY(!p.jobOpen());   // the failed job does not leak into the next printout
        p.print("y");
        p.endDoc();
        QCOMPARE(PrinterSeam::lastJob().texts(), QStringList{"y"});
    }

    // failNext(true) makes the drawing call fail instead. The following job holds only "y", so
    // nothing of the failed "x" carries over.
    void failureAtDrawIsPrinterError() {
        PrinterSeam::failNext(true);
        try {
            p.print("x");
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::Printer);
        }
        p.print("y");
        p.endDoc();
        QCOMPARE(PrinterSeam::lastJob().texts(), QStringList{"y"});
    }

    // A width or height of -1 asks for the natural size: pixels divided by dpi, in inches, then
    // mm. With no dpi in the image, 96 is used.
    void picturesAtNaturalSize_data() {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("dpi");   // 0: the file gives none
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("expectedMm");
        // 96 pixels at 96 dpi is one inch, 25.4 mm.
        QTest::newRow("no resolution: 96 dpi") << 96 << 0 << -1.0 << -1.0 << 25.4;
        // 300 pixels at 300 dpi is also one inch.
        QTest::newRow("300 dpi file") << 300 << 300 << -1.0 << -1.0 << 25.4;
        // An explicit 40 × 40 mm overrides the natural size.
        QTest::newRow("scaled") << 96 << 0 << 40.0 << 40.0 << 40.0;
    }
    void picturesAtNaturalSize() {
        QFETCH(int, pixels);
        QFETCH(int, dpi);
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(double, expectedMm);
        QImage img(pixels, pixels, QImage::Format_RGB32);
        img.fill(Qt::black);
        if (dpi) {
            // QImage stores resolution per metre: 300 dpi / 0.0254 ≈ 11811 dots per metre.
            img.setDotsPerMeterX(qRound(dpi / 0.0254));
            img.setDotsPerMeterY(qRound(dpi / 0.0254));
        }
        // Arguments are x = 12, y = 20, width, height and the name recorded as the item's text; x2
        // and y2 are end coordinates.
        p.paintPicture(img, 12, 20, width, height, "logo.gif");
        p.endDoc();
        const PrintItem it = PrinterSeam::lastJob().items.first();
        QCOMPARE(it.kind, PrintItem::Picture);
        QCOMPARE(it.text, QString("logo.gif"));
        QCOMPARE(it.x, 12.0);
        QVERIFY2(qAbs(it.x2 - it.x - expectedMm) < 0.05, qPrintable(QString::number(it.x2 - it.x)));
        QVERIFY(qAbs(it.y2 - it.y - expectedMm) < 0.05);
    }

    // printForm prints the widget at once as a separate job while another job is still open.
    void printFormIsAJobOfItsOwn() {
        p.print("em andamento");
        QLabel janela("Cartão do professor");
        janela.setObjectName("RelProfessor");
        // At 96 dpi (set in main), 192 × 96 pixels is 2 × 1 inches, hence 50.8 × 25.4 mm.
        janela.resize(192, 96);
        p.printForm(&janela);
        // Only the card is recorded so far; the open job is recorded later, at its own endDoc.
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const PrintJob card = PrinterSeam::lastJob();
        QCOMPARE(card.items.size(), 1);
        QCOMPARE(card.items[0].kind, PrintItem::Picture);
        QCOMPARE(card.items[0].text, QString("RelProfessor"));
        QVERIFY(qAbs(card.items[0].x2 - 50.8) < 0.1);
        QVERIFY(qAbs(card.items[0].y2 - 25.4) < 0.1);
        QVERIFY(p.jobOpen());   // the open printout is not disturbed
        p.endDoc();
        QCOMPARE(PrinterSeam::lastJob().texts(), QStringList{"em andamento"});
    }

    // Without a setting the PDFs go to "impressos" in the program folder; the Impressao/PastaPdf
    // setting replaces that path.
    void pdfFolderFromSettings() {
        QCOMPARE(Printer::pdfFolder(), dir->path() + "/impressos");
        Settings::setValue("Impressao/PastaPdf", dir->path() + "/saida");
        QCOMPARE(Printer::pdfFolder(), dir->path() + "/saida");
        // Emptied again for the tests that follow.
        Settings::setValue("Impressao/PastaPdf", QString());
    }

    // Skipped when a default printer exists, because then the job goes to that printer; the seam
    // is disabled so that the real PDF output runs.
    void withoutPrinterTheJobBecomesAPdf() {
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("há uma impressora instalada");
        PrinterSeam::disable();
        QString told;
        Printer::setPdfNotifier([&](const QString &path) { told = path; });
        p.setFontName("Times New Roman");
        p.setFontSize(12);
        // ImprimeTexto takes y before x.
        ImprimeTexto(30, 20, "Relação de Profissões");
        p.setFontName("Courier New");
        ImprimeTexto(40, 20, "Código 0001");
        const QString first = p.endDoc();
        QVERIFY(!first.isEmpty());
        QCOMPARE(told, first);
        // The path the notifier is given and endDoc returns lies in the default PDF folder.
        QVERIFY(first.startsWith(dir->path() + "/impressos/"));
        QVERIFY(QFileInfo(first).size() > 0);
        p.print("outro");
        const QString second = p.endDoc();
        QVERIFY(second != first);   // every job its own file
        if (!hasTool("pdftotext")) QSKIP("pdftotext não instalado");
        const QString text = runTool("pdftotext", {first, "-"});
        QVERIFY2(text.contains("Relação de Profissões"), qPrintable(text));
        QVERIFY(text.contains("Código 0001"));
        if (hasTool("pdffonts")) {
            const QString fonts = runTool("pdffonts", {first});
            // The names asked for are expected to be drawn with Liberation fonts in the PDF.
            QVERIFY2(fonts.contains("LiberationSerif"), qPrintable(fonts));
            QVERIFY2(fonts.contains("LiberationMono"), qPrintable(fonts));
        }
    }

    // Without a printer the finished PDF is opened for the user (unless the setting says no),
    // besides the note the main window shows.
    void finishedPdfIsOpened_data() {
        // An empty setting means the key is never written, so the "padrão" row checks the
        // behaviour with no value at all.
        QTest::addColumn<QString>("setting");   // "" = not in the file
        QTest::addColumn<bool>("opened");
        QTest::newRow("padrão") << "" << true;
        QTest::newRow("ligado") << "true" << true;
        QTest::newRow("desligado") << "false" << false;
    }
    void finishedPdfIsOpened() {
        QFETCH(QString, setting);
        QFETCH(bool, opened);
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("há uma impressora instalada");
        // Writes the setting only for the rows that have one.
        if (!setting.isEmpty()) Settings::setValue("Impressao/AbrirPdf", setting);
        PrinterSeam::disable();
        QString told;
        QStringList opens;
        Printer::setPdfNotifier([&](const QString &path) { told = path; });
        Printer::setPdfOpener([&](const QString &path) { opens << path; });
        p.print("Relação de Bairros");
        const QString pdf = p.endDoc();
        QCOMPARE(told, pdf);
        QCOMPARE(opens, opened ? QStringList{pdf} : QStringList());
    }

    // Without a printer the jobs of one run are the pages of one PDF, in order and each in its
    // job's orientation, told and opened once, when the outermost run ends; a job outside a run
    // is a PDF of its own.
    void runIsOnePdf() {
        // PDF output needs no printer; the page checks need pdfinfo and pdftotext.
        if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("há uma impressora instalada");
        if (!hasTool("pdfinfo") || !hasTool("pdftotext")) QSKIP("poppler-utils não instalado");
        PrinterSeam::disable();
        QStringList told, opens;
        Printer::setPdfNotifier([&](const QString &path) { told << path; });
        Printer::setPdfOpener([&](const QString &path) { opens << path; });
        QString pdf;
        {
            // Within a run every endDoc returns the same PDF path; nothing is told or opened until
            // the outermost run finishes.
            PrintRun run;
            p.print("Primeiro");
            pdf = p.endDoc();
            QVERIFY(!pdf.isEmpty());
            // Orientation is set per job, so the second job and its new page are landscape while
            // the fourth goes back to portrait.
            p.setOrientation(Orientation::Landscape);
            p.print("Segundo");
            p.newPage();
            p.print("Terceiro");
            QCOMPARE(p.endDoc(), pdf);
            {
                // A nested run adds no PDF of its own, and its finish() returns an empty string.
                PrintRun inner;
                p.print("Quarto");
                QCOMPARE(p.endDoc(), pdf);
                QCOMPARE(inner.finish(), QString());
            }
            QVERIFY(told.isEmpty() && opens.isEmpty());
            // Finishing the outermost run returns the PDF. Its destructor at the closing brace
            // does not tell or open it a second time, as the next two checks show.
            QCOMPARE(run.finish(), pdf);
        }
        QCOMPARE(told, QStringList{pdf});
        QCOMPARE(opens, QStringList{pdf});
        // The whole run wrote a single file.
        QCOMPARE(QDir(dir->path() + "/impressos").entryList(QDir::Files).size(), 1);
        QCOMPARE(pageTexts(pdf), (QStringList{"Primeiro", "Segundo", "Terceiro", "Quarto"}));
        // Page sizes in points: portrait, then two landscape pages with the sides swapped, then
        // portrait again.
        QCOMPARE(pageSizes(pdf, 4), (QStringList{"595 x 842", "842 x 595", "842 x 595", "595 x 842"}));

        // After the run, a job prints to a new PDF, which is opened on its own endDoc.
        p.print("Avulso");
        const QString lone = p.endDoc();
        QVERIFY(lone != pdf);
        QCOMPARE(opens, (QStringList{pdf, lone}));
        QCOMPARE(pageTexts(lone), QStringList{"Avulso"});
    }

    // A PDF is named after what it holds and whom it is for: the outermost titled run's title,
    // else the title an inner printout gives the open run, else "impressao"; two of the same
    // title never share a name.
    void pdfNamedAfterItsTitle_data() {
        // Columns: the run's title, the title an inner printout gives the open run, and the
        // expected start of the file name.
        QTest::addColumn<QString>("tituloDaCorrida");
        QTest::addColumn<QString>("tituloDeDentro");
        QTest::addColumn<QString>("inicio");
        // A run title wins over the inner title. The expected names are lower case without
        // accents, with "ª" as "a" and spaces as hyphens.
        QTest::newRow("run") << "Boletins 5ª Série A" << "Boletim Ana Lima" << "boletins-5a-serie-a-";
        // The double space in the inner title yields a single hyphen.
        QTest::newRow("inside") << "" << "Histórico  Ana Lima" << "historico-ana-lima-";
        QTest::newRow("none") << "" << "" << "impressao-";
    }
    void pdfNamedAfterItsTitle() {
        QFETCH(QString, tituloDaCorrida);
        QFETCH(QString, tituloDeDentro);
        QFETCH(QString, inicio);
        // Records the jobs and still writes their PDFs, so the returned paths are real files.
        PrinterSeam::enable(true);
        QStringList nomes;
        // The same titles are printed twice, to check that the second PDF does not take the first
        // one's name.
        for (int vez = 0; vez < 2; ++vez) {
            PrintRun run(tituloDaCorrida);
            // Gives the inner title to the run that is open; the row "run" shows the run's own
            // title taking precedence.
            PrintRun::nameOpenRun(tituloDeDentro);
            p.print("Um");
            const QString pdf = p.endDoc();
            p.print("Dois");
            QCOMPARE(p.endDoc(), pdf);
            QCOMPARE(run.finish(), pdf);
            nomes << QFileInfo(pdf).fileName();
            QVERIFY2(nomes.last().startsWith(inicio) && nomes.last().endsWith(QStringLiteral(".pdf")),
                     qPrintable(nomes.last()));
        }
        QVERIFY(nomes[0] != nomes[1]);
        // The title ends with its run: a job printed after it is named as ever.
        p.print("Avulso");
        QVERIFY(QFileInfo(p.endDoc()).fileName().startsWith(QStringLiteral("impressao-")));
    }

    // Runs ended out of order (an outer run ended, or destroyed, while one begun inside it is
    // still open, as when a slot run by a modal loop prints) are harmless: nothing is thrown, the
    // PDF is completed by the last run to end, and the next action makes a PDF of its own.
    void runsEndedOutOfOrder_data() {
        // Whether the outer run ends by finish() or by its destructor.
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("finish") << false;
        QTest::newRow("destroyed") << true;
    }
    void runsEndedOutOfOrder() {
        QFETCH(bool, destroyed);
        PrinterSeam::enable(true);
        // The outer run is opened and a job printed, then the inner run is opened before the outer
        // run ends.
        auto outer = std::make_unique<PrintRun>();
        p.print("Frente");
        const QString pdf = p.endDoc();
        auto inner = std::make_unique<PrintRun>();
        // The outer run ends while the inner run is still open; its finish() returns an empty
        // string, and the PDF stays open.
        if (destroyed) outer.reset();
        else QCOMPARE(outer->finish(), QString());
        p.print("Verso");
        // The job after the outer run ended still joins the same PDF.
        QCOMPARE(p.endDoc(), pdf);
        if (destroyed) inner.reset();
        else QCOMPARE(inner->finish(), pdf);
        if (hasTool("pdftotext")) QCOMPARE(pageTexts(pdf), (QStringList{"Frente", "Verso"}));

        // A run started afterwards gets a new PDF.
        PrintRun next;
        p.print("Outra");
        const QString other = p.endDoc();
        QVERIFY(other != pdf);
        QCOMPARE(next.finish(), other);
        if (hasTool("pdftotext")) QCOMPARE(pageTexts(other), QStringList{"Outra"});
        // In the "finish" row, finishing the outer run again returns an empty string; in the
        // "destroyed" row outer is already null.
        if (outer) QCOMPARE(outer->finish(), QString());   // ended once
    }

    // Two running copies printing into one folder in the same second never choose the same PDF:
    // every job of both is a whole PDF of its own.
    void twoCopiesNeverShareAPdfName() {
        if (!hasTool("pdftotext")) QSKIP("poppler-utils não instalado");
        std::vector<std::unique_ptr<QProcess>> copias;
        for (const QString &nome : {QStringLiteral("A"), QStringLiteral("B")}) {
            auto c = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child finds this variable in its environment and splits it on '|' into the
            // folder and the copy's name.
            env.insert(kOutraCopia, dir->path() + QLatin1Char('|') + nome);
            c->setProcessEnvironment(env);
            // The child's errors appear in this test's output, while its stdout stays free for the
            // "pronto"/"ok" handshake.
            c->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            // Starts this same executable, which main sends to imprimeComoOutraCopia.
            c->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(c->waitForStarted());
            while (!c->canReadLine()) QVERIFY(c->waitForReadyRead(60000));
            QCOMPARE(c->readLine().trimmed(), QByteArray("pronto"));
            copias.push_back(std::move(c));
        }
        // Releases both children only after both are ready, so their PDFs are named in the same
        // second.
        for (auto &c : copias) c->write("\n");
        for (auto &c : copias) {
            QVERIFY(c->waitForFinished(120000));
            QCOMPARE(c->readAllStandardOutput().trimmed(), QByteArray("ok"));
        }
        QStringList textos;
        const QDir pasta(dir->path() + "/impressos");
        // Collects the page texts of every PDF in the folder. If two jobs had shared a name, a
        // file would have been overwritten or its pages merged, and the sorted lists would differ.
        for (const QString &f : pasta.entryList({"*.pdf"}, QDir::Files)) textos << pageTexts(pasta.filePath(f));
        textos.sort();
        QStringList esperados;
        for (const QString &nome : {QStringLiteral("A"), QStringLiteral("B")})
            for (int i = 0; i < kTrabalhosPorCopia; ++i) esperados << QStringLiteral("%1%2").arg(nome).arg(i);
        esperados.sort();
        QVERIFY2(textos == esperados, qPrintable(textos.join(QLatin1Char('|'))));
    }

    // The seam still records each job of a run apart, its PDF shared; a run ended by a failure
    // keeps the pages of the jobs that ended before it.
    void failedRunKeepsTheJobsEnded() {
        // Skipped without pdfinfo and pdftotext.
        if (!hasTool("pdfinfo") || !hasTool("pdftotext")) QSKIP("poppler-utils não instalado");
        PrinterSeam::enable(true);
        // As the checks below show, the first two endDocs succeed and the third throws
        // err::Printer.
        PrinterSeam::failNext(false, 2);
        try {
            // When the exception leaves this scope, the run is destroyed and the PDF keeps the
            // pages of the two jobs that ended.
            PrintRun run;
            for (const char *text : {"Um", "Dois", "Três"}) {
                p.print(text);
                p.endDoc();
            }
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::Printer);
        }
        const QList<PrintJob> jobs = PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].texts(), QStringList{"Um"});
        // Each job of the run is recorded on its own, with the shared PDF's path.
        QCOMPARE(jobs[1].pdfPath, jobs[0].pdfPath);
        QCOMPARE(pageTexts(jobs[0].pdfPath), (QStringList{"Um", "Dois"}));
    }

    // Rows that differ only in letter case ("Times new Roman", "Ms Serif") expect the same
    // installed font.
    void fontNamesMapToInstalledFonts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("installed");
        QTest::newRow("Times New Roman") << "Times New Roman" << "LiberationSerif";
        QTest::newRow("Times new Roman") << "Times new Roman" << "LiberationSerif";
        QTest::newRow("MS Serif") << "Ms Serif" << "LiberationSerif";
        QTest::newRow("Arial") << "Arial" << "LiberationSans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "LiberationSans";
        QTest::newRow("Verdana") << "Verdana" << "LiberationSans";
        QTest::newRow("Courier") << "Courier" << "LiberationMono";
        QTest::newRow("Courier New") << "Courier New" << "LiberationMono";
        QTest::newRow("Fixedsys") << "Fixedsys" << "LiberationMono";
    }
    void fontNamesMapToInstalledFonts() {
        QFETCH(QString, name);
        QFETCH(QString, installed);
        if (!hasTool("pdffonts")) QSKIP("pdffonts não instalado");
        PrinterSeam::enable(true);
        p.setFontName(name);
        p.setFontBold(false);
        ImprimeTexto(20, 20, "Fonte de teste");
        const QString path = p.endDoc();
        // The recorded item keeps the name as requested; the replacement font shows only in the
        // PDF.
        QCOMPARE(PrinterSeam::lastJob().items.first().font, name);   // as the program asked
        const QString fonts = runTool("pdffonts", {path});
        QVERIFY2(fonts.contains(installed), qPrintable(fonts));
    }

    // A landscape job writes a page with the portrait sides swapped, and the next job is portrait
    // again.
    void landscapePdfPage() {
        if (!hasTool("pdfinfo")) QSKIP("pdfinfo não instalado");
        PrinterSeam::enable(true);
        p.setOrientation(Orientation::Landscape);
        p.print("Ata");
        const QString path = p.endDoc();
        QVERIFY(!path.isEmpty());
        QCOMPARE(PrinterSeam::lastJob().pdfPath, path);
        QVERIFY(runTool("pdfinfo", {path}).contains("842 x 595"));
        p.print("Lista");
        const QString portrait = p.endDoc();
        QVERIFY(runTool("pdfinfo", {portrait}).contains("595 x 842"));
    }

    void unwritablePdfFolderIsPrinterError() {
        // Creating a file where a folder is expected makes ".../arquivo/sub" impossible to create.
        QFile blocker(dir->path() + "/arquivo");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Settings::setValue("Impressao/PastaPdf", dir->path() + "/arquivo/sub");
        PrinterSeam::enable(true);
        p.print("x");
        try {
            p.endDoc();
            QFAIL("no error");
        } catch (const Error &e) {
            QCOMPARE(e.number(), err::Printer);
        }
        // The failed job is not recorded.
        QVERIFY(PrinterSeam::jobs().isEmpty());
        Settings::setValue("Impressao/PastaPdf", QString());
    }

private:
    // Takes y before x, and prints with print(), so the line also ends.
    void ImprimeTexto(double y, double x, const QString &t) {
        p.setCurrentY(y);
        p.setCurrentX(x);
        p.print(t);
    }
};

// The same executable also plays another running copy printing into the same folder.
int main(int argc, char *argv[]) {
    // A QApplication is created, not a core one, because the tests print widgets and measure
    // fonts.
    QApplication app(argc, argv);
    // The child branch runs before any test setup and exits with the child's own result.
    if (qEnvironmentVariableIsSet(kOutraCopia)) {
        const QStringList partes = qEnvironmentVariable(kOutraCopia).split(QLatin1Char('|'));
        return imprimeComoOutraCopia(partes.value(0), partes.value(1));
    }
    // Fixes the screen resolution at 96 dpi, so the 192 × 96 pixel widget in
    // printFormIsAJobOfItsOwn measures 50.8 × 25.4 mm.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestPrinter tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "test_printer.moc"
