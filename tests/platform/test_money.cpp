// Money: exact cents, pt-BR text both ways.
#include "platform/basics/Money.h"

#include <QtTest>

using qv::Money;

class TestMoney : public QObject {
    Q_OBJECT
private slots:
    void fromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("cents");
        // Comma is the decimal mark and dots separate thousands. These rows also expect a lone dot
        // before two digits to read as decimal, and before three digits as thousands.
        QTest::newRow("thousands and comma") << "1.234,50" << true << qint64(123450);
        QTest::newRow("one decimal") << "1234,5" << true << qint64(123450);
        QTest::newRow("dot decimal") << "1234.50" << true << qint64(123450);
        QTest::newRow("dot thousands") << "1.234" << true << qint64(123400);
        QTest::newRow("whole") << " 7 " << true << qint64(700);
        QTest::newRow("negative") << "-0,50" << true << qint64(-50);
        QTest::newRow("currency sign") << "R$ 10,00" << true << qint64(1000);
        // A third decimal rounds half away from zero: 2,675 becomes 268 cents.
        QTest::newRow("third decimal rounds") << "2,675" << true << qint64(268);
        QTest::newRow("letters") << "12a" << false << qint64(0);
        QTest::newRow("empty") << "" << false << qint64(0);
        QTest::newRow("two commas") << "1,2,3" << false << qint64(0);
        // 922.337.203.685.477,58 is 92233720368547758 in cents, which still fits a qint64.
        QTest::newRow("largest stored") << "922.337.203.685.477,58" << true << qint64(92233720368547758);
        // 999999999999999999 reais is about 1e20 cents, beyond qint64's limit of about 9.22e18, so
        // this row expects failure.
        QTest::newRow("cents beyond 64 bits") << "999999999999999999" << false << qint64(0);
        QTest::newRow("cents beyond 64 bits, rounding") << "99999999999999999,999" << false << qint64(0);
    }
    void fromText() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(qint64, cents);
        // Starts as the opposite of the expected flag, so a row passes only if fromText writes the
        // flag.
        bool got = !ok;
        const Money m = Money::fromText(text, &got);
        QCOMPARE(got, ok);
        if (ok) QCOMPARE(m.cents(), cents);
    }

    void fromDoubleRoundsHalfAwayFromZero_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint64>("cents");
        // 2.675 as a double sits slightly below 2.675, so expecting 268 means rounding follows the
        // decimal value, not the binary one.
        QTest::newRow("2.675") << 2.675 << qint64(268);
        // 0.125 is exact in binary: 12.5 cents rounds to 13, and its negative to -13.
        QTest::newRow("0.125") << 0.125 << qint64(13);
        QTest::newRow("-0.125") << -0.125 << qint64(-13);
        QTest::newRow("350.5") << 350.5 << qint64(35050);
    }
    void fromDoubleRoundsHalfAwayFromZero() {
        QFETCH(double, value);
        QFETCH(qint64, cents);
        QCOMPARE(Money::fromDouble(value).cents(), cents);
    }

    void toString_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("text");
        QTest::newRow("thousands") << qint64(123450) << "1.234,50";
        QTest::newRow("millions") << qint64(123456789) << "1.234.567,89";
        // The minus sign is kept even when the whole reais part is 0.
        QTest::newRow("small negative") << qint64(-50) << "-0,50";
        QTest::newRow("zero") << qint64(0) << "0,00";
    }
    void toString() {
        QFETCH(qint64, cents);
        QFETCH(QString, text);
        QCOMPARE(Money::fromCents(cents).toString(), text);
    }

    void arithmeticIsExact() {
        Money total;
        // Ten 10-cent steps give exactly 100 cents; the default Money is the zero the sum starts
        // from.
        for (int i = 0; i < 10; ++i) total = total + Money::fromText(QStringLiteral("0,10"));
        QCOMPARE(total, Money::fromCents(100));
        QVERIFY(Money::fromCents(1) > Money());
    }
};

QTEST_MAIN(TestMoney)
#include "test_money.moc"
