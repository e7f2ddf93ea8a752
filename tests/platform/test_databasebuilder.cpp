// Building a database file from schema files.
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
void write(const QString &path, const QByteArray &text) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
// The versions file of a scratch schema folder holding `files`.
void versions(const QTemporaryDir &dir, const QByteArray &files) {
    write(dir.filePath("versions"), "files " + files + "\n7 3 0\n");
}
}  // namespace

class TestDatabaseBuilder : public QObject {
    Q_OBJECT
private slots:
    // The versions file lists 02_b.sql before 01_a.sql, yet 02_b.sql inserts into the table that
    // 01_a.sql creates. The build can only succeed if the files run in name order, not in the
    // order the versions file lists them.
    void buildsFilesInNameOrder() {
        QTemporaryDir dir;
        write(dir.filePath("02_b.sql"),
              "-- the second file uses the first one's table\n"
              "Insert Into Estados (Sigla, Estado)\n  Values ('SP', 'São Paulo');\n");
        // This splits statements under strain: a semicolon inside a quoted text, a double dash
        // inside a quoted text, a comment after a statement on the same line, and a blank line.
        // None of these may cut a statement short or drop part of it.
        write(dir.filePath("01_a.sql"),
              "-- states\nCreate Table Estados (Sigla varchar(2), Estado varchar(25));\n"
              "Create Unique Index Estados on Estados(Sigla);\n\n"
              "Insert Into Estados (Sigla, Estado) Values ('AC', 'Acre; o primeiro'); -- the first\n"
              "Insert Into Estados (Sigla, Estado) Values ('RJ', 'Rio -- de Janeiro');\n");
        versions(dir, "02_b.sql 01_a.sql");
        const QString target = dir.filePath("out/quorvantis.mdb");
        // The target sits in a subfolder, so that folder is made here; buildDatabase is handed
        // only the file path.
        QDir().mkpath(dir.filePath("out"));
        qv::buildDatabase(dir.path(), target);
        qv::DatabasePtr db = qv::Database::open(target);
        // Three rows: AC and RJ come from 01_a.sql, SP from 02_b.sql. The lower-case table name in
        // the query still finds Estados.
        QCOMPARE(db->scalar("Select count(*) From estados").toInt(), 3);
        QCOMPARE(db->scalar("Select Estado From Estados Where Sigla = 'RJ'").toString(), QStringLiteral("Rio -- de Janeiro"));
        QCOMPARE(db->scalar("Select Estado From Estados Where Sigla = ?", {"AC"}).toString(),
                 QStringLiteral("Acre; o primeiro"));
        // An index may carry the same name as its own table.
        QCOMPARE(db->indexNames("Estados"), QStringList{"Estados"});
        QCOMPARE(db->scalar("PRAGMA user_version").toInt(), 7);
        QVERIFY(db->integrityOk());
        // The built file reports SQLite's delete journal mode rather than WAL; the comparison
        // ignores case.
        QCOMPARE(db->scalar("PRAGMA journal_mode").toString().toLower(), QStringLiteral("delete"));
    }

    // Creating table A twice fails at the second statement. The error carries TableExists, its
    // description names the schema file the statement came from, and no partly built target is
    // left behind.
    void failingStatementLeavesNoFile() {
        QTemporaryDir dir;
        write(dir.filePath("01.sql"), "Create Table A (x long);\nCreate Table A (y long);\n");
        versions(dir, "01.sql");
        const QString target = dir.filePath("quorvantis.mdb");
        try {
            qv::buildDatabase(dir.path(), target);
            QFAIL("no error");
        } catch (const qv::Error &e) {
            QCOMPARE(e.number(), qv::err::TableExists);
            QVERIFY(e.description().contains("01.sql"));
        }
        QVERIFY(!QFile::exists(target));
    }

    // A file already at the target path makes the build raise, and that file still holds exactly
    // the four bytes "mine" afterwards.
    void neverOverwrites() {
        QTemporaryDir dir;
        write(dir.filePath("01.sql"), "Create Table A (x long);\n");
        versions(dir, "01.sql");
        const QString target = dir.filePath("quorvantis.mdb");
        write(target, "mine");
        QVERIFY_THROWS_EXCEPTION(qv::Error, qv::buildDatabase(dir.path(), target));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
    }

    // The schema files and their versions are one thing: a folder lacking a part, or holding a
    // file its versions do not name, is refused naming it, and nothing is made.
    void incompleteSchemaFolderRefused_data() {
        // Each row gives three things: a file left out of the copy (or none), an extra file to add
        // (or none), and a text the error description must contain.
        QTest::addColumn<QString>("falta");
        QTest::addColumn<QString>("sobra");
        QTest::addColumn<QString>("nomeado");
        QTest::newRow("sem versions") << "versions" << "" << "falta o arquivo versions";
        QTest::newRow("sem uma parte") << "03_students.sql" << "" << "falta o arquivo 03_students.sql";
        QTest::newRow("parte não declarada") << "" << "10_extra.sql" << "10_extra.sql";
    }
    void incompleteSchemaFolderRefused() {
        QFETCH(QString, falta);
        QFETCH(QString, sobra);
        QFETCH(QString, nomeado);
        QTemporaryDir dir;
        // The scratch folder starts from the project's own schema folder, which must hold a
        // versions file. Every file in it except the one left out is copied over.
        const QDir entregue(qv::schemaFolder());
        QVERIFY(entregue.exists("versions"));
        for (const QString &nome : entregue.entryList(QDir::Files))
            if (nome != falta) QVERIFY(QFile::copy(entregue.filePath(nome), dir.filePath(nome)));
        // The extra file holds valid SQL, so a refusal can only come from the versions file not
        // naming it.
        if (!sobra.isEmpty()) write(dir.filePath(sobra), "Create Table Extra (x long);\n");
        const QString target = dir.filePath("out.mdb");
        try {
            qv::buildDatabase(dir.path(), target);
            QFAIL("an incomplete schema folder was built");
        } catch (const qv::Error &e) {
            QVERIFY2(e.description().contains(nomeado), qPrintable(e.description()));
        }
        QVERIFY(!QFile::exists(target));
    }

    // The project's real schema builds into a fresh file. The result has tblCadastro with its Org
    // index, and Estados with 27 rows.
    void projectSchemaBuilds() {
        QTemporaryDir dir;
        const QString target = dir.filePath("quorvantis.mdb");
        qv::buildDatabase(qv::schemaFolder(), target);
        qv::DatabasePtr db = qv::Database::open(target);
        QVERIFY(db->hasTable("tblCadastro"));
        QVERIFY(db->indexNames("tblCadastro").contains("Org"));
        QCOMPARE(db->scalar("Select count(*) From Estados").toInt(), 27);
        // group_concat joins the sql text of every schema object into one string, so a single
        // contains check covers all of them. It skips Null entries, such as those of automatic
        // indexes.
        const QString sql = db->scalar("Select group_concat(sql, ' ') From sqlite_master").toString();
        QVERIFY(!sql.contains("QV_PT"));
    }
};

QTEST_MAIN(TestDatabaseBuilder)
#include "test_databasebuilder.moc"
