// The outcome editor, opened over the student shown in the student window.
#include "ResultadosTeste.h"

#include <QGroupBox>

using namespace qvtest;
using namespace resultados;

class TestConceito : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Types the year and confirms, which runs the search.
    static void procura(qv::FormWindow *w, const QString &ano) {
        poeTexto(w, QStringLiteral("txtAno"), ano);
        botao(w, QStringLiteral("cmdConf"))->click();
    }
    // The fraDados frame is enabled only while a searched row is shown.
    static bool quadroLigado(qv::FormWindow *w) {
        return controle<QGroupBox>(w, QStringLiteral("fraDados"))->isEnabled();
    }

private slots:
    // Student 202 has a 2004 row with Motivo "Nota"; 203 has a 2003 row with Motivo and a 2004 row
    // without one, stored null.
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        matricula(*fx, 202, QStringLiteral("Beto"));
        matricula(*fx, 203, QStringLiteral("Carla"));
        situacao(*fx, 202, 2004, QStringLiteral("Recuperação"), QStringLiteral("Nota"));
        situacao(*fx, 203, 2003, QStringLiteral("Recuperação"), QStringLiteral("Nota"));
        situacao(*fx, 203, 2004, QStringLiteral("Aprovado"));
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void foundRowStoredInProperCase() {
        QVERIFY(mostraAluno(202));
        bool aberta = true;
        abre(QStringLiteral("Conceito"), [&](qv::FormWindow *w) {
            // The frame stays disabled until a search finds a row.
            QVERIFY(!quadroLigado(w));
            procura(w, QStringLiteral("2004"));
            QCOMPARE(textoDe(w, QStringLiteral("txtSituacao")), QStringLiteral("Recuperação"));
            QCOMPARE(textoDe(w, QStringLiteral("txtMotivo")), QStringLiteral("Nota"));
            QVERIFY(quadroLigado(w));
            poeTexto(w, QStringLiteral("txtSituacao"), QStringLiteral("recuperação final"));
            poeTexto(w, QStringLiteral("txtMotivo"), QStringLiteral("nota baixa"));
            botao(w, QStringLiteral("cmdGrava"))->click();
            aberta = w->isVisible();
        });
        QVERIFY(!aberta);
        // Each word is stored with its first letter capitalised and the window closes on saving;
        // 202's row sorts first.
        QCOMPARE(linhasSituacao(*fx).at(0), QStringLiteral("202/2004/Recuperação Final/Nota Baixa"));

        // A cleared box stores an empty text.
        abre(QStringLiteral("Conceito"), [&](qv::FormWindow *w) {
            procura(w, QStringLiteral("2004"));
            // An emptied Motivo is stored as empty text, shown as nothing after the last slash
            // rather than <nulo>.
            poeTexto(w, QStringLiteral("txtMotivo"), QString());
            botao(w, QStringLiteral("cmdGrava"))->click();
        });
        QCOMPARE(linhasSituacao(*fx).at(0), QStringLiteral("202/2004/Recuperação Final/"));
    }

    void eachSearchShowsOnlyItsRow() {
        QVERIFY(mostraAluno(203));
        abre(QStringLiteral("Conceito"), [&](qv::FormWindow *w) {
            procura(w, QStringLiteral("2003"));
            QCOMPARE(textoDe(w, QStringLiteral("txtMotivo")), QStringLiteral("Nota"));
            procura(w, QStringLiteral("2004"));
            QCOMPARE(textoDe(w, QStringLiteral("txtSituacao")), QStringLiteral("Aprovado"));
            // The 2004 row's null Motivo empties the box that still held the 2003 text.
            QCOMPARE(textoDe(w, QStringLiteral("txtMotivo")), QString());
            // A year with no row clears both boxes and disables the frame.
            procura(w, QStringLiteral("2005"));
            QCOMPARE(textoDe(w, QStringLiteral("txtSituacao")), QString());
            QCOMPARE(textoDe(w, QStringLiteral("txtMotivo")), QString());
            QVERIFY(!quadroLigado(w));
            // Nothing is written to the row shown before the miss.
            botao(w, QStringLiteral("cmdGrava"))->click();
            // Saving after a miss keeps the window open.
            QVERIFY(w->isVisible());
            w->unload();
        });
        // 203's rows are as before: the 2004 row shown before the miss was not overwritten with
        // the empty boxes.
        QCOMPARE(linhasSituacao(*fx).mid(1), QStringList({QStringLiteral("203/2003/Recuperação/Nota"),
                                                          QStringLiteral("203/2004/Aprovado/<nulo>")}));
    }

    void refusals_data() {
        QTest::addColumn<bool>("comAluno");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem aluno") << false << "2004" << "Nenhum aluno selecionado.";
        QTest::newRow("20x4") << true << "20x4" << "Ano inválido.";
    }
    void refusals() {
        QFETCH(bool, comAluno);
        QFETCH(QString, ano);
        QFETCH(QString, mensagem);
        // Only the case with a student shows 202 before the editor opens.
        if (comAluno) QVERIFY(mostraAluno(202));
        else QVERIFY(abre());
        abre(QStringLiteral("Conceito"), [&](qv::FormWindow *w) {
            procura(w, ano);
            // A refused search leaves the frame disabled and the boxes empty.
            QVERIFY(!quadroLigado(w));
            QCOMPARE(textoDe(w, QStringLiteral("txtSituacao")), QString());
            w->unload();
        });
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({mensagem}));
    }

    void studentWindowOpensIt() {
        Aluno *a = mostraAluno(202);
        QVERIFY(a);
        QAction *item = acao(a, QStringLiteral("mnuConceito"));
        // With a student shown the menu item is enabled, and triggering it opens the editor
        // modally.
        QVERIFY(item->isEnabled());
        bool aberta = false;
        qv::FormsSeam::onModal(QStringLiteral("Conceito"), [&](qv::FormWindow *w) {
            aberta = true;
            w->unload();
        });
        item->trigger();
        QVERIFY(aberta);
    }
};

QTEST_MAIN(TestConceito)
#include "test_conceito.moc"
