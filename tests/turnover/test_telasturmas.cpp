// Every window of the class turnover and the student lists on an office laptop's screen:
// nothing cut, covered or out of its window (support/Telas.h).
#include "EscolaRemanejamento.h"

#include "support/Janelas.h"
#include "support/Telas.h"

using namespace qvtest;

class TestTelasTurmas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escola2004(*fx);
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void janelaCabeNaTela_data() {
        linhasDeTelas({"MenuTurmas", "RemTurmas", "LotesNTurmas", "Constituicao", "org", "Aniversario",
                       "RelAlunos", "RelAluTurmas"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        const TelaVista vista = mostraNaTela(janela, tela);
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasTurmas)
#include "test_telasturmas.moc"
