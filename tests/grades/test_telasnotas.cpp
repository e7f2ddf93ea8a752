// Every window of the grade entry on an office laptop's screen, with long names in it: nothing
// cut, covered or out of its window (support/Telas.h).
#include "NotasDeTeste.h"

#include "support/Janelas.h"
#include "support/Telas.h"

using namespace notas;
using namespace qvtest;

class TestTelasNotas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escolaPequena(*fx);
        disciplina(*fx, 9, QStringLiteral("Língua Estrangeira Mod. Inglês"));
        alunoDaGrade(*fx, 701, QStringLiteral("Maria Da Conceição Aparec"), QStringLiteral("04"));
        lotePostado(*fx, 42, 3, 9);
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, "
                                "Aulas, Lote) Values (701, 9, 1, 2002, 10, 12, 40, 42)"));
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void janelaCabeNaTela_data() {
        linhasDeTelas({"Tela1DigitacaoNotas", "AtualizaNotas", "ConsLote", "CtrlListagem", "Ocorrencias",
                       "cancelaLote", "AlteraNotas", "frmAlteraNotas", "ConsultaLotes", "ConsultaLotesDigitados"});
    }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        if (janela == QLatin1String("AtualizaNotas")) confirmaParametros();
        const TelaVista vista = mostraNaTela(janela, tela, [&](qv::FormWindow *w) {
            // The batch query with a batch drawn on it, its headings in their fonts.
            if (janela == QLatin1String("ConsLote")) {
                caixa(w, QStringLiteral("txtLote"))->setText(QStringLiteral("42"));
                qvtest::botao(w, QStringLiteral("cmdConfirma"))->click();
            }
        });
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasNotas)
#include "test_telasnotas.moc"
