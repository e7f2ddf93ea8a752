// The child copies of the bench that time the program's windows (see ChildCopy in Bench.h).
#include "Bench.h"

#include "common/Padrao.h"
#include "platform/Database.h"
#include "platform/Environment.h"
#include "platform/Forms.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace qvbench {

// With the variable unset the constructor returns at once and the process goes on to its own main;
// with it naming a database, the process becomes the child and ends inside the constructor through
// std::exit with the code `run` returns.
ChildCopy::ChildCopy(const char *variable, ChildRun run) {
    const QString db = qEnvironmentVariable(variable);
    if (db.isEmpty()) return;
    // Static because QApplication keeps the argc and argv it is given for its whole life, so they
    // must outlive the constructor's locals.
    static int argc = 1;
    static char name[] = "qv_bench";
    static char *argv[] = {name, nullptr};
    // Offscreen unless the caller chose a platform, so the child needs no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int code = 0;
    {
        // This scope ends before std::exit, which skips destructors of locals: closing it closes
        // the recordsets and connections, then destroys the application and the temporary folder
        // with its copy.
        QApplication app(argc, argv);
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("quorvantis.mdb"));
        QFile::copy(db, copy);
        qv::ProgramFolder::setPath(folder.path());
        qv::MessageBoxSeam::enable();
        qv::FormsSeam::enable();
        code = run(copy);
        Padrao::LiberaRecordsets();
        qv::Database::closeAll();
    }
    std::fflush(stdout);
    std::exit(code);
}

// Prints the mean per run as "key=value", the line format childFigure parses: 400 ms over 40 runs
// prints "key=10.0000".
void printFigure(const char *key, double totalMs, int runs) { std::printf("%s=%.4f\n", key, totalMs / runs); }

double childFigure(const char *variable, const QString &dbPath, const char *key) {
    struct Run {
        QString path;
        QHash<QString, double> figures;
    };
    // One entry per child variable: the child is started only when the path differs from the last
    // one it ran on, so every figure of one database comes from a single run; a new path reruns it
    // and replaces the figures.
    static QHash<QString, Run> runs;
    Run &last = runs[QString::fromLatin1(variable)];
    if (last.path != dbPath) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(variable), dbPath);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        p.waitForFinished(600000);
        last.figures.clear();
        // Splits at the first '='; eq > 0 skips lines with no '=' or an empty key. "rm=3.2" stores
        // 3.2 under "rm", and a repeated key keeps its last value.
        for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0) last.figures.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toDouble());
        }
        // Recorded even when nothing was read, so a failed child is not restarted for the same
        // path; each figure then throws below.
        last.path = dbPath;
        if (last.figures.isEmpty())
            std::fprintf(stderr, "%s: a cópia filha falhou:\n%s\n", variable, p.readAllStandardError().constData());
    }
    const QString k = QString::fromLatin1(key);
    if (!last.figures.contains(k)) throw qv::Error(qv::err::Generic, QStringLiteral("sem medida"));
    return last.figures.value(k);
}

}  // namespace qvbench
