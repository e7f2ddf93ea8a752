// Every window of the registers and of the student register on an office laptop's screen: each
// fits the screen or scrolls, none is squashed, and nothing on it is cut (support/Telas.h).
#include "support/Escola.h"
#include "support/Janelas.h"
#include "support/Telas.h"
#include "common/Padrao.h"
#include "platform/windows/MessageBox.h"

#include <QtTest>

using namespace qvtest;

class TestTelas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        const int turma = novaTurma(*fx, QStringLiteral("1º Ano A"), 1);
        novoAluno(*fx, 77, QStringLiteral("Maria Da Conceição"), QStringLiteral("Ribeiro D'ávila"),
                  rotulo(turma, QStringLiteral("1º Ano A")), QStringLiteral("01"));
        fx->exec("Insert Into RespPed (Rm, Nome, Fone, Celular) Values (77, ?, ?, ?)",
                 {QStringLiteral("Conceição Ribeiro D'ávila"), QStringLiteral("(19) 3241-5566"),
                  QStringLiteral("(19) 98888-7777")});
        fx->exec("Insert Into tblSaude (Rm, sauNome1, sauCelPar1) Values (77, ?, ?)",
                 {QStringLiteral("Conceição Ribeiro D'ávila"), QStringLiteral("(19) 98888-7777")});
        Padrao::AbreBanco();
    }
    void cleanup() {
        qv::FormsSeam::setScreenArea(QSize());
        fx.reset();
    }

    void janelaCabeNaTela_data() {
        linhasDeTelas({"Logon", "Empresa", "Backup", "Sobre", "Turmas", "Disciplinas", "Bairros",
                       "Profissoes", "Feriados", "Professor", "RelProfessor", "VisualBairros", "Visualizar",
                       "Aluno", "Saude", "RespPedag", "Observacoes", "CadastroRM", "Remaneja", "DemoNota",
                       "CheckList", "RelTransf", "Pesquisa", "ConsultaRem", "DecTransf"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        // The windows that take their student from the student window find him shown there.
        if (QStringList{"Saude", "RespPedag", "Observacoes", "Remaneja", "DemoNota", "CheckList",
                        "ConsultaRem", "DecTransf"}
                .contains(janela))
            QVERIFY(mostraAluno(77));
        const TelaVista vista = mostraNaTela(janela, tela);
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelas)
#include "test_telas.moc"
