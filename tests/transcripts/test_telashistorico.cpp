// Every window of the transcript on an office laptop's screen, with the longest subject names,
// as many subject rows and the values it can hold: nothing cut, covered or out of its window
// (support/Telas.h).
#include "HistoricoTeste.h"
#include "support/Telas.h"

using namespace qvtest;

// Each case opens the transcript windows the way a user reaches them. It then records what one
// window shows on a given screen area.
class TestTelasHistorico : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // Fifteen subjects are created, the first three with long names and the third only in the
        // Diversificada block.
        disciplina(*fx, QStringLiteral("Língua Estrangeira Mod. Inglês"), 1, true, false);
        disciplina(*fx, QStringLiteral("Matemática"), 2, true, false);
        disciplina(*fx, QStringLiteral("Educação Artística e Musical"), 3, false, true);
        // Every row the transcript holds.
        for (int s = 4; s <= 15; ++s) disciplina(*fx, QStringLiteral("Disciplina %1").arg(s), s, true, false);
    }
    // Every window is unloaded and the screen area is reset, so the size does not carry into the
    // next case.
    void cleanup() {
        descarregaTudo();
        qv::FormsSeam::setScreenArea(QSize());
        fx.reset();
    }

    // There is one data row per window and screen size, filling the janela and tela columns.
    void janelaCabeNaTela_data() {
        linhasDeTelas({"FuncObs", "DefHistorico", "Historico", "DefColHisto", "Histo2Parte", "DigObservacao",
                       "Histo1Medio", "Histo2Medio"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        Aluno *a = anaSouza(*fx);
        qv::FormsSeam::setScreenArea(tela);
        TelaVista vista;
        // The captured view is labelled with the window name and the screen width.
        const QString rotulo = QStringLiteral("%1-%2").arg(janela).arg(tela.width());
        // Views are captured inside modal handlers, so they are checked only after the trigger
        // returns.
        const auto olha = [&](qv::FormWindow *w) { vista = olhaJanela(w, rotulo); };
        // Each window reached as the user reaches it: the help box, the transcript window, its
        // entry windows and their function keys.
        qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [&](qv::FormWindow *w) {
            if (janela == QLatin1String("FuncObs")) olha(w);
            botao(w, QStringLiteral("cmdConfirma"))->click();
        });
        qv::FormsSeam::onModal(QStringLiteral("DefHistorico"), [&](qv::FormWindow *def) {
            if (janela == QLatin1String("DefHistorico")) olha(def);
            const auto entrada = [&](qv::FormWindow *h) {
                // The longest municipality name (32 characters) is seen whole where a school's
                // town is typed.
                if (h->objectName() == QLatin1String("Historico"))
                    caixa(h, QStringLiteral("txtMun_0"))->setText(QStringLiteral("Vila Bela da Santíssima Trindade"));
                if (h->objectName() == janela) olha(h);
                // Historico's school box, or the student box in the other entry windows, also gets
                // a long value.
                caixa(h, h->objectName() == QLatin1String("Historico") ? QStringLiteral("txtEstab_0")
                                                                         : QStringLiteral("txtAluno"))
                    ->setText(QStringLiteral("Escola Estadual Professor Doutor"));
                // The function-key dialogs open from a cell of the entry window: F2 for the decree
                // columns and F10 for observations. Their handlers are registered first.
                if (janela == QLatin1String("DefColHisto") || janela == QLatin1String("DigObservacao")) {
                    qv::FormsSeam::onModal(janela, olha);
                    QTest::keyClick(celula(h, "Text1", 0), janela == QLatin1String("DefColHisto") ? Qt::Key_F2
                                                                                                  : Qt::Key_F10);
                }
            };
            // The middle-school windows load through the level and side options. Histo2Parte and
            // DigObservacao are reached through the back, and the remaining entry windows through
            // the front.
            if (janela == QLatin1String("Histo1Medio") || janela == QLatin1String("Histo2Medio"))
                carrega(def, QStringLiteral("optMedio"),
                        janela == QLatin1String("Histo1Medio") ? QStringLiteral("optFrente") : QStringLiteral("optVerso"),
                        janela, olha);
            else if (janela == QLatin1String("Histo2Parte") || janela == QLatin1String("DigObservacao"))
                verso(def, entrada);
            else if (janela != QLatin1String("FuncObs") && janela != QLatin1String("DefHistorico"))
                frente(def, entrada);
        });
        QAction *g = qv::FormsSeam::toolbarButton(a, QStringLiteral("G"));
        QVERIFY(g && g->isEnabled());
        g->trigger();
        QV_VERIFICA_TELA(vista, tela);
    }

    // With every subject row in use, the 15th row's boxes stand above the workload row and its
    // caption: nothing typed there is hidden.
    void quinzeLinhasAcimaDaCargaHoraria() {
        Aluno *a = anaSouza(*fx);
        // The screen area is 1366 × 768 with 40 pixels taken off the height.
        qv::FormsSeam::setScreenArea(QSize(1366, 728));
        QRect ultima, carga;
        qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdConfirma"))->click();
        });
        qv::FormsSeam::onModal(QStringLiteral("DefHistorico"), [&](qv::FormWindow *def) {
            frente(def, [&](qv::FormWindow *h) {
                // The first and last série cells of row 14 bound the last row, in Historico's
                // coordinates.
                for (const char *serie : {"Text1", "Text8"}) {
                    QLineEdit *c = celula(h, QString::fromLatin1(serie), 14);
                    ultima |= QRect(c->mapTo(h, QPoint(0, 0)), c->size());
                }
                // The workload caption and all eight workload boxes together bound the workload
                // row.
                for (QLabel *l : h->findChildren<QLabel *>())
                    if (l->text() == QStringLiteral("Carga Horária Total do Curso"))
                        carga |= QRect(l->mapTo(h, QPoint(0, 0)), l->size());
                for (int i = 0; i < 8; ++i) {
                    QLineEdit *c = caixa(h, QStringLiteral("txtCarga_%1").arg(i));
                    carga |= QRect(c->mapTo(h, QPoint(0, 0)), c->size());
                }
            });
        });
        QAction *g = qv::FormsSeam::toolbarButton(a, QStringLiteral("G"));
        QVERIFY(g && g->isEnabled());
        g->trigger();
        // Both rectangles stay invalid if nothing was found, so their validity is checked before
        // they are compared.
        QVERIFY(ultima.isValid() && carga.isValid());
        QVERIFY2(ultima.bottom() < carga.top(),
                 qPrintable(QStringLiteral("linha 15 até %1, carga horária desde %2").arg(ultima.bottom()).arg(carga.top())));
    }
};

QTEST_MAIN(TestTelasHistorico)
#include "test_telashistorico.moc"
