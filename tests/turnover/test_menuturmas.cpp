// The turnover's home window and the renumbering run from it.
#include "EscolaRemanejamento.h"

#include "platform/database/DatabaseSeam.h"
#include "platform/windows/LockKeys.h"
#include "support/Teclado.h"

#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

using namespace qvtest;

class TestMenuTurmas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Opens the window and runs "Ordenar Remanejamento"; whether the window closed.
    bool ordena() {
        // Set inside the handler, where the window can still be checked after the menu item has
        // run.
        bool fechou = false;
        abre(QStringLiteral("MenuTurmas"), [&](qv::FormWindow *w) {
            // The guarded pointer goes null if the window is deleted during the run. A deleted
            // window and a hidden one both count as closed.
            QPointer<qv::FormWindow> janela(w);
            acao(w, QStringLiteral("mnuOrdena"))->trigger();
            fechou = !janela || !janela->isVisible();
        });
        return fechou;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escola2004(*fx);
    }
    void cleanup() { fx.reset(); }

    void showsTitleVersionAndMenus() {
        abre(QStringLiteral("MenuTurmas"), [](qv::FormWindow *w) {
            // The title's leading and trailing blanks are part of the exact comparison.
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Módulo Turmas "));
            QCOMPARE(rotulo(w, QStringLiteral("Label1"))->text(), QStringLiteral("Versão 1.0"));
            QCOMPARE(rotulo(w, QStringLiteral("Label2"))->text(), QStringLiteral("Turmas"));
            QCOMPARE(caixa(w, QStringLiteral("Text1"))->text(), QStringLiteral("10:00:00"));
            QCOMPARE(acao(w, QStringLiteral("mnuReman"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
            QCOMPARE(acao(w, QStringLiteral("mnuManutencao"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
            QCOMPARE(acao(w, QStringLiteral("fechar"))->shortcut(), QKeySequence(QStringLiteral("F4")));
            QCOMPARE(acao(w, QStringLiteral("mnuConst"))->text(), QStringLiteral("Constituição das turmas "));
            // Seven labels have an object name starting with statusPanel. The lock-key test reads
            // panels 3 to 7.
            QCOMPARE(w->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^statusPanel"))).size(), 7);
        });
    }

    // The lock panels follow the keyboard: Caps Lock, Num Lock and Scroll Lock as its lights
    // tell, Insert as its key toggles it; a key that is off shows nothing.
    void statusPanelsFollowTheLockKeys() {
        QTemporaryDir luzes;
        // Writes one folder per light, named input3::<light>, with a brightness file holding 1 or
        // 0. The QFile closes when the lambda returns, so the value is on disk before the window
        // reads it.
        const auto acende = [&](const char *luz, bool acesa) {
            QDir(luzes.path()).mkpath(QStringLiteral("input3::%1").arg(QLatin1String(luz)));
            QFile f(luzes.filePath(QStringLiteral("input3::%1/brightness").arg(QLatin1String(luz))));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(acesa ? "1\n" : "0\n");
        };
        acende("capslock", false);
        acende("numlock", true);
        acende("scrolllock", true);
        // The window reads these files instead of the machine's lights. The folder is set back to
        // empty at the end so later tests do not read a deleted folder.
        qv::LockKeysSeam::setLightsFolder(luzes.path());
        abre(QStringLiteral("MenuTurmas"), [&](qv::FormWindow *w) {
            const auto paineis = [w] {
                QStringList t;
                // In the returned list, index 0 is Caps, 1 is Num, 2 is Insert, and 3 and 4 both
                // show SCRL, as the expected lists show.
                for (int i = 3; i <= 7; ++i) t << rotulo(w, QStringLiteral("statusPanel%1").arg(i))->text();
                return t;
            };
            QCOMPARE(paineis(), (QStringList{"", "NUM", "", "SCRL", "SCRL"}));
            acende("capslock", true);
            acende("numlock", false);
            acende("scrolllock", false);
            // Rewriting the files alone does not change the panels. The refresh makes the window
            // read them again.
            qv::LockKeysSeam::refreshPanels();
            QCOMPARE(paineis(), (QStringList{"CAPS", "", "", "", ""}));
            // Insert has no light file and follows key presses, so the window must be active to
            // receive the key.
            QVERIFY(QTest::qWaitForWindowActive(w));
            tecla(Qt::Key_Insert);
            QCOMPARE(paineis(), (QStringList{"CAPS", "", "INS", "", ""}));
            tecla(Qt::Key_Insert);
            // A second press turns Insert off, and a key that is off leaves its panel empty.
            QCOMPARE(paineis()[2], QString());
        });
        qv::LockKeysSeam::setLightsFolder(QString());
    }

    void menuItemsOpenTheirWindows() {
        abre(QStringLiteral("MenuTurmas"), [](qv::FormWindow *w) {
            // Each pair holds an action name and the modal window it should open, split at the
            // colon.
            for (const char *par : {"mnuReman:RemTurmas", "mnuManutencao:LotesNTurmas", "mnuConst:Constituicao"}) {
                const QStringList p = QString::fromLatin1(par).split(QLatin1Char(':'));
                // The handler unloads the window at once, so the loop only checks which window
                // opened.
                qv::FormsSeam::onModal(p[1], [](qv::FormWindow *j) { j->unload(); });
                acao(w, p[0])->trigger();
                // last() is the most recent modal shown, so each pass checks the window of its own
                // item.
                QCOMPARE(qv::FormsSeam::shownModal().last(), p[1]);
            }
            acao(w, QStringLiteral("fechar"))->trigger();
            QVERIFY(!w->isVisible());
        });
    }

    void renumberingMovesTransferredAndNumbersEveryClass() {
        // Rm 12 gets an unpadded "7" beforehand. Reading "01" afterwards shows that numbers are
        // recomputed, not kept.
        fx->exec(QStringLiteral("Update tblCadastro Set numOrdem = ? Where Rm = ?"), {QStringLiteral("7"), 12});
        // Rm 51 is only marked as transferred. The run itself must move it to the reserved class.
        status(*fx, 51, QStringLiteral("TRANSF"));
        QVERIFY(ordena());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Fim da Organização.")});
        // Transferred students keep their numbers under the reserved class.
        QCOMPARE(turmaDe(*fx, 30), QStringLiteral("99 - Transferidos"));
        QCOMPARE(numeroDe(*fx, 30), QStringLiteral("05"));
        QCOMPARE(turmaDe(*fx, 51), QStringLiteral("99 - Transferidos"));
        QCOMPARE(numeroDe(*fx, 51), QStringLiteral("02"));
        // Carla, Davi, Gil, Hugo; then Lia, Nina.
        QCOMPARE(numeroDe(*fx, 12), QStringLiteral("01"));
        QCOMPARE(numeroDe(*fx, 15), QStringLiteral("04"));
        QCOMPARE(numeroDe(*fx, 52), QStringLiteral("02"));
        // A class's last number is the count numbered in it. Class 5 holds four students (Carla to
        // Hugo) and class 8 holds two (Lia, Nina).
        QCOMPARE(ultNum(*fx, 5), 4);
        QCOMPARE(ultNum(*fx, 8), 2);
        // Taken after the first run. A second run must leave every record as it is.
        const QStringList depois = cadastro(*fx);
        QVERIFY(ordena());
        QCOMPARE(cadastro(*fx), depois);
    }

    void ninthAndTenthOfAClass() {
        // UltNum ends at 10, so these ten are class 7's only students. Rm 108 and 109, ZecaI and
        // ZecaJ, sort last and become "09" and "10", which checks the two-digit case.
        for (int i = 0; i < 10; ++i)
            novoAluno(*fx, 100 + i, QStringLiteral("Zeca%1").arg(QChar('A' + i)), QStringLiteral("Silva"), T07, QString());
        QVERIFY(ordena());
        QCOMPARE(numeroDe(*fx, 108), QStringLiteral("09"));
        QCOMPARE(numeroDe(*fx, 109), QStringLiteral("10"));
        QCOMPARE(ultNum(*fx, 7), 10);
    }

    // The index comes with the database (the login gives it to an older file); the renumbering
    // neither needs it nor makes it.
    void runsWithoutTheOrgIndex() {
        // Dropping the index first shows the run does not rely on it. The index list checked
        // afterwards shows the run did not recreate it.
        fx->exec(QStringLiteral("Drop Index Org On tblCadastro"));
        QVERIFY(ordena());
        QCOMPARE(turmaDe(*fx, 30), QStringLiteral("99 - Transferidos"));
        auto db = qv::Database::open(fx->databasePath());
        QVERIFY(!db->indexNames(QStringLiteral("tblCadastro")).contains(QStringLiteral("Org"), Qt::CaseInsensitive));
        // The second connection is closed before cleanup resets the fixture.
        db->close();
    }

    void aClassPastNinetyNineIsNamedAndNothingChanges() {
        // A hundred students in one class is more than the 99 numbers from 01 to 99 allow.
        // Zero-padded names such as Aluno007 keep them sorting in creation order.
        for (int i = 0; i < 100; ++i)
            novoAluno(*fx, 1000 + i, QStringLiteral("Aluno%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Silva"), T07, QString());
        const QStringList antes = cadastro(*fx);
        // A refusal leaves the window open. The message names the class and uses the critical
        // icon, and the snapshot shows that no record changed.
        QVERIFY(!ordena());
        QVERIFY(qv::MessageBoxSeam::last().text.contains(T07));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(cadastro(*fx), antes);
    }

    void aWriteFailureRollsEverythingBack() {
        // Every record gets "9" beforehand, so any row the run had rewritten would show up as
        // changed.
        fx->exec(QStringLiteral("Update tblCadastro Set numOrdem = ?"), {QStringLiteral("9")});
        const QStringList antes = cadastro(*fx);
        // Failing after three writes means some rows were already rewritten when the failure
        // comes. The unchanged snapshot, and UltNum still at 5, show the whole run was undone,
        // class counters included.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("tblCadastro"), 3);
        QVERIFY(!ordena());
        QCOMPARE(cadastro(*fx), antes);
        QCOMPARE(ultNum(*fx, 5), 5);
    }

    // As a new user would: from the main window's toolbar through plan, correction, application
    // (no backup yet) and renumbering.
    void theWholeTurnoverFromTheToolbar() {
        Principal *p = abrePrincipal();
        QVERIFY(p);
        QVERIFY(acao(p, QStringLiteral("mnuOrdem"))->isEnabled());
        QAction *h = qv::FormsSeam::toolbarButton(p, QStringLiteral("H"));
        QVERIFY(h && h->isEnabled());
        bool backupOferecido = false;
        // Each inner window opens only while MenuTurmas is shown. Their handlers are registered
        // inside this one, each before the action that opens it.
        qv::FormsSeam::onModal(QStringLiteral("MenuTurmas"), [&](qv::FormWindow *m) {
            qv::FormsSeam::onModal(QStringLiteral("RemTurmas"), [](qv::FormWindow *w) {
                // Two plans are run. T05 goes into T07, and T08 goes into the last entry of the
                // new-class list. Command1 builds the grid and cmdConfirma applies it.
                for (const QString &origem : {T05, T08}) {
                    QComboBox *o = lista(w, QStringLiteral("cboTurmaOrigem"));
                    QComboBox *d = lista(w, QStringLiteral("cboTurmaNova"));
                    o->setCurrentIndex(o->findText(origem));
                    d->setCurrentIndex(origem == T05 ? d->findText(T07) : d->count() - 1);
                    botao(w, QStringLiteral("Command1"))->click();
                    // Queued before the click because the print question comes during cmdConfirma.
                    // No declines the printout, which is why each plan adds the question and "Fim
                    // do processo." to the messages.
                    qv::MessageBoxSeam::queue(qv::mb::No);
                    botao(w, QStringLiteral("cmdConfirma"))->click();
                }
                w->unload();
            });
            acao(m, QStringLiteral("mnuReman"))->trigger();
            qv::FormsSeam::onModal(QStringLiteral("LotesNTurmas"), [](qv::FormWindow *w) {
                caixa(w, QStringLiteral("txtRm"))->setText(QStringLiteral("52"));
                // Each field is left as a user would tab out of it, so its exit handling runs
                // before the next field and the button.
                qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtRm")));
                caixa(w, QStringLiteral("txtTurma"))->setText(QStringLiteral("7"));
                qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtTurma")));
                botao(w, QStringLiteral("Command1"))->click();
                w->unload();
            });
            acao(m, QStringLiteral("mnuManutencao"))->trigger();
            // Registered before mnuConst because the Backup window opens while Constituicao runs.
            // Unloading it declines the copy.
            qv::FormsSeam::onModal(QStringLiteral("Backup"), [&](qv::FormWindow *w) {
                backupOferecido = true;
                w->unload();
            });
            qv::FormsSeam::onModal(QStringLiteral("Constituicao"), [](qv::FormWindow *w) {
                // Yes answers the processed-all-classes question. No answers the backup question,
                // and that answer brings up the Backup window registered above.
                qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::No});
                botao(w, QStringLiteral("cmdConf"))->click();
            });
            acao(m, QStringLiteral("mnuConst"))->trigger();
            // Carla (Rm 12) is marked as transferred only after the constitution, so the
            // renumbering must move her to the reserved class.
            status(*fx, 12, QStringLiteral("Transf"));
            acao(m, QStringLiteral("mnuOrdena"))->trigger();
        });
        // Everything registered above runs inside this trigger, as each handler fires when its
        // window opens.
        h->trigger();
        QVERIFY(backupOferecido);
        // After the renumbering, MenuTurmas is no longer loaded.
        QVERIFY(!qv::Forms::find(QStringLiteral("MenuTurmas")));
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 (QStringList{QStringLiteral(" Imprimir Resultado do Processo? "), QStringLiteral("Fim do processo."),
                              QStringLiteral(" Imprimir Resultado do Processo? "), QStringLiteral("Fim do processo."),
                              QStringLiteral("Aluno remanejado."),
                              QStringLiteral(" Você já processou e atualizou todas as turmas? "),
                              QStringLiteral("Você já fez a cópia de segurança?"), QStringLiteral("Fim do Processo."),
                              QStringLiteral("Fim da Organização.")}));
        // Nina joined class 07 by hand: Gil, Hugo, Nina; Carla left the school afterwards.
        QCOMPARE(turmaDe(*fx, 12), QStringLiteral("99 - Transferidos"));
        QCOMPARE(numeroDe(*fx, 364), QStringLiteral("01"));
        QCOMPARE(numeroDe(*fx, 15), QStringLiteral("02"));
        QCOMPARE(turmaDe(*fx, 52), T07);
        QCOMPARE(numeroDe(*fx, 52), QStringLiteral("03"));
        QCOMPARE(turmaDe(*fx, 50), QStringLiteral("99 - Formandos 2004"));
        QCOMPARE(ultNum(*fx, 7), 3);
        // Class 08 graduated whole: its next student is its first.
        QCOMPARE(ultNum(*fx, 8), 0);
    }

    void anEmptyRegisterIsNoError() {
        // With no records at all, the run still ends with only its normal closing message.
        fx->exec(QStringLiteral("Delete From tblCadastro"));
        QVERIFY(ordena());
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Fim da Organização.")});
    }
};

QTEST_MAIN(TestMenuTurmas)
#include "test_menuturmas.moc"
