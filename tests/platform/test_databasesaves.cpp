// A save through a recordset lands only on the record it read, with another program (Python's
// sqlite3) or another running copy of this program (this executable, in a process of its own)
// acting on the same file: SQLite gives a record added next the rowid of the last one when that
// one was deleted, so by the time of the save the rowid read may name another student. And after
// another copy's restore, a record read afresh can be saved.
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseRestore.h"
#include "support/Errors.h"
#include "support/OutroPrograma.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>

using namespace qv;

namespace {

// The same executable plays the other running copy: what it does is named here, the files are
// its arguments.
const char *const kOutraCopia = "QV_TESTE_OUTRA_COPIA";

// What the other side does to student Rm 2000, the last one registered: "substitui" deletes him
// and registers another, whom SQLite gives his rowid; "altera" changes a field of his that the
// window does not change.
QStringList instrucoes(const QString &acao) {
    if (acao == QLatin1String("substitui"))
        return {QStringLiteral("Delete From tblCadastro Where Rm = 2000"),
                QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (2001, 'Outro aluno')")};
    return {QStringLiteral("Update tblCadastro Set Telefone = '5555-0000' Where Rm = 2000")};
}

// The other running copy, in this process's place.
int outraCopia(const QString &acao, const QStringList &arquivos) {
    try {
        if (acao == QLatin1String("restaura")) {
            restoreInPlace(arquivos.value(0), arquivos.value(1), arquivos.value(2));
            return 0;
        }
        DatabasePtr db = Database::open(arquivos.value(0));
        for (const QString &sql : instrucoes(acao)) db->execute(sql);
        db->close();
    } catch (const Error &e) {
        std::printf("%d %s\n", e.number(), qPrintable(e.description()));
        return 1;
    }
    return 0;
}

void rodaOutraCopia(const QString &acao, const QStringList &arquivos) {
    QProcess outra;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kOutraCopia), acao);
    outra.setProcessEnvironment(env);
    outra.setProcessChannelMode(QProcess::MergedChannels);
    outra.start(QCoreApplication::applicationFilePath(), arquivos);
    QVERIFY(outra.waitForFinished(60000));
    QVERIFY2(outra.exitStatus() == QProcess::NormalExit && outra.exitCode() == 0, outra.readAll().constData());
}

void outroLado(const QString &lado, const QString &acao, const QString &arquivo) {
    if (lado == QStringLiteral("outra cópia")) return rodaOutraCopia(acao, {arquivo});
    QString codigo;
    for (const QString &sql : instrucoes(acao)) codigo += QStringLiteral("c.execute(\"%1\")\n").arg(sql);
    qvtest::python(arquivo, codigo);
}

struct Fonte {
    const char *nome;
    const char *texto;
    RecordsetKind tipo;
};
// A table recordset, a dynaset of the whole table and a dynaset of a SELECT that reads neither
// the key (Rm) nor the field the other side changes.
const Fonte kFontes[] = {
    {"tabela", "tblCadastro", RecordsetKind::Table},
    {"dynaset da tabela", "tblCadastro", RecordsetKind::Dynaset},
    {"dynaset de SQL", "Select Nome, Sexo, Observ From tblCadastro Where Rm > ?", RecordsetKind::Dynaset},
};

RecordsetPtr abre(const DatabasePtr &db, const QString &fonte, int tipo) {
    return db->openRecordset(fonte, RecordsetKind(tipo), fonte.startsWith(QLatin1String("Select")) ? QVariantList{0}
                                                                                                  : QVariantList{});
}

}  // namespace

