// A combo box over a list of codes: typed key by key through its window it holds only an item of
// its list (or the beginning of one being typed), and a text that names no item is refused.
#include "platform/windows/CodeList.h"
#include "platform/windows/Forms.h"
#include "support/Teclado.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {
const QStringList Estados = {"AC", "AL", "AM", "AP", "BA", "MA", "MG", "MS", "MT", "PR", "RJ", "SP"};
const QStringList Sexos = {"Masculino", "Feminino"};
}  // namespace

class TestCodeList : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> janela;
    QComboBox *lista = nullptr;

    // A window holding one list box and a box beside it, the list showing its `mostrado` item.
    void abre(const QStringList &itens, int comprimento, const QString &mostrado) {
        janela = std::make_unique<QWidget>();
        auto *l = new QVBoxLayout(janela.get());
        lista = new QComboBox;
        lista->addItems(itens);
        qv::acceptOnlyListItems(lista, comprimento);
        lista->setCurrentIndex(lista->findText(mostrado));
        l->addWidget(lista);
        l->addWidget(new QLineEdit);
    }

private slots:
    void cleanup() { janela.reset(); }

    void typedKeyByKey_data() {
        QTest::addColumn<QStringList>("itens");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("recusadas");   // keys refused with a beep
        QTest::newRow("another state over the one shown") << Estados << "AC" << "MG" << "MG" << 0;
        QTest::newRow("lower case") << Estados << "AC" << "mg" << "MG" << 0;
        QTest::newRow("first letter completes") << Estados << "AC" << "M" << "MA" << 0;
        QTest::newRow("empty box") << Estados << "" << "SP" << "SP" << 0;
        QTest::newRow("the same state") << Estados << "AC" << "AC" << "AC" << 0;
        QTest::newRow("no state begins so") << Estados << "AC" << "X" << "AC" << 1;
        QTest::newRow("a digit") << Estados << "SP" << "1" << "SP" << 1;
        QTest::newRow("second letter no state has") << Estados << "AC" << "MX" << "MA" << 1;
        QTest::newRow("past the code starts over") << Estados << "" << "ACMG" << "MG" << 0;
        QTest::newRow("one key picks the sex") << Sexos << "Masculino" << "f" << "Feminino" << 0;
        QTest::newRow("the sex typed whole") << Sexos << "" << "feminino" << "Feminino" << 0;
        QTest::newRow("a sex not listed") << Sexos << "Feminino" << "x" << "Feminino" << 1;
    }
    void typedKeyByKey() {
        QFETCH(QStringList, itens);
        QFETCH(QString, mostrado);
        QFETCH(QString, digitado);
        QFETCH(QString, texto);
        QFETCH(int, recusadas);
        abre(itens, 0, mostrado);
        const int antes = qv::beepCount();
        qvtest::digitaNaJanela(lista, digitado);
        QCOMPARE(lista->currentText(), texto);
        QCOMPARE(qv::beepCount() - antes, recusadas);
        QVERIFY(!qv::listItemOf(lista).isNull());
        QVERIFY(qv::codeListRefusal(lista, QStringLiteral("UF")).isEmpty());
    }

    // Its length is its field's.
    void lengthIsTheField() {
        abre(Estados, 20, QStringLiteral("AC"));
        QCOMPARE(lista->lineEdit()->maxLength(), 20);
        abre(Sexos, 0, QString());
        QCOMPARE(lista->lineEdit()->maxLength(), 9);
    }

    // What the keys cannot bring (a paste, a beginning left) is named and refused.
    void textNamingNoItem_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("item");   // "null": none
        QTest::newRow("item") << "MG" << "MG";
        QTest::newRow("item in lower case") << "mg" << "MG";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("two codes run together") << "ACMG" << "null";
        QTest::newRow("a beginning") << "M" << "null";
    }
    void textNamingNoItem() {
        QFETCH(QString, texto);
        QFETCH(QString, item);
        abre(Estados, 20, QStringLiteral("AC"));
        lista->setEditText(texto);
        const QString achado = qv::listItemOf(lista);
        QCOMPARE(achado.isNull() ? QStringLiteral("null") : achado, item);
        const QString recusa = qv::codeListRefusal(lista, QStringLiteral("UF"));
        if (item == QLatin1String("null"))
            QCOMPARE(recusa, QStringLiteral("Valor inválido em \"UF\": %1 (aceita um item da lista ou a caixa vazia)").arg(texto));
        else
            QVERIFY(recusa.isEmpty());
    }
};

QTEST_MAIN(TestCodeList)
#include "test_codelist.moc"
