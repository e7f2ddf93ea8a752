// The printed list of the transfers of a period.
#include "support/Janelas.h"
#include "support/Pages.h"

#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QPushButton>
#include <QtTest>

using namespace qvtest;

// Each test slot starts from a fresh program folder holding students 1, 2 and 3 (see init). It
// stores transfers straight into the table, drives the RelTransf window through the modal seam,
// and then checks the captured print job item by item: position in millimetres, font and page.
class TestRelTransf : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Every transfer is stored in class '03' and defaults to the reason "Mudança". Only the
    // student, the date and, where a test needs it, the reason vary.
    void transferencia(int rm, const QDate &dia, const QString &motivo = QStringLiteral("Mudança")) {
        fx->exec(QStringLiteral("Insert Into Transferencias (Rm, Dttransf, Motivo, Turma) Values (?, ?, ?, '03')"),
                 {rm, dia, motivo});
    }
    // Asks for the period and confirms; returns whether the window stayed open.
    bool lista(const QString &de, const QString &ate) {
        // The handler runs while mostraModal shows the window, so `aberta` is set before it is
        // returned. It is true when the click on cmdCancela left the window visible. That is the
        // case for a refused period, an empty table or a printer failure. A completed listing
        // closes the window.
        bool aberta = false;
        qv::FormsSeam::onModal(QStringLiteral("RelTransf"), [&](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtData1"), de);
            poeTexto(w, QStringLiteral("txtData2"), ate);
            w->findChild<QPushButton *>(QStringLiteral("cmdCancela"))->click();
            aberta = w->isVisible();
        });
        mostraModal(QStringLiteral("RelTransf"));
        return aberta;
    }
    // Only text in the name column (x = 12) from y = 35 down is taken. This skips the title at y
    // 17 and the column heads at y 26, which share that column. What is left is the student names
    // in print order.
    QStringList nomes(const qv::PrintJob &job) {
        QStringList n;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Text && i.x == 12 && i.y >= 35) n << i.text;
        return n;
    }