class TestDatabaseSaves : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    QString arquivo;

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) QSKIP("python3 is not installed");
    }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        arquivo = dir->filePath(QStringLiteral("quorvantis.mdb"));
        buildDatabase(schemaFolder(), arquivo);
        DatabasePtr db = Database::open(arquivo);
        const QStringList nomes{QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("Carla")};
        const QList<int> rms{1, 2, 2000};
        for (int i = 0; i < rms.size(); ++i)
            db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome, Observ) Values (?, ?, 'guardado')"),
                        {rms[i], nomes[i]});
        db->close();
    }

    void cleanup() {
        Database::closeAll();
        dir.reset();
    }

    // The window shows student Rm 2000 (Carla) and saves Sexo and Observ while the other side
    // deletes him and registers another under his rowid, before the Edit or between the Edit and
    // the Update (or before a Delete): the save is refused as for a deleted record and nothing is
    // written. Another field of his changed meanwhile is the same student: the save goes through.
    void saveLandsOnlyOnTheRecordRead_data() {
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("lado");
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("quando");
        QTest::addColumn<int>("erro");
        for (const Fonte &f : kFontes) {
            for (const char *lado : {"outro programa", "outra cópia"})
                for (const char *quando : {"antes do Edit", "entre Edit e Update", "antes do Delete"})
                    QTest::addRow("%s, %s substitui o aluno %s", f.nome, lado, quando)
                        << f.texto << int(f.tipo) << lado << "substitui" << quando << int(err::RecordDeleted);
            for (const char *quando : {"antes do Edit", "entre Edit e Update", "antes do Delete"})
                QTest::addRow("%s, outro programa altera outro campo %s", f.nome, quando)
                    << f.texto << int(f.tipo) << "outro programa" << "altera" << quando << 0;
        }
    }
    void saveLandsOnlyOnTheRecordRead() {
        QFETCH(QString, fonte);
        QFETCH(int, tipo);
        QFETCH(QString, lado);
        QFETCH(QString, acao);
        QFETCH(QString, quando);
        QFETCH(int, erro);
        DatabasePtr db = Database::open(arquivo);
        const qint64 rowid = db->scalar(QStringLiteral("Select rowid From tblCadastro Where Rm = 2000")).toLongLong();
        RecordsetPtr rs = abre(db, fonte, tipo);
        if (tipo == int(RecordsetKind::Table)) {
            rs->setIndex(QStringLiteral("RM"));
            rs->seek(QStringLiteral("="), {2000});
        } else {
            rs->findFirst(QStringLiteral("Nome = ?"), {QStringLiteral("Carla")});
        }
        QCOMPARE(rs->value(QStringLiteral("Nome")).toString(), QStringLiteral("Carla"));
        const int n = qvtest::errorOf([&] {
            if (quando != QLatin1String("entre Edit e Update")) outroLado(lado, acao, arquivo);
            if (quando == QLatin1String("antes do Delete")) return rs->remove();
            rs->edit();
            if (quando == QLatin1String("entre Edit e Update")) outroLado(lado, acao, arquivo);
            rs->setValue(QStringLiteral("Sexo"), QStringLiteral("F"));
            rs->setValue(QStringLiteral("Observ"), QStringLiteral("Mudou de turno"));
            rs->update();
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(n, erro);
        const auto campos = [&](int rm) {
            return db->scalar(QStringLiteral("Select Coalesce(Sexo, '-') || ', ' || Observ || ', ' || "
                                             "Coalesce(Telefone, '-') From tblCadastro Where Rm = ?"),
                              {rm}).toString();
        };
        if (acao == QLatin1String("substitui")) {
            // The new student took the rowid, and nothing of the save reached him.
            QCOMPARE(db->scalar(QStringLiteral("Select rowid From tblCadastro Where Rm = 2001")).toLongLong(), rowid);
            QCOMPARE(db->scalar(QStringLiteral("Select Coalesce(Sexo, '-') || Coalesce(Observ, '-') From tblCadastro "
                                               "Where Rm = 2001")).toString(),
                     QStringLiteral("--"));
        } else if (quando == QLatin1String("antes do Delete")) {
            QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From tblCadastro Where Rm = 2000")).toInt(), 0);
        } else {
            QCOMPARE(campos(2000), QStringLiteral("F, Mudou de turno, 5555-0000"));
        }
        QCOMPARE(campos(2), QStringLiteral("-, guardado, -"));
    }

    // Registers with no unique index: the record is told by the codes, numbers and dates their
    // indexes hold (a teacher's code, a debit's student, a holiday's day). Another program deletes
    // the last row and adds another under its rowid between the Edit and the Update: the save is
    // refused and the other row keeps what it had; a change of a text of an index (a teacher's
    // name) is the same record, saved over.
    void saveWithoutAUniqueKeyLandsOnlyOnTheRecordRead_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("linhas");   // the two rows, the last the window shows
        QTest::addColumn<QString>("outro");    // what the other program does to the last
        QTest::addColumn<QString>("campo");    // the field the window saves
        QTest::addColumn<int>("erro");
        QTest::newRow("professor trocado")
            << "tblProfessores" << "(codigo, proNome) Values (2, 'Ana'), (4, 'Rui')"
            << "Delete From tblProfessores Where codigo = 4; "
               "Insert Into tblProfessores (codigo, proNome) Values (6, 'Outro professor')"
            << "proApelido" << int(err::RecordDeleted);
        QTest::newRow("débito trocado")
            << "Debitos" << "(Rm, Historico) Values (1, 'Matrícula'), (2000, 'Material')"
            << "Delete From Debitos Where Rm = 2000; Insert Into Debitos (Rm, Historico) Values (2, 'Uniforme')"
            << "Historico" << int(err::RecordDeleted);
        QTest::newRow("feriado trocado")
            << "Feriados" << "(FerData, FerComemora) Values ('2026-04-21', 'Tiradentes'), ('2026-09-07', 'Pátria')"
            << "Delete From Feriados Where FerData = '2026-09-07'; "
               "Insert Into Feriados (FerData, FerComemora) Values ('2026-10-12', 'Padroeira')"
            << "FerComemora" << int(err::RecordDeleted);
        QTest::newRow("professor renomeado")
            << "tblProfessores" << "(codigo, proNome) Values (2, 'Ana'), (4, 'Rui')"
            << "Update tblProfessores Set proNome = 'Rui Costa' Where codigo = 4" << "proApelido" << 0;
    }
    void saveWithoutAUniqueKeyLandsOnlyOnTheRecordRead() {
        QFETCH(QString, tabela);
        QFETCH(QString, linhas);
        QFETCH(QString, outro);
        QFETCH(QString, campo);
        QFETCH(int, erro);
        DatabasePtr db = Database::open(arquivo);
        db->execute(QStringLiteral("Delete From %1").arg(tabela));
        qvtest::python(arquivo, QStringLiteral("c.execute(\"Insert Into %1 %2\")\n").arg(tabela, linhas));
        RecordsetPtr rs = db->openRecordset(tabela, RecordsetKind::Table);
        rs->moveLast();
        const qint64 rowid = db->scalar(QStringLiteral("Select Max(rowid) From %1").arg(tabela)).toLongLong();
        QCOMPARE(qvtest::errorOf([&] {
                     rs->edit();
                     QString codigo;
                     for (const QString &sql : outro.split(QStringLiteral("; ")))
                         codigo += QStringLiteral("c.execute(\"%1\")\n").arg(sql);
                     qvtest::python(arquivo, codigo);
                     rs->setValue(campo, QStringLiteral("Gravado"));
                     rs->update();
                 }),
                 erro);
        const int gravados = db->scalar(QStringLiteral("Select Count(*) From %1 Where %2 = 'Gravado'").arg(tabela, campo))
                                 .toInt();
        QCOMPARE(gravados, erro ? 0 : 1);
        if (erro) QCOMPARE(db->scalar(QStringLiteral("Select Max(rowid) From %1").arg(tabela)).toLongLong(), rowid);
    }

    // Another running copy restores a saved copy while a window walks the register (by Nome, a
    // dynaset of the table, a dynaset of a SELECT): a record read afresh after it (MoveFirst,
    // MoveNext at once or after a wait, FindFirst) shows the restored values and can be saved;
    // the one shown before and not read again is refused as replaced by the restore, also when the
    // window comes back to it by its bookmark from a record read afresh.
    void recordReadAfterAnotherCopysRestoreCanBeSaved_data() {
        QTest::addColumn<QString>("fonte");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("como");
        QTest::addColumn<int>("erro");
        for (const Fonte &f : kFontes) {
            for (const char *como : {"MoveFirst", "MoveNext", "MoveNext após espera", "MoveLast", "FindFirst"})
                QTest::addRow("%s, %s", f.nome, como) << f.texto << int(f.tipo) << como << 0;
            QTest::addRow("%s, sem ler de novo", f.nome) << f.texto << int(f.tipo) << "" << int(err::ReplacedByRestore);
            QTest::addRow("%s, de volta pelo marcador", f.nome)
                << f.texto << int(f.tipo) << "marcador" << int(err::ReplacedByRestore);
        }
    }
    void recordReadAfterAnotherCopysRestoreCanBeSaved() {
        QFETCH(QString, fonte);
        QFETCH(int, tipo);
        QFETCH(QString, como);
        QFETCH(int, erro);
        const QString copia = dir->filePath(QStringLiteral("copia.mdb"));
        copyDatabaseFile(arquivo, copia);
        DatabasePtr db = Database::open(arquivo);
        db->execute(QStringLiteral("Update tblCadastro Set Observ = 'depois da cópia'"));
        RecordsetPtr rs = abre(db, fonte, tipo);
        if (tipo == int(RecordsetKind::Table)) rs->setIndex(QStringLiteral("Nome"));
        rs->moveFirst();
        QCOMPARE(rs->value(QStringLiteral("Observ")).toString(), QStringLiteral("depois da cópia"));
        const Bookmark marcador = rs->bookmark();
        rodaOutraCopia(QStringLiteral("restaura"), {copia, arquivo, dir->filePath(QStringLiteral("seguranca.mdb"))});
        if (QTest::currentTestFailed()) return;
        if (como == QLatin1String("MoveFirst")) rs->moveFirst();
        if (como == QLatin1String("MoveNext")) rs->moveNext();
        if (como == QStringLiteral("MoveNext após espera")) {
            QTest::qWait(60);
            rs->moveNext();
        }
        if (como == QLatin1String("MoveLast")) rs->moveLast();
        if (como == QLatin1String("FindFirst")) rs->findFirst(QStringLiteral("Nome = ?"), {QStringLiteral("Bruno")});
        if (como == QLatin1String("marcador")) {
            rs->moveNext();
            QCOMPARE(rs->value(QStringLiteral("Observ")).toString(), QStringLiteral("guardado"));
            rs->setBookmark(marcador);
        }
        const QString nome = rs->value(QStringLiteral("Nome")).toString();
        if (!erro) QCOMPARE(rs->value(QStringLiteral("Observ")).toString(), QStringLiteral("guardado"));
        QCOMPARE(qvtest::errorOf([&] {
                     rs->edit();
                     rs->setValue(QStringLiteral("Observ"), QStringLiteral("gravado após a restauração"));
                     rs->update();
                 }),
                 erro);
        QCOMPARE(db->scalar(QStringLiteral("Select Observ From tblCadastro Where Nome = ?"), {nome}).toString(),
                 erro ? QStringLiteral("guardado") : QStringLiteral("gravado após a restauração"));
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From tblCadastro Where Observ = 'guardado'")).toInt(),
                 erro ? 3 : 2);
    }
};

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kOutraCopia))
        return outraCopia(qEnvironmentVariable(kOutraCopia), app.arguments().mid(1));
    TestDatabaseSaves tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_databasesaves.moc"
