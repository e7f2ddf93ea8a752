// Every window of the class results on an office laptop's screen, with values as long as their
// boxes hold: nothing cut, covered or out of its window (support/Telas.h).
#include "ResultadosTeste.h"

#include "support/Telas.h"

using namespace qvtest;
using namespace resultados;

class TestTelasResultados : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        matricula(*fx, 301, QStringLiteral("Maria Da Conceição"));
        situacao(*fx, 301, 2004, QStringLiteral("Recuperação Final"), QStringLiteral("Reprovado Por Faltas"));
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void janelaCabeNaTela_data() {
        linhasDeTelas({"Apuracao", "CalculaMedia", "Conceito", "EmAtaBimestral", "EmAtasFinal", "Fechamento",
                       "RelNotas"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        QVERIFY(mostraAluno(301));
        const TelaVista vista = mostraNaTela(janela, tela, [&](qv::FormWindow *w) {
            // The outcome editor with a row found: its frame and both boxes whole.
            if (janela == QLatin1String("Conceito")) {
                caixa(w, QStringLiteral("txtAno"))->setText(QStringLiteral("2004"));
                botao(w, QStringLiteral("cmdConf"))->click();
                QCOMPARE(caixa(w, QStringLiteral("txtMotivo"))->text(), QStringLiteral("Reprovado Por Faltas"));
            }
        });
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasResultados)
#include "test_telasresultados.moc"
