// The seam that makes a chosen write fail, so tests can break an operation half-way.
#include "support/Fixture.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"

#include <QtTest>

#include "support/Errors.h"
#include <memory>

class TestWriteFailureSeam : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    qv::DatabasePtr db;

    // Counts rows through the connection the seam watches; the table name is spliced into the SQL
    // with arg, so it must be a plain identifier.
    int count(const QString &table) {
        return db->scalar(QStringLiteral("Select Count(*) From %1").arg(table)).toInt();
    }
    // Returns the error number qvtest::errorOf reports for the call; the tests treat 0 as nothing
    // raised.
    static int raised(const std::function<void()> &fn) { return qvtest::errorOf(fn); }

private slots:
    // Each slot gets a fresh fixture and database with two tables, so row counts and the one
    // stored name always start from the same known values.
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        db = qv::Database::open(fx->databasePath());
        db->execute(QStringLiteral("Create Table Alvo (Id long, Nome text(20))"));
        db->execute(QStringLiteral("Create Table Outra (Id long)"));
        // The single row (1, 'um') is the baseline each test checks against to show that a refused
        // write left no trace.
        db->execute(QStringLiteral("Insert Into Alvo (Id, Nome) Values (1, 'um')"));
    }
    // The connection is closed and dropped before the fixture is reset, the reverse of the order
    // init built them in.
    void cleanup() {
        if (db) db->close();
        db.reset();
        fx.reset();
    }

    // Every kind of statement that writes the table fails before writing, however the table is
    // spelt; the failure fires once.
    void statementsOnTheArmedTableFail_data() {
        // The rows vary letter case and brackets in both the armed name and the statement, so
        // matching a statement to the armed table has to ignore both.
        QTest::addColumn<QString>("armed");
        QTest::addColumn<QString>("statement");
        QTest::newRow("insert") << "Alvo" << "Insert Into Alvo (Id, Nome) Values (2, 'dois')";
        QTest::newRow("insert, brackets") << "alvo" << "INSERT INTO [Alvo] (Id) Values (2)";
        QTest::newRow("update") << "ALVO" << "Update alvo Set Nome = 'x'";
        QTest::newRow("delete") << "Alvo" << "Delete From Alvo Where Id = 1";
        QTest::newRow("delete, brackets") << "Alvo" << "Delete From [alvo] Where Id > 0";
    }
    void statementsOnTheArmedTableFail() {
        QFETCH(QString, armed);
        QFETCH(QString, statement);
        // Arms one failure with a chosen error number; the other tests arm without one and get
        // qv::err::Locked.
        qv::DatabaseSeam::failNextWrite(armed, qv::err::Overflow);
        QCOMPARE(raised([&] { db->execute(statement); }), qv::err::Overflow);
        // The first matching write spends the armed failure, which is why rerunning the same
        // statement below raises nothing.
        QVERIFY(!qv::DatabaseSeam::pending());
        // One row and the untouched name show the failure fired before any write, not after a
        // partial one.
        QCOMPARE(count(QStringLiteral("Alvo")), 1);
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From Alvo")).toString(), QStringLiteral("um"));
        QCOMPARE(raised([&] { db->execute(statement); }), 0);
    }

    // Reading, other tables and passing conditions do not set it off.
    void othersPassUntouched() {
        // Armed with no error number, so when it does fire it raises qv::err::Locked.
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Alvo"));
        // A select on Alvo, a plain insert into Outra and an insert into Outra that reads Alvo all
        // pass; only writes to Alvo itself count.
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From Alvo Where Id = 1")).toString(), QStringLiteral("um"));
        db->execute(QStringLiteral("Insert Into Outra (Id) Values (1)"));
        db->execute(QStringLiteral("Insert Into Outra (Id) Select Id From Alvo"));
        // Opening a dynaset on Alvo and reading from it is not a write either.
        auto rs = db->openRecordset(QStringLiteral("Alvo"), qv::RecordsetKind::Dynaset);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("um"));
        QVERIFY(qv::DatabaseSeam::pending());
        QCOMPARE(count(QStringLiteral("Outra")), 2);
        // executeIgnoring lets the listed number pass as for a real failure.
        QCOMPARE(db->executeIgnoring(QStringLiteral("Delete From Alvo"), {qv::err::Locked}), -1);
        QCOMPARE(count(QStringLiteral("Alvo")), 1);
    }

    void recordsetWritesFail() {
        auto rs = db->openRecordset(QStringLiteral("Alvo"), qv::RecordsetKind::Table);
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Alvo"));
        rs->addNew();
        rs->setValue(QStringLiteral("Id"), 2);
        // The recordset's update goes through the seam like a statement does and is refused with
        // the default Locked.
        QCOMPARE(raised([&] { rs->update(); }), qv::err::Locked);
        QVERIFY(rs->adding());   // the pending addition stays, as after any refused update
        // Without cancelUpdate the refused addition would stay pending on the recordset.
        rs->cancelUpdate();
        QCOMPARE(count(QStringLiteral("Alvo")), 1);

        rs->moveFirst();
        rs->edit();
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("mudado"));
        // Armed after the value is set, so the check happens when update writes, not when the edit
        // starts.
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Alvo"));
        QCOMPARE(raised([&] { rs->update(); }), qv::err::Locked);
        rs->cancelUpdate();
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From Alvo")).toString(), QStringLiteral("um"));

        // Armed before moveFirst; the remove is refused, then the second remove, with the seam
        // spent, deletes the only row.
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Alvo"));
        rs->moveFirst();
        QCOMPARE(raised([&] { rs->remove(); }), qv::err::Locked);
        QCOMPARE(count(QStringLiteral("Alvo")), 1);
        rs->remove();
        QCOMPARE(count(QStringLiteral("Alvo")), 0);
    }

    // The writes let through are real; the one after them fails and the transaction around
    // them undoes all.
    void failureAfterSomeWritesInsideATransaction() {
        // Lets two writes to Alvo through and fails the third: ids 10 and 11 are inserted, 12
        // raises Locked.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("Alvo"), 2);
        // The exception leaves the transaction, which undoes ids 10 and 11 as well, so the count
        // is back to one.
        const int n = raised([&] {
            db->transaction([&] {
                for (int id = 10; id < 15; ++id)
                    db->execute(QStringLiteral("Insert Into Alvo (Id) Values (?)"), {id});
            });
        });
        QCOMPARE(n, qv::err::Locked);
        QCOMPARE(count(QStringLiteral("Alvo")), 1);

        // Without a transaction the two passed inserts stay: 1 + 2 = 3 rows after id 12 is
        // refused.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("Alvo"), 2);
        for (int id = 10; id < 12; ++id) db->execute(QStringLiteral("Insert Into Alvo (Id) Values (?)"), {id});
        QCOMPARE(raised([&] { db->execute(QStringLiteral("Insert Into Alvo (Id) Values (12)")); }), qv::err::Locked);
        QCOMPARE(count(QStringLiteral("Alvo")), 3);
    }

    void clearDisarms() {
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Alvo"));
        // Once cleared, nothing is pending and the Delete really removes the one row.
        qv::DatabaseSeam::clear();
        QVERIFY(!qv::DatabaseSeam::pending());
        db->execute(QStringLiteral("Delete From Alvo"));
        QCOMPARE(count(QStringLiteral("Alvo")), 0);
    }
};

QTEST_MAIN(TestWriteFailureSeam)
#include "test_writefailureseam.moc"
