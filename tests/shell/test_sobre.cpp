// The about window.
#include "support/Janelas.h"

#include <QApplication>
#include <QLabel>

using namespace qvtest;
using qvtest::ProgramFolderFixture;

class TestSobre : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;

private slots:
    void init() { f = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        descarregaTudo();
        f.reset();
    }

    // The checks run inside the handler while Sobre is modal. After OK is clicked, QPointer
    // detects whether the window was deleted; either deletion or an unloaded state counts as
    // closed.
    void showsNameAndVersion() {
        bool fechou = false;
        qv::FormsSeam::onModal(QStringLiteral("Sobre"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Sobre"));
            QCOMPARE(w->findChild<QLabel *>("lblTitle")->text(),
                     QStringLiteral("Sistema Quorvantis"));
            QCOMPARE(w->findChild<QLabel *>("Label2")->text(),
                     QStringLiteral("Sistema Quorvantis"));
            QCOMPARE(w->findChild<QLabel *>("lblVersao")->text(), QStringLiteral(" Versão 1.0"));
            auto *ok = w->findChild<QPushButton *>("cmdOK");
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QCOMPARE(w->focusWidget(), ok);
            QPointer<qv::FormWindow> janela(w);
            ok->click();
            fechou = !janela || !janela->loaded();
        });
        // showModal must report success once the handler returns.
        QVERIFY(qv::Forms::showModal(QStringLiteral("Sobre")));
        QVERIFY(fechou);
    }
};

QTEST_MAIN(TestSobre)
#include "test_sobre.moc"
