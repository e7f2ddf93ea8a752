// Walks of a table recordset in index order while the table changes under them: another program
// (a real second process, Python's sqlite3 module) deleting, renaming and adding students, in the
// rollback journal's mode and in write-ahead-log mode; and this program's own changes. A walk
// meets every student that exists from its start to its end exactly once, in the order of its
// index; a student changed meanwhile at most once; and it always ends.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"
#include "support/CadastroDeNomes.h"
#include "support/OutroPrograma.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace qv;

namespace {

constexpr int Students = 3000;

using Student = qvtest::AlunoDoCadastro;

QList<Student> plainOrder(const QString &path) { return qvtest::ordemPorNome(path); }

// The Rm of those students not in `changed`, in that order (backwards when dir < 0).
QList<int> unchanged(const QList<Student> &order, const QSet<int> &changed, int dir) {
    QList<int> out;
    for (const Student &s : order)
        if (!changed.contains(s.rm)) out.append(s.rm);
    if (dir < 0) std::reverse(out.begin(), out.end());
    return out;
}

// What is wrong with a walk that met `met`: a student met twice, one met that never existed, or
// the students nobody changed not each met once in their order. Empty when nothing is.
QString faultOf(const QList<int> &met, const QList<int> &expected, const QSet<int> &changed,
                const QSet<int> &existed) {
    QSet<int> seen;
    QList<int> steady;
    for (int rm : met) {
        if (seen.contains(rm)) return QStringLiteral("o aluno %1 duas vezes").arg(rm);
        if (!existed.contains(rm)) return QStringLiteral("o aluno %1, que não existiu").arg(rm);
        seen.insert(rm);
        if (!changed.contains(rm)) steady.append(rm);
    }
    if (steady == expected) return QString();
    qsizetype k = 0;
    while (k < steady.size() && k < expected.size() && steady[k] == expected[k]) ++k;
    return QStringLiteral("%1 de %2 alunos não alterados; diferem a partir do %3º (%4 em vez de %5)")
        .arg(steady.size())
        .arg(expected.size())
        .arg(k + 1)
        .arg(k < steady.size() ? QString::number(steady[k]) : QStringLiteral("o fim"))
        .arg(k < expected.size() ? QString::number(expected[k]) : QStringLiteral("o fim"));
}

}  // namespace

