// The three student lists as the office reaches them: from the main window's "Relatórios" menu,
// each printed to a PDF when there is no printer.
#include "support/Janelas.h"

#include "platform/printing/Printer.h"

#include <QFileInfo>
#include <QtTest>

using namespace qvtest;

// A fresh fixture for each data row, so each list starts from the same single class and single
// student. The windows a row leaves open are unloaded in cleanup before the fixture goes.
class TestMenuListas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        turma(*fx, 1, QStringLiteral("1ª Série A"), 1);
        // Ana Lima is the only student, so each of the three lists must contain her name. The
        // birth date is bound as a parameter rather than written into the SQL.
        fx->exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, Data_Nasc) "
                                "Values (1, 'Ana', 'Lima', '01 - 1ª Série A', '01', 'Ativo', ?)"),
                 {QDate(2015, 1, 9)});
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // Each row pairs a menu action with the modal window it should open and a text its printout
    // must contain.
    void eachListPrintsFromTheMenu_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("texto");
        QTest::newRow("aniversariantes") << "mnuAniv" << "Aniversario" << "Ana Lima";
        QTest::newRow("por nome") << "mnuRelAlfa" << "RelAlunos" << "Ana Lima";
        QTest::newRow("por turmas") << "mnuRelTurmas" << "RelAluTurmas" << "Ana Lima";
    }
    void eachListPrintsFromTheMenu() {
        QFETCH(QString, item);
        QFETCH(QString, janela);
        QFETCH(QString, texto);
        Principal *p = abrePrincipal();
        QVERIFY(p);
        QAction *a = acao(p, item);
        QVERIFY(a->isEnabled());
        // Turned on before the trigger so that the print is recorded as a job with a PDF path.
        qv::PrinterSeam::enable(true);
        bool fechou = false;
        // Registered before the trigger because the window opens during it. The handler must do
        // the window's whole task itself.
        qv::FormsSeam::onModal(janela, [&](qv::FormWindow *w) {
            // Not every list window has the first-letter range, so the range is filled only when
            // txtN1 exists. "a" to "z" keeps Ana in range.
            if (auto *n1 = w->findChild<QLineEdit *>(QStringLiteral("txtN1"))) {
                n1->setText(QStringLiteral("a"));
                caixa(w, QStringLiteral("txtN2"))->setText(QStringLiteral("z"));
            }
            botao(w, QStringLiteral("cmdImprime"))->click();
            // Read inside the handler, while the window can still be asked. The print button is
            // expected to close it.
            fechou = !w->isVisible();
        });
        a->trigger();
        QVERIFY(fechou);
        // Exactly one job, so a repeated print or a second print also fails the row.
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QVERIFY(job.findText(texto));
        QVERIFY(QFileInfo::exists(job.pdfPath));
        // Any message other than the end-of-printing notice fails the row, and its text is given
        // as the reason. Showing no message at all also passes.
        for (const QString &m : qv::MessageBoxSeam::texts())
            QVERIFY2(m == QStringLiteral("Fim da impressão."), qPrintable(m));
    }
};

QTEST_MAIN(TestMenuListas)
#include "test_menulistas.moc"
