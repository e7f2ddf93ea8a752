// The database layer: connections, recordset kinds, Seek and index order, FindFirst, the edit
// buffer, type checks, schema statements, transactions and backups.
#include "platform/database/Database.h"
#include "platform/database/TableInsert.h"
#include "platform/basics/Money.h"

#include <QCollator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/Errors.h"
#include "support/Recordsets.h"

using namespace qv;

namespace {

using qvtest::errorOf;

// Reads one field (Nome unless another is named) of the recordset's records as texts through
// qvtest::fieldValues; the tests compare these lists with expected orders.
QStringList names(const RecordsetPtr &rs, const QString &field = QStringLiteral("Nome")) {
    return qvtest::fieldValues(rs, field, QString());
}

}  // namespace

// Each test starts on a new database file in a temporary folder holding tblCadastro with a unique
// index RM on Rm, an index Nome on Nome and SobreNome, and six students whose insertion order
// matches neither their Rm order nor their name order.
class TestDatabase : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    QString path;

    // A repeated rm fails with DuplicateKey because of the unique index RM.
    void addStudent(int rm, const QString &nome, const QString &sobre, const QString &turma,
                    const QString &num) {
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem) "
                                   "Values (?, ?, ?, ?, ?)"),
                    {rm, nome, sobre, turma, num});
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        db = Database::create(path);
        // Field positions used by number in the tests: 0 Codigo, 1 Rm, 2 Nome, 6 DtNascto, 7
        // Mensalidade, 8 Valor, 9 emitebol, 10 Idade, 11 Pontos, 12 Media, 13 Obs.
        db->execute(QStringLiteral(
            "Create Table tblCadastro(Codigo counter, Rm smallint, Nome Varchar(45), SobreNome Varchar(45), "
            "Turma Varchar(40), numOrdem Varchar(2), DtNascto date, Mensalidade single, Valor currency, "
            "emitebol bit, Idade byte, Pontos long, Media double, Obs memo)"));
        db->execute(QStringLiteral("Create Unique Index RM on tblCadastro(Rm)"));
        db->execute(QStringLiteral("Create Index Nome on tblCadastro(Nome, SobreNome)"));
        // Insertion order is Bruno 10, Ângela 3, Zé 7, Álvaro 5, alice 1, ana 8, which gives rowid
        // order and the counters Codigo 1 to 6 (Bruno gets 1, ana gets 6); by Rm the order is 1,
        // 3, 5, 7, 8, 10.
        addStudent(10, QStringLiteral("Bruno"), QStringLiteral("Lima"), QStringLiteral("01 - 1ª Série"), QStringLiteral("01"));
        addStudent(3, QStringLiteral("Ângela"), QStringLiteral("Souza"), QStringLiteral("01 - 1ª Série"), QStringLiteral("02"));
        addStudent(7, QStringLiteral("Zé"), QStringLiteral("Santos"), QStringLiteral("02 - 2ª Série"), QStringLiteral("01"));
        addStudent(5, QStringLiteral("Álvaro"), QStringLiteral("D'Ávila"), QStringLiteral("02 - 2ª Série"), QStringLiteral("02"));
        addStudent(1, QStringLiteral("alice"), QStringLiteral("Costa"), QStringLiteral("01 - 1ª Série"), QStringLiteral("03"));
        addStudent(8, QStringLiteral("ana"), QStringLiteral("Reis"), QStringLiteral("02 - 2ª Série"), QStringLiteral("03"));
    }

    // Every connection is closed before the temporary folder is removed, so none still holds the
    // file.
    void cleanup() {
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    // --- opening ---------------------------------------------------------------------------

    void opensEachKindInAnyCase_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");
        // The ints 1, 2 and 3 are cast to RecordsetKind; the name is given in lower case, upper
        // case or brackets.
        QTest::newRow("table lower") << "tblcadastro" << 1;
        QTest::newRow("dynaset upper") << "TBLCADASTRO" << 2;
        QTest::newRow("snapshot bracketed") << "[tblCadastro]" << 3;
    }
    // Each kind resolves the name to the table's declared spelling and stands on Bruno, the first
    // row; field names are matched without regard to case, and field number 2 is Nome.
    void opensEachKindInAnyCase() {
        QFETCH(QString, name);
        QFETCH(int, kind);
        RecordsetPtr rs = db->openRecordset(name, RecordsetKind(kind));
        QCOMPARE(rs->recordCount(), 6);
        QCOMPARE(rs->tableName(), QStringLiteral("tblCadastro"));
        QCOMPARE(rs->value(QStringLiteral("NOME")).toString(), QStringLiteral("Bruno"));
        QCOMPARE(rs->value(2).toString(), QStringLiteral("Bruno"));
        QVERIFY(rs->hasField(QStringLiteral("sobrenome")));
    }

    void missingTableIsObjectNotFound() {
        QCOMPARE(errorOf([&] { db->openRecordset(QStringLiteral("Nada"), RecordsetKind::Table); }),
                 err::ObjectNotFound);
    }

    // The failed open must not leave a new empty file behind.
    void missingFileIsFileNotFound() {
        QCOMPARE(errorOf([&] { Database::open(dir->filePath(QStringLiteral("outro.mdb"))); }),
                 err::FileNotFound);
        QVERIFY(!QFile::exists(dir->filePath(QStringLiteral("outro.mdb"))));
    }

    // A single-precision field keeps 7 significant digits on every way in; numbers of hundredths
    // come back as given.
    void singleKeepsSevenSignificantDigits_data() {
        QTest::addColumn<double>("given");
        for (const double v : {7.3, 8.25, -0.05, 1234.56, 99999.99, 0.0, 0.1 + 0.2, 1.0 / 3, 12345678.9,
                               123456.78, 1e-8, 2.675, -98765.4321})
            QTest::newRow(qPrintable(QString::number(v, 'g', 17))) << v;
    }
    // The expected value is the given one rounded to 7 significant digits: 12345678.9 gives
    // "1.234568e+07", which reads back as 12345680, while 1234.56 stays 1234.56. Both ways in are
    // checked: the edit buffer on Rm 10 and a TableInsert row with Rm 99.
    void singleKeepsSevenSignificantDigits() {
        QFETCH(double, given);
        const double expected = QString::number(given, 'g', 7).toDouble();
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("RM"));
        rs->seek(QStringLiteral("="), {10});
        rs->edit();
        rs->setValue(QStringLiteral("Mensalidade"), given);
        rs->update();
        TableInsert insert(*db, QStringLiteral("tblCadastro"), {QStringLiteral("Rm"), QStringLiteral("Mensalidade")});
        insert.add({99, given});
        for (const int rm : {10, 99})
            QCOMPARE(db->scalar(QStringLiteral("Select Mensalidade From tblCadastro Where Rm = ?"), {rm}).toDouble(),
                     expected);
    }

    // Numbers kept as text sort as the collation sorts them, mixed with other texts.
    void digitTextsInTheCollationOrder() {
        // The texts include the empty one, leading zeros, a space, a minus sign, a letter and a
        // superscript digit.
        const QStringList given{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("01"), QStringLiteral("1"),
                                QStringLiteral(""), QStringLiteral("001"), QStringLiteral("99"), QStringLiteral("100"),
                                QStringLiteral("0"), QStringLiteral("00"), QStringLiteral("5a"), QStringLiteral("A1"),
                                QStringLiteral("1 0"), QStringLiteral("-1"), QStringLiteral("²")};
        db->execute(QStringLiteral("Create Table Codigos(N varchar(5))"));
        for (const QString &n : given) db->execute(QStringLiteral("Insert Into Codigos (N) Values (?)"), {n});
        // QCollator for Brazilian Portuguese, ignoring case, not reading digits as numbers and
        // counting punctuation, gives the expected order; stable_sort keeps insertion order for
        // texts it finds equal, and Order By N must match it exactly.
        QCollator collator(QLocale(QLocale::Portuguese, QLocale::Brazil));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(false);
        collator.setIgnorePunctuation(false);
        QStringList expected = given;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
        QStringList got;
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Select N From Codigos Order By N"), RecordsetKind::Snapshot);
        for (; !rs->eof(); rs->moveNext()) got << rs->value(0).toString();
        QCOMPARE(got, expected);
    }

    void storedSchemaStaysPlain() {
        // Readable by the plain sqlite3 shell: declared types kept, no collation of ours stored.
        const QString sql = db->scalar(QStringLiteral(
            "Select group_concat(sql, ';') From sqlite_master")).toString();
        QVERIFY(!sql.contains(QStringLiteral("QV_PT")));
        QVERIFY(sql.contains(QStringLiteral("SMALLINT")));
        QVERIFY(sql.contains(QStringLiteral("VARCHAR(45)")));
        // Declared types read back as field types: counter is Counter, smallint is Integer, bit is
        // Boolean, byte is Byte, long is Long, memo is Memo.
        const QList<FieldInfo> f = db->fields(QStringLiteral("TBLCADASTRO"));
        QCOMPARE(f[0].type, FieldType::Counter);
        QCOMPARE(f[1].type, FieldType::Integer);
        QCOMPARE(f[2].type, FieldType::Text);
        QCOMPARE(f[2].size, 45);
        QCOMPARE(f[6].type, FieldType::Date);
        QCOMPARE(f[7].type, FieldType::Single);
        QCOMPARE(f[8].type, FieldType::Currency);
        QCOMPARE(f[9].type, FieldType::Boolean);
        QCOMPARE(f[10].type, FieldType::Byte);
        QCOMPARE(f[11].type, FieldType::Long);
        QCOMPARE(f[12].type, FieldType::Double);
        QCOMPARE(f[13].type, FieldType::Memo);
    }

    // --- moves and position ------------------------------------------------------------------

    void movesAndEnds() {
        // In rowid order the last record is ana; one step past it sets eof, after which reading a
        // field or moving on fails with NoCurrentRecord.
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        QVERIFY(!rs->bof() && !rs->eof());
        rs->moveLast();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("ana"));
        rs->moveNext();
        QVERIFY(rs->eof());
        QCOMPARE(errorOf([&] { rs->value(QStringLiteral("Nome")); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
        rs->movePrevious();
        // absolutePosition counts from 0, so the last of six is 5, and it is -1 before the first
        // record.
        QCOMPARE(rs->absolutePosition(), 5);
        rs->moveFirst();
        rs->movePrevious();
        QVERIFY(rs->bof());
        QCOMPARE(rs->absolutePosition(), -1);
        // Position 2 is the third record, Zé; move(2) from there lands on position 4, alice, whose
        // bookmark later brings the recordset back to her after moveFirst.
        rs->setAbsolutePosition(2);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
        rs->move(2);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("alice"));
        const Bookmark b = rs->bookmark();
        rs->moveFirst();
        rs->setBookmark(b);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("alice"));
        // 100 percent is the last record, ana.
        rs->setPercentPosition(100);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("ana"));
        QCOMPARE(rs->percentPosition(), 100.0);
    }

    // For every kind an empty table is at bof and eof together; on the snapshot edit reports
    // ReadOnly rather than NoCurrentRecord, so the read-only check comes first.
    void emptyRecordsetHasNoCurrentRecord() {
        db->execute(QStringLiteral("Create Table Vazia(A long)"));
        for (int kind = 1; kind <= 3; ++kind) {
            RecordsetPtr rs = db->openRecordset(QStringLiteral("vazia"), RecordsetKind(kind));
            QVERIFY(rs->bof() && rs->eof());
            QCOMPARE(rs->recordCount(), 0);
            QCOMPARE(errorOf([&] { rs->moveFirst(); }), err::NoCurrentRecord);
            QCOMPARE(errorOf([&] { rs->edit(); }), kind == 3 ? err::ReadOnly : err::NoCurrentRecord);
        }
    }

    // --- index order and Seek --------------------------------------------------------------------

    void indexOrderIsPortuguese() {
        // With no index the table reads in rowid order; the index Nome sorts without regard to
        // case, with accented letters beside their base letter (alice, Álvaro, ana, Ângela), and
        // the index RM sorts numerically, so 10 comes last.
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        QCOMPARE(names(rs), QStringList({"Bruno", "Ângela", "Zé", "Álvaro", "alice", "ana"}));
        rs->setIndex(QStringLiteral("nome"));
        // setIndex takes the name in any case, but index() reports the declared spelling.
        QCOMPARE(rs->index(), QStringLiteral("Nome"));
        QCOMPARE(names(rs), QStringList({"alice", "Álvaro", "ana", "Ângela", "Bruno", "Zé"}));
        rs->setIndex(QStringLiteral("RM"));
        QCOMPARE(names(rs, QStringLiteral("Rm")), QStringList({"1", "3", "5", "7", "8", "10"}));
    }

    // A table recordset stands on its first record (by rowid) from the start, in whatever order
    // was set before anything was read: the record is read when first asked for, as the file
    // holds it then (another program may have changed the table meanwhile).
    void openedRecordsetStandsOnItsFirstRecord_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("otherProgram");   // run by the sqlite3 shell before the first read
        QTest::addColumn<QString>("current");        // empty: at the end, nothing to read
        QTest::addColumn<QString>("next");
        // With an index set, the first record is still Bruno, first by rowid, and the next one
        // follows the index: Zé after Bruno by name, nothing after Rm 10 by RM; once Bruno is
        // deleted the first record becomes Ângela.
        QTest::newRow("no index") << "" << "" << "Bruno" << "Ângela";
        QTest::newRow("by name") << "nome" << "" << "Bruno" << "Zé";
        QTest::newRow("by Rm, the last one") << "RM" << "" << "Bruno" << "";
        const QString deleteFirst = QStringLiteral("DELETE FROM tblCadastro WHERE Rm = 10");
        QTest::newRow("first deleted") << "" << deleteFirst << "Ângela" << "Zé";
        QTest::newRow("by name, first deleted") << "nome" << deleteFirst << "Ângela" << "Zé";
        QTest::newRow("by name, all deleted") << "nome" << "DELETE FROM tblCadastro" << "" << "";
    }
    void openedRecordsetStandsOnItsFirstRecord() {
        QFETCH(QString, index);
        QFETCH(QString, otherProgram);
        QFETCH(QString, current);
        QFETCH(QString, next);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        if (!index.isEmpty()) rs->setIndex(index);
        if (!otherProgram.isEmpty()) {
            // The sqlite3 shell changes the file as a separate process between opening and the
            // first read; QProcess::execute returns -2 when the program cannot be started, and the
            // test is then skipped.
            const int rc = QProcess::execute(QStringLiteral("sqlite3"), {path, otherProgram});
            if (rc == -2) QSKIP("sqlite3 não instalado");
            QCOMPARE(rc, 0);
        }
        // An empty expected name means every row was deleted, so the recordset must be at bof and
        // eof together.
        if (current.isEmpty()) {
            QVERIFY(rs->eof() && rs->bof());
            return;
        }
        QVERIFY(!rs->eof() && !rs->bof());
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), current);
        rs->moveNext();
        if (next.isEmpty()) QVERIFY(rs->eof());
        else QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), next);
    }

    // A record added before anything was read leaves the position where it was: on the table's
    // first record, or at the end of an empty table.
    void addingBeforeTheFirstRead_data() {
        QTest::addColumn<bool>("empty");
        QTest::newRow("table with students") << false;
        QTest::newRow("empty table") << true;
    }
    // Aaron sorts first by name, yet after update the recordset still stands on Bruno, the first
    // by rowid, and moves on to Zé, the next by name; in the empty table the new record does not
    // become current and eof stays true.
    void addingBeforeTheFirstRead() {
        QFETCH(bool, empty);
        if (empty) db->execute(QStringLiteral("Delete From tblCadastro"));
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->addNew();
        rs->setValue(QStringLiteral("Rm"), 30);
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Aaron"));
        rs->update();
        if (empty) {
            QVERIFY(rs->eof());
            return;
        }
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Bruno"));
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
    }

    // ana Reis, ANA Reis and Ana reis are equal keys without regard to case, so the seek lands on
    // the earliest inserted (Rm 8) and moveNext visits the others in insertion order, 20 then 21.
    void equalKeysKeepRowidOrder() {
        addStudent(20, QStringLiteral("ANA"), QStringLiteral("Reis"), QString(), QString());
        addStudent(21, QStringLiteral("Ana"), QStringLiteral("reis"), QString(), QString());
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->seek(QStringLiteral("="), {QStringLiteral("ana"), QStringLiteral("REIS")});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 8);
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 20);
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 21);
    }

    // Rm 6 is not in the table, so >= 6 finds 7 and <= 6 finds 5; > 10 is past the largest Rm and
    // < 1 before the smallest, and both give no match.
    void seekComparisons_data() {
        QTest::addColumn<QString>("cmp");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("found");   // Rm found, -1 for no match
        QTest::newRow("= hit") << "=" << 5 << 5;
        QTest::newRow("= miss") << "=" << 6 << -1;
        QTest::newRow(">= exact") << ">=" << 5 << 5;
        QTest::newRow(">= between") << ">=" << 6 << 7;
        QTest::newRow("> exact") << ">" << 5 << 7;
        QTest::newRow("> past end") << ">" << 10 << -1;
        QTest::newRow("<= between") << "<=" << 6 << 5;
        QTest::newRow("< exact") << "<" << 5 << 3;
        QTest::newRow("< before start") << "<" << 1 << -1;
    }
    void seekComparisons() {
        QFETCH(QString, cmp);
        QFETCH(int, key);
        QFETCH(int, found);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("RM"));
        rs->seek(cmp, {key});
        QCOMPARE(rs->noMatch(), found < 0);
        // On a miss the recordset is left with no current record.
        if (found >= 0) QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), found);
        else QVERIFY(rs->noCurrent());
    }

    // Case is ignored but accents are not: "angela" does not find Ângela, while "ÂNGELA" does.
    void seekTextIgnoresCaseNotAccents_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::newRow("lower accented") << "ângela" << true;
        QTest::newRow("upper accented") << "ÂNGELA" << true;
        QTest::newRow("no accent") << "angela" << false;
        QTest::newRow("apostrophe") << "álvaro" << true;
    }
    void seekTextIgnoresCaseNotAccents() {
        QFETCH(QString, key);
        QFETCH(bool, found);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->seek(QStringLiteral("="), {key});
        QCOMPARE(!rs->noMatch(), found);
        // The found name is compared with the key in lower case, since the key's case may differ
        // from the stored name's.
        if (found) QCOMPARE(rs->value(QStringLiteral("Nome")).toString().toLower(), key.toLower());
    }

    // Rm 12, subject 3 has bimesters 1 to 4 of 2025 with grades 6 to 9, plus bimester 2 of 2024
    // with 9.5.
    void seekWithFourKeys() {
        db->execute(QStringLiteral("Create Table Notas(Rm smallint, Disciplina byte, Bimestre byte, Ano smallint, Nota single)"));
        db->execute(QStringLiteral("Create Index Chave on Notas(Rm, Disciplina, Bimestre, Ano)"));
        for (int b = 1; b <= 4; ++b)
            db->execute(QStringLiteral("Insert Into Notas Values (?, ?, ?, ?, ?)"), {12, 3, b, 2025, 5 + b});
        db->execute(QStringLiteral("Insert Into Notas Values (?, ?, ?, ?, ?)"), {12, 3, 2, 2024, 9.5});
        RecordsetPtr rs = db->openRecordset(QStringLiteral("notas"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Chave"));
        rs->seek(QStringLiteral("="), {12, 3, 2, 2024});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Nota")).toDouble(), 9.5);
        rs->seek(QStringLiteral("="), {12, 3, 2, 2023});
        QVERIFY(rs->noMatch());
        // A key of two values out of four matches on those fields alone and lands on the first
        // record in index order, bimester 1.
        rs->seek(QStringLiteral("="), {12, 3});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Bimestre")).toInt(), 1);
        // Five values for an index of four fields raise error 3001.
        QCOMPARE(errorOf([&] { rs->seek(QStringLiteral("="), {1, 2, 3, 4, 5}); }), 3001);
    }

    // With FerData Desc the index reads Natal (25 Dec) first and Tiradentes (21 Apr) last.
    void descendingAndDateKeys() {
        db->execute(QStringLiteral("Create Table Feriados(FerData date, FerDescricao varchar(30))"));
        db->execute(QStringLiteral("Create Index Data on Feriados(FerData Desc)"));
        db->execute(QStringLiteral("Insert Into Feriados Values (?, ?)"), {QDate(2026, 4, 21), QStringLiteral("Tiradentes")});
        db->execute(QStringLiteral("Insert Into Feriados Values (?, ?)"), {QDate(2026, 12, 25), QStringLiteral("Natal")});
        db->execute(QStringLiteral("Insert Into Feriados Values (?, ?)"), {QDate(2026, 9, 7), QStringLiteral("Independência")});
        RecordsetPtr rs = db->openRecordset(QStringLiteral("feriados"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("data"));
        QCOMPARE(names(rs, QStringLiteral("FerDescricao")), QStringList({"Natal", "Independência", "Tiradentes"}));
        rs->seek(QStringLiteral("="), {QDate(2026, 9, 7)});
        QCOMPARE(rs->value(QStringLiteral("FerDescricao")).toString(), QStringLiteral("Independência"));
        // The key is a text date, day first, so "01/10/2026" is 1 October 2026.
        rs->seek(QStringLiteral(">="), {QStringLiteral("01/10/2026")});   // descending: the next one down
        QCOMPARE(rs->value(QStringLiteral("FerDescricao")).toString(), QStringLiteral("Independência"));
        // Both Natal and Independência are after 1 May; findFirst follows the descending index
        // order, so Natal comes first.
        rs->findFirst(QStringLiteral("FerData > ?"), {QDate(2026, 5, 1)});
        QCOMPARE(rs->value(QStringLiteral("FerDescricao")).toString(), QStringLiteral("Natal"));
    }

    // The snapshot keeps its three rows after another statement deletes one; only requery reads
    // the table again, giving two rows and standing on the first.
    void requeryReadsAgain() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Select * From tblCadastro Where Turma = ?"),
                                            RecordsetKind::Snapshot, {QStringLiteral("01 - 1ª Série")});
        QCOMPARE(rs->recordCount(), 3);
        db->execute(QStringLiteral("Delete From tblCadastro Where Rm = ?"), {10});
        QCOMPARE(rs->recordCount(), 3);
        rs->requery();
        QCOMPARE(rs->recordCount(), 2);
        QCOMPARE(rs->absolutePosition(), 0);
    }

    // The SQL dynaset starts empty; its addNew writes the row into tblCadastro, counts it without
    // making it current (eof stays true), and remove deletes it from the table again, back to six
    // rows.
    void sqlDynasetAddsToItsTable() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Select Rm, Nome From tblCadastro Where Rm > ?"),
                                            RecordsetKind::Dynaset, {100});
        QVERIFY(rs->eof());
        rs->addNew();
        rs->setValue(QStringLiteral("Rm"), 101);
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Nova"));
        rs->update();
        QCOMPARE(rs->recordCount(), 1);
        QVERIFY(rs->eof());
        rs->moveFirst();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Nova"));
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From tblCadastro Where Rm = 101")).toString(), QStringLiteral("Nova"));
        rs->remove();
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 6);
    }

    // seek with no index set fails with NotIndexed; an unknown index name in setIndex raises error
    // 3800.
    void seekNeedsAnIndex() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        QCOMPARE(errorOf([&] { rs->seek(QStringLiteral("="), {1}); }), err::NotIndexed);
        QCOMPARE(errorOf([&] { rs->setIndex(QStringLiteral("Nada")); }), 3800);
    }

    // Index names belong to their table: Alfa exists on both tables, dropping it from one leaves
    // the other, and table and index names are matched without regard to case.
    void oneIndexNameOnTwoTables() {
        db->execute(QStringLiteral("Create Table tblBairros(baiCodigo counter, baiNome varchar(40))"));
        db->execute(QStringLiteral("Create Table tblProfissoes(proCodigo counter, proDescricao varchar(40))"));
        db->execute(QStringLiteral("Create Index Alfa on tblBairros(baiNome)"));
        db->execute(QStringLiteral("Create Index Alfa on tblProfissoes(proDescricao)"));
        db->execute(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"), {QStringLiteral("Centro")});
        db->execute(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {QStringLiteral("Médico")});
        QCOMPARE(db->indexNames(QStringLiteral("tblbairros")), QStringList{QStringLiteral("Alfa")});
        QCOMPARE(db->indexNames(QStringLiteral("tblprofissoes")), QStringList{QStringLiteral("Alfa")});
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblProfissoes"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("alfa"));
        // The key in upper case finds "Médico".
        rs->seek(QStringLiteral("="), {QStringLiteral("MÉDICO")});
        QVERIFY(!rs->noMatch());
        db->execute(QStringLiteral("Drop index Alfa on tblbairros"));
        QVERIFY(db->indexNames(QStringLiteral("tblbairros")).isEmpty());
        QCOMPARE(db->indexNames(QStringLiteral("tblprofissoes")), QStringList{QStringLiteral("Alfa")});
        // An index named after its own table.
        db->execute(QStringLiteral("Create Table Carga(CodTur integer, Disciplina Varchar(4), Carga integer)"));
        db->execute(QStringLiteral("Create index Carga on Carga(CodTur,Disciplina)"));
        QCOMPARE(db->indexNames(QStringLiteral("carga")), QStringList{QStringLiteral("Carga")});
    }

    // The record stays current through its own changes and takes its new place in the order:
    // renamed from Bruno to Aaron it moves to position 0, and Beatriz, just added, sits between
    // Ângela and Zé.
    void orderFollowsOwnChanges() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->addNew();
        rs->setValue(QStringLiteral("Rm"), 30);
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Beatriz"));
        rs->update();
        rs->seek(QStringLiteral("="), {QStringLiteral("bruno")});
        rs->edit();
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Aaron"));
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Aaron"));
        QCOMPARE(rs->absolutePosition(), 0);
        QCOMPARE(names(rs), QStringList({"Aaron", "alice", "Álvaro", "ana", "Ângela", "Beatriz", "Zé"}));
        // A later opening sees the same order.
        RecordsetPtr again = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        again->setIndex(QStringLiteral("Nome"));
        QCOMPARE(names(again), names(rs));
    }

    // A row added by another connection is not current, but seek finds it and recordCount counts
    // it (7).
    void tableRecordsetSeesRecordsAddedElsewhere() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("RM"));
        rs->seek(QStringLiteral("="), {7});
        DatabasePtr other = Database::open(path);
        other->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (?, ?)"), {6, QStringLiteral("Nova")});
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
        rs->seek(QStringLiteral("="), {6});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Nova"));
        QCOMPARE(rs->recordCount(), 7);
        // Its own changes keep the order it has.
        rs->edit();
        rs->setValue(QStringLiteral("Rm"), 60);
        rs->update();
        rs->moveNext();
        QVERIFY(rs->eof());
        rs->seek(QStringLiteral("="), {60});
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Nova"));
    }

    // A statement of this program that empties a table, with or without a condition, reaches
    // every open recordset of the table: none goes on counting or showing the rows it removed.
    void deleteOfEveryRowIsSeen_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("statement");
        // For both table and dynaset, the delete of every row is written in three ways: plain,
        // lower case with a semicolon, and with a condition that is always true.
        for (const auto &[kind, nome] : {std::pair{RecordsetKind::Table, "table"}, std::pair{RecordsetKind::Dynaset, "dynaset"}}) {
            QTest::addRow("%s, no where", nome) << int(kind) << QString() << QStringLiteral("Delete From tblCadastro");
            QTest::addRow("%s, no where, lower case", nome) << int(kind) << QString() << QStringLiteral("delete from TBLCADASTRO;");
            QTest::addRow("%s, where true", nome) << int(kind) << QString() << QStringLiteral("Delete From tblCadastro Where 1 = 1");
        }
        QTest::newRow("table in index order") << int(RecordsetKind::Table) << QStringLiteral("Nome")
                                              << QStringLiteral("Delete From tblCadastro");
    }
    void deleteOfEveryRowIsSeen() {
        QFETCH(int, kind);
        QFETCH(QString, index);
        QFETCH(QString, statement);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind(kind));
        if (!index.isEmpty()) rs->setIndex(index);
        // moveLast first, so the recordset has read every record before the delete.
        rs->moveLast();
        QCOMPARE(rs->recordCount(), 6);
        DatabasePtr same = Database::open(path);   // another handle of this program
        // execute returns the number of rows affected, here all six.
        QCOMPARE(same->execute(statement), 6);
        // The table recordset sees the two new rows at once; only the dynaset needs requery for
        // them.
        QCOMPARE(rs->recordCount(), 0);
        addStudent(40, QStringLiteral("Nina"), QStringLiteral("Prado"), QString(), QString());
        addStudent(41, QStringLiteral("Otto"), QStringLiteral("Prado"), QString(), QString());
        if (RecordsetKind(kind) == RecordsetKind::Dynaset) rs->requery();   // a dynaset shows others' additions when read again
        QCOMPARE(rs->recordCount(), 2);
        QCOMPARE(names(rs), QStringList({"Nina", "Otto"}));
        // Its schema statements still work: a table emptied so can be dropped.
        db->execute(QStringLiteral("Create Table Trabalho(N long)"));
        db->execute(QStringLiteral("Insert Into Trabalho (N) Values (1)"));
        QCOMPARE(db->execute(QStringLiteral("Delete From Trabalho")), 1);
        db->execute(QStringLiteral("Drop Table Trabalho"));
        QVERIFY(!db->hasTable(QStringLiteral("Trabalho")));
    }

    // --- FindFirst ---------------------------------------------------------------------------

    void findInEveryKind_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("table") << 1;
        QTest::newRow("dynaset") << 2;
        QTest::newRow("snapshot") << 3;
    }
    // The same finds run on every kind: text comparisons ignore case in field names and values,
    // Like takes * or % as the wildcard, and the text "7" matches the whole number Rm 7.
    void findInEveryKind() {
        QFETCH(int, kind);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind(kind));
        rs->findFirst(QStringLiteral("SobreNome = ?"), {QStringLiteral("D'Ávila")});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 5);
        rs->findFirst(QStringLiteral("sobrenome = ?"), {QStringLiteral("d'ávila")});
        QVERIFY(!rs->noMatch());
        // The 02 class in rowid order is Zé 7, Álvaro 5, ana 8, so Rm > 5 first finds 7, then 8,
        // then misses.
        rs->findFirst(QStringLiteral("Turma = ? And Rm > ?"), {QStringLiteral("02 - 2ª SÉRIE"), 5});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 7);
        rs->findNext(QStringLiteral("Turma = ? And Rm > ?"), {QStringLiteral("02 - 2ª SÉRIE"), 5});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 8);
        rs->findNext(QStringLiteral("Turma = ? And Rm > ?"), {QStringLiteral("02 - 2ª SÉRIE"), 5});
        QVERIFY(rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 8);   // a miss keeps the position
        // The 01 class in rowid order is Bruno 10, Ângela 3, alice 1: the last is 1 and the one
        // before it is 3.
        rs->findLast(QStringLiteral("Turma Like ?"), {QStringLiteral("01*")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 1);
        rs->findPrevious(QStringLiteral("[Turma] Like ?"), {QStringLiteral("01%")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3);
        rs->findFirst(QStringLiteral("Rm = ?"), {QStringLiteral("7")});
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
        // A condition naming an unknown field raises error 3070.
        QCOMPARE(errorOf([&] { rs->findFirst(QStringLiteral("Nada = ?"), {1}); }), 3070);
    }

    // --- the edit buffer -------------------------------------------------------------------------

    void editWritesOnlyChangedFieldsAndHoldsNoLock() {
        // Only Nome is in the edit buffer; another connection changes SobreNome meanwhile without
        // waiting for a lock, the update writes Nome alone, so both changes survive and the
        // recordset then shows the other's SobreNome.
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        rs->findFirst(QStringLiteral("Rm = ?"), {10});
        rs->edit();
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Bruna"));
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Bruna"));
        // Another copy of the program writes the same record meanwhile.
        DatabasePtr other = Database::open(path);
        QCOMPARE(other->execute(QStringLiteral("Update tblCadastro Set SobreNome = ? Where Rm = ?"),
                                {QStringLiteral("Moura"), 10}), 1);
        rs->update();
        QCOMPARE(other->scalar(QStringLiteral("Select Nome || ' ' || SobreNome From tblCadastro Where Rm = 10")).toString(),
                 QStringLiteral("Bruna Moura"));
        QCOMPARE(rs->value(QStringLiteral("SobreNome")).toString(), QStringLiteral("Moura"));
    }

    // Writing needs edit or addNew first (UpdateWithoutEdit); a failed update on a duplicate Rm
    // keeps the edit open until cancelUpdate; the Counter field refuses any value (error 3164); a
    // non-number for the byte field and 31 February for the date give TypeMismatch.
    void changeConditions() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        QCOMPARE(errorOf([&] { rs->update(); }), err::UpdateWithoutEdit);
        QCOMPARE(errorOf([&] { rs->setValue(QStringLiteral("Nome"), QStringLiteral("x")); }), err::UpdateWithoutEdit);
        rs->addNew();
        rs->setValue(QStringLiteral("Rm"), 3);
        QCOMPARE(errorOf([&] { rs->update(); }), err::DuplicateKey);
        QVERIFY(rs->editing());
        rs->cancelUpdate();
        QVERIFY(!rs->editing());
        QCOMPARE(errorOf([&] { rs->setValue(QStringLiteral("Codigo"), 1); }), err::UpdateWithoutEdit);
        rs->edit();
        QCOMPARE(errorOf([&] { rs->setValue(QStringLiteral("Codigo"), 99); }), 3164);
        QCOMPARE(errorOf([&] { rs->setValue(QStringLiteral("Idade"), QStringLiteral("abc")); }), err::TypeMismatch);
        QCOMPARE(errorOf([&] { rs->setValue(QStringLiteral("DtNascto"), QStringLiteral("31/02/2020")); }), err::TypeMismatch);
        QCOMPARE(errorOf([&] { rs->value(QStringLiteral("Inexistente")); }), err::ItemNotFound);
        rs->cancelUpdate();
        RecordsetPtr snap = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Snapshot);
        QCOMPARE(errorOf([&] { snap->edit(); }), err::ReadOnly);
        QCOMPARE(errorOf([&] { snap->addNew(); }), err::ReadOnly);
        QCOMPARE(errorOf([&] { snap->remove(); }), err::ReadOnly);
    }

    // Standing on the second record (Ângela, Rm 3), addNew shows the next counter, 7, in the
    // buffer; after update the position is back on Ângela, and lastModified leads to the new
    // record.
    void addNewKeepsPositionAndGivesCounter() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        rs->moveNext();
        rs->addNew();
        QCOMPARE(rs->value(QStringLiteral("Codigo")).toInt(), 7);
        QVERIFY(rs->value(QStringLiteral("Nome")).isNull());
        rs->setValue(QStringLiteral("Rm"), 40);
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3);
        rs->setBookmark(rs->lastModified());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 40);
        QCOMPARE(rs->value(QStringLiteral("Codigo")).toInt(), 7);
        QCOMPARE(rs->recordCount(), 7);
    }

    // Declared defaults appear in the buffer on addNew and are written on update; the memo, with
    // no default, stays null.
    void newRecordShowsDefaults() {
        db->execute(QStringLiteral("Create Table Mens(Texto varchar(102) Default 'Pague em dia', Vezes byte Default 3, Obs memo)"));
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Mens"), RecordsetKind::Dynaset);
        rs->addNew();
        QCOMPARE(rs->value(QStringLiteral("Texto")).toString(), QStringLiteral("Pague em dia"));
        QCOMPARE(rs->value(QStringLiteral("Vezes")).toInt(), 3);
        QVERIFY(rs->value(QStringLiteral("Obs")).isNull());
        rs->update();
        QCOMPARE(db->scalar(QStringLiteral("Select Texto || Vezes From Mens")).toString(), QStringLiteral("Pague em dia3"));
    }

    // The last record in rowid order holds Codigo 6; once it is removed there is no current record
    // (error 3167), and the next counter is 7, not 6 again.
    void countersAreNeverReused() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        rs->moveLast();
        QCOMPARE(rs->value(QStringLiteral("Codigo")).toInt(), 6);
        rs->remove();
        QCOMPARE(errorOf([&] { rs->value(QStringLiteral("Nome")); }), 3167);
        rs->addNew();
        rs->setValue(QStringLiteral("Rm"), 50);
        rs->update();
        rs->setBookmark(rs->lastModified());
        QCOMPARE(rs->value(QStringLiteral("Codigo")).toInt(), 7);
    }

    // After removing Rm 5 the position stays between 3 and 7, so moveNext reaches 7, and both the
    // recordset and the table count five rows.
    void deleteLeavesNextRecordReachable() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("RM"));
        rs->seek(QStringLiteral("="), {5});
        rs->remove();
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 7);
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 5);
    }

    // --- types -----------------------------------------------------------------------------------

    void outOfRangeIsOverflowAndWritesNothing_data() {
        // Byte takes 0 to 255, the 16-bit field up to 32767 (also when given as text), and 2^31 is
        // one past the 32-bit maximum; 255.5 rounds to even, 256, so it overflows too.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("256 into byte") << "Idade" << QVariant(256);
        QTest::newRow("-1 into byte") << "Idade" << QVariant(-1);
        QTest::newRow("40000 into 16-bit") << "Rm" << QVariant(40000);
        QTest::newRow("text 40000 into 16-bit") << "Rm" << QVariant(QStringLiteral("40000"));
        QTest::newRow("2^31 into 32-bit") << "Pontos" << QVariant(qint64(2147483648LL));
        QTest::newRow("255.5 into byte") << "Idade" << QVariant(255.5);
    }
    void outOfRangeIsOverflowAndWritesNothing() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        rs->edit();
        // A known value goes in first, so the failed set can be seen to leave the buffer at 1.
        rs->setValue(field, 1);
        QCOMPARE(errorOf([&] { rs->setValue(field, value); }), err::Overflow);
        QCOMPARE(rs->value(field).toInt(), 1);
        rs->cancelUpdate();
        // Inside a transaction the same write throws Overflow out of the whole transaction.
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         rs->edit();
                         rs->setValue(field, value);
                         rs->update();
                     });
                 }),
                 err::Overflow);
        // No row ended up with Idade or Pontos, and Codigo 1 still has Rm 10, so the buffered 1
        // was never written.
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro Where Idade Is Not Null Or Pontos Is Not Null")).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("Select Rm From tblCadastro Where Codigo = 1")).toInt(), 10);
    }

    // Half-way fractions round to the even neighbour (2.5 to 2, 3.5 to 4, -2.5 to -2); others
    // round to the nearest, so 2.6 gives 3.
    void fractionsRoundHalfToEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("3.5") << 3.5 << 4;
        QTest::newRow("2.6") << 2.6 << 3;
        QTest::newRow("-2.5") << -2.5 << -2;
    }
    void fractionsRoundHalfToEven() {
        QFETCH(double, value);
        QFETCH(int, stored);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->edit();
        rs->setValue(QStringLiteral("Pontos"), value);
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), stored);
    }

    // numOrdem is varchar(2): "123" is refused and the buffer keeps "01"; the memo takes 5000
    // characters.
    void textLongerThanFieldIsRefused() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        rs->edit();
        QCOMPARE(errorOf([&] { rs->setValue(QStringLiteral("numOrdem"), QStringLiteral("123")); }),
                 err::FieldTooLong);
        QCOMPARE(rs->value(QStringLiteral("numOrdem")).toString(), QStringLiteral("01"));
        rs->setValue(QStringLiteral("Obs"), QString(5000, QLatin1Char('x')));
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("Obs")).toString().size(), 5000);
    }

    void valuesRoundTrip() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        rs->edit();
        rs->setValue(QStringLiteral("DtNascto"), QDate(2015, 3, 9));
        // 123456 cents read back as the double 1234.56 and as the text "1.234,56", with a dot for
        // thousands and a comma for decimals.
        rs->setValue(QStringLiteral("Valor"), QVariant::fromValue(Money::fromCents(123456)));
        rs->setValue(QStringLiteral("Mensalidade"), 150.1);
        rs->setValue(QStringLiteral("emitebol"), true);
        rs->setValue(QStringLiteral("Obs"), QString());
        rs->setValue(QStringLiteral("SobreNome"), QVariant());
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("DtNascto")).toDate(), QDate(2015, 3, 9));
        QCOMPARE(rs->value(QStringLiteral("Valor")).value<Money>().cents(), 123456);
        QCOMPARE(rs->value(QStringLiteral("Valor")).toDouble(), 1234.56);
        QCOMPARE(rs->value(QStringLiteral("Valor")).toString(), QStringLiteral("1.234,56"));
        QCOMPARE(rs->value(QStringLiteral("Mensalidade")).toDouble(), 150.1);
        QCOMPARE(rs->value(QStringLiteral("emitebol")).toBool(), true);
        // Null and the empty text stay apart.
        QVERIFY(!rs->value(QStringLiteral("Obs")).isNull());
        QCOMPARE(rs->value(QStringLiteral("Obs")).toString(), QString());
        QVERIFY(rs->value(QStringLiteral("SobreNome")).isNull());
        QVERIFY(rs->value(QStringLiteral("Media")).isNull());
        QCOMPARE(db->scalar(QStringLiteral("Select DtNascto From tblCadastro Where Rm = 10")).toDate(), QDate(2015, 3, 9));
        QCOMPARE(db->scalar(QStringLiteral("Select typeof(DtNascto) || DtNascto From tblCadastro Where Rm = 10")).toString(),
                 QStringLiteral("text2015-03-09"));
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro Where DtNascto = ?"), {QDate(2015, 3, 9)}).toInt(), 1);
        // Dates typed with two-digit years.
        rs->edit();
        // Day first with a two-digit year: "01/02/29" is 1 February 2029.
        rs->setValue(QStringLiteral("DtNascto"), QStringLiteral("01/02/29"));
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("DtNascto")).toDate(), QDate(2029, 2, 1));
    }

    // Statement parameters are converted as setValue converts them: 12.5 gives 1250 cents,
    // "05/06/07" gives 5 June 2007, and 2.5 into the long field gives 2.
    void sqlWritesAreTypedLikeRecordsetWrites() {
        db->execute(QStringLiteral("Update tblCadastro Set Valor = ?, DtNascto = ?, Pontos = ? Where Rm = ?"),
                    {12.5, QStringLiteral("05/06/07"), 2.5, 10});
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Select * From tblCadastro Where Rm = ?"),
                                            RecordsetKind::Snapshot, {10});
        QCOMPARE(rs->value(QStringLiteral("Valor")).value<Money>().cents(), 1250);
        QCOMPARE(rs->value(QStringLiteral("DtNascto")).toDate(), QDate(2007, 6, 5));
        QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), 2);
        // Overflow and FieldTooLong also stop SQL writes, leaving six rows and numOrdem "01".
        QCOMPARE(errorOf([&] {
                     db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (?, ?)"), {40000, QStringLiteral("X")});
                 }),
                 err::Overflow);
        QCOMPARE(errorOf([&] {
                     db->execute(QStringLiteral("Update tblCadastro Set numOrdem = ? Where Rm = ?"), {QStringLiteral("123"), 10});
                 }),
                 err::FieldTooLong);
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 6);
        QCOMPARE(db->scalar(QStringLiteral("Select numOrdem From tblCadastro Where Rm = 10")).toString(), QStringLiteral("01"));
        // Money and dates written in the statement's text, as the schema files write them.
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Valor, DtNascto, Nome) Values (90, 150, '25/12/2020', 'X')"));
        db->execute(QStringLiteral("Update tblCadastro Set Valor = -2.5 Where Rm = 3"));
        QCOMPARE(db->scalar(QStringLiteral("Select Valor From tblCadastro Where Rm = 90")).value<Money>().cents(), 15000);
        QCOMPARE(db->scalar(QStringLiteral("Select DtNascto From tblCadastro Where Rm = 90")).toString(), QStringLiteral("2020-12-25"));
        QCOMPARE(db->scalar(QStringLiteral("Select Valor From tblCadastro Where Rm = 3")).value<Money>().cents(), -250);
    }

    // --- connections ---------------------------------------------------------------------------

    void earlierConnectionStaysUsable() {
        DatabasePtr first = Database::open(path);
        RecordsetPtr rs = first->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        DatabasePtr second = Database::open(path);
        first.reset();   // the variable is replaced; the connection lives on with its recordset
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Ângela"));
        rs->edit();
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Angélica"));
        rs->update();
        QCOMPARE(second->scalar(QStringLiteral("Select Nome From tblCadastro Where Rm = 3")).toString(),
                 QStringLiteral("Angélica"));
        // The connection of the dropped pointer is still counted, with db and second.
        QVERIFY(Database::openConnections().size() >= 3);
    }

    // Closing a connection closes its own recordsets, after which every call on them or on the
    // connection fails with ObjectInvalid; the other connection's recordset reads on until closed
    // itself, and closeAll ends every remaining connection.
    void closedConnectionEndsOnlyItsRecordsets() {
        DatabasePtr a = Database::open(path);
        DatabasePtr b = Database::open(path);
        RecordsetPtr ra = a->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        RecordsetPtr rb = b->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        a->close();
        QVERIFY(!ra->isOpen());
        QCOMPARE(errorOf([&] { ra->value(0); }), err::ObjectInvalid);
        QCOMPARE(errorOf([&] { ra->moveNext(); }), err::ObjectInvalid);
        QCOMPARE(errorOf([&] { ra->edit(); }), err::ObjectInvalid);
        QCOMPARE(errorOf([&] { ra->recordCount(); }), err::ObjectInvalid);
        QCOMPARE(errorOf([&] { a->execute(QStringLiteral("Delete From tblCadastro")); }), err::ObjectInvalid);
        QCOMPARE(errorOf([&] { a->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table); }),
                 err::ObjectInvalid);
        QCOMPARE(rb->value(QStringLiteral("Nome")).toString(), QStringLiteral("Bruno"));
        rb->close();
        QCOMPARE(errorOf([&] { rb->value(0); }), err::ObjectInvalid);
        QVERIFY(!Database::openConnections().contains(a));
        Database::closeAll();
        QVERIFY(Database::openConnections().isEmpty());
        QVERIFY(!b->isOpen());
    }

    // Creating and dropping an index, adding a column and creating and dropping a table leave an
    // open recordset on its record in index order (Álvaro, then ana), and the SQL dynaset still
    // counts its five rows with Rm above 2.
    void schemaStatementWhileRecordsetOpen() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->moveFirst();
        rs->moveNext();
        RecordsetPtr sq = db->openRecordset(QStringLiteral("Select * From tblCadastro Where Rm > ?"),
                                            RecordsetKind::Dynaset, {2});
        db->execute(QStringLiteral("Create index Turmas on tblCadastro(Turma)"));
        db->execute(QStringLiteral("Drop Index Turmas on tblcadastro"));
        db->execute(QStringLiteral("Alter table tblcadastro Add column Vcto VarChar(2)"));
        db->execute(QStringLiteral("Create Table EmAta(RM Integer, NumOrd Varchar(2))"));
        db->execute(QStringLiteral("Drop table emata"));
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Álvaro"));
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("ana"));
        QCOMPARE(sq->recordCount(), 5);
    }

    // --- schema statements -------------------------------------------------------------------------

    void schemaStatementsAndSecondRun() {
        db->execute(QStringLiteral("Create Table tblBoletim(NumOrdem varchar(2), Num smallint, Nota single)"));
        db->execute(QStringLiteral("Insert Into tblBoletim Values ('01', 1, 7.5)"));
        db->execute(QStringLiteral("Create Index Org on tblCadastro(Turma, nome, sobrenome)"));
        // Each statement with its error when run a second time.
        const QList<QPair<QString, int>> statements = {
            {"Create Table UltLote(Lote long)", err::TableExists},
            {"Create Table Carga(CodTur integer, Disciplina Varchar(4), Carga integer)", err::TableExists},
            {"Create index Carga on Carga(CodTur,Disciplina)", err::IndexExists},
            {"Alter Table Carga add column Periodo varchar(20)", err::FieldExists},
            {"Create index Turmas on tblCadastro(Turma)", err::IndexExists},
            {"Create Table EmAta(RM Integer, Disciplina smallint, Nota real, Falta byte, NumOrd Varchar(2), Lote Integer, Bimestre byte, Aulas byte)", err::TableExists},
            {"Create Index EmAt on EmAta(NumOrd Asc)", err::IndexExists},
            {"create table RemGeral(Rm smallint, Nome Varchar(45), Origem smallint, Destino Smallint, NumOrdem byte)", err::TableExists},
            {"Create Index TurmaOrg on RemGeral(Destino, NumOrdem)", err::IndexExists},
            {"Select tblBoletim.* INTO [Avulsos] FROM tblboletim", err::TableExists},
            {"CREATE INDEX AVULSOS on AVULSOS(notCliente, notDisciplina)", err::ItemNotFound},
            {"Create Table Mens(Texto varchar(102))", err::TableExists},
        };
        // Each statement runs once and then again, expecting its error; the ItemNotFound row runs
        // only once, as Avulsos has no such fields.
        for (const auto &[sql, second] : statements) {
            if (second != err::ItemNotFound) db->execute(sql);
            QCOMPARE(errorOf([&] { db->execute(sql); }), second);
        }
        QCOMPARE(db->fields(QStringLiteral("ultlote"))[0].type, FieldType::Long);
        // "integer" in a schema statement is the 32-bit whole number, "smallint" the 16-bit one.
        QCOMPARE(db->fields(QStringLiteral("carga"))[0].type, FieldType::Long);
        QCOMPARE(db->fields(QStringLiteral("remgeral"))[0].type, FieldType::Integer);
        // Field 3 of Carga is Periodo, added by Alter Table with width 20.
        QCOMPARE(db->fields(QStringLiteral("carga"))[3].size, 20);
        QCOMPARE(db->fields(QStringLiteral("remgeral"))[4].type, FieldType::Byte);
        // Select Into copies the single-precision type of Nota into Avulsos.
        QCOMPARE(db->fields(QStringLiteral("avulsos"))[2].type, FieldType::Single);
        QCOMPARE(db->scalar(QStringLiteral("Select Nota From Avulsos")).toDouble(), 7.5);
        db->execute(QStringLiteral("Drop Index Turmas on tblcadastro"));
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Drop Index Turmas on tblcadastro")); }), err::ObjectNotFound);
        db->execute(QStringLiteral("Drop index org on tblcadastro"));
        db->execute(QStringLiteral("Create Index Org on tblCadastro(Turma, nome, sobrenome)"));
        db->execute(QStringLiteral("Drop table emata"));
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Drop table emata")); }), err::TableMissingOnDrop);
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Create Index X on Nada(A)")); }), err::ObjectNotFound);
        // executeIgnoring returns -1 when the error it got is among those listed.
        QCOMPARE(db->executeIgnoring(QStringLiteral("Create Table UltLote(Lote long)"), {err::TableExists}), -1);
        QVERIFY(db->integrityOk());
    }

    // A primary key constraint creates an index named after the constraint, Estados; a unique
    // index over Turma, which repeats, fails with DuplicateKey and is not left behind.
    void keysAndConstraintsInCreateTable() {
        db->execute(QStringLiteral("Create Table Estados(Sigla varchar(2) not null, Nome varchar(30), "
                                   "constraint Estados primary key (Sigla))"));
        db->execute(QStringLiteral("Insert Into Estados Values ('SP', 'São Paulo')"));
        QCOMPARE(db->indexNames(QStringLiteral("estados")), QStringList{QStringLiteral("Estados")});
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Insert Into Estados Values ('SP', 'x')")); }),
                 err::DuplicateKey);
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Create Unique Index Nomes on tblCadastro(Turma)")); }),
                 err::DuplicateKey);
        QVERIFY(!db->indexNames(QStringLiteral("tblCadastro")).contains(QStringLiteral("Nomes")));
    }

    void sqlRecordsets() {
        // The Turma parameter in lower case still matches, and Order By Nome follows the
        // Portuguese order.
        RecordsetPtr rs = db->openRecordset(
            QStringLiteral("Select Rm, Nome From TBLCADASTRO Where Turma = ? Order By Nome"),
            RecordsetKind::Dynaset, {QStringLiteral("01 - 1ª série")});
        QCOMPARE(names(rs), QStringList({"alice", "Ângela", "Bruno"}));
        rs->moveFirst();
        rs->edit();
        rs->setValue(QStringLiteral("nome"), QStringLiteral("Alicia"));
        rs->update();
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From tblCadastro Where Rm = 1")).toString(),
                 QStringLiteral("Alicia"));
        // Two classes of three students each; the grouped snapshot is read-only but findFirst
        // works on it.
        RecordsetPtr totals = db->openRecordset(
            QStringLiteral("Select Turma, Count(*) As N From tblCadastro Group By Turma"),
            RecordsetKind::Snapshot);
        QCOMPARE(totals->recordCount(), 2);
        QCOMPARE(totals->value(QStringLiteral("n")).toInt(), 3);
        QCOMPARE(errorOf([&] { totals->edit(); }), err::ReadOnly);
        totals->findFirst(QStringLiteral("Turma = ?"), {QStringLiteral("02 - 2ª SÉRIE")});
        QVERIFY(!totals->noMatch());
        RecordsetPtr joined = db->openRecordset(
            QStringLiteral("Select a.Nome, b.Nome, a.Rm As Numero From tblCadastro a, tblCadastro b "
                           "Where a.Rm = ? And b.Rm = ?"),
            RecordsetKind::Snapshot, {1, 3});
        // In a join of the table with itself, "tblCadastro.Nome" names the first Nome column; the
        // alias numero keeps Rm's Integer type.
        QCOMPARE(joined->value(QStringLiteral("tblCadastro.Nome")).toString(), QStringLiteral("Alicia"));
        QCOMPARE(joined->value(1).toString(), QStringLiteral("Ângela"));
        QCOMPARE(joined->field(QStringLiteral("numero")).type, FieldType::Integer);
        QCOMPARE(db->execute(QStringLiteral("Update TBLCADASTRO Set Pontos = ? Where Nome Like ?"),
                             {1, QStringLiteral("a*")}), 2);   // accents count: not Álvaro
    }

    // The snapshot keeps the values it read; the dynaset shows the update made after it was
    // opened.
    void snapshotIsACopy() {
        RecordsetPtr snap = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Snapshot);
        RecordsetPtr dyn = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        db->execute(QStringLiteral("Update tblCadastro Set Nome = ? Where Rm = ?"), {QStringLiteral("Outro"), 10});
        QCOMPARE(snap->value(QStringLiteral("Nome")).toString(), QStringLiteral("Bruno"));
        QCOMPARE(dyn->value(QStringLiteral("Nome")).toString(), QStringLiteral("Outro"));
    }

    // --- transactions and copies ---------------------------------------------------------------

    void transactionIsAllOrNothing() {
        // The delete and the recordset edit share one transaction; the duplicate Rm throws,
        // undoing the delete too, so six rows remain; the second transaction commits both deletes.
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Dynaset);
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         db->execute(QStringLiteral("Delete From tblCadastro Where Rm = ?"), {10});
                         rs->moveLast();
                         rs->edit();
                         rs->setValue(QStringLiteral("Rm"), 3);
                         rs->update();
                     });
                 }),
                 err::DuplicateKey);
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 6);
        db->transaction([&] {
            db->execute(QStringLiteral("Delete From tblCadastro Where Rm = ?"), {10});
            db->execute(QStringLiteral("Delete From tblCadastro Where Rm = ?"), {3});
        });
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 4);
    }

    // Inside db's transaction the older connection sees db's delete (five rows); when the body
    // throws, neither connection's changes survive (ana with null Pontos, six rows), and when it
    // succeeds both are kept.
    void transactionHoldsChangesOfEveryConnection() {
        // A window opened later replaced the connection: recordsets of the older one still take
        // part in a transaction of the newer one, all or nothing.
        DatabasePtr older = Database::open(path);
        RecordsetPtr rs = older->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("RM"));
        auto move = [&](bool fail) {
            db->transaction([&] {
                db->execute(QStringLiteral("Delete From tblCadastro Where Rm = ?"), {10});
                rs->seek(QStringLiteral("="), {8});
                rs->edit();
                rs->setValue(QStringLiteral("Nome"), QStringLiteral("Outra"));
                rs->update();
                QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Outra"));
                older->execute(QStringLiteral("Update tblCadastro Set Pontos = ? Where Rm = ?"), {9, 8});
                QCOMPARE(older->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 5);
                if (fail) throw Error(err::Generic, QStringLiteral("falhou"));
            });
        };
        QCOMPARE(errorOf([&] { move(true); }), err::Generic);
        DatabasePtr check = Database::open(path);
        QCOMPARE(check->scalar(QStringLiteral("Select Nome || Ifnull(Pontos, '-') From tblCadastro Where Rm = 8")).toString(),
                 QStringLiteral("ana-"));
        QCOMPARE(check->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 6);
        move(false);
        QCOMPARE(check->scalar(QStringLiteral("Select Nome || Pontos From tblCadastro Where Rm = 8")).toString(),
                 QStringLiteral("Outra9"));
        QCOMPARE(check->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 5);
        // A closed connection stays closed during another one's transaction.
        older->close();
        db->transaction([&] {
            QCOMPARE(errorOf([&] { older->execute(QStringLiteral("Delete From tblCadastro")); }), err::ObjectInvalid);
        });
    }

    // The copy is made while another connection has a recordset open; a second copy onto the
    // existing file fails; the copy passes the integrity check and holds the six rows and both
    // indexes.
    void backupCopiesWholeDatabase() {
        DatabasePtr other = Database::open(path);
        RecordsetPtr rs = other->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        const QString copy = dir->filePath(QStringLiteral("copia.mdb"));
        db->backupTo(copy);
        QVERIFY(errorOf([&] { db->backupTo(copy); }) != 0);
        DatabasePtr c = Database::open(copy);
        QVERIFY(c->integrityOk());
        QCOMPARE(c->scalar(QStringLiteral("Select count(*) From tblCadastro")).toInt(), 6);
        QCOMPARE(c->indexNames(QStringLiteral("tblCadastro")).size(), 2);
    }

    void pragmasForSharedUse() {
        // In SQLite numbering, synchronous 2 is FULL.
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA journal_mode")).toString().toLower(), QStringLiteral("delete"));
        QCOMPARE(db->scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
        // A quoted name that matches no column is an error, never a text.
        QCOMPARE(errorOf([&] { db->scalar(QStringLiteral("Select \"nenhum campo\" From tblCadastro")); }),
                 int(err::ParameterCount));
    }
};

QTEST_MAIN(TestDatabase)
#include "test_database.moc"
