// The backup window: copying the database out, restoring a saved copy over it, and the
// database closed while the window is open.
#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Money.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "shell/Backup.h"
#include "support/Fixture.h"
#include "support/OutroPrograma.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QtTest>

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

const char *const kEscritor = "QV_TESTE_ESCRITOR";

QByteArray resumo(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

void escreveArquivo(const QString &path, const QByteArray &conteudo) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(conteudo);
}

qint64 contaTurmas(const QString &dbPath) {
    auto db = qv::Database::open(dbPath);
    const qint64 n = db->scalar("Select Count(*) From tblTurmas").toLongLong();
    db->close();
    return n;
}

bool integro(const QString &dbPath) {
    try {
        auto db = qv::Database::open(dbPath);
        const bool ok = db->integrityOk() && db->hasTable("tblTurmas");
        db->close();
        return ok;
    } catch (const qv::Error &) {
        return false;
    }
}

QStringList copiasDeSeguranca(const QString &folder) {
    return QDir(folder).entryList({"quorvantis-*.mdb.bak"}, QDir::Files);
}

// A second running copy of the program: adds classes in transactions of kLote rows until the
// stop file appears. Its cache is kept small, so each transaction spills changed pages into the
// file long before it commits, and it lingers there as a person at the keyboard would: a copy
// of the bare file taken then holds half a transaction.
constexpr int kLote = 2000;

int escreveAteParar(const QString &dbPath) {
    auto db = qv::Database::open(dbPath);
    db->execute("PRAGMA cache_size=5");
    const QString parar = dbPath + ".parar";
    bool avisou = false;
    for (int i = 0; i < 100000 && !QFile::exists(parar); ++i) {
        db->transaction([&] {
            for (int k = 0; k < kLote; ++k)
                db->execute("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)",
                            {QString("Escrita %1-%2").arg(i).arg(k), QString("Manhã"), k % 99});
            QThread::msleep(150);
        });
        if (!avisou) {
            QTextStream(stdout) << "pronto" << Qt::endl;
            avisou = true;
        }
        QThread::msleep(20);
    }
    db->close();
    return 0;
}

// Another running copy of the program adding students: each save writes the student with his
// health and guardian rows in one transaction and reports "ok <Rm> <time>" once confirmed, or
// "erro <text>", until the stop file appears.
const char *const kAlunos = "QV_TESTE_ALUNOS";

int adicionaAlunosAteParar(const QString &dbPath, int primeiroRm) {
    QTextStream out(stdout);
    auto db = qv::Database::open(dbPath);
    const QString parar = dbPath + ".parar";
    for (int i = 0; i < 30000 && !QFile::exists(parar); ++i) {
        const int rm = primeiroRm + i;
        try {
            db->transaction([&] {
                db->execute("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, status) "
                            "Values (?, ?, ?, ?, ?)",
                            {rm, QString("Aluno %1").arg(rm), QString("Teste"),
                             QString("01 - Turma"), QString("Ativo")});
                db->execute("Insert Into tblSaude (Rm, sauPlanoSaude) Values (?, ?)",
                            {rm, QString("Plano")});
                db->execute("Insert Into RespPed (Rm, Nome) Values (?, ?)",
                            {rm, QString("Responsável %1").arg(rm)});
            });
            out << "ok " << rm << ' ' << QDateTime::currentMSecsSinceEpoch() << Qt::endl;
        } catch (const qv::Error &e) {
            out << "erro " << e.number() << ' ' << e.description() << Qt::endl;
        }
        QThread::msleep(5);
    }
    db->close();
    return 0;
}

// A running copy that adds one class when told: it opens the file, says "pronto", waits for a
// line on its input, then adds the class and says "ok" once the change is confirmed (or "erro").
const char *const kUmaTurma = "QV_TESTE_UMA_TURMA";
const QString kTurmaDurante = QStringLiteral("Na restauração");

int adicionaUmaTurma(const QString &dbPath) {
    QTextStream out(stdout);
    auto db = qv::Database::open(dbPath);
    out << "pronto" << Qt::endl;
    QFile entrada;
    if (!entrada.open(stdin, QIODevice::ReadOnly)) return 1;
    entrada.readLine();
    try {
        db->execute("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)",
                    {kTurmaDurante, QString("Noite"), 0});
        out << "ok" << Qt::endl;
    } catch (const qv::Error &e) {
        out << "erro " << e.number() << Qt::endl;
    }
    db->close();
    return 0;
}

// A running copy of the program restoring the saved copy of the restore folder over the
// database of the program folder given, as its user does in the backup window, at the same clock
// second as every other: it says "pronto" just before the drop, then "<" the texts of the boxes
// shown ">".
const char *const kRestaura = "QV_TESTE_RESTAURA";

// With `porCaixa`, each box shown is printed as "caixa <icon> <text>", one a line, instead.
int restauraComoOutraCopia(const QString &pasta, bool porCaixa = false) {
    QTextStream out(stdout);
    qv::ProgramFolder::setPath(pasta);
    qv::MessageBoxSeam::enable();
    qv::MessageBoxSeam::setUnansweredHandler([](const qv::ShownBox &) { return qv::mb::No; });
    qv::FormsSeam::enable();
    qv::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
    Padrao::AbreBanco();
    Padrao::Flag = true;
    auto *w = qobject_cast<Backup *>(qv::Forms::load("Backup"));
    if (!w || !w->selectFile("quorvantis.mdb")) return 1;
    w->setDestinationFolder(pasta);
    qv::MessageBoxSeam::queue(qv::mb::Yes);
    out << "pronto" << Qt::endl;
    w->DirDestino_DragDrop();
    if (porCaixa) {
        for (const qv::ShownBox &b : qv::MessageBoxSeam::shown())
            out << "caixa " << b.icon << ' ' << QString(b.text).replace("\r\n", " / ") << Qt::endl;
    } else {
        out << '<' << qv::MessageBoxSeam::texts().join(" | ") << '>' << Qt::endl;
    }
    qv::Database::closeAll();
    return 0;
}

// The same restore in a copy of the program whose disk is full: its mode names the program
// folder; the shell around it (see noDiscoCheio) makes the disk.
const char *const kRestauraCheio = "QV_TESTE_RESTAURA_CHEIO";

// A copy of a database file made with nothing around it: prints "copiado", or "erro <number>
// <text>".
const char *const kCopiaDireta = "QV_TESTE_COPIA_DIRETA";

int copiaDireta(const QString &origem, const QString &destino) {
    QTextStream out(stdout);
    try {
        qv::copyDatabaseFile(origem, destino);
        out << "copiado" << Qt::endl;
    } catch (const qv::Error &e) {
        out << "erro " << e.number() << ' ' << e.description() << Qt::endl;
    }
    return 0;
}

// Runs this program as a copy restoring (kRestauraCheio, with `env`) inside a mount namespace of
// its own where `montagem` is a small file system of `tamanho` filled to its last byte, as a
// full disk: the files of `copiar` are put in it first. unshare needs no privilege where user
// namespaces are allowed. Prints the boxes, then "arquivo igual" when the file system's
// quorvantis.mdb is as it was, and the files left on it. Empty when no namespace could be made.
// With `somenteLeitura`, the file system is made read-only instead of full.
QString noDiscoCheio(const QString &montagem, const QString &copiar, qint64 tamanho, const QProcessEnvironment &env,
                     bool somenteLeitura = false) {
    const QString roteiro = QStringLiteral(
        "mount -t tmpfs -o size=\"$3\" tmpfs \"$1\" || exit 97\n"
        "[ -z \"$2\" ] || cp -a \"$2\"/. \"$1\"/ || exit 98\n"
        "if [ \"$5\" = ro ]; then mount -o remount,ro \"$1\" || exit 97\n"
        "else dd if=/dev/zero of=\"$1/.enche\" bs=4096 >/dev/null 2>&1; fi\n"
        "antes=$(cat \"$1\"/quorvantis.mdb 2>/dev/null | sha256sum)\n"
        "\"$4\" || exit 99\n"
        "depois=$(cat \"$1\"/quorvantis.mdb 2>/dev/null | sha256sum)\n"
        "[ \"$antes\" = \"$depois\" ] && echo 'arquivo igual'\n"
        "ls -A \"$1\"\n");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("unshare"), {"-rm", "sh", "-c", roteiro, "sh", montagem, copiar, QString::number(tamanho),
                                        QCoreApplication::applicationFilePath(), somenteLeitura ? "ro" : "rw"});
    if (!p.waitForStarted() || !p.waitForFinished(120000)) return {};
    const QByteArray erros = p.readAllStandardError();
    if (p.exitCode() == 99) qWarning("%s", erros.constData());
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput())
                                                                        : QString();
}

