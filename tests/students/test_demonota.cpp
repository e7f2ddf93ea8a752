// The on-screen grade statement of the student shown in the student window.
#include "support/Janelas.h"

#include "platform/windows/MessageBox.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace qvtest;

// Each test runs on a fresh ProgramFolderFixture holding two subjects and the students with RM 10
// and 11. It shows student 10 in the student window and then reads the rows the DemoNota window
// lists for a year and a bimester.
class TestDemoNota : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // These hold the discodigo of the two subjects made in init. Each is read back as
    // Max(discodigo) right after its insert, so it is the code just given.
    int mat = 0, por = 0;

    // Adds one bimester grade to Notas. The bound values follow the order of the column list: RM,
    // subject, bimester, year, grade, absences.
    void nota(int rm, int disciplina, int bimestre, int ano, double valor, int faltas) {
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta) "
                                "Values (?, ?, ?, ?, ?, ?)"),
                 {rm, disciplina, bimestre, ano, valor, faltas});
    }
    // NotasFinais has no bimester column. The "Final" choice lists from this table, as
    // finalReadsOnlyTheFinalGrades shows.
    void notaFinal(int rm, int disciplina, int ano, double valor, int faltas) {
        fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta) "
                                "Values (?, ?, ?, ?, ?)"),
                 {rm, disciplina, ano, valor, faltas});
    }

    // Lists with the choices given (empty: the window's own) and returns the filled rows as
    // "subject|grade|absences".
    QStringList lista(const QString &ano, const QString &bimestre) {
        QStringList linhas;
        // The handler is registered before mostraModal opens the window, and it captures linhas by
        // reference. That way the rows it reads inside the window are still there when lista
        // returns.
        qv::FormsSeam::onModal(QStringLiteral("DemoNota"), [&](qv::FormWindow *w) {
            // The year is given as the combo's edit text, not by picking an item index.
            if (!ano.isEmpty()) w->findChild<QComboBox *>(QStringLiteral("cboAno"))->setEditText(ano);
            if (!bimestre.isEmpty()) {
                auto *b = w->findChild<QComboBox *>(QStringLiteral("cboBimestre"));
                // findText gives -1 for a text the list lacks, which leaves the combo with no
                // current bimester.
                b->setCurrentIndex(b->findText(bimestre));
            }
            // The grid is filled only by the confirm click, so it is read after it.
            w->findChild<QPushButton *>(QStringLiteral("cmdConfirma"))->click();
            auto *grade = w->findChild<QTableWidget *>(QStringLiteral("msGrade"));
            for (int r = 0; r < grade->rowCount(); ++r) {
                // Rows with no item in column 0 are skipped. An empty listing therefore yields an
                // empty list, whatever rowCount the grid keeps.
                if (!grade->item(r, 0)) continue;
                // Columns 0, 1 and 2 are read as shown. A grade of 7.3 reads "7,3", with a decimal
                // comma.
                linhas << grade->item(r, 0)->text() + QLatin1Char('|') + grade->item(r, 1)->text() +
                              QLatin1Char('|') + grade->item(r, 2)->text();
            }
        });
        mostraModal(QStringLiteral("DemoNota"));
        return linhas;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        fx->exec(QStringLiteral("Insert Into tblDisciplinas (Nome, disNomeResumido) Values ('Matemática', 'Mat')"));
        mat = fx->scalar(QStringLiteral("Select Max(discodigo) From tblDisciplinas")).toInt();
        fx->exec(QStringLiteral("Insert Into tblDisciplinas (Nome, disNomeResumido) Values ('Português', 'Port')"));
        por = fx->scalar(QStringLiteral("Select Max(discodigo) From tblDisciplinas")).toInt();
        // Student 11 exists so the tests can check that another student's grades are left out.
        novoAluno(*fx, 10, QStringLiteral("Ana"), QStringLiteral("Souza"));
        novoAluno(*fx, 11, QStringLiteral("Beto"), QStringLiteral("Lima"));
    }
    // The fixture is dropped after each test, so no rows carry over to the next one.
    void cleanup() { fx.reset(); }

    void listsTheBimesterOfTheYearInStoredOrder() {
        // Português is inserted before Matemática. The expected order keeps that insertion order,
        // not an alphabetical one.
        nota(10, por, 2, 2003, 8, 1);
        nota(10, mat, 2, 2003, 7.3, 2);
        nota(10, mat, 2, 2004, 5, 0);   // another year
        nota(10, mat, 1, 2003, 6, 0);   // another bimester
        nota(11, mat, 2, 2003, 9, 3);   // another student
        QVERIFY(mostraAluno(10));
        // Of the five rows, only the two of RM 10, bimester 2, year 2003 match this choice. The
        // 2004 row then appears alone when the year changes.
        QCOMPARE(lista(QStringLiteral("2003"), QStringLiteral("2º")),
                 QStringList({QStringLiteral("Português|8|1"), QStringLiteral("Matemática|7,3|2")}));
        QCOMPARE(lista(QStringLiteral("2004"), QStringLiteral("2º")),
                 QStringList({QStringLiteral("Matemática|5|0")}));
    }

    // A fresh window lists the first bimester of the clock's year.
    void freshWindowListsFirstBimesterOfTheClocksYear() {
        // With the clock fixed in 2026, the window's default year is known. The 2002 and 2027 rows
        // check that neither an earlier nor a later year is listed.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        nota(10, mat, 1, 2002, 9, 0);
        nota(10, mat, 1, 2026, 6.5, 4);
        nota(10, mat, 1, 2027, 8, 0);
        QVERIFY(mostraAluno(10));
        // Empty choices leave the window's own year and bimester untouched.
        QCOMPARE(lista(QString(), QString()), QStringList({QStringLiteral("Matemática|6,5|4")}));
    }

    void finalReadsOnlyTheFinalGrades() {
        // A fourth-bimester grade of the same year must not show under Final, nor must student
        // 11's final grade.
        nota(10, mat, 4, 2003, 4, 0);
        notaFinal(10, mat, 2003, 7.5, 6);
        notaFinal(11, por, 2003, 8, 0);
        QVERIFY(mostraAluno(10));
        QCOMPARE(lista(QStringLiteral("2003"), QStringLiteral("Final")),
                 QStringList({QStringLiteral("Matemática|7,5|6")}));
    }

    // Each row pairs a choice that has no grades with the information message expected for it.
    void emptyGradeTableSaysSo_data() {
        QTest::addColumn<QString>("bimestre");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("bimestre") << "3º" << "Não há registro de notas.";
        QTest::newRow("final") << "Final" << "Não há registro de notas finais.";
    }
    void emptyGradeTableSaysSo() {
        QFETCH(QString, bimestre);
        QFETCH(QString, mensagem);
        QVERIFY(mostraAluno(10));
        // No grades were inserted, so the listing is empty. The message box record is then checked
        // for the last message shown.
        QVERIFY(lista(QStringLiteral("2003"), bimestre).isEmpty());
        QCOMPARE(qv::MessageBoxSeam::last().text, mensagem);
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
    }

    void aSecondListingReplacesTheFirst() {
        nota(10, mat, 1, 2003, 6, 0);
        nota(10, por, 1, 2003, 7, 0);
        nota(10, mat, 2, 2003, 8, 0);
        QVERIFY(mostraAluno(10));
        QStringList segunda;
        qv::FormsSeam::onModal(QStringLiteral("DemoNota"), [&](qv::FormWindow *w) {
            auto *ano = w->findChild<QComboBox *>(QStringLiteral("cboAno"));
            auto *bim = w->findChild<QComboBox *>(QStringLiteral("cboBimestre"));
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdConfirma"));
            // The first click lists bimester 1 of 2003, which has two rows (Matemática and
            // Português).
            ano->setEditText(QStringLiteral("2003"));
            ok->click();
            // Index 1 is the bimester holding the single Matemática row of bimester 2. Only that
            // row may remain, so the first listing's rows must be cleared.
            bim->setCurrentIndex(1);
            ok->click();
            auto *grade = w->findChild<QTableWidget *>(QStringLiteral("msGrade"));
            for (int r = 0; r < grade->rowCount(); ++r)
                if (grade->item(r, 0)) segunda << grade->item(r, 0)->text();
        });
        mostraModal(QStringLiteral("DemoNota"));
        QCOMPARE(segunda, QStringList({QStringLiteral("Matemática")}));
    }
};

// QTEST_MAIN builds a main that runs every private slot, with init and cleanup around each test.
QTEST_MAIN(TestDemoNota)
#include "test_demonota.moc"
