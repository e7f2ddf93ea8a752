// The transcript window and its front entry: opening from the student window, the subject rows,
// the decree columns and a new transcript starting clean.
#include "HistoricoTeste.h"

#include "common/Padrao.h"

using namespace qvtest;

// Each private slot is one QtTest case, and init and cleanup run around every case. Each case
// therefore starts from a new program folder fixture and leaves nothing behind for the next.
class TestHistorico : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    // Triggering the student window's G button must show the help box first and then the
    // transcript window. The transcript window defaults to the Fundamental level and the front
    // side, and neither side is marked as filled yet.
    void opensAfterTheHelpBoxWithNothingFilled() {
        Aluno *a = anaSouza(*fx);
        QStringList ajuda;
        // Handlers are registered before the trigger because both windows are modal. Each handler
        // runs while its window is shown. This one records the help box's title and labels, then
        // confirms.
        qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [&](qv::FormWindow *w) {
            ajuda << w->windowTitle();
            for (QLabel *l : w->findChildren<QLabel *>()) ajuda << l->text();
            botao(w, QStringLiteral("cmdConfirma"))->click();
        });
        // The flag proves the handler ran at all, because a failing QVERIFY inside a handler only
        // returns from that lambda.
        bool visto = false;
        qv::FormsSeam::onModal(QStringLiteral("DefHistorico"), [&](qv::FormWindow *def) {
            visto = true;
            QVERIFY(rotulo(def, QStringLiteral("icoFrente"))->isHidden());
            QVERIFY(rotulo(def, QStringLiteral("icoVerso"))->isHidden());
            QVERIFY(opcao(def, QStringLiteral("optFundamental"))->isChecked());
            QVERIFY(opcao(def, QStringLiteral("optFrente"))->isChecked());
            QString legenda;
            // Choosing the middle-school level and the front side opens Histo1Medio, and its title
            // is read while it is shown.
            carrega(def, QStringLiteral("optMedio"), QStringLiteral("optFrente"), QStringLiteral("Histo1Medio"),
                    [&](qv::FormWindow *w) { legenda = w->windowTitle(); });
            QCOMPARE(legenda, QStringLiteral("Form1"));
            // Opening the middle-school front does not mark the Fundamental front as filled, and
            // Histo1Medio is not left loaded afterwards.
            QVERIFY(rotulo(def, QStringLiteral("icoFrente"))->isHidden());
            QVERIFY(!qv::Forms::find(QStringLiteral("Histo1Medio")));
        });
        QAction *g = qv::FormsSeam::toolbarButton(a, QStringLiteral("G"));
        QCOMPARE(g->objectName(), QStringLiteral("tlbHistorico"));
        QVERIFY(g->isEnabled());
        g->trigger();
        QVERIFY(visto);
        // Only the first two modal windows are compared, in the order they were shown.
        QCOMPARE(qv::FormsSeam::shownModal().mid(0, 2), QStringList({"FuncObs", "DefHistorico"}));
        QCOMPARE(ajuda, QStringList({" - Teclas de Funções",
                                     "• Tecle F2 - Para Inserir Decretos ou Resoluções no anverso do Histórico.",
                                     "• Tecle F10 - Para Inserir Observações no verso do Histórico.",
                                     "• Tecle Alt + 166 - Para Inserir ª nas séries."}));
    }

    // Showing the transcript window directly with no student shown must fail with one message. The
    // help box must not appear and the window must not stay loaded.
    void refusesWithoutAStudentShown() {
        QVERIFY(abre());   // the student window with no student
        QVERIFY(!qv::Forms::showModal(QStringLiteral("DefHistorico")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({"Nenhum aluno selecionado."}));
        QVERIFY(!qv::FormsSeam::shownModal().contains(QStringLiteral("FuncObs")));
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
    }

    // Nine Base and six Diversificada subjects fill the fifteen rows. The extra subject, created
    // with its last flag false, gets no row.
    void buildsOneRowPerSubjectOnce() {
        disciplinas(*fx, 9, 6);
        disciplina(*fx, QStringLiteral("Fora"), 0, true, false, false);
        Aluno *a = anaSouza(*fx);
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [&](qv::FormWindow *h) {
                QStringList esperados;
                for (int r = 0; r < 15; ++r)
                    esperados << QStringLiteral("Disciplina %1@50,%2").arg(r + 1, 2, 10, QLatin1Char('0')).arg(15 + 6 * r);
                QCOMPARE(desenhados(h), esperados);
                // Row 14's entry cell starts at 99.7 mm, and its Base check box starts at 14.8 +
                // 6.1 × 14 = 100.2 mm.
                QCOMPARE(qv::WindowDrawing::mmRect(celula(h, "Text1", 14)).top(), 99.7);
                QCOMPARE(qv::WindowDrawing::mmRect(marca(h, "chkBase", 14)).top(), 14.8 + 6.1 * 14);
                // After the build, the counter equals the number of rows built.
                QCOMPARE(Padrao::Contador, 15);
                // Rows 0 to 8 are Base and rows from 9 on are Diversificada, following the 9 + 6
                // split above.
                QVERIFY(marca(h, "chkBase", 8)->isChecked() && !marca(h, "chkDiv", 8)->isChecked());
                QVERIFY(!marca(h, "chkBase", 9)->isChecked() && marca(h, "chkDiv", 9)->isChecked());
                // The Tab key runs down a série column before the next one.
                QCOMPARE(celula(h, "Text1", 0)->nextInFocusChain(), celula(h, "Text1", 1));
                QCOMPARE(celula(h, "Text1", 14)->nextInFocusChain(), celula(h, "Text2", 0));
                // These edits must survive closing and reopening the front.
                celula(h, "Text3", 2)->setText(QStringLiteral("7,5"));
                marca(h, "chkDiv", 0)->setChecked(true);
            });
            // Closing the front marks it as filled and only hides Historico. That is why the typed
            // values are still there at the second opening.
            QVERIFY(!rotulo(def, QStringLiteral("icoFrente"))->isHidden());
            QVERIFY(qv::Forms::find(QStringLiteral("Historico"))->isHidden());
            // A changed counter must not make the reopened front rebuild or add rows. The front
            // still has 15 rows and no sixteenth cell, and the counter stays at 40.
            Padrao::Contador = 40;
            frente(def, [&](qv::FormWindow *h) {
                QCOMPARE(celula(h, "Text3", 2)->text(), QStringLiteral("7,5"));
                QVERIFY(marca(h, "chkDiv", 0)->isChecked());
                QCOMPARE(desenhados(h).size(), 15);
                QVERIFY(!h->findChild<QLineEdit *>(QStringLiteral("Text1_15")));
                QCOMPARE(Padrao::Contador, 40);
            });
        });
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
    }

    // Sixteen subjects (9 + 7) still give only 15 rows, with Text8_14 as the last cell. The
    // warning about the rest appears once, even though the front opens twice.
    void keepsFifteenSubjects() {
        disciplinas(*fx, 9, 7);
        Aluno *a = anaSouza(*fx);
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [&](qv::FormWindow *h) {
                QCOMPARE(desenhados(h).size(), 15);
                QVERIFY(h->findChild<QLineEdit *>(QStringLiteral("Text8_14")));
                QVERIFY(!h->findChild<QLineEdit *>(QStringLiteral("Text8_15")));
            });
            frente(def, [](qv::FormWindow *) {});
        });
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({"Só cabem 15 disciplinas no histórico; as demais ficaram de fora."}));
    }

    // Shift+F2 and Ctrl+F2 must act the same as plain F2.
    void functionKeyChoosesDecreeColumns_data() {
        QTest::addColumn<int>("modificadores");
        QTest::newRow("F2") << int(Qt::NoModifier);
        QTest::newRow("Shift+F2") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+F2") << int(Qt::ControlModifier);
    }
    // With three subjects, F2 in a cell opens the decree column dialog, where column 2 is ticked
    // or unticked. Ticking shows only txtDecreto_2, and unticking hides it again while keeping its
    // text.
    void functionKeyChoosesDecreeColumns() {
        QFETCH(int, modificadores);
        disciplinas(*fx, 2, 1);
        Aluno *a = anaSouza(*fx);
        // The handler is registered before each F2 because the dialog is modal. The key press
        // returns only once the handler has closed the dialog.
        auto coluna = [](bool marcada) {
            qv::FormsSeam::onModal(QStringLiteral("DefColHisto"), [marcada](qv::FormWindow *d) {
                controle<QCheckBox>(d, QStringLiteral("chkCol_2"))->setChecked(marcada);
                d->close();
            });
        };
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [&](qv::FormWindow *h) {
                auto *decreto = controle<QPlainTextEdit>(h, QStringLiteral("txtDecreto_2"));
                QVERIFY(decreto->isHidden());
                coluna(true);
                QTest::keyClick(celula(h, "Text1", 1), Qt::Key_F2, Qt::KeyboardModifiers(modificadores));
                QVERIFY(!decreto->isHidden());
                QVERIFY(controle<QPlainTextEdit>(h, QStringLiteral("txtDecreto_1"))->isHidden());
                decreto->setPlainText(QStringLiteral("Decr.1"));
                coluna(false);
                QTest::keyClick(celula(h, "Text1", 1), Qt::Key_F2, Qt::KeyboardModifiers(modificadores));
                QVERIFY(decreto->isHidden());
                QCOMPARE(decreto->toPlainText(), QStringLiteral("Decr.1"));
                // Toggling decree columns leaves both the counter and the drawn rows at three.
                QCOMPARE(Padrao::Contador, 3);
                QCOMPARE(desenhados(h).size(), 3);
            });
        });
        // Each F2 showed the dialog once.
        QCOMPARE(qv::FormsSeam::shownModal().count(QStringLiteral("DefColHisto")), 2);
    }

    // A transcript is printed with a grade and a ticked decree column, after which its window is
    // unloaded. The next transcript must open unfilled: an empty cell, a hidden decree box and
    // column 4 unticked.
    void nextTranscriptStartsClean() {
        disciplinas(*fx, 2, 0);
        Aluno *a = anaSouza(*fx);
        // The print seam is cleared here so that jobs[0] and jobs[1] are the two prints below.
        qv::PrinterSeam::clear();
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [&](qv::FormWindow *h) {
                celula(h, "Text1", 0)->setText(QStringLiteral("9"));
                qv::FormsSeam::onModal(QStringLiteral("DefColHisto"), [](qv::FormWindow *d) {
                    controle<QCheckBox>(d, QStringLiteral("chkCol_4"))->setChecked(true);
                    d->close();
                });
                QTest::keyClick(celula(h, "Text1", 0), Qt::Key_F2);
            });
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
        noHistorico(a, [&](qv::FormWindow *def) {
            QVERIFY(rotulo(def, QStringLiteral("icoFrente"))->isHidden());
            frente(def, [&](qv::FormWindow *h) {
                QVERIFY(celula(h, "Text1", 0)->text().isEmpty());
                QVERIFY(controle<QPlainTextEdit>(h, QStringLiteral("txtDecreto_4"))->isHidden());
            });
            // The column dialog is found loaded in the new session, but column 4 must no longer be
            // ticked in it.
            auto *d = qv::Forms::find(QStringLiteral("DefColHisto"));
            QVERIFY(d && !controle<QCheckBox>(d, QStringLiteral("chkCol_4"))->isChecked());
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        // The grade 9 prints with one decimal and padded to four characters, as "9,0 ".
        QVERIFY(jobs[0].findText(QStringLiteral("9,0 ")));
        // The second page blanks no column and prints no grade.
        QVERIFY(regraHorizontal(jobs[1], 91.2));
        for (const auto &it : jobs[1].items)
            if (it.kind == qv::PrintItem::Line && qAbs(it.y - 91.2) < 0.01) QVERIFY(it.x <= 152.5 || it.x >= 161.5);
        QVERIFY(!jobs[1].findText(QStringLiteral("9,0 ")));
    }
    // Every label in the front and back entry windows must show its whole text. Each window must
    // also fit 1366 × 768 pixels with 40 pixels kept off the height.
    void entryWindowsFitTheScreenWithNoTextCut() {
        disciplinas(*fx, 9, 6);
        Aluno *a = anaSouza(*fx);
        QStringList cortados;
        auto confere = [&](qv::FormWindow *w) {
            QVERIFY(w->sizeHint().width() <= 1366 && w->sizeHint().height() <= 768 - 40);
            // A label counts as cut when its preferred width exceeds its actual width by more than
            // one pixel. All such labels are gathered so that one failure lists them together.
            for (QLabel *l : w->findChildren<QLabel *>())
                if (!l->text().isEmpty() && l->sizeHint().width() > l->width() + 1)
                    cortados << QStringLiteral("%1: %2 (%3 de %4)").arg(w->objectName(), l->text())
                                    .arg(l->sizeHint().width()).arg(l->width());
        };
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, confere);
            verso(def, confere);
        });
        QVERIFY2(cortados.isEmpty(), qPrintable(cortados.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestHistorico)
#include "test_historico.moc"
