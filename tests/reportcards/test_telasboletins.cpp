// Every report-card window on an office laptop's screen, the preview showing a card with a long
// subject name: nothing cut, covered or out of its window (support/Telas.h).
#include "BoletimTeste.h"

#include "support/Janelas.h"
#include "support/Telas.h"

using namespace qvtest;

class TestTelasBoletins : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = boletim::escolaComLogo();
        boletim::disciplina(*fx, 9, QStringLiteral("Língua Estrangeira Mod. Inglês"), 5);
        boletim::nota(*fx, 105, 9, 1, 2003, 10, 12);
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void janelaCabeNaTela_data() { linhasDeTelas({"emissaoBoletim", "SelecBol", "BoletimAvulso", "Visualiza"}); }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        QVERIFY(mostraAluno(105));
        // The preview opens on the class chosen in its dialog.
        if (janela == QLatin1String("Visualiza"))
            qv::FormsSeam::onModal(QStringLiteral("emissaoBoletim"), [](qv::FormWindow *d) {
                boletim::escolhe(d, boletim::kTurma, QStringLiteral("1º "), QStringLiteral("2003"));
                boletim::botao(d, "cmdVisualiza")->click();
            });
        const TelaVista vista = mostraNaTela(janela, tela);
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasBoletins)
#include "test_telasboletins.moc"
