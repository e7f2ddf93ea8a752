// Two running copies registering the same user at the same moment, typed in other letter cases
// and with other passwords: round after round, one copy stores the user and logs in, the other
// is told the name is taken, and the file holds the name once.
#include "support/Janelas.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>
#include <QtTest>
#include <cstdio>

namespace {

// The same executable plays the other copy, in the program folder given.
const char *const kPasta = "QV_TESTE_CADASTRO_DUAS_COPIAS";
constexpr int kVoltas = 8;

// Both copies begin a round together: each marks itself ready and waits for the other.
bool largada(const QString &pasta, int volta, const QString &eu, const QString &outra) {
    QFile(QDir(pasta).filePath(QStringLiteral("largada.%1.%2").arg(volta).arg(eu))).open(QIODevice::WriteOnly);
    QElapsedTimer t;
    t.start();
    while (!QFile::exists(QDir(pasta).filePath(QStringLiteral("largada.%1.%2").arg(volta).arg(outra)))) {
        if (t.elapsed() > 60000) return false;
        QThread::usleep(100);
    }
    return true;
}

void digitaEm(QLineEdit *caixa, const QString &texto) {
    caixa->setFocus();
    caixa->selectAll();
    QTest::keyClick(caixa, Qt::Key_Delete);
    QTest::keyClicks(caixa, texto);
}

// One copy's round: the login opened and registration armed; at the start, the new user's name
// and password typed and "&Ok" clicked. Gives "entrou" or the last message shown.
QString umaVolta(const QString &pasta, int volta, const QString &eu, const QString &outra, const QString &nome,
                 const QString &senha) {
    Padrao::ResetaVariaveis();
    qv::MessageBoxSeam::clear();
    QString resultado;
    qv::FormWindow *w = qv::Forms::load(QStringLiteral("Logon"));
    if (!w) {
        resultado = QStringLiteral("o login não abriu");
    } else {
        digitaEm(qvtest::caixa(w, QStringLiteral("txtUsuario")), QStringLiteral("6402"));
        digitaEm(qvtest::caixa(w, QStringLiteral("txtSenha")), QStringLiteral("Lume Cravo"));
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        qvtest::clicaOk(w);
        if (!largada(pasta, volta, eu, outra)) {
            resultado = QStringLiteral("a outra cópia não veio");
        } else {
            digitaEm(qvtest::caixa(w, QStringLiteral("txtUsuario")), nome);
            digitaEm(qvtest::caixa(w, QStringLiteral("txtSenha")), senha);
            qvtest::clicaOk(w);
            resultado = QString(Padrao::Usuario).trimmed().isEmpty() ? qv::MessageBoxSeam::last().text
                                                                      : QStringLiteral("entrou");
        }
    }
    // The hand-over to the main window, its splash closed at once; then everything let go.
    qv::FormsSeam::onModal(QStringLiteral("Inicial"), [](qv::FormWindow *) {});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    qv::FormsSeam::clear();
    for (qv::FormWindow *j : qv::Forms::loadedForms())
        if (j) j->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Padrao::LiberaRecordsets();
    qv::Database::closeAll();
    Padrao::Banco.reset();
    return resultado;
}

QString nomeDaVolta(int volta, bool maiusculas) {
    const QString nome = QStringLiteral("maria%1").arg(volta);
    return maiusculas ? nome.toUpper() : nome;
}

}  // namespace

class TestLogonDuasCopias : public QObject {
    Q_OBJECT

private slots:
    void mesmoUsuarioCadastradoAoMesmoTempo() {
        qvtest::ProgramFolderFixture fx;
        // A hash of some length, as between the lookup and the new row of a registration.
        qv::Settings::setValue(QStringLiteral("Cadastro/Iteracoes"), 30000);
        QProcess outra;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kPasta, fx.path());
        outra.setProcessEnvironment(env);
        outra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        outra.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(outra.waitForStarted());
        QStringList minhas;
        for (int volta = 1; volta <= kVoltas; ++volta)
            minhas << umaVolta(fx.path(), volta, QStringLiteral("esta"), QStringLiteral("outra"),
                               nomeDaVolta(volta, false), QStringLiteral("a%1").arg(volta));
        QVERIFY(outra.state() == QProcess::NotRunning || outra.waitForFinished(120000));
        QCOMPARE(outra.exitStatus(), QProcess::NormalExit);
        QCOMPARE(outra.exitCode(), 0);
        const QStringList delas = QString::fromUtf8(outra.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(delas.size(), kVoltas);

        for (int volta = 1; volta <= kVoltas; ++volta) {
            const QString dita = QStringLiteral("volta %1: esta \"%2\", outra \"%3\"")
                                     .arg(volta).arg(minhas[volta - 1], delas[volta - 1]);
            QCOMPARE(fx.scalar(QStringLiteral("Select Count(*) From Usuarios Where Lower(Nome) = ?"),
                               {nomeDaVolta(volta, false)}).toInt(), 1);
            const QStringList ambas{minhas[volta - 1], delas[volta - 1]};
            QVERIFY2(ambas.count(QStringLiteral("entrou")) == 1, qPrintable(dita));
            QVERIFY2(ambas.count(QStringLiteral("Usuário em duplicidade.")) == 1, qPrintable(dita));
        }
    }
};

int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kPasta)) {
        QApplication app(argc, argv);
        qvtest::enableSeamsOfAnotherCopy();
        const QString pasta = qEnvironmentVariable(kPasta);
        qv::ProgramFolder::setPath(pasta);
        for (int volta = 1; volta <= kVoltas; ++volta) {
            const QString r = umaVolta(pasta, volta, QStringLiteral("outra"), QStringLiteral("esta"),
                                       nomeDaVolta(volta, true), QStringLiteral("b%1").arg(volta));
            std::printf("%s\n", qPrintable(r));
        }
        return 0;
    }
    QApplication app(argc, argv);
    TestLogonDuasCopias tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_logonduascopias.moc"
