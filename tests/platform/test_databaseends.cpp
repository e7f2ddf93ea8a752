// Where the database layer's work ends: a handle closed under a read or inside a transaction,
// a rollback under open recordsets, a transaction SQLite gave up by itself, a key written by
// different paths, and the failures SQLite reports, as they reach the windows.
#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/Query.h"
#include "platform/database/TableInsert.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

#include "support/Alunos.h"
#include "support/Errors.h"

using namespace qv;
using qvtest::errorOf;

class TestDatabaseEnds : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    DatabasePtr db;
    QString path;

    // Counts rows through DatabaseSeam::openAsAnotherCopy rather than db, so the count is what
    // that separate opening finds in the file. For example, stored("Pontos = 7") runs "Select
    // Count(*) From Alunos Where Pontos = 7".
    int stored(const QString &where = QStringLiteral("1 = 1")) {
        auto other = DatabaseSeam::openAsAnotherCopy(path);
        return other->scalar(QStringLiteral("Select Count(*) From Alunos Where ") + where).toInt();
    }

    // "Rm Nome" of every record, in Rm order.
    static QStringList rowsOf(const RecordsetPtr &rs) {
        QStringList out;
        // An empty recordset gives an empty list without any move being made on it.
        if (rs->recordCount() == 0) return out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->value(QStringLiteral("Rm")).toString() + QLatin1Char(' ') + rs->value(QStringLiteral("Nome")).toString();
        // Sorts on the number before the first space, so "10 X" follows "9 Y", which a plain
        // string sort would reverse. This also makes the result independent of the order the
        // recordset kind walks in.
        std::sort(out.begin(), out.end(), [](const QString &a, const QString &b) {
            return a.section(QLatin1Char(' '), 0, 0).toInt() < b.section(QLatin1Char(' '), 0, 0).toInt();
        });
        return out;
    }

    // The stored rows as another opening of the file reads them, in the same "Rm Nome" form as
    // rowsOf, so lists from both can be compared directly.
    QStringList storedRows() {
        auto other = DatabaseSeam::openAsAnotherCopy(path);
        return rowsOf(other->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Snapshot));
    }

    // "table" gives a Table recordset on the Rm index. "dynaset" gives the whole table. "sql
    // dynaset" and any other string run the parameterized Turma = 'A' query, as a Dynaset for the
    // first and as a Snapshot for the rest.
    RecordsetPtr open(const QString &kind) {
        if (kind == QLatin1String("table")) {
            auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Rm"));
            return rs;
        }
        if (kind == QLatin1String("dynaset")) return db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        const auto k = kind == QLatin1String("sql dynaset") ? RecordsetKind::Dynaset : RecordsetKind::Snapshot;
        return db->openRecordset(QStringLiteral("Select * From Alunos Where Turma = ? Order By Rm"), k,
                                 {QStringLiteral("A")});
    }

