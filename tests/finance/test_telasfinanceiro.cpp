// Every window of the student finance on an office laptop's screen, with a debit of a long
// description and of the largest amount shown, and a slip batch of the longest name with its
// typed line: nothing cut, covered or out of its window (support/Telas.h).
#include "BoletosTeste.h"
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
        debito(*fx, 7, QStringLiteral("Mensalidade"), qv::Money::largestStored().cents(), true, QDate(2026, 3, 9));
        debito(*fx, 7, QStringLiteral("Mensalidade"), qv::Money::largestStored().cents());
        // Name and surname as long as their boxes take.
        boletos::pagante(*fx, {9, QStringLiteral("Maria Da Conceição Aparec"), QStringLiteral("Wolkmer Vasconcellos")});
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
        const TelaVista vista = mostraNaTela(janela, tela, [&](qv::FormWindow *w) {
            // The slip batch built, its first row with a typed line as long as the box takes.
            if (janela == QLatin1String("frmServicos")) {
                boletos::montaLote(w, boletos::kTurma, QStringLiteral("05"));
                const QString linhaDigitavel = QStringLiteral("23790.12345 60000.123456 78901.234567 8 12340000035010");
                caixa(w, QStringLiteral("txtCodBarras"))->setText(linhaDigitavel);
                qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtCodBarras")));
                QCOMPARE(boletos::linha(w, 0).value(1), QStringLiteral("Maria Da Conceição Aparec Wolkmer Vasconcellos"));
                QCOMPARE(boletos::linha(w, 0).value(4), linhaDigitavel);
            }
        });
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasFinanceiro)
#include "test_telasfinanceiro.moc"