class TestDatabaseWalks : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString path;

    RecordsetPtr byName(const DatabasePtr &db) {
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        return rs;
    }

    // The other program switches the file to `mode`; the program, walking once, sees it.
    void switchMode(qvtest::OutroProgramaAberto &other, const DatabasePtr &db, const QString &mode) {
        QCOMPARE(other.run(QStringLiteral("PRAGMA journal_mode=%1").arg(mode)), QStringLiteral("ok ") + mode);
        QCOMPARE(other.run(QStringLiteral("PRAGMA synchronous=OFF")), QStringLiteral("ok"));
        QTest::qWait(60);   // others' commits show "within a moment"
        RecordsetPtr rs = byName(db);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {}
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) QSKIP("python3 is not installed");
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        qvtest::criaCadastroDeNomes(path, Students, true);
    }

    void cleanup() {
        Database::closeAll();
        dir.reset();
    }

    // Another program deletes or renames a student while a walk by name is under way (`at`
    // students met), the one `target` places into the order; the walk goes on to the end (with
    // `removing`, deleting that student through the walking recordset when it meets it, and asking
    // for EOF there). Compared with the order plain SQLite gives right after that commit: every
    // other student met once, in that order, and the one changed at most once.
    void walkMeetsEveryStudentWhileAnotherProgramChanges_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("change");   // %1 the student's rowid
        QTest::addColumn<bool>("removing");
        const QString remove = QStringLiteral("DELETE FROM tblCadastro WHERE rowid = %1");
        const QString toTheEnd = QStringLiteral("UPDATE tblCadastro SET Nome = 'Zz ' || Nome WHERE rowid = %1");
        const QString toTheStart = QStringLiteral("UPDATE tblCadastro SET Nome = 'Aa ' || Nome WHERE rowid = %1");
        for (const char *mode : {"delete", "wal"}) {
            QTest::addRow("apaga o 100º logo no começo, %s", mode) << mode << 1 << 100 << remove << false;
            QTest::addRow("apaga o 1.000º logo no começo, %s", mode) << mode << 1 << 1000 << remove << false;
            QTest::addRow("apaga o seguinte, no meio, %s", mode) << mode << 500 << 1 << remove << false;
            QTest::addRow("apaga o atual, %s", mode) << mode << 500 << 0 << remove << false;
            QTest::addRow("renomeia um adiante para o fim, %s", mode) << mode << 1 << 100 << toTheEnd << false;
            QTest::addRow("renomeia um adiante para o começo, %s", mode) << mode << 500 << 200 << toTheStart << false;
            QTest::addRow("renomeia o atual para o fim, %s", mode) << mode << 500 << 0 << toTheEnd << false;
            QTest::addRow("renomeia um já visto para o fim, %s", mode) << mode << 500 << -300 << toTheEnd << false;
            QTest::addRow("renomeia um adiante, que o percurso apaga, %s", mode) << mode << 1 << 60 << toTheEnd << true;
        }
    }
    void walkMeetsEveryStudentWhileAnotherProgramChanges() {
        QFETCH(QString, mode);
        QFETCH(int, at);
        QFETCH(int, target);
        QFETCH(QString, change);
        QFETCH(bool, removing);
        DatabasePtr db = Database::open(path);
        qvtest::OutroProgramaAberto other(path);
        switchMode(other, db, mode);
        const QList<Student> before = plainOrder(path);
        QSet<int> existed;
        for (const Student &s : before) existed.insert(s.rm);
        // Opened afresh, the recordset has just asked the file: the other program's commit comes
        // before it asks again, as one may at any moment of a walk.
        RecordsetPtr rs = byName(db);
        QList<int> met;
        rs->moveFirst();
        for (int k = 1; k < at; ++k, rs->moveNext()) met.append(rs->value(QStringLiteral("Rm")).toInt());
        met.append(rs->value(QStringLiteral("Rm")).toInt());
        const Student &changed = before[at - 1 + target];
        QCOMPARE(other.run(change.arg(changed.rowid)), QStringLiteral("ok"));
        for (rs->moveNext(); !rs->eof() && met.size() < 3 * Students; rs->moveNext()) {
            met.append(rs->value(QStringLiteral("Rm")).toInt());
            if (removing && met.last() == changed.rm) {
                rs->remove();
                QVERIFY(!rs->eof());   // asked before moving on: the record after it is there
            }
        }
        QVERIFY2(met.size() < 3 * Students, "the walk did not end");
        const QList<Student> after = plainOrder(path);   // nothing else changed since that commit
        const QSet<int> touched{changed.rm};
        const QString fault = faultOf(met, unchanged(after, touched, 1), touched, existed);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // A second program commits renames, additions and deletions (one student or many at once; in
    // write-ahead-log mode with checkpoints) for the whole time, while walks by name go on, both
    // ways: each ends and meets every student it never touches exactly once, in order, and no
    // student twice. QV_AGITACAO_SEGUNDOS lengthens it (the seconds of each mode; QtTest stops a
    // test function after QTEST_FUNCTION_TIMEOUT ms, 300,000 unless told).
    void walksHoldWhileAnotherProgramChurns_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("delete") << "delete";
        QTest::newRow("wal") << "wal";
    }
    void walksHoldWhileAnotherProgramChurns() {
        QFETCH(QString, mode);
        const int seconds = qEnvironmentVariableIsSet("QV_AGITACAO_SEGUNDOS")
                                ? qEnvironmentVariableIntValue("QV_AGITACAO_SEGUNDOS")
                                : 6;
        DatabasePtr db = Database::open(path);
        {
            qvtest::OutroProgramaAberto other(path);
            switchMode(other, db, mode);
        }
        // It touches only students whose Rm is a multiple of 4 and those it adds (Rm from 100,001).
        const auto touches = [](int rm) { return rm % 4 == 0 || rm > 100000; };
        QSet<int> touchable, existed;
        QList<Student> steadyOrder;
        for (const Student &s : plainOrder(path)) {
            if (!touches(s.rm)) steadyOrder.append(s);
            else touchable.insert(s.rm);
        }
        QProcess churn;
        churn.setProcessChannelMode(QProcess::MergedChannels);
        churn.start(QStringLiteral("python3"),
                    {QStringLiteral("-c"),
                     QStringLiteral(
                         "import sqlite3, sys, time, random\n"
                         "c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=20)\n"
                         "c.execute('PRAGMA synchronous=OFF')\n"
                         "wal = sys.argv[2] == 'wal'\n"
                         "names = ['ana', 'Ângela', 'ÁLVARO', 'Bruno', 'beatriz', 'Zé', 'zélia', 'José', 'Íris', 'aaron']\n"
                         "end = time.time() + float(sys.argv[3])\n"
                         "new = 100001\n"
                         "commits = 0\n"
                         "def name():\n"
                         "    return '%s %d' % (random.choice(names), random.randrange(4000))\n"
                         "def some():\n"
                         "    return 4 * random.randrange(1, 750)\n"
                         "while time.time() < end:\n"
                         "    k = random.randrange(100)\n"
                         "    if k < 40:\n"
                         "        c.execute('UPDATE tblCadastro SET Nome = ? WHERE Rm = ?', (name(), some()))\n"
                         "    elif k < 60:\n"
                         "        c.execute('INSERT INTO tblCadastro (Rm, Nome) VALUES (?, ?)', (new, name())); new += 1\n"
                         "    elif k < 80:\n"
                         "        c.execute('DELETE FROM tblCadastro WHERE Rm = (SELECT Rm FROM tblCadastro WHERE Rm % 4 = 0 "
                         "OR Rm > 100000 ORDER BY random() LIMIT 1)')\n"
                         "    elif k < 90:\n"
                         "        c.execute('BEGIN')\n"
                         "        for i in range(random.randrange(2, 12)):\n"
                         "            c.execute('UPDATE tblCadastro SET Nome = ? WHERE Rm = ?', (name(), some()))\n"
                         "            if random.randrange(3) == 0:\n"
                         "                c.execute('INSERT OR IGNORE INTO tblCadastro (Rm, Nome) VALUES (?, ?)', (some(), name()))\n"
                         "        c.execute('COMMIT')\n"
                         "    elif k < 95:\n"
                         "        c.execute(\"UPDATE tblCadastro SET Nome = 'Aa ' || Nome WHERE Rm % 4 = 0 AND abs(random()) % 3 = 0 "
                         "AND Nome NOT LIKE 'Aa %'\")\n"
                         "    elif wal:\n"
                         "        c.execute('PRAGMA wal_checkpoint(TRUNCATE)')\n"
                         "    commits += 1\n"
                         "    time.sleep(random.random() * 0.004)\n"
                         "print(commits, 'commits', flush=True)\n"),
                     path, mode, QString::number(seconds)});
        QVERIFY(churn.waitForStarted());
        int walks = 0, faults = 0, deletedAsRead = 0;
        QString first;
        QElapsedTimer clock;
        clock.start();
        while (churn.state() != QProcess::NotRunning && clock.elapsed() < 1000 * (seconds + 60)) {
            const int dir = walks % 2 ? -1 : 1;
            QList<int> steady;
            for (const Student &s : std::as_const(steadyOrder)) steady.append(s.rm);
            if (dir < 0) std::reverse(steady.begin(), steady.end());
            RecordsetPtr rs = byName(db);
            QList<int> met;
            QSet<int> maybe = touchable;   // every student it may have added, deleted or renamed
            dir > 0 ? rs->moveFirst() : rs->moveLast();
            while (!(dir > 0 ? rs->eof() : rs->bof()) && met.size() < 3 * Students) {
                try {
                    const int rm = rs->value(QStringLiteral("Rm")).toInt();
                    met.append(rm);
                    if (touches(rm)) maybe.insert(rm);
                } catch (const Error &e) {
                    // Deleted between the move and the reading of it (so one the other program
                    // touched): the engine says so, and the walk goes on.
                    if (!e.is(err::RecordDeleted)) throw;
                    ++deletedAsRead;
                }
                dir > 0 ? rs->moveNext() : rs->movePrevious();
            }
            ++walks;
            QSet<int> all = maybe;
            for (int rm : std::as_const(steady)) all.insert(rm);
            QString fault = met.size() >= 3 * Students ? QStringLiteral("não terminou")
                                                       : faultOf(met, steady, maybe, all);
            if (!fault.isEmpty()) {
                ++faults;
                if (first.isEmpty()) first = QStringLiteral("%1 (%2)").arg(fault, dir > 0 ? "para a frente" : "para trás");
            }
            QCoreApplication::processEvents();
        }
        QVERIFY(churn.state() == QProcess::NotRunning || churn.waitForFinished(60000));
        const QString said = QString::fromUtf8(churn.readAll()).trimmed();
        QVERIFY2(said.endsWith(QLatin1String("commits")), qPrintable(said));
        qInfo("%s: %d percursos, %d alunos apagados ao serem lidos, %s", qPrintable(mode), walks, deletedAsRead,
              qPrintable(said));
        QVERIFY2(faults == 0, qPrintable(QStringLiteral("%1 de %2 percursos errados; o primeiro: %3").arg(faults).arg(walks).arg(first)));
    }

    // Opened on an empty table, a table recordset stands at its end until it moves (or is read
    // again), whatever is added meanwhile: by another handle of this program (a statement or
    // another recordset's AddNew) or by another program, in whatever order it is then set to.
    void openedOnAnEmptyTableStaysAtItsEnd_data() {
        QTest::addColumn<QString>("adder");
        QTest::addColumn<QString>("index");
        for (const char *adder : {"execute", "addNew", "outro programa"})
            for (const char *index : {"", "Nome", "RM"}) QTest::addRow("%s, índice '%s'", adder, index) << adder << index;
    }
    void openedOnAnEmptyTableStaysAtItsEnd() {
        QFETCH(QString, adder);
        QFETCH(QString, index);
        DatabasePtr db = Database::open(path);
        db->execute(QStringLiteral("Delete From tblCadastro"));
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        DatabasePtr another = Database::open(path);
        if (adder == QLatin1String("execute")) {
            another->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (1, 'Novo')"));
        } else if (adder == QLatin1String("addNew")) {
            RecordsetPtr adding = another->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
            adding->addNew();
            adding->setValue(QStringLiteral("Rm"), 1);
            adding->setValue(QStringLiteral("Nome"), QStringLiteral("Novo"));
            adding->update();
        } else {
            qvtest::python(path, QStringLiteral("c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (1, 'Novo')\")"));
            QTest::qWait(60);   // others' commits show "within a moment"
        }
        if (!index.isEmpty()) rs->setIndex(index);
        QVERIFY(rs->eof());
        QVERIFY(rs->bof());
        rs->moveFirst();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Novo"));
    }

    // This program empties the table with a Delete of no condition (SQLite empties it without
    // telling of each row) and adds a record: it gets rowid 1, which the walk stood on, and the
    // walk meets it.
    void walkMeetsARecordAddedAfterTheTableWasEmptied_data() {
        QTest::addColumn<QString>("index");
        QTest::newRow("Nome") << "Nome";
        QTest::newRow("RM") << "RM";
    }
    void walkMeetsARecordAddedAfterTheTableWasEmptied() {
        QFETCH(QString, index);
        DatabasePtr db = Database::open(path);
        const int firstRm = db->scalar(QStringLiteral("Select Rm From tblCadastro Where rowid = 1")).toInt();
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(index);
        for (rs->moveFirst(); rs->value(QStringLiteral("Rm")).toInt() != firstRm; rs->moveNext()) {}
        db->execute(QStringLiteral("Delete From tblCadastro"));
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (5000, 'Zz Novo')"));
        QCOMPARE(db->scalar(QStringLiteral("Select rowid From tblCadastro Where Rm = 5000")).toLongLong(), 1);
        rs->moveNext();
        QVERIFY(!rs->eof());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 5000);
        rs->moveNext();
        QVERIFY(rs->eof());
    }

    // Another program empties the table the moment after this program found rows in it: a table
    // recordset opened right then still stands at its end when this program adds a record.
    void openedRightAfterAnotherProgramEmptiedItStaysAtItsEnd_data() {
        QTest::addColumn<QString>("mode");
        QTest::newRow("delete") << "delete";
        QTest::newRow("wal") << "wal";
    }
    void openedRightAfterAnotherProgramEmptiedItStaysAtItsEnd() {
        QFETCH(QString, mode);
        DatabasePtr db = Database::open(path);
        qvtest::OutroProgramaAberto other(path);
        switchMode(other, db, mode);
        RecordsetPtr full = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        QVERIFY(!full->eof());
        RecordsetPtr again = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        QCOMPARE(other.run(QStringLiteral("DELETE FROM tblCadastro")), QStringLiteral("ok"));
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (1, 'Novo')"));
        QVERIFY(rs->eof());
        QVERIFY(rs->bof());
    }

    // This program deletes the last record a walk stood on (the current one), and `others` more,
    // and adds another: SQLite gives the new one the same rowid, and the walk meets it (once) where
    // its key puts it; in stored order, where the deleted one stood.
    void walkMeetsARecordAddedUnderADeletedRowid_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("throughTheWalk");   // deleted through the walking recordset, else by a statement
        QTest::addColumn<int>("others");
        for (const char *index : {"Nome", "RM", ""})
            for (int others : {0, 600}) {
                QTest::addRow("'%s', Delete do próprio recordset, mais %d", index, others) << index << true << others;
                QTest::addRow("'%s', Delete por instrução, mais %d", index, others) << index << false << others;
            }
    }
    void walkMeetsARecordAddedUnderADeletedRowid() {
        QFETCH(QString, index);
        QFETCH(bool, throughTheWalk);
        QFETCH(int, others);
        DatabasePtr db = Database::open(path);
        const qint64 last = db->scalar(QStringLiteral("Select max(rowid) From tblCadastro")).toLongLong();
        const int lastRm = db->scalar(QStringLiteral("Select Rm From tblCadastro Where rowid = ?"), {last}).toInt();
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(index);
        rs->moveFirst();
        while (rs->value(QStringLiteral("Rm")).toInt() != lastRm) rs->moveNext();
        if (throughTheWalk) rs->remove();
        else db->execute(QStringLiteral("Delete From tblCadastro Where Rm = ?"), {lastRm});
        db->execute(QStringLiteral("Delete From tblCadastro Where rowid <= ?"), {others});
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (5000, 'Zz Novo')"));
        QCOMPARE(db->scalar(QStringLiteral("Select rowid From tblCadastro Where Rm = 5000")).toLongLong(), last);
        QList<int> rest;
        for (rs->moveNext(); !rs->eof() && rest.size() < 3 * Students; rs->moveNext())
            rest.append(rs->value(QStringLiteral("Rm")).toInt());
        QVERIFY(!rest.isEmpty());
        QCOMPARE(rest.last(), 5000);
        QCOMPARE(rest.count(5000), 1);
    }

    // This program's own edit of the key a walk goes by, through the walking recordset: the record
    // stands where its new key puts it and the walk goes on from there, passing over the records
    // it already stood on (the engine met them again).
    void ownEditOfTheWalkedKeyPassesOverRecordsMet_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("key");   // sorts before every record
        QTest::newRow("RM") << "RM" << "Rm" << QVariant(0);
        QTest::newRow("Nome") << "Nome" << "Nome" << QVariant(QStringLiteral("Aa"));
    }
    void ownEditOfTheWalkedKeyPassesOverRecordsMet() {
        QFETCH(QString, index);
        QFETCH(QString, field);
        QFETCH(QVariant, key);
        DatabasePtr db = Database::open(path);
        RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), RecordsetKind::Table);
        rs->setIndex(index);
        QList<Bookmark> order;
        for (rs->moveFirst(); order.size() < 4; rs->moveNext()) order.append(rs->bookmark());
        rs->moveFirst();
        rs->moveNext();
        rs->moveNext();   // the third
        rs->edit();
        rs->setValue(field, key);
        rs->update();
        QCOMPARE(rs->bookmark(), order[2]);
        rs->moveNext();
        QCOMPARE(rs->bookmark(), order[3]);   // not order[0], met already
    }
};

QTEST_GUILESS_MAIN(TestDatabaseWalks)
#include "test_databasewalks.moc"
