// The database layer at its edges: the edit buffer across moves, positions after deletes and
// additions, Seek with every comparison and Null keys, finds with parameters, what a recordset
// sees of other connections' changes, transactions, closed connections, type checks, Like and
// the mapping of index names to their tables.
#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/Query.h"
#include "platform/basics/Money.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

#include "support/Errors.h"
#include "support/Recordsets.h"

using namespace qv;

namespace {

using qvtest::errorOf;

// Gives the field's values over the recordset as qvtest::fieldValues collects them. "<null>"
// stands in for Null, so a row with a Null value still takes its place in the list.
QStringList walk(const RecordsetPtr &rs, const QString &field = QStringLiteral("Nome")) {
    return qvtest::fieldValues(rs, field, QStringLiteral("<null>"));
}

}  // namespace

// Every test starts from a new file in a new temporary folder, filled by init. Each recordset is
// opened afresh inside the test, and cleanup closes every connection before the folder goes.
class TestDatabaseEdges : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    QString path;

    // The name is a QVariant so a row with a Null name can be stored, as seekNumbersAndNullKeys
    // does. Valor, Nasc, Ativo and Idade stay Null.
    void add(int rm, const QVariant &nome, const QString &turma, int pontos = 0) {
        db->execute(QStringLiteral("Insert Into Alunos (Rm, Nome, Turma, Pontos) Values (?, ?, ?, ?)"),
                    {rm, nome, turma, pontos});
    }

