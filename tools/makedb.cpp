// Builds the delivered database from database/*.sql.
#include "platform/database/DatabaseBuilder.h"
#include "platform/basics/Error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // The only two arguments are the schema folder and the output file; any other count exits with
    // 2.
    if (argc != 3) {
        std::fprintf(stderr, "uso: makedb <pasta dos esquemas> <arquivo de saída>\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    // The output's folder may not exist yet, so it is created first.
    QDir().mkpath(QFileInfo(target).absolutePath());
    try {
        qv::buildDatabase(QString::fromLocal8Bit(argv[1]), target);
    } catch (const qv::Error &e) {
        std::fprintf(stderr, "makedb: %s\n", e.what());
        // A failed build leaves no partial database behind, and the exit code is 1.
        QFile::remove(target);
        return 1;
    }
    return 0;
}
