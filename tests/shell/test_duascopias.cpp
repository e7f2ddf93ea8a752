// Two running copies starting on a file of an older version at the same moment: each logs in
// (which brings the file up to date) and opens the windows whose tables the older file lacked,
// round after round. Neither shows a message box and each window has its classes.
#include "support/Fixture.h"
#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <cstdio>

namespace {

// The same executable plays the other copy, in the folders given, rounds in step with this one.
const char *const kPastas = "QV_TESTE_DUAS_COPIAS";
constexpr int kVoltas = 20;

// What the older file lacks: tables the windows below use.
const QStringList kFaltam = {"Indice", "Avulsos", "Carga", "Mens", "Apuracao", "RelTurmas", "LoteReservado",
                             "EmAta", "EmAtaFinal"};

// Each window, with the combo box that lists the school's one class.
struct Janela {
    const char *nome;
    const char *turmas;
};
const Janela kJanelas[] = {
    {"emissaoBoletim", "cboTurma"}, {"Turmas", nullptr},        {"frmMenBol", nullptr},
    {"frmServicos", "cboTurma"},    {"CalculaMedia", "cboTurma"}, {"RelAluTurmas", "cboTurmaInicial"},
    {"RemTurmas", "cboTurmaOrigem"},
};

QString pasta(const QString &raiz, int volta) { return QDir(raiz).filePath(QString::number(volta)); }

// Both copies begin a round together: each marks itself ready and waits for the other.
bool largada(const QString &raiz, int volta, const QString &eu, const QString &outra) {
    QFile(QDir(raiz).filePath(QStringLiteral("%1.%2").arg(volta).arg(eu))).open(QIODevice::WriteOnly);
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(QDir(raiz).filePath(QStringLiteral("%1.%2").arg(volta).arg(outra)))) {
        if (t.elapsed() > 30000) return false;
        QThread::usleep(200);
    }
    return true;
}

// One copy's round: the login, then each window opened and closed. What went wrong, if anything.
QStringList umaVolta(const QString &programa) {
    qv::ProgramFolder::setPath(programa);
    Padrao::ResetaVariaveis();
    qv::MessageBoxSeam::clear();
    QStringList problemas;
    if (qv::FormWindow *logon = qv::Forms::load(QStringLiteral("Logon"))) {
        if (!Padrao::rsUsuarios) problemas << QStringLiteral("login sem usuários");
        logon->unload();
    } else {
        problemas << QStringLiteral("login não abriu");
    }
    for (const Janela &j : kJanelas) {
        const QString nome = QString::fromLatin1(j.nome);
        bool viu = false;
        qv::FormsSeam::onModal(nome, [&](qv::FormWindow *w) {
            viu = true;
            if (j.turmas) {
                auto *c = w->findChild<QComboBox *>(QString::fromLatin1(j.turmas));
                if (!c || c->count() == 0) problemas << nome + QStringLiteral(": lista de turmas vazia");
            }
            w->unload();
        });
        qv::Forms::showModal(nome);
        if (!viu) problemas << nome + QStringLiteral(": não abriu");
    }
    for (const QString &t : qv::MessageBoxSeam::texts()) problemas << QStringLiteral("caixa: ") + t;
    for (qv::FormWindow *w : qv::Forms::loadedForms())
        if (w) w->unload();
    Padrao::LiberaRecordsets();
    qv::Database::closeAll();
    Padrao::Banco.reset();
    return problemas;
}

QStringList todasAsVoltas(const QString &raiz, const QString &eu, const QString &outra) {
    QStringList problemas;
    for (int volta = 1; volta <= kVoltas; ++volta) {
        if (!largada(raiz, volta, eu, outra)) return problemas << QStringLiteral("a outra cópia não veio");
        for (const QString &p : umaVolta(pasta(raiz, volta)))
            problemas << QStringLiteral("%1, volta %2: %3").arg(eu).arg(volta).arg(p);
    }
    return problemas;
}

}  // namespace

class TestDuasCopias : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { qvtest::enableSeamsOfAnotherCopy(); }

    void duasCopiasAbremAsJanelasJuntas() {
        QTemporaryDir raiz;
        QVERIFY(raiz.isValid());
        const QString modelo = raiz.filePath(QStringLiteral("antigo.mdb"));
        qv::buildDatabase(qv::schemaFolder(), modelo);
        {
            qv::DatabasePtr db = qv::Database::open(modelo);
            for (const QString &t : kFaltam) db->execute(QStringLiteral("Drop Table ") + t);
            db->execute(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, UltNum) Values (1, '1ª Série A', 0)"));
            db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) "
                                       "Values (10, 'Ana', 'Lima', '01 - 1ª Série A', '01', 'Ativo')"));
            db->close();
        }
        for (int volta = 1; volta <= kVoltas; ++volta) {
            QVERIFY(QDir().mkpath(pasta(raiz.path(), volta)));
            QVERIFY(QFile::copy(modelo, QDir(pasta(raiz.path(), volta)).filePath(QStringLiteral("quorvantis.mdb"))));
        }

        QProcess outra;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kPastas, raiz.path());
        outra.setProcessEnvironment(env);
        outra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        outra.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(outra.waitForStarted());
        const QStringList minhas = todasAsVoltas(raiz.path(), QStringLiteral("esta"), QStringLiteral("outra"));
        // It may have ended already: then there is nothing to wait for.
        QVERIFY(outra.state() == QProcess::NotRunning || outra.waitForFinished(120000));
        QCOMPARE(outra.exitStatus(), QProcess::NormalExit);
        const QString delas = QString::fromUtf8(outra.readAllStandardOutput()).trimmed();
        QVERIFY2(minhas.isEmpty(), qPrintable(minhas.join(QLatin1Char('\n'))));
        QVERIFY2(delas.isEmpty(), qPrintable(delas));
        QCOMPARE(outra.exitCode(), 0);

        // Every file got each table once, as delivered.
        for (int volta = 1; volta <= kVoltas; ++volta) {
            qv::DatabasePtr db =
                qv::Database::open(QDir(pasta(raiz.path(), volta)).filePath(QStringLiteral("quorvantis.mdb")));
            for (const QString &t : kFaltam) QVERIFY2(db->hasTable(t), qPrintable(t));
            QCOMPARE(db->indexNames(QStringLiteral("Indice")), QStringList{QStringLiteral("Indice")});
            QVERIFY(db->integrityOk());
            db->close();
        }
    }
};

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kPastas)) {
        QApplication app(argc, argv);
        qvtest::enableSeamsOfAnotherCopy();
        const QStringList problemas = todasAsVoltas(qEnvironmentVariable(kPastas), QStringLiteral("outra"),
                                                    QStringLiteral("esta"));
        for (const QString &p : problemas) std::printf("%s\n", qPrintable(p));
        return 0;
    }
    QApplication app(argc, argv);
    TestDuasCopias tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_duascopias.moc"
