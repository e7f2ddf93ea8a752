// The health record of the student shown in the student window.
#include "support/Janelas.h"

#include "platform/database/Database.h"
#include "platform/windows/MessageBox.h"

#include <QCheckBox>
#include <QtTest>

using namespace qvtest;

class TestSaude : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Registers an action for the next modal "Saude" window that runs `faz` on it and then unloads
    // it, and opens the window. The action captures `faz` by reference, so it has to run inside
    // this call, during `mostraModal`.
    void abre(const std::function<void(qv::FormWindow *)> &faz) {
        qv::FormsSeam::onModal(QStringLiteral("Saude"), [&](qv::FormWindow *w) {
            faz(w);
            // The tests read the database once `abre` returns, so anything typed must already be
            // stored when the window is unloaded here.
            w->unload();
        });
        mostraModal(QStringLiteral("Saude"));
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // Students 1 to 3 exist, but only 1 and 2 get a health row. Student 3 is the one without a
        // row, which `aStudentWithoutHealthRowChangesNoOtherRow` relies on.
        for (int rm : {1, 2, 3}) novoAluno(*fx, rm, QStringLiteral("Aluno"), QString::number(rm));
        for (int rm : {1, 2}) fx->exec(QStringLiteral("Insert Into tblSaude (Rm) Values (?)"), {rm});
    }
    void cleanup() { fx.reset(); }

    // Student 2 is the one shown. Its row must take the edits, and row 1 must keep its starting
    // state of no asthma and a null remedy.
    void editsAreKeptForTheStudentShownOnly() {
        QVERIFY(mostraAluno(2));
        abre([](qv::FormWindow *w) {
            QVERIFY(!w->findChild<QCheckBox *>(QStringLiteral("chkAsma"))->isChecked());
            QCOMPARE(textoDe(w, QStringLiteral("txtFebre")), QString());
            w->findChild<QCheckBox *>(QStringLiteral("chkAsma"))->setChecked(true);
            poeTexto(w, QStringLiteral("txtFebre"), QStringLiteral("dipirona"));
            poeTexto(w, QStringLiteral("txtGFebreAlta"), QStringLiteral("20"));
        });
        QCOMPARE(fx->scalar("Select sauAsma From tblSaude Where Rm = 2").toBool(), true);
        QCOMPARE(fx->scalar("Select FebreAltaRem From tblSaude Where Rm = 2").toString(), QStringLiteral("dipirona"));
        // The amount typed as "20" is read back as text, just as it was typed.
        QCOMPARE(fx->scalar("Select FebreAltaQtde From tblSaude Where Rm = 2").toString(), QStringLiteral("20"));
        QVERIFY(!fx->scalar("Select sauAsma From tblSaude Where Rm = 1").toBool());
        QVERIFY(fx->scalar("Select FebreAltaRem From tblSaude Where Rm = 1").isNull());

        // Opened again, the window shows what was stored, as typed.
        abre([](qv::FormWindow *w) {
            QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("chkAsma"))->isChecked());
            QCOMPARE(textoDe(w, QStringLiteral("txtFebre")), QStringLiteral("dipirona"));
        });
    }

    void emptyRmClosesTheWindow() {
        // The student window is loaded but no student is shown in it, so the health window finds
        // an empty RM.
        QVERIFY(qv::Forms::load(QStringLiteral("Aluno")));   // no student shown
        // Reaching this action would mean the window stayed open, so it fails the test.
        qv::FormsSeam::onModal(QStringLiteral("Saude"), [](qv::FormWindow *) {
            QFAIL("a janela não devia ficar aberta");
        });
        mostraModal(QStringLiteral("Saude"));
        // Removes the unused action so it does not stay registered for a later window.
        qv::FormsSeam::clear();
        // The refusal is the only message shown, and it uses the information icon.
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({QStringLiteral("RM inválido.")}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
    }

    // Opening and closing the window for student 3 must not mark any row or create one: the table
    // still holds only the two rows made in `init`.
    void aStudentWithoutHealthRowChangesNoOtherRow() {
        QVERIFY(mostraAluno(3));
        qv::FormsSeam::onModal(QStringLiteral("Saude"), [](qv::FormWindow *) {});
        mostraModal(QStringLiteral("Saude"));
        qv::FormsSeam::clear();
        QCOMPARE(fx->scalar("Select Count(*) From tblSaude Where sauAsma = 1 Or FebreAltaRem Is Not Null").toInt(), 0);
        QCOMPARE(fx->scalar("Select Count(*) From tblSaude").toInt(), 2);
    }

    void columnsNotEditedKeepWhatAnotherCopyWrote() {
        QVERIFY(mostraAluno(1));
        abre([&](qv::FormWindow *w) {
            // Another running copy changes the doctor while this window is open.
            auto outra = qv::Database::open(fx->databasePath());
            outra->execute(QStringLiteral("Update tblSaude Set sauMedico = 'Dr. Paulo' Where Rm = 1"));
            outra->close();
            poeTexto(w, QStringLiteral("txtPlano"), QStringLiteral("Unimed"));
        });
        // Only the edited column is written, so the doctor set by the other connection survives
        // the window's own save.
        QCOMPARE(fx->scalar("Select sauPlanoSaude From tblSaude Where Rm = 1").toString(), QStringLiteral("Unimed"));
        QCOMPARE(fx->scalar("Select sauMedico From tblSaude Where Rm = 1").toString(), QStringLiteral("Dr. Paulo"));
    }
};

QTEST_MAIN(TestSaude)
#include "test_saude.moc"
