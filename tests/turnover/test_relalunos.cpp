// The list of the students by first name, for a range of first letters.
#include "ListasTeste.h"

#include "platform/printing/Printer.h"

#include <QtTest>

using namespace qvtest;

class TestRelAlunos : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // The tests expect false when the print succeeds and the window closes, and true when the
    // printer fails and the window stays open.
    bool imprime(const QString &de, const QString &ate) {
        return imprimeLista(QStringLiteral("RelAlunos"), [&](qv::FormWindow *w) {
            caixa(w, QStringLiteral("txtN1"))->setText(de);
            caixa(w, QStringLiteral("txtN2"))->setText(ate);
        });
    }
    // Names are the text items in the column at x = 12, from the first row at y 35 downward.
    static QStringList nomes(const qv::PrintJob &job) {
        QStringList r;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Text && i.x == 12 && i.y >= 35) r << i.text;
        return r;
    }

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void listsTheFirstLettersOfTheRange_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QStringList>("esperados");
        // Range letters are matched without regard to case or accents, so "b" to "D" takes carla.
        // The order ignores them too: Álvaro, ana and Ângela all sort under a.
        QTest::newRow("b a D") << "b" << "D" << QStringList{"Bruno Dias", "carla Reis", "Diego Melo"};
        QTest::newRow("a a z") << "a" << "z"
                               << QStringList{"Álvaro Luz", "ana Souza", "Ângela Lima", "Bruno Dias", "carla Reis",
                                              "Diego Melo", "Érica Paz", "Úrsula Rios"};
        QTest::newRow("a a c") << "a" << "c"
                               << QStringList{"Álvaro Luz", "ana Souza", "Ângela Lima", "Bruno Dias", "carla Reis"};
        // A range whose start letter comes after its end letter lists nobody.
        QTest::newRow("m a c") << "m" << "c" << QStringList{};
    }
    void listsTheFirstLettersOfTheRange() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QStringList, esperados);
        int rm = 1;
        // Inserted out of order, so the printed order comes only from the sorting.
        for (const char *n : {"Úrsula Rios", "Bruno Dias", "Ângela Lima", "carla Reis", "Érica Paz", "ana Souza",
                              "Diego Melo", "Álvaro Luz"}) {
            const QStringList partes = QString::fromUtf8(n).split(' ');
            novoAluno(*fx, rm++, partes[0], partes[1], QStringLiteral("01 - 1ª Série A"));
        }
        QVERIFY(!imprime(de, ate));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(nomes(job), esperados);
        QVERIFY(job.findText(QStringLiteral("Listagem dos alunos - Ordem Alfabética")));
        // The count is zero-padded to two digits, so three names give "Qtde: 03".
        const qv::PrintItem *qtde = job.findText(QStringLiteral("Qtde: %1").arg(esperados.size(), 2, 10, QLatin1Char('0')));
        QVERIFY(qtde);
        // Rows are 5 apart from y 35, and the count sits one blank row below the last name. For
        // three names: last name at 45, count at 35 + 15 + 5 = 55.
        QCOMPARE(qtde->y, 35.0 + 5 * esperados.size() + 5);
    }

    // Names another program stored with blanks, marks or control characters around or inside
    // them are filed under the letter that is seen, and printed as they are seen.
    void namesStoredByAnotherProgram() {
        alunosDeOutroPrograma(*fx, QStringLiteral("01 - 1ª Série A"));
        QVERIFY(!imprime(QStringLiteral("a"), QStringLiteral("z")));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QStringList impressos = nomes(job);
        // Sorted before comparing, so this checks only that each name is printed as seen.
        qv::sortPortuguese(impressos);
        QCOMPARE(impressos, nomesDeOutroPrograma);
        QVERIFY(job.findText(QStringLiteral("Qtde: 06")));
        // The range j to j finds only José Souza, filed under the letter that is seen.
        QVERIFY(!imprime(QStringLiteral("j"), QStringLiteral("j")));
        QCOMPARE(nomes(qv::PrinterSeam::lastJob()), QStringList{QStringLiteral("José Souza")});
    }

    void sevenStudentsCloseOnTheFirstPage() {
        // Name and surname are cut to 35 characters, so the line reads "Maria Aparecida Conceição
        // Albuquerq".
        novoAluno(*fx, 675, QStringLiteral("Maria Aparecida Conceição"), QStringLiteral("Albuquerque"),
                  QStringLiteral("05 - 3ª Série C"));
        // A transferred student prints with the transfer date, as "( Transf 10/03/2004 )". Active
        // students print "( Ativo  )" in the same column.
        fx->exec(QStringLiteral("Update tblCadastro Set status = 'Transf', DataTransf = ? Where Rm = 675"),
                 {QDate(2004, 3, 10)});
        // Maria plus Mário1 to Mário6 make seven students under m. Rm 675 prints with four digits,
        // as "0675".
        for (int i = 1; i <= 6; ++i) novoAluno(*fx, i, QStringLiteral("Mário%1").arg(i), QStringLiteral("Luz"));
        QVERIFY(!imprime(QStringLiteral("m"), QStringLiteral("m")));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        const qv::PrintItem *nome = job.findText(QStringLiteral("Maria Aparecida Conceição Albuquerq"));
        QVERIFY(nome);
        QCOMPARE(nome->y, 35.0);
        QCOMPARE(job.findText(QStringLiteral("0675"))->x, 145.0);
        QCOMPARE(job.findText(QStringLiteral("05 - 3ª Série C"))->x, 100.0);
        QCOMPARE(job.findText(QStringLiteral("( Transf 10/03/2004 )"))->x, 164.0);
        QCOMPARE(job.findText(QStringLiteral("( Ativo  )"))->x, 164.0);
        // Seven names run from y 35 to y 65 in steps of 5. The line of 90 equals signs follows at
        // 70, the count at 75 and the page at 80.
        const qv::PrintItem *igual = job.findText(QString(90, QLatin1Char('=')));
        QCOMPARE(QPointF(igual->x, igual->y), QPointF(10, 70));
        const qv::PrintItem *qtde = job.findText(QStringLiteral("Qtde: 07"));
        QCOMPARE(QPointF(qtde->x, qtde->y), QPointF(14, 75));
        const qv::PrintItem *pag = job.findText(QStringLiteral("Pág.:1"));
        QCOMPARE(QPointF(pag->x, pag->y), QPointF(100, 80));
        // A list that fits on one page carries only the closing "Pág.:1", with no space. The
        // continued-page form "Pág.: N" never appears.
        QVERIFY(!job.findTextStarting(QStringLiteral("Pág.: ")));
    }

    void fortySeventhStudentStartsANewPage() {
        // The names are zero-padded so they sort in creation order, from Ana01 to Ana47.
        for (int i = 1; i <= 47; ++i)
            novoAluno(*fx, i, QStringLiteral("Ana%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Lima"));
        QVERIFY(!imprime(QStringLiteral("a"), QStringLiteral("a")));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        QCOMPARE(job.findText(QStringLiteral("Ana01 Lima"))->y, 35.0);
        const qv::PrintItem *ultima = job.findText(QStringLiteral("Ana46 Lima"));
        QCOMPARE(ultima->page, 1);
        // Forty-six rows fit on a page: 35 + 45 × 5 = 260. The 47th student starts page 2.
        QCOMPARE(ultima->y, 260.0);
        const qv::PrintItem *pag = job.findText(QStringLiteral("Pág.: 1"));
        QCOMPARE(pag->page, 1);
        // A page that continues ends with "Pág.: 1", with a space, at y 270. The last page carries
        // "Pág.:2" with no space.
        QCOMPARE(QPointF(pag->x, pag->y), QPointF(100, 270));
        const qv::PrintItem *seguinte = job.findText(QStringLiteral("Ana47 Lima"));
        QCOMPARE(seguinte->page, 2);
        QCOMPARE(seguinte->y, 35.0);
        int titulos = 0, cabecas = 0;
        // Page 2 repeats the title and the column heading once each. The heading is the "Situação"
        // item at y 26.
        for (const qv::PrintItem &i : job.onPage(2)) {
            titulos += i.text == QStringLiteral("Listagem dos alunos - Ordem Alfabética");
            cabecas += i.text == QStringLiteral("Situação") && i.y == 26;
        }
        QCOMPARE(titulos, 1);
        QCOMPARE(cabecas, 1);
        QCOMPARE(job.findText(QStringLiteral("Pág.:2"))->page, 2);
        QCOMPARE(job.findText(QStringLiteral("Qtde: 47"))->page, 2);
    }

    void printerFailureKeepsTheWindowOpen() {
        novoAluno(*fx, 1, QStringLiteral("Ana"), QStringLiteral("Lima"));
        // The next print fails. The only message is the printer warning, and every recorded job is
        // marked as cancelled.
        qv::PrinterSeam::failNext();
        QVERIFY(imprime(QStringLiteral("a"), QStringLiteral("z")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        for (const qv::PrintJob &j : qv::PrinterSeam::jobs()) QVERIFY(j.cancelled);
    }
};

QTEST_MAIN(TestRelAlunos)
#include "test_relalunos.moc"
