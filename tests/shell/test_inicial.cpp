// The splash: greeting by the time of day, the school's name, the moving bar, the hand-over.
#include "support/Janelas.h"

#include "shell/Inicial.h"

#include <QLabel>

using namespace qvtest;
using qvtest::ProgramFolderFixture;

class TestInicial : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;

    // Looks a label up by object name and reads its text; a missing label yields a "<sem name>"
    // marker instead of a null dereference, so the QCOMPARE that follows fails showing which label
    // was absent.
    static QString rotulo(qv::FormWindow *w, const QString &nome) {
        auto *l = w->findChild<QLabel *>(nome);
        return l ? l->text() : QStringLiteral("<sem %1>").arg(nome);
    }

private slots:
    // Each test gets a fresh program folder, and the user name is set so that "Paulo" can be
    // checked in the greeting and in the main window's panel.
    void init() {
        f = std::make_unique<ProgramFolderFixture>();
        Padrao::Usuario = QStringLiteral("Paulo");
    }
    // Forms the test left loaded are unloaded before the fixture is destroyed.
    void cleanup() {
        descarregaTudo();
        f.reset();
    }

    // The rows probe both sides of each turn at 00:00, 12:00 and 18:00: 11:59:59.900 is still
    // morning, 12:00:01 is afternoon, 17:59:59 is still afternoon and 18:00:01 is night.
    void greetsByTimeOfDay_data() {
        QTest::addColumn<QTime>("hora");
        QTest::addColumn<QString>("saudacao");
        QTest::newRow("09:30") << QTime(9, 30) << "Bom dia";
        QTest::newRow("12:00:01") << QTime(12, 0, 1) << "Boa tarde";
        QTest::newRow("17:59:59") << QTime(17, 59, 59) << "Boa tarde";
        QTest::newRow("18:00:01") << QTime(18, 0, 1) << "Boa noite";
        QTest::newRow("23:59:59") << QTime(23, 59, 59) << "Boa noite";
        QTest::newRow("00:00:01") << QTime(0, 0, 1) << "Bom dia";
        QTest::newRow("11:59:59.900") << QTime(11, 59, 59, 900) << "Bom dia";
        // The exact turns begin their part of the day.
        QTest::newRow("00:00:00") << QTime(0, 0) << "Bom dia";
        QTest::newRow("12:00:00") << QTime(12, 0) << "Boa tarde";
        QTest::newRow("18:00:00") << QTime(18, 0) << "Boa noite";
    }
    // The clock is fixed to a date plus the row's time, so only hora decides the greeting; 09:30
    // must give "Bom dia Paulo bem-vindo(a).".
    void greetsByTimeOfDay() {
        QFETCH(QTime, hora);
        QFETCH(QString, saudacao);
        qv::Clock::setFixed(QDateTime(QDate(2026, 5, 4), hora));
        QString texto;
        bool visivel = false;
        // The callback runs while the splash is shown, so both the label's text and its visibility
        // are read from the open window.
        qv::FormsSeam::onModal(QStringLiteral("Inicial"), [&](qv::FormWindow *w) {
            texto = rotulo(w, QStringLiteral("lblUsuario"));
            visivel = w->findChild<QLabel *>(QStringLiteral("lblUsuario"))->isVisible();
        });
        qv::Forms::showModal(QStringLiteral("Inicial"));
        QCOMPARE(texto, saudacao + QStringLiteral(" Paulo bem-vindo(a)."));
        QVERIFY(visivel);
    }

    // The school name is stored in lower case, and the splash must show it upper-cased, accents
    // included: "colégio estrela do sul" becomes "COLÉGIO ESTRELA DO SUL".
    void showsProductVersionAndSchool() {
        f->exec(QStringLiteral("Update Empresa Set Nome = ?"),
                {QStringLiteral("colégio estrela do sul")});
        qv::FormsSeam::onModal(QStringLiteral("Inicial"), [&](qv::FormWindow *w) {
            QCOMPARE(rotulo(w, QStringLiteral("lblProduto")), QStringLiteral("Sistema Quorvantis"));
            QCOMPARE(rotulo(w, QStringLiteral("lblVersão")), QStringLiteral("Versão 1.0"));
            QCOMPARE(rotulo(w, QStringLiteral("lblEmpresa")),
                     QStringLiteral("COLÉGIO ESTRELA DO SUL"));
            QCOMPARE(rotulo(w, QStringLiteral("lblWarning")), QStringLiteral("Aguarde...."));
        });
        qv::Forms::showModal(QStringLiteral("Inicial"));
        // The school record stays open for the printouts.
        QVERIFY(Padrao::rsEmpresa && Padrao::rsEmpresa->isOpen());
        // Besides being open, the school recordset must be a Snapshot and the TabelaAberta flag
        // must be set.
        QCOMPARE(Padrao::rsEmpresa->kind(), qv::RecordsetKind::Snapshot);
        QVERIFY(Padrao::TabelaAberta);
    }

    // Timer2_Timer is called directly rather than waited for; the bar starts empty and three calls
    // must leave six '@' characters, two per tick.
    void barGrowsAndTimersAreSet() {
        qv::FormsSeam::onModal(QStringLiteral("Inicial"), [&](qv::FormWindow *w) {
            auto *splash = static_cast<Inicial *>(w);
            auto *carga = w->findChild<QLineEdit *>(QStringLiteral("txtCarga"));
            QCOMPARE(carga->text(), QString());
            splash->Timer2_Timer();
            splash->Timer2_Timer();
            splash->Timer2_Timer();
            QCOMPARE(carga->text(), QStringLiteral("@@@@@@"));
            auto *t1 = w->findChild<QTimer *>(QStringLiteral("Timer1"));
            auto *t2 = w->findChild<QTimer *>(QStringLiteral("Timer2"));
            // Timer1 fires once after 6000 ms and Timer2 ticks every 25 ms, and both must be
            // running while the splash is up.
            QCOMPARE(t1->interval(), 6000);
            QCOMPARE(t2->interval(), 25);
            QVERIFY(t1->isActive() && t2->isActive());
        });
        qv::Forms::showModal(QStringLiteral("Inicial"));
    }

    // Principal::mostra brings up the splash modally; inside it the main window must already be
    // loaded, and calling Timer1_Timer by hand must unload the splash.
    void handsOverToMainWindow() {
        bool principalCarregando = false;
        qv::FormsSeam::onModal(QStringLiteral("Inicial"), [&](qv::FormWindow *w) {
            principalCarregando = qv::Forms::find(QStringLiteral("Principal")) != nullptr;
            static_cast<Inicial *>(w)->Timer1_Timer();
            QVERIFY(!qv::Forms::find(QStringLiteral("Inicial")));
        });
        Principal::mostra();
        QVERIFY(principalCarregando);
        auto *p = qv::Forms::find<Principal>(QStringLiteral("Principal"));
        QVERIFY(p && p->isVisible());
        // Panel 1 shows the state and panel 3 shows the user padded to 15 characters ("Paulo" plus
        // ten blanks).
        QCOMPARE(p->panelText(1), QStringLiteral("Ativo"));
        QCOMPARE(p->panelText(3), QStringLiteral("Paulo          "));
        // Inicial is the only form shown modally, so the main window itself is not modal.
        QCOMPARE(qv::FormsSeam::shownModal(), QStringList{QStringLiteral("Inicial")});
    }
};

QTEST_MAIN(TestInicial)
#include "test_inicial.moc"
