// The list of the students of a range of classes, class by class.
#include "ListasTeste.h"

#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"

#include <QtTest>

using namespace qvtest;

// Each test gets a new program folder with two classes registered, whose labels match serieA and
// serieB, and prints the RelAluTurmas list through the printer and message box seams.
class TestRelAluTurmas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Labels as the students carry them: class number, a dash and the class name, matched exactly
    // (case included) against the class register.
    const QString serieA = QStringLiteral("01 - 1ª Série A");
    const QString serieB = QStringLiteral("02 - 2ª Série B");

    // Rows of the work table left behind (the table itself is delivered and stays).
    bool sobraramLinhas() {
        // Counts every row of RelTurmas, whatever copy wrote it, so a test that leaves another
        // copy's row behind checks the count itself.
        return fx->scalar(QStringLiteral("Select Count(*) From RelTurmas")).toInt() > 0;
    }
    // The optional callback acts on the window before it prints, for choosing classes or inserting
    // rows; every test here expects false back.
    bool imprime(const std::function<void(qv::FormWindow *)> &antes = {}) {
        return imprimeLista(QStringLiteral("RelAluTurmas"), antes);
    }
    // Keeps text items at exactly column x from y 45 down, so the headers at 17, 26 and 35 are
    // left out. Column 14 holds roll numbers and the count line, and column 23 holds names.
    static QList<qv::PrintItem> naColuna(const qv::PrintJob &job, int pagina, double x) {
        QList<qv::PrintItem> r;
        for (const qv::PrintItem &i : job.onPage(pagina))
            if (i.kind == qv::PrintItem::Text && i.x == x && i.y >= 45) r << i;
        return r;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        turma(*fx, 1, QStringLiteral("1ª Série A"), 37);
        turma(*fx, 2, QStringLiteral("2ª Série B"), 2);
    }
    // Forms are unloaded before the folder goes, and the running-copy seam is released last.
    void cleanup() {
        descarregaTudo();
        fx.reset();
        qv::RunningCopySeam::release();
    }

    // Class A has 37 students and 36 roll lines fit on a page, so the 37th and the count go to
    // page 2. Class B starts its own page 3.
    void printsEachClassOnItsPagesInRollOrder() {
        for (int n = 1; n <= 37; ++n) {
            // Every student gets RM 100+n except the 30th, who gets 675; it must print as "0675"
            // on the 30th line, at y 45+6*29 = 219.
            const int rm = n == 30 ? 675 : 100 + n;
            // Student 7's roll number is stored as "7" without a zero. It must still print as "07"
            // in seventh place (y 45+6*6 = 81), where sorting as text would put "7" after "36".
            novoAluno(*fx, rm, QStringLiteral("Aluno%1").arg(n, 2, 10, QLatin1Char('0')),
                      QStringLiteral("Silva"), serieA,
                      n == 7 ? QStringLiteral("7") : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
        }
        novoAluno(*fx, 500, QStringLiteral("Bia"), QStringLiteral("Reis"), serieB, QStringLiteral("01"));
        novoAluno(*fx, 501, QStringLiteral("Caio"), QStringLiteral("Lopes"), serieB, QStringLiteral("02"));
        // A transferred student is listed with status and date, "( Transf 10/03/2004 )", in the
        // column where Bia shows "( Ativo  )".
        fx->exec(QStringLiteral("Update tblCadastro Set status = 'Transf', DataTransf = ? Where Rm = 501"),
                 {QDate(2004, 3, 10)});
        // A label that differs from the class register's (case) is nobody's class.
        novoAluno(*fx, 502, QStringLiteral("Davi"), QStringLiteral("Melo"), QStringLiteral("01 - 1ª série A"),
                  QStringLiteral("38"));

        // One job and a single end message: no warning is shown for the class whose label nobody
        // carries.
        QVERIFY(!imprime());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Fim da impressão.")});
        QVERIFY(!sobraramLinhas());
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        // Three pages: 36 lines of class A, then the 37th line with its count, then class B.
        QCOMPARE(job.pages, 3);

        const qv::PrintItem *titulo = job.findText(QStringLiteral(" Listagem dos alunos - Por turma "));
        QVERIFY(titulo);
        QCOMPARE(titulo->page, 1);
        QCOMPARE(QPointF(titulo->x, titulo->y), QPointF(100, 17));
        const qv::PrintItem *num = job.findText(QStringLiteral("Nº"));
        QCOMPARE(QPointF(num->x, num->y), QPointF(12, 26));
        const qv::PrintItem *rotuloA = job.findText(serieA);
        QCOMPARE(QPointF(rotuloA->x, rotuloA->y), QPointF(86, 35));
        QCOMPARE(rotuloA->font, QStringLiteral("Verdana"));
        QCOMPARE(rotuloA->size, 10.0);
        QVERIFY(rotuloA->bold && rotuloA->underline);

        const QList<qv::PrintItem> pagina1 = naColuna(job, 1, 14);
        // 36 lines stepping 6 from y 45, so the last is at 45+6*35 = 255.
        QCOMPARE(pagina1.size(), 36);
        for (int i = 0; i < 36; ++i) {
            QCOMPARE(pagina1[i].y, 45.0 + 6 * i);
            QCOMPARE(pagina1[i].text, QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        }
        QCOMPARE(job.findText(QStringLiteral("Aluno07 Silva"))->y, 45.0 + 6 * 6);
        const qv::PrintItem *rm675 = job.findText(QStringLiteral("0675"));
        QCOMPARE(QPointF(rm675->x, rm675->y), QPointF(185, 45 + 6 * 29));

        const QList<qv::PrintItem> pagina2 = naColuna(job, 2, 14);
        QCOMPARE(pagina2.size(), 2);
        QCOMPARE(pagina2[0].text, QStringLiteral("37"));
        QCOMPARE(pagina2[0].y, 45.0);
        // The count sits 11 below the last line: 45 to 56.
        QCOMPARE(pagina2[1].text, QStringLiteral("Qtde: 37"));
        QCOMPARE(pagina2[1].y, 56.0);
        // The title of a continued page differs in case from the titles that open a class, and the
        // page repeats no class label. The three titles differ in blanks or case, so each is found
        // only on its own page.
        const qv::PrintItem *continua = job.findText(QStringLiteral("Listagem dos alunos - por turma"));
        QCOMPARE(continua->page, 2);
        for (const qv::PrintItem &i : job.onPage(2)) QVERIFY(i.text != serieA);

        const qv::PrintItem *nova = job.findText(QStringLiteral("Listagem dos alunos - Por turma"));
        QCOMPARE(nova->page, 3);
        const qv::PrintItem *rotuloB = job.findText(serieB);
        QCOMPARE(rotuloB->page, 3);
        QCOMPARE(QPointF(rotuloB->x, rotuloB->y), QPointF(86, 35));
        // The class label's font and size differ between classes: Verdana 10 for A, Ms Serif 11
        // for B.
        QCOMPARE(rotuloB->font, QStringLiteral("Ms Serif"));
        QCOMPARE(rotuloB->size, 11.0);
        const qv::PrintItem *transf = job.findText(QStringLiteral("( Transf 10/03/2004 )"));
        QCOMPARE(QPointF(transf->x, transf->y), QPointF(150, 51));
        QCOMPARE(job.findText(QStringLiteral("( Ativo  )"))->x, 150.0);
        // Davi's label differs from class A's only in the case of "série", so he is not printed
        // and is not counted.
        QVERIFY(!job.findText(QStringLiteral("Davi Melo")));
        // The count includes the transferred student, so class B shows 02.
        QCOMPARE(job.findText(QStringLiteral("Qtde: 02"))->page, 3);
    }

    // Names another program stored with blanks, marks or control characters are printed as they
    // are seen, in roll order.
    void namesStoredByAnotherProgram() {
        alunosDeOutroPrograma(*fx, serieA);
        QVERIFY(!imprime());
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QStringList nomes;
        // Names are read from column 23 in roll order; the list checks the names exactly as they
        // are printed.
        for (const qv::PrintItem &i : naColuna(job, 1, 23)) nomes << i.text;
        QCOMPARE(nomes, (QStringList{QStringLiteral("Ana Souza"), QStringLiteral("José Souza"), QStringLiteral("Bia Limax Souza"),
                                     QStringLiteral("Carla Souza"), QStringLiteral("Davi Souza"), QStringLiteral("Érica Souza")}));
        QVERIFY(job.findText(QStringLiteral("Qtde: 06")));
    }

    // The callback inserts two rows before printing: one with no copy mark, as a stopped run
    // leaves, and one marked for another copy. The list must print neither.
    void rowsLeftByOtherRunsNeverPrint() {
        novoAluno(*fx, 10, QStringLiteral("Ana"), QStringLiteral("Lima"), serieA, QStringLiteral("01"));
        novoAluno(*fx, 11, QStringLiteral("Rui"), QStringLiteral("Dias"), serieA, QStringLiteral("02"));
        QVERIFY(!imprime([&](qv::FormWindow *) {
            // A run that stopped, and another copy still listing.
            fx->exec(QStringLiteral("Insert Into RelTurmas (Numero, Rm, Turma) Values ('03', '0011', ?)"), {serieA});
            fx->exec(QStringLiteral("Insert Into RelTurmas (Numero, Rm, Turma, Copia) Values ('04', '0010', ?, 'outra')"),
                     {serieA});
        }));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        // Only Ana, Rui and the count are printed, so the row for roll 03 left by the stopped run
        // does not appear.
        QCOMPARE(naColuna(job, 1, 14).size(), 3);   // two lines and the count
        QVERIFY(job.findText(QStringLiteral("Qtde: 02")));
        // The other copy's row stays for it, and so does the table.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From RelTurmas")).toInt(), 1);
    }

    // An empty range is reached in two ways: the first class after the last one, or a class
    // register with no classes at all.
    void nothingToListEndsTheRun_data() {
        QTest::addColumn<bool>("semTurmas");
        QTest::newRow("primeira depois da última") << false;
        QTest::newRow("cadastro de turmas vazio") << true;
    }
    void nothingToListEndsTheRun() {
        QFETCH(bool, semTurmas);
        novoAluno(*fx, 10, QStringLiteral("Ana"), QStringLiteral("Lima"), serieA, QStringLiteral("01"));
        if (semTurmas) fx->exec(QStringLiteral("Delete From tblTurmas"));
        QVERIFY(!imprime([&](qv::FormWindow *w) {
            // Both combos are filled from the class register, so they have 2 items, or none once
            // tblTurmas is emptied.
            QCOMPARE(lista(w, QStringLiteral("cboTurmaInicial"))->count(), semTurmas ? 0 : 2);
            QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
            // Index 1 is class B and index 0 is class A, so the first class comes after the last.
            if (!semTurmas) lista(w, QStringLiteral("cboTurmaInicial"))->setCurrentIndex(1);
            lista(w, QStringLiteral("cboTurmaFinal"))->setCurrentIndex(0);
        }));
        // The empty range gives the "no records" warning, then the usual end message, and nothing
        // is printed.
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({QStringLiteral("Não há registros para esta turma."), QStringLiteral("Fim da impressão.")}));
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
        QVERIFY(!sobraramLinhas());
    }

    // failNext makes the next print fail: the user sees only the printer warning, any job started
    // is cancelled and no work rows are left.
    void printerFailureCancelsTheJob() {
        novoAluno(*fx, 10, QStringLiteral("Ana"), QStringLiteral("Lima"), serieA, QStringLiteral("01"));
        qv::PrinterSeam::failNext();
        QVERIFY(!imprime());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        for (const qv::PrintJob &j : qv::PrinterSeam::jobs()) QVERIFY(j.cancelled);
        QVERIFY(!sobraramLinhas());
    }
};

QTEST_MAIN(TestRelAluTurmas)
#include "test_relaluturmas.moc"