private slots:
    // Runs before every test function, so each one starts on a new temporary file that holds the
    // Alunos rows and two Usuarios rows.
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("quorvantis.mdb"));
        db = Database::create(path);
        qvtest::createAlunos(*db);
        db->execute(QStringLiteral("Create Table Usuarios(Nome varchar(10), Senha varchar(7))"));
        // uniqueKeyOneRuleForEveryPath depends on this index, and on the two rows below, as its
        // starting state of two names.
        db->execute(QStringLiteral("Create Unique Index Usuarios on Usuarios(Nome)"));
        db->execute(QStringLiteral("Insert Into Usuarios Values (?, 'x'), (?, 'y')"),
                    {QStringLiteral("João"), QStringLiteral("Maria")});
    }

    void cleanup() {
        // Detaches the progress handler that commitNeverStoresATailSQLiteRolledBack puts on the
        // raw sqlite3 handle. That handle can only be reached while db is still open.
        if (db && db->isOpen()) sqlite3_progress_handler(db->impl()->h, 0, nullptr, nullptr);
        // Closes every connection before the directory is removed, so no handle still refers to
        // the file when it goes.
        Database::closeAll();
        db.reset();
        dir.reset();
    }

    // A read in the middle of its rows holds the file: closing its handle lets it go, whether the
    // connection closes with the handle or another handle keeps it.
    void closingAHandleFreesTheFile_data() {
        QTest::addColumn<bool>("anotherHandle");
        QTest::newRow("the last handle, a statement of its own") << false;
        QTest::newRow("another handle keeps the connection") << true;
    }
    void closingAHandleFreesTheFile() {
        QFETCH(bool, anotherHandle);
        // In the second row, keep holds the connection open after db's handle is closed.
        DatabasePtr keep = anotherHandle ? Database::open(path) : nullptr;
        const QString select = QStringLiteral("Select Rm From Alunos Order By Rm");
        // Two statements with the same text, each stepped once below, so both are in the middle of
        // their rows when the handle closes.
        auto first = std::make_unique<Query>(*db, select);
        auto second = std::make_unique<Query>(*db, select);   // the same text twice at once
        QVERIFY(first->next());
        QVERIFY(second->next());
        db->close();
        auto other = DatabaseSeam::openAsAnotherCopy(path);
        // The other copy's write must succeed (errorOf gives 0) while first and second still
        // exist, which shows the close alone released the file.
        QCOMPARE(errorOf([&] { other->execute(QStringLiteral("Update Alunos Set Pontos = 7")); }), 0);
        // Destroying the queries afterwards must not disturb the committed update. All three rows
        // keep Pontos = 7.
        first.reset();
        second.reset();
        QCOMPARE(stored(QStringLiteral("Pontos = 7")), 3);
    }

    void rollbackLeavesOnlyStoredRows_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        // Nine rows, one for each pair of kind and change, plus the snapshot row added below.
        for (const char *kind : {"table", "dynaset", "sql dynaset"})
            for (const char *change : {"add", "edit", "delete"})
                QTest::addRow("%s, %s", kind, change) << kind << change;
        QTest::newRow("sql snapshot opened inside") << "sql snapshot" << "add";
    }
    void rollbackLeavesOnlyStoredRows() {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        // A snapshot is opened only inside the transaction, after the insert, so at first it sees
        // the row that will be rolled back.
        const bool inside = kind == QLatin1String("sql snapshot");
        // Every other kind is opened before the transaction starts and must survive the rollback.
        RecordsetPtr rs = inside ? nullptr : open(kind);
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         if (inside) {
                             db->execute(QStringLiteral("Insert Into Alunos (Rm, Nome, Turma) Values (9, 'Fantasma', 'A')"));
                             rs = open(kind);
                             QCOMPARE(rs->recordCount(), 4);
                         } else if (change == QLatin1String("add")) {
                             rs->addNew();
                             rs->setValue(QStringLiteral("Rm"), 9);
                             rs->setValue(QStringLiteral("Nome"), QStringLiteral("Fantasma"));
                             rs->setValue(QStringLiteral("Turma"), QStringLiteral("A"));
                             rs->update();
                             QCOMPARE(rs->recordCount(), 4);
                         } else {
                             // Edit and delete act on the last record.
                             rs->moveLast();
                             if (change == QLatin1String("edit")) {
                                 rs->edit();
                                 rs->setValue(QStringLiteral("Nome"), QStringLiteral("Fantasma"));
                                 rs->update();
                                 // Moving off the edited row makes the test check the recordset
                                 // after the rollback, not a pending row it still stands on.
                                 rs->moveFirst();
                             } else {
                                 rs->remove();
                                 QCOMPARE(rs->recordCount(), 2);
                             }
                         }
                         // The exception makes transaction roll back, and errorOf reports its
                         // number, Generic.
                         throw Error(err::Generic, QStringLiteral("falha"));
                     });
                 }),
                 int(err::Generic));
        const QStringList want{QStringLiteral("1 Bruno"), QStringLiteral("2 Ângela"), QStringLiteral("3 Zé")};
        QCOMPARE(storedRows(), want);
        // The recordset itself, opened before or inside the transaction, must drop the uncommitted
        // row or change. It must show three rows again and end on Zé.
        QCOMPARE(rs->recordCount(), 3);
        QCOMPARE(rowsOf(rs), want);
        rs->moveLast();
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Zé"));
    }

    // A forward-only read ends with its handle, as recordsets do, while another handle keeps the
    // connection open.
    void queryEndsWithItsHandle() {
        DatabasePtr keep = Database::open(path);
        Query q(*db, QStringLiteral("Select Rm From Alunos Order By Rm"));
        QVERIFY(q.next());
        db->close();
        // The first next after the close raises ObjectInvalid. The one after it just returns
        // false, as shown next.
        QCOMPARE(errorOf([&] { q.next(); }), int(err::ObjectInvalid));
        QVERIFY(!q.next());
        // keep's connection is unaffected by db's close.
        QCOMPARE(keep->scalar(QStringLiteral("Select Count(*) From Alunos")).toInt(), 3);
    }

    // The handle holding a transaction closed inside it: a handle opened afterwards, until the
    // transaction's function returns, writes nothing.
    void handleOpenedAfterTheOwnerClosedWritesNothing_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("anotherHandle");
        for (const char *write : {"execute", "recordset", "insert"}) {
            QTest::addRow("%s, the owner was the last handle", write) << write << false;
            QTest::addRow("%s, another handle was open", write) << write << true;
        }
    }
    void handleOpenedAfterTheOwnerClosedWritesNothing() {
        QFETCH(QString, write);
        QFETCH(bool, anotherHandle);
        DatabasePtr keep = anotherHandle ? Database::open(path) : nullptr;
        int writeError = -1;
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         // A write made before the owner closes its handle inside the transaction.
                         // It must not be stored either.
                         db->execute(QStringLiteral("Update Alunos Set Pontos = 1 Where Rm = 1"));
                         db->close();
                         // This inner errorOf catches the late handle's failure, so the
                         // ObjectInvalid the outer errorOf sees comes from db's side of the
                         // transaction.
                         writeError = errorOf([&] {
                             DatabasePtr late = Database::open(path);
                             if (write == QLatin1String("execute")) {
                                 late->execute(QStringLiteral("Update Alunos Set Pontos = 2 Where Rm = 2"));
                             } else if (write == QLatin1String("recordset")) {
                                 auto rs = late->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
                                 rs->addNew();
                                 rs->setValue(QStringLiteral("Rm"), 9);
                                 rs->update();
                             } else {
                                 // The TableInsert path writes only Rm, which is why every write
                                 // path here is detected by Rm = 9 or by Pontos <> 0.
                                 TableInsert add(*late, QStringLiteral("Alunos"), {QStringLiteral("Rm")});
                                 add.add({9});
                             }
                         });
                     });
                 }),
                 int(err::ObjectInvalid));
        QCOMPARE(writeError, int(err::ObjectInvalid));
        // The condition covers every write attempted: the owner's Pontos = 1, the late execute's
        // Pontos = 2, and Rm 9 from the other two paths.
        QCOMPARE(stored(QStringLiteral("Pontos <> 0 Or Rm = 9")), 0);
        // Once the function has returned, a new handle works again.
        DatabasePtr after = Database::open(path);
        // After the transaction call has returned, a new handle writes normally.
        after->execute(QStringLiteral("Update Alunos Set Pontos = 3 Where Rm = 3"));
        QCOMPARE(stored(QStringLiteral("Pontos = 3")), 1);
    }

    // One rule whichever way a key is written: SQLite's own unique index, letter case counting.
    void uniqueKeyOneRuleForEveryPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("error");
        // Six paths, each with three names. Only "João" exactly as stored collides: the index
        // compares letter case, so "JOÃO" and "joão" are new keys.
        for (const char *p : {"recordset add", "recordset edit", "execute insert", "execute update",
                              "table insert", "another copy"}) {
            QTest::addRow("%s, the same key", p) << p << QStringLiteral("João") << int(err::DuplicateKey);
            QTest::addRow("%s, in capitals", p) << p << QStringLiteral("JOÃO") << 0;
            QTest::addRow("%s, first letter small", p) << p << QStringLiteral("joão") << 0;
        }
    }
    void uniqueKeyOneRuleForEveryPath() {
        QFETCH(QString, path);
        QFETCH(QString, nome);
        QFETCH(int, error);
        const int e = errorOf([&] {
            if (path.startsWith(QLatin1String("recordset"))) {
                auto rs = db->openRecordset(QStringLiteral("Usuarios"), RecordsetKind::Table);
                if (path.endsWith(QLatin1String("add"))) {
                    rs->addNew();
                } else {
                    // The edit path rewrites the Maria row, as the update path below does through
                    // Senha = 'y'.
                    rs->findFirst(QStringLiteral("Nome = ?"), {QStringLiteral("Maria")});
                    rs->edit();
                }
                rs->setValue(QStringLiteral("Nome"), nome);
                rs->update();
            } else if (path == QLatin1String("execute insert")) {
                db->execute(QStringLiteral("Insert Into Usuarios (Nome) Values (?)"), {nome});
            } else if (path == QLatin1String("execute update")) {
                db->execute(QStringLiteral("Update Usuarios Set Nome = ? Where Senha = 'y'"), {nome});
            } else if (path == QLatin1String("table insert")) {
                TableInsert(*db, QStringLiteral("Usuarios"), {QStringLiteral("Nome")}).add({nome});
            } else {
                // this->path is needed because the fetched QString path shadows the member.
                DatabaseSeam::openAsAnotherCopy(this->path)
                    ->execute(QStringLiteral("Insert Into Usuarios (Nome) Values (?)"), {nome});
            }
        });
        QCOMPARE(e, error);
        QStringList nomes;
        for (Query q(*db, QStringLiteral("Select Nome From Usuarios")); q.next();) nomes << q.value(0).toString();
        // Whether the write is rejected or accepted, exactly one row has nome: the original João
        // stays alone, or the new name appears once.
        QCOMPARE(nomes.count(nome), 1);
        // For example, "execute update, in capitals": adds is false and error is 0, so two names
        // remain and Maria is gone, renamed to JOÃO. For "recordset add, the same key": adds is
        // true but error is set, so there are two names and Maria is still there.
        const bool adds = !path.endsWith(QLatin1String("edit")) && !path.endsWith(QLatin1String("update"));
        QCOMPARE(nomes.size(), adds && !error ? 3 : 2);
        QCOMPARE(nomes.contains(QStringLiteral("Maria")), adds || error);
    }

    // SQLite rolled the transaction back by itself (an interrupted write); the operation passed
    // over that error and wrote on. Nothing of it is stored, the tail neither.
    void commitNeverStoresATailSQLiteRolledBack_data() {
        QTest::addColumn<QString>("tail");
        QTest::newRow("execute") << "execute";
        QTest::newRow("recordset") << "recordset";
        QTest::newRow("table insert") << "insert";
    }
    void commitNeverStoresATailSQLiteRolledBack() {
        QFETCH(QString, tail);
        // Both writers are prepared before the handler is installed and before the transaction,
        // and are used as the tail afterwards.
        auto rs = db->openRecordset(QStringLiteral("Alunos"), RecordsetKind::Dynaset);
        TableInsert add(*db, QStringLiteral("Alunos"), {QStringLiteral("Rm")});
        // The flag is static because the callback given to the C API cannot capture. It is reset
        // here because every data row reuses it.
        static bool stop = false;
        stop = false;
        // Interrupts a write while it runs (not the layer's own reads around it): SQLite then
        // rolls the whole transaction back.
        sqlite3_progress_handler(
            db->impl()->h, 1,
            [](void *h) {
                // The handler runs every single virtual-machine step (interval 1). It interrupts
                // only while stop is set and some statement on the handle is running and not
                // read-only. A non-zero return makes SQLite interrupt.
                if (!stop) return 0;
                for (sqlite3_stmt *s = sqlite3_next_stmt(static_cast<sqlite3 *>(h), nullptr); s;
                     s = sqlite3_next_stmt(static_cast<sqlite3 *>(h), s))
                    if (sqlite3_stmt_busy(s) && !sqlite3_stmt_readonly(s)) return 1;
                return 0;
            },
            db->impl()->h);
        int interrupted = 0, tailError = 0;
        const int e = errorOf([&] {
            db->transaction([&] {
                db->execute(QStringLiteral("Insert Into Alunos (Rm) Values (10)"));
                stop = true;
                // Only the insert of 11 runs with stop set, so the insert of 10 before it
                // completes normally.
                interrupted = errorOf([&] { db->execute(QStringLiteral("Insert Into Alunos (Rm) Values (11)")); });
                stop = false;
                // The tail is written after SQLite has already rolled the transaction back,
                // through one of three paths.
                tailError = errorOf([&] {
                    if (tail == QLatin1String("execute")) {
                        db->execute(QStringLiteral("Insert Into Alunos (Rm) Values (12)"));
                    } else if (tail == QLatin1String("recordset")) {
                        rs->addNew();
                        rs->setValue(QStringLiteral("Rm"), 12);
                        rs->update();
                    } else {
                        add.add({12});
                    }
                });
            });
        });
        QVERIFY(interrupted != 0);
        // Each tail path, and then the transaction call itself, must report 3034 instead of
        // writing on.
        QCOMPARE(tailError, 3034);
        QCOMPARE(e, 3034);
        // None of Rm 10, 11 or 12 reaches the file.
        QCOMPARE(stored(QStringLiteral("Rm >= 10")), 0);
        // The connection goes on with the next operation.
        db->transaction([&] { db->execute(QStringLiteral("Insert Into Alunos (Rm) Values (13)")); });
        // Only Rm 13 from the new transaction is stored, so the connection works normally after
        // the interrupted one.
        QCOMPARE(stored(QStringLiteral("Rm >= 10")), 1);
    }

    // What SQLite reports, as the windows show it: in Portuguese, a full disk only for a full
    // disk, and a condition without a number of its own with SQLite's code; SQLite's English
    // words never reach the message.
    void sqliteFailuresInPortuguese_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("begins");
        // Both I/O error codes share the number 3043. Only SQLITE_FULL maps to 3026 and the
        // disk-full text.
        QTest::newRow("disk full") << SQLITE_FULL << 3026 << "Não há espaço suficiente no disco: o disco está cheio.";
        QTest::newRow("write error") << SQLITE_IOERR_WRITE << 3043 << "Erro de disco";
        QTest::newRow("sync error") << SQLITE_IOERR_FSYNC << 3043 << "Erro de disco";
        QTest::newRow("read-only file") << SQLITE_READONLY << int(err::ReadOnly) << "O banco de dados é somente leitura.";
        QTest::newRow("read-only folder") << SQLITE_READONLY_DIRECTORY << int(err::ReadOnly) << "A pasta do banco de dados";
        QTest::newRow("file moved away") << SQLITE_READONLY_DBMOVED << 3044 << "O arquivo do banco de dados foi movido";
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << 3044 << "Não foi possível abrir um arquivo do banco de dados: a pasta";
        QTest::newRow("interrupted") << SQLITE_INTERRUPT << int(err::Generic) << "Erro 9 do banco de dados: a operação foi interrompida";
        QTest::newRow("misuse") << SQLITE_MISUSE << int(err::Generic) << "Erro 21 do banco de dados: uso indevido";
        // An unknown code still gets a message that quotes the code itself.
        QTest::newRow("unknown") << 999 << int(err::Generic) << "Erro 999 do banco de dados: falha inesperada";
        QTest::newRow("busy") << SQLITE_BUSY << int(err::Locked) << "O banco de dados está em uso";
        QTest::newRow("locked") << SQLITE_LOCKED << int(err::Locked) << "O banco de dados está em uso";
        QTest::newRow("not a database") << SQLITE_NOTADB << int(err::UnrecognizedFormat) << "Formato de banco de dados";
        QTest::newRow("corrupt") << SQLITE_CORRUPT << int(err::UnrecognizedFormat) << "Formato de banco de dados";
        QTest::newRow("constraint") << SQLITE_CONSTRAINT_CHECK << int(err::Generic) << "Erro 275 do banco de dados: a alteração fere uma regra";
        QTest::newRow("permission") << SQLITE_PERM << int(err::Generic) << "Erro 3 do banco de dados: permissão negada";
    }
    void sqliteFailuresInPortuguese() {
        QFETCH(int, code);
        QFETCH(int, number);
        QFETCH(QString, begins);
        try {
            // No handle is passed, so the message is built from the code alone.
            dbi::throwSqlite(nullptr, code);
            QFAIL("nothing raised");
        } catch (const Error &e) {
            QCOMPARE(e.number(), number);
            QVERIFY2(e.description().startsWith(begins), qPrintable(e.description()));
            // The English text SQLite gives for the code must not appear anywhere in the
            // description.
            QVERIFY2(!e.description().contains(QString::fromUtf8(sqlite3_errstr(code))), qPrintable(e.description()));
        }
    }

    // The same, met on a real file.
    void fileFailuresAreNotADiskFull_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("number");
        QTest::newRow("journal cannot be written") << "journal" << 3043;
        QTest::newRow("folder removed while open") << "folder" << 3044;
        QTest::newRow("copy into a missing folder") << "copy" << 3044;
    }
    void fileFailuresAreNotADiskFull() {
        QFETCH(QString, failure);
        QFETCH(int, number);
        try {
            if (failure == QLatin1String("journal")) {
                // Something else in the journal's place: SQLite cannot read or write it.
                QVERIFY(QDir(dir->path()).mkdir(QStringLiteral("quorvantis.mdb-journal")));
                db->execute(QStringLiteral("Insert Into Alunos (Rm) Values (20)"));
            } else if (failure == QLatin1String("folder")) {
                // Removes the temporary directory, with the open file in it, before the write.
                QVERIFY(QDir(dir->path()).removeRecursively());
                db->execute(QStringLiteral("Insert Into Alunos (Rm) Values (20)"));
            } else {
                // The backup target's folder does not exist, and the message must name the copy's
                // file.
                db->backupTo(dir->filePath(QStringLiteral("nenhuma/copia.mdb")));
            }
            QFAIL("nothing raised");
        } catch (const Error &e) {
            QCOMPARE(e.number(), number);
            // None of these real failures may be reported as a full disk, or with SQLite's English
            // "unable to open" text.
            QVERIFY2(!e.description().contains(QStringLiteral("espaço")), qPrintable(e.description()));
            QVERIFY2(!e.description().contains(QStringLiteral("unable to open")), qPrintable(e.description()));
            if (failure == QLatin1String("copy")) QVERIFY(e.description().contains(QStringLiteral("copia.mdb")));
        }
    }
};

QTEST_MAIN(TestDatabaseEnds)
#include "test_databaseends.moc"