private slots:
    // Rm 99 is deliberately absent, so a transfer stored for it has no student to join with.
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        novoAluno(*fx, 1, QStringLiteral("Ana"), QStringLiteral("Souza"));
        novoAluno(*fx, 2, QStringLiteral("Beto"), QStringLiteral("Lima"));
        novoAluno(*fx, 3, QStringLiteral("Caio"), QStringLiteral("Reis"));
    }
    void cleanup() { fx.reset(); }

    // The "=" rule ends at the header boxes' right edge; nothing crosses the printable area.
    void nothingOutsideThePrintableArea() {
        // The 50 rows cycle through students 1 to 3 and through days 2 to 21 March, all inside the
        // period. That is more than the 43 rows a page holds, so the listing spans two pages.
        for (int i = 0; i < 50; ++i)
            transferencia(1 + i % 3, QDate(2026, 3, 2).addDays(i % 20),
                          QStringLiteral("Mudança de cidade"));
        qv::PrinterSeam::enable(true);
        lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        const QStringList fora = itemsOutsidePrintableArea(job);
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join('\n')));
        // The rule is found by its first 40 '=' signs. Its extent must end past 195 but no further
        // than 200, the right edge of the header boxes.
        const qv::PrintItem *regua = job.findTextStarting(QString(40, QLatin1Char('=')));
        QVERIFY(regua);
        const double fim = qv::Printer::extent(*regua).right();
        QVERIFY2(fim > 195 && fim <= 200, qPrintable(QString::number(fim)));
        // The ink check renders the job to images with pdftoppm. Without that tool the test is
        // skipped, but only after the geometric checks above have already passed.
        if (!canRenderPdf()) QSKIP("pdftoppm não instalado");
        const QStringList tinta = inkOutsidePrintableArea(job);
        QVERIFY2(tinta.isEmpty(), qPrintable(tinta.join('\n')));
    }

    // The period 01/03/26 to 31/03/26 drops the row dated 1 March and the April row but keeps 31
    // March. The expected names are therefore Beto and Caio, and the count is 2.
    void periodLeavesOutItsFirstDay() {
        transferencia(1, QDate(2026, 3, 1));
        transferencia(2, QDate(2026, 3, 15), QStringLiteral("Viagem"));
        transferencia(3, QDate(2026, 3, 31));
        transferencia(1, QDate(2026, 4, 1));
        // A false result means the window closed after the listing was printed.
        QVERIFY(!lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26")));

        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(nomes(job), QStringList({QStringLiteral("Beto Lima"), QStringLiteral("Caio Reis")}));
        const qv::PrintItem *beto = job.findText(QStringLiteral("Beto Lima"));
        QCOMPARE(beto->y, 35.0);
        const qv::PrintItem *motivo = job.findText(QStringLiteral("Viagem"));
        QVERIFY(motivo);
        QCOMPARE(motivo->x, 95.0);
        const qv::PrintItem *data = job.findText(QStringLiteral("15/03/2026"));
        QVERIFY(data);
        QCOMPARE(data->x, 170.0);
        QCOMPARE(data->y, 35.0);
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Relação de pedido de transferência"));
        QVERIFY(titulo);
        QCOMPARE(titulo->y, 17.0);
        QCOMPARE(titulo->x, 95.0);
        QVERIFY(job.findText(QStringLiteral("Nome")) && job.findText(QStringLiteral("Motivo")));
        const QList<QPair<QString, double>> cabecas = {
            {QStringLiteral("Nome"), 12}, {QStringLiteral("Motivo"), 95}, {QStringLiteral("Data"), 170}};
        for (const auto &c : cabecas) {
            const qv::PrintItem *i = job.findText(c.first);
            QCOMPARE(i->y, 26.0);
            QCOMPARE(i->x, c.second);
        }
        for (const QString &t : {QStringLiteral("Beto Lima"), QStringLiteral("Viagem"),
                                 QStringLiteral("Relação de pedido de transferência")}) {
            const qv::PrintItem *i = job.findText(t);
            QCOMPARE(i->font, QStringLiteral("Courier"));
            QCOMPARE(i->size, 10.0);
            QVERIFY(!i->bold);
        }
        QCOMPARE(job.pages, 1);
        const qv::PrintItem *regua = job.findTextStarting(QString(40, QLatin1Char('=')));
        QVERIFY(regua);
        // The two rows sit at y 35 and 40 on a 5-unit step. The rule follows at 45 and the count
        // at 50, at x 10 rather than the name column's 12.
        QCOMPARE(regua->y, 45.0);
        const qv::PrintItem *qtde = job.findText(QStringLiteral("Qtde: 2"));
        QVERIFY(qtde);
        QCOMPARE(qtde->y, 50.0);
        QCOMPARE(qtde->x, 10.0);
        // The closing message confirms that printing ran to the end.
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Fim da impressão."));
    }

    // Student 99 does not exist, so that transfer is neither listed nor counted. Only Ana remains,
    // and the count reads "Qtde: 1".
    void transferOfADeletedStudentIsSkipped() {
        transferencia(99, QDate(2026, 3, 10));
        transferencia(1, QDate(2026, 3, 11));
        lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26"));
        QCOMPARE(nomes(qv::PrinterSeam::lastJob()), QStringList({QStringLiteral("Ana Souza")}));
        QVERIFY(qv::PrinterSeam::lastJob().findText(QStringLiteral("Qtde: 1")));
    }

    // With rows 5 apart from y 35, a page's 43rd row lands at 35 + 42 × 5 = 245, so the rule for a
    // full page falls at 250. `titulos2` also counts the "Data" heads on page 2, because a title
    // and its column heads are expected together.
    void pagesHold43Transfers_data() {
        QTest::addColumn<int>("quantos");
        QTest::addColumn<int>("fora");          // transfers outside the period stored after them
        QTest::addColumn<int>("paginaRegua");
        QTest::addColumn<double>("linhaRegua");
        QTest::addColumn<double>("linhaQtde");
        QTest::addColumn<int>("titulos2");      // list titles on page 2
        // The 44th at row 35 of page 2, the rule and the count below it.
        QTest::newRow("44") << 44 << 0 << 2 << 40.0 << 45.0 << 1;
        // Page 1 full: the rule at its foot, the count alone under the bare page header.
        QTest::newRow("43") << 43 << 0 << 1 << 250.0 << 40.0 << 0;
        // The next row read starts page 2 even though it is not listed.
        QTest::newRow("43 e fora") << 43 << 2 << 2 << 35.0 << 40.0 << 1;
    }
    void pagesHold43Transfers() {
        QFETCH(int, quantos);
        QFETCH(int, fora);
        QFETCH(int, paginaRegua);
        QFETCH(double, linhaRegua);
        QFETCH(double, linhaQtde);
        QFETCH(int, titulos2);
        // Dates cycle through 2 to 21 March, so every row of `quantos` is inside the period.
        for (int i = 0; i < quantos; ++i) transferencia(1 + i % 3, QDate(2026, 3, 2).addDays(i % 20));
        // These rows are dated 2 May, outside the period, and are stored after the listed ones so
        // they are read last.
        for (int i = 0; i < fora; ++i) transferencia(1, QDate(2026, 5, 2));
        lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        // Every data row yields exactly two pages, including the one whose second page carries
        // only the count.
        QCOMPARE(job.pages, 2);
        int naPrimeira = 0;
        for (const qv::PrintItem &i : job.onPage(1))
            if (i.x == 12 && i.y >= 35) ++naPrimeira;
        QCOMPARE(naPrimeira, 43);
        const qv::PrintItem *regua = job.findTextStarting(QString(40, QLatin1Char('=')));
        QVERIFY(regua);
        QCOMPARE(regua->page, paginaRegua);
        QCOMPARE(regua->y, linhaRegua);
        const qv::PrintItem *qtde = job.findText(QStringLiteral("Qtde: %1").arg(quantos));
        QVERIFY(qtde);
        QCOMPARE(qtde->page, 2);
        QCOMPARE(qtde->y, linhaQtde);
        QCOMPARE(qtde->x, 10.0);
        // The title and the "Data" head (at x 170, y 26) are counted separately on page 2. The
        // test requires both to match `titulos2`.
        int titulos = 0, cabecas = 0;
        for (const qv::PrintItem &i : job.onPage(2)) {
            if (i.text == QStringLiteral("Relação de pedido de transferência")) ++titulos;
            if (i.text == QStringLiteral("Data") && i.y == 26 && i.x == 170) ++cabecas;
        }
        QCOMPARE(titulos, titulos2);
        QCOMPARE(cabecas, titulos2);
    }

    // With no transfers at all, the window stays open and shows a message with icon 0. No job
    // reaches the printer.
    void emptyTableSaysSoAndPrintsNothing() {
        QVERIFY(lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26")));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Não há registros no arquivo."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    // A table with rows but none inside the period still prints, with the count "Qtde: 0".
    void periodWithoutTransfersPrintsCountZero() {
        transferencia(1, QDate(2026, 5, 1));
        lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26"));
        QVERIFY(qv::PrinterSeam::lastJob().findText(QStringLiteral("Qtde: 0")));
    }

    // An empty end date is refused: the window stays open and nothing prints.
    void periodThatIsNoDateIsRefused() {
        transferencia(1, QDate(2026, 3, 10));
        QVERIFY(lista(QStringLiteral("01/03/26"), QString()));
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    // failNext makes the next print fail. The window stays open with an information message
    // instead of closing.
    void printerOffKeepsTheWindowOpen() {
        transferencia(1, QDate(2026, 3, 10));
        qv::PrinterSeam::failNext();
        QVERIFY(lista(QStringLiteral("01/03/26"), QStringLiteral("31/03/26")));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Impressora desligada."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
    }
};

QTEST_MAIN(TestRelTransf)
#include "test_reltransf.moc"
