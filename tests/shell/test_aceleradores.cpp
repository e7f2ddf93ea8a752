// The letters typed with Alt: in every window each one belongs to one control (a button, a check
// box or option, a label leading to a box, a frame's title, a menu of the window's own), so
// Alt and the letter presses that control rather than only moving the focus among several.
#include "support/Fixture.h"

#include "platform/windows/Forms.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QtTest>

namespace {

// The captions of the window's own controls that carry an Alt letter, by that letter.
QMap<QString, QStringList> letrasDa(qv::FormWindow *janela) {
    QMap<QString, QStringList> letras;
    const auto anota = [&](const QString &legenda) {
        const QKeySequence tecla = QKeySequence::mnemonic(legenda);
        if (!tecla.isEmpty()) letras[tecla.toString()] << legenda;
    };
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(janela)) continue;
        // A window inside this one has letters of its own.
        bool deOutra = false;
        for (QWidget *p = w->parentWidget(); p && p != janela; p = p->parentWidget())
            if (qobject_cast<qv::FormWindow *>(p)) deOutra = true;
        if (deOutra) continue;
        if (auto *b = qobject_cast<QAbstractButton *>(w)) anota(b->text());
        else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy()) anota(l->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w)) anota(g->title());
        else if (auto *m = qobject_cast<QMenuBar *>(w))
            for (QAction *a : m->actions()) anota(a->text());
    }
    return letras;
}

}  // namespace

class TestAceleradores : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    // Every window as made, before any data fills it.
    void nenhumaLetraRepetidaNumaJanela() {
        const QStringList nomes = qv::FormsSeam::registeredNames();
        QVERIFY2(nomes.size() > 60, qPrintable(nomes.join(QLatin1Char(' '))));
        QStringList repetidas;
        int comLetras = 0;
        for (const QString &nome : nomes) {
            std::unique_ptr<qv::FormWindow> janela(qv::FormsSeam::make(nome));
            QVERIFY2(janela, qPrintable(nome));
            const QMap<QString, QStringList> letras = letrasDa(janela.get());
            if (!letras.isEmpty()) ++comLetras;
            for (auto i = letras.cbegin(); i != letras.cend(); ++i)
                if (i.value().size() > 1)
                    repetidas << QStringLiteral("%1: %2 em %3").arg(nome, i.key(), i.value().join(QStringLiteral(", ")));
        }
        QVERIFY2(comLetras > 20, qPrintable(QString::number(comLetras)));
        QVERIFY2(repetidas.isEmpty(), qPrintable(repetidas.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAceleradores)
#include "test_aceleradores.moc"
