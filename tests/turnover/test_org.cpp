// Two-digit roll numbers for every student record.
#include "EscolaRemanejamento.h"

#include "platform/database/DatabaseSeam.h"

#include <QtTest>

using namespace qvtest;

class TestOrg : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Opens the window and presses "Executar"; whether the window closed.
    bool executa() {
        // Read inside the handler. The guarded pointer makes a deleted window count as closed too.
        bool fechou = false;
        abre(QStringLiteral("org"), [&](qv::FormWindow *w) {
            QPointer<qv::FormWindow> janela(w);
            // Label1 stays hidden until the button is pressed.
            QVERIFY(!rotulo(w, QStringLiteral("Label1"))->isVisible());
            botao(w, QStringLiteral("Command1"))->click();
            fechou = !janela || !janela->isVisible();
        });
        return fechou;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        turma(*fx, 5, QStringLiteral("6ª Série A"), 12);
    }
    void cleanup() { fx.reset(); }

    // Each row gives the stored number before and the one expected after. Digits are padded to two
    // and a leading blank is dropped (" 7" becomes "07"). Empty, letters and null are left alone,
    // and null stays null.
    void rewritesWithTwoDigits_data() {
        QTest::addColumn<QVariant>("antes");
        QTest::addColumn<QVariant>("depois");
        QTest::newRow("7") << QVariant("7") << QVariant("07");
        QTest::newRow("12 fica") << QVariant("12") << QVariant("12");
        QTest::newRow("07 fica") << QVariant("07") << QVariant("07");
        QTest::newRow("0") << QVariant("0") << QVariant("00");
        QTest::newRow("vazio fica") << QVariant("") << QVariant("");
        QTest::newRow("letras ficam") << QVariant("ab") << QVariant("ab");
        QTest::newRow("nulo fica") << QVariant() << QVariant();
        QTest::newRow("brancos") << QVariant(" 7") << QVariant("07");
    }
    void rewritesWithTwoDigits() {
        QFETCH(QVariant, antes);
        QFETCH(QVariant, depois);
        novoAluno(*fx, 1, QStringLiteral("Ana"), QStringLiteral("Melo"), QStringLiteral("05 - 6ª Série A"), QString());
        // Sets every row, and runs before Rm 2 is added, so only Rm 1 takes the row's value.
        fx->exec(QStringLiteral("Update tblCadastro Set numOrdem = ?"), {antes});
        // Rm 2 has no class and the number "3". It must come out as "03".
        novoAluno(*fx, 2, QStringLiteral("Zé"), QStringLiteral("Lima"), QString(), QStringLiteral("3"));
        QVERIFY(executa());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Fim da Organização.")});
        const QVariant v = fx->scalar(QStringLiteral("Select numOrdem From tblCadastro Where Rm = 1"));
        // Null is checked on its own because toString gives an empty string for both null and "".
        QCOMPARE(v.isNull(), depois.isNull());
        QCOMPARE(v.toString(), depois.toString());
        // Students without a class are rewritten alike; the class's last number is not touched.
        QCOMPARE(fx->scalar(QStringLiteral("Select numOrdem From tblCadastro Where Rm = 2")).toString(), QStringLiteral("03"));
        // UltNum was set to 12 in init and stays there, so the run rewrites only the students'
        // numbers.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas")).toInt(), 12);
    }

    void aFailureChangesNothingAndTheWindowStays() {
        for (int i = 1; i <= 5; ++i)
            novoAluno(*fx, i, QStringLiteral("Aluno%1").arg(i), QStringLiteral("Silva"), QString(), QString::number(i));
        // All five start with one-digit numbers, so any rewrite that stuck would leave a two-digit
        // number. A count of 0 shows the write that went through was undone.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("tblCadastro"), 1);
        QVERIFY(!executa());
        // On failure the window stays open and the message uses the critical icon.
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro Where Length(numOrdem) = 2")).toInt(), 0);
    }

    void anEmptyRegisterEndsNormally() {
        QVERIFY(executa());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Fim da Organização.")});
    }
};

QTEST_MAIN(TestOrg)
#include "test_org.moc"
