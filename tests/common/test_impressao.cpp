// The shared print helpers: positioned text, the standard page header and footer, month names.
#include "common/Padrao.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "support/Fixture.h"
#include "support/Pages.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace qv;

namespace {

// Both wordPosition and the ink probe in renderedPageShowsTheTextsInPlace subtract or add this
// margin to compare against the printer's own coordinates. For example, a PDF x of 85.04 pt is 30
// mm, which is column 25 of the printable area.
constexpr double kMarginMm = 5;   // the printable area starts this far into the PDF page

// A rectangle given by its top-left (x1, y1) and bottom-right (x2, y2) corners, in mm. In
// headerAndFooterPage each box is expanded into the four line items the header or footer must
// draw.
struct Box { double x1, y1, x2, y2; };

// The PDF checks call this first and skip, rather than fail, when the tool cannot be found on the
// PATH.
bool hasTool(const QString &tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

// Only standard output is kept. A run that has not finished within 60 seconds yields an empty
// string, so the checks that follow fail for lack of text instead of waiting.
QString runTool(const QString &tool, const QStringList &args) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page position (mm from the printable area's top-left) of the first word `word` in the
// `pdftotext -bbox` output of page 1.
QPointF wordPosition(const QString &bbox, const QString &word) {
    // This matches each word element of the bbox XML output. It captures xMin, yMin and the word
    // text, and matches xMax and yMax without keeping them. The object is static, so the pattern
    // is compiled only once.
    static const QRegularExpression re(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">([^<]*)</word>"));
    auto it = re.globalMatch(bbox);
    while (it.hasNext()) {
        auto m = it.next();
        // The word must match exactly, and the first match wins. The coordinates are points from
        // the page edge, turned into mm (×25.4/72) and shifted by the margin. For example, a yMin
        // of 779.5 pt is 275 mm, which is row 270.
        if (m.captured(3) == word)
            return QPointF(m.captured(1).toDouble() * 25.4 / 72 - kMarginMm,
                           m.captured(2).toDouble() * 25.4 / 72 - kMarginMm);
    }
    // This sentinel lies far outside the 1 to 1.5 mm tolerances, so a missing word fails the
    // position check instead of passing near 0,0.
    return QPointF(-1000, -1000);
}

}  // namespace

// Each test gets a fresh program folder. The header and footer read the school record from
// Padrao::Banco, and the printer is the same singleton in every test.
class TestImpressao : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // This is the same Printer object across tests, so cleanup calls killDoc to drop any document
    // a failed test left open.
    Printer &p = Printer::instance();

    // This fills every Empresa field that the header and footer print, in the placeholders' order.
    // Only Bairro varies: init passes an empty string and nullFieldsPrintAsNothing passes a null.
    // Telefone, DDD and Estado give the footer its "(11) 3241-5566" and "Campinas-MG".
    void setSchool(const QVariant &bairro) {
        fx->exec("Update Empresa Set Nome = ?, Telefone = ?, Cidade = ?, endereco = ?, Numero = ?, "
                 "Bairro = ?, CEP = ?, DDD = ?, Estado = ?",
                 {QString("Colégio São José"), QString("3241-5566"), QString("Campinas"),
                  QString("  Rua Das Flores "), QString("120"), bairro, QString("13.480-000"),
                  QString("11"), QString("MG")});
    }

