#include "shell/Startup.h"

#include "platform/database/DatabaseRestore.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/GeometryReport.h"
#include "platform/windows/MessageBox.h"
#include "shell/Configuracao.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <memory>

namespace qv {

bool installQtTranslation() {
    static QTranslator *qtTextos = nullptr;
    if (qtTextos) return true;
    auto carregado = std::make_unique<QTranslator>();
    if (!carregado->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    qtTextos = carregado.release();
    QCoreApplication::installTranslator(qtTextos);
    return true;
}

int runProgram(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(executableName());
    QApplication::setApplicationVersion(
        QStringLiteral("%1.%2").arg(versionMajor()).arg(versionMinor()));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));

    installQtTranslation();

    setApplicationTitle(executableName());
    useWindowFont();
    limitPaintHelperThreads();
    paintMappedWindowsOnce();
    reportGeometryOnRequest();   // only with QV_GEOMETRIA set (tests on the X server)
    // Windows hide rather than close, and the program ends only through its own exits.
    QApplication::setQuitOnLastWindowClosed(false);

    configuracao::escrevePadroes();
    // Temporary copies left by a program killed while copying the database.
    removeLeftoverCopies(ProgramFolder::path());

    // The entry window opens once the event loop runs, so that its modal login has a program
    // to return to.
    QTimer::singleShot(0, &app, [] { Forms::showModeless(QStringLiteral("TelaEntrada")); });
    return app.exec();
}

}  // namespace qv
