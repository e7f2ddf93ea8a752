// Saved copies and older files: a file of an older version, with narrower telephone fields,
// still opens, is accepted as a copy, and gets today's widths without losing a row; a copy is
// checked by the schema version it keeps, and one of an earlier version arrives up to date.
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/database/DatabaseUpgrade.h"
#include "platform/basics/Environment.h"
#include "support/Fixture.h"

#include <QtTest>
#include <sqlite3.h>

namespace {
// The telephone fields as versions before today's mobiles declared them.
const QList<QPair<QByteArray, QByteArray>> kAntigo = {
    {"Telefone varchar(15), celular varchar(15)", "Telefone varchar(14), celular varchar(14)"},
    {"FoneFin varchar(15), CelularFin varchar(15)", "FoneFin varchar(14), CelularFin varchar(14)"},
    {"Fone_Pai varchar(15)", "Fone_Pai varchar(14)"},
    {"Fone_Mae varchar(15)", "Fone_Mae varchar(14)"},
    {"Fone varchar(15), Celular varchar(15)", "Fone varchar(14), Celular varchar(14)"},
    {"Telefone varchar(10), celular varchar(10)", "Telefone varchar(9), celular varchar(9)"},
};

// Runs SQL on a file straight through SQLite, as another program (or an older version) would.
void sql(const QString &path, const QString &text) {
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char *erro = nullptr;
    const int rc = sqlite3_exec(h, text.toUtf8().constData(), nullptr, nullptr, &erro);
    const QString motivo = QString::fromUtf8(erro ? erro : "");
    sqlite3_free(erro);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(motivo));
}

// The schema files of a later version of the program, installed beside it: a table and a field
// that no earlier file has.
void instalaEsquemaSeguinte(const QString &programFolder) {
    const QDir entregue(qv::schemaFolder());
    QDir(programFolder).mkpath("database");
    for (const QString &nome : entregue.entryList({"*.sql"}, QDir::Files)) {
        QFile in(entregue.filePath(nome));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray texto = in.readAll();
        if (nome.startsWith("01_")) {
            texto.replace("Create Table UltLote (Lote long);", "Create Table UltLote (Lote long, Marca varchar(5));");
            texto += "\nCreate Table Novidade (Codigo long, Texto varchar(20));\n"
                     "Create Index Novidade on Novidade(Codigo);\n";
        }
        QFile out(QDir(programFolder).filePath("database/" + nome));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(texto);
    }
    QVERIFY(qv::schemaReferenceFolder() != qv::schemaFolder());
}

bool temCampo(qv::Database &db, const QString &tabela, const QString &campo) {
    for (const qv::FieldInfo &f : db.fields(tabela))
        if (f.name.compare(campo, Qt::CaseInsensitive) == 0) return true;
    return false;
}

int tamanho(const QString &path, const QString &tabela, const QString &campo) {
    auto db = qv::Database::open(path);
    int n = -1;
    for (const qv::FieldInfo &f : db->fields(tabela))
        if (f.name.compare(campo, Qt::CaseInsensitive) == 0) n = f.size;
    db->close();
    return n;
}
}  // namespace

