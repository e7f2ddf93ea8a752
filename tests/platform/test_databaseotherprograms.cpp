// What another program does to the database file beside this one, with a real second process:
// Python's sqlite3 module on a connection of its own, left open as a tool leaves it. It may switch
// the file to write-ahead-log mode, change students without a checkpoint, or replace the file.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabasePages.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/Query.h"
#include "support/CadastroDeNomes.h"
#include "support/OutroPrograma.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace qv;

namespace {

constexpr int Students = 2000;

using OtherProgram = qvtest::OutroProgramaAberto;

// The students' Rm in the order SQLite's own read gives, sorted as the index "Nome" sorts.
QList<int> referenceOrder(const QString &path, int *count = nullptr) {
    QList<int> out;
    for (const qvtest::AlunoDoCadastro &s : qvtest::ordemPorNome(path)) out.append(s.rm);
    if (count) *count = int(out.size());
    return out;
}

// A walk from one end to the other (backwards when dir < 0), the students' Rm as met. It gives up
// after three times the students (`students` where more), which only a walk that never ends reaches.
QList<int> walk(Recordset &rs, int dir, int students = Students) {
    QList<int> met;
    if (dir > 0) rs.moveFirst();
    else rs.moveLast();
    while (!(dir > 0 ? rs.eof() : rs.bof()) && met.size() < 3 * std::max(students, Students)) {
        met.append(rs.value(QStringLiteral("Rm")).toInt());
        if (dir > 0) rs.moveNext();
        else rs.movePrevious();
    }
    return met;
}

QList<int> reversed(QList<int> l) {
    std::reverse(l.begin(), l.end());
    return l;
}

}  // namespace

