// Two running copies showing the slip message at the same instant, on a file whose message table
// is empty: round after round, the table ends with one row.
#include "support/Fixture.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <cstdio>

namespace {

// The same executable plays the other copy, on the program folder given.
const char *const kPasta = "QV_TESTE_MENSAGEM_PASTA";
constexpr int kVoltas = 20;

// Both copies reach the same step of a round before either goes on; the wait spins, so the two
// leave it as close together as the machine allows.
bool juntas(const QString &pasta, int volta, const char *passo, const QString &eu, const QString &outra) {
    const auto marca = [&](const QString &quem) {
        return QDir(pasta).filePath(QStringLiteral("%1.%2.%3").arg(volta).arg(QLatin1String(passo), quem));
    };
    QFile(marca(eu)).open(QIODevice::WriteOnly);
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(marca(outra)))
        if (t.elapsed() > 30000) return false;
    return true;
}

int linhas(const QString &arquivo) {
    qv::DatabasePtr db = qv::Database::open(arquivo);
    const int n = db->scalar(QStringLiteral("Select Count(*) From Mens")).toInt();
    db->close();
    return n;
}

// Each round: the window loaded, then shown by both copies at once. The copy that empties the
// table before each round counts its rows after it. What went wrong, if anything.
QStringList voltas(const QString &pasta, const QString &eu, const QString &outra, bool conta) {
    qv::ProgramFolder::setPath(pasta);
    const QString arquivo = qv::ProgramFolder::databasePath();
    QStringList problemas;
    for (int volta = 1; volta <= kVoltas; ++volta) {
        if (conta) {
            qv::DatabasePtr db = qv::Database::open(arquivo);
            db->execute(QStringLiteral("Delete From Mens"));
            db->close();
        }
        // Neither copy loads the window before the table is empty: a row deleted under a window
        // that was reading it is not what the round is about.
        if (!juntas(pasta, volta, "vazia", eu, outra)) return problemas << QStringLiteral("a outra cópia não chegou");
        qv::MessageBoxSeam::clear();
        qv::FormWindow *m = qv::Forms::load(QStringLiteral("frmMenBol"));
        if (!m || !m->formLoad())
            return problemas << QStringLiteral("%1, volta %2: a mensagem não abriu (%3)")
                                    .arg(eu).arg(volta).arg(qv::MessageBoxSeam::texts().join(QStringLiteral(" | ")));
        if (!juntas(pasta, volta, "abre", eu, outra)) return problemas << QStringLiteral("a outra cópia não veio");
        m->formActivate();
        m->unload();
        for (const QString &t : qv::MessageBoxSeam::texts())
            problemas << QStringLiteral("%1, volta %2: caixa %3").arg(eu).arg(volta).arg(t);
        if (!juntas(pasta, volta, "fim", eu, outra)) return problemas << QStringLiteral("a outra cópia não voltou");
        if (conta && linhas(arquivo) != 1)
            problemas << QStringLiteral("volta %1: %2 linhas em Mens").arg(volta).arg(linhas(arquivo));
    }
    return problemas;
}

}  // namespace

class TestMensagemDuasCopias : public QObject {
    Q_OBJECT

private slots:
    void umaLinhaComDuasCopias() {
        qvtest::ProgramFolderFixture fx;
        QProcess outra;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kPasta, fx.path());
        outra.setProcessEnvironment(env);
        outra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        outra.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(outra.waitForStarted());
        const QStringList minhas = voltas(fx.path(), QStringLiteral("esta"), QStringLiteral("outra"), true);
        QVERIFY(outra.state() == QProcess::NotRunning || outra.waitForFinished(120000));
        const QString delas = QString::fromUtf8(outra.readAllStandardOutput()).trimmed();
        for (qv::FormWindow *w : qv::Forms::loadedForms())
            if (w) w->unload();
        Padrao::LiberaRecordsets();
        qv::Database::closeAll();
        Padrao::Banco.reset();
        // What each copy saw: when one stopped early, the other only knows it did not come.
        QVERIFY2(minhas.isEmpty() && delas.isEmpty(),
                 qPrintable(QStringLiteral("esta: %1\noutra: %2").arg(minhas.join(QLatin1Char('\n')), delas)));
        QCOMPARE(outra.exitCode(), 0);
    }
};

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kPasta)) {
        qvtest::enableSeamsOfAnotherCopy();
        const QStringList problemas =
            voltas(qEnvironmentVariable(kPasta), QStringLiteral("outra"), QStringLiteral("esta"), false);
        for (const QString &p : problemas) std::printf("%s\n", qPrintable(p));
        return 0;
    }
    TestMensagemDuasCopias tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_mensagemduascopias.moc"
