// The SQLite connections behind the database layer: each opened one way, with the same settings,
// the same wait for another running copy and the same errors; what they read is what the file
// holds after another copy changed a table; what they hold in memory while they read.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/database/DatabaseSchema.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/TableInsert.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <chrono>
#include <future>
#include <thread>

#include "support/Alunos.h"
#include "support/Errors.h"

using namespace qv;
using qvtest::errorOf;

namespace {

// Another running copy that holds the file's write lock for a moment, on a thread of its own.
class BusyElsewhere {
public:
    explicit BusyElsewhere(const QString &path) {
        std::promise<void> locked;
        auto ready = locked.get_future();
        m_thread = std::thread([path, &locked] {
            sqlite3 *h = nullptr;
            sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
            sqlite3_exec(h, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
            locked.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close_v2(h);
        });
        ready.wait();
    }
    ~BusyElsewhere() { m_thread.join(); }

private:
    std::thread m_thread;
};

}  // namespace

class TestDatabaseConnections : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    QString path;

    RecordsetPtr open(const QString &kind, const QString &sql = QStringLiteral("Select * From Alunos Order By Rm")) {
        if (kind == QLatin1String("table")) {
            auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Rm"));
            return rs;
        }
        if (kind == QLatin1String("dynaset")) return db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        if (kind == QLatin1String("snapshot")) return db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Snapshot);
        return db->openRecordset(sql, kind == QLatin1String("sql dynaset") ? RecordsetKind::Dynaset : RecordsetKind::Snapshot);
    }

    // A change of the table's shape made by another running copy, on SQLite's own terms.
    void otherCopyRuns(const char *sql) {
        DatabasePtr other = DatabaseSeam::openAsAnotherCopy(path);
        char *message = nullptr;
        const int rc = sqlite3_exec(other->impl()->h, sql, nullptr, nullptr, &message);
        const QString why = QString::fromUtf8(message ? message : "");
        sqlite3_free(message);
        QVERIFY2(rc == SQLITE_OK, qPrintable(why));
    }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        db = Database::create(path);
        qvtest::createAlunos(*db);
    }

    void cleanup() {
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    // Another copy renamed a field: a recordset still naming it reads no text in its place (SQLite
    // would take a quoted name that matches no column for a text), whichever connection it reads
    // through, opened before the rename or after it.
    void renamedFieldIsNeverReadAsItsName_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("openedBefore");
        for (const char *kind : {"table", "dynaset", "snapshot", "sql dynaset", "sql snapshot"}) {
            QTest::addRow("%s opened before", kind) << kind << true;
            QTest::addRow("%s opened after", kind) << kind << false;
        }
    }
    void renamedFieldIsNeverReadAsItsName() {
        QFETCH(QString, kind);
        QFETCH(bool, openedBefore);
        const QString sql = QStringLiteral("Select Rm, [Nome] From Alunos Order By Rm");
        RecordsetPtr rs = openedBefore ? open(kind, sql) : nullptr;
        otherCopyRuns("ALTER TABLE Alunos RENAME COLUMN Nome TO NomeCompleto");
        QStringList read;
        const int e = errorOf([&] {
            if (!rs) rs = open(kind, sql);
            for (rs->moveFirst(); !rs->eof(); rs->moveNext()) read << rs->value(QStringLiteral("Nome")).toString();
        });
        QVERIFY2(!read.contains(QStringLiteral("Nome")), qPrintable(read.join(QLatin1Char(','))));
        // What is read is the stored names, or nothing at all.
        if (e == 0) QCOMPARE(read, (QStringList{QStringLiteral("Bruno"), QStringLiteral("Ângela"), QStringLiteral("Zé")}));
    }

    // "Select *" read again after another copy moved a field to the end of the table (as a
    // restore of an older copy appends what it lacked): each field shows its own column and a
    // find meets it there.
    void requeryReadsColumnsByName_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("sql dynaset") << "sql dynaset";
        QTest::newRow("sql snapshot") << "sql snapshot";
    }
    void requeryReadsColumnsByName() {
        QFETCH(QString, kind);
        RecordsetPtr rs = open(kind);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Bruno"));
        otherCopyRuns("ALTER TABLE Alunos DROP COLUMN Nome; ALTER TABLE Alunos ADD COLUMN Observ TEXT; "
                      "ALTER TABLE Alunos ADD COLUMN Nome VARCHAR(20); "
                      "UPDATE Alunos SET Nome = 'obs copia ' || Rm, Observ = 'outra', Pontos = Rm * 10");
        rs->requery();
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 1);
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("obs copia 1"));
        QCOMPARE(rs->value(QStringLiteral("Turma")).toString(), QStringLiteral("A"));
        QCOMPARE(rs->value(QStringLiteral("Pontos")).toInt(), 10);
        rs->findFirst(QStringLiteral("Nome = ?"), {QStringLiteral("obs copia 3")});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3);
        // A field gone from the table reads Null, the others stay in place.
        otherCopyRuns("ALTER TABLE Alunos DROP COLUMN Turma");
        rs->requery();
        QVERIFY(rs->value(QStringLiteral("Turma")).isNull());
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("obs copia 1"));
    }

    // A find over many held rows binds each row's texts in turn: one row's at a time are held.
    void findHoldsOneRowsTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("snapshot") << "snapshot";
        QTest::newRow("sql dynaset") << "sql dynaset";
    }
    void findHoldsOneRowsTexts() {
        QFETCH(QString, kind);
        db->transaction([&] {
            TableInsert add(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm"), QStringLiteral("Nome"), QStringLiteral("Turma")});
            for (int rm = 100; rm < 3100; ++rm) add.add({rm, QStringLiteral("Aluno %1").arg(rm), QStringLiteral("B")});
        });
        RecordsetPtr rs = open(kind);
        DatabaseSeam::mostBoundTextsHeld();
        rs->findFirst(QStringLiteral("Nome = ? And Turma = 'B'"), {QStringLiteral("Aluno 3099")});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Rm")).toInt(), 3099);
        QVERIFY2(DatabaseSeam::mostBoundTextsHeld() <= 4, "the texts of every row tried were held");
    }

    // The same failure raises the same error whichever way the layer opened the file.
    void oneMappingForEveryWayIn_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        for (const char *way : {"open", "widen"})
            QTest::addRow("%s, not a database", way) << way << "garbage" << int(err::UnrecognizedFormat);
        for (const char *way : {"create", "copy into"})
            QTest::addRow("%s, a missing folder", way) << way << "missing" << int(err::CannotOpen);
    }
    void oneMappingForEveryWayIn() {
        QFETCH(QString, way);
        QFETCH(QString, file);
        QFETCH(int, number);
        QString target = dir->filePath(QStringLiteral("nenhuma/copia.mdb"));
        if (file == QLatin1String("garbage")) {
            target = dir->filePath(QStringLiteral("lixo.mdb"));
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(8192, 'x'));
        }
        try {
            if (way == QLatin1String("open")) Database::open(target);
            else if (way == QLatin1String("widen")) widenTextFields(target);
            else if (way == QLatin1String("create")) Database::create(target);
            else copyDatabaseFile(path, target);
            QFAIL("nothing raised");
        } catch (const Error &e) {
            QCOMPARE(e.number(), number);
            // In Portuguese, SQLite's own words at most after it.
            QVERIFY2(e.description().startsWith(QStringLiteral("Formato")) || e.description().startsWith(QStringLiteral("Não")),
                     qPrintable(e.description()));
        }
    }

    // Every connection waits for another copy's write to end rather than failing at once.
    void everyConnectionWaitsForAnotherCopy_data() {
        QTest::addColumn<QString>("way");
        for (const char *way : {"write", "snapshot", "schema version", "widen", "copy", "examine"}) QTest::newRow(way) << way;
    }
    void everyConnectionWaitsForAnotherCopy() {
        QFETCH(QString, way);
        db->close();
        db = Database::open(path);
        const BusyElsewhere busy(path);
        const int e = errorOf([&] {
            if (way == QLatin1String("write")) {
                db->execute(QStringLiteral("Update Alunos Set Pontos = 7"));
            } else if (way == QLatin1String("snapshot")) {
                QCOMPARE(open(QStringLiteral("sql snapshot"))->recordCount(), 3);
            } else if (way == QLatin1String("schema version")) {
                fileSchemaVersion(path);
            } else if (way == QLatin1String("widen")) {
                widenTextFields(path);
            } else if (way == QLatin1String("copy")) {
                copyDatabaseFile(path, dir->filePath(QStringLiteral("copia.mdb")));
            } else {
                examineCopy(path);
            }
        });
        QCOMPARE(e, 0);
    }

    // Six connections reading the same table each keep all of it: read again, nothing is read
    // from the file a second time.
    void connectionsKeepWhatTheyRead() {
        db->transaction([&] {
            TableInsert add(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm"), QStringLiteral("Nome"), QStringLiteral("Turma")});
            const QString filler(300, QLatin1Char('x'));
            for (int rm = 100; rm < 4100; ++rm) add.add({rm, QStringLiteral("Aluno %1").arg(rm), filler.left(10)});
            db->execute(QStringLiteral("Create Table Textos(Texto memo)"));
            TableInsert text(*db, QStringLiteral("Textos"), {QStringLiteral("Texto")});
            for (int i = 0; i < 4000; ++i) text.add({filler});
        });
        // Some 390 pages: more than the pool held for six connections, less than a connection's cache.
        QVERIFY(QFileInfo(path).size() > 1400 * 1024 && QFileInfo(path).size() < 1800 * 1024);
        QList<DatabasePtr> copies;
        for (int i = 0; i < 6; ++i) copies << DatabaseSeam::openAsAnotherCopy(path);
        const auto readAll = [&](int pass) {
            for (const DatabasePtr &c : std::as_const(copies)) {
                int misses = 0, most = 0;
                sqlite3_db_status(c->impl()->h, SQLITE_DBSTATUS_CACHE_MISS, &misses, &most, 1);
                QCOMPARE(c->scalar(QStringLiteral("Select Sum(Len(Texto)) From Textos")).toInt(), 4000 * 300);
                QVERIFY(c->scalar(QStringLiteral("Select Count(*) From Alunos Where Nome Like '*1*'")).toInt() > 0);
                sqlite3_db_status(c->impl()->h, SQLITE_DBSTATUS_CACHE_MISS, &misses, &most, 0);
                if (pass == 2) QCOMPARE(misses, 0);
            }
        };
        readAll(1);
        readAll(2);
    }
};

QTEST_MAIN(TestDatabaseConnections)
#include "test_databaseconnections.moc"
