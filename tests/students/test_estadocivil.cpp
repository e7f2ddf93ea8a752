// The marital status offered in the form of the person's sex, on the student window; a status
// stored in the other form still shows as stored.
#include "support/Escola.h"
#include "support/Janelas.h"

#include "common/EstadoCivil.h"

#include <QComboBox>

using namespace qvtest;

namespace {
QStringList itens(QComboBox *c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}
}  // namespace

class TestEstadoCivil : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // The choice keeps its place when the sex changes; a text of neither list stays as typed.
    void acompanhaOSexo() {
        QComboBox sexo, civil;
        sexo.addItems({QStringLiteral("Masculino"), QStringLiteral("Feminino")});
        sexo.setCurrentIndex(-1);
        Padrao::acompanhaSexo(&sexo, &civil);
        QCOMPARE(itens(&civil), Padrao::estadosCivis(false));
        QCOMPARE(civil.currentIndex(), -1);
        civil.setCurrentIndex(3);   // Desquitado
        sexo.setCurrentIndex(1);
        QCOMPARE(itens(&civil), Padrao::estadosCivis(true));
        QCOMPARE(civil.currentText(), QStringLiteral("Desquitada"));
        sexo.setCurrentIndex(0);
        QCOMPARE(civil.currentText(), QStringLiteral("Desquitado"));
        for (const QString &e : Padrao::estadosCivis(true) + Padrao::estadosCivis(false))
            QVERIFY2(e.size() <= 10, qPrintable(e));   // the stored field's width
    }

    // A widowed parent or student is offered in the form of the box's sex, and is stored so.
    void viuvoNasListas_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("sexo");
        QTest::addColumn<QString>("viuvo");
        QTest::newRow("pai") << "cboEstCivilPai" << "" << "Viúvo";
        QTest::newRow("mãe") << "cboEstCivilMae" << "" << "Viúva";
        QTest::newRow("aluno") << "cboEstCivilAluno" << "M" << "Viúvo";
        QTest::newRow("aluna") << "cboEstCivilAluno" << "F" << "Viúva";
    }
    void viuvoNasListas() {
        QFETCH(QString, caixa);
        QFETCH(QString, sexo);
        QFETCH(QString, viuvo);
        novoAluno(*fx, 7, QStringLiteral("Ana"), QStringLiteral("Lima"));
        if (!sexo.isEmpty()) fx->exec("Update tblCadastro Set Sexo = ? Where Rm = 7", {sexo});
        Aluno *w = mostraAluno(7);
        QVERIFY(w);
        QComboBox *civil = lista(w, caixa);
        const int lugar = civil->findText(viuvo);
        QVERIFY2(lugar >= 0, qPrintable(itens(civil).join(", ")));
        civil->setCurrentIndex(lugar);
        if (caixa != QLatin1String("cboEstCivilAluno")) return;
        acao(w, QStringLiteral("tlbSair"))->trigger();   // a shown student is saved as he leaves
        QCOMPARE(fx->scalar("Select Estciv From tblCadastro Where Rm = 7").toString(), viuvo);
    }

    // A student stored as "F" and "Solteiro" (before the lists agreed): the window offers the
    // feminine forms and still shows "Solteiro".
    void valorGuardadoAindaAparece() {
        novoAluno(*fx, 7, QStringLiteral("Ana"), QStringLiteral("Lima"));
        fx->exec("Update tblCadastro Set Sexo = 'F', Estciv = 'Solteiro' Where Rm = 7");
        novoAluno(*fx, 8, QStringLiteral("Bia"), QStringLiteral("Lima"));
        fx->exec("Update tblCadastro Set Sexo = 'F', Estciv = 'Casada' Where Rm = 8");
        Aluno *w = mostraAluno(7);
        QVERIFY(w);
        QComboBox *civil = lista(w, QStringLiteral("cboEstCivilAluno"));
        QCOMPARE(civil->currentText(), QStringLiteral("Solteiro"));
        QVERIFY(itens(civil).contains(QStringLiteral("Casada")));
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("8"));
        QCOMPARE(civil->currentText(), QStringLiteral("Casada"));
        QVERIFY(!itens(civil).contains(QStringLiteral("Solteiro")));
    }
};

QTEST_MAIN(TestEstadoCivil)
#include "test_estadocivil.moc"
