// The class label and the code taken back from it.
#include "common/RotuloTurma.h"

#include <QtTest>

// Each row of rotulo is checked both ways: RotuloTurma builds the label from code and name, and
// CodigoDaTurma must read the same code back from it. Codes below ten are padded to two digits, so
// 7 gives "07 - 1ª Série B".
class TestRotuloTurma : public QObject {
    Q_OBJECT
private slots:
    void rotulo_data()
    {
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("um dígito") << 7 << QStringLiteral("1ª Série B") << QStringLiteral("07 - 1ª Série B");
        QTest::newRow("dois dígitos") << 12 << QStringLiteral("8ª Série") << QStringLiteral("12 - 8ª Série");
        // The name goes into the label exactly as given, lower case included.
        QTest::newRow("nome como guardado") << 3 << QStringLiteral("5ª série a") << QStringLiteral("03 - 5ª série a");
        // A null name still leaves the code and its separator, "01 - ", and the code 1 is read
        // back from that.
        QTest::newRow("nome vazio") << 1 << QString() << QStringLiteral("01 - ");
    }
    void rotulo()
    {
        QFETCH(int, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, rotulo);
        QCOMPARE(RotuloTurma(codigo, nome), rotulo);
        QCOMPARE(CodigoDaTurma(rotulo), codigo);
    }

    void codigoDeRotulosDoSistema_data()
    {
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<int>("codigo");
        // Labels not built by RotuloTurma still yield their leading number, while an empty label
        // or one without a number gives 0.
        QTest::newRow("transferidos") << QStringLiteral("99 - Transferidos") << 99;
        QTest::newRow("formandos") << QStringLiteral("99 - Formandos 2026") << 99;
        QTest::newRow("vazio") << QString() << 0;
        QTest::newRow("sem número") << QStringLiteral("Turma A") << 0;
    }
    void codigoDeRotulosDoSistema()
    {
        QFETCH(QString, rotulo);
        QFETCH(int, codigo);
        QCOMPARE(CodigoDaTurma(rotulo), codigo);
    }
};

QTEST_MAIN(TestRotuloTurma)
#include "test_rotuloturma.moc"