private slots:
    // The five rows give Pontos = Rm * 10; Turma A holds Rm 1, 2 and 5, and Turma B holds Rm 3 and
    // 4. The names mix upper and lower case, leading accents and a lone lower-case name. The seek,
    // find and Like tests below rely on exactly these rows.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        db = Database::create(path);
        db->execute(QStringLiteral(
            "Create Table Alunos(Codigo counter, Rm smallint, Nome Varchar(20), Turma Varchar(10), "
            "Pontos long, Valor currency, Nasc date, Ativo bit, Idade byte)"));
        db->execute(QStringLiteral("Create Index Rm on Alunos(Rm)"));
        db->execute(QStringLiteral("Create Index Nome on Alunos(Nome)"));
        // TurNome covers four fields, so seeks can give one, two or all four keys against it.
        db->execute(QStringLiteral("Create Index TurNome on Alunos(Turma, Nome, Rm, Pontos)"));
        add(1, QStringLiteral("Bruno"), QStringLiteral("A"), 10);
        add(2, QStringLiteral("Ângela"), QStringLiteral("A"), 20);
        add(3, QStringLiteral("alice"), QStringLiteral("B"), 30);
        add(4, QStringLiteral("Zé"), QStringLiteral("B"), 40);
        add(5, QStringLiteral("Álvaro"), QStringLiteral("A"), 50);
    }

    void cleanup() {
        // Connections are closed before the folder is removed, so no open handle still points into
        // it.
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    // --- reading ----------------------------------------------------------------------------

    // A table recordset keeps the rows it read as stored bytes and makes each value when asked: it
    // gives every value as a snapshot gives it, in either kind of index order, the values another
    // program stored in its own way too (a blob in a text field, a fraction in a whole number, an
    // empty text, nulls).
    void tableRecordsetReadsWhatASnapshotReads() {
        // Only Rm 2 gets a value in each typed field, so the comparison below covers money, date,
        // yes/no and byte values as the layer writes them.
        db->execute(QStringLiteral("Update Alunos Set Valor = ?, Nasc = ?, Ativo = ?, Idade = ? Where Rm = 2"),
                    {QVariant::fromValue(Money::fromCents(123456)), QDate(2011, 3, 9), true, 14});
        // The layer's connection is closed, and plain SQLite then stores values the layer would
        // not write itself. These are a blob in the text field Nome, an empty Turma, 2.5 in the
        // long field Pontos, a word in the currency field Valor, and Nulls and -1 elsewhere.
        db->close();
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        QCOMPARE(sqlite3_exec(h, "INSERT INTO Alunos (Rm, Nome, Turma, Pontos, Valor, Ativo) VALUES "
                                 "(6, x'c3a9ff', '', 2.5, 'doze', NULL), (7, NULL, 'C', NULL, -1, 1)",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(h);
        db = Database::open(path);
        const QStringList fields{"Codigo", "Rm", "Nome", "Turma", "Pontos", "Valor", "Nasc", "Ativo", "Idade"};
        // Maps each row's Rm to its nine values in field order. The recordset's own order then
        // does not matter to the comparison.
        const auto rows = [&](const RecordsetPtr &rs) {
            QMap<int, QVariantList> byRm;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                QVariantList values;
                for (const QString &f : fields) values.append(rs->value(f));
                byRm.insert(rs->value(QStringLiteral("Rm")).toInt(), values);
            }
            return byRm;
        };
        // The snapshot is the reference: the five rows from init plus Rm 6 and 7.
        const QMap<int, QVariantList> expected = rows(db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Snapshot));
        QCOMPARE(expected.size(), 7);
        // A text index and a number index are both tried, since a table recordset walks in index
        // order. Type and nullness are compared besides equality, so a value that compares equal
        // but comes back as another type, or as Null, fails.
        for (const char *index : {"Nome", "Rm"}) {
            RecordsetPtr rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
            rs->setIndex(QString::fromLatin1(index));
            const QMap<int, QVariantList> got = rows(rs);
            QCOMPARE(got.keys(), expected.keys());
            for (auto e = expected.cbegin(); e != expected.cend(); ++e) {
                const QVariantList row = got.value(e.key());
                for (int f = 0; f < fields.size(); ++f) {
                    const QVariant &want = e.value()[f], &have = row[f];
                    QVERIFY2(have == want && have.typeId() == want.typeId() && have.isNull() == want.isNull(),
                             qPrintable(QStringLiteral("%1, Rm %2, %3").arg(QLatin1String(index)).arg(e.key()).arg(fields[f])));
                }
            }
        }
    }

    // --- edit buffer ------------------------------------------------------------------------

    void pendingEditIsDroppedByEveryMove_data() {
        QTest::addColumn<QString>("move");
        QTest::newRow("next") << "next";
        QTest::newRow("previous") << "previous";
        QTest::newRow("first") << "first";
        QTest::newRow("last") << "last";
        QTest::newRow("seek") << "seek";
        QTest::newRow("bookmark") << "bookmark";
        QTest::newRow("find") << "find";
    }
    // Rm 3 is found and its Nome changed only in the edit buffer, which value already reads back.
    // Each kind of move must end the edit without writing it. update then raises
    // UpdateWithoutEdit, and the file still holds alice.
    void pendingEditIsDroppedByEveryMove() {
        QFETCH(QString, move);
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Rm"));
        rs->seek(QStringLiteral("="), {3});
        // Taken before the edit, so the bookmark row returns to the very record being edited and
        // still drops the edit.
        const Bookmark here = rs->bookmark();
        rs->edit();
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Mudado"));
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Mudado"));
        if (move == "next") rs->moveNext();
        if (move == "previous") rs->movePrevious();
        if (move == "first") rs->moveFirst();
        if (move == "last") rs->moveLast();
        if (move == "seek") rs->seek(QStringLiteral("="), {1});
        if (move == "bookmark") rs->setBookmark(here);
        if (move == "find") rs->findFirst(QStringLiteral("Rm = ?"), {4});
        QVERIFY(!rs->editing());
        QCOMPARE(errorOf([&] { rs->update(); }), err::UpdateWithoutEdit);
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From Alunos Where Rm = 3")).toString(),
                 QStringLiteral("alice"));
    }

    // After cancelUpdate on an edit, Pontos reads the stored 20 rather than 99. Cancelling an
    // addNew goes back to the record current before it (Rm 2) and adds nothing: the count stays 5
    // both in the recordset and in the file.
    void cancelUpdateShowsStoredValuesAgain() {
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        rs->findFirst(QStringLiteral("Rm = ?"), {2});
        rs->edit();
        rs->setValue(QStringLiteral("Pontos"), 99);
        rs->cancelUpdate();
        QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), 20);
        rs->addNew();
        rs->setValue(QStringLiteral("Rm"), 9);
        rs->cancelUpdate();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        QCOMPARE(rs->recordCount(), 5);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Alunos")).toInt(), 5);
    }

    // Two windows keep the same record in edit: each save writes only what it changed.
    void updateKeepsOtherConnectionsFields() {
        auto a = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        auto other = Database::open(path);
        auto b = other->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        a->findFirst(QStringLiteral("Rm = ?"), {1});
        b->setIndex(QStringLiteral("Rm"));
        b->seek(QStringLiteral("="), {1});
        a->edit();
        b->edit();
        a->setValue(QStringLiteral("Pontos"), 11);
        b->setValue(QStringLiteral("Turma"), QStringLiteral("C"));
        a->update();
        b->update();
        QCOMPARE(db->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 1")).toInt(), 11);
        QCOMPARE(db->scalar(QStringLiteral("Select Turma From Alunos Where Rm = 1")).toString(),
                 QStringLiteral("C"));
    }

    // --- what a recordset sees of other connections ------------------------------------------

    void walkingSeesOtherConnectionsEdits_data() {
        // 0 stands for a Select dynaset restricted to Rm <= 4 with a computed column, Dobro.
        QTest::addColumn<int>("kind");
        QTest::newRow("table") << int(RecordsetKind::Table);
        QTest::newRow("dynaset") << int(RecordsetKind::Dynaset);
        QTest::newRow("select dynaset") << 0;
    }
    // After the walk reaches Rm 2, another connection sets Rm 3's Pontos to 77, and the move to Rm
    // 3 shows 77. For the Select dynaset, Dobro stays 60 (30 * 2 as read at opening), not 154.
    // Once Rm 3 is deleted elsewhere, the current record still reads 77, and the next move reaches
    // Rm 4.
    void walkingSeesOtherConnectionsEdits() {
        QFETCH(int, kind);
        auto rs = kind ? db->openRecordset(QStringLiteral("Alunos"), RecordsetKind(kind))
                       : db->openRecordset(QStringLiteral("Select Rm, Pontos, Pontos * 2 As Dobro From Alunos "
                                                          "Where Rm <= ? Order By Rm"),
                                           RecordsetKind::Dynaset, {4});
        rs->moveFirst();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 1);
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);   // reads the next rows ahead
        auto other = Database::open(path);
        other->execute(QStringLiteral("Update Alunos Set Pontos = 77 Where Rm = 3"));
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3);
        QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), 77);
        if (!kind) {
            QCOMPARE(rs->value(QStringLiteral("Dobro")).toInt(), 60);   // as read at opening
            other->execute(QStringLiteral("Delete From Alunos Where Rm = 3"));
            QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), 77);
            rs->moveNext();
            QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 4);
        }
    }

    // Another window deletes records while a table recordset walks: the walk goes on over the
    // records that remain, its current record included when it was deleted.
    void tableWalkSkipsRecordsDeletedElsewhere() {
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Rm"));
        rs->moveFirst();
        rs->moveNext();   // Rm 2
        auto other = Database::open(path);
        other->execute(QStringLiteral("Delete From Alunos Where Rm = 3 Or Rm = 2"));
        rs->moveNext();
        QVERIFY(!rs->eof());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 4);
        rs->movePrevious();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 1);
        QCOMPARE(rs->recordCount(), 3);
    }

    // --- positions after deletes and additions ------------------------------------------------

    void bookmarksSurviveDeletesAndAdditions() {
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->seek(QStringLiteral("="), {QStringLiteral("Zé")});
        const Bookmark ze = rs->bookmark();
        rs->seek(QStringLiteral("="), {QStringLiteral("bruno")});
        rs->remove();
        QCOMPARE(errorOf([&] { rs->value(QStringLiteral("Nome")); }), 3167);
        QCOMPARE(rs->absolutePosition(), -1);
        rs->moveNext();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
        // Aaron is added while Zé is current, and Zé stays current after update. Zé's position is
        // now 4 (Aaron 0, alice 1, Álvaro 2, Ângela 3). lastModified leads to Aaron at position 0,
        // and the bookmark taken on Zé before the delete and the addition still finds Rm 4.
        rs->addNew();
        rs->setValue(QStringLiteral("Nome"), QStringLiteral("Aaron"));
        rs->setValue(QStringLiteral("Rm"), 6);
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
        QCOMPARE(rs->absolutePosition(), 4);
        rs->setBookmark(rs->lastModified());
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Aaron"));
        QCOMPARE(rs->absolutePosition(), 0);
        rs->setBookmark(ze);
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 4);
        QCOMPARE(walk(rs), (QStringList{"Aaron", "alice", "Álvaro", "Ângela", "Zé"}));
    }

    // moveLast then reaches Rm 4, so Rm 5 was last in the dynaset's order. A move right after
    // deleting the current record is allowed even when nothing remains, and it leaves both bof and
    // eof set. A moveFirst on the empty set then raises NoCurrentRecord.
    void deletingTheLastRecordLeavesEnds() {
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        rs->moveLast();
        rs->remove();
        rs->moveNext();
        QVERIFY(rs->eof());
        rs->moveLast();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 4);
        while (rs->recordCount() > 0) {
            rs->moveFirst();
            rs->remove();
        }
        rs->moveNext();
        QVERIFY(rs->eof() && rs->bof());
        QCOMPARE(errorOf([&] { rs->moveFirst(); }), err::NoCurrentRecord);
    }

    // --- Seek ---------------------------------------------------------------------------------

    void seekEveryComparison_data() {
        // One key seeks on Nome (alice, Álvaro, Ângela, Bruno, Zé). Longer key lists seek on
        // TurNome, whose order is A: Álvaro 5, Ângela 2, Bruno 1, then B: alice 3, Zé 4. Equality
        // ignores case but not accents, so ÂNGELA matches and Angela does not. > and < land on the
        // nearest neighbour.
        QTest::addColumn<QString>("cmp");
        QTest::addColumn<QVariantList>("keys");
        QTest::addColumn<QString>("found");   // Nome found, "" for no match
        QTest::newRow("= text any case") << "=" << QVariantList{"ÂNGELA"} << "Ângela";
        QTest::newRow("= accents count") << "=" << QVariantList{"Angela"} << "";
        QTest::newRow(">= between") << ">=" << QVariantList{"B"} << "Bruno";
        QTest::newRow("> equal") << ">" << QVariantList{"bruno"} << "Zé";
        QTest::newRow("<= equal") << "<=" << QVariantList{"ALICE"} << "alice";
        QTest::newRow("< first") << "<" << QVariantList{"alice"} << "";
        QTest::newRow("< accent") << "<" << QVariantList{"Ângela"} << "Álvaro";
        QTest::newRow("> last") << ">" << QVariantList{"zé"} << "";
        QTest::newRow("= two keys") << "=" << QVariantList{"a", "álvaro"} << "Álvaro";
        QTest::newRow("= four keys") << "=" << QVariantList{"A", "bruno", 1, 10} << "Bruno";
        QTest::newRow("= four keys miss") << "=" << QVariantList{"A", "bruno", 1, 11} << "";
        // (A, bruno, 1, 11) falls just after Bruno's (A, bruno, 1, 10), which is the last A entry,
        // so >= lands on the first B entry, alice. The one-key > A lands there too, because it
        // passes every A entry.
        QTest::newRow(">= four keys") << ">=" << QVariantList{"A", "bruno", 1, 11} << "alice";
        QTest::newRow("> one of four") << ">" << QVariantList{"A"} << "alice";
        QTest::newRow("< two of four") << "<" << QVariantList{"B", "alice"} << "Bruno";
        QTest::newRow("<= two of four") << "<=" << QVariantList{"b", "ALICE"} << "alice";
    }
    // Table and index names are given in other cases than they were created with, so lookups
    // ignore case. The index is chosen by the number of keys. With no match there is no current
    // record.
    void seekEveryComparison() {
        QFETCH(QString, cmp);
        QFETCH(QVariantList, keys);
        QFETCH(QString, found);
        auto rs = db->openRecordset(QStringLiteral("alunos"), RecordsetKind::Table);
        rs->setIndex(keys.size() == 1 ? QStringLiteral("nome") : QStringLiteral("TURNOME"));
        rs->seek(cmp, keys);
        QCOMPARE(rs->noMatch(), found.isEmpty());
        if (found.isEmpty()) QVERIFY(rs->noCurrent());
        else QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), found);
    }

    // Rm 6 has a Null name, which the walk shows first. A >= "" seek still skips it and lands on
    // alice. On the Rm index, 2.5 as a key gives Rm 3 for >, and the text "3" is taken as the
    // number 3. Texts that are not numbers raise TypeMismatch, and a failed seek leaves the record
    // it started on (Rm 2) current.
    void seekNumbersAndNullKeys() {
        add(6, QVariant(), QStringLiteral("A"), 60);
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        // Null sorts first; a text key never lands on it.
        rs->seek(QStringLiteral(">="), {QStringLiteral("")});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("alice"));
        QCOMPARE(walk(rs).first(), QStringLiteral("<null>"));
        rs->setIndex(QStringLiteral("Rm"));
        rs->seek(QStringLiteral(">"), {2.5});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3);
        rs->seek(QStringLiteral("<"), {QStringLiteral("3")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        QCOMPARE(errorOf([&] { rs->seek(QStringLiteral(">="), {QStringLiteral("abc")}); }), err::TypeMismatch);
        QCOMPARE(errorOf([&] { rs->seek(QStringLiteral("="), {QStringLiteral(" ")}); }), err::TypeMismatch);
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
    }

    // Valor holds 1010 cents. The double 10.1 finds it on equality, so the key is matched as an
    // amount in cents rather than as a binary fraction. A Money key finds the same record.
    void seekMoneyKeyIsExact() {
        db->execute(QStringLiteral("Create Index Valor on Alunos(Valor)"));
        db->execute(QStringLiteral("Update Alunos Set Valor = ? Where Rm = 2"), {QVariant::fromValue(Money::fromCents(1010))});
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Valor"));
        rs->seek(QStringLiteral("="), {10.1});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        rs->seek(QStringLiteral("="), {QVariant::fromValue(Money::fromCents(1010))});
        QVERIFY(!rs->noMatch());
    }

    // --- finds ----------------------------------------------------------------------------------

    void findsWithParameters_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("table") << int(RecordsetKind::Table);
        QTest::newRow("dynaset") << int(RecordsetKind::Dynaset);
        QTest::newRow("snapshot") << int(RecordsetKind::Snapshot);
        QTest::newRow("select") << 0;
    }
    // Turma = 'a' matches A regardless of case, and Pontos > 10 excludes Rm 1: the matches are Rm
    // 2 and Rm 5. A findNext past the last match sets noMatch but keeps Rm 5 current, and
    // findPrevious returns to Rm 2. In Like, ? stands for one character, so ?ngela matches Ângela.
    // In =, ângela matches Ângela while angela does not, since accents count.
    void findsWithParameters() {
        QFETCH(int, kind);
        auto rs = kind == 0 ? db->openRecordset(QStringLiteral("Select * From Alunos Where Pontos >= ?"),
                                                RecordsetKind::Dynaset, {10})
                            : db->openRecordset(QStringLiteral("Alunos"), RecordsetKind(kind));
        const QString cond = QStringLiteral("Turma = ? And Pontos > ?");
        rs->findFirst(cond, {QStringLiteral("a"), 10});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        rs->findNext(cond, {QStringLiteral("a"), 10});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 5);
        rs->findNext(cond, {QStringLiteral("a"), 10});
        QVERIFY(rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 5);
        rs->findPrevious(cond, {QStringLiteral("a"), 10});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        rs->findLast(QStringLiteral("Nome Like ?"), {QStringLiteral("*l*")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 5);
        rs->findFirst(QStringLiteral("Nome Like ?"), {QStringLiteral("?ngela")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        rs->findFirst(QStringLiteral("Nome = ?"), {QStringLiteral("ângela")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 2);
        rs->findFirst(QStringLiteral("Nome = ?"), {QStringLiteral("angela")});
        QVERIFY(rs->noMatch());
    }

    // D'Ávila and Rui7 are added to the five names. a* matches only alice, since Álvaro and Ângela
    // begin with an accented letter. *l* matches alice, Álvaro, Ângela and D'Ávila. A pattern
    // without wildcards must match the whole text, so Brun finds nothing. [ab] is a set of letters
    // (alice, Bruno), and # stands for one digit (Rui7).
    void likeWildcardsAndLiteralText_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("count");
        QTest::newRow("star, accents count") << "a*" << 1;
        QTest::newRow("star inside") << "*l*" << 4;
        QTest::newRow("question") << "z?" << 1;
        QTest::newRow("literal") << "BRUNO" << 1;
        QTest::newRow("apostrophe") << "d'á*" << 1;
        QTest::newRow("no wildcard partial") << "Brun" << 0;
        QTest::newRow("set") << "[ab]*" << 2;
        QTest::newRow("digit") << "Rui#" << 1;
    }
    void likeWildcardsAndLiteralText() {
        QFETCH(QString, pattern);
        QFETCH(int, count);
        add(6, QStringLiteral("D'Ávila"), QStringLiteral("C"));
        add(7, QStringLiteral("Rui7"), QStringLiteral("C"));
        // The pattern is counted twice, once through a plain Select and once through a snapshot's
        // record count; the two must agree.
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Alunos Where Nome Like ?"), {pattern}).toInt(),
                 count);
        auto rs = db->openRecordset(QStringLiteral("Select * From Alunos Where Nome Like ?"),
                                    RecordsetKind::Snapshot, {pattern});
        QCOMPARE(rs->recordCount(), count);
    }

    // A value compared with a money or date field means what it says: 10.1 is ten reais and ten
    // cents, a typed date is that day.
    void comparisonsWithMoneyAndDates_data() {
        QTest::addColumn<QString>("cond");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<int>("rm");   // first match, 0 for none
        // Before the checks: Rm 2's Valor is 10.1, Rm 4's Valor is the text 12,50, Rm 3 was born
        // on 25/12/2026, and only Rm 5 is active (stored as -1). The number after each condition
        // is the lowest Rm that matches it.
        const QVariant money = QVariant::fromValue(Money::fromCents(1010));
        QTest::newRow("money = double") << "Valor = ?" << QVariantList{10.1} << 2;
        QTest::newRow("money = Money") << "Valor = ?" << QVariantList{money} << 2;
        QTest::newRow("money = text") << "Valor = ?" << QVariantList{"10,10"} << 2;
        QTest::newRow("money > int") << "Valor > ?" << QVariantList{10} << 2;
        // 10.2 < Valor passes 10.10 and stops at 12.50, so the first match is Rm 4. Between 10.5
        // and 20 does the same.
        QTest::newRow("money reversed") << "? < Valor" << QVariantList{10.2} << 4;
        QTest::newRow("money between") << "Valor Between ? And ?" << QVariantList{10.5, 20} << 4;
        // Dates typed as text are read day first, and a two-digit year such as 26 stands for 2026
        // here.
        QTest::newRow("date = typed") << "Nasc = ?" << QVariantList{"25/12/26"} << 3;
        QTest::newRow("date >= QDate") << "Nasc >= ? And Turma = ?" << QVariantList{QDate(2026, 12, 1), "b"} << 3;
        QTest::newRow("date between typed") << "Nasc Between ? And ?" << QVariantList{"01/01/2026", "31/12/2026"} << 3;
        QTest::newRow("date miss") << "Nasc < ?" << QVariantList{"01/01/2000"} << 0;
        // 3000 cents is 30, Rm 3's Pontos, so a Money compares with a whole number by amount.
        QTest::newRow("number = Money") << "Pontos = ?" << QVariantList{QVariant::fromValue(Money::fromCents(3000))} << 3;
        QTest::newRow("yes/no = -1") << "Ativo = ?" << QVariantList{-1} << 5;
        QTest::newRow("yes/no = true") << "Ativo = ?" << QVariantList{true} << 5;
        QTest::newRow("yes/no = false") << "Ativo = ? And Rm > ?" << QVariantList{false, 3} << 4;
    }
    // The condition is checked five ways: findFirst on kinds 1 to 3 (the first of which gets the
    // Rm index), Min(Rm) through scalar, a Select dynaset, and an Update. When nothing matches,
    // Min gives Null, and toInt turns that into the 0 the row expects.
    void comparisonsWithMoneyAndDates() {
        QFETCH(QString, cond);
        QFETCH(QVariantList, params);
        QFETCH(int, rm);
        db->execute(QStringLiteral("Update Alunos Set Valor = ? Where Rm = 2"), {10.1});
        db->execute(QStringLiteral("Update Alunos Set Valor = ? Where Rm = 4"), {QStringLiteral("12,50")});
        db->execute(QStringLiteral("Update Alunos Set Nasc = ? Where Rm = 3"), {QDate(2026, 12, 25)});
        db->execute(QStringLiteral("Update Alunos Set Ativo = ?"), {false});
        db->execute(QStringLiteral("Update Alunos Set Ativo = ? Where Rm = 5"), {-1});
        for (int kind : {1, 2, 3}) {
            auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind(kind));
            if (kind == 1) rs->setIndex(QStringLiteral("Rm"));
            rs->findFirst(cond, params);
            QCOMPARE(rs->noMatch(), rm == 0);
            if (rm) QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), rm);
        }
        const QString where = QStringLiteral(" From Alunos Where ") + cond;
        QCOMPARE(db->scalar(QStringLiteral("Select Min(Rm)") + where, params).toInt(), rm);
        auto sel = db->openRecordset(QStringLiteral("Select *") + where + QStringLiteral(" Order By Rm"),
                                     RecordsetKind::Dynaset, params);
        QCOMPARE(sel->recordCount() > 0, rm != 0);
        if (rm) QCOMPARE(sel->value(QStringLiteral("Rm")).toInt(), rm);
        // where.mid(12) drops the first 12 characters, " From Alunos", leaving " Where" and the
        // condition for the Update.
        QCOMPARE(db->execute(QStringLiteral("Update Alunos Set Pontos = 0") + where.mid(12), params) > 0, rm != 0);
    }

    // Rm 1 and 2 get 0.1 and Rm 3 gets 0.2, so the sum is 0.4 and Max over Rm < 3 is 0.1. By
    // Turma, A sums to 0.20 (Rm 5 is Null) and B to 0.20 (Rm 4 is Null). Both pass > 0.1 as a
    // double and >= 20 cents as a Money, and the first group's Total is 20 cents.
    void moneyTotalsAreAmounts() {
        db->execute(QStringLiteral("Update Alunos Set Valor = ? Where Rm <= 2"), {0.1});
        db->execute(QStringLiteral("Update Alunos Set Valor = ? Where Rm = 3"), {0.2});
        QCOMPARE(db->scalar(QStringLiteral("Select Sum(Valor) From Alunos")).toDouble(), 0.4);
        QCOMPARE(db->scalar(QStringLiteral("Select Max(a.Valor) From Alunos a Where Rm < ?"), {3}).toDouble(), 0.1);
        auto rs = db->openRecordset(QStringLiteral("Select Turma, Sum(Valor) As Total From Alunos Group By Turma "
                                                   "Having Sum(Valor) > ? Order By Turma"),
                                    RecordsetKind::Snapshot, {0.1});
        QCOMPARE(rs->recordCount(), 2);
        auto byMoney = db->openRecordset(QStringLiteral("Select Turma From Alunos Group By Turma Having Sum(Valor) >= ?"),
                                         RecordsetKind::Snapshot, {QVariant::fromValue(Money::fromCents(20))});
        QCOMPARE(byMoney->recordCount(), 2);
        QCOMPARE(Money::fromDouble(rs->value(QStringLiteral("Total")).toDouble()), Money::fromCents(20));
        // The stored column itself still reads as an exact amount.
        QCOMPARE(db->scalar(QStringLiteral("Select Valor From Alunos Where Rm = 3")).value<Money>(), Money::fromCents(20));
    }

    // Field names that are also words of SQL ("natural", "first") still name their fields.
    void fieldNamedLikeAnSqlWord_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("table") << int(RecordsetKind::Table);
        QTest::newRow("snapshot") << int(RecordsetKind::Snapshot);
    }
    // Two rows, Ana from Niterói and Rui from Recife. The field name in the find is Natural, while
    // the table's field is natural, and the value recife is lower case; both must still match.
    // First = 1 must read as a field compared with 1.
    void fieldNamedLikeAnSqlWord() {
        QFETCH(int, kind);
        db->execute(QStringLiteral("Create Table Pessoas(Nome Varchar(10), natural Varchar(25), First long)"));
        db->execute(QStringLiteral("Insert Into Pessoas (Nome, natural, First) Values (?, ?, ?)"),
                    {QStringLiteral("Ana"), QStringLiteral("Niterói"), 1});
        db->execute(QStringLiteral("Insert Into Pessoas (Nome, natural, First) Values (?, ?, ?)"),
                    {QStringLiteral("Rui"), QStringLiteral("Recife"), 2});
        auto rs = db->openRecordset(QStringLiteral("Pessoas"), RecordsetKind(kind));
        rs->findFirst(QStringLiteral("Natural = ?"), {QStringLiteral("recife")});
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Rui"));
        rs->findFirst(QStringLiteral("First = 1"));
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Ana"));
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From Pessoas Where natural Like 'N*'")).toString(),
                 QStringLiteral("Ana"));
        // R?i matches Rui, one character for the question mark.
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Pessoas Where Nome Like 'R?i'")).toInt(), 1);
    }

    // --- transactions -----------------------------------------------------------------------------

    void nestedTransactionRollsBackOnlyItsPart() {
        auto older = Database::open(path);
        auto rs = older->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        db->transaction([&] {
            db->execute(QStringLiteral("Update Alunos Set Pontos = 1 Where Rm = 1"));
            QCOMPARE(errorOf([&] {
                         older->transaction([&] {
                             rs->findFirst(QStringLiteral("Rm = ?"), {2});
                             rs->edit();
                             rs->setValue(QStringLiteral("Pontos"), 2);
                             rs->update();
                             throw Error(err::Generic, QStringLiteral("falha"));
                         });
                     }),
                     err::Generic);
            db->execute(QStringLiteral("Update Alunos Set Pontos = 3 Where Rm = 3"));
        });
        auto check = Database::open(path);
        QCOMPARE(check->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 1")).toInt(), 1);
        QCOMPARE(check->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 2")).toInt(), 20);
        QCOMPARE(check->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 3")).toInt(), 3);
    }

    // A recordset that added a record in a transaction that was rolled back does not show it.
    void rolledBackAdditionLeavesNoPhantom() {
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Rm"));
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         rs->addNew();
                         rs->setValue(QStringLiteral("Rm"), 9);
                         rs->setValue(QStringLiteral("Nome"), QStringLiteral("Fantasma"));
                         rs->update();
                         throw Error(err::Generic, QStringLiteral("falha"));
                     });
                 }),
                 err::Generic);
        QCOMPARE(walk(rs, QStringLiteral("Rm")), (QStringList{"1", "2", "3", "4", "5"}));
        rs->seek(QStringLiteral("="), {9});
        QVERIFY(rs->noMatch());
    }

    // A window that closes the connection in the middle of an operation ends it: nothing the
    // operation wrote stays, and nothing after the close is written as if it were whole.
    void closingTheConnectionEndsTheTransaction() {
        auto other = Database::open(path);
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         db->execute(QStringLiteral("Update Alunos Set Pontos = 1 Where Rm = 1"));
                         db->close();
                         other->execute(QStringLiteral("Update Alunos Set Pontos = 2 Where Rm = 2"));
                     });
                 }),
                 err::ObjectInvalid);
        QCOMPARE(other->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 1")).toInt(), 10);
        QCOMPARE(other->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 2")).toInt(), 20);
        // Afterwards the other connection works on its own again.
        other->transaction([&] { other->execute(QStringLiteral("Update Alunos Set Pontos = 3 Where Rm = 3")); });
        QCOMPARE(other->scalar(QStringLiteral("Select Pontos From Alunos Where Rm = 3")).toInt(), 3);
    }

    void closedConnectionRaisesObjectInvalid_data() {
        QTest::addColumn<QString>("call");
        for (const char *c : {"value", "moveNext", "edit", "update", "seek", "find", "count", "bookmark",
                              "execute", "open", "transaction", "close", "eof"})
            QTest::newRow(c) << c;
    }
    // The recordset is current on Rm 1, and in edit for the update row, when the connection
    // closes. Every call afterwards raises ObjectInvalid, close and eof on the recordset included.
    void closedConnectionRaisesObjectInvalid() {
        QFETCH(QString, call);
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Rm"));
        rs->moveFirst();
        if (call == "update") rs->edit();
        db->close();
        const int e = errorOf([&] {
            if (call == "value") rs->value(0);
            if (call == "moveNext") rs->moveNext();
            if (call == "edit") rs->edit();
            if (call == "update") rs->update();
            if (call == "seek") rs->seek(QStringLiteral("="), {1});
            if (call == "find") rs->findFirst(QStringLiteral("Rm = 1"));
            if (call == "count") rs->recordCount();
            if (call == "bookmark") rs->bookmark();
            if (call == "execute") db->execute(QStringLiteral("Delete From Alunos"));
            if (call == "open") db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
            if (call == "transaction") db->transaction([] {});
            if (call == "close") rs->close();
            if (call == "eof") rs->eof();
        });
        QCOMPARE(e, err::ObjectInvalid);
    }

    // An empty table: every call answers with a condition or a plain answer, never a crash.
    void emptyRecordsetAnswersEveryCall_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("table") << int(RecordsetKind::Table);
        QTest::newRow("dynaset") << int(RecordsetKind::Dynaset);
        QTest::newRow("snapshot") << int(RecordsetKind::Snapshot);
        QTest::newRow("select") << 0;
    }
    // Kind 0 is a Select dynaset restricted to Rm = 1, and kind 1 is given the Rm index before
    // use. Moves, value, bookmark and lastModified raise NoCurrentRecord, while setting a position
    // or bookmark only has to raise something. On the snapshot (kind 3), edit and remove raise
    // ReadOnly first. Finds, and the seek on kind 1, set noMatch instead of raising.
    void emptyRecordsetAnswersEveryCall() {
        QFETCH(int, kind);
        db->execute(QStringLiteral("Delete From Alunos"));
        auto rs = kind ? db->openRecordset(QStringLiteral("Alunos"), RecordsetKind(kind))
                       : db->openRecordset(QStringLiteral("Select * From Alunos Where Rm = ?"),
                                           RecordsetKind::Dynaset, {1});
        if (kind == 1) rs->setIndex(QStringLiteral("Rm"));
        QVERIFY(rs->bof() && rs->eof());
        QCOMPARE(rs->recordCount(), 0);
        QCOMPARE(rs->absolutePosition(), -1);
        QCOMPARE(rs->percentPosition(), 0.0);
        QCOMPARE(errorOf([&] { rs->value(QStringLiteral("Nome")); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveFirst(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveLast(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->moveNext(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->movePrevious(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->move(1); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->bookmark(); }), err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->setPercentPosition(50); }), err::NoCurrentRecord);
        QVERIFY(errorOf([&] { rs->setAbsolutePosition(0); }) != 0);
        QVERIFY(errorOf([&] { rs->setBookmark(1); }) != 0);
        QCOMPARE(errorOf([&] { rs->edit(); }), kind == 3 ? err::ReadOnly : err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->remove(); }), kind == 3 ? err::ReadOnly : err::NoCurrentRecord);
        QCOMPARE(errorOf([&] { rs->update(); }), err::UpdateWithoutEdit);
        QCOMPARE(errorOf([&] { rs->lastModified(); }), err::NoCurrentRecord);
        rs->findFirst(QStringLiteral("Rm = ?"), {1});
        QVERIFY(rs->noMatch());
        rs->findLast(QStringLiteral("Rm = ?"), {1});
        QVERIFY(rs->noMatch());
        if (kind == 1) {
            rs->seek(QStringLiteral(">="), {1});
            QVERIFY(rs->noMatch());
        }
        rs->requery();
        QVERIFY(rs->eof());
        // Every kind but the snapshot can add. The new Rm 1 also meets kind 0's Rm = 1 condition,
        // so each count becomes 1.
        if (kind != 3) {
            rs->addNew();
            rs->setValue(QStringLiteral("Rm"), 1);
            rs->update();
            QCOMPARE(rs->recordCount(), 1);
            rs->moveFirst();
            QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 1);
        }
        rs->close();
        QCOMPARE(errorOf([&] { rs->eof(); }), err::ObjectInvalid);
    }

    // --- schema statements with recordsets open ----------------------------------------------------

    void schemaStatementsWithRecordsetsOpen() {
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->moveFirst();
        rs->moveNext();
        auto dyn = db->openRecordset(QStringLiteral("Select * From Alunos Where Turma = ?"),
                                     RecordsetKind::Dynaset, {QStringLiteral("A")});
        rs->edit();
        rs->setValue(QStringLiteral("Pontos"), 5);
        db->execute(QStringLiteral("Drop Index Nome on alunos"));
        db->execute(QStringLiteral("Alter Table Alunos add column Periodo varchar(20)"));
        db->execute(QStringLiteral("Create Table Carga(CodTur integer, Disciplina Varchar(4))"));
        db->execute(QStringLiteral("Create index Nome on Alunos(Nome)"));
        rs->update();
        QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), 5);
        // All five rows remain in the table walk; the dynaset keeps its three Turma A rows (Rm 1,
        // 2, 5).
        QCOMPARE(walk(rs).size(), 5);
        QCOMPARE(walk(dyn).size(), 3);
        db->execute(QStringLiteral("Drop table Carga"));
        auto rs2 = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
        // A recordset opened after the Alter Table knows the new column, found here without regard
        // to case.
        QVERIFY(rs2->hasField(QStringLiteral("PERIODO")));
    }

    // A table of the connection's own: known to hasTable and fields while it lives, never in the
    // file (whose schema another program reads unchanged), gone with a rollback, dropped before a
    // table of the file of the same name; reads kept across its making and dropping read right.
    void connectionsOwnTableStaysOutOfTheFile() {
        const QString sql = QStringLiteral("Select Nome From Alunos Where Turma = ? Order By Rm");
        QCOMPARE(walk(db->openRecordset(sql, RecordsetKind::Snapshot, {QStringLiteral("B")})),
                 (QStringList{QStringLiteral("alice"), QStringLiteral("Zé")}));
        // Reads table names through another connection. SQLite keeps a connection's temporary
        // tables in that connection's own temp schema, so only the file's tables appear here.
        const auto fileTables = [this] {
            QStringList names;
            DatabasePtr other = DatabaseSeam::openAsAnotherCopy(path);
            Query q(*other, QStringLiteral("Select name From sqlite_master Where type = 'table' Order By name"));
            while (q.next()) names << q.value(0).toString();
            other->close();
            return names;
        };
        const QStringList before = fileTables();
        const QString make = QStringLiteral("Create Temporary Table Rascunho (Nome Varchar(25), RM long)");

        // A temporary table made inside a transaction that throws is gone with the rollback,
        // whatever case its name is asked in.
        QCOMPARE(errorOf([&] { db->transaction([&] {
                     db->execute(make);
                     QVERIFY(db->hasTable(QStringLiteral("rascunho")));
                     throw Error(err::Generic, QStringLiteral("desfeita"));
                 }); }),
                 err::Generic);
        QVERIFY(!db->hasTable(QStringLiteral("Rascunho")));

        db->execute(make);
        QCOMPARE(errorOf([&] { db->execute(make); }), err::TableExists);
        QCOMPARE(db->fields(QStringLiteral("Rascunho")).size(), 2);
        QCOMPARE(fileTables(), before);
        db->execute(QStringLiteral("Drop Table Rascunho"));
        QVERIFY(!db->hasTable(QStringLiteral("Rascunho")));

        // With a file table and a temporary table both named Rascunho, the first Drop removes the
        // temporary one. What remains is the file's, with its single field n; the second Drop
        // removes that.
        db->execute(QStringLiteral("Create Table Rascunho (n long)"));
        db->execute(make);
        db->execute(QStringLiteral("Drop Table Rascunho"));
        QCOMPARE(db->fields(QStringLiteral("Rascunho")).size(), 1);   // the file's, still there
        db->execute(QStringLiteral("Drop Table Rascunho"));
        QVERIFY(!db->hasTable(QStringLiteral("Rascunho")));
        // The same Select read before the temporary tables came and went still reads alice and Zé.
        QCOMPARE(walk(db->openRecordset(sql, RecordsetKind::Snapshot, {QStringLiteral("B")})),
                 (QStringList{QStringLiteral("alice"), QStringLiteral("Zé")}));
    }

    // Statements and readers are kept for reuse: a second use of the same SQL while the first is
    // still reading, and a schema change made after the first use, must both read right.
    void keptStatementsReadRight_data() {
        QTest::addColumn<int>("kind");
        QTest::newRow("snapshot") << int(RecordsetKind::Snapshot);
        QTest::newRow("dynaset") << int(RecordsetKind::Dynaset);
    }
    // Two recordsets on the same SQL with different parameters are read in turns. Turma A gives
    // Bruno, Ângela, Álvaro, and Turma B gives alice, Zé, so the interleaved list must come out as
    // below.
    void keptStatementsReadRight() {
        QFETCH(int, kind);
        const auto k = RecordsetKind(kind);
        const QString sql = QStringLiteral("Select * From Alunos Where Turma = ? Order By Rm");
        auto a = db->openRecordset(sql, k, {QStringLiteral("A")});
        auto b = db->openRecordset(sql, k, {QStringLiteral("B")});
        QStringList both;
        for (; !a->eof() || !b->eof();) {
            if (!a->eof()) both.append(a->value(QStringLiteral("Nome")).toString()), a->moveNext();
            if (!b->eof()) both.append(b->value(QStringLiteral("Nome")).toString()), b->moveNext();
        }
        QCOMPARE(both, QStringList({QStringLiteral("Bruno"), QStringLiteral("alice"), QStringLiteral("Ângela"),
                                    QStringLiteral("Zé"), QStringLiteral("Álvaro")}));
        a->close();
        b->close();

        // Another connection changes the table's shape; the same SQL then gives the new column.
        DatabasePtr other = Database::open(path);
        // The shape changes on another connection, after this one has already used the same SQL.
        // Opening it again must show Obs with its value, and Alunos now has 10 fields: the nine
        // from init plus Obs.
        other->execute(QStringLiteral("Alter Table Alunos add column Obs varchar(10)"));
        other->execute(QStringLiteral("Update Alunos Set Obs = 'nova' Where Rm = 1"));
        auto again = db->openRecordset(sql, k, {QStringLiteral("A")});
        QVERIFY(again->hasField(QStringLiteral("Obs")));
        QCOMPARE(again->value(QStringLiteral("Obs")).toString(), QStringLiteral("nova"));
        QCOMPARE(db->fields(QStringLiteral("Alunos")).size(), 10);
    }

    // A file replaced at the same path is read as the new file, not through what was kept of the old.
    void replacedFileReadAnew() {
        // The file is removed and a new one is made at the same path with a single row, which must
        // read as Outra.
        const QString sql = QStringLiteral("Select Nome From Alunos Order By Rm");
        QCOMPARE(walk(db->openRecordset(sql, RecordsetKind::Snapshot)).size(), 5);
        Database::closeAll();
        QVERIFY(QFile::remove(path));
        db = Database::create(path);
        db->execute(QStringLiteral("Create Table Alunos(Rm smallint, Nome Varchar(20))"));
        db->execute(QStringLiteral("Insert Into Alunos (Rm, Nome) Values (1, 'Outra')"));
        QCOMPARE(walk(db->openRecordset(sql, RecordsetKind::Snapshot)), QStringList{QStringLiteral("Outra")});
    }

    // --- types -----------------------------------------------------------------------------------------

    void writesAreChecked_data() {
        // Idade is a byte field (0 to 255), Rm takes 16 bits (-32768 to 32767), Pontos takes 32
        // bits, and Nome holds up to 20 characters. Fractions are rounded to the even neighbour:
        // 2.5 stores 2 and 3.5 stores 4. A text that reads as a number is converted, and one that
        // does not raises TypeMismatch.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("byte 255") << "Idade" << QVariant(255) << 0 << QVariant(255);
        QTest::newRow("byte 256") << "Idade" << QVariant(256) << err::Overflow << QVariant();
        QTest::newRow("byte -1") << "Idade" << QVariant(-1) << err::Overflow << QVariant();
        QTest::newRow("byte 2.5") << "Idade" << QVariant(2.5) << 0 << QVariant(2);
        QTest::newRow("16-bit 32767") << "Rm" << QVariant(32767) << 0 << QVariant(32767);
        QTest::newRow("16-bit 40000") << "Rm" << QVariant(40000) << err::Overflow << QVariant();
        QTest::newRow("16-bit -32769") << "Rm" << QVariant(-32769) << err::Overflow << QVariant();
        QTest::newRow("16-bit text") << "Rm" << QVariant("12") << 0 << QVariant(12);
        QTest::newRow("16-bit bad text") << "Rm" << QVariant("x") << err::TypeMismatch << QVariant();
        QTest::newRow("32-bit 2^31") << "Pontos" << QVariant(qint64(2147483648LL)) << err::Overflow << QVariant();
        QTest::newRow("32-bit 3.5") << "Pontos" << QVariant(3.5) << 0 << QVariant(4);
        QTest::newRow("text 20") << "Nome" << QVariant(QString(20, QLatin1Char('x'))) << 0
                                 << QVariant(QString(20, QLatin1Char('x')));
        QTest::newRow("text 21") << "Nome" << QVariant(QString(21, QLatin1Char('x'))) << err::FieldTooLong << QVariant();
        // Twenty accented characters fit, so the limit counts characters, not UTF-8 bytes (this
        // text is 40 bytes long).
        QTest::newRow("text accents 20") << "Nome" << QVariant(QString(20, QChar(0xE3))) << 0
                                         << QVariant(QString(20, QChar(0xE3)));
        QTest::newRow("date") << "Nasc" << QVariant(QDate(2020, 2, 29)) << 0 << QVariant(QDate(2020, 2, 29));
        // 29/02/20 is read day first and becomes 29 February 2020, a leap day; 31/02/2020 does not
        // exist and raises.
        QTest::newRow("date text") << "Nasc" << QVariant("29/02/20") << 0 << QVariant(QDate(2020, 2, 29));
        QTest::newRow("bad date") << "Nasc" << QVariant("31/02/2020") << err::TypeMismatch << QVariant();
        // The double 0.1 + 0.2, which is not exactly 0.3, is stored as exactly 30 cents. In the
        // text 1.234,56, the dot groups thousands and the comma marks cents, giving 123456 cents.
        QTest::newRow("money double") << "Valor" << QVariant(0.1 + 0.2) << 0
                                      << QVariant::fromValue(Money::fromCents(30));
        QTest::newRow("money text") << "Valor" << QVariant("1.234,56") << 0
                                    << QVariant::fromValue(Money::fromCents(123456));
        QTest::newRow("bool true") << "Ativo" << QVariant(true) << 0 << QVariant(true);
        QTest::newRow("bool false") << "Ativo" << QVariant(false) << 0 << QVariant(false);
    }
    // Each value is written three ways: edit and update on a dynaset, an Update statement with a
    // bound value, and addNew. When the write fails, the first two must leave the field as it was.
    // When it succeeds, the old value is written back, so the next way starts from the same row.
    void writesAreChecked() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        QFETCH(QVariant, stored);
        for (int via = 0; via < 3; ++via) {
            auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
            rs->findFirst(QStringLiteral("Rm = 1"));
            const QVariant before = rs->value(field);
            int e = 0;
            if (via == 0) {
                rs->edit();
                e = errorOf([&] { rs->setValue(field, value); });
                if (!e) rs->update();
                else rs->cancelUpdate();
            } else if (via == 1) {
                e = errorOf([&] {
                    db->execute(QStringLiteral("Update Alunos Set %1 = ? Where Rm = 1").arg(field), {value});
                });
            } else {
                // Rm is set to 100 so the new record is set apart from the five, unless Rm is the
                // field under test. On success the record is read back through lastModified and
                // then removed. Errors are not compared on this path.
                rs->addNew();
                e = errorOf([&] { rs->setValue(field, value); });
                if (field != QLatin1String("Rm")) rs->setValue(QStringLiteral("Rm"), 100);
                if (!e) {
                    rs->update();
                    rs->setBookmark(rs->lastModified());
                    QCOMPARE(rs->value(field), stored);
                    rs->remove();
                }
                continue;
            }
            QCOMPARE(e, error);
            auto check = db->openRecordset(QStringLiteral("Select * From Alunos Where Codigo = 1"),
                                           RecordsetKind::Snapshot);
            QCOMPARE(check->value(field), error ? before : stored);
            // When Rm itself was changed, the row to restore is found by its new Rm.
            if (!error) db->execute(QStringLiteral("Update Alunos Set %1 = ? Where Rm = ?").arg(field),
                                    {before, field == QLatin1String("Rm") ? value : QVariant(1)});
        }
    }

    // Values typed into the statement text are checked as bound values are.
    void sqlLiteralsAreChecked_data() {
        // Each Set clause is applied to the row with Codigo 1, Bruno, and the field must then hold
        // the given value. Init leaves Idade Null, so a refused byte leaves Null, while a refused
        // Rm or Pontos keeps 1 or 10. -32768 is the lowest 16-bit value and is accepted. A doubled
        // quote stores one apostrophe.
        QTest::addColumn<QString>("set");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("byte 256") << "Idade = 256" << err::Overflow << "Idade" << QVariant();
        QTest::newRow("byte -1") << "Idade = -1" << err::Overflow << "Idade" << QVariant();
        QTest::newRow("byte 2.5") << "Idade = 2.5" << 0 << "Idade" << QVariant(2);
        QTest::newRow("16-bit 40000") << "Rm = 40000" << err::Overflow << "Rm" << QVariant(1);
        QTest::newRow("16-bit -32768") << "Rm = -32768" << 0 << "Rm" << QVariant(-32768);
        QTest::newRow("32-bit 2147483648") << "Pontos = 2147483648" << err::Overflow << "Pontos" << QVariant(10);
        QTest::newRow("text too long") << "Nome = 'abcdefghijklmnopqrstu'" << err::FieldTooLong << "Nome"
                                       << QVariant("Bruno");
        QTest::newRow("text with quote") << "Nome = 'D''Ávila'" << 0 << "Nome" << QVariant("D'Ávila");
        QTest::newRow("money") << "Valor = 10.1" << 0 << "Valor" << QVariant::fromValue(Money::fromCents(1010));
    }
    void sqlLiteralsAreChecked() {
        QFETCH(QString, set);
        QFETCH(int, error);
        QFETCH(QString, field);
        QFETCH(QVariant, stored);
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Update Alunos Set %1 Where Codigo = 1").arg(set)); }),
                 error);
        auto check = db->openRecordset(QStringLiteral("Select * From Alunos Where Codigo = 1"),
                                       RecordsetKind::Snapshot);
        QCOMPARE(check->value(field), stored);
    }

    // --- index names ------------------------------------------------------------------------------

    void indexNamesBelongToTheirTables() {
        // Index names are unique only within their table. Turmas on tblTurmas and turmas on Alunos
        // coexist, while TURMAS on ALUNOS clashes with turmas regardless of case. An index may
        // also take the name of a table.
        db->execute(QStringLiteral("Create Table tblTurmas(TurCodigo counter, TurNome Varchar(30), Turma Varchar(10))"));
        db->execute(QStringLiteral("Create Index Turmas on tblTurmas(TurNome)"));
        db->execute(QStringLiteral("Create Index turmas on Alunos(Turma)"));
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Create Index TURMAS on ALUNOS(Nome)")); }),
                 err::IndexExists);
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Create Index Alunos on Alunos(Nome)")); }), 0);
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Create Index tblTurmas on tblTurmas(Turma)")); }), 0);
        // Dropping TURMAS on TBLTURMAS removes only tblTurmas's index. Alunos keeps its turmas,
        // and a second drop on tblTurmas raises ObjectNotFound.
        db->execute(QStringLiteral("Drop Index TURMAS on TBLTURMAS"));
        QVERIFY(!db->indexNames(QStringLiteral("tblTurmas")).contains(QStringLiteral("Turmas")));
        QVERIFY(db->indexNames(QStringLiteral("Alunos")).contains(QStringLiteral("turmas")));
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Drop Index Turmas on tblTurmas")); }),
                 err::ObjectNotFound);
        auto rs = db->openRecordset(QStringLiteral("alunos"), RecordsetKind::Table);
        // TURMAS on alunos picks Alunos' own index on Turma, so seeking b lands on a Turma B
        // record, Rm 3. The index named alunos orders by Nome, which puts alice first.
        rs->setIndex(QStringLiteral("TURMAS"));
        rs->seek(QStringLiteral("="), {QStringLiteral("b")});
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3);
        rs->setIndex(QStringLiteral("alunos"));
        rs->moveFirst();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("alice"));
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Drop table tblturmas")); }), 0);
        // A second drop of the same table raises TableMissingOnDrop. Once the table is made again,
        // the index name Turmas is free again on it.
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Drop table tblturmas")); }), err::TableMissingOnDrop);
        db->execute(QStringLiteral("Create Table tblTurmas(TurCodigo counter, TurNome Varchar(30))"));
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("Create Index Turmas on tblTurmas(TurNome)")); }), 0);
    }
};

QTEST_MAIN(TestDatabaseEdges)
#include "test_databaseedges.moc"
