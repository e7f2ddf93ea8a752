// The main window, the splash and the entry picture on an office laptop's screen: nothing cut,
// covered or out of its window (support/Telas.h).
#include "support/Janelas.h"
#include "support/Telas.h"

using namespace qvtest;

class TestTelasPrincipal : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        descarregaTudo();
        qv::FormsSeam::setScreenArea(QSize());
        fx.reset();
    }

    void janelaCabeNaTela_data() { linhasDeTelas({"Principal", "Inicial", "TelaEntrada"}); }
    void janelaCabeNaTela() {
        QFETCH(QString, janela);
        QFETCH(QSize, tela);
        TelaVista vista;
        if (janela == QLatin1String("Principal")) {
            qv::FormsSeam::setScreenArea(tela);
            Principal *p = abrePrincipal();
            QVERIFY(p);
            vista = olhaJanela(p, QStringLiteral("Principal-%1").arg(tela.width()));
        } else if (janela == QLatin1String("TelaEntrada")) {
            // The entry picture stands behind the login, which it opens.
            qv::FormsSeam::setScreenArea(tela);
            qv::FormsSeam::onModal(QStringLiteral("Logon"), [&](qv::FormWindow *logon) {
                vista = olhaJanela(qv::Forms::find(QStringLiteral("TelaEntrada")),
                                   QStringLiteral("TelaEntrada-%1").arg(tela.width()));
                logon->unload();
            });
            QVERIFY(qv::Forms::showModeless(janela));
        } else {
            vista = mostraNaTela(janela, tela);
        }
        QV_VERIFICA_TELA(vista, tela);
    }
};

QTEST_MAIN(TestTelasPrincipal)
#include "test_telasprincipal.moc"
