// The whole number every number box reads.
#include "common/Numero.h"

#include <QtTest>
#include <limits>

class TestNumero : public QObject {
    Q_OBJECT
private slots:
    // Each row gives the text, an inclusive lower and upper bound, whether the text is accepted
    // and the value expected then. Refused rows carry 0 there, and that 0 is never compared. The
    // bound rows show both ends count: "1" passes with minimum 1 and "254" with maximum 254, while
    // "0" and "255", one step outside, fail.
    void inteiro_data() {
        constexpr qint32 maior = std::numeric_limits<qint32>::max();
        QTest::addColumn<QString>("texto");
        QTest::addColumn<qint32>("minimo");
        QTest::addColumn<qint32>("maximo");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<qint32>("numero");
        QTest::newRow("dígitos") << "42" << 0 << 99 << true << 42;
        QTest::newRow("brancos em volta") << "  42 " << 0 << 99 << true << 42;
        // Whitespace, including tabs and line breaks, is trimmed only at the ends; a space between
        // digits is refused further down.
        QTest::newRow("tabulação e quebra") << "\t42\n" << 0 << 99 << true << 42;
        QTest::newRow("zero à esquerda") << "012" << 0 << 99 << true << 12;
        // Any number of leading zeros is accepted: fifteen characters still give 42.
        QTest::newRow("muitos zeros à esquerda") << "000000000000042" << 0 << 99 << true << 42;
        QTest::newRow("zero") << "0" << 0 << 254 << true << 0;
        QTest::newRow("zero abaixo do mínimo") << "0" << 1 << 32767 << false << 0;
        QTest::newRow("no mínimo") << "1" << 1 << 32767 << true << 1;
        QTest::newRow("no máximo") << "254" << 0 << 254 << true << 254;
        QTest::newRow("acima do máximo") << "255" << 0 << 254 << false << 0;
        QTest::newRow("maior inteiro") << "2147483647" << 0 << maior << true << maior;
        QTest::newRow("um além do maior inteiro") << "2147483648" << 0 << maior << false << 0;
        QTest::newRow("vinte dígitos") << "99999999999999999999" << 0 << maior << false << 0;
        // If the digits were summed in 32 unsigned bits, this value would wrap to 42 and land
        // inside 0..99. Its refusal shows that text too large for the type fails on its own, not
        // through the range test.
        QTest::newRow("transborda para dentro") << "4294967338" << 0 << 99 << false << 0;   // 2^32 + 42
        QTest::newRow("vazio") << "" << 0 << 99 << false << 0;
        QTest::newRow("só brancos") << "   " << 0 << 99 << false << 0;
        QTest::newRow("letra") << "4x" << 0 << 99 << false << 0;
        // Only bare digits are read: a sign (even on zero), a comma or point, an exponent or a hex
        // prefix makes the whole text refused.
        QTest::newRow("sinal de mais") << "+4" << 0 << 99 << false << 0;
        QTest::newRow("sinal de menos") << "-4" << 0 << 99 << false << 0;
        QTest::newRow("menos zero") << "-0" << 0 << 99 << false << 0;
        QTest::newRow("vírgula") << "4,0" << 0 << 99 << false << 0;
        QTest::newRow("ponto") << "4.0" << 0 << 99 << false << 0;
        QTest::newRow("expoente") << "1e2" << 0 << 999 << false << 0;
        QTest::newRow("hexadecimal") << "0x1F" << 0 << 99 << false << 0;
        QTest::newRow("branco no meio") << "4 2" << 0 << 99 << false << 0;
        // Arabic-Indic and fullwidth digits are refused, so only ASCII 0 to 9 count as digits.
        QTest::newRow("dígitos árabes") << QStringLiteral("\u0664\u0662") << 0 << 99 << false << 0;
        QTest::newRow("dígitos largos") << QStringLiteral("\uFF14\uFF12") << 0 << 99 << false << 0;
    }
    void inteiro() {
        QFETCH(QString, texto);
        QFETCH(qint32, minimo);
        QFETCH(qint32, maximo);
        QFETCH(bool, aceito);
        QFETCH(qint32, numero);
        // An empty optional means refused, and the value is read only when the row expects
        // acceptance.
        const std::optional<qint32> lido = Numero::inteiro(texto, minimo, maximo);
        QCOMPARE(lido.has_value(), aceito);
        if (aceito) QCOMPARE(*lido, numero);
    }
};

QTEST_MAIN(TestNumero)
#include "test_numero.moc"