class TestDatabaseRestore : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    std::unique_ptr<QTemporaryDir> copias;

    // A copy built from the delivered schema files, changed by `mudanca` straight in SQLite.
    QString copia(const QString &mudanca) {
        const QString arquivo = QDir(copias->path()).filePath("quorvantis.mdb");
        qv::buildDatabase(qv::schemaFolder(), arquivo);
        sql(arquivo, "Insert Into tblCadastro (Rm, Nome) Values (31, 'Ana')");
        if (!mudanca.isEmpty()) sql(arquivo, mudanca);
        return arquivo;
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>(false);
        copias = std::make_unique<QTemporaryDir>();
    }
    void cleanup() {
        fx.reset();
        copias.reset();
    }

    // A copy is checked by the schema version it keeps: as of its version it holds everything,
    // and only what came later may be missing; the program need not be told what came when.
    void copyCheckedByItsSchemaVersion_data() {
        QTest::addColumn<QString>("mudanca");
        QTest::addColumn<bool>("esquemaSeguinte");   // the running program is of a later version
        QTest::addColumn<bool>("aceita");
        QTest::newRow("versão de hoje") << "" << false << true;
        QTest::newRow("versão de hoje sem Carga") << "Drop Table Carga" << false << false;
        QTest::newRow("versão de hoje sem um campo") << "Alter Table Mens Add Column Outro text; "
                                                        "Alter Table Mens Drop Column Texto" << false << false;
        QTest::newRow("versão anterior") << "" << true << true;
        QTest::newRow("versão anterior sem tblSaude") << "Drop Table tblSaude" << true << false;
        QTest::newRow("anterior à numeração, sem Mens") << "Drop Table Mens; Pragma user_version = 1" << true << true;
        QTest::newRow("anterior à numeração, sem os cadastros")
            << "Drop Table tblCadastro; Drop Table tblSaude; Drop Table tblProfessores; "
               "Drop Table Mensalidades; Pragma user_version = 1" << false << false;
        QTest::newRow("de uma versão mais nova") << "Pragma user_version = 100000" << false << true;
        QTest::newRow("de uma versão mais nova sem Carga") << "Drop Table Carga; Pragma user_version = 100000"
                                                           << false << false;
        QTest::newRow("nunca carimbado pelo programa") << "Pragma user_version = 0" << false << false;
    }
    void copyCheckedByItsSchemaVersion() {
        QFETCH(QString, mudanca);
        QFETCH(bool, esquemaSeguinte);
        QFETCH(bool, aceita);
        const QString arquivo = copia(mudanca);
        if (esquemaSeguinte) instalaEsquemaSeguinte(fx->path());
        QCOMPARE(qv::examineCopy(arquivo), aceita ? qv::CopyState::Sound : qv::CopyState::NotOurs);
    }

    // A copy saved by the previous version (before the schema version was kept, without a table
    // that came later), restored or met at the login by a program whose schema gained a table
    // and a field since: it arrives with all of them, its rows, and today's version.
    void previousVersionCopyArrivesUpToDate_data() {
        QTest::addColumn<bool>("restaura");
        QTest::newRow("restauração") << true;
        QTest::newRow("entrada") << false;
    }
    void previousVersionCopyArrivesUpToDate() {
        QFETCH(bool, restaura);
        const QString anterior = copia("Drop Table Mens; Pragma user_version = 1");
        instalaEsquemaSeguinte(fx->path());
        const int versao = qv::schemaVersion(qv::schemaReferenceFolder());
        QVERIFY(versao > qv::schemaVersion(qv::schemaFolder()));

        QString arquivo = anterior;
        if (restaura) {
            qv::buildDatabase(qv::schemaReferenceFolder(), fx->databasePath());
            QCOMPARE(qv::examineCopy(anterior), qv::CopyState::Sound);
            const QString seguranca = QDir(copias->path()).filePath("seguranca.mdb.bak");
            QCOMPARE(qv::restoreInPlace(anterior, fx->databasePath(), seguranca), seguranca);
            QVERIFY(QFile::exists(seguranca));
            QCOMPARE(qv::fileSchemaVersion(anterior), 1);   // the saved copy is only read
            arquivo = fx->databasePath();
        } else {
            QVERIFY(qv::upgradeDatabase(arquivo) >= 4);
        }

        QCOMPARE(qv::fileSchemaVersion(arquivo), versao);
        auto db = qv::Database::open(arquivo);
        for (const char *tabela : {"Mens", "Novidade"}) QVERIFY2(db->hasTable(tabela), tabela);
        QVERIFY(temCampo(*db, "UltLote", "Marca"));
        QVERIFY(db->indexNames("Novidade").contains("Novidade", Qt::CaseInsensitive));
        QCOMPARE(db->scalar("Select Nome From tblCadastro Where Rm = 31").toString(), QString("Ana"));
        QVERIFY(db->integrityOk());
        db->close();
        QCOMPARE(qv::examineCopy(arquivo), qv::CopyState::Sound);
        QCOMPARE(qv::upgradeDatabase(arquivo), 0);   // once is enough
    }

    void olderFileGetsTodaysPhoneWidths() {
        const QString arquivo = fx->databasePath();
        qvtest::buildChangedDatabase(arquivo, kAntigo);
        QCOMPARE(tamanho(arquivo, "tblCadastro", "celular"), 14);
        fx->exec("Insert Into tblCadastro (Rm, Nome, celular) Values (?, ?, ?)",
                 {7, QString("Ana"), QString("(19) 3241-5566")});
        // An older file is a sound copy of the program.
        QCOMPARE(qv::examineCopy(arquivo), qv::CopyState::Sound);

        QCOMPARE(qv::widenTextFields(arquivo), 10);
        QCOMPARE(tamanho(arquivo, "tblCadastro", "celular"), 15);
        QCOMPARE(tamanho(arquivo, "tblCadastro", "CelularFin"), 15);
        QCOMPARE(tamanho(arquivo, "RespPed", "Fone"), 15);
        QCOMPARE(tamanho(arquivo, "Empresa", "celular"), 10);
        QCOMPARE(tamanho(arquivo, "tblCadastro", "Nome"), 25);   // other fields as they were
        QCOMPARE(qv::widenTextFields(arquivo), 0);                // once is enough

        // The row is still there and today's mobile numbers fit.
        auto db = qv::Database::open(arquivo);
        QVERIFY(db->integrityOk());
        QCOMPARE(db->scalar("Select celular From tblCadastro Where Rm = 7").toString(),
                 QString("(19) 3241-5566"));
        db->execute("Update tblCadastro Set celular = ?, FoneFin = ? Where Rm = 7",
                    {QString("(19) 98888-7777"), QString("(19) 98888-7777")});
        db->execute("Update Empresa Set celular = ?", {QString("98888-7777")});
        QCOMPARE(db->scalar("Select celular From tblCadastro Where Rm = 7").toString(),
                 QString("(19) 98888-7777"));
        db->close();
    }

    // A program already running on the file keeps working while another widens it.
    void widenedUnderAnOpenConnection() {
        const QString arquivo = fx->databasePath();
        qvtest::buildChangedDatabase(arquivo, kAntigo);
        auto aberta = qv::Database::open(arquivo);
        aberta->execute("Insert Into tblCadastro (Rm, Nome) Values (?, ?)", {1, QString("Beto")});
        QCOMPARE(qv::widenTextFields(arquivo), 10);
        aberta->execute("Insert Into tblCadastro (Rm, Nome) Values (?, ?)", {2, QString("Caio")});
        QCOMPARE(aberta->scalar("Select Count(*) From tblCadastro").toInt(), 2);
        QVERIFY(aberta->integrityOk());
        aberta->close();
    }

    // Another running copy restores a saved copy while this one holds rows it read before: the
    // restored rows may carry the same rowids, so a record read before is refused
    // as replaced by a restore (not as deleted) rather than written over whatever now has its
    // rowid; rows read afterwards are fine.
    void rowsReadBeforeAnotherCopysRestoreAreNotWrittenBack() {
        const QString arquivo = fx->databasePath();
        qvtest::buildChangedDatabase(arquivo, {});
        auto db = qv::Database::open(arquivo);
        db->execute("Insert Into tblCadastro (Rm, Nome) Values (?, ?)", {1, QString("Ana")});
        auto tabela = db->openRecordset("tblCadastro", qv::RecordsetKind::Table);
        auto dynaset = db->openRecordset("Select * From tblCadastro", qv::RecordsetKind::Dynaset);
        QCOMPARE(tabela->value("Nome").toString(), QString("Ana"));

        // The other copy's restore, as SQLite sees it: other content under the same rowids and
        // a new stamp in the header.
        sqlite3 *outra = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &outra, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(outra,
                              "BEGIN IMMEDIATE; UPDATE tblCadastro SET Rm = 2, Nome = 'Beto';"
                              "PRAGMA application_id = 4242; COMMIT",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(outra);

        const auto numero = [](const std::function<void()> &fn) {
            try {
                fn();
            } catch (const qv::Error &e) {
                return e.number();
            }
            return 0;
        };
        QCOMPARE(numero([&] { tabela->edit(); }), qv::err::ReplacedByRestore);
        QCOMPARE(numero([&] { dynaset->remove(); }), qv::err::ReplacedByRestore);
        QCOMPARE(db->scalar("Select Nome From tblCadastro Where Rm = 2").toString(), QString("Beto"));
        // Read again, the rows are the restored ones and can be changed.
        dynaset->requery();
        dynaset->edit();
        dynaset->setValue("Nome", QString("Bento"));
        dynaset->update();
        auto nova = db->openRecordset("tblCadastro", qv::RecordsetKind::Table);
        nova->edit();
        nova->setValue("Nome", QString("Beatriz"));
        nova->update();
        QCOMPARE(db->scalar("Select Nome From tblCadastro Where Rm = 2").toString(), QString("Beatriz"));
        db->close();
    }
};

QTEST_MAIN(TestDatabaseRestore)
#include "test_databaserestore.moc"
