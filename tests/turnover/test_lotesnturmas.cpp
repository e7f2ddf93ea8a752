// Correcting one student's planned class before the plan is applied.
#include "EscolaRemanejamento.h"
#include "support/Teclado.h"

#include <QtTest>

using namespace qvtest;

// Tests of the "LotesNTurmas" window. The user types a student's Rm, sees the name and the planned
// destination and number, may type a new destination and saves with Command1. The tests check that
// only the Destino of that RemGeral row changes.
class TestLotesNTurmas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Types into a box and leaves it, as the user does.
    static void digitaESai(qv::FormWindow *w, const QString &nome, const QString &texto) {
        QLineEdit *c = caixa(w, nome);
        c->setText(texto);
        // leaveControl runs the box's leave handling, which is where the window checks what was
        // typed.
        qv::FormsSeam::leaveControl(c);
    }

    void naJanela(const std::function<void(qv::FormWindow *)> &acao) {
        // A failed QVERIFY here returns only from naJanela, and the calling test goes on.
        QVERIFY(abre(QStringLiteral("LotesNTurmas"), acao));
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escola2004(*fx);
        planeja(T05, 7);   // Carla 1, Gil 2, Hugo 3
        planeja(T08, 99);  // Lia 1, Mário 2, Nina 3
        // Setup messages are cleared, so MessageBoxSeam::last() refers to the test's own steps.
        qv::MessageBoxSeam::clear();
    }
    void cleanup() { fx.reset(); }

    void changesOnlyTheDestination() {
        const QStringList antes = plano(*fx);
        naJanela([](qv::FormWindow *w) {
            // Typing 364 loads Gil's planned row: destination 7, number 2 and the class name. The
            // Rm box is locked while a student is shown.
            digitaESai(w, QStringLiteral("txtRm"), QStringLiteral("364"));
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Gil Ramos"));
            QCOMPARE(caixa(w, QStringLiteral("txtTurma"))->text(), QStringLiteral("7"));
            QCOMPARE(caixa(w, QStringLiteral("txtNOrdem"))->text(), QStringLiteral("2"));
            QCOMPARE(rotulo(w, QStringLiteral("lblTurma"))->text(), QStringLiteral("7ª Série A"));
            QVERIFY(!caixa(w, QStringLiteral("txtRm"))->isEnabled());
            // The graduates are a destination too.
            digitaESai(w, QStringLiteral("txtTurma"), QStringLiteral("99"));
            QCOMPARE(rotulo(w, QStringLiteral("lblTurma"))->text(), QStringLiteral("Formandos 2004"));
            // A leading zero is accepted, and "07" is the same destination as 7.
            digitaESai(w, QStringLiteral("txtTurma"), QStringLiteral("07"));
            botao(w, QStringLiteral("Command1"))->click();
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Aluno remanejado."));
            // After saving, the form is emptied and the Rm box unlocked for the next student.
            QVERIFY(caixa(w, QStringLiteral("txtRm"))->isEnabled());
            QVERIFY(caixa(w, QStringLiteral("txtRm"))->text().isEmpty());
            QVERIFY(caixa(w, QStringLiteral("txtNome"))->text().isEmpty());

            // Rm 50 is Lia, planned as number 1 among the graduates. She is moved to class 7 and
            // keeps that number.
            digitaESai(w, QStringLiteral("txtRm"), QStringLiteral("50"));
            digitaESai(w, QStringLiteral("txtTurma"), QStringLiteral("7"));
            botao(w, QStringLiteral("Command1"))->click();
        });
        // Mário's row goes to class 7 with the number planned for the graduates; nothing else moves.
        QStringList esperado = antes;
        // Gil was saved back to 7, so his row reads as before, and only Rm 50's row differs. The
        // rows are compared as sets because plano's order follows Destino.
        esperado.replaceInStrings(QStringLiteral("50 8 99 1 2004 0"), QStringLiteral("50 8 7 1 2004 0"));
        const QStringList depois = plano(*fx);
        QCOMPARE(QSet<QString>(depois.begin(), depois.end()), QSet<QString>(esperado.begin(), esperado.end()));
    }

    void refusals_data() {
        QTest::addColumn<QString>("rm");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("mensagem");
        // Rm 999 has no planned row, "12a" is not a number, class 3 has no planned students, and
        // "7b" is not a number.
        QTest::newRow("fora do plano") << "999" << "" << "Aluno não localizado.";
        QTest::newRow("rm com letras") << "12a" << "" << "RM inválido.";
        QTest::newRow("turma sem alunos planejados") << "12" << "3" << "Não há Turma com este código, já remanejada.";
        QTest::newRow("código com letras") << "12" << "7b" << "Código de turma inválido.";
    }
    void refusals() {
        QFETCH(QString, rm);
        QFETCH(QString, destino);
        QFETCH(QString, mensagem);
        const QStringList antes = plano(*fx);
        naJanela([&](qv::FormWindow *w) {
            digitaESai(w, QStringLiteral("txtRm"), rm);
            if (!destino.isEmpty()) digitaESai(w, QStringLiteral("txtTurma"), destino);
            // The refusal must come when the box is left. Pressing Command1 afterwards must still
            // record nothing.
            QCOMPARE(qv::MessageBoxSeam::last().text, mensagem);
            botao(w, QStringLiteral("Command1"))->click();
        });
        QCOMPARE(plano(*fx), antes);
        QVERIFY(!qv::MessageBoxSeam::texts().contains(QStringLiteral("Aluno remanejado.")));
    }

    // A refused destination makes the save unavailable, and with the number box locked the
    // destination box is the only control left: leaving it checks it again, refused as long as
    // it stays wrong, and a corrected destination goes on to "&Gravar" and is saved. All by keys,
    // leaving with Tab or with Enter.
    void aCorrectedDestinationIsCheckedAgainAndSaved_data() {
        QTest::addColumn<int>("sai");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void aCorrectedDestinationIsCheckedAgainAndSaved() {
        QFETCH(int, sai);
        const Qt::Key saida = Qt::Key(sai);
        const QString recusa = QStringLiteral("Não há Turma com este código, já remanejada.");
        naJanela([&](qv::FormWindow *w) {
            // Keys go to the focused widget, so the window must be active first.
            QVERIFY(QTest::qWaitForWindowActive(w));
            QLineEdit *txtTurma = caixa(w, QStringLiteral("txtTurma"));
            QPushButton *gravar = botao(w, QStringLiteral("Command1"));
            caixa(w, QStringLiteral("txtRm"))->setFocus();
            digita(QStringLiteral("364"));
            // With the number box locked, leaving Rm moves the focus to the destination box.
            tecla(saida);
            QCOMPARE(foco(), txtTurma);
            QCOMPARE(txtTurma->text(), QStringLiteral("7"));
            tecla(Qt::Key_End);
            tecla(Qt::Key_Backspace);
            // End and Backspace remove the "7", and "3" is typed. Class 3 has no planned students,
            // so leaving is refused, saving is disabled and the focus stays.
            digita(QStringLiteral("3"));
            tecla(saida);
            QCOMPARE(qv::MessageBoxSeam::last().text, recusa);
            QVERIFY(!gravar->isEnabled());
            QCOMPARE(foco(), txtTurma);

            tecla(saida);   // still wrong: told again
            QCOMPARE(qv::MessageBoxSeam::texts().count(recusa), 2);
            QCOMPARE(foco(), txtTurma);

            // Backspace removes the "3", and "99" is accepted. The focus then moves to Command1,
            // which Enter presses.
            tecla(Qt::Key_Backspace);
            digita(QStringLiteral("99"));
            tecla(saida);
            QCOMPARE(foco(), gravar);
            QVERIFY(gravar->isEnabled());
            QCOMPARE(rotulo(w, QStringLiteral("lblTurma"))->text(), QStringLiteral("Formandos 2004"));
            tecla(Qt::Key_Return);
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Aluno remanejado."));
        });
        // Gil's row now goes to 99 with his planned number 2, still not applied.
        QVERIFY(plano(*fx).contains(QStringLiteral("364 5 99 2 2004 0")));
    }

    void savingWithNoStudentShownIsRefused() {
        // With no student shown the Rm box is empty, so saving gets only the Rm refusal.
        naJanela([](qv::FormWindow *w) { botao(w, QStringLiteral("Command1"))->click(); });
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("RM inválido.")});
    }

    void anAppliedPlanIsNotMaintained() {
        // Once every row is marked applied, Rm 12 is no longer found: the window looks only at
        // rows not yet applied.
        fx->exec(QStringLiteral("Update RemGeral Set Aplicado = ?"), {true});
        naJanela([](qv::FormWindow *w) { digitaESai(w, QStringLiteral("txtRm"), QStringLiteral("12")); });
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Aluno não localizado."));
    }
};

QTEST_MAIN(TestLotesNTurmas)
#include "test_lotesnturmas.moc"
