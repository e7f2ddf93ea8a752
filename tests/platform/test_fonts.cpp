// The fonts the windows and printouts name: each reaches its metric twin where the system has
// one, and windows, window drawings and printouts measure a text in the same installed family.
#include "platform/printing/Fonts.h"
#include "platform/windows/Forms.h"
#include "platform/printing/Printer.h"

#include <QFontInfo>
#include <QLabel>
#include <QtTest>

using namespace qv;

class TestFonts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { useWindowFont(); }

    void namesReachInstalledFamilies_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("familia");
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Courier") << "Courier" << "Liberation Mono";
        QTest::newRow("Courier New") << "Courier New" << "Liberation Mono";
        // No twin: the Liberation face of its style, the same everywhere.
        QTest::newRow("Verdana") << "Verdana" << "Liberation Sans";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
        QTest::newRow("Ms Sans Serif") << "Ms Sans Serif" << "Liberation Sans";
        QTest::newRow("MS Serif") << "MS Serif" << "Liberation Serif";
        QTest::newRow("Ms Serif") << "Ms Serif" << "Liberation Serif";
        QTest::newRow("Calisto MT") << "Calisto MT" << "Liberation Serif";
    }
    void namesReachInstalledFamilies() {
        QFETCH(QString, nome);
        QFETCH(QString, familia);
        // The family is really installed, not a fallback of the system's.
        QCOMPARE(QFontInfo(fontFor(nome, 12)).family(), familia);
        // A widget given the name by itself gets the same family.
        QLabel rotulo;
        rotulo.setFont(QFont(nome, 12));
        QCOMPARE(QFontInfo(rotulo.font()).family(), familia);
    }

    void printerAndWindowsMeasureAlike() {
        // "Disciplina" in the batch query's heading font: as wide on paper as in the window.
        Printer &p = Printer::instance();
        p.setFontName(QStringLiteral("Verdana"));
        p.setFontSize(12);
        p.setFontBold(true);
        const double papel = p.textWidth(QStringLiteral("Disciplina"));
        QLabel rotulo;
        rotulo.setFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));
        const double janela = QFontMetricsF(rotulo.font(), &rotulo).horizontalAdvance(QStringLiteral("Disciplina")) /
                              rotulo.logicalDpiX() * 25.4;
        QVERIFY2(qAbs(papel - janela) < 0.05 * papel, qPrintable(QStringLiteral("%1 mm no papel, %2 mm na janela")
                                                                    .arg(papel).arg(janela)));
        p.setFontBold(false);
    }
};

QTEST_MAIN(TestFonts)
#include "test_fonts.moc"
