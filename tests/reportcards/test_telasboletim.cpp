// The report-card windows on an office laptop's screen: each fits 1366x768 (less the taskbar)
// and shows its labels and buttons whole.
#include "BoletimTeste.h"

#include "reportcards/BoletimAvulso.h"
#include "reportcards/Visualiza.h"
#include "reportcards/emissaoBoletim.h"

#include <QAbstractButton>

// Shows each report-card window on its own and checks that it fits the screen and that no visible
// label or button text is wider than its widget.
class TestTelasBoletim : public QObject {
    Q_OBJECT

private slots:
    void cabemNaTela() {
        // The fixture is declared before the windows, so it is destroyed after all of them and its
        // program folder outlives every window.
        qvtest::ProgramFolderFixture fx;
        emissaoBoletim dialogo;
        SelecBol intervalo;
        BoletimAvulso avulso;
        Visualiza previa;
        for (QWidget *w : {static_cast<QWidget *>(&dialogo), static_cast<QWidget *>(&intervalo),
                           static_cast<QWidget *>(&avulso), static_cast<QWidget *>(&previa)}) {
            w->show();
            // Processing events lets the show, and any layout it starts, take effect before sizes
            // are read.
            QCoreApplication::processEvents();
            const QString nome = QString::fromLatin1(w->metaObject()->className());
            // The height limit of 728 leaves 40 pixels of the 768-pixel screen for the taskbar.
            QVERIFY2(w->width() <= 1366 && w->height() <= 728, qPrintable(nome));
            for (QLabel *l : w->findChildren<QLabel *>())
                if (l->isVisibleTo(w) && !l->text().isEmpty())
                    QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()),
                             qPrintable(nome + QStringLiteral(": ") + l->text()));
            // The '&' characters are removed before measuring, since they only mark the mnemonic
            // letter and are not drawn.
            for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
                if (b->isVisibleTo(w) && !b->text().isEmpty())
                    QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))),
                             qPrintable(nome + QStringLiteral(": ") + b->text()));
            w->hide();
        }
    }
};

QTEST_MAIN(TestTelasBoletim)
#include "test_telasboletim.moc"
