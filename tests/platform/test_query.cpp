// The forward-only query: the rows and values a snapshot of the same SELECT gives, read one
// after the other; the end, a missing row or field, and a connection closed under a loop.
#include "platform/database/Database.h"
#include "platform/basics/Money.h"
#include "platform/database/Query.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/Errors.h"

using namespace qv;

// Each test compares Query with a snapshot recordset of the same SELECT, on a database created
// fresh for that test.
class TestQuery : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    // The connection that each test's Query and recordset read from.
    DatabasePtr db;

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        // A new database file in a new temporary folder, so every test starts from the same three
        // rows.
        db = Database::create(dir->filePath(QStringLiteral("quorvantis.mdb")));
        db->execute(QStringLiteral("Create Table Alunos(Codigo counter, Rm smallint, Nome Varchar(20), "
                                   "Turma Varchar(10), Valor currency, Nasc date, Ativo bit, Nota single)"));
        db->execute(QStringLiteral("Create Table Turmas(Turma Varchar(10), Nome Varchar(20))"));
        // The rows carry nulls in Valor, Nasc and Nota in different rows, and names differing in
        // accents and letter case, so the typing of nulls and case-insensitive comparison are
        // exercised.
        const QVariantList rows[] = {
            {1, QStringLiteral("Bruno"), QStringLiteral("A"), QVariant::fromValue(Money::fromCents(1050)), QDate(2010, 3, 1), true, QVariant()},
            {2, QStringLiteral("Ângela"), QStringLiteral("A"), QVariant(), QDate(2011, 5, 2), false, 7.5},
            {3, QStringLiteral("alice"), QStringLiteral("B"), QVariant::fromValue(Money::fromCents(99)), QVariant(), true, 9.0},
        };
        // Each list is bound in order to the seven placeholders.
        for (const QVariantList &r : rows)
            db->execute(QStringLiteral("Insert Into Alunos (Rm, Nome, Turma, Valor, Nasc, Ativo, Nota) "
                                       "Values (?, ?, ?, ?, ?, ?, ?)"), r);
        db->execute(QStringLiteral("Insert Into Turmas (Turma, Nome) Values ('A', 'Primeira'), ('B', 'Segunda')"));
    }

    // Connections are closed before the folder holding the database file is removed.
    void cleanup() {
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    void readsWhatASnapshotReads_data() {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QVariantList>("params");
        QTest::newRow("every type") << "Select * From Alunos Order By Rm" << QVariantList();
        QTest::newRow("text condition without regard to case")
            << "Select Rm, Nome From Alunos Where Nome = ? Order By Rm" << QVariantList{QStringLiteral("ÂNGELA")};
        // The number is compared as money: 1050 cents is above 10 and 99 cents is not, so one row.
        QTest::newRow("amount compared as money") << "Select Rm From Alunos Where Valor > ?" << QVariantList{10.0};
        // The text parameter is compared with Nasc as a date, not as text.
        QTest::newRow("day compared as date")
            << "Select Rm, Nasc From Alunos Where Nasc >= ? Order By Nasc" << QVariantList{QStringLiteral("01/01/2011")};
        QTest::newRow("sum of money, count, grouped")
            << "Select Turma, Sum(Valor) As Total, Count(*) As N From Alunos Group By Turma Order By Turma"
            << QVariantList();
        // Nota is null in the first row, so the first value of Dobro is null, and its type must
        // still match the snapshot's.
        QTest::newRow("computed column null at first")
            << "Select Rm, Nota * 2 As Dobro From Alunos Order By Rm" << QVariantList();
        QTest::newRow("join, qualified names")
            << "Select a.Nome, t.Nome From Alunos a Inner Join Turmas t On a.Turma = t.Turma Order By a.Rm"
            << QVariantList();
        // No row matches, so both sides must report zero rows.
        QTest::newRow("no row") << "Select Rm From Alunos Where Rm > ?" << QVariantList{10};
    }
    void readsWhatASnapshotReads() {
        QFETCH(QString, select);
        QFETCH(QVariantList, params);
        RecordsetPtr rs = db->openRecordset(select, RecordsetKind::Snapshot, params);
        Query q(*db, select, params);
        QCOMPARE(q.fieldCount(), rs->fieldCount());
        int rows = 0;
        for (; !rs->eof(); rs->moveNext(), ++rows) {
            QVERIFY(q.next());
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant want = rs->value(i);
                const QVariant got = q.value(i);
                QCOMPARE(got.isNull(), want.isNull());
                // The type id must match too, not just a loosely equal value.
                QCOMPARE(got.typeId(), want.typeId());
                QCOMPARE(got, want);
                const QString name = rs->field(i).name;
                // Lookup by name must agree with lookup by index.
                QCOMPARE(q.value(name), rs->value(name));
            }
        }
        // next() keeps returning false after the last row, even when called again.
        QVERIFY(!q.next());
        QVERIFY(!q.next());
        QCOMPARE(rows, rs->recordCount());
    }

    // A column of a join can be named by its table and field in any letter case, though the SELECT
    // uses the aliases a and t.
    void qualifiedNamesOfAJoin() {
        Query q(*db, QStringLiteral("Select a.Nome, t.Nome From Alunos a Inner Join Turmas t On a.Turma = t.Turma "
                                   "Where a.Rm = ?"), {3});
        QVERIFY(q.next());
        QCOMPARE(q.value(QStringLiteral("alunos.nome")).toString(), QStringLiteral("alice"));
        QCOMPARE(q.value(QStringLiteral("Turmas.Nome")).toString(), QStringLiteral("Segunda"));
    }

    // The same query text opened again after its table changed: the values it compares are typed,
    // and its texts compared, by the table as it stands now.
    void sameTextAfterTheTableChanged() {
        const QString text = QStringLiteral("Select Codigo From Mudada Where Quando = ?");
        db->execute(QStringLiteral("Create Table Mudada (Codigo long, Quando date)"));
        db->execute(QStringLiteral("Insert Into Mudada Values (1, ?)"), {QDate(2026, 12, 25)});
        for (int k = 0; k < 2; ++k) {   // the second time from what the first one worked out
            Query q(*db, text, {QStringLiteral("25/12/2026")});
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        // The table is recreated with Quando as text under the same query text.
        db->execute(QStringLiteral("Drop Table Mudada"));
        db->execute(QStringLiteral("Create Table Mudada (Codigo long, Quando varchar(10))"));
        db->execute(QStringLiteral("Insert Into Mudada Values (2, 'NATAL')"));
        // "natal" now matches 'NATAL' as text, ignoring case; the date typing worked out for the
        // earlier table must not be reused.
        Query q(*db, text, {QStringLiteral("natal")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    // value() before any next() is err::NoCurrentRecord; an unknown name or index 5 (only Rm is
    // selected) is err::ItemNotFound.
    void noRowNoFieldClosedConnection() {
        Query q(*db, QStringLiteral("Select Rm From Alunos Order By Rm"));
        QCOMPARE(qvtest::errorOf([&] { q.value(0); }), int(err::NoCurrentRecord));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(qvtest::errorOf([&] { q.value(QStringLiteral("Nome")); }), int(err::ItemNotFound));
        QCOMPARE(qvtest::errorOf([&] { q.value(5); }), int(err::ItemNotFound));
        db->close();
        // After the connection closes, the first next() throws err::ObjectInvalid; a later one
        // only returns false.
        QCOMPARE(qvtest::errorOf([&] { q.next(); }), int(err::ObjectInvalid));
        QVERIFY(!q.next());
    }
};

QTEST_MAIN(TestQuery)
#include "test_query.moc"