    // The database is opened into Padrao::Banco before Cabecalho and Rodape, which take the
    // school's data from it. endDoc then closes the job, so PrinterSeam::lastJob holds this page.
    void printPage() {
        Padrao::Banco = qv::Database::open(fx->databasePath());
        Padrao::Cabecalho();
        Padrao::Rodape();
        p.endDoc();
    }

private slots:
    // The fixed clock makes the header's issue date always read "14/12/2026".
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
        setSchool(QString(""));
    }
    // The open document is discarded before the fixture removes the folder.
    void cleanup() {
        p.killDoc();
        fx.reset();
    }

    // ImprimeEm takes the row before the column, and the following print starts at column 0, one
    // text height lower. Here "Linha" is printed at 40,10 and "Seguinte" at 0, 40 + textHeight().
    void imprimeEmTakesTheRowFirst() {
        p.setFontName("Times New Roman");
        p.setFontSize(10);
        const int y = 40, x = 10;
        Padrao::ImprimeEm(y, x, "Linha");
        p.print("Seguinte");
        p.endDoc();
        const PrintJob job = PrinterSeam::lastJob();
        const PrintItem *a = job.findText("Linha");
        QVERIFY(a);
        QCOMPARE(a->y, 40.0);
        QCOMPARE(a->x, 10.0);
        const PrintItem *b = job.findText("Seguinte");
        QCOMPARE(b->x, 0.0);
        QCOMPARE(b->y, 40.0 + p.textHeight());
    }

    // The header draws four boxes and the footer one. Each box is drawn as four separate lines,
    // and their order in the job is checked.
    void headerAndFooterPage() {
        printPage();
        const PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        QCOMPARE(job.orientation, Orientation::Portrait);

        // Every box, as four lines: left, right, top, bottom.
        const Box boxes[] = {{10, 0, 200, 10}, {10, 15, 65, 22}, {70, 15, 200, 22},
                             {10, 25, 200, 32}, {10, 268, 200, 278}};
        // Only line items are kept here, so texts between the lines do not shift the b * 4 + s
        // indexing below.
        QList<PrintItem> lines;
        for (const PrintItem &it : job.items)
            if (it.kind == PrintItem::Line) lines.append(it);
        // Five boxes of four sides each give 20 lines. Any extra or missing line fails here,
        // before the positions are compared.
        QCOMPARE(lines.size(), 20);
        for (int b = 0; b < 5; ++b) {
            const Box &x = boxes[b];
            // The sides are listed as left, right, top and bottom. For the box {10, 15, 65, 22},
            // that gives 10,15→10,22; 65,15→65,22; 10,15→65,15; and 10,22→65,22.
            const Box sides[] = {{x.x1, x.y1, x.x1, x.y2}, {x.x2, x.y1, x.x2, x.y2},
                                 {x.x1, x.y1, x.x2, x.y1}, {x.x1, x.y2, x.x2, x.y2}};
            for (int s = 0; s < 4; ++s) {
                const PrintItem &l = lines[b * 4 + s];
                QCOMPARE(l.x, sides[s].x1);
                QCOMPARE(l.y, sides[s].y1);
                QCOMPARE(l.x2, sides[s].x2);
                QCOMPARE(l.y2, sides[s].y2);
            }
        }

        // The school's name is printed upper-cased, in bold Times New Roman 14, at row 3 and
        // column 65 of the top box.
        const PrintItem *nome = job.findText("COLÉGIO SÃO JOSÉ");
        QVERIFY(nome);
        QCOMPARE(nome->y, 3.0);
        QCOMPARE(nome->x, 65.0);
        QCOMPARE(nome->font, QString("Times New Roman"));
        QCOMPARE(nome->size, 14.0);
        QVERIFY(nome->bold);

        // On failure, QVERIFY2 lists every printed text, so a date in another format shows up.
        const PrintItem *emissao = job.findText("Emissão: 14/12/2026");
        QVERIFY2(emissao, qPrintable(job.texts().join(" | ")));
        QCOMPARE(emissao->y, 17.0);
        QCOMPARE(emissao->x, 12.0);
        QCOMPARE(emissao->size, 9.0);
        QVERIFY(!emissao->bold);

        // The area code and state are the record's; the empty Bairro is left out with its " - ".
        const PrintItem *l1 = job.findText(
            "Instituição: Colégio São José -  Telefone: (11) 3241-5566  -  Campinas-MG");
        QVERIFY2(l1, qPrintable(job.texts().join(" | ")));
        QCOMPARE(l1->y, 270.0);
        QCOMPARE(l1->x, 25.0);
        QVERIFY(l1->bold);
        QCOMPARE(l1->size, 10.0);
        // The street stored as "  Rua Das Flores " comes out trimmed. With no Bairro, nothing but
        // " -  " stands between the number and "CEP".
        const PrintItem *l2 = job.findText("Endereço  : Rua Das Flores, 120 -  CEP : 13.480-000");
        QVERIFY2(l2, qPrintable(job.texts().join(" | ")));
        QCOMPARE(l2->y, 274.0);
        QCOMPARE(l2->x, 25.0);
    }

    // The school record's fields at their full lengths are printed whole, smaller if need be,
    // inside the header's and the footer's boxes.
    void longSchoolRecordPrintedWhole() {
        const QString nome = QStringLiteral("Centro Educacional Professora Maria Aparecida de Souza Lemos");
        // This guards the literal itself, so the test keeps covering a 60-character name.
        QCOMPARE(nome.size(), 60);
        fx->exec("Update Empresa Set Nome = ?, Telefone = ?, Cidade = ?, endereco = ?, Numero = ?, Bairro = ?, CEP = ?",
                 {nome, QString("3241-55667"), QString("Santa Bárbara D'oeste Sul"),
                  QString("Avenida Marechal Deodoro Da Fonseca Lima"), QString("1200"),
                  QString("Jardim Das Palmeiras Sul"), QString("13.480-000")});
        printPage();
        const PrintJob job = PrinterSeam::lastJob();
        // An empty list means the support helper's layout check found nothing wrong on the page.
        QCOMPARE(qvtest::layoutFaults(job), QStringList());
        QVERIFY(job.findText(nome.toUpper()));
        QVERIFY(job.findTextStarting(QStringLiteral("Instituição: ") + nome));
        // 200 mm is the right side of every header and footer box, so no text may reach past it.
        for (const PrintItem &it : job.items)
            if (it.kind == PrintItem::Text) QVERIFY2(Printer::extent(it).right() <= 200, qPrintable(it.text));
    }

    // Arial is set first, so the checks below show that Cabecalho sets its own font. They also fix
    // the state it leaves behind: Times New Roman 10, not bold. Rodape leaves size 10, bold.
    void printerStateAfterHeaderAndFooter() {
        Padrao::Banco = qv::Database::open(fx->databasePath());
        p.setFontName("Arial");
        Padrao::Cabecalho();
        QCOMPARE(p.fontName(), QString("Times New Roman"));
        QCOMPARE(p.fontSize(), 10.0);
        QVERIFY(!p.fontBold());
        Padrao::Rodape();
        QCOMPARE(p.fontSize(), 10.0);
        QVERIFY(p.fontBold());
    }

    // A null Bairro must give the same address line as the empty one set in init.
    void nullFieldsPrintAsNothing() {
        setSchool(QVariant());
        printPage();
        QVERIFY(PrinterSeam::lastJob().findText(
            "Endereço  : Rua Das Flores, 120 -  CEP : 13.480-000"));
    }

    // The footer of any school: its own area code and state, and nothing of a part its record
    // leaves empty (no "()", no dangling " - ", no label without its value).
    void footerOfAnySchool_data() {
        // The list's order matches the placeholders of the Update in footerOfAnySchool.
        QTest::addColumn<QStringList>("campos");   // Nome Telefone DDD Cidade Estado endereco Numero Bairro CEP
        QTest::addColumn<QString>("linha1");
        QTest::addColumn<QString>("linha2");       // empty: not printed
        const QString mt = "Escola Estadual Rio Guaporé";
        const QString vila = "Vila Bela Da Santíssima Trindade";
        QTest::newRow("Mato Grosso")
            << QStringList{mt, "3259-1000", "65", vila, "mt", "Rua Do Guaporé", "15", "Centro", "78.245-000"}
            << "Instituição: " + mt + " -  Telefone: (65) 3259-1000  -  " + vila + "-MT"
            << "Endereço  : Rua Do Guaporé, 15 - Centro -  CEP : 78.245-000";
        // With no DDD, the phone goes without "()". With no state, nothing follows the city. With
        // Numero, Bairro and CEP empty, the address line holds only the street.
        QTest::newRow("sem DDD nem estado")
            << QStringList{mt, "3259-1000", "", vila, "", "Rua Do Guaporé", "", "", ""}
            << "Instituição: " + mt + " -  Telefone: 3259-1000  -  " + vila
            << "Endereço  : Rua Do Guaporé";
        // With no phone and no city, only the state follows the name. The "mt" stored in the first
        // row is printed as "MT".
        QTest::newRow("DDD sem telefone")
            << QStringList{mt, "", "65", "", "MT", "", "15", "Centro", ""}
            << "Instituição: " + mt + "  -  MT" << "Endereço  : 15 - Centro";
        QTest::newRow("só o CEP")
            << QStringList{"", "", "", "", "", "", "", "", "78.245-000"} << "" << "Endereço  : CEP : 78.245-000";
        // Fields holding a single blank count as empty, so no footer text is printed at all.
        QTest::newRow("em branco")
            << QStringList{" ", " ", " ", " ", " ", " ", " ", " ", " "} << "" << "";
    }
    void footerOfAnySchool() {
        QFETCH(QStringList, campos);
        QFETCH(QString, linha1);
        QFETCH(QString, linha2);
        QVariantList valores;
        for (const QString &c : campos) valores << c;
        fx->exec("Update Empresa Set Nome = ?, Telefone = ?, DDD = ?, Cidade = ?, Estado = ?, endereco = ?, "
                 "Numero = ?, Bairro = ?, CEP = ?", valores);
        // The seam is enabled here, as in the other tests that read the job's pdfPath.
        PrinterSeam::enable(true);
        printPage();
        const PrintJob job = PrinterSeam::lastJob();
        QStringList rodape;
        for (const PrintItem &it : job.items)
            if (it.kind == PrintItem::Text && it.y >= 268) rodape << it.text;
        QStringList esperado;
        for (const QString &l : {linha1, linha2})
            if (!l.isEmpty()) esperado << l;
        QCOMPARE(rodape, esperado);
        // As read back from the PDF, where no other school's area code or state appears.
        if (!hasTool("pdftotext")) QSKIP("pdftotext não instalado");
        const QString text = runTool("pdftotext", {"-layout", job.pdfPath, "-"}).simplified();
        for (const QString &l : esperado) QVERIFY2(text.contains(l.simplified()), qPrintable(text));
        // "(19)" and "-SP" appear in none of the rows' data, and "()" would be an area code with
        // nothing in it.
        QVERIFY2(!text.contains("(19)") && !text.contains("-SP") && !text.contains("()"), qPrintable(text));
    }

    // The first Cabecalho sets TabelaAberta. The name is then changed in the table, and the second
    // page must show the new name with the same number of items.
    void headerReopensTheSchoolOnEveryPage() {
        Padrao::Banco = qv::Database::open(fx->databasePath());
        Padrao::Cabecalho();
        QVERIFY(Padrao::TabelaAberta);
        fx->exec("Update Empresa Set Nome = ?", {QString("Escola Nova")});
        p.newPage();
        Padrao::Cabecalho();
        p.endDoc();
        const PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.onPage(1).size(), job.onPage(2).size());
        QVERIFY(job.findText("COLÉGIO SÃO JOSÉ")->page == 1);
        QCOMPARE(job.findText("ESCOLA NOVA")->page, 2);
    }

    // After the first header has run, Empresa is dropped, so the second header cannot read it. It
    // shows exactly one message and clears TabelaAberta.
    void headerGoesOnWhenTheSchoolTableIsMissing() {
        Padrao::Banco = qv::Database::open(fx->databasePath());
        Padrao::Cabecalho();
        p.endDoc();
        fx->exec("Drop Table Empresa");
        MessageBoxSeam::clear();
        Padrao::Cabecalho();
        p.endDoc();
        QVERIFY(!Padrao::TabelaAberta);
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QVERIFY2(MessageBoxSeam::last().text.contains("os dados da escola"), qPrintable(MessageBoxSeam::last().text));
        // The page is still printed, with what the school record held before.
        const PrintJob job = PrinterSeam::lastJob();
        QVERIFY(job.findTextStarting("Emissão: "));
        QVERIFY(job.findText("COLÉGIO SÃO JOSÉ"));
    }

    // The first job is printed in landscape. The header and footer job that follows must come out
    // portrait even though the orientation was not set back.
    void portraitAfterALandscapeJob() {
        Padrao::Banco = qv::Database::open(fx->databasePath());
        p.setOrientation(Orientation::Landscape);
        Padrao::ImprimeEm(10, 10, "Ata");
        p.endDoc();
        Padrao::Cabecalho();
        Padrao::Rodape();
        p.endDoc();
        const QList<PrintJob> jobs = PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].orientation, Orientation::Landscape);
        QCOMPARE(jobs[1].orientation, Orientation::Portrait);
    }

    // simplified() also joins the footer's double blanks, so the strings below use single blanks.
    void pdfPageHoldsTheTextsInPlace() {
        if (!hasTool("pdftotext")) QSKIP("pdftotext não instalado");
        PrinterSeam::enable(true);
        printPage();
        const QString pdf = PrinterSeam::lastJob().pdfPath;
        QVERIFY(QFileInfo::exists(pdf));
        // pdftotext gives runs of blanks back as one.
        const QString text = runTool("pdftotext", {"-layout", pdf, "-"}).simplified();
        const QString texts[] = {
            "COLÉGIO SÃO JOSÉ", "Emissão: 14/12/2026",
            "Instituição: Colégio São José - Telefone: (11) 3241-5566 - Campinas-MG",
            "Endereço : Rua Das Flores, 120 - CEP : 13.480-000"};
        for (const QString &e : texts) QVERIFY2(text.contains(e), qPrintable(text));

        // Positions: each text's top-left lies at its row and column (within the font's
        // internal leading).
        const QString bbox = runTool("pdftotext", {"-bbox", pdf, "-"});
        struct Expect { QString word; double x, y; };
        // The tolerances, 1 mm across and 1.5 mm down, allow for the font's internal leading above
        // the glyphs.
        const Expect expected[] = {{"COLÉGIO", 65, 3}, {"Emissão:", 12, 17},
                                   {"Instituição:", 25, 270}, {"Endereço", 25, 274}};
        for (const Expect &e : expected) {
            const QPointF at = wordPosition(bbox, e.word);
            QVERIFY2(qAbs(at.x() - e.x) < 1.0 && qAbs(at.y() - e.y) < 1.5,
                     qPrintable(QString("%1 at %2,%3").arg(e.word).arg(at.x()).arg(at.y())));
        }
    }

    void renderedPageShowsTheTextsInPlace() {
        if (!hasTool("pdftoppm")) QSKIP("pdftoppm não instalado");
        PrinterSeam::enable(true);
        printPage();
        const QString pdf = PrinterSeam::lastJob().pdfPath;
        QVERIFY(QFileInfo::exists(pdf));
        // -singlefile makes pdftoppm write base + ".png" with no page suffix, and that is the name
        // read below.
        const QString base = QFileInfo(pdf).absolutePath() + "/pagina";
        const double dpi = 100;
        QProcess tool;
        tool.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", "-singlefile", pdf, base});
        QVERIFY(tool.waitForFinished(60000));
        QImage page(base + ".png");
        QVERIFY(!page.isNull());
        // Pixels are turned back into mm: 827 px × 25.4 / 100 = 210.06, which rounds to 210.
        QCOMPARE(qRound(page.width() * 25.4 / dpi), 210);   // A4 portrait

        // Dark pixels in a rectangle given in mm from the printable area's top-left.
        auto ink = [&](double x1, double y1, double x2, double y2) {
            int dark = 0;
            // This turns mm in the printable area into a pixel index. For example, (65 + 5) × 100
            // / 25.4 = 275.6, truncated to 275. Both bounds of the loops are inclusive.
            auto px = [&](double mm) { return int((mm + kMarginMm) * dpi / 25.4); };
            for (int y = px(y1); y <= px(y2); ++y)
                for (int x = px(x1); x <= px(x2); ++x)
                    if (qGray(page.pixel(x, y)) < 128) ++dark;
            return dark;
        };
        // The school's name at row 3, column 65 inside the top box, nothing to its left.
        QVERIFY(ink(65, 3, 110, 8) > 20);
        // This strip lies between the box's left side at 10 and the name at 65, half a mm clear of
        // the lines.
        QVERIFY(ink(11, 1.5, 63.5, 8.5) == 0);
        // "Emissão: " and the date at row 17, column 12 in the first small box.
        QVERIFY(ink(12, 17, 40, 21) > 20);
        QVERIFY(ink(71, 16, 199, 21) == 0);   // the title box stays empty
        QVERIFY(ink(11, 26, 199, 31) == 0);   // and so does the band
        // The footer's two lines at rows 270 and 274, from column 25.
        QVERIFY(ink(25, 270, 100, 273) > 20);
        QVERIFY(ink(25, 274, 100, 277) > 20);
        QVERIFY(ink(11, 269, 23.5, 277) == 0);
        // The boxes' sides.
        QVERIFY(ink(9.7, 2, 10.3, 8) > 0);
        QVERIFY(ink(199.7, 270, 200.3, 276) > 0);
        QVERIFY(ink(30, 277.7, 190, 278.3) > 0);
        // Nothing between the header and the footer.
        QVERIFY(ink(0, 40, 200, 260) == 0);
    }

    // Only the two-digit texts "01" to "12" give a name. An unpadded, blank-led, empty or
    // out-of-range month gives "".
    void nomeDoMes_data() {
        QTest::addColumn<QString>("mes");
        QTest::addColumn<QString>("nome");
        QTest::newRow("01") << "01" << "janeiro";
        QTest::newRow("03") << "03" << "março";
        QTest::newRow("12") << "12" << "dezembro";
        QTest::newRow("13") << "13" << "";
        QTest::newRow("one digit") << "3" << "";
        QTest::newRow("leading space") << " 3" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("00") << "00" << "";
    }
    void nomeDoMes() {
        QFETCH(QString, mes);
        QFETCH(QString, nome);
        QCOMPARE(Padrao::NomeDoMes(mes), nome);
    }
};

QTEST_MAIN(TestImpressao)
#include "test_impressao.moc"
