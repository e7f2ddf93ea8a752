/*
 * Works out where the program's files live, what time it is and where settings are kept, each with
 * an override for tests held in a function-local static. ProgramFolder::path prefers the override,
 * then the executable's folder once a QCoreApplication exists, then the working folder. The
 * database, the picture folder and the ini file are all built from that path, so setPath must be
 * called before they are read. Clock gives the fixed moment while one is set. programsHolding
 * scans /proc for other processes with a file open.
 */
#include "platform/basics/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <optional>

namespace qv {

namespace {
QString &folderOverride() {
    static QString folder;
    return folder;
}
std::optional<QDateTime> &fixedClock() {
    static std::optional<QDateTime> when;
    return when;
}
}  // namespace

QString ProgramFolder::path() {
    if (!folderOverride().isEmpty()) return folderOverride();
    // applicationDirPath needs an application object; before one exists, the working folder is
    // used.
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void ProgramFolder::setPath(const QString &folder) {
    // Stored as an absolute path so that a later change of working folder does not move it; an
    // empty folder clears the override.
    folderOverride() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString ProgramFolder::file(const QString &name) { return path() + QLatin1Char('/') + name; }
QString ProgramFolder::databasePath() { return file(QStringLiteral("quorvantis.mdb")); }
QString ProgramFolder::picturesPath() { return file(QStringLiteral("imagens")); }

QDateTime Clock::now() {
    // While a moment is fixed, today() and time() both derive from it and so agree.
    if (fixedClock()) return *fixedClock();
    return QDateTime::currentDateTime();
}
QDate Clock::today() { return now().date(); }
QTime Clock::time() { return now().time(); }
void Clock::setFixed(const QDateTime &when) { fixedClock() = when; }
void Clock::release() { fixedClock().reset(); }

QString Settings::fileName() { return ProgramFolder::file(QStringLiteral("quorvantis.ini")); }

QVariant Settings::value(const QString &key, const QVariant &defaultValue) {
    // Each call opens the file again, so a value written by setValue shows on the next read; sync
    // puts it on disk at once.
    QSettings s(fileName(), QSettings::IniFormat);
    return s.value(key, defaultValue);
}

void Settings::setValue(const QString &key, const QVariant &value) {
    QSettings s(fileName(), QSettings::IniFormat);
    s.setValue(key, value);
    s.sync();
}

// A picture's name matches without regard to letter case ("Logo.gif" finds "logo.gif").
static QString findInFolder(const QString &folder, const QString &name) {
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo::exists(exact)) return exact;
    const QStringList files = QDir(folder).entryList(QDir::Files);
    for (const QString &f : files)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return folder + QLatin1Char('/') + f;
    return QString();
}

QString Pictures::path(const QString &name) {
    const QString inFolder = findInFolder(ProgramFolder::picturesPath(), name);
    if (!inFolder.isEmpty()) return inFolder;
    // With no match, the expected path is still returned, so image() yields a null image.
    return ProgramFolder::picturesPath() + QLatin1Char('/') + name;
}

QImage Pictures::image(const QString &name) { return QImage(path(name)); }

QString executableName() {
    return QStringLiteral("quorvantis");
}
int versionMajor() { return QV_VERSION_MAJOR; }
int versionMinor() { return QV_VERSION_MINOR; }

QStringList programsHolding(const QString &path) {
    // The canonical path resolves links so that it compares equal to the descriptor link targets;
    // it is empty for a missing file, giving an empty list.
    const QString target = QFileInfo(path).canonicalFilePath();
    QStringList out;
    if (target.isEmpty()) return out;
    const qint64 self = QCoreApplication::applicationPid();
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &pid : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 id = pid.toLongLong(&number);
        // Non-numeric /proc entries are not processes, and this process is left out.
        if (!number || id == self) continue;
        // Another user's processes are not listed: their folders cannot be read.
        const QDir fds(proc.filePath(pid + QStringLiteral("/fd")));
        bool holds = false;
        for (const QFileInfo &fd : fds.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
            if (fd.symLinkTarget() == target) {
                holds = true;
                break;
            }
        if (!holds) continue;
        QFile comm(proc.filePath(pid + QStringLiteral("/comm")));
        const QString name = comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll()).trimmed() : QString();
        // A process whose name cannot be read is listed as "?".
        out << QStringLiteral("%1, processo %2").arg(name.isEmpty() ? QStringLiteral("?") : name).arg(id);
    }
    return out;
}

}  // namespace qv
