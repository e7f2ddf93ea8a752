// Bringing a file of an older version up to the schema files, and schema statements run by two
// running copies at the same moment.
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseUpgrade.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <memory>
#include <vector>

#include "support/Errors.h"
#include "support/Fixture.h"

#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

using namespace qv;

namespace {

// The same executable plays the other running copy: it waits for the start file, then runs the
// upgrade (or the statement) and prints what came of it.
const char *const kArquivo = "QV_TESTE_ESQUEMA_ARQUIVO";
const char *const kLargada = "QV_TESTE_ESQUEMA_LARGADA";
const char *const kInstrucao = "QV_TESTE_ESQUEMA_INSTRUCAO";

void esperaLargada(const QString &largada) {
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(largada) && t.elapsed() < 20000) QThread::usleep(200);
}

// "ok <changes>" or "erro <number> <description>".
QString roda(const QString &arquivo, const QString &instrucao) {
    try {
        if (instrucao.isEmpty()) return QStringLiteral("ok %1").arg(upgradeDatabase(arquivo));
        DatabasePtr db = Database::open(arquivo);
        const int numero = qvtest::errorOf([&] { db->execute(instrucao); });
        db->close();
        return QStringLiteral("ok %1").arg(numero);
    } catch (const Error &e) {
        return QStringLiteral("erro %1 %2").arg(e.number()).arg(e.description());
    }
}

int copiaFilha() {
    const QString arquivo = qEnvironmentVariable(kArquivo);
    const QString instrucao = qEnvironmentVariable(kInstrucao);
    // The connection and the schema files are ready before the start, as in a copy at its login.
    schemaStatements(schemaFolder());
    std::printf("pronto\n");
    std::fflush(stdout);
    esperaLargada(qEnvironmentVariable(kLargada));
    std::printf("%s\n", qPrintable(roda(arquivo, instrucao)));
    return 0;
}

// The child that upgrades a file and is killed (-9) as its COMMIT number kMorte begins: every
// connection of the process, the layer's own included, counts its commits here (through SQLite's
// statement trace, which the layer leaves alone).
const char *const kMorte = "QV_TESTE_ESQUEMA_MORTE";
int commitsAteMorrer = 0;

int aoComando(unsigned, void *, void *stmt, void *) {
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(stmt));
    if (sql && QByteArray(sql).trimmed().toUpper().startsWith("COMMIT") && --commitsAteMorrer == 0)
        ::kill(::getpid(), SIGKILL);
    return 0;
}

int contaCommits(sqlite3 *db, const char **, const sqlite3_api_routines *) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, aoComando, nullptr);
    return SQLITE_OK;
}

int copiaQueMorre() {
    commitsAteMorrer = qEnvironmentVariableIntValue(kMorte);
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(contaCommits));
    std::printf("%s\n", qPrintable(roda(qEnvironmentVariable(kArquivo), QString())));
    return 0;
}

struct Esquema {
    QMap<QString, QStringList> campos;    // table -> "name type size"
    QMap<QString, QStringList> indices;   // table -> index names, sorted
};

Esquema esquemaDe(const QString &arquivo) {
    Esquema e;
    DatabasePtr db = Database::open(arquivo);
    for (const QString &t : db->tableNames()) {
        QStringList campos;
        for (const FieldInfo &f : db->fields(t))
            campos << QStringLiteral("%1 %2 %3").arg(f.name.toLower()).arg(int(f.type)).arg(f.size);
        campos.sort();   // a field added later comes last
        QStringList indices;
        for (const QString &i : db->indexNames(t)) indices << i.toLower();
        indices.sort();
        e.campos.insert(t.toLower(), campos);
        e.indices.insert(t.toLower(), indices);
    }
    db->close();
    return e;
}

}  // namespace

class TestDatabaseUpgrade : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir;
    QString entregue;   // a fresh delivered database

    // A file of an older version: the delivered one with the statements run on it.
    QString antigo(const QString &nome, const QStringList &mudancas) {
        const QString arquivo = dir->filePath(nome);
        QFile::remove(arquivo);
        if (!QFile::copy(entregue, arquivo)) return {};
        DatabasePtr db = Database::open(arquivo);
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome, Vcto) Values (7, 'Ana', '05')"));
        for (const QString &m : mudancas) db->execute(m);
        db->close();
        return arquivo;
    }

    // Runs `instrucao` (the upgrade when empty) in `copias` other processes and here at the same
    // moment; the answers of all of them.
    QStringList juntos(const QString &arquivo, const QString &instrucao, int copias) {
        const QString largada = dir->filePath(QStringLiteral("largada"));
        QFile::remove(largada);
        std::vector<std::unique_ptr<QProcess>> outras;
        for (int k = 0; k < copias; ++k) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kArquivo, arquivo);
            env.insert(kLargada, largada);
            env.insert(kInstrucao, instrucao);
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {});
            if (!p->waitForStarted()) return {QStringLiteral("não começou")};
            outras.push_back(std::move(p));
        }
        for (auto &p : outras) {
            while (!p->canReadLine())
                if (!p->waitForReadyRead(20000)) return {QStringLiteral("não ficou pronta")};
            p->readLine();
        }
        QFile(largada).open(QIODevice::WriteOnly);
        QStringList respostas{roda(arquivo, instrucao)};
        for (auto &p : outras) {
            p->waitForFinished(30000);
            respostas << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        }
        return respostas;
    }

