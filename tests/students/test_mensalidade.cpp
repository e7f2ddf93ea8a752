// The student's fee on the student window, shown and typed as money is on every screen.
#include "support/Escola.h"
#include "support/Janelas.h"
#include "platform/basics/Money.h"
#include "platform/windows/Forms.h"

#include <QAction>
#include <QLineEdit>
#include <QtTest>

using namespace qvtest;

class TestMensalidade : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // The fee as money is shown on every screen: thousands marked, two decimals, at the box's
    // right; an amount typed is shown so once the box is left, and stored to the cent.
    void mensalidadeComoDinheiro_data() {
        QTest::addColumn<double>("guardada");
        QTest::addColumn<QString>("mostrada");
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("depois");
        QTest::newRow("centenas") << 850.0 << "850,00" << "1234,5" << "1.234,50";
        QTest::newRow("milhar") << 1234.5 << "1.234,50" << "850" << "850,00";
        QTest::newRow("digitada com pontos") << 0.5 << "0,50" << "12.345,67" << "12.345,67";
    }
    void mensalidadeComoDinheiro() {
        QFETCH(double, guardada);
        QFETCH(QString, mostrada);
        QFETCH(QString, digitada);
        QFETCH(QString, depois);
        qvtest::aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        fx->exec(QStringLiteral("Update tblCadastro Set Mensalidade = ? Where Rm = 77"), {guardada});
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QLineEdit *mens = caixa(w, "txtMens");
        QCOMPARE(mens->text(), mostrada);
        QCOMPARE(int(mens->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignRight));
        mens->setFocus();
        mens->selectAll();
        QTest::keyClicks(mens, digitada);
        qv::FormsSeam::leaveControl(mens);
        QCOMPARE(mens->text(), depois);
        acao(w, "tlbSair")->trigger();
        QCOMPARE(qv::Money::fromDouble(fx->scalar(QStringLiteral("Select Mensalidade From tblCadastro Where Rm = 77")).toDouble())
                     .toString(),
                 depois);
    }
};

QTEST_MAIN(TestMensalidade)
#include "test_mensalidade.moc"
