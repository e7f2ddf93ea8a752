// Rows added through one prepared insert: stored as a table recordset stores the same values
// (conversions and refusals alike), a refused row writes nothing, the write seam and a
// transaction around the adds hold for them too.
#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Money.h"
#include "platform/database/TableInsert.h"

#include <QTemporaryDir>
#include <QtTest>

#include "support/Errors.h"

using namespace qv;

// Each test gets a new database file in a new temporary folder, with one table Alunos whose
// counter Codigo is followed by the seven fields of campos.
class TestTableInsert : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    // The seven fields in table order, some written in another case than the table's, which the
    // tests expect to match all the same; storesAsARecordsetWrite pairs them with its values by
    // position.
    const QStringList campos{QStringLiteral("rm"), QStringLiteral("NOTA"), QStringLiteral("Nome"), QStringLiteral("Valor"),
                             QStringLiteral("Nasc"), QStringLiteral("Ativo"), QStringLiteral("Byte")};

    int count() { return db->scalar(QStringLiteral("Select Count(*) From Alunos")).toInt(); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        db = Database::create(dir->filePath(QStringLiteral("quorvantis.mdb")));
        db->execute(QStringLiteral("Create Table Alunos(Codigo counter, Rm smallint, Nota single, Nome Varchar(5), "
                                   "Valor currency, Nasc date, Ativo bit, Byte byte)"));
    }
    // The seam is cleared and every database closed before the folder is removed, so neither an
    // open file nor a failure set by one test reaches the next.
    void cleanup() {
        DatabaseSeam::clear();
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    // Each row holds seven values for campos and the error number both writes must raise, 0 for
    // none.
    void storesAsARecordsetWrite_data() {
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("error");
        QTest::newRow("plain values") << QVariantList{105, 7.5, QStringLiteral("Ana"), 10.5, QDate(2010, 3, 1), true, 200} << 0;
        QTest::newRow("all Null") << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()} << 0;
        QTest::newRow("fraction rounds half to even, texts converted")
            << QVariantList{QStringLiteral("12,5"), QStringLiteral("8"), 42, QStringLiteral("1.234,50"),
                            QStringLiteral("25/12/26"), -1, 2.5}
            << 0;
        // Nulls of a given type, 64-bit integers, and a four-character accented name that fits
        // Varchar(5).
        QTest::newRow("typed Null, long numbers, text at its size")
            << QVariantList{QVariant(QMetaType::fromType<int>()), qint64(7), QStringLiteral("Ânge"),
                            QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<QDate>()),
                            QVariant(QMetaType::fromType<bool>()), qint64(255)}
            << 0;
        QTest::newRow("money kept exact") << QVariantList{1, 0, QString(), QVariant::fromValue(Money::fromCents(99)), QVariant(), false, 0} << 0;
        // 40000 is past smallint's 32767, 256 past a byte's 255, and the six characters of the
        // name past Varchar(5).
        QTest::newRow("integer overflow") << QVariantList{40000, 1, QString(), 0, QVariant(), true, 1} << int(err::Overflow);
        QTest::newRow("byte overflow") << QVariantList{1, 1, QString(), 0, QVariant(), true, 256} << int(err::Overflow);
        QTest::newRow("text too long") << QVariantList{1, 1, QStringLiteral("Ângela"), 0, QVariant(), true, 1} << int(err::FieldTooLong);
        QTest::newRow("not a number") << QVariantList{QStringLiteral("abc"), 1, QString(), 0, QVariant(), true, 1} << int(err::TypeMismatch);
    }
    void storesAsARecordsetWrite() {
        QFETCH(QVariantList, values);
        QFETCH(int, error);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        // The recordset write runs first and sets the standard: its error must equal the row's,
        // and the insert must then raise the same.
        const int recordsetError = qvtest::errorOf([&] {
            rs->addNew();
            for (int i = 0; i < campos.size(); ++i) rs->setValue(campos[i], values[i]);
            rs->update();
        });
        rs->close();
        QCOMPARE(recordsetError, error);
        // The table named in lower case is still found.
        TableInsert add(*db, QStringLiteral("alunos"), campos);
        QCOMPARE(qvtest::errorOf([&] { add.add(values); }), error);
        // A good row is written twice, once by each route; a refused one by neither, so a failed
        // add leaves no partial row behind.
        QCOMPARE(count(), error ? 0 : 2);
        if (error) return;
        RecordsetPtr rows = db->openRecordset(QStringLiteral("Select * From Alunos Order By Codigo"), RecordsetKind::Snapshot);
        QVariantList first;
        // Column 0 is the counter and is skipped; the second row, from the insert, must match the
        // first, from the recordset, in type and in value, field by field.
        for (int i = 1; i < rows->fieldCount(); ++i) first << rows->value(i);
        rows->moveNext();
        for (int i = 1; i < rows->fieldCount(); ++i) {
            QCOMPARE(rows->value(i).typeId(), first[i - 1].typeId());
            QCOMPARE(rows->value(i), first[i - 1]);
        }
    }

    // Refusals come as error numbers: an unknown table, an unknown field, the counter (3164), and
    // an add after its database has been closed.
    void refusesWhatItCannotWrite() {
        QCOMPARE(qvtest::errorOf([&] { TableInsert(*db, QStringLiteral("Nenhuma"), {QStringLiteral("Rm")}); }),
                 int(err::ObjectNotFound));
        QCOMPARE(qvtest::errorOf([&] { TableInsert(*db, QStringLiteral("Alunos"), {QStringLiteral("Turma")}); }),
                 int(err::ItemNotFound));
        QCOMPARE(qvtest::errorOf([&] { TableInsert(*db, QStringLiteral("Alunos"), {QStringLiteral("Codigo")}); }), 3164);
        TableInsert add(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm")});
        db->close();
        QCOMPARE(qvtest::errorOf([&] { add.add({1}); }), int(err::ObjectInvalid));
    }

    // A failure midway leaves none of the rows of the transaction around the adds.
    void allOrNothingInsideATransaction() {
        // The seam is set to fail writes to the table, named in capitals, after 3; the first
        // transaction must end in err::Locked and keep none of its rows.
        DatabaseSeam::failWriteAfter(QStringLiteral("ALUNOS"), 3);
        TableInsert add(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm")});
        QCOMPARE(qvtest::errorOf([&] {
                     db->transaction([&] {
                         for (int rm = 1; rm <= 5; ++rm) add.add({rm});
                     });
                 }),
                 int(err::Locked));
        QCOMPARE(count(), 0);
        // The same five adds run again commit all five rows, Rm 1 to 5, which sum to 15.
        db->transaction([&] {
            for (int rm = 1; rm <= 5; ++rm) add.add({rm});
        });
        QCOMPARE(count(), 5);
        QCOMPARE(db->scalar(QStringLiteral("Select Sum(Rm) From Alunos")).toInt(), 15);
    }

    // Rows changed through one prepared update: the rows whose number keys match get the values
    // converted as a write converts them; a text key, a counter or a missing field is refused.
    void updateChangesTheRowsOfItsKeys() {
        // Two rows share Rm 1 and differ in Byte, so only both keys together single one out.
        TableInsert add(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm"), QStringLiteral("Byte"), QStringLiteral("Nome")});
        add.add({1, 7, QStringLiteral("Ana")});
        add.add({1, 8, QStringLiteral("Bia")});
        add.add({2, 7, QStringLiteral("Caio")});
        // The fields to set (Nota, Nome) and the keys (Rm, Byte) are given in other cases than the
        // table's.
        TableUpdate set(*db, QStringLiteral("alunos"), {QStringLiteral("nota"), QStringLiteral("Nome")},
                        {QStringLiteral("RM"), QStringLiteral("Byte")});
        // set returns the number of rows changed: keys {1, 8} match only Bia's row, giving 1; {3,
        // 7} match none, giving 0 and writing nothing. The text 12,5 is stored in Nota as 12.5.
        QCOMPARE(set.set({QStringLiteral("12,5"), QStringLiteral("Zé")}, {1, 8}), 1);
        QCOMPARE(set.set({1, QStringLiteral("X")}, {3, 7}), 0);
        QCOMPARE(db->scalar(QStringLiteral("Select Nota From Alunos Where Rm = 1 And Byte = 8")).toDouble(), 12.5);
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From Alunos Where Rm = 1 And Byte = 8")).toString(), QStringLiteral("Zé"));
        // The rows not matched keep Nota Null.
        QVERIFY(db->scalar(QStringLiteral("Select Nota From Alunos Where Rm = 1 And Byte = 7")).isNull());
        QVERIFY(db->scalar(QStringLiteral("Select Nota From Alunos Where Rm = 2")).isNull());
        // A value that cannot be converted raises err::TypeMismatch, as a write does.
        QCOMPARE(qvtest::errorOf([&] { set.set({QStringLiteral("abc"), QString()}, {1, 7}); }), int(err::TypeMismatch));
        // A text key (Nome) and a counter to set (Codigo) are refused with 3164; an unknown field
        // with err::ItemNotFound.
        QCOMPARE(qvtest::errorOf([&] { TableUpdate(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm")}, {QStringLiteral("Nome")}); }), 3164);
        QCOMPARE(qvtest::errorOf([&] { TableUpdate(*db, QStringLiteral("Alunos"), {QStringLiteral("Codigo")}, {QStringLiteral("Rm")}); }), 3164);
        QCOMPARE(qvtest::errorOf([&] { TableUpdate(*db, QStringLiteral("Alunos"), {QStringLiteral("Turma")}, {QStringLiteral("Rm")}); }),
                 int(err::ItemNotFound));
    }
};

QTEST_MAIN(TestTableInsert)
#include "test_tableinsert.moc"
