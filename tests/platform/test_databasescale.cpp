// The database layer on tables of thousands of rows: index order, Seek, positions and bookmarks
// against a reference computed here; what open recordsets see of another connection's and another
// process's changes; change tracking per table; statements that SQLite answers from its indexes;
// and files the plain sqlite3 shell still reads.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSeam.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "support/Errors.h"
#include "support/Fixture.h"

using namespace qv;

namespace {

using qvtest::errorOf;

// Number of rows init inserts into the new Notas table. The table is empty and the rows go in one
// by one, so row i gets rowid i + 1 and the rowids run from 1 to Rows. Several checks depend on
// this, for example the snapshot's last bookmark being exactly Rows.
constexpr int Rows = 3000;

// Reference copy of one row of Notas, kept in ref in rowid order. While no entry has been removed,
// ref[i] is rowid i + 1. Tests that change the table update ref the same way, so sorted() still
// gives the order to expect.
struct RefRow {
    qint64 rowid;
    QVariant rm, disciplina, ano, nome;   // Null where the row has none
};

// The order the engine gave: Null first, numbers by value, text in Portuguese order without
// regard to letter case; a descending part reversed; rowid breaking ties.
int compareRef(const QVariant &a, const QVariant &b) {
    // Null equals Null and sorts before every value. Comparing Null with 7 gives -1; comparing 7
    // with Null gives 1.
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // Text goes through dbi::compareText, the engine's own comparison, so the reference and the
    // engine order text the same way.
    if (a.typeId() == QMetaType::QString) return dbi::compareText(a.toString(), b.toString());
    // Every number field compared here (Rm, Disciplina, Ano) holds whole numbers, so comparing by
    // toInt is enough.
    return a.toInt() < b.toInt() ? -1 : (a.toInt() > b.toInt() ? 1 : 0);
}

// Maps a field name of an index to the member of the row. Any name other than the first three
// falls through to Nome.
QVariant partOf(const RefRow &r, const QString &field) {
    if (field == QLatin1String("Rm")) return r.rm;
    if (field == QLatin1String("Disciplina")) return r.disciplina;
    if (field == QLatin1String("Ano")) return r.ano;
    return r.nome;
}

// Runs a command line program; false when it is not installed.
bool run(const QString &program, const QStringList &args, QByteArray *out = nullptr) {
    // Returns false only when the program is not on the search path. A program that runs and then
    // fails or times out still returns true; callers look at its output instead.
    if (QStandardPaths::findExecutable(program).isEmpty()) return false;
    QProcess p;
    p.start(program, args);
    // The wait of up to 30 s is not checked, so a hung program shows up only through what it
    // printed.
    p.waitForFinished(30000);
    // Standard output comes first, then standard error, so callers can look for words such as
    // "locked" in either.
    if (out) *out = p.readAllStandardOutput() + p.readAllStandardError();
    return true;
}

}  // namespace

// Each test starts from a fresh temporary folder and a database built by init, with ref describing
// its rows. cleanup closes every connection before the folder goes away.
class TestDatabaseScale : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    QString path;
    // Reference rows. Tests that write to Notas edit this list the same way before asking sorted()
    // for the order to expect.
    QList<RefRow> ref;

    // The reference order of an index given as its fields and which of them descend.
    QList<RefRow> sorted(const QStringList &fields, const QList<bool> &desc) const {
        // Sorts a copy of ref with the index's comparison. On AnoDesc, a row from 2025 comes
        // before one from 2020, and a Null Ano, being negated from -1 to 1, comes after every
        // year.
        QList<RefRow> out = ref;
        std::stable_sort(out.begin(), out.end(), [&](const RefRow &a, const RefRow &b) {
            for (int k = 0; k < fields.size(); ++k) {
                int c = compareRef(partOf(a, fields[k]), partOf(b, fields[k]));
                // Negates a descending part so its order runs backwards, while Nulls and the
                // tie-break are still handled as in the ascending case.
                if (desc[k]) c = -c;
                if (c) return c < 0;
            }
            // Rows equal in every field stay in rowid order, even on a descending index. With no
            // fields (stored order) only this rule applies, which gives plain rowid order.
            return a.rowid < b.rowid;
        });
        return out;
    }