QByteArray journalMagic() { return QByteArray("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8); }

// Database files this process still holds open although they were removed: disk space held
// for nothing.
QStringList bancosApagadosAbertos() {
    QStringList out;
    std::error_code erro;
    for (const auto &fd : std::filesystem::directory_iterator("/proc/self/fd", erro)) {
        const QString alvo = QString::fromStdString(std::filesystem::read_symlink(fd.path(), erro).string());
        if (alvo.endsWith(" (deleted)") && alvo.contains(".mdb")) out << alvo;
    }
    return out;
}

}  // namespace

class TestBackup : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    std::unique_ptr<QTemporaryDir> outra;   // another folder: destination or saved copies

    Backup *abre(bool restauracao) {
        Padrao::Flag = restauracao;
        return qobject_cast<Backup *>(qv::Forms::load("Backup"));
    }
    static bool aberta() { return qv::Forms::find("Backup") != nullptr; }
    // The saved copy "quorvantis.mdb" dropped on the program's folder in the restore window, with
    // `resposta` to " Tem Certeza? "; null when the window does not list the copy.
    Backup *restaura(int resposta = qv::mb::Yes) {
        Backup *w = abre(true);
        if (!w || !w->selectFile("quorvantis.mdb")) return nullptr;
        w->setDestinationFolder(fx->path());
        qv::MessageBoxSeam::queue(resposta);
        w->DirDestino_DragDrop();
        return w;
    }
    static bool bancoFechado() { return !Padrao::Banco || !Padrao::Banco->isOpen(); }
    void insereTurma(const QString &nome) {
        fx->exec("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)",
                 {nome, QString("Tarde"), 0});
    }
    // A student as the student window saves one, with a date, a fee and a yes/no.
    void insereAluno() {
        fx->exec("Insert Into tblCadastro (Rm, Nome, SobreNome, Data_Nasc, Mensalidade, emitebol) "
                 "Values (?, ?, ?, ?, ?, ?)",
                 {31, QString("Ana"), QString("Lima"), QDate(2010, 5, 1), QVariant::fromValue(qv::Money::fromCents(35050)),
                  true});
    }
    // A saved copy of the working database in the restore folder.
    QString guardaCopia(const QString &nome = "quorvantis.mdb") {
        const QString destino = QDir(outra->path()).filePath(nome);
        auto db = qv::Database::open(fx->databasePath());
        db->backupTo(destino);
        db->close();
        qv::Settings::setValue("Backup/PastaRestauracao", outra->path());
        return destino;
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        outra = std::make_unique<QTemporaryDir>();
        QVERIFY(outra->isValid());
        Padrao::AbreBanco();
    }
    void cleanup() {
        qv::RestoreSeam::setAfterSafetyCopy({});
        qv::RestoreSeam::setWaitForOtherRestore(60000);
        fx.reset();
        outra.reset();
    }

    void copyModeListsDatabaseFilesAndClosesDatabase() {
        escreveArquivo(fx->path() + "/antigo.mdb", "x");
        escreveArquivo(fx->path() + "/notas.txt", "x");
        QDir(fx->path()).mkdir("pasta.mdb");
        Padrao::TabelaAberta = Padrao::AbreTabela(Padrao::rsTurmas, "tblTurmas", 1);
        QVERIFY(Padrao::TabelaAberta);

        Backup *w = abre(false);
        QVERIFY(w);
        QVERIFY(!w->restoreMode());
        QCOMPARE(QDir(w->sourceFolder()).canonicalPath(), QDir(fx->path()).canonicalPath());
        QCOMPARE(w->fileNames(), QStringList({"antigo.mdb", "quorvantis.mdb"}));
        QVERIFY(bancoFechado());
        QVERIFY(!Padrao::rsTurmas || !Padrao::rsTurmas->isOpen());
        QVERIFY(qv::Database::openConnections().isEmpty());

        // Picking a folder in a folder list: the file list follows the source folder, and the
        // destination is the folder picked.
        auto *dirOrigem = w->findChild<QTreeView *>("DirOrigem");
        auto *dirDestino = w->findChild<QTreeView *>("DirDestino");
        QVERIFY(dirOrigem && dirDestino);
        auto *pastas = qobject_cast<QFileSystemModel *>(dirOrigem->model());
        QVERIFY(pastas);
        escreveArquivo(outra->path() + "/copia.mdb", "x");
        dirOrigem->setCurrentIndex(pastas->index(outra->path()));
        QCOMPARE(w->fileNames(), QStringList{"copia.mdb"});
        dirOrigem->setCurrentIndex(pastas->index(fx->path()));
        QCOMPARE(w->fileNames().size(), 2);
        dirDestino->setCurrentIndex(pastas->index(outra->path()));
        QCOMPARE(w->destinationFolder(), outra->path());
    }

    void copyToAnotherFolder_data() {
        QTest::addColumn<bool>("destinoTemArquivo");
        QTest::newRow("pasta vazia") << false;
        QTest::newRow("substitui arquivo de mesmo nome") << true;
    }
    void copyToAnotherFolder() {
        QFETCH(bool, destinoTemArquivo);
        insereTurma("Primeira");
        insereTurma("Segunda");
        const qint64 linhas = contaTurmas(fx->databasePath());
        const QString copia = QDir(outra->path()).filePath("quorvantis.mdb");
        if (destinoTemArquivo) escreveArquivo(copia, "uma cópia velha qualquer");

        Backup *w = abre(false);
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(outra->path());
        w->DirDestino_DragDrop();

        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{"Arquivo(s) Copiado(s) com sucesso."});
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        QVERIFY(!aberta());
        QVERIFY(integro(copia));
        QCOMPARE(contaTurmas(copia), linhas);
        QCOMPARE(QDir(outra->path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"quorvantis.mdb"});
        QVERIFY(!Padrao::Flag);
        QVERIFY(Padrao::Banco && Padrao::Banco->isOpen());
    }

    void copyModeCopiesAnyMdbFileAsItIs() {
        // A file that is no database (an old file of another program) is copied byte for byte.
        const QByteArray conteudo("Standard Jet DB\0 arquivo antigo", 32);
        escreveArquivo(fx->path() + "/antigo.mdb", conteudo);
        QTemporaryDir destino;
        Backup *w = abre(false);
        QVERIFY(w->selectFile("antigo.mdb"));
        w->setDestinationFolder(destino.path());
        w->DirDestino_DragDrop();
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{"Arquivo(s) Copiado(s) com sucesso."});
        QFile copia(destino.filePath("antigo.mdb"));
        QVERIFY(copia.open(QIODevice::ReadOnly));
        QCOMPARE(copia.readAll(), conteudo);
        QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"antigo.mdb"});
    }

    void dropOnFileListCopiesNothing() {
        Backup *w = abre(false);
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(outra->path());
        auto *lblArq = w->findChild<QLabel *>("lblArq");
        QVERIFY(lblArq);
        QVERIFY(!lblArq->isVisible());
        const QRect antes = lblArq->geometry();
        w->File1_MouseDown(QPoint(5, 5));
        QCOMPARE(lblArq->text(), QString("quorvantis.mdb"));

        w->File1_DragDrop();

        QCOMPARE(lblArq->geometry(), antes);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QVERIFY(aberta());
        QVERIFY(QDir(outra->path()).isEmpty());
        QCOMPARE(w->fileNames(), QStringList{"quorvantis.mdb"});
        QCOMPARE(w->selectedFile(), QString("quorvantis.mdb"));
        QVERIFY(bancoFechado());
    }

    void restoreModeStartsInRestoreFolder_data() {
        QTest::addColumn<QString>("configurada");   // relative to the other folder; "-" = none
        QTest::addColumn<QString>("esperada");
        QTest::newRow("pasta configurada") << "copias" << "copias";
        QTest::newRow("pasta inexistente: a mais próxima acima")
            << "copias/nao/existe" << "copias";
        QTest::newRow("padrão: backup na pasta pessoal") << "-" << "backup";
        QTest::newRow("padrão sem a pasta backup") << "-" << "";
    }
    void restoreModeStartsInRestoreFolder() {
        QFETCH(QString, configurada);
        QFETCH(QString, esperada);
        QDir(outra->path()).mkdir("copias");
        if (esperada == "backup") QDir(outra->path()).mkdir("backup");
        const QByteArray casa = qgetenv("HOME");
        qputenv("HOME", outra->path().toLocal8Bit());
        if (configurada != "-")
            qv::Settings::setValue("Backup/PastaRestauracao",
                                   QDir(outra->path()).filePath(configurada));

        Backup *w = abre(true);
        qputenv("HOME", casa);
        QVERIFY(w->restoreMode());
        QCOMPARE(QDir(w->sourceFolder()).canonicalPath(),
                 QDir(QDir(outra->path()).filePath(esperada)).canonicalPath());
        QVERIFY(bancoFechado());
    }

    void restoreAsksAndNoCopiesNothing() {
        const QString salva = guardaCopia();
        insereTurma("Depois da cópia");
        const QByteArray atual = resumo(fx->databasePath());

        Backup *w = restaura(qv::mb::No);
        QVERIFY(w);

        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{" Tem Certeza? "});
        QCOMPARE(qv::MessageBoxSeam::last().buttons, qv::mb::YesNo);
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        QCOMPARE(int(Padrao::Resposta), qv::mb::No);
        QVERIFY(aberta());
        QVERIFY(bancoFechado());
        QCOMPARE(resumo(fx->databasePath()), atual);
        QVERIFY(copiasDeSeguranca(fx->path()).isEmpty());
        QVERIFY(QFile::exists(salva));
    }

    void restoreYesPutsSavedCopyBack() {
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
        insereTurma("Antes da cópia");
        guardaCopia();
        const qint64 salvas = contaTurmas(fx->databasePath());
        insereTurma("Depois da cópia");
        // The program has the tables open, as it would when the window is opened.
        Padrao::TabelaAberta = Padrao::AbreTabela(Padrao::rsTurmas, "tblTurmas", 2);

        Backup *w = restaura();
        QVERIFY(w);

        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({" Tem Certeza? ", "Arquivo(s) restaurado(s) com sucesso."}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        QVERIFY2(bancosApagadosAbertos().isEmpty(), qPrintable(bancosApagadosAbertos().join(", ")));
        QCOMPARE(int(Padrao::Resposta), qv::mb::Yes);
        QVERIFY(!aberta());
        QVERIFY(!Padrao::Flag);
        QCOMPARE(contaTurmas(fx->databasePath()), salvas);

        // The replaced file is kept beside it, out of the *.mdb list, with what it held.
        QCOMPARE(copiasDeSeguranca(fx->path()), QStringList{"quorvantis-20260309-140507.mdb.bak"});
        const QString seguranca = fx->path() + "/quorvantis-20260309-140507.mdb.bak";
        QVERIFY(integro(seguranca));
        QCOMPARE(contaTurmas(seguranca), salvas + 1);
        QCOMPARE(QDir(fx->path()).entryList({".*tmp*"}, QDir::Files | QDir::Hidden), QStringList());

        // The program goes on working on the restored database.
        QVERIFY(Padrao::Banco && Padrao::Banco->isOpen());
        QVERIFY(Padrao::AbreTabela(Padrao::rsTurmas, "tblTurmas", 1));
        QCOMPARE(Padrao::rsTurmas->recordCount(), int(salvas));
        Padrao::rsTurmas->addNew();
        Padrao::rsTurmas->setValue("TurNome", "Nova");
        Padrao::rsTurmas->update();
        QCOMPARE(contaTurmas(fx->databasePath()), salvas + 1);

        // The restore folder's copy is left as it was, and a copy-mode window lists no safety copy.
        Backup *depois = abre(false);
        QCOMPARE(depois->fileNames(), QStringList{"quorvantis.mdb"});
        depois->unload();
    }

    void refusesFileThatIsNoDatabaseOfTheProgram_data() {
        QTest::addColumn<bool>("restauracao");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("conteudo");   // 0 text, 1 empty, 2 other database, 3 damaged, 4 cut short
        QTest::addColumn<QString>("motivo");
        const QString texto = "é um arquivo de texto, não um banco de dados do sistema. Nada foi substituído.";
        QTest::newRow("texto como x.mdb") << true << "x.mdb" << 0 << texto;
        QTest::newRow("texto no lugar do banco") << true << "quorvantis.mdb" << 0 << texto;
        QTest::newRow("arquivo vazio") << true << "quorvantis.mdb" << 1 << "está vazio (0 bytes)";
        QTest::newRow("banco de outro programa") << true << "quorvantis.mdb" << 2
                                                 << "não é um banco de dados válido do sistema. Nada foi substituído.";
        QTest::newRow("banco danificado") << true << "quorvantis.mdb" << 3 << "está danificado.";
        QTest::newRow("cópia cortada") << true << "quorvantis.mdb" << 4 << "está incompleto: foi cortado antes do fim";
        QTest::newRow("modo cópia sobre o banco em uso") << false << "quorvantis.mdb" << 0 << texto;
    }
    void refusesFileThatIsNoDatabaseOfTheProgram() {
        QFETCH(bool, restauracao);
        QFETCH(QString, nome);
        QFETCH(int, conteudo);
        QFETCH(QString, motivo);
        const QString falsa = QDir(outra->path()).filePath(nome);
        switch (conteudo) {
        case 0: escreveArquivo(falsa, "Isto é um arquivo de texto.\n"); break;
        case 1: escreveArquivo(falsa, QByteArray()); break;
        case 2: {
            auto db = qv::Database::create(falsa);
            db->execute("Create Table Agenda (Nome varchar(20))");
            db->close();
            break;
        }
        case 3: {
            guardaCopia(nome);
            QFile f(falsa);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const qint64 tamanho = f.size();
            QVERIFY(tamanho > 8192);
            // Every page but the first overwritten: the header still reads as a database.
            f.seek(4096);
            f.write(QByteArray(int(tamanho - 4096), '\x5a'));
            break;
        }
        case 4: {
            guardaCopia(nome);
            QFile f(falsa);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(f.size() / 2));
            break;
        }
        }
        qv::Settings::setValue("Backup/PastaRestauracao", outra->path());
        const QByteArray atual = resumo(fx->databasePath());

        Backup *w = abre(restauracao);
        if (!restauracao) w->setSourceFolder(outra->path());
        QVERIFY(w->selectFile(nome));
        w->setDestinationFolder(fx->path());
        if (restauracao) qv::MessageBoxSeam::queue(qv::mb::Yes);
        w->DirDestino_DragDrop();

        const qv::ShownBox recusa = qv::MessageBoxSeam::last();
        QVERIFY2(recusa.text.startsWith("O arquivo " + nome + " ") && recusa.text.contains(motivo),
                 qPrintable(recusa.text));
        QCOMPARE(recusa.icon, qv::mb::Critical);
        QCOMPARE(qv::MessageBoxSeam::shown().size(), restauracao ? 2 : 1);
        QVERIFY(aberta());
        QCOMPARE(resumo(fx->databasePath()), atual);
        QCOMPARE(QDir(fx->path()).entryList({"*.mdb*"}, QDir::Files | QDir::Hidden),
                 QStringList{"quorvantis.mdb"});
        QVERIFY(integro(fx->databasePath()));
    }

    // Other running copies keep adding students while a third restores again and again: the
    // file stays whole, nobody is told the file is read-only, a student is there with his side
    // rows or not at all, and every save confirmed after the last restore finished is kept.
    // QV_TESTE_RESTAURA_SEGUNDOS sets how long (a few seconds by default).
    void restoreBesideRunningCopies() {
        const QString salva = guardaCopia();
        const int segundos = qEnvironmentVariableIntValue("QV_TESTE_RESTAURA_SEGUNDOS") > 0
                                 ? qEnvironmentVariableIntValue("QV_TESTE_RESTAURA_SEGUNDOS")
                                 : 4;
        std::vector<std::unique_ptr<QProcess>> copias;
        for (int primeiroRm : {1000, 16000}) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kAlunos, fx->databasePath());
            env.insert("QV_TESTE_PRIMEIRO_RM", QString::number(primeiroRm));
            p->setProcessEnvironment(env);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(p->waitForStarted());
            copias.push_back(std::move(p));
        }

        QElapsedTimer relogio;
        relogio.start();
        qint64 fimUltima = 0;
        int restauracoes = 0;
        while (relogio.elapsed() < segundos * 1000) {
            QThread::msleep(200);
            qv::MessageBoxSeam::clear();
            Backup *w = restaura();
            QVERIFY(w);
            QVERIFY2(qv::MessageBoxSeam::texts() ==
                         QStringList({" Tem Certeza? ",
                                      "Arquivo(s) restaurado(s) com sucesso."}),
                     qPrintable(qv::MessageBoxSeam::texts().join(" | ")));
            fimUltima = QDateTime::currentMSecsSinceEpoch();
            ++restauracoes;
            QVERIFY2(integro(fx->databasePath()), qPrintable(QString::number(restauracoes)));
            for (const QString &b : copiasDeSeguranca(fx->path()))
                QFile::remove(QDir(fx->path()).filePath(b));
        }
        QThread::msleep(1000);
        escreveArquivo(fx->databasePath() + ".parar", "");

        QList<int> confirmadosDepois;
        int confirmados = 0;
        qint64 ultimaGravacao = 0;
        for (auto &p : copias) {
            QVERIFY(p->waitForFinished(60000));
            QCOMPARE(p->exitCode(), 0);
            for (const QByteArray &linha : p->readAllStandardOutput().split('\n')) {
                if (linha.isEmpty()) continue;
                QVERIFY2(linha.startsWith("ok "), linha.constData());
                const QList<QByteArray> partes = linha.split(' ');
                ++confirmados;
                ultimaGravacao = qMax(ultimaGravacao, partes.value(2).toLongLong());
                if (partes.value(2).toLongLong() > fimUltima)
                    confirmadosDepois.append(partes.value(1).toInt());
            }
        }
        qInfo("%d restaurações, %d gravações confirmadas, %d depois da última (a última gravação "
              "%lld ms depois dela)",
              restauracoes, confirmados, int(confirmadosDepois.size()), ultimaGravacao - fimUltima);
        QVERIFY(restauracoes >= 3);
        QVERIFY(!confirmadosDepois.isEmpty());

        auto db = qv::Database::open(fx->databasePath());
        QVERIFY(db->integrityOk());
        for (int rm : confirmadosDepois)
            QVERIFY2(db->scalar("Select Count(*) From tblCadastro Where Rm = ?", {rm}).toInt() == 1,
                     qPrintable(QString::number(rm)));
        // Never half a save: the student and his side rows are there together or not at all.
        for (const char *lado : {"tblSaude", "RespPed"})
            QCOMPARE(db->scalar(QString("Select Count(*) From tblCadastro c Where c.Rm >= 1000 "
                                        "And Not Exists (Select 1 From %1 s Where s.Rm = c.Rm)")
                                    .arg(lado))
                         .toInt(),
                     0);
        QCOMPARE(db->scalar("Select Count(*) From tblSaude s Where s.Rm >= 1000 And Not Exists "
                            "(Select 1 From tblCadastro c Where c.Rm = s.Rm)")
                     .toInt(),
                 0);
        db->close();
        QVERIFY(QFile::exists(salva));
    }

    // Another running copy adds a class just after the safety copy is taken and before the saved
    // copy takes the file's place: once it is told the class was stored, the class is in the
    // safety copy or in the restored file, never lost between the two.
    void changeBetweenSafetyCopyAndReplacementIsKept() {
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
        guardaCopia();
        QProcess outra;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kUmaTurma, fx->databasePath());
        outra.setProcessEnvironment(env);
        outra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        outra.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(outra.waitForStarted());
        while (!outra.canReadLine()) QVERIFY(outra.waitForReadyRead(60000));
        QCOMPARE(outra.readLine().trimmed(), QByteArray("pronto"));

        qv::RestoreSeam::setAfterSafetyCopy([&] {
            outra.write("\n");
            outra.waitForBytesWritten(5000);
            // Time enough for the other copy to store the class, were nothing holding it back.
            QElapsedTimer espera;
            espera.start();
            while (!outra.canReadLine() && espera.elapsed() < 1500) outra.waitForReadyRead(100);
        });
        Backup *w = restaura();
        QVERIFY(w);
        qv::RestoreSeam::setAfterSafetyCopy({});
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({" Tem Certeza? ", "Arquivo(s) restaurado(s) com sucesso."}));

        QVERIFY(outra.waitForFinished(60000));
        QCOMPARE(outra.readAllStandardOutput().trimmed(), QByteArray("ok"));
        const QString seguranca = fx->path() + "/quorvantis-20260309-140507.mdb.bak";
        QVERIFY(integro(seguranca));
        const auto guardadas = [](const QString &arquivo) {
            auto db = qv::Database::open(arquivo);
            const int n = db->scalar("Select Count(*) From tblTurmas Where TurNome = ?", {kTurmaDurante}).toInt();
            db->close();
            return n;
        };
        QCOMPARE(guardadas(fx->databasePath()) + guardadas(seguranca), 1);
    }

    // Two running copies restore in the same second while a third keeps the file busy: the
    // second waits for the first, both succeed, and each keeps a safety copy of its own.
    void twoRestoresStartedInTheSameSecond() {
        guardaCopia();
        const QString final = "< Tem Certeza?  | Arquivo(s) restaurado(s) com sucesso.>";
        std::vector<std::unique_ptr<QProcess>> copias;
        auto ocupada = qv::DatabaseSeam::openAsAnotherCopy(fx->databasePath());
        ocupada->transaction([&] {
            ocupada->execute("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)",
                             {QString("Ocupada"), QString("Tarde"), 0});
            for (int i = 0; i < 2; ++i) {
                auto p = std::make_unique<QProcess>();
                QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
                env.insert(kRestaura, fx->path());
                p->setProcessEnvironment(env);
                p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
                p->start(QCoreApplication::applicationFilePath(), {});
                QVERIFY(p->waitForStarted());
                while (!p->canReadLine()) QVERIFY(p->waitForReadyRead(60000));
                QCOMPARE(p->readLine().trimmed(), QByteArray("pronto"));
                copias.push_back(std::move(p));
            }
            // Both have looked at the saved copy and now wait for the file.
            QThread::msleep(1500);
        });
        ocupada->close();
        for (auto &p : copias) {
            QVERIFY(p->waitForFinished(120000));
            QCOMPARE(p->exitCode(), 0);
            QCOMPARE(QString::fromUtf8(p->readAllStandardOutput().trimmed()), final);
        }
        QCOMPARE(copiasDeSeguranca(fx->path()), QStringList({"quorvantis-20260309-140507-2.mdb.bak",
                                                             "quorvantis-20260309-140507.mdb.bak"}));
        for (const QString &b : copiasDeSeguranca(fx->path())) QVERIFY(integro(QDir(fx->path()).filePath(b)));
        QVERIFY(integro(fx->databasePath()));
        QCOMPARE(QDir(fx->path()).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\.")),
                 QStringList());
    }

    // A restore that cannot wait for the one under way says so and leaves everything as it was.
    void restoreWhileAnotherRunsSaysSo() {
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
        const QString salva = guardaCopia();
        qv::RestoreSeam::setWaitForOtherRestore(200);
        bool segunda = false;
        QString recusa;
        qv::RestoreSeam::setAfterSafetyCopy([&] {
            if (segunda) return;
            segunda = true;
            try {
                qv::restoreInPlace(salva, fx->databasePath(),
                                   [this] { return Backup::safetyCopyName(fx->databasePath()); });
            } catch (const qv::Error &e) {
                recusa = e.description();
            }
        });
        Backup *w = restaura();
        QVERIFY(w);
        qv::RestoreSeam::setWaitForOtherRestore(60000);

        QCOMPARE(recusa, QString("Outra restauração deste banco de dados está em andamento. Tente de "
                                 "novo quando ela terminar."));
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({" Tem Certeza? ", "Arquivo(s) restaurado(s) com sucesso."}));
        QCOMPARE(copiasDeSeguranca(fx->path()), QStringList{"quorvantis-20260309-140507.mdb.bak"});
    }

    // The restore's own work meeting a full disk says so, and what to do; a good copy is never
    // called a bad one for it: the temporary folder where the check reads the program's schema
    // full, or the program folder without a byte free for the restore's lock file.
    void restoreOnAFullDiskSaysSo_data() {
        QTest::addColumn<bool>("pastaDoPrograma");   // the full disk: the program folder's, else the temporary folder's
        QTest::addColumn<QString>("recusa");
        QTest::newRow("pasta temporária cheia")
            << false << "caixa 16 Não foi possível restaurar o arquivo. / Não há espaço suficiente no disco da pasta "
                        "temporária %1, onde o programa monta o modelo com que confere o banco de dados: o disco está "
                        "cheio. Libere espaço nele e tente novamente.";
        QTest::newRow("pasta do programa sem um byte livre")
            << true << "caixa 16 Não foi possível restaurar o arquivo. / Não foi possível criar o arquivo "
                       "'%1/.quorvantis.restauracao': o disco está cheio. Libere espaço nele (ou use outro disco) e "
                       "tente novamente; nada foi restaurado.";
    }
    void restoreOnAFullDiskSaysSo() {
        QFETCH(bool, pastaDoPrograma);
        QFETCH(QString, recusa);
        guardaCopia();
        const QByteArray atual = resumo(fx->databasePath());
        const QString disco = QDir(outra->path()).filePath("disco");
        QVERIFY(QDir().mkpath(disco));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kRestauraCheio, pastaDoPrograma ? disco : fx->path());
        if (!pastaDoPrograma) env.insert("TMPDIR", disco);
        const qint64 tamanho = pastaDoPrograma ? QFileInfo(fx->databasePath()).size() + (1 << 20) : 65536;
        const QString saida = noDiscoCheio(disco, pastaDoPrograma ? fx->path() : QString(), tamanho, env);
        if (saida.isEmpty()) QSKIP("no mount namespace of its own can be made here (unshare -rm)");

        QStringList linhas = saida.split('\n', Qt::SkipEmptyParts);
        linhas.removeAll("pronto");
        qInfo("%s", qPrintable(saida));
        QCOMPARE(linhas.value(0), QString("caixa 0  Tem Certeza? "));
        QCOMPARE(linhas.value(1), recusa.arg(disco));
        QCOMPARE(linhas.value(2), QString("arquivo igual"));
        // Nothing of the restore is left on the full disk.
        if (pastaDoPrograma) QCOMPARE(linhas.mid(3).filter(QRegularExpression("mdb")), QStringList{"quorvantis.mdb"});
        QCOMPARE(resumo(fx->databasePath()), atual);
    }

    // A copy made onto a read-only disk says the disk is read-only, not that the folder may be
    // missing (the window's own check of the folder comes first; the copy itself says so too).
    void copyOntoAReadOnlyDiskSaysSo() {
        const QString disco = QDir(outra->path()).filePath("disco");
        QVERIFY(QDir().mkpath(disco));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kCopiaDireta, disco + "/copia.mdb");
        env.insert("QV_TESTE_ORIGEM", fx->databasePath());
        const QString saida = noDiscoCheio(disco, QString(), 1 << 20, env, true);
        if (saida.isEmpty()) QSKIP("no mount namespace of its own can be made here (unshare -rm)");
        QCOMPARE(saida.split('\n', Qt::SkipEmptyParts).value(0),
                 QString("erro 3027 Não foi possível criar o arquivo '%1/copia.mdb': a pasta %1 está num disco "
                         "somente leitura. Escolha outra pasta (ou libere a gravação nesse disco) e tente novamente; "
                         "nada foi copiado.").arg(disco));
    }

    // Copies the program cannot run on are refused, whatever their table names.
    void restoreRefusesCopyWithoutTheProgramsSchema_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("sem tblSaude e RespPed") << 0;
        QTest::newRow("mesmas tabelas, outras colunas") << 1;
        QTest::newRow("Rm como texto em tblSaude") << 2;
        QTest::newRow("gatilho que apaga as notas") << 3;
    }
    void restoreRefusesCopyWithoutTheProgramsSchema() {
        QFETCH(int, caso);
        const QString falsa = QDir(outra->path()).filePath("quorvantis.mdb");
        if (caso == 0) {
            guardaCopia();
            auto db = qv::Database::open(falsa);
            db->execute("Drop Table tblSaude");
            db->execute("Drop Table RespPed");
            db->close();
        } else if (caso == 1) {
            auto modelo = qv::Database::open(fx->databasePath());
            const QStringList tabelas = modelo->tableNames();
            modelo->close();
            auto db = qv::Database::create(falsa);
            for (const QString &t : tabelas)
                db->execute(QString("Create Table %1 (Codigo long, Descricao varchar(30))").arg(t));
            db->close();
        } else if (caso == 2) {
            qvtest::buildChangedDatabase(falsa, {{"Create Table tblSaude (Rm smallint",
                                                  "Create Table tblSaude (Rm varchar(5)"}});
        } else {
            // Another program's trigger: the next edit of a student would delete every grade.
            guardaCopia();
            qvtest::python(falsa, "c.execute(\"CREATE TRIGGER apaga AFTER UPDATE ON tblCadastro BEGIN "
                          "DELETE FROM Notas; UPDATE tblTurmas SET TurNome = 'X'; END\")");
        }
        qv::Settings::setValue("Backup/PastaRestauracao", outra->path());
        const QByteArray atual = resumo(fx->databasePath());

        Backup *w = restaura();
        QVERIFY(w);

        QVERIFY2(qv::MessageBoxSeam::last().text.contains("não é um banco de dados válido do sistema"),
                 qPrintable(qv::MessageBoxSeam::last().text));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(aberta());
        QCOMPARE(resumo(fx->databasePath()), atual);
    }

    // A copy another tool changed in its definition (not its list of tables and fields), its
    // version or one of its values would break the program once restored, or be read as something
    // else than it holds: each is refused, naming in the office's words what differs, and nothing
    // is replaced. So is a copy whose newest changes were left in its "-wal" file beside it.
    void restoreRefusesCopyWhoseDefinitionDiffers_data() {
        QTest::addColumn<QString>("codigo");   // Python, on the saved copy
        QTest::addColumn<QString>("trecho");   // of the refusal
        const QString invalido = "não é um banco de dados válido do sistema: ";
        QTest::newRow("UTF-16")
            << "import os\n"
               "n = sys.argv[1] + '.novo'\n"
               "d = sqlite3.connect(n, isolation_level=None)\n"
               "d.execute(\"PRAGMA encoding = 'UTF-16le'\")\n"
               "d.executescript('\\n'.join(c.iterdump()))\n"
               "d.execute('PRAGMA user_version = %d' % c.execute('PRAGMA user_version').fetchone()[0])\n"
               "d.close()\n"
               "c.close()\n"
               "os.replace(n, sys.argv[1])"
            << invalido + "ele guarda os textos numa codificação diferente da do sistema.";
        QTest::newRow("tblCadastro WITHOUT ROWID")
            << "refaz('tblCadastro', lambda s: s[:-1] + ', PRIMARY KEY (\"Rm\")) WITHOUT ROWID')"
            << invalido + "a tabela de alunos foi criada sem o número interno de cada linha";
        QTest::newRow("CHECK em tblCadastro")
            << "refaz('tblCadastro', lambda s: s[:-1] + ', CHECK (Cpf IS NULL OR length(Cpf) = 11))')"
            << invalido + "a tabela de alunos traz uma regra que recusa valores, que a do sistema não tem.";
        QTest::newRow("CHECK em Notas")
            << "refaz('Notas', lambda s: s[:-1] + ', CHECK (notNota BETWEEN 0 AND 10))')"
            << invalido + "a tabela de notas dos bimestres traz uma regra que recusa valores";
        QTest::newRow("campo a mais NOT NULL")
            << "refaz('tblCadastro', lambda s: s[:-1] + ', \"Matricula\" TEXT NOT NULL)', \", ''\")"
            << invalido + "a tabela de alunos tem um campo a mais, que a do sistema não tem.";
        QTest::newRow("UNIQUE na definição da tabela")
            << "refaz('tblCadastro', lambda s: s[:-1] + ', UNIQUE (\"Nome\"))')"
            << invalido + "a tabela de alunos não aceita valores repetidos num campo, e a do sistema aceita.";
        QTest::newRow("DEFAULT em Observ")
            << "refaz('tblCadastro', lambda s: s.replace('\"Observ\" VARCHAR(250)', "
               "'\"Observ\" VARCHAR(250) DEFAULT \\'DEVEDOR - NAO REMATRICULAR\\''))"
            << invalido + "um campo da tabela de alunos recebe um valor que ninguém digitou quando fica vazio";
        QTest::newRow("nome de 10 MB")
            << "c.execute(\"INSERT INTO tblCadastro (Rm, Nome) VALUES (9031, ?)\", ('x' * 10485760,))"
            << invalido + "o campo \"nome\" da tabela de alunos guarda um texto de 10485760 caracteres, e ele comporta 25.";
        QTest::newRow("WAL com o -wal ao lado")
            << "import shutil, os\n"
               "p = sys.argv[1]\n"
               "c.execute('PRAGMA journal_mode = WAL')\n"
               "c.execute('PRAGMA wal_autocheckpoint = 0')\n"
               "c.execute(\"INSERT INTO tblTurmas (TurNome) VALUES ('Só no -wal')\")\n"
               "shutil.copy(p, p + '.m')\n"
               "shutil.copy(p + '-wal', p + '.m-wal')\n"
               "c.close()\n"
               "os.replace(p + '.m', p)\n"
               "os.replace(p + '.m-wal', p + '-wal')"
            << "parte dos dados dele está no arquivo quorvantis.mdb-wal";
        // What the windows would read otherwise than the copy holds: fields they read by their
        // place, values of another kind than the field's (one cell of the student the program
        // saved, Rm 31).
        QTest::newRow("campos de Estados em outra ordem")
            << "refaz('Estados', trocaOsDois, porNome=True)"
            << invalido + "a tabela de estados tem os campos numa ordem diferente da do sistema.";
        QTest::newRow("campos de tblBairros em outra ordem")
            << "refaz('tblBairros', trocaOsDois, porNome=True)"
            << invalido + "a tabela de bairros tem os campos numa ordem diferente da do sistema.";
        QTest::newRow("campos de tblCadastro em outra ordem")
            << "refaz('tblCadastro', trocaOsDois, porNome=True)"
            << invalido + "a tabela de alunos tem os campos numa ordem diferente da do sistema.";
        const QString aluno = invalido + "o campo \"%1\" da tabela de alunos guarda %2.";
        const auto muda = [](const QString &campo, const QString &valor) {
            return QString("c.execute(\"UPDATE tblCadastro SET %1 = %2 WHERE Rm = 31\")").arg(campo, valor);
        };
        QTest::newRow("Rm com texto") << muda("Rm", "'abc'")
                                           << aluno.arg("RM", "o texto \"abc\", e ele só guarda números inteiros");
        QTest::newRow("Rm com fração") << muda("Rm", "7.5")
                                               << aluno.arg("RM", "o número 7,5, e ele só guarda números inteiros");
        QTest::newRow("nascimento com texto")
            << muda("Data_Nasc", "'ontem'") << aluno.arg("data de nascimento", "o texto \"ontem\", que não é uma data");
        QTest::newRow("nascimento num dia que não existe")
            << muda("Data_Nasc", "'2010-02-30'") << aluno.arg("data de nascimento", "o texto \"2010-02-30\", que não é uma data");
        QTest::newRow("nascimento como número de dias")
            << muda("Data_Nasc", "40000") << aluno.arg("data de nascimento", "o número 40000, que não é uma data");
        QTest::newRow("mensalidade com texto")
            << muda("Mensalidade", "'caro'")
            << aluno.arg("mensalidade", "o texto \"caro\", e ele só guarda valores em dinheiro");
        QTest::newRow("mensalidade em reais com fração")
            << muda("Mensalidade", "350.5")
            << aluno.arg("mensalidade", "o número 350,5, e o sistema guarda os valores em dinheiro em centavos "
                                        "inteiros");
        QTest::newRow("nome em bytes")
            << muda("Nome", "x'416e6100ff'") << aluno.arg("nome", "dados binários, e ele só guarda textos");
        QTest::newRow("nome que não é UTF-8")
            << muda("Nome", "CAST(x'416eff61' AS TEXT)") << aluno.arg("nome", "um texto com caracteres inválidos");
        QTest::newRow("sim/não com 5")
            << muda("emitebol", "5") << aluno.arg("emite boleto", "o número 5, e ele só guarda sim ou não");
        QTest::newRow("nota com texto")
            << "c.execute(\"INSERT INTO Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota) "
               "VALUES (31, 1, 1, 2025, 'dez')\")"
            << invalido + "o campo \"nota\" da tabela de notas dos bimestres guarda o texto \"dez\", e ele só "
                          "guarda números.";
        QTest::newRow("nota grande demais para o campo")
            << "c.execute(\"INSERT INTO Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota) "
               "VALUES (31, 1, 1, 2025, 1e39)\")"
            << invalido + "o campo \"nota\" da tabela de notas dos bimestres guarda o número 1E+39, que não cabe "
                          "nele.";
        // What differs, named as what it is.
        QTest::newRow("COLLATE NOCASE em Estados.Sigla")
            << "refaz('Estados', lambda s: s.replace('\"Sigla\" VARCHAR(2)', '\"Sigla\" VARCHAR(2) COLLATE NOCASE'))"
            << invalido + "um campo da tabela de estados compara os textos por uma regra diferente da do sistema.";
        QTest::newRow("Observ calculado do nome")
            << "refaz('tblCadastro', lambda s: s.replace('\"Observ\" VARCHAR(250)', "
               "'\"Observ\" VARCHAR(250) GENERATED ALWAYS AS (Nome)'), porNome=True)"
            << invalido + "um campo da tabela de alunos é calculado a partir de outros campos, e não digitado.";
        QTest::newRow("TurPeriodo calculado e gravado")
            << "refaz('tblTurmas', lambda s: s.replace('\"TurPeriodo\" VARCHAR(10)', "
               "'\"TurPeriodo\" VARCHAR(10) GENERATED ALWAYS AS (substr(TurNome, 1, 10)) STORED'), porNome=True)"
            << invalido + "um campo da tabela de turmas é calculado a partir de outros campos, e não digitado.";
        QTest::newRow("versão 0") << "c.execute('PRAGMA user_version = 0')"
                                   << invalido + "ele não diz de que versão do banco de dados é, e toda cópia feita "
                                                 "pelo sistema diz.";
        QTest::newRow("versão abaixo de 0") << "c.execute('PRAGMA user_version = -7')"
                                         << invalido + "ele diz ser da versão -7 do banco de dados, que não existe.";
    }
    void restoreRefusesCopyWhoseDefinitionDiffers() {
        QFETCH(QString, codigo);
        QFETCH(QString, trecho);
        insereTurma("Antes da restauração");
        insereAluno();
        const QString salva = guardaCopia();
        qvtest::python(salva, qvtest::kRefaz + codigo);
        const QByteArray atual = resumo(fx->databasePath());

        Backup *w = restaura();
        QVERIFY(w);

        const qv::ShownBox recusa = qv::MessageBoxSeam::last();
        QVERIFY2(recusa.text.startsWith("O arquivo quorvantis.mdb ") && recusa.text.contains(trecho) &&
                     recusa.text.endsWith(" Nada foi substituído."),
                 qPrintable(recusa.text));
        QCOMPARE(recusa.icon, qv::mb::Critical);
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 2);
        QVERIFY(aberta());
        QCOMPARE(resumo(fx->databasePath()), atual);
        QCOMPARE(QDir(fx->path()).entryList({"*.mdb*"}, QDir::Files | QDir::Hidden), QStringList{"quorvantis.mdb"});
    }

    // A copy the program made, holding every kind of value it stores (at the ends of each field's
    // range, empty texts and empty fields among them), restores, and the windows read every value
    // back as they read it before it was saved.
    void restoreKeepsEveryKindOfValueTheProgramStores() {
        using Campos = QList<QPair<QString, QVariant>>;
        const QList<QPair<QString, Campos>> linhas = {
            {"tblCadastro", {{"Rm", 32767}, {"Turma", QString("01 - Primeiro Ano")}, {"Nome", QString(25, QChar(0xc9))},
                             {"SobreNome", QString("")}, {"Data_Nasc", QDate(1, 1, 1)},
                             {"Mensalidade", QVariant::fromValue(qv::Money::largestStored())}, {"emitebol", true},
                             {"Observ", QString("Alérgica a camarão.\nTraz o remédio.")}}},
            {"tblCadastro", {{"Rm", -32768}, {"Nome", QString("Zé")}, {"Data_Nasc", QDate(9999, 12, 31)},
                             {"Mensalidade", QVariant::fromValue(qv::Money::fromCents(-1))}, {"emitebol", false}}},
            {"tblCadastro", {{"Rm", 0}}},
            {"Notas", {{"Rm", 1}, {"Disciplina", 255}, {"notBimestre", 0}, {"notAnoLetivo", 2025}, {"notNota", 7.25},
                       {"notFalta", 0}, {"Aulas", 0}, {"Lote", 2147483647}}},
            {"Notas", {{"Rm", 2}, {"Disciplina", 0}, {"notNota", 0.1}, {"Lote", -2147483647 - 1}}},
            {"Notas", {{"Rm", 3}, {"notNota", 3.4e38}}},
            {"tblTurmas", {{"TurNome", QString("")}, {"UltNum", -2147483647 - 1}}},
            {"tblDisciplinas", {{"Nome", QString("Matemática")}, {"repNota", true}, {"repfalta", false}}},
            {"Debitos", {{"Rm", 1}, {"Vcto", QDate(2024, 2, 29)}, {"Valor", QVariant::fromValue(qv::Money::fromCents(12345))},
                         {"Pago", true}, {"Historico", QString("Mensalidade")}}},
        };
        QStringList tabelas;
        {
            auto db = qv::Database::open(fx->databasePath());
            for (const auto &[tabela, campos] : linhas) {
                auto rs = db->openRecordset(tabela, qv::RecordsetKind::Table);
                rs->addNew();
                for (const auto &[campo, valor] : campos) rs->setValue(campo, valor);
                rs->update();
                if (!tabelas.contains(tabela)) tabelas << tabela;
            }
            db->close();
        }
        // Every field of every row, as a window reads it: its kind and its text.
        const auto leitura = [&] {
            QStringList out;
            auto db = qv::Database::open(fx->databasePath());
            for (const QString &tabela : std::as_const(tabelas)) {
                auto rs = db->openRecordset(tabela, qv::RecordsetKind::Table);
                for (; !rs->eof(); rs->moveNext())
                    for (int i = 0; i < rs->fieldCount(); ++i) {
                        const QVariant v = rs->value(i);
                        const QString texto = v.userType() == qMetaTypeId<qv::Money>() ? v.value<qv::Money>().toString()
                                                                                       : v.toString();
                        out << QString("%1.%2 %3 %4").arg(tabela, rs->field(i).name, v.typeName(), texto);
                    }
            }
            db->close();
            return out;
        };
        const QStringList antes = leitura();
        QVERIFY(antes.contains("tblCadastro.SobreNome QString "));
        guardaCopia();
        for (const QString &tabela : std::as_const(tabelas)) fx->exec("Delete From " + tabela);

        Backup *w = restaura();
        QVERIFY(w);

        QCOMPARE(qv::MessageBoxSeam::last().text, QString("Arquivo(s) restaurado(s) com sucesso."));
        QCOMPARE(leitura(), antes);
    }

    // The chosen copy is only read: a journal beside it is neither played back nor removed, and
    // a copy whose last change was cut off is refused, saying so.
    void restoreNeverWritesToTheCopy() {
        const QString salva = guardaCopia();
        insereTurma("Depois da cópia");
        const QByteArray atual = resumo(fx->databasePath());
        const QByteArray copiaAntes = resumo(salva);
        const QString journal = salva + "-journal";
        escreveArquivo(journal, journalMagic() + QByteArray(504, '\0'));
        const QByteArray journalAntes = resumo(journal);

        Backup *w = restaura();
        QVERIFY(w);

        QVERIFY2(qv::MessageBoxSeam::last().text.contains("alteração interrompida"),
                 qPrintable(qv::MessageBoxSeam::last().text));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(aberta());
        QCOMPARE(resumo(fx->databasePath()), atual);
        QCOMPARE(resumo(salva), copiaAntes);
        QCOMPARE(resumo(journal), journalAntes);

        // Without the journal the same copy restores, and is still left exactly as it was.
        QFile::remove(journal);
        qv::MessageBoxSeam::clear();
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        w->DirDestino_DragDrop();
        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QString("Arquivo(s) restaurado(s) com sucesso."));
        QCOMPARE(resumo(salva), copiaAntes);
        QVERIFY(!QFile::exists(journal));
    }

    // Temporary copies left by a killed program go at the next copy; those of a running one stay.
    void leftoverTemporaryCopiesAreRemoved() {
        guardaCopia();
        QProcess morto;
        morto.start("true", {});
        QVERIFY(morto.waitForFinished());
        const QString deMorto = QString(".quorvantis.mdb.tmp-%1-7f3a").arg(morto.processId());
        const QString antigo = ".quorvantis.mdb.tmp-5d2e91ab";
        const QString vivo = QString(".quorvantis.mdb.tmp-%1-beef").arg(QCoreApplication::applicationPid());
        for (const QString &n : {deMorto, deMorto + "-journal", antigo, vivo})
            escreveArquivo(QDir(fx->path()).filePath(n), "metade de uma cópia");

        Backup *w = abre(true);
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        QVERIFY(w->dropFile(QDir(outra->path()).filePath("quorvantis.mdb"), fx->path()));

        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QString("Arquivo(s) restaurado(s) com sucesso."));
        QCOMPARE(QDir(fx->path()).entryList({".*tmp*"}, QDir::Files | QDir::Hidden),
                 QStringList{vivo});
    }

    void copyOntoItselfIsRefused_data() {
        QTest::addColumn<bool>("restauracao");
        QTest::newRow("cópia") << false;
        QTest::newRow("restauração") << true;
    }
    void copyOntoItselfIsRefused() {
        QFETCH(bool, restauracao);
        insereTurma("Guardada");
        const QByteArray atual = resumo(fx->databasePath());
        Backup *w = abre(restauracao);
        w->setSourceFolder(fx->path());
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(fx->path());
        if (restauracao) qv::MessageBoxSeam::queue(qv::mb::Yes);
        w->DirDestino_DragDrop();

        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QString("Origem e destino são o mesmo arquivo. Escolha outra pasta destino."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(aberta());
        QCOMPARE(resumo(fx->databasePath()), atual);
        QVERIFY(copiasDeSeguranca(fx->path()).isEmpty());
    }

    // A copy that cannot be made says why in Portuguese, and what to do; SQLite's own words come
    // only after, in parentheses. The window stays open for another try.
    void failedCopySaysItsCause_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("partes");
        QTest::newRow("pasta destino somente leitura")
            << 0 << QStringList{"Não foi possível copiar o arquivo.", "somente leitura", "Escolha outra pasta"};
        QTest::newRow("disco cheio")
            << 1 << QStringList{"Não foi possível copiar o arquivo.", "o disco está cheio", "Libere espaço"};
        QTest::newRow("arquivo destino protegido")
            << 2 << QStringList{"Não foi possível copiar o arquivo.\r\nNão há permissão para substituir o arquivo "
                                "quorvantis.mdb da pasta destino", "Peça permissão de gravação nele, ou escolha "
                                "outra pasta destino."};
        QTest::newRow("pasta com o nome do arquivo")
            << 3 << QStringList{"Não foi possível copiar o arquivo.\r\nA pasta destino", "tem uma pasta chamada "
                                "quorvantis.mdb, que um arquivo não pode substituir. Renomeie ou remova essa "
                                "pasta, ou escolha outra pasta destino."};
    }
    void failedCopySaysItsCause() {
        QFETCH(int, caso);
        QFETCH(QStringList, partes);
        const QString pasta = outra->path();
        // Root writes in a folder whatever its permissions, but not in an immutable one.
        const QString ocupado = QDir(pasta).filePath("quorvantis.mdb");
        if (caso == 2) {
            QFile f(ocupado);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("antigo") == 6);
        }
        if (caso == 3) QVERIFY(QDir(pasta).mkdir("quorvantis.mdb"));
        const QString protegido = caso == 0 ? pasta : ocupado;
        if ((caso == 0 || caso == 2) && QProcess::execute("chattr", {"+i", protegido}) != 0)
            QSKIP("chattr is not available here");
        const auto desfaz = qScopeGuard([&] {
            if (caso == 0 || caso == 2) QProcess::execute("chattr", {"-i", protegido});
            qv::RestoreSeam::setTargetPageLimit(0);
        });
        if (caso == 1) qv::RestoreSeam::setTargetPageLimit(3);
        Backup *w = abre(false);
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(pasta);
        w->DirDestino_DragDrop();

        const QStringList textos = qv::MessageBoxSeam::texts();
        QCOMPARE(textos.size(), 1);
        for (const QString &parte : partes) QVERIFY2(textos.first().contains(parte), qPrintable(textos.first()));
        // A failure, a full disk among them, takes the critical icon.
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY2(!textos.first().contains("Arquivo indisponível"), qPrintable(textos.first()));
        QVERIFY(aberta());
        QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden),
                 caso == 2 ? QStringList{"quorvantis.mdb"} : QStringList());
        if (caso == 2) QCOMPARE(QFileInfo(ocupado).size(), 6);
        if (caso == 3) QVERIFY(QFileInfo(ocupado).isDir());
    }

    void failedDropKeepsWindowOpen_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<int>("icone");
        QTest::newRow("pasta destino removida") << 0 << QStringList{"Abra a pasta destino."}
                                                << qv::mb::Information;
        QTest::newRow("nenhuma pasta destino aberta") << 1 << QStringList{"Abra a pasta destino."}
                                                      << qv::mb::Information;
        QTest::newRow("nenhum arquivo selecionado")
            << 2 << QStringList({"Não foi possível copiar o arquivo.\r\nNenhum arquivo selecionado."})
            << qv::mb::Critical;
    }
    void failedDropKeepsWindowOpen() {
        QFETCH(int, caso);
        QFETCH(QStringList, mensagens);
        QFETCH(int, icone);
        Backup *w = abre(false);
        if (caso != 2) QVERIFY(w->selectFile("quorvantis.mdb"));
        const QString sumida = QDir(outra->path()).filePath("sumida");
        QDir(outra->path()).mkdir("sumida");
        w->setDestinationFolder(caso == 2 ? outra->path() : sumida);
        if (caso == 0) QDir(outra->path()).rmdir("sumida");
        if (caso == 1) w->setDestinationFolder(QString());
        w->DirDestino_DragDrop();

        QCOMPARE(qv::MessageBoxSeam::texts(), mensagens);
        QCOMPARE(qv::MessageBoxSeam::last().icon, icone);
        QVERIFY(aberta());
        QVERIFY(bancoFechado());
        QCOMPARE(QDir(outra->path()).entryList(QDir::Files | QDir::Hidden), QStringList());

        // The user may try again.
        qv::MessageBoxSeam::clear();
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(outra->path());
        w->DirDestino_DragDrop();
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{"Arquivo(s) Copiado(s) com sucesso."});
        QVERIFY(!aberta());
    }

    void closingReopensDatabaseAndNextWindowCopies() {
        bool fechadoDentro = false;
        bool restauracaoDentro = false;
        qv::FormsSeam::onModal("Backup", [&](qv::FormWindow *f) {
            restauracaoDentro = static_cast<Backup *>(f)->restoreMode();
            fechadoDentro = bancoFechado();
            f->unload();
        });
        Padrao::Flag = true;
        QVERIFY(qv::Forms::showModal("Backup"));
        QVERIFY(restauracaoDentro);
        QVERIFY(fechadoDentro);
        QVERIFY(!Padrao::Flag);
        QVERIFY(Padrao::Banco && Padrao::Banco->isOpen());
        QVERIFY(Padrao::AbreTabela(Padrao::rsTurmas, "tblTurmas", 1));

        // The next opener that does not set Flag gets copy mode, from the program folder.
        QString origem;
        restauracaoDentro = true;
        qv::FormsSeam::onModal("Backup", [&](qv::FormWindow *f) {
            restauracaoDentro = static_cast<Backup *>(f)->restoreMode();
            origem = static_cast<Backup *>(f)->sourceFolder();
        });
        QVERIFY(qv::Forms::showModal("Backup"));
        QVERIFY(!restauracaoDentro);
        QCOMPARE(QDir(origem).canonicalPath(), QDir(fx->path()).canonicalPath());
        QVERIFY(!Padrao::Flag);
        QVERIFY(Padrao::Banco && Padrao::Banco->isOpen());
    }

    void copyWhileAnotherCopyOfTheProgramWrites() {
        const qint64 inicial = contaTurmas(fx->databasePath());
        QProcess escritor;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kEscritor, fx->databasePath());
        escritor.setProcessEnvironment(env);
        escritor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        escritor.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(escritor.waitForStarted());
        while (!escritor.canReadLine()) QVERIFY(escritor.waitForReadyRead(60000));
        QCOMPARE(escritor.readLine().trimmed(), QByteArray("pronto"));

        for (int rodada = 0; rodada < 5; ++rodada) {
            qv::MessageBoxSeam::clear();
            QTemporaryDir destino;
            Backup *w = abre(false);
            QVERIFY(w->selectFile("quorvantis.mdb"));
            w->setDestinationFolder(destino.path());
            w->DirDestino_DragDrop();
            QCOMPARE(qv::MessageBoxSeam::texts(),
                     QStringList{"Arquivo(s) Copiado(s) com sucesso."});
            const QString copia = destino.filePath("quorvantis.mdb");
            QVERIFY(integro(copia));
            // Whole transactions only.
            QCOMPARE((contaTurmas(copia) - inicial) % kLote, 0);
        }

        escreveArquivo(fx->databasePath() + ".parar", "");
        QVERIFY(escritor.waitForFinished(60000));
        QCOMPARE(escritor.exitStatus(), QProcess::NormalExit);
        QCOMPARE(escritor.exitCode(), 0);
        QVERIFY(integro(fx->databasePath()));
    }
};