private slots:
    void initTestCase() {
        dir = std::make_unique<QTemporaryDir>();
        entregue = dir->filePath(QStringLiteral("entregue.mdb"));
        buildDatabase(schemaFolder(), entregue);
    }
    void cleanupTestCase() { dir.reset(); }

    // Each kind of thing an older file lacks is made as the schema files declare it, empty; the
    // rows already there stay; a second run finds nothing to do.
    void olderFileGetsWhatItLacks_data() {
        QTest::addColumn<QStringList>("mudancas");
        QTest::addColumn<int>("feitas");
        QTest::newRow("tabela") << QStringList{"Drop Table Mens"} << 1;
        QTest::newRow("tabela com seu índice") << QStringList{"Drop Table Carga"} << 2;
        QTest::newRow("tabela com linha de partida") << QStringList{"Drop Table UltLote"} << 1;
        // Aplicado goes with the index that holds it: two fields and that index come back.
        QTest::newRow("campos") << QStringList{"Alter Table tblCadastro Drop Column Mensalidade",
                                               "Alter Table RemGeral Drop Column Aplicado"}
                                << 3;
        QTest::newRow("índices") << QStringList{"Drop Index SituacaoFinal on NotasFinais",
                                                "Drop Index Org on tblCadastro"}
                                 << 2;
        QTest::newRow("índices que as janelas leem") << QStringList{"Drop Index Alfa on tblBairros",
                                                                    "Drop Index Alfa on tblProfissoes",
                                                                    "Drop Index Turmas on tblCadastro"}
                                                     << 3;
        QTest::newRow("índices que leem um ano") << QStringList{"Drop Index AnoLetivo on Notas",
                                                                "Drop Index AnoLetivo on NotasFinais",
                                                                "Drop Index Ano on Situacao"}
                                                 << 3;
        QTest::newRow("de tudo um pouco")
            << QStringList{"Drop Table Indice", "Drop Table Avulsos", "Drop Table EmAta",
                           "Alter Table Carga Drop Column Periodo", "Drop Index RelTurmas on RelTurmas",
                           "Drop Table LoteReservado"}
            << 12;
    }
    void olderFileGetsWhatItLacks() {
        QFETCH(QStringList, mudancas);
        QFETCH(int, feitas);
        const QString arquivo = antigo(QStringLiteral("antigo.mdb"), mudancas);
        QVERIFY(!arquivo.isEmpty());
        QVERIFY(esquemaDe(arquivo).campos != esquemaDe(entregue).campos ||
                esquemaDe(arquivo).indices != esquemaDe(entregue).indices);
        QCOMPARE(upgradeDatabase(arquivo), feitas);
        const Esquema depois = esquemaDe(arquivo);
        const Esquema esperado = esquemaDe(entregue);
        QCOMPARE(depois.campos, esperado.campos);
        QCOMPARE(depois.indices, esperado.indices);
        QCOMPARE(upgradeDatabase(arquivo), 0);
        DatabasePtr db = Database::open(arquivo);
        QCOMPARE(db->scalar(QStringLiteral("Select Nome From tblCadastro Where Rm = 7")).toString(),
                 QStringLiteral("Ana"));
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From UltLote")).toInt(),
                 mudancas.contains(QStringLiteral("Drop Table UltLote")) ? 0 : 1);
        QVERIFY(db->integrityOk());
        db->close();
    }

    // A copy killed at any commit of the upgrade of an older file (narrower telephones, a table
    // missing, an earlier stamp) leaves the file as it was or wholly upgraded, never stamped
    // with today's version over the old widths.
    void killedUpgradeLeavesOldOrWholeFile() {
        const QString arquivo = dir->filePath(QStringLiteral("morta.mdb"));
        const auto estado = [&] {
            DatabasePtr db = Database::open(arquivo);
            int largura = 0;
            for (const FieldInfo &f : db->fields(QStringLiteral("tblCadastro")))
                if (f.name == QLatin1String("Fone_Pai")) largura = f.size;
            const QString e = QStringLiteral("versão %1, Mens %2, Fone_Pai %3%4")
                                  .arg(db->scalar(QStringLiteral("PRAGMA user_version")).toInt())
                                  .arg(db->hasTable(QStringLiteral("Mens")) ? "sim" : "não")
                                  .arg(largura)
                                  .arg(db->integrityOk() ? "" : ", danificado");
            db->close();
            return e;
        };
        const int hoje = fileSchemaVersion(entregue);
        const QString velho = QStringLiteral("versão %1, Mens não, Fone_Pai 14").arg(hoje - 1);
        const QString novo = QStringLiteral("versão %1, Mens sim, Fone_Pai 15").arg(hoje);
        bool terminou = false;
        int mortes = 0;
        for (int commit = 1; commit <= 8 && !terminou; ++commit) {
            QFile::remove(arquivo);
            qvtest::buildChangedDatabase(arquivo, {{"Fone_Pai varchar(15)", "Fone_Pai varchar(14)"}});
            {
                DatabasePtr db = Database::open(arquivo);
                db->execute(QStringLiteral("Drop Table Mens"));
                db->execute(QStringLiteral("PRAGMA user_version = %1").arg(hoje - 1));
                db->close();
            }
            QCOMPARE(estado(), velho);
            QProcess filha;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kArquivo, arquivo);
            env.insert(kMorte, QString::number(commit));
            env.insert(QStringLiteral("TMPDIR"), dir->path());   // what a killed child leaves goes with the test
            filha.setProcessEnvironment(env);
            filha.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            filha.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(filha.waitForFinished(60000));
            terminou = filha.exitStatus() == QProcess::NormalExit;
            if (!terminou) ++mortes;
            const QString depois = estado();
            QVERIFY2(depois == novo || (!terminou && depois == velho),
                     qPrintable(QStringLiteral("morta no commit %1: %2").arg(commit).arg(depois)));
        }
        QVERIFY(terminou);
        QVERIFY(mortes >= 1);
    }

    // Two running copies logging in at the same moment on an older file: both go on, the file
    // gets each table, field and index once.
    void twoCopiesUpgradeAtOnce() {
        for (int volta = 1; volta <= 20; ++volta) {
            const QString arquivo = antigo(QStringLiteral("juntos.mdb"),
                                           {"Drop Table Indice", "Drop Table Carga", "Drop Table Mens",
                                            "Alter Table tblCadastro Drop Column Vcto",
                                            "Drop Index SituacaoFinal on NotasFinais"});
            const QStringList respostas = juntos(arquivo, QString(), 1);
            QCOMPARE(respostas.size(), 2);
            int feitas = 0;
            for (const QString &r : respostas) {
                QVERIFY2(r.startsWith(QLatin1String("ok ")), qPrintable(QStringLiteral("volta %1: %2").arg(volta).arg(r)));
                feitas += r.mid(3).toInt();
            }
            QCOMPARE(feitas, 7);   // Indice and its index, Carga and its index, Mens, Vcto, SituacaoFinal
            const Esquema depois = esquemaDe(arquivo);
            QCOMPARE(depois.campos, esquemaDe(entregue).campos);
            QCOMPARE(depois.indices, esquemaDe(entregue).indices);
        }
    }

    // A table, index or field another copy makes at the same moment is reported as already there,
    // never as a failure of another kind; exactly one of the copies makes it.
    void sameStatementInTwoCopiesAtOnce_data() {
        QTest::addColumn<QString>("instrucao");
        QTest::addColumn<int>("existe");
        QTest::newRow("tabela") << "Create Table Indice (Indice varchar(2), Copia varchar(80))" << int(err::TableExists);
        QTest::newRow("índice") << "Create Index SituacaoFinal on NotasFinais(Rm)" << int(err::IndexExists);
        QTest::newRow("campo") << "Alter Table tblCadastro Add Column Vcto varchar(2)" << int(err::FieldExists);
    }
    void sameStatementInTwoCopiesAtOnce() {
        QFETCH(QString, instrucao);
        QFETCH(int, existe);
        const QStringList mudancas = {"Drop Table Indice", "Drop Index SituacaoFinal on NotasFinais",
                                      "Alter Table tblCadastro Drop Column Vcto"};
        const Esquema esperado = esquemaDe(antigo(QStringLiteral("sozinha.mdb"), QStringList(mudancas) << instrucao));
        for (int volta = 1; volta <= 20; ++volta) {
            const QString arquivo = antigo(QStringLiteral("instrucao.mdb"), mudancas);
            const QStringList respostas = juntos(arquivo, instrucao, 1);
            QCOMPARE(respostas.size(), 2);
            int feitas = 0;
            for (const QString &r : respostas) {
                const bool esperada = r == QLatin1String("ok 0") || r == QStringLiteral("ok %1").arg(existe);
                QVERIFY2(esperada, qPrintable(QStringLiteral("volta %1: %2").arg(volta).arg(r)));
                feitas += r == QLatin1String("ok 0");
            }
            QCOMPARE(feitas, 1);
            QCOMPARE(esquemaDe(arquivo).campos, esperado.campos);
            QCOMPARE(esquemaDe(arquivo).indices, esperado.indices);
        }
    }
};

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kMorte)) {
        QCoreApplication app(argc, argv);
        return copiaQueMorre();
    }
    if (qEnvironmentVariableIsSet(kArquivo)) {
        QCoreApplication app(argc, argv);
        return copiaFilha();
    }
    QCoreApplication app(argc, argv);
    TestDatabaseUpgrade tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_databaseupgrade.moc"
