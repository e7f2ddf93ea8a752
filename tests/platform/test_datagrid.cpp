// The data-bound grid: cells as shown, typing stored when the row moves (by the user or the
// program) and only the columns typed, bad values refused, locked columns, refresh, rows added
// and deleted, and a grid on a data control's connection.
#include "support/Fixture.h"
#include "support/Teclado.h"

#include "platform/windows/DataControl.h"
#include "platform/windows/DataGrid.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/windows/MessageBox.h"

#include <QTableView>
#include <QtTest>

using qv::DataGrid;
using qv::DataGridSeam;
using qv::GridFormat;

// Each test gets a new program folder with a three-row Itens table from init(), and a new unbound
// grid with the same four columns. cleanup() discards both.
class TestDataGrid : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // cleanup() resets the grid before the fixture, so the grid lets go of the database before the
    // fixture is torn down.
    std::unique_ptr<DataGrid> g;

    // Reads a column straight from the database through the fixture, not through the grid, so
    // tests see what was really stored. The column name is pasted into the SQL text and the id is
    // a bound parameter.
    QVariant campo(const char *nome, int id) {
        return fx->scalar(QStringLiteral("Select %1 From Itens Where Id = ?").arg(QLatin1String(nome)), {id});
    }
    // The default source orders by Id, so grid rows 0, 1 and 2 hold Ids 1, 2 and 3. Many tests
    // depend on that mapping, as in campo("Nota", 2) for grid row 1.
    void liga(const QString &fonte = QStringLiteral("Select * From Itens Order By Id"),
              qv::RecordsetKind tipo = qv::RecordsetKind::Dynaset) {
        g->bind(fx->databasePath(), fonte, tipo);
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        // The field types set the range checks that valorInvalido exercises: Qtde is a 16-bit
        // smallint, and Num is a byte.
        fx->exec(QStringLiteral("Create Table Itens (Id long, Nome varchar(10), Nota single, Qtde smallint, Num byte)"));
        fx->exec(QStringLiteral("Insert Into Itens Values (1, 'Ana', 7.5, 3, 1)"));
        // Id 2 is inserted without Nota and Num, so both stay Null and show as empty cells.
        fx->exec(QStringLiteral("Insert Into Itens (Id, Nome, Qtde) Values (2, 'Bia', 0)"));
        fx->exec(QStringLiteral("Insert Into Itens Values (3, 'Caio', 10, 12, 3)"));
        g = std::make_unique<DataGrid>();
        // The grid shows Nome, Nota, Qtde and Num as columns 0 to 3, and Id is not shown. Nome
        // carries the true flag, and typing into column 0 is refused in
        // colunaTravadaEGradeDesabilitada.
        g->setColumns({{QStringLiteral("Nome"), QStringLiteral("Nome"), GridFormat::AsStored, 30, true},
                       {QStringLiteral("Média"), QStringLiteral("Nota"), GridFormat::Fixed, 15, false},
                       {QStringLiteral("Faltas"), QStringLiteral("Qtde"), GridFormat::GeneralNumber, 15, false},
                       {QStringLiteral("Nº"), QStringLiteral("Num"), GridFormat::GeneralNumber, 10, false}});
    }
    void cleanup() {
        g.reset();
        fx.reset();
    }

    void mostraOsValores_data() {
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<int>("tipo");
        // A dynaset over a query and a table opened by name must show the same rows in the same
        // order.
        QTest::newRow("dynaset") << "Select * From Itens Order By Id" << int(qv::RecordsetKind::Dynaset);
        QTest::newRow("tabela") << "Itens" << int(qv::RecordsetKind::Table);
    }
    void mostraOsValores() {
        QFETCH(QString, fonte);
        QFETCH(int, tipo);
        liga(fonte, qv::RecordsetKind(tipo));
        QCOMPARE(DataGridSeam::rowCount(g.get()), 3);
        // The Fixed format shows two decimals with a comma, so 7.5 reads "7,50". Null Nota and Num
        // in Bia's row read as empty.
        QCOMPARE(DataGridSeam::rowTexts(g.get(), 0), (QStringList{"Ana", "7,50", "3", "1"}));
        QCOMPARE(DataGridSeam::rowTexts(g.get(), 1), (QStringList{"Bia", "", "0", ""}));
        QCOMPARE(DataGridSeam::rowTexts(g.get(), 2), (QStringList{"Caio", "10,00", "12", "3"}));
        QCOMPARE(DataGridSeam::currentRow(g.get()), 0);
    }

    // A typed row is stored when the current row moves, and only its typed columns: another
    // connection's change to another column of that row survives.
    void guardaAoMudarDeLinha() {
        liga();
        // Row 1 is Id 2: "7,5" goes into Nota and "4" into Qtde. The cell is redrawn at once in
        // the column's format.
        QVERIFY(DataGridSeam::typeInto(g.get(), 1, 1, QStringLiteral("7,5")));
        QVERIFY(DataGridSeam::typeInto(g.get(), 1, 2, QStringLiteral("4")));
        QCOMPARE(DataGridSeam::cellText(g.get(), 1, 1), QStringLiteral("7,50"));
        // Nothing is written while the row stays current, so Nota for Id 2 is still Null.
        QVERIFY(campo("Nota", 2).isNull());
        // A change made outside the grid, to a column the grid row was not typed in.
        fx->exec(QStringLiteral("Update Itens Set Nome = 'Beatriz' Where Id = 2"));
        // Leaving row 1 writes only Nota and Qtde, so the outside 'Beatriz' is not overwritten
        // with the grid's old 'Bia'.
        QVERIFY(DataGridSeam::moveTo(g.get(), 2));
        QCOMPARE(campo("Nota", 2).toDouble(), 7.5);
        QCOMPARE(campo("Qtde", 2).toInt(), 4);
        QCOMPARE(campo("Nome", 2).toString(), QStringLiteral("Beatriz"));
        QCOMPARE(DataGridSeam::currentRow(g.get()), 2);
    }

    // The program's moves through the grid store the changed row first and carry the grid along.
    void movimentosDoPrograma() {
        liga();
        // Typing Qtde 5 into row 2 (Id 3) leaves 12 in the database until the row changes.
        QVERIFY(DataGridSeam::typeInto(g.get(), 2, 2, QStringLiteral("5")));
        QCOMPARE(campo("Qtde", 3).toInt(), 12);
        // moveFirst stores the typed row before moving, and the grid's current row follows the
        // move to 0.
        QVERIFY(g->moveFirst());
        QCOMPARE(campo("Qtde", 3).toInt(), 5);
        QCOMPARE(DataGridSeam::currentRow(g.get()), 0);
        QCOMPARE(g->value(QStringLiteral("Id")).toInt(), 1);
        QVERIFY(g->moveNext());
        QVERIFY(g->moveNext());
        // Two moveNext calls return to Id 3, which now reads the stored 5.
        QCOMPARE(g->value(QStringLiteral("Qtde")).toInt(), 5);
        // moveNext past the last row returns false and leaves the grid on row 2.
        QVERIFY(!g->moveNext());
        QCOMPARE(DataGridSeam::currentRow(g.get()), 2);
    }

    void valorInvalido_data() {
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("texto");
        // Every row here is a value the grid must refuse. Column 1 is Nota, 2 is Qtde (16 bits, so
        // 40000 is out) and 3 is Num (a byte, 0 to 255).
        QTest::newRow("letras") << 1 << "abc";
        QTest::newRow("número com letras") << 2 << "3a";
        QTest::newRow("fora dos 16 bits") << 2 << "40000";
        QTest::newRow("byte negativo") << 3 << "-1";
        QTest::newRow("byte acima de 255") << 3 << "256";
        // Whole-number columns refuse any fraction, even one like "0,4" that would round to 0.
        QTest::newRow("fração em 16 bits") << 2 << "2,5";
        QTest::newRow("fração abaixo de meio") << 2 << "0,4";
        QTest::newRow("fração com ponto") << 2 << "1.5";
        QTest::newRow("fração em byte") << 3 << "2,5";
    }
    void valorInvalido() {
        QFETCH(int, coluna);
        QFETCH(QString, texto);
        liga();
        // The cell text is kept so the check below can prove the refusal left the cell as it was.
        const QString antes = DataGridSeam::cellText(g.get(), 0, coluna);
        QVERIFY(!DataGridSeam::typeInto(g.get(), 0, coluna, texto));
        // Exactly one message is shown per refusal.
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Valor inválido.")});
        QCOMPARE(DataGridSeam::cellText(g.get(), 0, coluna), antes);
        // After a refusal, moving off the row writes nothing, and all three numeric fields of Id 1
        // keep their stored values.
        QVERIFY(DataGridSeam::moveTo(g.get(), 1));
        QCOMPARE(campo("Nota", 1).toDouble(), 7.5);
        QCOMPARE(campo("Qtde", 1).toInt(), 3);
        QCOMPARE(campo("Num", 1).toInt(), 1);
    }

    // A row the database refuses to write is told, and the row shows its stored values again.
    void escritaRecusada() {
        liga();
        QVERIFY(DataGridSeam::typeInto(g.get(), 0, 2, QStringLiteral("8")));
        // The next write to Itens will fail.
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Itens"));
        // The move itself still succeeds even though the write fails.
        QVERIFY(DataGridSeam::moveTo(g.get(), 1));
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        // The error shows one critical message, and the row shows its stored 3 again instead of
        // the typed 8.
        QCOMPARE(DataGridSeam::cellText(g.get(), 0, 2), QStringLiteral("3"));
        QCOMPARE(campo("Qtde", 1).toInt(), 3);
    }

    void celulaVaziaGuardaNulo() {
        liga();
        // An empty text typed into Nota is stored as Null, not as zero.
        QVERIFY(DataGridSeam::typeInto(g.get(), 0, 1, QString()));
        QVERIFY(DataGridSeam::moveTo(g.get(), 1));
        QVERIFY(campo("Nota", 1).isNull());
    }

    void colunaTravadaEGradeDesabilitada() {
        liga();
        // The locked Nome column refuses typing. Below, a disabled grid refuses every column.
        // Neither refusal shows a message.
        QVERIFY(!DataGridSeam::typeInto(g.get(), 0, 0, QStringLiteral("Outro")));
        g->setEnabled(false);
        QVERIFY(!DataGridSeam::typeInto(g.get(), 0, 1, QStringLiteral("9")));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(campo("Nome", 1).toString(), QStringLiteral("Ana"));
        QCOMPARE(campo("Nota", 1).toDouble(), 7.5);
    }

    // Refresh reads what others wrote and drops a row typed but not stored.
    void refresh() {
        liga();
        // This typed 9 is pending on row 0 when refresh runs.
        QVERIFY(DataGridSeam::typeInto(g.get(), 0, 2, QStringLiteral("9")));
        fx->exec(QStringLiteral("Delete From Itens Where Id = 3"));
        fx->exec(QStringLiteral("Update Itens Set Qtde = 6 Where Id = 2"));
        // After refresh, Id 3 is gone, so there are two rows, and row 1 (Id 2) shows the outside
        // Qtde 6.
        g->refresh();
        QCOMPARE(DataGridSeam::rowCount(g.get()), 2);
        QCOMPARE(DataGridSeam::cellText(g.get(), 1, 2), QStringLiteral("6"));
        // Leaving row 0 writes nothing, because refresh dropped the typed 9 and Id 1 keeps Qtde 3.
        QVERIFY(DataGridSeam::moveTo(g.get(), 1));
        QCOMPARE(campo("Qtde", 1).toInt(), 3);
    }

    // A row typed into the blank last line is written at once; its further cells are stored when
    // the row is left, like any row's. Ctrl+Delete deletes the current row from the table.
    void linhasIncluidasEExcluidas() {
        liga();
        // Adding and deleting both stay refused until setAllowAddNew and setAllowDelete are turned
        // on.
        QVERIFY(!DataGridSeam::typeIntoNewRow(g.get(), 1, QStringLiteral("8")));
        QVERIFY(!DataGridSeam::deleteRow(g.get(), 0));
        g->setAllowAddNew(true);
        g->setAllowDelete(true);
        // The first cell typed in the blank line inserts a record at once. It becomes row 3 and
        // the current row, and the count by Nota is 1 before any move.
        QVERIFY(DataGridSeam::typeIntoNewRow(g.get(), 1, QStringLiteral("8,5")));
        QCOMPARE(DataGridSeam::rowCount(g.get()), 4);
        QCOMPARE(DataGridSeam::currentRow(g.get()), 3);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Itens Where Nota = 8.5")).toInt(), 1);
        // Qtde typed into the new row waits like any row and is written when the move to row 0
        // leaves it.
        QVERIFY(DataGridSeam::typeInto(g.get(), 3, 2, QStringLiteral("5")));
        QVERIFY(DataGridSeam::moveTo(g.get(), 0));
        QCOMPARE(fx->scalar(QStringLiteral("Select Qtde From Itens Where Nota = 8.5")).toInt(), 5);

        // Deleting grid row 1 removes Id 2. The Caio row moves up to row 1 and stays current.
        QVERIFY(DataGridSeam::deleteRow(g.get(), 1));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Itens Where Id = 2")).toInt(), 0);
        QCOMPARE(DataGridSeam::rowCount(g.get()), 3);
        QCOMPARE(DataGridSeam::currentRow(g.get()), 1);
        QCOMPARE(DataGridSeam::rowTexts(g.get(), 1), (QStringList{"Caio", "10,00", "12", "3"}));
        // The rows left keep their places: typing in them still reaches their own records.
        QVERIFY(DataGridSeam::typeInto(g.get(), 1, 2, QStringLiteral("7")));
        QVERIFY(DataGridSeam::moveTo(g.get(), 2));
        // Row 1 now writes to Id 3, not to the deleted Id 2. Ids 1 and 3 plus the added record
        // make three rows.
        QCOMPARE(campo("Qtde", 3).toInt(), 7);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Itens")).toInt(), 3);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
    }

    void novaLinhaRecusada() {
        liga();
        g->setAllowAddNew(true);
        // Column 3 is Num, a byte, so 300 is refused. No record is inserted, the grid keeps three
        // rows and row 0 stays current.
        QVERIFY(!DataGridSeam::typeIntoNewRow(g.get(), 3, QStringLiteral("300")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Valor inválido.")});
        QCOMPARE(DataGridSeam::rowCount(g.get()), 3);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Itens")).toInt(), 3);
        QCOMPARE(DataGridSeam::currentRow(g.get()), 0);
    }

    // The arrows leave a cell being edited, keeping what was typed, as Up and Down always did;
    // Enter ends the edit in the same cell, and the next key typed replaces its value.
    void setasSaemDaCelulaEditada_data() {
        // Each row starts editing at row 0, column coluna. The roteiro keys are typed into the
        // grid. linha0 and linha1 are the texts expected afterwards, and colunaAtual is the column
        // expected to be current.
        QTest::addColumn<int>("coluna");
        QTest::addColumn<QString>("roteiro");
        QTest::addColumn<QStringList>("linha0");
        QTest::addColumn<QStringList>("linha1");
        QTest::addColumn<int>("colunaAtual");
        const QStringList bia{"Bia", "", "0", ""};
        // Starting in Nota, '7,5' is kept when the cell is left sideways, '2' lands in Qtde, and
        // the edit ends in column 2.
        QTest::newRow("direita") << 1 << "7,5>2|" << QStringList{"Ana", "7,50", "2", "1"} << bia << 2;
        QTest::newRow("esquerda") << 2 << "4<8|" << QStringList{"Ana", "8,00", "4", "1"} << bia << 1;
        // Num is the last column, so the move right stays in column 3, and the typed 5 is still
        // kept.
        QTest::newRow("direita na última coluna") << 3 << "5>" << QStringList{"Ana", "7,50", "3", "5"} << bia << 3;
        QTest::newRow("enter e outro valor") << 1 << "7,5|8|" << QStringList{"Ana", "8,00", "3", "1"} << bia << 1;
        // Going down from row 0 keeps '6' (shown 6,00) in row 0. The '5' lands in Bia's Nota on
        // row 1.
        QTest::newRow("abaixo") << 1 << "6v5|" << QStringList{"Ana", "6,00", "3", "1"}
                                << QStringList{"Bia", "5,00", "0", ""} << 1;
    }
    void setasSaemDaCelulaEditada() {
        QFETCH(int, coluna);
        QFETCH(QString, roteiro);
        QFETCH(QStringList, linha0);
        QFETCH(QStringList, linha1);
        QFETCH(int, colunaAtual);
        liga();
        g->show();
        // Keys go to the active window, so the test waits until the grid is active before typing.
        QVERIFY(QTest::qWaitForWindowActive(g.get()));
        g->view()->setFocus();
        g->view()->setCurrentIndex(g->view()->model()->index(0, coluna));
        qvtest::teclas(roteiro);
        QCOMPARE(DataGridSeam::rowTexts(g.get(), 0), linha0);
        QCOMPARE(DataGridSeam::rowTexts(g.get(), 1), linha1);
        QCOMPARE(g->view()->currentIndex().column(), colunaAtual);
        // No editor widget is left on the current cell, which means every edit was closed by the
        // keys.
        QVERIFY(!g->view()->indexWidget(g->view()->currentIndex()));   // no edit left open
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        // What the keys left is what the rows store.
        QVERIFY(DataGridSeam::moveTo(g.get(), 2));
        // The shown texts use a comma for decimals, so they are parsed with the Brazilian locale.
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        QCOMPARE(campo("Nota", 1).toDouble(), br.toDouble(linha0[1]));
        QCOMPARE(campo("Qtde", 1).toInt(), linha0[2].toInt());
        QCOMPARE(campo("Num", 1).toInt(), linha0[3].toInt());
        // An empty Nota cell must have stored Null.
        if (linha1[1].isEmpty()) QVERIFY(campo("Nota", 2).isNull());
        else QCOMPARE(campo("Nota", 2).toDouble(), br.toDouble(linha1[1]));
    }

    // Bound to a data control, the grid shows the control's source through the control's own
    // connection and leaves that connection open when it lets go.
    void sobreUmControleDeDados() {
        // The control opens its own connection and recordset. refresh() runs before the grid binds
        // to it.
        qv::DataControl controle;
        controle.setDatabaseName(fx->databasePath());
        controle.setRecordSource(QStringLiteral("Itens"));
        controle.setRecordsetKind(qv::RecordsetKind::Dynaset);
        controle.refresh();
        g->bind(&controle);
        QCOMPARE(DataGridSeam::rowCount(g.get()), 3);
        // Typing through the grid bound to the control writes through the control's connection, as
        // the 9 read back for Id 1 shows.
        QVERIFY(DataGridSeam::typeInto(g.get(), 0, 2, QStringLiteral("9")));
        QVERIFY(DataGridSeam::moveTo(g.get(), 1));
        QCOMPARE(campo("Qtde", 1).toInt(), 9);
        // unbind must not close the control's database or recordset.
        g->unbind();
        QVERIFY(controle.database()->isOpen());
        QVERIFY(controle.recordset()->isOpen());
    }
};

QTEST_MAIN(TestDataGrid)
#include "test_datagrid.moc"