class TestDatabaseOtherPrograms : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString path;

    RecordsetPtr byName(const DatabasePtr &db) {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        return rs;
    }

    // The order, the count and a Seek of every recordset as the file holds its students now.
    void checkSeesTheFile(const QList<RecordsetPtr> &recordsets, const QString &sought) {
        int count = 0;
        const QList<int> expected = referenceOrder(path, &count);
        for (const RecordsetPtr &rs : recordsets) {
            QCOMPARE(walk(*rs, 1, count), expected);
            QCOMPARE(walk(*rs, -1, count), reversed(expected));
            QCOMPARE(rs->recordCount(), count);
            rs->seek(QStringLiteral("="), {sought});
            QVERIFY2(!rs->noMatch(), qPrintable(sought));
            QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), sought);
        }
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) QSKIP("python3 is not installed");
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        qvtest::criaCadastroDeNomes(path, Students);
    }

    void cleanup() {
        Database::closeAll();
        dir.reset();
    }

    // Another program changes students, its connection left open. In write-ahead-log mode (it
    // switched the file to it) no checkpoint puts its commits in the file itself; in the rollback
    // journal's mode the entries of the name index that changed are all that is read again.
    void otherProgramsCommitsAreSeen_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("sought");
        for (const char *mode : {"wal", "delete"}) {
            QTest::addRow("renomeia, %s", mode) << mode << "UPDATE tblCadastro SET Nome = 'Zz ' || Nome WHERE Rm % 7 = 0"
                                                << "Zz zélia 1514";
            QTest::addRow("renomeia alguns, %s", mode)
                << mode << "UPDATE tblCadastro SET Nome = 'Bárbara ' || Rm WHERE Rm % 40 = 0" << "Bárbara 40";
            QTest::addRow("inclui alguns, %s", mode)
                << mode << "INSERT INTO tblCadastro (Rm, Nome) SELECT Rm + 10000, 'Nova ' || Nome FROM tblCadastro "
                           "WHERE Rm % 100 = 0"
                << "Nova Íris 1981";
            QTest::addRow("apaga alguns, %s", mode) << mode << "DELETE FROM tblCadastro WHERE Rm % 100 = 1" << "Ângela 1919";
            QTest::addRow("inclui, %s", mode) << mode
                                              << "INSERT INTO tblCadastro (Rm, Nome) SELECT Rm + 10000, 'Nova ' || Nome "
                                                 "FROM tblCadastro WHERE Rm % 3 = 0"
                                              << "Nova ÁLVARO 1838";
            QTest::addRow("apaga, %s", mode) << mode << "DELETE FROM tblCadastro WHERE Rm % 5 <> 0" << "beatriz 1676";
        }
    }
    void otherProgramsCommitsAreSeen() {
        QFETCH(QString, mode);
        QFETCH(QString, change);
        QFETCH(QString, sought);
        DatabasePtr db = Database::open(path);
        RecordsetPtr rs = byName(db);
        walk(*rs, 1);   // the order is read
        OtherProgram other(path);
        QCOMPARE(other.run(QStringLiteral("PRAGMA journal_mode=%1").arg(mode)), QStringLiteral("ok ") + mode);
        QTest::qWait(60);   // others' commits show "within a moment"
        walk(*rs, 1);       // the switch seen (it wrote the file's header)
        // A first commit in the new mode, read: the order then knows the index as the log holds
        // it, and the change below is told from that.
        QCOMPARE(other.run(QStringLiteral("UPDATE tblCadastro SET Nome = 'Abel' WHERE Rm = 1")), QStringLiteral("ok"));
        QTest::qWait(60);
        walk(*rs, 1);
        QCOMPARE(other.run(change), QStringLiteral("ok"));
        QCOMPARE(QFile::exists(path + QStringLiteral("-wal")), mode == QLatin1String("wal"));
        QTest::qWait(60);   // others' commits show "within a moment"
        checkSeesTheFile({rs, byName(db)}, sought);
    }

    // Each commit of another program, one after another, read into the order as the index holds
    // it: the order then is the one a copy of the file, read whole from its table, has. Values of
    // every kind a tool may store in a name, and single students moved to either end.
    void orderFollowsAsTheTableReadsAfresh_data() {
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("um aluno para o fim, outro para o começo")
            << QStringList{"UPDATE tblCadastro SET Nome = 'Zz último' WHERE Rm = 3",
                           "UPDATE tblCadastro SET Nome = 'Aa primeiro' WHERE Rm = 1999",
                           "UPDATE tblCadastro SET Nome = 'Ângela 1' WHERE Rm = 3"};
        QTest::newRow("acentos e espaços")
            << QStringList{"UPDATE tblCadastro SET Nome = 'Ávila  ' || Nome || ' ' WHERE Rm % 30 = 0"};
        QTest::newRow("vazios, nulos, números e bytes")
            << QStringList{"UPDATE tblCadastro SET Nome = NULL WHERE Rm = 10",
                           "UPDATE tblCadastro SET Nome = CASE Rm % 4 WHEN 0 THEN NULL WHEN 1 THEN '' WHEN 2 THEN 12345 "
                           "ELSE X'C381' END WHERE Rm % 50 = 0",
                           "UPDATE tblCadastro SET Nome = 'Beto' WHERE Rm = 10"};
    }
    void orderFollowsAsTheTableReadsAfresh() {
        QFETCH(QStringList, changes);
        DatabasePtr db = Database::open(path);
        RecordsetPtr rs = byName(db);
        walk(*rs, 1);   // the order is read
        OtherProgram other(path);
        int step = 0;
        for (const QString &change : std::as_const(changes)) {
            QCOMPARE(other.run(change), QStringLiteral("ok"));
            QTest::qWait(60);   // others' commits show "within a moment"
            const QList<int> followed = walk(*rs, 1);
            // A copy is another file to the program: its order is read from its table.
            const QString copy = dir->filePath(QStringLiteral("copia%1.mdb").arg(++step));
            QVERIFY(QFile::copy(path, copy));
            DatabasePtr fresh = Database::open(copy);
            RecordsetPtr afresh = byName(fresh);
            QCOMPARE(followed, walk(*afresh, 1));
            // And every name is found where it is (a Seek by the key the order holds).
            QSet<QString> names;
            for (afresh->moveFirst(); !afresh->eof(); afresh->moveNext())
                if (const QVariant v = afresh->value(QStringLiteral("Nome")); v.typeId() == QMetaType::QString)
                    names.insert(v.toString());
            for (const QString &name : std::as_const(names)) {
                rs->seek(QStringLiteral("="), {name});
                QVERIFY2(!rs->noMatch(), qPrintable(name));
                QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), name);
            }
            fresh->close();
        }
    }

    // Names another program stored with what nobody sees around them (blanks before or after, a
    // zero-width space) take their places by the letters seen, in the index's order and in an
    // ORDER BY alike; a Seek by the name as seen finds one.
    void namesTakeTheirPlacesByTheLettersSeen_data() {
        QTest::addColumn<bool>("byIndex");
        QTest::newRow("índice Nome") << true;
        QTest::newRow("Order By Nome") << false;
    }
    void namesTakeTheirPlacesByTheLettersSeen() {
        QFETCH(bool, byIndex);
        qvtest::python(path, QStringLiteral("for rm, nome in [(5001, 'Vítor'), (5002, '  Zélia'), (5003, '\\u200bÁlvaro'), "
                                            "(5004, 'Iara '), (5005, 'Ana'), (5006, 'Bruno')]:\n"
                                            "    c.execute('INSERT INTO tblCadastro (Rm, Nome) VALUES (?, ?)', (rm, nome))\n"));
        DatabasePtr db = Database::open(path);
        QList<int> order;
        if (byIndex) {
            RecordsetPtr rs = byName(db);
            order = walk(*rs, 1, Students + 6);
            rs->seek(QStringLiteral("="), {QStringLiteral("Zélia")});
            QVERIFY(!rs->noMatch());
            QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 5002);
        } else {
            Query q(*db, QStringLiteral("Select Rm From tblCadastro Order By Nome"));
            while (q.next()) order.append(q.value(0).toInt());
        }
        order.removeIf([](int rm) { return rm < 5000; });
        QCOMPARE(order, (QList<int>{5003, 5005, 5006, 5004, 5001, 5002}));
    }

    // A walk under way while another program renames students in write-ahead-log mode ends, and
    // stands on each student at most once: on every one that kept its name exactly once.
    void walkEndsWhileAnotherProgramRenames_data() {
        QTest::addColumn<int>("dir");
        QTest::newRow("para a frente") << 1;
        QTest::newRow("para trás") << -1;
    }
    void walkEndsWhileAnotherProgramRenames() {
        QFETCH(int, dir);
        DatabasePtr db = Database::open(path);
        RecordsetPtr rs = byName(db);
        OtherProgram other(path);
        QCOMPARE(other.run(QStringLiteral("PRAGMA journal_mode=WAL")), QStringLiteral("ok wal"));
        QTest::qWait(60);
        const auto onward = [&] { dir > 0 ? rs->moveNext() : rs->movePrevious(); };
        const auto atEnd = [&] { return dir > 0 ? rs->eof() : rs->bof(); };
        QList<int> met;
        dir > 0 ? rs->moveFirst() : rs->moveLast();
        for (int k = 0; k < Students / 2; ++k, onward()) met.append(rs->value(QStringLiteral("Rm")).toInt());
        // Renamed to the front and to the back of the order.
        QCOMPARE(other.run(QStringLiteral("UPDATE tblCadastro SET Nome = CASE WHEN Rm % 2 = 0 THEN 'A ' ELSE 'Zz ' "
                                          "END || Nome WHERE Rm % 7 = 0")),
                 QStringLiteral("ok"));
        for (; !atEnd() && met.size() < 3 * Students; onward()) met.append(rs->value(QStringLiteral("Rm")).toInt());
        QVERIFY2(met.size() < 3 * Students, "the walk did not end");
        const QSet<int> once(met.cbegin(), met.cend());
        QCOMPARE(once.size(), met.size());
        for (int rm = 1; rm <= Students; ++rm)
            if (rm % 7 != 0) QVERIFY2(once.contains(rm), qPrintable(QString::number(rm)));
    }

    // The file replaced by a copy that has a change of its own (a backup tool, a sync program):
    // a copy of this program sees that file, not what it kept of the one before.
    void replacedFileStartsFresh_data() {
        QTest::addColumn<QString>("closing");   // "todos": every connection closed; "este": the handle
                                                // closed, its connection left idle; "": kept open
        QTest::addColumn<QStringList>("replacing");   // commands, %1 the copy and %2 the file
        const QStringList moved{QStringLiteral("mv %1 %2")};
        QTest::newRow("movido, fechado antes") << "todos" << moved;
        QTest::newRow("movido, fechado só o acesso") << "este" << moved;
        QTest::newRow("movido, aberto durante") << "" << moved;
        // The file deleted first: the copy made next may get its inode's number.
        const QStringList deleted{QStringLiteral("rm %2"), QStringLiteral("cp %1 %2")};
        QTest::newRow("apagado e copiado") << "todos" << deleted;
        QTest::newRow("apagado e copiado, fechado só o acesso") << "este" << deleted;
    }
    void replacedFileStartsFresh() {
        QFETCH(QString, closing);
        QFETCH(QStringList, replacing);
        const QString copy = dir->filePath(QStringLiteral("outro.mdb"));
        DatabasePtr db = Database::open(path);
        walk(*byName(db), 1);
        QVERIFY(QFile::copy(path, copy));
        db->execute(QStringLiteral("Update tblCadastro Set Nome = 'Bárbara' Where Rm = 1"));
        {
            OtherProgram other(copy);
            QCOMPARE(other.run(QStringLiteral("INSERT INTO tblCadastro (Rm, Nome) SELECT Rm + 10000, 'Nova ' || Nome "
                                              "FROM tblCadastro WHERE Rm <= 20")),
                     QStringLiteral("ok"));
        }
        if (closing == QLatin1String("todos")) Database::closeAll();
        if (closing == QLatin1String("este")) db->close();
        for (const QString &command : std::as_const(replacing)) {
            QStringList words = command.split(QLatin1Char(' '));
            for (QString &w : words) w = w == QLatin1String("%1") ? copy : (w == QLatin1String("%2") ? path : w);
            QCOMPARE(QProcess::execute(words.takeFirst(), words), 0);
        }
        DatabasePtr again = Database::open(path);
        checkSeesTheFile({byName(again)}, QStringLiteral("Nova ana 0"));
    }

    // Another program adds so many students that the file grows well past what this program had
    // of it when it read the name order: the order takes in every one of them, and then follows
    // a rename of a few as before.
    void fileGrowsWhileOpen() {
        DatabasePtr db = Database::open(path);
        RecordsetPtr rs = byName(db);
        walk(*rs, 1);
        const qint64 before = QFileInfo(path).size();
        OtherProgram other(path);
        QCOMPARE(other.run(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40000) "
                                          "INSERT INTO tblCadastro (Rm, Nome) SELECT 100000 + i, 'Novo aluno de nome "
                                          "comprido ' || i FROM n")),
                 QStringLiteral("ok"));
        QVERIFY2(QFileInfo(path).size() > 2 * before + (2 << 20), "the file did not grow enough to show anything");
        QTest::qWait(60);   // others' commits show "within a moment"
        checkSeesTheFile({rs}, QStringLiteral("Novo aluno de nome comprido 39999"));
        QCOMPARE(other.run(QStringLiteral("UPDATE tblCadastro SET Nome = 'Bárbara ' || Rm WHERE Rm % 5000 = 0")),
                 QStringLiteral("ok"));
        QTest::qWait(60);
        checkSeesTheFile({rs, byName(db)}, QStringLiteral("Bárbara 105000"));
    }

    // A program outside SQLite cuts the file short while this one has it open (a copy written over
    // it in place, a sync tool): reading it then is an error, never the end of the program; once
    // the file is whole again, so is what this program sees of it.
    void fileCutShortWhileOpen() {
        DatabasePtr db = Database::open(path);
        RecordsetPtr rs = byName(db);
        walk(*rs, 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        qvtest::python(path, QStringLiteral("c.execute(\"UPDATE tblCadastro SET Nome = 'Bárbara' WHERE Rm = 1\")\n"
                                            "c.close()\n"
                                            "import os\n"
                                            "os.truncate(sys.argv[1], os.path.getsize(sys.argv[1]) - 3 * 4096)\n"));
        if (QTest::currentTestFailed()) return;
        QTest::qWait(60);
        bool failed = false;
        try {
            rs->seek(QStringLiteral("="), {QStringLiteral("Bárbara")});
            walk(*rs, 1);
        } catch (const Error &) {
            failed = true;
        }
        QVERIFY2(failed, "a file cut short read as whole");
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(whole), whole.size());
        file.close();
        OtherProgram other(path);
        QCOMPARE(other.run(QStringLiteral("UPDATE tblCadastro SET Nome = 'Abel' WHERE Rm = 2")), QStringLiteral("ok"));
        QTest::qWait(60);
        checkSeesTheFile({rs, byName(db)}, QStringLiteral("Abel"));
    }

    // The pages of a name index are copied from the file mapped into memory. Cut short by another
    // program under that mapping, the file's pages beyond its end are an error to read, not the
    // SIGBUS that ends a program touching them; pages still there read as the file holds them.
    void pagesOfAFileCutShortUnderTheMapping() {
        sqlite3 *h = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const auto closing = qScopeGuard([h] { sqlite3_close(h); });
        QCOMPARE(sqlite3_exec(h, "SELECT count(*) FROM tblCadastro", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_file *file = nullptr;
        QCOMPARE(sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
        quint64 device = 0, inode = 0;
        QVERIFY(!dbi::fileIdentity(path, &device, &inode).isEmpty());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray whole = f.readAll();
        f.close();
        const int pageSize = 4096;
        QVector<quint32> every;
        for (quint32 p = 1; p <= quint32(whole.size() / pageSize); ++p) every.append(p);
        QVERIFY(every.size() > 8);
        dbi::MappedFile mapped;
        dbi::FilePages pages;
        QVERIFY(pages.begin(h, file, &mapped, device, inode));
        QVERIFY(mapped.base());
        QByteArray got(whole.size(), '\0');
        QVERIFY(pages.read(every, got.data()));
        QCOMPARE(got, whole);
        qvtest::python(path, QStringLiteral("import os\nos.truncate(sys.argv[1], %1)\n").arg(4 * pageSize));
        if (QTest::currentTestFailed()) return;
        QVERIFY(!pages.read(every, got.data()));
        QVERIFY(pages.read(every.mid(0, 4), got.data()));
        QCOMPARE(got.left(4 * pageSize), whole.left(4 * pageSize));
    }

    // A file another program put in write-ahead-log mode while this program had it closed is put
    // back in the rollback journal's mode at the next opening, once that program is gone: a copy
    // of the file alone is then a whole backup.
    void backInRollbackModeAfterAnotherProgramLeft() {
        Database::open(path)->close();
        {
            OtherProgram other(path);
            QCOMPARE(other.run(QStringLiteral("PRAGMA journal_mode=WAL")), QStringLiteral("ok wal"));
            QCOMPARE(other.run(QStringLiteral("UPDATE tblCadastro SET Nome = 'Bárbara' WHERE Rm = 1")), QStringLiteral("ok"));
        }
        DatabasePtr db = Database::open(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(20).mid(18), QByteArray("\x01\x01"));   // the header's journal mode bytes
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        checkSeesTheFile({byName(db)}, QStringLiteral("Bárbara"));
    }

    // Two copies of this program, one started before another program switched the file to
    // write-ahead-log mode and one after, each write and see every other's commits.
    void twoCopiesFollowAnotherProgramInWriteAheadLogMode() {
        DatabasePtr a = Database::open(path);
        RecordsetPtr rsA = byName(a);
        walk(*rsA, 1);
        OtherProgram other(path);
        QCOMPARE(other.run(QStringLiteral("PRAGMA journal_mode=WAL")), QStringLiteral("ok wal"));
        QTest::qWait(60);
        walk(*rsA, 1);   // the switch seen
        QCOMPARE(other.run(QStringLiteral("UPDATE tblCadastro SET Nome = 'Zz ' || Nome WHERE Rm % 7 = 0")),
                 QStringLiteral("ok"));
        DatabasePtr b = DatabaseSeam::openAsAnotherCopy(path);
        RecordsetPtr rsB = byName(b);
        walk(*rsB, 1);
        b->execute(QStringLiteral("Update tblCadastro Set Nome = 'Bárbara' Where Rm = 1"));
        a->execute(QStringLiteral("Update tblCadastro Set Nome = 'Abel' Where Rm = 2"));
        QTest::qWait(60);
        checkSeesTheFile({rsA, rsB}, QStringLiteral("Bárbara"));
        checkSeesTheFile({rsA, rsB}, QStringLiteral("Abel"));
    }
};

QTEST_GUILESS_MAIN(TestDatabaseOtherPrograms)
#include "test_databaseotherprograms.moc"
