// The entry window: the entry picture and the login over it.
#include "support/Janelas.h"

#include <QLabel>

using namespace qvtest;
using qvtest::ProgramFolderFixture;

class TestTelaEntrada : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;

private slots:
    void init() {
        f = std::make_unique<ProgramFolderFixture>();
        iteracoesRapidas();
    }
    void cleanup() {
        descarregaTudo();
        f.reset();
    }

    // The entry window is gone once login succeeds, so its picture's position, tooltip and height
    // are captured inside the Logon handler.
    void showsPictureThenLoginThenMainWindow() {
        adicionaUsuario(*f, QStringLiteral("Maria"), QStringLiteral("abc"));
        bool entradaVisivel = false;
        QPoint posicao;
        QString dica;
        int altura = 0;
        qv::FormsSeam::onModal(QStringLiteral("Logon"), [&](qv::FormWindow *w) {
            qv::FormWindow *entrada = qv::Forms::find(QStringLiteral("TelaEntrada"));
            QVERIFY(entrada);
            entradaVisivel = entrada->isVisible();
            auto *img = entrada->findChild<QLabel *>(QStringLiteral("imgLogo1"));
            posicao = img->pos();
            dica = img->toolTip();
            altura = img->pixmap().height();
            // The name is typed in lower case, yet Padrao::Usuario must hold the registered
            // "Maria" padded with spaces.
            digita(w, QStringLiteral("maria"), QStringLiteral("abc"));
            clicaOk(w);
        });
        QVERIFY(qv::Forms::showModeless(QStringLiteral("TelaEntrada")));
        QCOMPARE(qv::FormsSeam::shownModal(), QStringList{QStringLiteral("Logon")});
        QVERIFY(entradaVisivel);
        QCOMPARE(dica, QStringLiteral("Logotipo do Colégio"));
        QCOMPARE(altura, 303);  // the delivered picture, 4545 twips high
        QCOMPARE(posicao, QPoint(267, 47));
        QVERIFY(!qv::Forms::find(QStringLiteral("TelaEntrada")));
        QCOMPARE(QString(Padrao::Usuario), QStringLiteral("Maria          "));
        // passaPeloSplash must end on the main window, which shows the same padded user in panel 3
        // and has not exited.
        Principal *p = passaPeloSplash();
        QVERIFY(p);
        QCOMPARE(p->panelText(3), QStringLiteral("Maria          "));
        QCOMPARE(ProgramFolderFixture::exitCalls(), 0);
    }
};

QTEST_MAIN(TestTelaEntrada)
#include "test_telaentrada.moc"