private slots:
    // Builds a new file with Notas and its three indexes, plus the one-row table UltLote, then
    // fills Notas with Rows random rows and records each one in ref.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        db = Database::create(path);
        db->execute(QStringLiteral("Create Table Notas (Rm smallint, Disciplina byte, Ano smallint, Nome varchar(20), "
                                   "notNota single)"));
        // The index named Disciplina covers Rm, Disciplina and Ano, so a Seek on it takes one, two
        // or three key values.
        db->execute(QStringLiteral("Create Index Disciplina on Notas(Rm, Disciplina, Ano)"));
        // Ano descending, then Rm ascending. This is the one index with a descending part.
        db->execute(QStringLiteral("Create Index AnoDesc on Notas(Ano Desc, Rm)"));
        db->execute(QStringLiteral("Create Index Nome on Notas(Nome)"));
        // UltLote is a table other than Notas to write to. Tests use it to show that its changes
        // do not move Notas's order or stamp.
        db->execute(QStringLiteral("Create Table UltLote (Lote long)"));
        db->execute(QStringLiteral("Insert Into UltLote Values (0)"));
        // Upper and lower case and accents are mixed, and "José"/"jose" differ only in accent and
        // case, so text order and Seek exercise the Portuguese collation.
        const QStringList names = {"ana", "Ângela", "ÁLVARO", "alice", "Bruno", "beatriz", "Zé", "zélia", "José", "jose"};
        // The fixed seed gives the same rows on every run, so a failure at a given position can be
        // reproduced.
        QRandomGenerator gen(12);
        ref.clear();
        // All inserts run in one transaction.
        db->transaction([&] {
            for (int i = 0; i < Rows; ++i) {
                RefRow r;
                // Matches the rowid SQLite gives, because the table was just created and nothing
                // has been deleted.
                r.rowid = i + 1;
                // About one Rm in 20 is Null, otherwise 0 to 399. Ano is Null about one in 25,
                // otherwise 2016 to 2025. Nome is Null about one in 30. Disciplina is never Null.
                r.rm = gen.bounded(20) == 0 ? QVariant() : QVariant(int(gen.bounded(400)));
                r.disciplina = int(gen.bounded(12));
                r.ano = gen.bounded(25) == 0 ? QVariant() : QVariant(2016 + int(gen.bounded(10)));
                r.nome = gen.bounded(30) == 0 ? QVariant() : QVariant(names[int(gen.bounded(names.size()))]);
                // notNota is always 5. The snapshot tests read 5.0 from every row to show they
                // still see the rows as opened.
                db->execute(QStringLiteral("Insert Into Notas (Rm, Disciplina, Ano, Nome, notNota) Values (?, ?, ?, ?, ?)"),
                            {r.rm, r.disciplina, r.ano, r.nome, 5});
                ref.append(r);
            }
        });
    }

    void cleanup() {
        // Tests set the trace hook to lambdas that capture their own local lists. A test that
        // fails early returns without clearing it, so it is cleared here before anything else runs
        // a statement.
        dbi::statementTrace = nullptr;
        // Connections are closed before the folder holding the file is removed.
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    // --- order, positions, bookmarks and Seek on a few thousand rows -----------------------------

    void indexWalkMatchesReference_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QList<bool>>("desc");
        QTest::newRow("numbers") << "Disciplina" << QStringList{"Rm", "Disciplina", "Ano"} << QList<bool>{false, false, false};
        QTest::newRow("descending") << "AnoDesc" << QStringList{"Ano", "Rm"} << QList<bool>{true, false};
        QTest::newRow("text") << "Nome" << QStringList{"Nome"} << QList<bool>{false};
        // An empty index name walks the table in stored order. sorted() with no fields gives pure
        // rowid order for this case.
        QTest::newRow("stored order") << "" << QStringList{} << QList<bool>{};
    }
    void indexWalkMatchesReference() {
        QFETCH(QString, index);
        QFETCH(QStringList, fields);
        QFETCH(QList<bool>, desc);
        // The order this index must give, computed from ref alone.
        const QList<RefRow> expected = sorted(fields, desc);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        rs->setIndex(index);
        QCOMPARE(rs->recordCount(), Rows);
        QList<qint64> forward, backward;
        // Bookmarks are compared directly against rowids as qint64.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) forward.append(rs->bookmark());
        // Walks from the last record backwards, prepending each bookmark, so the list reads
        // forwards. It must equal the forward walk exactly.
        for (rs->moveLast(); !rs->bof(); rs->movePrevious()) backward.prepend(rs->bookmark());
        QList<qint64> want;
        for (const RefRow &r : expected) want.append(r.rowid);
        QCOMPARE(forward, want);
        QCOMPARE(backward, want);
        // Positions at both ends and a run of neighbouring ones in the middle. Absolute positions
        // count from 0.
        for (int at : {0, 1, 47, 48, 49, 1234, Rows - 2, Rows - 1}) {
            rs->setAbsolutePosition(at);
            QCOMPARE(rs->bookmark(), want[at]);
            QCOMPARE(rs->absolutePosition(), at);
            const Bookmark b = rs->bookmark();
            rs->moveFirst();
            // Restoring the bookmark after moving away must land at the same absolute position.
            rs->setBookmark(b);
            QCOMPARE(rs->absolutePosition(), at);
            // From position 0, moving back by one leaves no current record. That case counts as
            // -1, so at - 1 still holds for at = 0.
            rs->move(-1);
            QCOMPARE(rs->noCurrent() ? -1 : rs->absolutePosition(), at - 1);
            rs->setBookmark(b);
            // Past the end the recordset is at EOF, counted as Rows. For at = 2998: qMin(3028,
            // 3000) = 3000. For at = 1234 the position is 1264.
            rs->move(30);
            QCOMPARE(rs->eof() ? Rows : rs->absolutePosition(), qMin(at + 30, Rows));
        }
        // 50 percent maps to position lround(0.5 * 2999) = lround(1499.5) = 1500, since lround
        // rounds halves away from zero.
        rs->setPercentPosition(50);
        QCOMPARE(rs->bookmark(), want[int(std::lround(0.5 * (Rows - 1)))]);
    }

    void seekMatchesReference_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QVariantList>("keys");   // the comparison, then the key values
        // Each comparison is tried with partial and full keys, a Null key, the descending index, a
        // name in another case and accent ("JOSÉ"), and a prefix "b" that lies between stored
        // names.
        for (const char *cmp : {"=", ">=", ">", "<=", "<"}) {
            const QString c = QString::fromLatin1(cmp);
            QTest::addRow("rm %s", cmp) << "Disciplina" << QVariantList{c, 200};
            QTest::addRow("rm disciplina %s", cmp) << "Disciplina" << QVariantList{c, 17, 5};
            QTest::addRow("rm disciplina ano %s", cmp) << "Disciplina" << QVariantList{c, 17, 5, 2020};
            QTest::addRow("null rm %s", cmp) << "Disciplina" << QVariantList{c, QVariant()};
            QTest::addRow("descending %s", cmp) << "AnoDesc" << QVariantList{c, 2020};
            QTest::addRow("descending null %s", cmp) << "AnoDesc" << QVariantList{c, QVariant()};
            QTest::addRow("name any case %s", cmp) << "Nome" << QVariantList{c, "JOSÉ"};
            QTest::addRow("name between %s", cmp) << "Nome" << QVariantList{c, "b"};
        }
    }
    void seekMatchesReference() {
        QFETCH(QString, index);
        QFETCH(QVariantList, keys);
        // Removes the comparison, leaving only the key values in keys.
        const QString cmp = keys.takeFirst().toString();
        // Must match the Create Index statements in init: fields and which of them descend.
        const QHash<QString, QPair<QStringList, QList<bool>>> indexes = {
            {"Disciplina", {{"Rm", "Disciplina", "Ano"}, {false, false, false}}},
            {"AnoDesc", {{"Ano", "Rm"}, {true, false}}},
            {"Nome", {{"Nome"}, {false}}}};
        const QStringList fields = indexes[index].first;
        const QList<bool> desc = indexes[index].second;
        const QList<RefRow> order = sorted(fields, desc);
        // Compares only as many fields as keys were given, so with one key any row with that Rm
        // counts as equal. A descending part is negated so the sign follows index order. For a key
        // of 2020 on AnoDesc, a row from 2022 gives -1, meaning it comes before the key.
        auto cmpAt = [&](const RefRow &r) {
            for (int k = 0; k < keys.size(); ++k) {
                int c = compareRef(partOf(r, fields[k]), keys[k]);
                if (desc[k]) c = -c;
                if (c) return c;
            }
            return 0;
        };
        // The reference: the first record of the index order meeting the comparison (the last
        // for "<" and "<=").
        qint64 want = -1;
        // In the sorted order, the first row that meets =, >= or > is the record Seek must land
        // on.
        if (cmp == "=" || cmp == ">=" || cmp == ">") {
            for (const RefRow &r : order) {
                const int c = cmpAt(r);
                if ((cmp == "=" && c == 0) || (cmp == ">=" && c >= 0) || (cmp == ">" && c > 0)) { want = r.rowid; break; }
            }
        } else {
            // For < and <= the search runs from the end: the last row before the key in index
            // order.
            for (int i = int(order.size()) - 1; i >= 0; --i) {
                const int c = cmpAt(order[i]);
                if ((cmp == "<=" && c <= 0) || (cmp == "<" && c < 0)) { want = order[i].rowid; break; }
            }
        }
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        rs->setIndex(index);
        rs->seek(cmp, keys);
        // NoMatch must be set exactly when the reference found nothing. In that case there is no
        // current record.
        QCOMPARE(rs->noMatch(), want < 0);
        if (want >= 0) QCOMPARE(rs->bookmark(), want);
        else QVERIFY(rs->noCurrent());
    }

    // The order of a text index follows this program's writes, rolled-back ones included.
    void textOrderFollowsWrites() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        QCOMPARE(rs->recordCount(), Rows);
        // A second connection of this same program. Its writes must show in rs, which was opened
        // on db before them.
        DatabasePtr other = Database::open(path);
        const QStringList renamed = {"Úrsula", "aaron", "ZÉLIA", "Ícaro"};
        for (int i = 0; i < renamed.size(); ++i) {
            // Renames rowids 100, 600, 1100 and 1600. ref index is rowid - 1, so i = 1 updates
            // ref[599] to "aaron".
            other->execute(QStringLiteral("Update Notas Set Nome = ? Where rowid = ?"), {renamed[i], 100 + i * 500});
            ref[99 + i * 500].nome = renamed[i];
        }
        other->execute(QStringLiteral("Delete From Notas Where rowid = ? Or rowid = ?"), {7, 2999});
        // The higher index is removed first, so the second removal still finds rowid 7 at ref[6].
        ref.removeAt(2998);
        ref.removeAt(6);
        // Rowid 3000 still exists, so the new row gets 3001. Its Disciplina and Ano are Null, as
        // in the RefRow appended.
        other->execute(QStringLiteral("Insert Into Notas (Rm, Nome) Values (?, ?)"), {1, QStringLiteral("Álvaro")});
        ref.append(RefRow{Rows + 1, 1, QVariant(), QVariant(), QStringLiteral("Álvaro")});
        QList<qint64> want;
        for (const RefRow &r : sorted({"Nome"}, {false})) want.append(r.rowid);
        auto order = [&] {
            QList<qint64> got;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) got.append(rs->bookmark());
            return got;
        };
        QCOMPARE(order(), want);
        // The upper-case key finds "aaron" (rowid 600), because text comparison ignores case.
        rs->seek(QStringLiteral("="), {QStringLiteral("AARON")});
        QCOMPARE(rs->bookmark(), qint64(600));
        QCOMPARE(rs->absolutePosition(), int(want.indexOf(600)));
        qint64 seenInside = -1;
        // Inside the other connection's transaction, rs (on db) already finds the row renamed
        // "aaa". Throwing rolls the transaction back, and errorOf returns the error number.
        QCOMPARE(errorOf([&] {
                     other->transaction([&] {
                         other->execute(QStringLiteral("Update Notas Set Nome = 'aaa' Where rowid = 5"));
                         rs->seek(QStringLiteral("="), {QStringLiteral("AAA")});
                         seenInside = rs->noMatch() ? -1 : rs->bookmark();
                         throw Error(err::Generic, QStringLiteral("falha"));
                     });
                 }),
                 err::Generic);
        QCOMPARE(seenInside, qint64(5));
        // After the rollback the order is again the one computed before the transaction.
        QCOMPARE(order(), want);
    }

    // After another program's commit the text order is read again from the table: renamed,
    // deleted, added and emptied names take their places, the others keep theirs; so does a row
    // this program renamed just before (placed in the order from its own change).
    void textOrderFollowsAnotherProgram() {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        QCOMPARE(rs->recordCount(), Rows);
        // First row with a Null name. The bound keeps it clear of rowid 2500, which this program
        // renames, and of the entry removed at ref[2998].
        int nullAt = -1;
        for (int i = 0; i < ref.size() && nullAt < 0; ++i)
            if (ref[i].nome.isNull()) nullAt = i;
        QVERIFY(nullAt >= 0 && nullAt < 2499);
        // This program's own rename, made just before the other program's commit. It must keep the
        // place its own change gave it.
        db->execute(QStringLiteral("Update Notas Set Nome = ? Where rowid = ?"), {QStringLiteral("bárbara"), 2500});
        ref[2499].nome = QStringLiteral("bárbara");
        // Reads once with the order as it stands before the shell's changes.
        rs->moveFirst();
        // One sqlite3 run makes all changes: renames, a name emptied, a Null name filled, rowids 1
        // and 2999 deleted, and a row added that gets rowid 3001.
        const QString sql = QStringLiteral(
                                "UPDATE Notas SET Nome = 'aaron' WHERE rowid = 10; UPDATE Notas SET Nome = 'ZÉLIA' WHERE "
                                "rowid = 1500; UPDATE Notas SET Nome = NULL WHERE rowid = 2000; UPDATE Notas SET Nome = "
                                "'Ícaro' WHERE rowid = %1; DELETE FROM Notas WHERE rowid IN (1, 2999); INSERT INTO "
                                "Notas (Rm, Nome) VALUES (1, 'Álvaro');")
                                .arg(ref[nullAt].rowid);
        // run returns false only when the sqlite3 shell is missing, so the test is skipped rather
        // than failed.
        if (!run(QStringLiteral("sqlite3"), {path, sql})) QSKIP("sqlite3 não instalado");
        // Another program's commits reach an open recordset only after a short delay, so the test
        // waits before walking.
        QTest::qWait(60);   // others' commits show "within a moment"
        ref[9].nome = QStringLiteral("aaron");
        ref[1499].nome = QStringLiteral("ZÉLIA");
        ref[1999].nome = QVariant();
        ref[nullAt].nome = QStringLiteral("Ícaro");
        ref.removeAt(2998);
        // removeAt(0) shifts every entry down by one, so the row renamed "Ícaro" is at nullAt - 1
        // from here on.
        ref.removeAt(0);
        ref.append(RefRow{Rows + 1, 1, QVariant(), QVariant(), QStringLiteral("Álvaro")});
        QList<qint64> want, got;
        for (const RefRow &r : sorted({"Nome"}, {false})) want.append(r.rowid);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) got.append(rs->bookmark());
        QCOMPARE(got, want);
        // A lower-case "ícaro" must find the row the shell renamed "Ícaro".
        rs->seek(QStringLiteral("="), {QStringLiteral("ícaro")});
        QCOMPARE(rs->bookmark(), ref[nullAt - 1].rowid);
    }

    // The order of a text index kept in memory, after another copy's commit (alone, after this
    // program's own write, or after its own write rolled back), is the order a fresh sort of the
    // table gives; also for a second recordset that held the order from before.
    void textOrderMatchesAFreshSort_data() {
        // ours is run by this program first: committed, or rolled back when oursRolledBack is set.
        // theirs is then run by another copy.
        QTest::addColumn<QString>("ours");     // this program's write first, "" for none
        QTest::addColumn<bool>("oursRolledBack");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<bool>("twoHolders");
        const QString other = QStringLiteral("Update UltLote Set Lote = Lote + 1");
        QTest::newRow("another table") << QString() << false << QStringList{other} << false;
        QTest::newRow("another table, order held twice") << QString() << false << QStringList{other} << true;
        QTest::newRow("one renamed") << QString() << false
                                     << QStringList{"Update Notas Set Nome = 'aaron' Where rowid = 10"} << false;
        QTest::newRow("letter case only") << QString() << false
                                          << QStringList{"Update Notas Set Nome = 'ANA' Where Nome = 'ana' And rowid < 400"}
                                          << false;
        // After rowid 3000 is deleted, the insert is given 3000 again. The new "Abel" must be
        // placed by its own name, not where the old row was.
        QTest::newRow("last deleted, its rowid given again")
            << QString() << false
            << QStringList{"Delete From Notas Where rowid = 3000", "Insert Into Notas (Rm, Nome) Values (1, 'Abel')"} << true;
        QTest::newRow("many renamed") << QString() << false
                                      << QStringList{"Update Notas Set Nome = 'Zacarias' Where rowid Between 200 And 240",
                                                     "Update Notas Set Nome = 'abigail' Where rowid Between 1200 And 1240"}
                                      << true;
        QTest::newRow("emptied and filled")
            << QString() << false
            << QStringList{"Update Notas Set Nome = Null Where rowid Between 100 And 140",
                           "Update Notas Set Nome = 'Érica' Where Nome Is Null And rowid > 2000"}
            << false;
        QTest::newRow("after our rename") << QStringLiteral("Update Notas Set Nome = 'bárbara' Where rowid = 2500") << false
                                          << QStringList{other} << false;
        QTest::newRow("after our rename rolled back") << QStringLiteral("Update Notas Set Nome = 'aaa' Where rowid = 7")
                                                      << true << QStringList{other} << false;
        QTest::newRow("the row we renamed renamed again")
            << QStringLiteral("Update Notas Set Nome = 'Yara' Where rowid = 20") << false
            << QStringList{"Update Notas Set Nome = 'abel' Where rowid = 20"} << true;
    }
    void textOrderMatchesAFreshSort() {
        QFETCH(QString, ours);
        QFETCH(bool, oursRolledBack);
        QFETCH(QStringList, theirs);
        QFETCH(bool, twoHolders);
        // A full walk that makes the recordset read and hold its text order.
        const auto walked = [](const RecordsetPtr &rs) {
            QList<qint64> got;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) got.append(rs->bookmark());
            return got;
        };
        RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        // The order is loaded into memory before any change, so the test checks how that held
        // order is brought up to date.
        walked(rs);
        RecordsetPtr second;
        if (twoHolders) {
            second = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
            second->setIndex(QStringLiteral("Nome"));
            // The second recordset also holds the old order and sits on its last record when the
            // changes come.
            second->moveLast();
        }
        // The rename is seen by a walk inside the transaction and then rolled back. The held order
        // must forget it.
        if (oursRolledBack) {
            QCOMPARE(errorOf([&] {
                         db->transaction([&] {
                             db->execute(ours);
                             walked(rs);
                             throw Error(err::Generic, QStringLiteral("falha"));
                         });
                     }),
                     err::Generic);
        } else if (!ours.isEmpty()) {
            db->execute(ours);
            walked(rs);
        }
        // Opens the file as another running copy, so its writes reach rs as another copy's commit.
        DatabasePtr other = DatabaseSeam::openAsAnotherCopy(path);
        for (const QString &sql : theirs) other->execute(sql);
        QTest::qWait(60);   // others' commits show "within a moment"
        // The table as it is now, sorted here.
        QList<QPair<qint64, QVariant>> rows;
        // The expected order is read from the file through the other connection and sorted here
        // with compareRef, rowid breaking ties.
        RecordsetPtr all = other->openRecordset(QStringLiteral("Notas"), RecordsetKind::Dynaset);
        for (; !all->eof(); all->moveNext()) rows.append({all->bookmark(), all->value(QStringLiteral("Nome"))});
        std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
            const int c = compareRef(a.second, b.second);
            return c ? c < 0 : a.first < b.first;
        });
        QList<qint64> want;
        for (const auto &r : std::as_const(rows)) want.append(r.first);
        QCOMPARE(walked(rs), want);
        if (second) QCOMPARE(walked(second), want);
    }

    // --- others' changes ------------------------------------------------------------------------

    void seesAnotherWritersChanges_data() {
        QTest::addColumn<bool>("otherProcess");
        QTest::newRow("second connection") << false;
        QTest::newRow("second process") << true;
    }
    void seesAnotherWritersChanges() {
        QFETCH(bool, otherProcess);
        DatabasePtr other = Database::open(path);
        auto write = [&](const QString &sql) {
            // A second connection writes at once. A second process is the sqlite3 shell, followed
            // by a wait for its commit to show.
            if (!otherProcess) return other->execute(sql), true;
            QByteArray out;
            // Only the first write checks this result, because it alone decides whether the test
            // is skipped.
            if (!run(QStringLiteral("sqlite3"), {path, sql}, &out)) return false;
            QTest::qWait(60);   // others' commits show "within a moment"
            return true;
        };
        RecordsetPtr table = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        table->setIndex(QStringLiteral("Disciplina"));
        RecordsetPtr dynaset = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Dynaset);
        // Goes to the first row with Rm >= 100. The dynaset is put on the same row through the
        // bookmark, which both kinds of recordset accept.
        table->seek(QStringLiteral(">="), {100});
        const Bookmark current = table->bookmark();
        dynaset->setBookmark(current);
        // Walked rows read ahead must not hide the edit.
        table->moveNext();
        table->movePrevious();
        if (!write(QStringLiteral("UPDATE Notas SET notNota = 9.5 WHERE rowid = %1").arg(current)))
            QSKIP("sqlite3 não instalado");
        // Neither recordset moves after the write, yet both must show the new value of their
        // current row.
        QCOMPARE(table->value(QStringLiteral("notNota")).toDouble(), 9.5);
        QCOMPARE(dynaset->value(QStringLiteral("notNota")).toDouble(), 9.5);
        // The row added by the other writer must be found by Seek and counted, giving Rows + 1.
        write(QStringLiteral("INSERT INTO Notas (Rm, Disciplina, Ano, notNota) VALUES (999, 1, 2030, 7)"));
        table->seek(QStringLiteral("="), {999});
        QVERIFY(!table->noMatch());
        QCOMPARE(table->recordCount(), Rows + 1);
        dynaset->findFirst(QStringLiteral("Rm = ?"), {999});
        QVERIFY(!dynaset->noMatch());
        QCOMPARE(dynaset->value(QStringLiteral("Ano")).toInt(), 2030);
        const Bookmark added = dynaset->bookmark();
        write(QStringLiteral("DELETE FROM Notas WHERE rowid = %1").arg(added));
        // After the other writer deletes the current row, reading a field of it fails in both
        // recordsets with the same error number.
        QCOMPARE(errorOf([&] { dynaset->value(QStringLiteral("Rm")); }), 3167);
        QCOMPARE(errorOf([&] { table->value(QStringLiteral("Rm")); }), 3167);
        table->seek(QStringLiteral("="), {999});
        QVERIFY(table->noMatch());
        dynaset->findFirst(QStringLiteral("Rm = ?"), {999});
        QVERIFY(dynaset->noMatch());
        QCOMPARE(dynaset->recordCount(), Rows);
    }

    // A snapshot reads its rows as it goes, yet this program's writes go through at once and the
    // snapshot still shows the table as it was when opened, across its blocks.
    void snapshotKeepsOpeningStateThroughWrites_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("source");
        QTest::newRow("execute, table") << "execute" << "Notas";
        QTest::newRow("recordset, table") << "recordset" << "Notas";
        QTest::newRow("transaction, table") << "transaction" << "Notas";
        QTest::newRow("schema, table") << "schema" << "Notas";
        QTest::newRow("execute, select") << "execute" << "Select Rm, Nome, notNota From Notas Where notNota > 0";
        QTest::newRow("recordset, select") << "recordset" << "Select Rm, Nome, notNota From Notas Where notNota > 0";
    }
    void snapshotKeepsOpeningStateThroughWrites() {
        QFETCH(QString, how);
        QFETCH(QString, source);
        // The snapshot is opened before any write, and must still show all Rows rows with notNota
        // 5 afterwards.
        RecordsetPtr snap = db->openRecordset(source, RecordsetKind::Snapshot);
        const int rows = Rows;
        QVERIFY(!snap->eof());
        DatabasePtr other = Database::open(path);
        const auto write = [&] {
            // Every row set to 1 and half the rows deleted. The snapshot must still give 3000 rows
            // of 5.
            if (how == QLatin1String("execute")) {
                other->execute(QStringLiteral("Update Notas Set notNota = 1"));
                other->execute(QStringLiteral("Delete From Notas Where rowid > 1500"));
            } else if (how == QLatin1String("recordset")) {
                RecordsetPtr t = other->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
                t->moveLast();
                t->edit();
                t->setValue(QStringLiteral("notNota"), 1);
                t->update();
            } else if (how == QLatin1String("transaction")) {
                other->transaction([&] {
                    other->execute(QStringLiteral("Insert Into Notas (Rm, notNota) Values (1, 1)"));
                });
            } else {
                // A schema change only, which touches no row of Notas.
                other->execute(QStringLiteral("Create Table Outra (Campo long)"));
            }
        };
        // A write that fails, for example on a locked file, fails the test with the error's
        // message.
        try {
            write();
        } catch (const Error &e) {
            QFAIL(e.what());
        }
        int n = 0;
        for (; !snap->eof(); snap->moveNext(), ++n) QCOMPARE(snap->value(QStringLiteral("notNota")).toDouble(), 5.0);
        QCOMPARE(n, rows);
        QCOMPARE(snap->recordCount(), rows);
        snap->moveFirst();
        // The first row read again after moveFirst is still rowid 1 as inserted.
        QCOMPARE(snap->value(QStringLiteral("Rm")), ref[0].rm.isNull() ? QVariant() : QVariant(ref[0].rm.toInt()));
    }

    // When control returns to the event loop a snapshot has read all it holds: another program
    // that does not wait (the sqlite3 shell) commits, and the snapshot still shows its rows.
    void snapshotLetsAnotherProgramCommit() {
        RecordsetPtr snap = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Snapshot);
        // Returns to the event loop once, so the snapshot has read everything it holds before the
        // shell runs.
        QCoreApplication::processEvents();
        QByteArray out;
        if (!run(QStringLiteral("sqlite3"), {path, QStringLiteral("DELETE FROM Notas")}, &out))
            QSKIP("sqlite3 não instalado");
        // The shell does not wait for locks, so "locked" in its output means the snapshot still
        // held the file.
        QVERIFY2(!out.contains("locked"), out.constData());
        QCOMPARE(int(db->scalar(QStringLiteral("Select Count(*) From Notas")).toInt()), 0);
        // The snapshot keeps all rows; its last is rowid Rows.
        QCOMPARE(snap->recordCount(), Rows);
        snap->moveLast();
        QCOMPARE(snap->bookmark(), qint64(Rows));
    }

    // A table's stamp moves with changes to that table (from anywhere) and not with another's.
    void changesAreTrackedPerTable() {
        // Reads the stamps from the connection's internals.
        Database::Impl *d = db->impl();
        const qint64 notas = d->tableStamp(QStringLiteral("Notas"));
        DatabasePtr other = Database::open(path);
        other->execute(QStringLiteral("Update UltLote Set Lote = Lote + 1"));
        db->scalar(QStringLiteral("Select count(*) From Notas"));
        // Asking with the name in lower case must return the same stamp. A change to UltLote does
        // not move Notas's stamp.
        QCOMPARE(d->tableStamp(QStringLiteral("notas")), notas);
        QVERIFY(d->tableStamp(QStringLiteral("UltLote")) != notas);
        other->execute(QStringLiteral("Update Notas Set notNota = 1 Where Rm = 3"));
        QVERIFY(d->tableStamp(QStringLiteral("Notas")) != notas);
        const qint64 before = d->tableStamp(QStringLiteral("Notas"));
        // The shell's change touches only UltLote. A commit by another program still moves Notas's
        // stamp, since which tables it changed cannot be known.
        if (!run(QStringLiteral("sqlite3"), {path, QStringLiteral("UPDATE UltLote SET Lote = 7")}))
            QSKIP("sqlite3 não instalado");
        QTest::qWait(60);
        // Another program's commit could have touched anything.
        QVERIFY(d->tableStamp(QStringLiteral("Notas")) != before);
    }

    // Edits inside a transaction of ours (nobody else can write meanwhile): the row as read is the
    // one edited, and it is not read again by rowid to start the edit or after the update (a
    // dynaset reads a row again once when it is shown after a write). What was written reads
    // back, and a second edit of the same row starts from it.
    void editsInOwnTransactionReadRowsOnce_data() {
        QTest::addColumn<bool>("dynaset");
        QTest::addColumn<int>("readsPerRow");
        QTest::newRow("tabela com Seek") << false << 0;
        QTest::newRow("dynaset percorrido") << true << 1;
    }
    void editsInOwnTransactionReadRowsOnce() {
        QFETCH(bool, dynaset);
        QFETCH(int, readsPerRow);
        // A dynaset walks the rows with Rm from 10 to 19. The table seeks each Rm in turn on the
        // Disciplina index.
        RecordsetPtr rs = dynaset ? db->openRecordset(QStringLiteral("Select Rm, notNota, Ano From Notas Where Rm >= ? And Rm < ?"),
                                                      RecordsetKind::Dynaset, {10, 20})
                                  : db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        if (!dynaset) rs->setIndex(QStringLiteral("Disciplina"));
        QStringList traced;
        int edited = 0;
        db->transaction([&] {
            // Tracing starts inside the transaction, so only statements run by the ten edits are
            // counted.
            dbi::statementTrace = [&](const QString &sql) { traced.append(sql); };
            for (int rm = 10; rm < 20; ++rm, ++edited) {
                if (dynaset) {
                    if (rm > 10) rs->moveNext();
                } else {
                    rs->seek(QStringLiteral(">="), {rm});
                }
                // Reads a field first, so any read of the row happens before the edit starts.
                rs->value(QStringLiteral("Rm"));
                rs->edit();
                // Writes rm / 2.0, so rm 14 writes 7.0. That is the one row the final count finds
                // with 7, since other rows keep 5 or get values other than 7.
                rs->setValue(QStringLiteral("notNota"), rm / 2.0);
                rs->update();
            }
            // Stops tracing before the two follow-up edits, so they do not count toward the reads.
            dbi::statementTrace = nullptr;
            const qint64 id = rs->bookmark();
            rs->edit();
            rs->setValue(QStringLiteral("notNota"), 9);
            rs->update();
            // The second edit of the same row starts from the first one's result. The notNota of 9
            // must survive the change of Ano.
            rs->edit();
            rs->setValue(QStringLiteral("Ano"), 2030);
            rs->update();
            QCOMPARE(rs->value(QStringLiteral("notNota")).toDouble(), 9.0);
            QCOMPARE(db->scalar(QStringLiteral("Select notNota From Notas Where rowid = ?"), {id}).toDouble(), 9.0);
            QCOMPARE(db->scalar(QStringLiteral("Select Ano From Notas Where rowid = ?"), {id}).toInt(), 2030);
        });
        int reads = 0;
        // A SELECT by rowid is a read of the row again. The table must do none, and the dynaset at
        // most one per edited row.
        for (const QString &sql : std::as_const(traced))
            reads += sql.startsWith(QStringLiteral("SELECT")) && sql.contains(QStringLiteral("WHERE rowid = ?"));
        QVERIFY2(reads <= readsPerRow * edited, qPrintable(traced.join(QLatin1Char('\n'))));
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Notas Where notNota = 7")).toInt(), 1);
    }

    // A work table made and dropped changes the schema, but the other tables are not read again
    // and what recordsets read of them stands; a table whose statement changed is read again.
    void schemaChangeRereadsOnlyTheTablesChanged() {
        // Opens Notas before tracing starts, so its columns have already been read.
        db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        Database::Impl *d = db->impl();
        const qint64 notas = d->tableStamp(QStringLiteral("Notas"));
        QStringList traced;
        dbi::statementTrace = [&](const QString &sql) { traced.append(sql); };
        db->execute(QStringLiteral("Create Table Rascunho (Nome varchar(25), RM long)"));
        db->openRecordset(QStringLiteral("Rascunho"), RecordsetKind::Table);
        db->execute(QStringLiteral("Drop Table Rascunho"));
        db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
        // Any table_info statement traced while the work table was made and dropped must name
        // Rascunho. Notas is not read again.
        for (const QString &sql : std::as_const(traced))
            QVERIFY2(!sql.contains(QStringLiteral("table_info")) || sql.contains(QStringLiteral("Rascunho")),
                     qPrintable(sql));
        dbi::statementTrace = nullptr;
        QCOMPARE(d->tableStamp(QStringLiteral("Notas")), notas);
        // Adding a column changes Notas's statement, so its stamp moves and a new recordset sees
        // the column.
        db->execute(QStringLiteral("Alter Table Notas Add Column Extra long"));
        QVERIFY(d->tableStamp(QStringLiteral("Notas")) != notas);
        QVERIFY(db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table)->hasField(QStringLiteral("Extra")));
        db->execute(QStringLiteral("Create Index Extra on Notas(Extra)"));
        QVERIFY(db->indexNames(QStringLiteral("Notas")).contains(QStringLiteral("Extra")));
    }

    // --- SQL ---------------------------------------------------------------------------------------

    // A column that is text in one table gets the Portuguese collation only in statements on that
    // table: here Rm is text in Matriculas and a number in Notas.
    void numberColumnsGetNoCollation() {
        db->execute(QStringLiteral("Create Table Matriculas (Rm varchar(10), Turma varchar(10))"));
        // In Matriculas Rm is text, so "abc" there must match "ABC" through the collation.
        db->execute(QStringLiteral("Insert Into Matriculas Values (?, ?)"), {QStringLiteral("abc"), QStringLiteral("A")});
        QStringList traced;
        dbi::statementTrace = [&](const QString &sql) { traced.append(sql); };
        const int n = db->scalar(QStringLiteral("Select count(*) From Notas Where Rm = ? And Ano = ?"), {17, 2020}).toInt();
        QVERIFY(!traced.isEmpty());
        // The last traced statement is the one run for this count. On Notas, Rm and Ano are
        // numbers and get no COLLATE.
        QVERIFY2(!traced.last().contains(QStringLiteral("COLLATE")), qPrintable(traced.last()));
        int expected = 0;
        // A Null Rm or Ano never equals 17 or 2020, so Null rows are not counted.
        for (const RefRow &r : std::as_const(ref)) expected += r.rm == QVariant(17) && r.ano == QVariant(2020);
        QCOMPARE(n, expected);
        traced.clear();
        // The count of 1 for "ABC" shows the collation applies to Matriculas.
        QCOMPARE(db->scalar(QStringLiteral("Select count(*) From Matriculas Where Rm = ?"), {QStringLiteral("ABC")}).toInt(), 1);
        QVERIFY(traced.last().contains(QStringLiteral("COLLATE")));
    }

    // The statements the grade windows run most are answered from an index.
    void queryPlansUseTheIndex_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("select of a student's year") << "select";
        QTest::newRow("seek on Disciplina") << "seek";
        QTest::newRow("find by Rm") << "find";
        QTest::newRow("next record in index order") << "walk";
    }
    void queryPlansUseTheIndex() {
        QFETCH(QString, operation);
        QStringList traced;
        dbi::statementTrace = [&](const QString &sql) { traced.append(sql); };
        if (operation == "select") {
            db->openRecordset(QStringLiteral("Select * From Notas Where Rm = ? And Ano = ?"), RecordsetKind::Dynaset,
                              {17, 2020});
        } else {
            RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
            // FindFirst is tried with no index set. Seek and the walk use Disciplina.
            if (operation != "find") rs->setIndex(QStringLiteral("Disciplina"));
            // Clears what opening the recordset traced, so only the operation's own statements are
            // checked.
            traced.clear();
            if (operation == "seek") rs->seek(QStringLiteral("="), {17, 3});
            if (operation == "find") rs->findFirst(QStringLiteral("Rm = ?"), {17});
            if (operation == "walk") {
                rs->seek(QStringLiteral(">="), {17});
                // Clears the Seek's statements, leaving only those moveNext runs.
                traced.clear();
                rs->moveNext();
            }
        }
        dbi::statementTrace = nullptr;
        QStringList reads;
        // Keeps statements that read Notas, whether or not the table name is quoted.
        for (const QString &s : std::as_const(traced))
            if (s.contains(QStringLiteral("FROM \"Notas\""), Qt::CaseInsensitive)
                || s.contains(QStringLiteral("From Notas"), Qt::CaseInsensitive))
                reads.append(s);
        QVERIFY(!reads.isEmpty());
        // The plan as SQLite itself gives it, on a plain connection.
        sqlite3 *h = nullptr;
        // Opens a plain read-only connection through the SQLite C API, so the plan is SQLite's own
        // for the same file.
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        for (const QString &sql : std::as_const(reads)) {
            sqlite3_stmt *s = nullptr;
            // The fourth column (index 3) of EXPLAIN QUERY PLAN is the detail text of each step.
            const QByteArray text = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
            QVERIFY2(sqlite3_prepare_v2(h, text.constData(), -1, &s, nullptr) == SQLITE_OK, sqlite3_errmsg(h));
            QString plan;
            while (sqlite3_step(s) == SQLITE_ROW) plan += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3))) + "; ";
            sqlite3_finalize(s);
            QVERIFY2(plan.contains(QStringLiteral("USING INDEX")) || plan.contains(QStringLiteral("USING COVERING INDEX")),
                     qPrintable(sql + " => " + plan));
            // A move or Seek reads in index order, never sorting the table.
            if (operation == "seek" || operation == "walk")
                QVERIFY2(!plan.contains(QStringLiteral("TEMP B-TREE")), qPrintable(sql + " => " + plan));
        }
        sqlite3_close_v2(h);
    }

    // The memory of a connection's page cache is kept when it closes, and the next connection
    // reads into it rather than into memory the system must hand out again.
    void pagesAreKeptForTheNextConnection() {
        // Reopens the member connection and walks the whole table in index order. Returns the
        // number of records walked.
        const auto walk = [&] {
            db = Database::open(path);
            RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Disciplina"));
            int walked = 0;
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) ++walked;
            return walked;
        };
        // Closes every connection first, so the first walk starts from a new one.
        Database::closeAll();
        db.reset();
        QCOMPARE(walk(), Rows);
        // Closing lets the page cache's memory be kept for the next connection.
        Database::closeAll();
        db.reset();
        // The walk reads most of the file's pages.
        const int pages = int(QFileInfo(path).size() / 4096);
        const int kept = DatabaseSeam::keptPageBlocks();
        QVERIFY2(kept >= pages / 2, qPrintable(QStringLiteral("%1 of %2 pages").arg(kept).arg(pages)));
        QCOMPARE(walk(), Rows);
        const int left = DatabaseSeam::keptPageBlocks();
        // The second walk must take at least half the file's pages' worth of blocks out of what
        // was kept.
        QVERIFY2(left <= kept - pages / 2, qPrintable(QStringLiteral("%1 of %2").arg(left).arg(kept)));
    }

    // --- the file stays the plain SQLite file --------------------------------------------------------

    void plainShellReadsTheFiles() {
        qvtest::ProgramFolderFixture fx;
        QByteArray out;
        // The fixture's new database passes the integrity check and has an empty Notas.
        if (!run(QStringLiteral("sqlite3"), {fx.databasePath(), QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM Notas;")}, &out))
            QSKIP("sqlite3 não instalado");
        QCOMPARE(out, QByteArray("ok\n0\n"));
        {
            DatabasePtr program = Database::open(fx.databasePath());
            RecordsetPtr rs = program->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Nome"));
            for (int i = 1; i <= 30; ++i) {
                // Adds 30 students: odd Rm named "Ângela", even Rm "alice".
                rs->addNew();
                rs->setValue(QStringLiteral("Rm"), i);
                rs->setValue(QStringLiteral("Nome"), i % 2 ? QStringLiteral("Ângela") : QStringLiteral("alice"));
                rs->update();
            }
            // Of the equal "Ângela" names, Seek lands on Rm 1, the first added and so the lowest
            // rowid. The shell later reads "Zé" for Rm 1.
            rs->seek(QStringLiteral("="), {QStringLiteral("ÂNGELA")});
            QVERIFY(!rs->noMatch());
            rs->edit();
            rs->setValue(QStringLiteral("Nome"), QStringLiteral("Zé"));
            rs->update();
            program->execute(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota) Values (?, ?, ?, ?, ?)"),
                             {1, 2, 3, 2026, 7.5});
            program->execute(QStringLiteral("Create Index Extra on tblCadastro(Turma, Nome)"));
            // Closes every connection before the shell reads the file.
            Database::closeAll();
        }
        run(QStringLiteral("sqlite3"), {fx.databasePath(), QStringLiteral("PRAGMA integrity_check; SELECT count(*) FROM tblCadastro; "
                                                                          "SELECT Nome FROM tblCadastro WHERE Rm = 1;")},
            &out);
        // The shell finds the file whole, sees the 30 rows, and sees the rename made through the
        // index.
        QCOMPARE(out, QByteArray("ok\n30\nZé\n"));
    }
};

// Runs the tests with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestDatabaseScale)
#include "test_databasescale.moc"
