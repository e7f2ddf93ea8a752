// Saved copies and older files: a file of an older version, with narrower telephone fields,
// still opens, is accepted as a copy, and gets today's widths without losing a row; a copy is
// checked by the schema version it keeps, and one of an earlier version arrives up to date.
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/database/DatabaseSchema.h"
#include "platform/database/DatabaseUpgrade.h"
#include "platform/database/DatabaseVersions.h"
#include "platform/basics/Environment.h"
#include "support/Fixture.h"
#include "support/OutroPrograma.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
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

// The city fields as versions before the longest municipality name declared them.
const QList<QPair<QByteArray, QByteArray>> kCidadesAntigas = {
    {"Cidade varchar(32)", "Cidade varchar(25)"},
    {"CidadeFin varchar(32)", "CidadeFin varchar(25)"},
    {"natural varchar(32)", "natural varchar(25)"},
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

// Mens.Texto renamed Mensagem, as a later version might declare it.
const QByteArrayList kTrocaMens = {"Create Table Mens (Texto varchar(102));", "Create Table Mens (Mensagem varchar(102));"};
const QString kPassoMens = QStringLiteral("rename Mens.Texto Mensagem");

// The schema files of a later version of the program, which the running program checks against
// from now on: a table and a field that no earlier file has, the delivered texts changed by
// `trocas` (pairs: from, to), and its versions file declaring that version with `passos`.
void instalaEsquemaSeguinte(const QString &programFolder, const QByteArrayList &trocas = {},
                            const QString &passos = {}) {
    const QDir entregue(qv::schemaFolder());
    const QDir pasta(QDir(programFolder).filePath("esquema-seguinte"));
    QDir(programFolder).mkpath("esquema-seguinte");
    for (const QString &nome : entregue.entryList({"*.sql", "versions"}, QDir::Files)) {
        QFile in(entregue.filePath(nome));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray texto = in.readAll();
        if (nome.startsWith("01_")) {
            texto.replace("Create Table UltLote (Lote long);", "Create Table UltLote (Lote long, Marca varchar(5));");
            texto += "\nCreate Table Novidade (Codigo long, Texto varchar(20));\n"
                     "Create Index Novidade on Novidade(Codigo);\n";
        }
        for (int i = 0; i + 1 < trocas.size(); i += 2) texto.replace(trocas[i], trocas[i + 1]);
        QFile out(pasta.filePath(nome));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(texto);
    }
    const QString linha = qv::nextVersionLine(pasta.path()) + (passos.isEmpty() ? QString() : " " + passos);
    QFile versoes(pasta.filePath("versions"));
    QVERIFY(versoes.open(QIODevice::Append));
    versoes.write(linha.toUtf8() + "\n");
    versoes.close();
    qv::SchemaSeam::useFolder(pasta.path());
    QVERIFY(qv::schemaReferenceFolder() != qv::schemaFolder());
    QVERIFY2(qv::undeclaredShapeChange(pasta.path()).isEmpty(), qPrintable(qv::undeclaredShapeChange(pasta.path())));
}

// What a file is made of, as the layer shows it: each table's fields and its indexes.
QMap<QString, QString> forma(const QString &arquivo) {
    QMap<QString, QString> out;
    auto db = qv::Database::open(arquivo);
    for (const QString &t : db->tableNames()) {
        QStringList campos, indices;
        for (const qv::FieldInfo &f : db->fields(t)) campos << QStringLiteral("%1 %2 %3").arg(f.name.toLower()).arg(int(f.type)).arg(f.size);
        for (const QString &i : db->indexNames(t)) indices << i.toLower();
        campos.sort();
        indices.sort();
        out.insert(t.toLower(), campos.join(", ") + " | " + indices.join(", "));
    }
    db->close();
    return out;
}

// The copies of earlier versions kept for the tests: SQL text, one file per version.
QString pastaVersoes() { return QStringLiteral(QV_SOURCE_DIR "/tests/platform/versoes"); }

// A database file made from one of those texts, straight through SQLite.
void fazDaVersao(const QString &texto, const QString &arquivo) {
    QFile in(QDir(pastaVersoes()).filePath(texto));
    QVERIFY2(in.open(QIODevice::ReadOnly), qPrintable(texto));
    sqlite3 *h = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr), SQLITE_OK);
    char *erro = nullptr;
    const int rc = sqlite3_exec(h, in.readAll().constData(), nullptr, nullptr, &erro);
    const QString motivo = QString::fromUtf8(erro ? erro : "");
    sqlite3_free(erro);
    sqlite3_close(h);
    QVERIFY2(rc == SQLITE_OK, qPrintable(motivo));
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

    // The file `anterior` brought up to date as the program meets it: restored as a saved copy
    // over a working file of the schema, or at the login. The file that arrived.
    QString chega(const QString &anterior, bool restaura) {
        if (!restaura) {
            qv::upgradeDatabase(anterior);
            return anterior;
        }
        qv::buildDatabase(qv::schemaReferenceFolder(), fx->databasePath());
        if (qv::examineCopy(anterior) != qv::CopyState::Sound) return {};
        qv::restoreInPlace(anterior, fx->databasePath(), QDir(copias->path()).filePath("seguranca.mdb.bak"));
        return fx->databasePath();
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
        QTest::addColumn<int>("estado");
        const int aceita = int(qv::CopyState::Sound), recusa = int(qv::CopyState::NotOurs),
                  nova = int(qv::CopyState::Newer);
        QTest::newRow("versão de hoje") << "" << false << aceita;
        QTest::newRow("versão de hoje sem Carga") << "Drop Table Carga" << false << recusa;
        QTest::newRow("versão de hoje sem um campo") << "Alter Table Mens Add Column Outro text; "
                                                        "Alter Table Mens Drop Column Texto" << false << recusa;
        QTest::newRow("versão anterior") << "" << true << aceita;
        QTest::newRow("versão anterior sem tblSaude") << "Drop Table tblSaude" << true << recusa;
        QTest::newRow("anterior à numeração, sem Mens") << "Drop Table Mens; Pragma user_version = 1" << true << aceita;
        QTest::newRow("anterior à numeração, sem os cadastros")
            << "Drop Table tblCadastro; Drop Table tblSaude; Drop Table tblProfessores; "
               "Drop Table Mensalidades; Pragma user_version = 1" << false << recusa;
        QTest::newRow("de uma versão mais nova") << "Pragma user_version = 100000" << false << nova;
        QTest::newRow("de uma versão mais nova sem Carga") << "Drop Table Carga; Pragma user_version = 100000"
                                                           << false << nova;
        QTest::newRow("nunca carimbado pelo programa") << "Pragma user_version = 0" << false << recusa;
    }
    void copyCheckedByItsSchemaVersion() {
        QFETCH(QString, mudanca);
        QFETCH(bool, esquemaSeguinte);
        QFETCH(int, estado);
        const QString arquivo = copia(mudanca);
        if (esquemaSeguinte) instalaEsquemaSeguinte(fx->path());
        QString motivo;
        QCOMPARE(int(qv::examineCopy(arquivo, &motivo)), estado);
        // Every refusal says why.
        if (estado == int(qv::CopyState::Newer)) QVERIFY2(motivo.contains("versão mais nova"), qPrintable(motivo));
        if (estado == int(qv::CopyState::NotOurs)) QVERIFY2(motivo.contains("não é um banco de dados válido"), qPrintable(motivo));
    }

    // A copy is the school's data, not code: what another program added to it that would act on
    // the data, or that the schema keeps otherwise, is refused and named in the office's words;
    // so is what it lacks. A table of its own beside the schema's is harmless.
    void copyRefusalNamesWhatItFound_data() {
        QTest::addColumn<QString>("codigo");   // Python, on the copy
        QTest::addColumn<QString>("trecho");   // of the refusal; empty: the copy is accepted
        QTest::newRow("gatilho") << "c.execute(\"CREATE TRIGGER apaga AFTER UPDATE ON tblCadastro BEGIN "
                                    "DELETE FROM Notas; UPDATE tblTurmas SET TurNome = 'X'; END\")"
                                 << "além dos dados, ele traz o gatilho \"apaga\" (da tabela de alunos)";
        QTest::newRow("visão") << "c.execute('CREATE VIEW Resumo AS SELECT Rm, Nome FROM tblCadastro')"
                               << "ele traz a visão \"Resumo\"";
        QTest::newRow("tabela virtual") << "c.execute('CREATE VIRTUAL TABLE Busca USING fts5(Nome)')"
                                        << "ele traz a tabela virtual \"Busca\"";
        QTest::newRow("índice a mais") << "c.execute('CREATE UNIQUE INDEX Curioso ON tblCadastro(Nome)')"
                                       << "ele traz uma regra que não deixa repetir o campo \"Nome\" na tabela de alunos, que";
        QTest::newRow("chave de dois campos com o nome de um índice do sistema")
            << "c.execute('CREATE UNIQUE INDEX tblCadastro__NomeUnico ON tblCadastro(nome, sobrenome)')"
            << "ele traz uma regra que não deixa repetir a combinação dos campos \"Nome\" e \"SobreNome\" na "
               "tabela de alunos, que";
        QTest::newRow("chave calculada") << "c.execute('CREATE UNIQUE INDEX x ON tblCadastro(lower(Nome))')"
                                         << "ele traz uma regra que não deixa repetir valores calculados na tabela de alunos";
        QTest::newRow("índice do esquema refeito de outra forma")
            << "c.executescript('DROP INDEX tblTurmas__Turmas; CREATE INDEX tblTurmas__Turmas ON tblTurmas(TurNome)')"
            << "ele traz uma ordem dos registros pelo campo \"TurNome\" na tabela de turmas";
        QTest::newRow("gatilho e índices") << "c.executescript('CREATE INDEX a ON Notas(Rm); CREATE INDEX b ON Notas(Lote); "
                                              "CREATE INDEX d ON Notas(Aulas); CREATE TRIGGER t AFTER INSERT ON "
                                              "Notas BEGIN DELETE FROM Notas; END')"
                                           << "ele traz o gatilho \"t\" (da tabela de notas dos bimestres), uma ordem "
                                              "dos registros pelo campo \"Rm\" na tabela de notas dos bimestres, uma "
                                              "ordem dos registros pelo campo \"Lote\" na tabela de notas dos bimestres "
                                              "e mais 1, que o banco de dados do sistema não tem";
        QTest::newRow("TurNome como BLOB")
            << "sql = c.execute(\"SELECT sql FROM sqlite_master WHERE name = 'tblTurmas'\").fetchone()[0]\n"
               "v = c.execute('PRAGMA schema_version').fetchone()[0]\n"
               "c.execute('PRAGMA writable_schema = ON')\n"
               "c.execute(\"UPDATE sqlite_master SET sql = ? WHERE name = 'tblTurmas'\", "
               "(re.sub(r'(\"?TurNome\"?\\s+)VARCHAR\\(\\d+\\)', r'\\1BLOB', sql, flags=re.I),))\n"
               "c.execute('PRAGMA schema_version = %d' % (v + 1))"
            << "um campo da tabela de turmas guarda dados binários, e não texto.";
        QTest::newRow("Rm como texto") << "c.executescript('DROP TABLE Transferencias; CREATE TABLE Transferencias "
                                          "(Rm TEXT, Dttransf DATE, Motivo VARCHAR(20), Turma VARCHAR(2))')"
                                       << "um campo da tabela de transferências guarda texto, e não número inteiro.";
        QTest::newRow("sem a tabela de alunos") << "c.execute('DROP TABLE tblCadastro')"
                                                << "não tem a tabela de alunos, e a versão";
        QTest::newRow("sem duas tabelas") << "c.executescript('DROP TABLE tblCadastro; DROP TABLE Carga')"
                                          << "não tem a tabela de carga horária das turmas nem a tabela de alunos, e a";
        QTest::newRow("sem um campo") << "c.execute('ALTER TABLE tblCadastro DROP COLUMN celular')"
                                      << "não tem todos os campos da tabela de alunos, e a versão";
        QTest::newRow("tabela a mais") << "c.executescript('CREATE TABLE Anotacoes (Texto TEXT); "
                                          "INSERT INTO Anotacoes VALUES (1)')"
                                       << "";
        // The whole definition of each table, not only its fields' kinds.
        QTest::newRow("campo a mais, que aceita vazio") << "c.execute('ALTER TABLE tblCadastro ADD COLUMN Apelido TEXT')"
                                                        << "a tabela de alunos tem um campo a mais";
        QTest::newRow("campo calculado a mais")
            << "c.execute('ALTER TABLE Notas ADD COLUMN Dobro REAL GENERATED ALWAYS AS (notNota * 2)')"
            << "a tabela de notas dos bimestres tem um campo a mais";
        QTest::newRow("COLLATE NOCASE no CPF")
            << "refaz('tblCadastro', lambda s: s.replace('\"Cpf\" VARCHAR(14)', '\"Cpf\" VARCHAR(14) COLLATE NOCASE'))"
            << "um campo da tabela de alunos compara os textos por uma regra diferente da do sistema";
        QTest::newRow("nome mais largo")
            << "refaz('tblCadastro', lambda s: s.replace('\"Nome\" VARCHAR(25)', '\"Nome\" VARCHAR(250)'))"
            << "um campo da tabela de alunos comporta textos de até 250 caracteres, e no sistema só de até 25";
        QTest::newRow("Rm de outro tamanho") << "refaz('Notas', lambda s: s.replace('\"Rm\" SMALLINT', '\"Rm\" LONG'))"
                                             << "um campo da tabela de notas dos bimestres guarda números de outro "
                                                "tamanho que no sistema";
        QTest::newRow("chave estrangeira")
            << "refaz('Notas', lambda s: s[:-1] + ', FOREIGN KEY (Rm) REFERENCES tblCadastro (Rm))')"
            << "a tabela de notas dos bimestres depende de outra tabela, e a do sistema não";
        QTest::newRow("contador que substitui linhas")
            << "refaz('tblTurmas', lambda s: s.replace('PRIMARY KEY AUTOINCREMENT', "
               "'PRIMARY KEY ON CONFLICT REPLACE AUTOINCREMENT'))"
            << "a tabela de turmas traz uma regra que substitui ou descarta linhas quando um valor se repete";
        QTest::newRow("modo estrito") << "refaz('Mens', lambda s: 'CREATE TABLE \"Mens\" (\"Texto\" TEXT) STRICT')"
                                      << "a tabela da mensagem do boleto foi criada no modo estrito";
        QTest::newRow("Rm fora do intervalo") << "c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (100000, 'Bia')\")"
                                              << "o campo \"RM\" da tabela de alunos guarda o número 100000, que não "
                                                 "cabe nele (vai de -32768 a 32767)";
        QTest::newRow("nome de 26 letras")
            << "c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (32, ?)\", ('É' * 26,))"
            << "o campo \"nome\" da tabela de alunos guarda um texto de 26 caracteres, e ele comporta 25";
        QTest::newRow("nome de 25 letras acentuadas")
            << "c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (32, ?)\", ('É' * 25,))" << "";
        // Letters of four bytes in UTF-8 count twice, as the program counts them.
        QTest::newRow("nome de 12 letras de quatro bytes e uma de um")
            << "c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (32, ?)\", ('\\U0001D11E' * 12 + 'A',))" << "";
        QTest::newRow("nome de 13 letras de quatro bytes")
            << "c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (32, ?)\", ('\\U0001D11E' * 13,))"
            << "o campo \"nome\" da tabela de alunos guarda um texto de 26 caracteres, e ele comporta 25";
        // A running copy's work rows go with the restore: what they hold is not looked at.
        QTest::newRow("texto longo numa tabela de trabalho")
            << "c.execute(\"INSERT INTO digitacao (Rm, Nome, Copia) VALUES (32, ?, 'outra')\", ('x' * 100,))" << "";
    }
    void copyRefusalNamesWhatItFound() {
        QFETCH(QString, codigo);
        QFETCH(QString, trecho);
        const QString arquivo = copia("");
        qvtest::python(arquivo, qvtest::kRefaz + codigo);
        QString motivo;
        const qv::CopyState estado = qv::examineCopy(arquivo, &motivo);
        if (trecho.isEmpty()) {
            QCOMPARE(estado, qv::CopyState::Sound);
            return;
        }
        QCOMPARE(estado, qv::CopyState::NotOurs);
        QVERIFY2(motivo.startsWith("O arquivo quorvantis.mdb não é um banco de dados válido do sistema: "),
                 qPrintable(motivo));
        QVERIFY2(motivo.contains(trecho), qPrintable(motivo));
        // An index is told by what it does, never by its name in the file (Tabela__Indice).
        QVERIFY2(!motivo.contains(QStringLiteral("__")), qPrintable(motivo));
    }

    // A file that is no whole database says what it is, where its bytes tell.
    void notADatabaseSaysWhatItIs_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("vazio") << 0 << "O arquivo quorvantis.mdb está vazio (0 bytes): não é uma cópia do banco de "
                                       "dados do sistema.";
        QTest::newRow("cortado numa página") << 1 << "O arquivo quorvantis.mdb está incompleto: foi cortado antes do fim";
        QTest::newRow("cortado no meio de uma página") << 2 << "O arquivo quorvantis.mdb está incompleto: foi cortado antes do fim";
        QTest::newRow("só o começo do cabeçalho") << 3 << "O arquivo quorvantis.mdb está incompleto: foi cortado antes do fim";
        QTest::newRow("texto") << 4 << "O arquivo quorvantis.mdb é um arquivo de texto, não um banco de dados do sistema.";
        QTest::newRow("bytes ao acaso") << 5 << "O arquivo quorvantis.mdb não é um banco de dados: o que ele guarda não "
                                                "é de um banco de dados do sistema.";
        QTest::newRow("banco de outro programa") << 6 << "O arquivo quorvantis.mdb não é um banco de dados válido do sistema.";
    }
    void notADatabaseSaysWhatItIs() {
        QFETCH(int, caso);
        QFETCH(QString, motivo);
        const QString arquivo = copia("");
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 tamanho = f.size();
        QVERIFY(tamanho >= 5 * 4096);
        switch (caso) {
        case 0: f.resize(0); break;
        case 1: f.resize(tamanho / 4096 / 2 * 4096); break;
        case 2: f.resize(tamanho / 2 + 123); break;
        case 3: f.resize(40); break;
        case 4:
            f.resize(0);
            f.write("Nome;Rm\nAna;31\nJoão;32\n");
            break;
        case 5: {
            f.resize(0);
            QByteArray acaso(8192, Qt::Uninitialized);
            for (char &b : acaso) b = char(QRandomGenerator::global()->generate());
            acaso[0] = '\x01';
            f.write(acaso);
            break;
        }
        case 6:
            f.close();
            QVERIFY(QFile::remove(arquivo));
            qvtest::python(arquivo, "c.execute('CREATE TABLE Agenda (Nome TEXT)')");
            break;
        }
        f.close();
        QString dito;
        QCOMPARE(qv::examineCopy(arquivo, &dito), qv::CopyState::NotOurs);
        QVERIFY2(dito.startsWith(motivo), qPrintable(dito));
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

    // Any change of shape of the schema files needs a declared version: the line the versions
    // file lacks is named, and once it is there the files and their versions agree.
    void schemaChangeNeedsADeclaredVersion_data() {
        QTest::addColumn<QByteArray>("de");
        QTest::addColumn<QByteArray>("para");
        QTest::addColumn<bool>("declara");
        QTest::addColumn<bool>("confere");
        const QByteArray mens = "Create Table Mens (Texto varchar(102));";
        QTest::newRow("como entregues") << mens << mens << false << true;
        QTest::newRow("índice novo") << mens << mens + "\nCreate Index Mens on Mens(Texto);" << false << false;
        QTest::newRow("campo renomeado") << mens << QByteArray("Create Table Mens (Mensagem varchar(102));") << false << false;
        QTest::newRow("campo alargado") << mens << QByteArray("Create Table Mens (Texto varchar(200));") << false << false;
        QTest::newRow("índice novo com a linha da versão") << mens << mens + "\nCreate Index Mens on Mens(Texto);" << true << true;
    }
    void schemaChangeNeedsADeclaredVersion() {
        QFETCH(QByteArray, de);
        QFETCH(QByteArray, para);
        QFETCH(bool, declara);
        QFETCH(bool, confere);
        // The project's own files agree with their versions.
        QVERIFY2(qv::undeclaredShapeChange(qv::schemaFolder()).isEmpty(),
                 qPrintable(qv::undeclaredShapeChange(qv::schemaFolder())));
        const QDir entregue(qv::schemaFolder());
        const QDir pasta(copias->path());
        for (const QString &nome : entregue.entryList({"*.sql", "versions"}, QDir::Files)) {
            QFile in(entregue.filePath(nome));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray texto = in.readAll();
            texto.replace(de, para);
            QFile out(pasta.filePath(nome));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(texto);
        }
        const QString linha = qv::nextVersionLine(pasta.path());
        if (declara) {
            QFile versoes(pasta.filePath("versions"));
            QVERIFY(versoes.open(QIODevice::Append));
            versoes.write(linha.toUtf8() + "\n");
        }
        const QString falta = qv::undeclaredShapeChange(pasta.path());
        QCOMPARE(falta.isEmpty(), confere);
        if (!confere) QVERIFY2(falta.contains(linha), qPrintable(falta));
    }

    // A refused copy names the field holding a value it cannot in the office's words: every field
    // of the tables the restore reads (all but the running copies' work tables, with a field
    // Copia) has its words in database/campos, and every line there names a field of the schema.
    void everyFieldReadHasTheOfficesWords() {
        QFile campos(QDir(qv::schemaFolder()).filePath("campos"));
        QVERIFY(campos.open(QIODevice::ReadOnly | QIODevice::Text));
        QSet<QString> comPalavras;
        for (const QString &linha : QString::fromUtf8(campos.readAll()).split('\n'))
            if (!linha.trimmed().isEmpty() && !linha.startsWith('#')) comPalavras << linha.section(' ', 0, 0);
        const QString arquivo = copia("");
        auto db = qv::Database::open(arquivo);
        QStringList faltam;
        for (const QString &t : db->tableNames()) {
            const QList<qv::FieldInfo> fields = db->fields(t);
            if (std::any_of(fields.begin(), fields.end(), [](const qv::FieldInfo &f) {
                    return f.name.compare("Copia", Qt::CaseInsensitive) == 0;
                }))
                continue;
            for (const qv::FieldInfo &f : fields)
                if (!comPalavras.remove(t + '.' + f.name)) faltam << t + '.' + f.name;
        }
        db->close();
        QVERIFY2(faltam.isEmpty(), qPrintable("sem palavras: " + faltam.join(", ")));
        QVERIFY2(comPalavras.isEmpty(), qPrintable("nenhum campo: " + QStringList(comPalavras.values()).join(", ")));
    }

    // A copy of every earlier version (kept as SQL text in tests/platform/versoes) restores, and
    // is brought up to date at the login, under today's schema and under a next one that renames
    // a field: it arrives with today's tables, its rows (the renamed field's too), today's version.
    void everyEarlierVersionArrivesUpToDate_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("seguinte");
        QTest::addColumn<bool>("restaura");
        const QStringList textos = QDir(pastaVersoes()).entryList({"v*.sql"}, QDir::Files, QDir::Name);
        QVERIFY(!textos.isEmpty());
        for (const QString &t : textos)
            for (const bool seguinte : {false, true})
                for (const bool restaura : {true, false})
                    QTest::addRow("%s %s %s", qPrintable(t), seguinte ? "versão seguinte" : "hoje",
                                  restaura ? "restauração" : "entrada")
                        << t << seguinte << restaura;
    }
    void everyEarlierVersionArrivesUpToDate() {
        QFETCH(QString, texto);
        QFETCH(bool, seguinte);
        QFETCH(bool, restaura);
        // Every declared version before today's has its copy (today's too, here).
        for (const qv::SchemaVersionEntry &v : qv::declaredVersions(qv::schemaFolder()).mid(0, qMax(1, int(qv::declaredVersions(qv::schemaFolder()).size()) - 1)))
            QVERIFY2(QFile::exists(QDir(pastaVersoes()).filePath(QString::asprintf("v%04d.sql", v.number))),
                     qPrintable(QString::number(v.number)));
        const QString anterior = QDir(copias->path()).filePath("anterior.mdb");
        fazDaVersao(texto, anterior);
        const bool temMens = texto == "v0438.sql";
        if (seguinte) instalaEsquemaSeguinte(fx->path(), kTrocaMens, kPassoMens);
        const int versao = qv::schemaVersion(qv::schemaReferenceFolder());

        const QString arquivo = chega(anterior, restaura);
        QCOMPARE(qv::fileSchemaVersion(arquivo), versao);
        QCOMPARE(qv::examineCopy(arquivo), qv::CopyState::Sound);
        auto db = qv::Database::open(arquivo);
        QCOMPARE(db->scalar("Select Nome From tblCadastro Where Rm = 31").toString(), QString("Ana"));
        QVERIFY(temCampo(*db, "Mens", seguinte ? "Mensagem" : "Texto"));
        QVERIFY(!seguinte || !temCampo(*db, "Mens", "Texto"));
        if (temMens)
            QCOMPARE(db->scalar(seguinte ? "Select Mensagem From Mens" : "Select Texto From Mens").toString(),
                     QString("Aviso"));
        QVERIFY(db->integrityOk());
        db->close();
        QCOMPARE(qv::upgradeDatabase(arquivo), 0);   // once is enough
    }

    // Each kind of declared step, met at the login and in a restore: the file arrives shaped as a
    // new file of the next version (fields, and indexes under the names the schema files give
    // them, none twice), with its rows.
    void declaredStepDoesWhatItDeclares_data() {
        QTest::addColumn<QByteArrayList>("trocas");
        QTest::addColumn<QString>("passos");
        QTest::addColumn<bool>("restaura");
        const QByteArray estados = "Create Unique Index Estados on Estados(Sigla);";
        const QByteArray notas = "notFalta smallint, Aulas byte, Lote long);\nCreate Unique Index Disciplina on Notas(";
        const struct {
            const char *nome;
            QByteArrayList trocas;
            QString passos;
        } casos[] = {
            {"troca de nome de campo", kTrocaMens, kPassoMens},
            {"troca de nome de tabela", {"Create Table Carga (", "Create Table CargaHoraria (",
                                         "Create Index Carga on Carga(", "Create Index Carga on CargaHoraria("},
             "rename table Carga CargaHoraria"},
            {"remoção de campo", {"Carga integer, Periodo varchar(20));", "Carga integer);"}, "drop Carga.Periodo"},
            {"remoção de tabela", {"Create Table Mens (Texto varchar(102));", ""}, "drop table Mens"},
            {"remoção de índice", {estados, ""}, "drop index Estados.Estados"},
            {"remoção de índice de todas as tabelas", {estados, ""}, "drop index Estados"},
            {"remoção de índice e do seu campo",
             {notas, "notFalta smallint, Aulas byte);\nCreate Unique Index Disciplina on Notas(",
              "Create Index Lote on Notas(Lote);", ""},
             "drop index Notas.Lote; drop Notas.Lote"},
            {"remoção de campo indexado", {notas, "notFalta smallint, Aulas byte);\nCreate Unique Index Disciplina on Notas(",
                                           "Create Index Lote on Notas(Lote);", ""},
             "drop Notas.Lote"},
        };
        for (const auto &c : casos)
            for (const bool restaura : {false, true})
                QTest::addRow("%s, %s", c.nome, restaura ? "restauração" : "entrada") << c.trocas << c.passos << restaura;
    }
    void declaredStepDoesWhatItDeclares() {
        QFETCH(QByteArrayList, trocas);
        QFETCH(QString, passos);
        QFETCH(bool, restaura);
        const QString anterior = copia("Insert Into Carga (CodTur, Disciplina, Carga) Values (1, 'MAT', 4); "
                                       "Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, Lote) "
                                       "Values (31, 1, 1, 2026, 7.5, 9); Insert Into Mens (Texto) Values ('Aviso')");
        instalaEsquemaSeguinte(fx->path(), trocas, passos);
        const QString nova = QDir(copias->path()).filePath("nova.mdb");
        qv::buildDatabase(qv::schemaReferenceFolder(), nova);

        const QString arquivo = chega(anterior, restaura);
        QCOMPARE(qv::fileSchemaVersion(arquivo), qv::schemaVersion(qv::schemaReferenceFolder()));
        QCOMPARE(forma(arquivo), forma(nova));
        QCOMPARE(qv::examineCopy(arquivo), qv::CopyState::Sound);
        auto db = qv::Database::open(arquivo);
        QCOMPARE(db->scalar("Select Nome From tblCadastro Where Rm = 31").toString(), QString("Ana"));
        QCOMPARE(db->scalar(db->hasTable("Carga") ? "Select Count(*) From Carga" : "Select Count(*) From CargaHoraria").toInt(), 1);
        QCOMPARE(db->scalar("Select notNota From Notas Where Rm = 31").toDouble(), 7.5);
        // What a dropped unique index refused, a file of the next version takes.
        if (!db->indexNames("Estados").contains("Estados", Qt::CaseInsensitive))
            db->execute("Insert Into Estados (Sigla, Estado) Values ('SP', 'Outro')");
        QVERIFY(db->integrityOk());
        db->close();
        QCOMPARE(qv::upgradeDatabase(arquivo), 0);   // once is enough
    }

    // A version's steps, what it adds and its stamp go together: when what the file lacks cannot
    // be made (here a unique index over rows that repeat), the renamed field is back as it was
    // and the file keeps its version, still a sound copy of it.
    void versionStepsAndAdditionsAreWholeOrNothing_data() {
        QTest::addColumn<bool>("restaura");
        QTest::newRow("entrada") << false;
        QTest::newRow("restauração") << true;
    }
    void versionStepsAndAdditionsAreWholeOrNothing() {
        QFETCH(bool, restaura);
        const QString anterior = copia("Drop Index Estados__Estados; Insert Into Estados (Sigla, Estado) Values ('SP', 'Outro')");
        const int versao = qv::fileSchemaVersion(anterior);
        instalaEsquemaSeguinte(fx->path(), kTrocaMens, kPassoMens);
        QString arquivo = anterior;
        if (restaura) {
            qv::buildDatabase(qv::schemaReferenceFolder(), fx->databasePath());
            arquivo = fx->databasePath();
        }
        const auto antes = forma(arquivo);
        try {
            if (restaura)
                qv::restoreInPlace(anterior, fx->databasePath(), QDir(copias->path()).filePath("seguranca.mdb.bak"));
            else
                qv::upgradeDatabase(arquivo);
            QFAIL("the unique index was made over repeated rows");
        } catch (const qv::Error &) {
        }
        QCOMPARE(forma(arquivo), antes);
        QCOMPARE(qv::fileSchemaVersion(anterior), versao);
        QCOMPARE(qv::examineCopy(anterior), qv::CopyState::Sound);
    }

    // A file of a newer program is neither changed nor worked on at the login: what this
    // program would add back may have been renamed there.
    void newerFileIsLeftAsItIs() {
        const QString arquivo = copia("Drop Table Carga; Pragma user_version = 100000");
        try {
            qv::upgradeDatabase(arquivo);
            QFAIL("a newer file was brought \"up to date\"");
        } catch (const qv::Error &e) {
            QCOMPARE(e.number(), qv::err::NewerDatabase);
            QVERIFY2(e.description().contains("versão mais nova do programa"), qPrintable(e.description()));
        }
        auto db = qv::Database::open(arquivo);
        QVERIFY(!db->hasTable("Carga"));
        QCOMPARE(db->scalar("PRAGMA user_version").toInt(), 100000);
        db->close();
    }

    // A disk that fills during a copy, a restore or the restore's safety copy says so in
    // Portuguese, and what to do; the working file and the folder are left as they were.
    void fullDiskSaysSo_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        const QString cheio = "Não há espaço suficiente no disco: o disco está cheio. Libere espaço";
        QTest::newRow("cópia") << 0 << cheio << "e tente novamente.";
        QTest::newRow("restauração") << 1 << cheio << "e tente novamente.";
        QTest::newRow("cópia de segurança da restauração")
            << 2 << "Não foi possível guardar uma cópia do arquivo "
            << "antes de substituí-lo: o disco está cheio. Libere espaço nele (ou use outro disco) e tente "
               "novamente; nada foi restaurado.";
    }
    void fullDiskSaysSo() {
        QFETCH(int, caso);
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        const QString salva = copia("");
        qv::buildDatabase(qv::schemaFolder(), fx->databasePath());
        sql(fx->databasePath(), "Insert Into tblCadastro (Rm, Nome) Values (40, 'Bia')");
        const QString destino = QDir(fx->path()).filePath("copia.mdb");
        if (caso == 2) qv::RestoreSeam::setSafetyCopyRoom(4096);
        else qv::RestoreSeam::setTargetPageLimit(3);
        const auto desfaz = qScopeGuard([] {
            qv::RestoreSeam::setTargetPageLimit(0);
            qv::RestoreSeam::setSafetyCopyRoom(0);
        });
        try {
            if (caso == 0)
                qv::copyDatabaseFile(fx->databasePath(), destino);
            else
                qv::restoreInPlace(salva, fx->databasePath(), QDir(copias->path()).filePath("seguranca.mdb.bak"));
            QFAIL("a full disk went unnoticed");
        } catch (const qv::Error &e) {
            QCOMPARE(e.number(), 3026);
            QVERIFY2(e.description().startsWith(inicio), qPrintable(e.description()));
            QVERIFY2(e.description().endsWith(fim), qPrintable(e.description()));
        }
        QVERIFY(!QFile::exists(destino));
        QVERIFY(!QFile::exists(QDir(copias->path()).filePath("seguranca.mdb.bak")));
        QCOMPARE(QDir(fx->path()).entryList({".*.tmp-*"}, QDir::Files | QDir::Hidden), QStringList());
        auto db = qv::Database::open(fx->databasePath());
        QCOMPARE(db->scalar("Select Nome From tblCadastro Where Rm = 40").toString(), QString("Bia"));
        db->close();
    }

    // A database file made read-only while the program has it open: the save says the cause and
    // what to do, then SQLite's code and words.
    void fileMadeReadOnlyWhileOpenSaysSo() {
        const QString arquivo = fx->databasePath();
        qv::buildDatabase(qv::schemaFolder(), arquivo);
        auto db = qv::Database::open(arquivo);
        db->execute("Insert Into tblCadastro (Rm, Nome) Values (41, 'Caio')");
        // Root writes a file whatever its permissions, but not an immutable one.
        if (QProcess::execute("chattr", {"+i", arquivo}) != 0) QSKIP("chattr is not available here");
        const auto desfaz = qScopeGuard([&] { QProcess::execute("chattr", {"-i", arquivo}); });
        try {
            db->execute("Insert Into tblCadastro (Rm, Nome) Values (42, 'Duda')");
            QFAIL("a write to a read-only file went unnoticed");
        } catch (const qv::Error &e) {
            const QString d = e.description();
            QVERIFY2(d.startsWith("Erro de disco: o arquivo do banco de dados ou o seu disco passou a ser somente "
                                  "leitura. Peça permissão de gravação"), qPrintable(d));
            QVERIFY2(d.contains("(código 778 do SQLite)") && !d.contains("disk I/O error"), qPrintable(d));
        }
        db->close();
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

    // Every city field of an older file takes the longest municipality name once widened.
    void olderFileGetsTodaysCityWidths() {
        const QString arquivo = fx->databasePath();
        qvtest::buildChangedDatabase(arquivo, kCidadesAntigas);
        QCOMPARE(tamanho(arquivo, "tblProfessores", "Cidade"), 25);
        QCOMPARE(qv::widenTextFields(arquivo), 6);
        const QString cidade = QStringLiteral("Vila Bela da Santíssima Trindade");
        QCOMPARE(cidade.size(), 32);
        for (const auto &[tabela, campo] : {std::pair{"Empresa", "Cidade"}, {"tblProfessores", "Cidade"},
                                            {"tblCadastro", "Cidade"}, {"tblCadastro", "CidadeFin"},
                                            {"tblCadastro", "natural"}, {"RespPed", "Cidade"}})
            QVERIFY2(tamanho(arquivo, tabela, campo) == 32, campo);
        auto db = qv::Database::open(arquivo);
        db->execute("Insert Into tblProfessores (codigo, proNome, Cidade) Values (?, ?, ?)", {1, QString("Ana"), cidade});
        db->execute("Insert Into tblCadastro (Rm, Nome, natural, Cidade) Values (?, ?, ?, ?)", {7, QString("Ana"), cidade, cidade});
        QCOMPARE(db->scalar("Select Cidade From tblProfessores Where codigo = 1").toString(), cidade);
        QVERIFY(db->integrityOk());
        db->close();
    }

    // A class move of a file from before the move's date kept its year whole arrives, at the login
    // and in a restore, with room for the date written in full; the moves it held keep theirs.
    void olderMovesDateTakesTheFullYear_data() {
        QTest::addColumn<bool>("restaura");
        QTest::newRow("entrada") << false;
        QTest::newRow("restauração") << true;
    }
    void olderMovesDateTakesTheFullYear() {
        QFETCH(bool, restaura);
        const QString anterior = QDir(copias->path()).filePath("anterior.mdb");
        fazDaVersao("v0441.sql", anterior);
        QCOMPARE(tamanho(anterior, "Remanejamento", "DataReman"), 8);
        sql(anterior, "Insert Into Remanejamento (Rm, Origem, Destino, DataReman) Values (31, 1, 2, '15/06/25')");
        const QString arquivo = chega(anterior, restaura);
        QCOMPARE(tamanho(arquivo, "Remanejamento", "DataReman"), 10);
        auto db = qv::Database::open(arquivo);
        QCOMPARE(db->scalar("Select DataReman From Remanejamento Where Rm = 31").toString(), QString("15/06/25"));
        db->execute("Insert Into Remanejamento (Rm, Origem, Destino, DataReman) Values (?, ?, ?, ?)",
                    {32, 2, 3, QString("10/03/2026")});
        QCOMPARE(db->scalar("Select DataReman From Remanejamento Where Rm = 32").toString(), QString("10/03/2026"));
        QVERIFY(db->integrityOk());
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
