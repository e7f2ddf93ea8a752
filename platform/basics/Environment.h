#pragma once
// The program folder, the clock and the settings, each with a test seam.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qv {

// The folder of the executable: holds quorvantis.mdb, imagens/ and quorvantis.ini.
// Tests point it at a temporary folder.
class ProgramFolder {
public:
    static QString path();
    static void setPath(const QString &folder);   // seam; "" returns to the executable's folder
    static QString file(const QString &name);     // path() + "/" + name
    static QString databasePath();                // file("quorvantis.mdb")
    static QString picturesPath();                // file("imagens")
};

// The date and time every window and printout reads.
class Clock {
public:
    static QDateTime now();
    static QDate today();
    static QTime time();
    static void setFixed(const QDateTime &when);  // seam: the clock stands still at `when`
    static void release();                        // back to the real clock
};

// Settings in quorvantis.ini beside the program (QSettings, INI format). Keys are "Group/Key".
class Settings {
public:
    static QVariant value(const QString &key, const QVariant &defaultValue = QVariant());
    static void setValue(const QString &key, const QVariant &value);
    static QString fileName();
};

// Pictures from imagens/ by the names the windows give ("logo.gif"). A missing picture gives
// a null image.
class Pictures {
public:
    static QString path(const QString &name);
    static class QImage image(const QString &name);
};

// The other programs that have the file at `path` open, as "name, processo 123": the ones the
// system lets this user see. Empty when none is seen.
QStringList programsHolding(const QString &path);

// Executable name and version for captions: "quorvantis", 1, 0.
QString executableName();
int versionMajor();
int versionMinor();

}  // namespace qv
