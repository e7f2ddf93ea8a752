// The neighbourhoods and professions registers (one design over two tables) with their
// alphabetical pick lists.
#include "support/Janelas.h"
#include "support/Fixture.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/windows/MessageBox.h"

#include <QListWidget>
#include <QtTest>
#include <memory>

using namespace qvtest;

namespace {
// Describes one register: its window, its pick-list window, its table and its code and name
// columns, so one test body drives both registers.
struct Tabela {
    QString janela, lista, tabela, codigo, nome;
};
const Tabela Bairros{"Bairros", "VisualBairros", "tblBairros", "baiCodigo", "baiNome"};
const Tabela Profissoes{"Profissoes", "Visualizar", "tblProfissoes", "proCodigo", "proDescricao"};
}  // namespace
// Lets QTest data columns and QFETCH carry a Tabela.
Q_DECLARE_METATYPE(Tabela)

class TestBairros : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Inserts straight through the fixture, bypassing the window; code and name are bound
    // parameters, while table and column names are spliced in with arg.
    void registro(const Tabela &t, int codigo, const QString &nome)
    {
        fx->exec(QStringLiteral("Insert Into %1 (%2, %3) Values (?, ?)").arg(t.tabela, t.codigo, t.nome),
                 {codigo, nome});
    }
    // Vila Nova (3), Centro (7) and bela vista (9), stored in that order.
    void tresRegistros(const Tabela &t)
    {
        // Stored order 3, 7, 9 differs from alphabetical order (bela vista, Centro, Vila Nova),
        // and the lower-case name shows whether proper case is applied.
        registro(t, 3, QStringLiteral("Vila Nova"));
        registro(t, 7, QStringLiteral("Centro"));
        registro(t, 9, QStringLiteral("bela vista"));
    }
    // Gives a null QVariant when no row has that code, which cancelaApagaEFecha relies on.
    QVariant nome(const Tabela &t, int codigo)
    {
        return fx->scalar(QStringLiteral("Select %1 From %2 Where %3 = ?").arg(t.nome, t.tabela, t.codigo),
                          {codigo});
    }
    int quantos(const Tabela &t)
    {
        return fx->scalar(QStringLiteral("Select Count(*) From %1").arg(t.tabela)).toInt();
    }
    // Opens a separate connection only to read index names, matching "Alfa" in any case, and
    // closes it again.
    bool temAlfa(const Tabela &t)
    {
        auto db = qv::Database::open(fx->databasePath());
        const bool tem = db->indexNames(t.tabela).contains(QStringLiteral("Alfa"), Qt::CaseInsensitive);
        db->close();
        return tem;
    }
    // Shared body for the _data slots: one row per register, each carrying its Tabela.
    static void tabelas()
    {
        QTest::addColumn<Tabela>("t");
        QTest::newRow("bairros") << Bairros;
        QTest::newRow("profissões") << Profissoes;
    }

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    // A name is shown in proper case; closing it untouched writes nothing, a change typed is
    // stored in proper case.
    void nomeEmCaixaPropria_data()
    {
        // Two rows per register: with nothing typed the stored "bela vista" must stay as it is;
        // with a lower-case name typed, proper case must be stored.
        QTest::addColumn<Tabela>("t");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("guardado");
        for (int k = 0; k < 2; ++k) {
            // k = 0 gives Bairros and k = 1 Profissoes.
            const Tabela t = k ? Profissoes : Bairros;
            const char *qual = k ? "profissões" : "bairros";
            QTest::addRow("%s, intocado", qual) << t << QString() << "bela vista";
            QTest::addRow("%s, digitado", qual) << t << "bela vista nova" << "Bela Vista Nova";
        }
    }
    void nomeEmCaixaPropria()
    {
        QFETCH(Tabela, t);
        QFETCH(QString, digitado);
        QFETCH(QString, guardado);
        tresRegistros(t);
        // The window opens on the first stored record, code 3; two cmdProx clicks reach code 9,
        // whose stored "bela vista" is shown as "Bela Vista".
        QVERIFY(abre(t.janela, [&](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("3"));
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("9"));
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Bela Vista"));
            // With nothing typed the box keeps its proper-case display, and the stored lower-case
            // name must survive, so the display alone does not count as a change.
            if (!digitado.isEmpty()) caixa(w, QStringLiteral("txtNome"))->setText(digitado);
            fecha(w);
        }));
        QCOMPARE(nome(t, 9).toString(), guardado);
    }

    void listaEmOrdemAlfabeticaEscolheERegistroMostra_data() { tabelas(); }
    void listaEmOrdemAlfabeticaEscolheERegistroMostra()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QStringList linhas;
        QVERIFY(abre(t.janela, [&](qv::FormWindow *w) {
            // The list window is modal inside the register window, so its handler has to be
            // registered before the button that opens it is clicked.
            qv::FormsSeam::onModal(t.lista, [&](qv::FormWindow *lista) {
                auto *l = controle<QListWidget>(lista, QStringLiteral("List1"));
                // The rows are copied out so they can be compared after both windows have closed.
                for (int i = 0; i < l->count(); ++i) linhas << l->item(i)->text();
                l->setCurrentRow(1);   // Centro
            });
            botao(w, QStringLiteral("cmdVisual"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("7"));
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Centro"));
            // A choice made by setting the row leaves Padrao::Flag false, unlike the keyboard
            // choice in escolhaPeloTeclado.
            QVERIFY(!Padrao::Flag);
            // The next record in the register's own order, not the alphabetical one.
            botao(w, QStringLiteral("cmdProx"))->click();
            // From code 7 the next record is 9 in stored order; alphabetical order would have
            // given Vila Nova, code 3.
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("9"));
            fecha(w);
        }));
        // Each row is the code padded with zeros and spaces, a dash and the name in proper case;
        // for example, code 9 with "bela vista" becomes "0009      - Bela Vista".
        QCOMPARE(linhas, QStringList({QStringLiteral("0009      - Bela Vista"),
                                      QStringLiteral("0007      - Centro"),
                                      QStringLiteral("0003      - Vila Nova")}));
        // After the windows close, Padrao::Contador holds the chosen code, 7.
        QCOMPARE(Padrao::Contador, 7);
        QVERIFY(temAlfa(t));   // the list leaves the index it reads by
    }

    void escolhaPeloTeclado()
    {
        tresRegistros(Bairros);
        // The list window is opened on its own here, not from a register window.
        QVERIFY(abre(QStringLiteral("VisualBairros"), [](qv::FormWindow *lista) {
            auto *l = controle<QListWidget>(lista, QStringLiteral("List1"));
            QVERIFY(l->selectedItems().isEmpty());   // opening picks nothing
            // Down as the window system delivers it, to the window: the list has the keyboard.
            QTRY_VERIFY(l->hasFocus());
            // Down from no selection picks the first alphabetical row, Bela Vista, so Contador
            // becomes 9, and this time Flag is set.
            QTest::keyClick(lista->windowHandle(), Qt::Key_Down);
        }));
        QVERIFY(Padrao::Flag);
        QCOMPARE(Padrao::Contador, 9);
    }

    void edicaoNaoGravadaAoEscolherOutro_data() { tabelas(); }
    void edicaoNaoGravadaAoEscolherOutro()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [&](qv::FormWindow *w) {
            // The name is typed on record 3, then the list picks row 0 (code 9); record 3 must
            // keep its stored name, so choosing from the list discards an edit that was not saved.
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Vila Velha"));
            qv::FormsSeam::onModal(t.lista, [](qv::FormWindow *lista) {
                controle<QListWidget>(lista, QStringLiteral("List1"))->setCurrentRow(0);
            });
            botao(w, QStringLiteral("cmdVisual"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("9"));
            fecha(w);
        }));
        QCOMPARE(nome(t, 3).toString(), QStringLiteral("Vila Nova"));
    }

    void listaFechadaSemEscolhaVoltaAoRegistro_data() { tabelas(); }
    void listaFechadaSemEscolhaVoltaAoRegistro()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [&](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdProx"))->click();   // Centro
            // Closing the list without a choice leaves the register on Centro, code 7, with Flag
            // still false.
            qv::FormsSeam::onModal(t.lista, [](qv::FormWindow *lista) { fecha(lista); });
            botao(w, QStringLiteral("cmdVisual"))->click();
            QVERIFY(!Padrao::Flag);
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("7"));
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Centro Velho"));
            // Moving on with cmdProx stores the typed name on code 7, the record still on screen.
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("9"));
            fecha(w);
        }));
        // The edit went to the record on screen, and no other record was touched.
        QCOMPARE(nome(t, 7).toString(), QStringLiteral("Centro Velho"));
        QCOMPARE(nome(t, 3).toString(), QStringLiteral("Vila Nova"));
    }

    void codigoEscolhidoQueSumiuMantemORegistro_data() { tabelas(); }
    void codigoEscolhidoQueSumiuMantemORegistro()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [&](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdProx"))->click();   // Centro
            qv::FormsSeam::onModal(t.lista, [&](qv::FormWindow *lista) {
                // Vila Nova disappears while the list is open.
                fx->exec(QStringLiteral("Delete From %1 Where %2 = 3").arg(t.tabela, t.codigo));
                // Row 2 is Vila Nova, code 3, which was deleted before the choice; the register
                // stays on code 7 and the table keeps two rows.
                controle<QListWidget>(lista, QStringLiteral("List1"))->setCurrentRow(2);
            });
            botao(w, QStringLiteral("cmdVisual"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("7"));
            fecha(w);
        }));
        QCOMPARE(nome(t, 7).toString(), QStringLiteral("Centro"));
        QCOMPARE(quantos(t), 2);
    }

    void cancelaApagaEFecha_data() { tabelas(); }
    void cancelaApagaEFecha()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [](qv::FormWindow *w) {
            // The QPointer becomes null if cmdCancela destroys the window, so the check below also
            // holds in that case.
            QPointer<qv::FormWindow> janela(w);
            botao(w, QStringLiteral("cmdProx"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Outro"));
            // cmdCancela deletes the record on screen, code 7, even though it carries an edit; it
            // shows no message box and closes the window.
            botao(w, QStringLiteral("cmdCancela"))->click();
            QVERIFY(!janela || !janela->loaded());
        }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(quantos(t), 2);
        QVERIFY(nome(t, 7).isNull());
        // Reopening lands on the first remaining record, code 3.
        QVERIFY(abre(t.janela, [](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("3"));
            fecha(w);
        }));
    }

    void cancelaDuranteInclusaoNaoApagaNada_data() { tabelas(); }
    void cancelaDuranteInclusaoNaoApagaNada()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            // While a new record is being added, cmdVisual is disabled, and cmdCancela then
            // deletes nothing.
            QVERIFY(!botao(w, QStringLiteral("cmdVisual"))->isEnabled());
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Jardim"));
            botao(w, QStringLiteral("cmdCancela"))->click();
        }));
        QCOMPARE(quantos(t), 3);
        QCOMPARE(nome(t, 3).toString(), QStringLiteral("Vila Nova"));
    }

    void novoGravarInclui_data() { tabelas(); }
    void novoGravarInclui()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [](qv::FormWindow *w) {
            QPointer<qv::FormWindow> janela(w);
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("jardim das flores"));
            // cmdGrava stores the new name in proper case and closes the window; with codes 3, 7
            // and 9 stored, the new row gets code 10.
            botao(w, QStringLiteral("cmdGrava"))->click();
            QVERIFY(!janela || !janela->loaded());
        }));
        QCOMPARE(quantos(t), 4);
        QCOMPARE(nome(t, 10).toString(), QStringLiteral("Jardim das Flores"));
    }

    void fecharDuranteInclusaoNaoInclui_data() { tabelas(); }
    void fecharDuranteInclusaoNaoInclui()
    {
        QFETCH(Tabela, t);
        tresRegistros(t);
        QVERIFY(abre(t.janela, [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Jardim"));
            // Closing with the frame during an addition stores nothing, unlike cmdGrava.
            fecha(w);
        }));
        QCOMPARE(quantos(t), 3);
    }

    void tabelaVazia_data() { tabelas(); }
    void tabelaVazia()
    {
        QFETCH(Tabela, t);
        // Starts at -1 so that a list handler that never ran fails the comparison with 0.
        int linhas = -1;
        QVERIFY(abre(t.janela, [&](qv::FormWindow *w) {
            QVERIFY(caixa(w, QStringLiteral("txtCod"))->text().isEmpty());
            // On an empty table the moving buttons and an empty list must raise no message box,
            // and the first record added must be stored.
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdAnt"))->click();
            qv::FormsSeam::onModal(t.lista, [&](qv::FormWindow *lista) {
                linhas = controle<QListWidget>(lista, QStringLiteral("List1"))->count();
                fecha(lista);
            });
            botao(w, QStringLiteral("cmdVisual"))->click();
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("primeiro"));
            botao(w, QStringLiteral("cmdGrava"))->click();
        }));
        QCOMPARE(linhas, 0);
        QVERIFY(!Padrao::Flag);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(quantos(t), 1);
        QVERIFY(temAlfa(t));   // the list leaves the index it reads by
    }
};

QTEST_MAIN(TestBairros)
#include "test_bairros.moc"
