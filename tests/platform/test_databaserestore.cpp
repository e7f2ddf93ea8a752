// Saved copies and older files: a file of an older version, with narrower telephone fields,
// still opens, is accepted as a copy, and gets today's widths without losing a row.
#include "platform/Database.h"
#include "platform/DatabaseRestore.h"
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

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(false); }
    void cleanup() { fx.reset(); }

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
