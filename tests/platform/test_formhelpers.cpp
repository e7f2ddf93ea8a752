// The helpers the windows share for their boxes, and the twips of the window designs.
#include "platform/windows/FormHelpers.h"

#include <QLineEdit>
#include <QtTest>

// Checks twip-to-pixel rounding, numeroDaCaixa's reading of a box's text, and the digits-only
// filter.
class TestFormHelpers : public QObject {
    Q_OBJECT
private slots:
    // To the nearest pixel, 15 twips a pixel, alike on both sides of zero.
    void twipsRoundToTheNearestPixel_data() {
        QTest::addColumn<int>("medida");
        QTest::addColumn<int>("pixels");
        // 15 twips make a pixel, rounded half away from zero. For example, 7/15 ≈ 0.47 gives 0,
        // 8/15 ≈ 0.53 gives 1, 10600/15 ≈ 706.7 gives 707, and -8 gives -1.
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("under half a pixel") << 7 << 0;
        QTest::newRow("over half a pixel") << 8 << 1;
        QTest::newRow("one pixel") << 15 << 1;
        QTest::newRow("row growth 100") << 100 << 7;
        QTest::newRow("top 700") << 700 << 47;
        QTest::newRow("logo 870 = 58 px") << 870 << 58;
        QTest::newRow("picture 4545") << 4545 << 303;
        QTest::newRow("width 10600") << 10600 << 707;
        QTest::newRow("negative under half") << -7 << 0;
        QTest::newRow("negative over half") << -8 << -1;
        QTest::newRow("negative 100") << -100 << -7;
    }
    void twipsRoundToTheNearestPixel() {
        QFETCH(int, medida);
        QFETCH(int, pixels);
        QCOMPARE(twips(medida), pixels);
    }

    void numeroDaCaixa_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("numero");
        // Empty or blank text gives a Null QVariant. Numbers come back as qlonglong, with halves
        // rounded to even: 2,5 gives 2 and 3,5 gives 4.
        QTest::newRow("empty is Null") << "" << QVariant();
        QTest::newRow("blanks are Null") << "  " << QVariant();
        QTest::newRow("whole") << "40" << QVariant(qlonglong(40));
        QTest::newRow("half to even down") << "2,5" << QVariant(qlonglong(2));
        QTest::newRow("half to even up") << "3,5" << QVariant(qlonglong(4));
    }
    void numeroDaCaixa() {
        QFETCH(QString, texto);
        QFETCH(QVariant, numero);
        QLineEdit caixa(texto);
        QCOMPARE(::numeroDaCaixa(&caixa), numero);
    }

    void aceitaSoDigitosRefusesEverythingElse() {
        QLineEdit caixa;
        aceitaSoDigitos(&caixa);
        // Letters, the minus sign, the blank and the comma are all refused, leaving only "1234".
        QTest::keyClicks(&caixa, QStringLiteral("1a2-3 ,4"));
        QCOMPARE(caixa.text(), QStringLiteral("1234"));
    }
};

QTEST_MAIN(TestFormHelpers)
#include "test_formhelpers.moc"
