// Restoring the large school's file (qv_bench --school=large Restauração): the saved copy checked
// (its bytes, its schema, every value against its field) and put in place of a working file, as
// the backup window does; plain SQLite checks the file's integrity and copies it in with its
// online backup, the work any restore does at the least.
#include "Bench.h"
#include "platform/database/DatabaseRestore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qvbench;

namespace {

const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
// A restore is waited for at the desk once in a while: a few seconds. Most of it is SQLite's own
// integrity check of the copy (more than 3 s of the large school's 117 MB on this machine), which
// plain SQLite pays alike.
constexpr double RestoreMs = 8000;

// The working file a restore replaces, beside the saved copy, made for each sample (outside the
// timing) and removed after it with the safety copy a restore leaves.
QString workingFile(const QString &copy) {
    const QString working = QFileInfo(copy).dir().filePath(QStringLiteral("restaurada.mdb"));
    QFile::remove(working);
    if (!QFile::copy(copy, working)) qFatal("cópia de trabalho");
    settleCopy(working);
    return working;
}

QString safetyFile(const QString &copy) { return QFileInfo(copy).dir().filePath(QStringLiteral("seguranca.mdb.bak")); }

void integrityOk(sqlite3 *h) {
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, "PRAGMA integrity_check(1)", -1, &s, nullptr);
    const bool ok = sqlite3_step(s) == SQLITE_ROW &&
                    qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "ok") == 0;
    sqlite3_finalize(s);
    if (!ok) qFatal("integrity_check");
}

double checkLayer(const QString &copy) {
    return timeMs([&] {
        QString why;
        if (qv::examineCopy(copy, &why) != qv::CopyState::Sound) qFatal("cópia recusada: %s", qPrintable(why));
    });
}

double checkPlain(const QString &copy) {
    return timeMs([&] {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        integrityOk(h);
        sqlite3_close(h);
    });
}

double restoreLayer(const QString &copy) {
    const QString working = workingFile(copy);
    const QString safety = safetyFile(copy);
    QFile::remove(safety);
    const double ms = timeMs([&] {
        QString why;
        if (qv::examineCopy(copy, &why) != qv::CopyState::Sound) qFatal("cópia recusada: %s", qPrintable(why));
        qv::restoreInPlace(copy, working, safety);
    });
    QFile::remove(safety);
    QFile::remove(working);
    return ms;
}

double restorePlain(const QString &copy) {
    const QString working = workingFile(copy);
    const double ms = timeMs([&] {
        sqlite3 *from = nullptr, *into = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &from, SQLITE_OPEN_READONLY, nullptr);
        integrityOk(from);
        sqlite3_open_v2(QFile::encodeName(working).constData(), &into, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(into, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_backup *b = sqlite3_backup_init(into, "main", from, "main");
        if (!b || sqlite3_backup_step(b, -1) != SQLITE_DONE) qFatal("backup");
        sqlite3_backup_finish(b);
        sqlite3_close(into);
        sqlite3_close(from);
    });
    QFile::remove(working);
    return ms;
}

}  // namespace

QV_BENCH_REGISTER(qvbench::bulk(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Restauração: conferir a cópia (bytes, esquema e cada valor)"),
                            checkLayer, checkPlain}))
QV_BENCH_REGISTER(qvbench::exception(qvbench::Case{QString::fromUtf8(LargeSchool),
                                 QStringLiteral("Restauração: conferir a cópia e pô-la no lugar do arquivo em uso"),
                                 restoreLayer, restorePlain},
                            QStringLiteral("espera-se na mesa, de vez em quando: poucos segundos"), RestoreMs))
