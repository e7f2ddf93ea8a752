// The school year as every window reads it, and the year lists.
#include "common/AnoLetivo.h"
#include "platform/basics/Environment.h"
#include "platform/windows/MessageBox.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QtTest>

// Each test gets a fresh ProgramFolderFixture from init, and cleanup destroys it.
class TestAnoLetivo : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(false); }
    void cleanup() { fx.reset(); }

    void regraDoAno_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("ano");   // 0: refused
        // A year is accepted only as exactly four digits from 1000 to 9999, with blanks around it
        // allowed. A leading zero, a sign, a comma or an inner blank is refused.
        QTest::newRow("quatro dígitos") << "2004" << 2004;
        QTest::newRow("brancos em volta") << "  2026 " << 2026;
        QTest::newRow("primeiro ano aceito") << "1000" << 1000;
        QTest::newRow("último ano aceito") << "9999" << 9999;
        QTest::newRow("zero à esquerda") << "0999" << 0;
        QTest::newRow("três dígitos") << "999" << 0;
        QTest::newRow("dois dígitos") << "04" << 0;
        QTest::newRow("cinco dígitos") << "20040" << 0;
        QTest::newRow("letra") << "20x4" << 0;
        QTest::newRow("sinal") << "-2004" << 0;
        QTest::newRow("fração") << "2004,5" << 0;
        QTest::newRow("branco no meio") << "20 04" << 0;
        QTest::newRow("vazio") << "" << 0;
    }
    // doTexto and lido must return the same result. An accepted text shows no message. A refused
    // one yields exactly one critical "Ano inválido." across both calls.
    void regraDoAno() {
        QFETCH(QString, texto);
        QFETCH(int, ano);
        QCOMPARE(AnoLetivo::doTexto(texto).value_or(0), ano);
        QCOMPARE(AnoLetivo::lido(texto).value_or(0), ano);
        if (ano) {
            QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        } else {
            QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Ano inválido.")});
            QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        }
    }

    void listaEmVoltaDoAnoDoRelogio_data() {
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QStringList>("anos");
        // The list runs from four years before the clock's year to one year after it.
        QTest::newRow("2026") << QDate(2026, 3, 2) << QStringList{"2022", "2023", "2024", "2025", "2026", "2027"};
        QTest::newRow("virada do ano") << QDate(2031, 12, 31) << QStringList{"2027", "2028", "2029", "2030", "2031", "2032"};
    }
    void listaEmVoltaDoAnoDoRelogio() {
        QFETCH(QDate, hoje);
        QFETCH(QStringList, anos);
        // The clock is fixed so that the expected years do not depend on the day the test runs.
        qv::Clock::setFixed(QDateTime(hoje, QTime(9, 0)));
        QComboBox lista;
        lista.setEditable(true);
        // These items and the current index are set up first, so the comparison shows that
        // preencheLista replaces them and selects the clock's year.
        lista.addItems({QStringLiteral("2001"), QStringLiteral("2002")});
        lista.setCurrentIndex(0);
        AnoLetivo::preencheLista(&lista);
        QStringList vistos;
        for (int i = 0; i < lista.count(); ++i) vistos << lista.itemText(i);
        QCOMPARE(vistos, anos);
        QCOMPARE(lista.currentText(), QString::number(hoje.year()));
    }
};

QTEST_MAIN(TestAnoLetivo)
#include "test_anoletivo.moc"
