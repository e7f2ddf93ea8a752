// Observations about the student shown in the student window.
#include "support/Janelas.h"

#include "platform/windows/MessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QtTest>

using namespace qvtest;

// Tests the observation box the student window opens for the shown student, checking what ends up
// in tblCadastro.Observ.
class TestObservacoes : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Opens the window, runs `faz` on its box, closes it; returns what the box showed at first.
    QString edita(const std::function<void(QPlainTextEdit *)> &faz) {
        QString mostrado;
        qv::FormsSeam::onModal(QStringLiteral("Observacoes"), [&](qv::FormWindow *w) {
            auto *box = w->findChild<QPlainTextEdit *>(QStringLiteral("txtObs"));
            // The text is taken before faz runs, so edita returns what the window showed when it
            // opened.
            mostrado = box->toPlainText();
            faz(box);
            // The tests read Observ right after edita returns, so the text must be in the table
            // once the window is unloaded.
            w->unload();
        });
        mostraModal(QStringLiteral("Observacoes"));
        return mostrado;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        novoAluno(*fx, 1, QStringLiteral("Ana"), QStringLiteral("Souza"));
        novoAluno(*fx, 2, QStringLiteral("Beto"), QStringLiteral("Lima"));
    }
    void cleanup() { fx.reset(); }

    void textIsKeptForTheStudentShownOnly() {
        Aluno *aluno = mostraAluno(2);
        QVERIFY(aluno);
        // The double space and the trailing space are expected back unchanged, so the stored text
        // is not trimmed.
        QCOMPARE(edita([](QPlainTextEdit *b) { b->setPlainText(QStringLiteral("alérgico a  amendoim ")); }),
                 QString());
        QCOMPARE(fx->scalar("Select Observ From tblCadastro Where Rm = 2").toString(),
                 QStringLiteral("alérgico a  amendoim "));
        // Student 1 was never shown, so his Observ must stay Null.
        QVERIFY(fx->scalar("Select Observ From tblCadastro Where Rm = 1").isNull());

        // Shown again when the window opens again, and the student window's save keeps it.
        QCOMPARE(edita([](QPlainTextEdit *) {}), QStringLiteral("alérgico a  amendoim "));
        // Unloading the student window saves its own record, and that save must not overwrite
        // Observ.
        aluno->unload();
        QCOMPARE(fx->scalar("Select Observ From tblCadastro Where Rm = 2").toString(),
                 QStringLiteral("alérgico a  amendoim "));
    }

    void clearingTheBoxStoresEmptyText() {
        fx->exec(QStringLiteral("Update tblCadastro Set Observ = 'antigo' Where Rm = 1"));
        QVERIFY(mostraAluno(1));
        QCOMPARE(edita([](QPlainTextEdit *b) { b->clear(); }), QStringLiteral("antigo"));
        // A cleared box stores empty text in place of the old "antigo".
        QCOMPARE(fx->scalar("Select Observ From tblCadastro Where Rm = 1").toString(), QString());
    }

    void theBoxTakesAtMost250Characters() {
        QVERIFY(mostraAluno(1));
        QString guardado;
        edita([&](QPlainTextEdit *b) {
            // The box is filled to exactly 250 characters before "bc" is typed at its end. Neither
            // extra character may be kept, in the box or in the table.
            b->setPlainText(QString(250, QLatin1Char('a')));
            b->moveCursor(QTextCursor::End);
            QTest::keyClicks(b, QStringLiteral("bc"));
            guardado = b->toPlainText();
        });
        QCOMPARE(guardado, QString(250, QLatin1Char('a')));
        QCOMPARE(fx->scalar("Select Observ From tblCadastro Where Rm = 1").toString().size(), 250);
    }

    // Pasted with control characters: the line break and the tab stay, the bell, vertical tab,
    // escape, backspace and NUL go, the rest is stored whole.
    void controlCharactersButLinesAndTabsGo() {
        QVERIFY(mostraAluno(1));
        edita([](QPlainTextEdit *b) {
            // The bell, vertical tab, escape, backspace and NUL must go. For example,
            // "a\vamendoim" is stored as "aamendoim", while the "\n\t" before "ovo" stays.
            QGuiApplication::clipboard()->setText(QStringLiteral("alérgico\a a\vamendoim\x1b e\b leite") + QChar(0) +
                                                  QStringLiteral("!\n\tovo"));
            b->setFocus();
            // Pasting with Ctrl+V sends the text through the box's keyboard paste path.
            QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
        });
        QCOMPARE(fx->scalar("Select Observ From tblCadastro Where Rm = 1").toString(),
                 QStringLiteral("alérgico aamendoim e leite!\n\tovo"));
    }

    void withoutAStudentShownNothingOpens() {
        // The student window is loaded but shows no student, so the Observacoes window must not
        // open and no Observ is written.
        QVERIFY(qv::Forms::load(QStringLiteral("Aluno")));
        QVERIFY(!mostraModal(QStringLiteral("Observacoes")));
        QCOMPARE(fx->scalar("Select Count(*) From tblCadastro Where Observ Is Not Null").toInt(), 0);
    }
};

QTEST_MAIN(TestObservacoes)
#include "test_observacoes.moc"
