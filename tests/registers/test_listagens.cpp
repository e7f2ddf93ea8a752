// The professions and neighbourhoods listings read back through the printer seam: rows and their
// millimetres, page breaks, the count and page number, the progress marks and the empty table.
#include "support/Fixture.h"
#include "support/Pages.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "registers/Listagens.h"

#include <QLabel>
#include <QStatusBar>
#include <QtTest>
#include <memory>

// Each test fills tblProfissoes or tblBairros through the fixture, runs a listing by its command
// name and reads back the job PrinterSeam recorded. Positions are compared exactly by page, y and
// x, so moving any item by even one unit fails the test that places it. The neighbourhoods and
// professions listings differ in row step (5 against 4), code format and where the count and page
// number sit, so each has its own set of placement tests.
class TestListagens : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Inserts n professions named with a three-digit, zero-padded number, e.g. i = 7 gives
    // "profissão 007", so alphabetical order equals insertion order and the last row's name is
    // known in advance. The listing prints them with a capital initial, which is why tests look
    // for "Profissão 053".
    void profissoes(int n)
    {
        for (int i = 1; i <= n; ++i)
            fx->exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"),
                     {QStringLiteral("profissão %1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    // Same as profissoes for tblBairros: i = 40 gives "bairro 040", printed as "Bairro 040".
    void bairros(int n)
    {
        for (int i = 1; i <= n; ++i)
            fx->exec(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"),
                     {QStringLiteral("bairro %1").arg(i, 3, 10, QLatin1Char('0'))});
    }
    // Returns every text item starting with the prefix, in recorded order and across all pages.
    // Tests use it where the same text (page number, header, title, footer) may appear more than
    // once and the count or the page of each copy matters.
    static QList<qv::PrintItem> textos(const qv::PrintJob &job, const QString &inicio)
    {
        QList<qv::PrintItem> achados;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Text && i.text.startsWith(inicio)) achados << i;
        return achados;
    }
    // Checks an item's page and position. QVERIFY and QCOMPARE here return only from this helper,
    // so the calling test goes on after a failure; the null check keeps a missing item from being
    // dereferenced.
    static void em(const qv::PrintItem *i, int pagina, double y, double x)
    {
        QVERIFY(i);
        QCOMPARE(i->page, pagina);
        QCOMPARE(i->y, y);
        QCOMPARE(i->x, x);
    }
    // Opens its own connection on the fixture's file, looks among the index names of tblProfissoes
    // for "Alfa" ignoring case, then closes that connection so it holds nothing open while later
    // listings run.
    bool temAlfa()
    {
        auto db = qv::Database::open(fx->databasePath());
        const bool tem = db->indexNames(QStringLiteral("tblProfissoes")).contains(QStringLiteral("Alfa"), Qt::CaseInsensitive);
        db->close();
        return tem;
    }

private slots:
    // A new fixture per test, so rows added by one test never reach the next; cleanup destroys it.
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    void comandosRegistrados()
    {
        QVERIFY(qv::Forms::hasCommand(QStringLiteral("ListaProfissoes")));
        QVERIFY(qv::Forms::hasCommand(QStringLiteral("ListaBairros")));
    }

    // Rows are inserted out of alphabetical order and one in lowercase: the listing sorts them and
    // capitalises the first letter, while the code column keeps insertion order padded to four
    // digits (Zelador, inserted first, is 0001). Rows step 4 from y 35 (35, 39, 43); the rule sits
    // 4 below the last row and the count 5 below the rule.
    void tresProfissoesEmOrdemAlfabetica()
    {
        for (const char *p : {"Zelador", "Advogado", "médico"})
            fx->exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {QString::fromUtf8(p)});
        QVERIFY(qv::Forms::runCommand(QStringLiteral("ListaProfissoes")));
        // One run makes exactly one print job.
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.orientation, qv::Orientation::Portrait);
        em(job.findText(QStringLiteral("Relação das profissões cadastradas (Ordem alfabética)")), 1, 17, 80);
        em(job.findText(QStringLiteral("Profissão")), 1, 26, 72);
        em(job.findText(QStringLiteral("Código")), 1, 26, 147);
        em(job.findText(QStringLiteral("Advogado")), 1, 35, 72);
        em(job.findText(QStringLiteral("0002")), 1, 35, 147);
        em(job.findText(QStringLiteral("Médico")), 1, 39, 72);
        em(job.findText(QStringLiteral("0003")), 1, 39, 147);
        em(job.findText(QStringLiteral("Zelador")), 1, 43, 72);
        em(job.findText(QStringLiteral("0001")), 1, 43, 147);
        // The rule is found by its first 40 hyphens, since only its start is fixed here.
        em(job.findTextStarting(QString(40, QLatin1Char('-'))), 1, 47, 10);
        em(job.findText(QStringLiteral("Qtde: 3")), 1, 52, 10);
        em(job.findText(QStringLiteral("Pág.: 1")), 1, 260, 100);
        QCOMPARE(job.findText(QStringLiteral("Advogado"))->font, QStringLiteral("Ms Serif"));
        QCOMPARE(job.findText(QStringLiteral("Advogado"))->size, 10.0);
        QVERIFY(!job.findText(QStringLiteral("Advogado"))->bold);
        QVERIFY(!job.findTextStarting(QStringLiteral("Instituição")));   // no footer
        QVERIFY(temAlfa());   // the listing leaves the index it reads by
    }

    // The hyphen rule ends at the header boxes' right edge, and nothing of either listing
    // crosses the printable area, on the recorded job nor on the rendered pages.
    void nadaForaDaAreaDeImpressao_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::newRow("profissões") << "ListaProfissoes";
        QTest::newRow("bairros") << "ListaBairros";
    }
    void nadaForaDaAreaDeImpressao()
    {
        QFETCH(QString, comando);
        // A long school name and 60 rows in each table make either listing run to two pages, so
        // the job checked holds long text and a page break.
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?"),
                 {QStringLiteral("Centro Educacional Nossa Senhora Aparecida de Campinas")});
        for (int i = 1; i <= 60; ++i) {
            const QString nome = QStringLiteral("Nome comprido %1").arg(i);
            fx->exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {nome});
            fx->exec(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"), {nome});
        }
        qv::PrinterSeam::enable(true);
        QVERIFY(qv::Forms::runCommand(comando));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        // Each entry describes one item outside the area; joining them with newlines makes the
        // failure list them all.
        const QStringList fora = qvtest::itemsOutsidePrintableArea(job);
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join('\n')));
        const qv::PrintItem *regua = job.findTextStarting(QString(40, QLatin1Char('-')));
        QVERIFY(regua);
        // The right edge comes from Printer::extent, which measures the item, not from its
        // recorded x alone.
        const double fim = qv::Printer::extent(*regua).right();
        QVERIFY2(fim > 197 && fim <= 200, qPrintable(QString::number(fim)));
        // Placed after the checks on the recorded job, so those still run where pdftoppm is
        // missing; only the check on rendered ink is skipped.
        if (!qvtest::canRenderPdf()) QSKIP("pdftoppm não instalado");
        const QStringList tinta = qvtest::inkOutsidePrintableArea(job);
        QVERIFY2(tinta.isEmpty(), qPrintable(tinta.join('\n')));
    }

    // 53 rows fill page 1: row k sits at 35 + 4 × (k − 1), so row 53 is at 243 and the rule at
    // 247, leaving no room for the count, which opens page 2 at y 40.
    void contagemSozinhaNumaPaginaNova()
    {
        profissoes(53);
        qv::Forms::runCommand(QStringLiteral("ListaProfissoes"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        em(job.findText(QStringLiteral("Profissão 053")), 1, 243, 72);
        em(job.findTextStarting(QString(40, QLatin1Char('-'))), 1, 247, 10);
        em(job.findText(QStringLiteral("Qtde: 53")), 2, 40, 10);
        const auto paginas = textos(job, QStringLiteral("Pág.: "));
        QCOMPARE(paginas.size(), 1);   // the page left before the count carries none
        em(&paginas.first(), 2, 260, 100);
        QCOMPARE(paginas.first().text, QStringLiteral("Pág.: 1"));
        // The count's page has the header but no title or heads, and no page has a footer.
        QCOMPARE(job.findTextStarting(QStringLiteral("Emissão: "))->page, 1);
        // Both pages carry the "Emissão: " header, while the title appears once, on page 1.
        QCOMPARE(textos(job, QStringLiteral("Emissão: ")).size(), 2);
        QCOMPARE(textos(job, QStringLiteral("Emissão: ")).last().page, 2);
        QCOMPARE(textos(job, QStringLiteral("Relação das profissões")).size(), 1);
        QVERIFY(!job.findTextStarting(QStringLiteral("Instituição")));
        QCOMPARE(job.findText(QStringLiteral("Qtde: 53"))->font, QStringLiteral("Ms Serif"));
    }

    // One row more than contagemSozinhaNumaPaginaNova: row 54 moves to the top of page 2 (y 35),
    // each page gets its own number, at x 90 on page 1 and x 100 on page 2, and the count follows
    // at 44, that is 35 + 4 for the rule and 5 more.
    void quebraDePagina()
    {
        profissoes(54);
        qv::Forms::runCommand(QStringLiteral("ListaProfissoes"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        const auto paginas = textos(job, QStringLiteral("Pág.: "));
        QCOMPARE(paginas.size(), 2);
        em(&paginas[0], 1, 260, 90);
        QCOMPARE(paginas[0].text, QStringLiteral("Pág.: 1"));
        em(&paginas[1], 2, 260, 100);
        QCOMPARE(paginas[1].text, QStringLiteral("Pág.: 2"));
        em(job.findText(QStringLiteral("Profissão 054")), 2, 35, 72);
        QCOMPARE(textos(job, QStringLiteral("Relação das profissões")).size(), 2);
        // Page 1, ended by the break, carries the footer; the last page does not.
        QVERIFY(job.findTextStarting(QStringLiteral("Instituição")));   // footer of page 1
        QCOMPARE(job.findTextStarting(QStringLiteral("Instituição"))->page, 1);
        em(job.findText(QStringLiteral("Qtde: 54")), 2, 44, 10);
    }

    // Neighbourhood rows step 5: row 40 is at 35 + 5 × 39 = 230, the rule 5 below at 235 and the
    // count 5 below that at 240, at x 154. The code is printed unpadded ("1" at x 60), unlike the
    // professions' four digits.
    void quarentaBairros()
    {
        bairros(40);
        QVERIFY(qv::Forms::runCommand(QStringLiteral("ListaBairros")));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        em(job.findText(QStringLiteral("Relação de Bairros cadastrados (Ordem alfabética)")), 1, 17, 85);
        em(job.findText(QStringLiteral("Código")), 1, 26, 56);
        em(job.findText(QStringLiteral("Bairro")), 1, 26, 75);
        em(job.findText(QStringLiteral("Bairro 001")), 1, 35, 75);
        em(job.findText(QStringLiteral("1")), 1, 35, 60);
        em(job.findText(QStringLiteral("Bairro 040")), 1, 230, 75);
        em(job.findTextStarting(QString(40, QLatin1Char('-'))), 1, 235, 10);
        em(job.findText(QStringLiteral("Qtde: 40")), 1, 240, 154);
        em(job.findText(QStringLiteral("Pág.: 1")), 1, 260, 95);
        QVERIFY(job.findTextStarting(QStringLiteral("Instituição")));
    }

    // 43 rows: row 43 at 35 + 5 × 42 = 245 ends page 1, so the count opens page 2 at y 40; as with
    // professions, the only page number is on the count's page and reads "Pág.: 1".
    void bairrosPaginaCheiaEContagemNaSeguinte()
    {
        bairros(43);
        qv::Forms::runCommand(QStringLiteral("ListaBairros"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        em(job.findText(QStringLiteral("Bairro 043")), 1, 245, 75);
        em(job.findText(QStringLiteral("Qtde: 43")), 2, 40, 154);
        em(job.findText(QStringLiteral("Pág.: 1")), 2, 260, 95);
        QCOMPARE(textos(job, QStringLiteral("Pág.: ")).size(), 1);
        // The footer goes on the count's page only.
        const auto rodapes = textos(job, QStringLiteral("Instituição"));
        QCOMPARE(rodapes.size(), 1);
        QCOMPARE(rodapes.first().page, 2);
    }

    // 44 rows: page 1 holds 43, row 44 opens page 2 at y 35 with its code 44 at x 60, and the
    // count lands at 45 (35, rule 5 below, count 5 more); both pages carry the title and the
    // footer.
    void bairrosQuebraDePagina()
    {
        bairros(44);
        qv::Forms::runCommand(QStringLiteral("ListaBairros"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        const auto paginas = textos(job, QStringLiteral("Pág.: "));
        QCOMPARE(paginas.size(), 2);
        em(&paginas[0], 1, 260, 95);
        QCOMPARE(paginas[0].text, QStringLiteral("Pág.: 1"));
        em(&paginas[1], 2, 260, 95);
        QCOMPARE(paginas[1].text, QStringLiteral("Pág.: 2"));
        em(job.findText(QStringLiteral("Bairro 044")), 2, 35, 75);
        em(job.findText(QStringLiteral("44")), 2, 35, 60);
        em(job.findText(QStringLiteral("Qtde: 44")), 2, 45, 154);
        QCOMPARE(textos(job, QStringLiteral("Relação de Bairros")).size(), 2);
        QCOMPARE(textos(job, QStringLiteral("Instituição")).size(), 2);
    }

    // Rows per run and the panel text expected afterwards: one " »" per full 16 rows, so 15 give
    // none, 31 give one and 32 give two.
    void marcasDeProgresso_data()
    {
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("painel");
        QTest::newRow("15 linhas") << 15 << QString();
        QTest::newRow("16 linhas") << 16 << QStringLiteral(" »");
        QTest::newRow("31 linhas") << 31 << QStringLiteral(" »");
        QTest::newRow("32 linhas") << 32 << QStringLiteral(" » »");
    }
    // The bar and the label get the object names the listing updates; the widget on the stack
    // deletes both when the test returns, so no later test sees them.
    void marcasDeProgresso()
    {
        QFETCH(int, linhas);
        QFETCH(QString, painel);
        // A fresh main window: the marks start from nothing.
        QWidget principal;
        auto *barra = new QStatusBar(&principal);
        barra->setObjectName(QStringLiteral("stprinc"));
        auto *p2 = new QLabel(barra);
        p2->setObjectName(QStringLiteral("stprincPanel2"));
        barra->addPermanentWidget(p2);
        bairros(linhas);
        qv::Forms::runCommand(QStringLiteral("ListaBairros"));
        QCOMPARE(p2->text(), painel);   // the neighbourhoods listing leaves its marks shown
    }

    void tabelaVaziaNaoImprime_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::newRow("profissões") << QStringLiteral("ListaProfissoes");
        QTest::newRow("bairros") << QStringLiteral("ListaBairros");
    }
    // An empty table is told once and leaves the printer as it was: no job recorded and none left
    // open, so a later listing starts clean; the index check covers this early return too.
    void tabelaVaziaNaoImprime()
    {
        QFETCH(QString, comando);
        qv::Forms::runCommand(comando);
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Não há registros no arquivo."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        QCOMPARE(qv::MessageBoxSeam::last().buttons, qv::mb::OkOnly);
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
        QVERIFY(!qv::Printer::instance().jobOpen());
        QVERIFY(temAlfa());
    }

    // Each listing fails once at each of the two points PrinterSeam::failNext distinguishes, when
    // sending and when drawing.
    void falhaDaImpressoraAvisada_data()
    {
        QTest::addColumn<QString>("comando");
        QTest::addColumn<bool>("aoDesenhar");
        QTest::newRow("profissões, ao enviar") << QStringLiteral("ListaProfissoes") << false;
        QTest::newRow("profissões, ao desenhar") << QStringLiteral("ListaProfissoes") << true;
        QTest::newRow("bairros, ao enviar") << QStringLiteral("ListaBairros") << false;
        QTest::newRow("bairros, ao desenhar") << QStringLiteral("ListaBairros") << true;
    }
    void falhaDaImpressoraAvisada()
    {
        QFETCH(QString, comando);
        QFETCH(bool, aoDesenhar);
        // Both tables get rows, so either listing has something to print and reaches the printer.
        profissoes(3);
        bairros(3);
        qv::PrinterSeam::failNext(aoDesenhar);
        qv::Forms::runCommand(comando);
        // The failure is told with that single text; the job is closed and the index left in place
        // on this path too.
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({"Impressora desligada."}));
        QVERIFY(!qv::Printer::instance().jobOpen());
        QVERIFY(temAlfa());   // the listing leaves the index it reads by
    }

    // Marks count 16 rows each, carried over between listings run under the same bar: 20 + 12 = 32
    // rows give two marks, and a second round makes 64, four marks. The professions listing clears
    // the panel when it ends, yet its rows still count towards the next marks.
    void progressoNaBarraDaJanelaPrincipal()
    {
        QWidget principal;
        auto *barra = new QStatusBar(&principal);
        barra->setObjectName(QStringLiteral("stprinc"));
        auto *painel = new QLabel(barra);
        painel->setObjectName(QStringLiteral("stprincPanel2"));
        barra->addPermanentWidget(painel);
        profissoes(20);
        bairros(12);
        qv::Forms::runCommand(QStringLiteral("ListaProfissoes"));
        QCOMPARE(painel->text(), QString());   // emptied at the end
        qv::Forms::runCommand(QStringLiteral("ListaBairros"));
        // 20 rows gave one mark and 4 towards the next; 12 more rows complete the second.
        QCOMPARE(painel->text(), QStringLiteral(" » »"));
        qv::Forms::runCommand(QStringLiteral("ListaProfissoes"));
        QCOMPARE(painel->text(), QString());
        qv::Forms::runCommand(QStringLiteral("ListaBairros"));
        // The marks go on from where the earlier listings left them: two more.
        QCOMPARE(painel->text(), QStringLiteral(" » » » »"));
    }
};

// QTEST_MAIN builds the application and runs the private slots in order, with init and cleanup
// around each.
QTEST_MAIN(TestListagens)
#include "test_listagens.moc"
