// The RM counter window: shows the counter, stores a free number, refuses a used one.
#include "support/Janelas.h"

#include "platform/windows/MessageBox.h"
#include "students/CadastroRM.h"

#include <QPushButton>
#include <QtTest>

using namespace qvtest;

// Each test runs in its own program folder built by init and dropped by cleanup, so the counter
// always starts at 120 and RM 77 is always taken.
class TestCadastroRM : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Reads the stored RM counter straight from the database, so the tests check what was saved
    // rather than what the window shows.
    int ultNum() { return fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(); }

    // Opens the window, types a number and confirms; returns whether the window closed.
    bool confirma(const QString &numero, QString *mostrado = nullptr) {
        // Stays false unless the click ends the window; the window closing on its own is the sign
        // the number was accepted.
        bool fechou = false;
        // The handler must be registered before showModal below, which blocks and runs it once the
        // window is up.
        qv::FormsSeam::onModal(QStringLiteral("CadastroRM"), [&](qv::FormWindow *w) {
            QLineEdit *box = caixa(w, "txtRm");
            if (mostrado) *mostrado = box->text();
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, numero);
            // The click may destroy the window, so a guarded pointer tells "deleted" (null) apart
            // from "still loaded".
            QPointer<qv::FormWindow> p(w);
            w->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            fechou = !p || !p->loaded();
            // A refused number leaves the window open; unloading it here lets showModal return
            // instead of blocking the test.
            if (p && p->loaded()) p->unload();
        });
        qv::Forms::showModal(QStringLiteral("CadastroRM"));
        return fechou;
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        // Counter at 120 and a student holding RM 77 give one free number above the counter, one
        // below it and one in use.
        contador(*fx, 120);
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
    }
    void cleanup() { fx.reset(); }

    void guardaNumeroLivre() {
        QString mostrado;
        // The box opens with the current counter (120); typing 150 and confirming stores 150 with
        // no message box.
        QVERIFY(confirma(QStringLiteral("150"), &mostrado));
        QCOMPARE(mostrado, QStringLiteral("120"));
        QCOMPARE(ultNum(), 150);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());

        // The next new student gets the following number.
        Aluno *w = abre();
        // With the counter now at 150, a new student is offered 150 + 1 = 151.
        acao(w, "tlbNovo")->trigger();
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("151"));
    }

    void aceitaNumeroMenorLivre() {
        // 50 is below the counter of 120 but held by no student, so it is stored even though the
        // counter goes down.
        QVERIFY(confirma(QStringLiteral("50")));
        QCOMPARE(ultNum(), 50);
    }

    void recusaNumeroUsado() {
        // 77 belongs to the student made in init, so confirming must fail, report it and leave the
        // counter at 120.
        QVERIFY(!confirma(QStringLiteral("77")));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Já existe um RM com este número"));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(ultNum(), 120);
    }

    void recusaTextoQueNaoENumero_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vazio") << "";
        QTest::newRow("letras") << "abc";
        // Each row is text that must be refused with an error box and no change to the counter.
        QTest::newRow("grande demais") << "40000";
        QTest::newRow("fração") << "12,5";
        QTest::newRow("sinal") << "+50";
    }
    void recusaTextoQueNaoENumero() {
        QFETCH(QString, texto);
        QVERIFY(!confirma(texto));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(ultNum(), 120);
    }

    // Typing 300 and closing without the confirm button must leave the counter at 120.
    void fecharSemConfirmarNaoMudaNada() {
        qv::FormsSeam::onModal(QStringLiteral("CadastroRM"), [](qv::FormWindow *w) {
            caixa(w, "txtRm")->setText(QStringLiteral("300"));
            w->close();
        });
        qv::Forms::showModal(QStringLiteral("CadastroRM"));
        QCOMPARE(ultNum(), 120);
    }
};

QTEST_MAIN(TestCadastroRM)
#include "test_cadastrorm.moc"
