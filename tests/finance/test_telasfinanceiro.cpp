// Every window of the student finance on an office laptop's screen, with a debit of a long
// description shown: nothing cut, covered or out of its window (support/Telas.h).
#include "DebitosTeste.h"

#include "support/Janelas.h"
#include "support/Telas.h"

using namespace qvtest;

class TestTelasFinanceiro : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        alunosDosDebitos(*fx);
        debito(*fx, 7, QStringLiteral("Material Didático 2º Semestre"), 123456789);
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void janelaCabeNaTela_data() {
        linhasDeTelas({"Debitos", "Prestacoes", "VctoMens", "frmExtSdoDev", "frmMenBol", "frmServicos"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        QVERIFY(mostraAluno(7));
        const TelaVista vista = mostraNaTela(janela, tela);
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasFinanceiro)
#include "test_telasfinanceiro.moc"
