// The subjects register: storing in proper case with its flags, the two transcript blocks, the
// order number, additions and the ends of the table.
#include "support/Janelas.h"
#include "support/Fixture.h"

#include "common/Padrao.h"
#include "platform/windows/MessageBox.h"

#include <QtTest>
#include <memory>

using namespace qvtest;

class TestDisciplinas : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Inserts a subject with BaseNacional false and Diversificada true, so the tests can see how
    // the window shows and rewrites those flags; the code is left to the table, and the tests read
    // the first insert as code 1.
    void disciplina(const QString &nome, const QString &curto, int seq)
    {
        fx->exec(QStringLiteral("Insert Into tblDisciplinas (Nome, disNomeResumido, Sequencia, "
                                "BaseNacional, Diversificada) Values (?, ?, ?, ?, ?)"),
                 {nome, curto, seq, false, true});
    }
    int quantas() { return fx->scalar(QStringLiteral("Select Count(*) From tblDisciplinas")).toInt(); }
    // The column name is spliced in with arg; the code is bound as a parameter.
    QVariant campo(const QString &nome, int codigo)
    {
        return fx->scalar(QStringLiteral("Select %1 From tblDisciplinas Where discodigo = ?").arg(nome),
                          {codigo});
    }

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    void novaDisciplinaGuardadaEmCaixaPropria()
    {
        QVERIFY(abre(QStringLiteral("Disciplinas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("língua portuguesa"));
            // "PORT" is stored as "Port", so proper case applies to the short name too.
            caixa(w, QStringLiteral("txtNomeAbrev"))->setText(QStringLiteral("PORT"));
            caixa(w, QStringLiteral("txtSeq"))->setText(QStringLiteral("1"));
            // The ticked boxes are stored as true in repNota, EFundamental and BaseNacional; every
            // unticked flag, Diversificada included, is stored as false.
            controle<QCheckBox>(w, QStringLiteral("chkNota"))->click();
            controle<QCheckBox>(w, QStringLiteral("chkFundamental"))->click();
            controle<QCheckBox>(w, QStringLiteral("chkBase"))->click();
            botao(w, QStringLiteral("cmdGrava"))->click();
        }));
        QCOMPARE(quantas(), 1);
        QCOMPARE(campo(QStringLiteral("Nome"), 1).toString(), QStringLiteral("Língua Portuguesa"));
        QCOMPARE(campo(QStringLiteral("disNomeResumido"), 1).toString(), QStringLiteral("Port"));
        QCOMPARE(campo(QStringLiteral("Sequencia"), 1).toInt(), 1);
        QCOMPARE(campo(QStringLiteral("repNota"), 1).toBool(), true);
        QCOMPARE(campo(QStringLiteral("EFundamental"), 1).toBool(), true);
        QCOMPARE(campo(QStringLiteral("BaseNacional"), 1).toBool(), true);
        QCOMPARE(campo(QStringLiteral("repfalta"), 1).toBool(), false);
        QCOMPARE(campo(QStringLiteral("EMedio"), 1).toBool(), false);
        QCOMPARE(campo(QStringLiteral("Diversificada"), 1).toBool(), false);
    }

    void baseEDiversificadaSeExcluem()
    {
        disciplina(QStringLiteral("Inglês"), QStringLiteral("Ing"), 3);
        QVERIFY(abre(QStringLiteral("Disciplinas"), [](qv::FormWindow *w) {
            auto *base = controle<QCheckBox>(w, QStringLiteral("chkBase"));
            auto *diver = controle<QCheckBox>(w, QStringLiteral("chkDiver"));
            QCOMPARE(base->text(), QStringLiteral("Base Nacional Comum"));
            // Diversificada is ticked from the stored record when the window opens, before any
            // click.
            QVERIFY(diver->isChecked());   // shown from the record, no click
            // Ticking base clears diver, unticking base leaves both clear, and ticking base after
            // diver clears diver again; the final state is stored when the window closes.
            base->click();
            QVERIFY(base->isChecked());
            QVERIFY(!diver->isChecked());
            base->click();
            QVERIFY(!base->isChecked());
            QVERIFY(!diver->isChecked());
            diver->click();
            QVERIFY(diver->isChecked());
            base->click();
            QVERIFY(base->isChecked());
            QVERIFY(!diver->isChecked());
            fecha(w);
        }));
        QCOMPARE(campo(QStringLiteral("BaseNacional"), 1).toBool(), true);
        QCOMPARE(campo(QStringLiteral("Diversificada"), 1).toBool(), false);
    }

    void ordem_data()
    {
        // The order box is read by its leading digits: empty gives 0, "12" gives 12, "x1" gives 0
        // and "4a" gives 4.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("guardado");
        QTest::newRow("vazio") << QString() << 0;
        QTest::newRow("número") << QStringLiteral("12") << 12;
        QTest::newRow("não começa com número") << QStringLiteral("x1") << 0;
        QTest::newRow("começa com número") << QStringLiteral("4a") << 4;
    }
    void ordem()
    {
        QFETCH(QString, digitado);
        QFETCH(int, guardado);
        disciplina(QStringLiteral("Artes"), QStringLiteral("Art"), 9);
        // Only the order box is changed; closing the window stores it over the inserted 9.
        QVERIFY(abre(QStringLiteral("Disciplinas"), [digitado](qv::FormWindow *w) {
            caixa(w, QStringLiteral("txtSeq"))->setText(digitado);
            fecha(w);
        }));
        QCOMPARE(campo(QStringLiteral("Sequencia"), 1).toInt(), guardado);
    }

    void novaEFecharNaoInclui()
    {
        disciplina(QStringLiteral("Artes"), QStringLiteral("Art"), 9);
        QVERIFY(abre(QStringLiteral("Disciplinas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Música"));
            // The new subject is dropped on closing, and the record that was already shown keeps
            // its name.
            fecha(w);
        }));
        QCOMPARE(quantas(), 1);
        QCOMPARE(campo(QStringLiteral("Nome"), 1).toString(), QStringLiteral("Artes"));
    }

    void anteriorNoPrimeiro()
    {
        disciplina(QStringLiteral("Artes"), QStringLiteral("Art"), 1);
        disciplina(QStringLiteral("Música"), QStringLiteral("Mus"), 2);
        QVERIFY(abre(QStringLiteral("Disciplinas"), [](qv::FormWindow *w) {
            QPushButton *ant = botao(w, QStringLiteral("cmdAnt"));
            // cmdAnt on the first record stays on code 1 and disables itself; cmdProx enables it
            // again.
            ant->click();
            QVERIFY(!ant->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("1"));
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Artes"));
            botao(w, QStringLiteral("cmdProx"))->click();
            QVERIFY(ant->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Música"));
            // limpa unticks what the previous subject had ticked
            QVERIFY(!controle<QCheckBox>(w, QStringLiteral("chkNota"))->isChecked());
            fecha(w);
        }));
    }

    void tabelaVaziaAbreUsavel()
    {
        // On an empty table, cmdProx and cmdAnt must raise no message box and add nothing.
        QVERIFY(abre(QStringLiteral("Disciplinas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdAnt"))->click();
            fecha(w);
        }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(quantas(), 0);
    }
};

QTEST_MAIN(TestDisciplinas)
#include "test_disciplinas.moc"
