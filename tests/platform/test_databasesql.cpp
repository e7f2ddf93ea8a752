// The rewrite of SQL text from the engine's spellings to SQLite's.
#include "platform/database/DatabasePrivate.h"

#include <QtTest>

using namespace qv::dbi;

// Table-driven checks of rewriteQuery, plus one direct check of rewriteCondition.
class TestDatabaseSql : public QObject {
    Q_OBJECT
private slots:
    void rewriteQuery_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // A column named in the text set gets COLLATE QV_PT right after it, before the operator in
        // Where and before Desc in Order By.
        QTest::newRow("condition and order")
            << "Select * From tblCadastro Where Nome = ? Order By Nome Desc"
            << "Select * From tblCadastro Where Nome COLLATE QV_PT = ? Order By Nome COLLATE QV_PT Desc";
        // The select list keeps Nome bare, while bracketed names turn into double-quoted names in
        // every clause.
        QTest::newRow("select list untouched, brackets quoted")
            << "Select Nome, [Turma] From t Where [Turma] Like ?"
            << "Select Nome, \"Turma\" From t Where \"Turma\" COLLATE QV_PT Like ?";
        // Only the Where part changes, and Rm is left alone because it is not in the text set.
        QTest::newRow("set untouched")
            << "Update t Set Nome = ? Where Nome = ? And Rm = ?"
            << "Update t Set Nome = ? Where Nome COLLATE QV_PT = ? And Rm = ?";
        // Qualified names are matched by their column part, so both sides of the On test get the
        // collation.
        QTest::newRow("qualified names and join")
            << "Select a.Nome From a Inner Join b On a.Nome = b.Nome"
            << "Select a.Nome From a Inner Join b On a.Nome COLLATE QV_PT = b.Nome COLLATE QV_PT";
        QTest::newRow("functions and concatenation")
            << "Select Nome || ' ' || SobreNome From t Where UCase(Nome) = ?"
            << "Select Nome || ' ' || SobreNome From t Where UCase(Nome COLLATE QV_PT) = ?";
        // Neither the inner select list nor the In keyword is touched.
        QTest::newRow("subquery list untouched")
            << "Delete From t Where Nome In (Select Nome From u)"
            << "Delete From t Where Nome COLLATE QV_PT In (Select Nome From u)";
        // Quoted strings pass through whole, with the doubled quote not ending the literal.
        QTest::newRow("strings kept, date literal")
            << "Select * From t Where Nome = 'O''Neil' And Data = '2026-12-25'"
            << "Select * From t Where Nome COLLATE QV_PT = 'O''Neil' And Data = '2026-12-25'";
        // Natural Join stays a keyword, while the field natural is quoted wherever it appears.
        QTest::newRow("field named natural, joins kept")
            << "Select natural From a Inner Join b On a.x = b.x Natural Join c Where natural = ? Order By t.natural"
            << "Select \"natural\" From a Inner Join b On a.x = b.x Natural Join c Where \"natural\" COLLATE QV_PT = ? "
               "Order By t.\"natural\" COLLATE QV_PT";
        // First and Last are quoted but not collated because they are not in the text set, and
        // Nulls First stays as written.
        QTest::newRow("first and last as fields, nulls first kept")
            << "Select * From t Where First > Last Order By Nome Nulls First"
            << "Select * From t Where \"First\" > \"Last\" Order By Nome COLLATE QV_PT Nulls First";
        // A column that already has a Collate clause is not given a second one.
        QTest::newRow("explicit collation kept")
            << "Select * From t Where Nome Collate Nocase = ?"
            << "Select * From t Where Nome Collate Nocase = ?";
    }
    void rewriteQuery() {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        // The names are lower case yet match Nome and Turma, so the comparison ignores case.
        const QSet<QString> texts = {QStringLiteral("nome"), QStringLiteral("sobrenome"), QStringLiteral("turma"),
                                     QStringLiteral("natural")};
        QCOMPARE(qv::dbi::rewriteQuery(sql, texts), expected);
    }

    void rewriteCondition() {
        const QHash<QString, int> fields = {{"rm", 0}, {"nome", 1}, {"data", 2}};
        const QVector<char> kinds = {'n', 't', 'o'};
        QSet<int> used;
        // Field index i becomes parameter ?(2+i+1), so Rm becomes ?3, Nome ?4 and Data ?5, while
        // the two original ?s become ?1 and ?2. Kind 't' gives CAST AS TEXT with the collation,
        // 'n' gives CAST AS NUMERIC, and 'o' gives the bare parameter.
        QCOMPARE(qv::dbi::rewriteCondition(QStringLiteral("t.Nome = ? And Rm > ? Or [Data] Is Null"), fields,
                                            kinds, 2, &used),
                 QStringLiteral("CAST(?4 AS TEXT) COLLATE QV_PT = ?1 And CAST(?3 AS NUMERIC) > ?2 Or ?5 Is Null"));
        // Each referenced field index is recorded, whatever its qualifier or brackets.
        QCOMPARE(used, QSet<int>({0, 1, 2}));
    }
};

QTEST_MAIN(TestDatabaseSql)
#include "test_databasesql.moc"