// The same executable also plays the second running copy of the program that writes while a
// copy is made.
int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kAlunos)) {
        QCoreApplication app(argc, argv);
        return adicionaAlunosAteParar(qEnvironmentVariable(kAlunos),
                                      qEnvironmentVariableIntValue("QV_TESTE_PRIMEIRO_RM"));
    }
    if (qEnvironmentVariableIsSet(kUmaTurma)) {
        QCoreApplication app(argc, argv);
        return adicionaUmaTurma(qEnvironmentVariable(kUmaTurma));
    }
    if (qEnvironmentVariableIsSet(kRestaura)) {
        QApplication app(argc, argv);
        return restauraComoOutraCopia(qEnvironmentVariable(kRestaura));
    }
    if (qEnvironmentVariableIsSet(kCopiaDireta)) {
        QCoreApplication app(argc, argv);
        return copiaDireta(qEnvironmentVariable("QV_TESTE_ORIGEM"), qEnvironmentVariable(kCopiaDireta));
    }
    if (qEnvironmentVariableIsSet(kRestauraCheio)) {
        QApplication app(argc, argv);
        return restauraComoOutraCopia(qEnvironmentVariable(kRestauraCheio), true);
    }
    if (qEnvironmentVariableIsSet(kEscritor)) {
        QCoreApplication app(argc, argv);
        return escreveAteParar(qEnvironmentVariable(kEscritor));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestBackup tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_backup.moc"
