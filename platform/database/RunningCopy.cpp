#include "platform/database/RunningCopy.h"

#include "platform/database/Database.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace qv {

namespace {

QString &seamId() {
    static QString s;
    return s;
}

// Cut so that an identity fits its column whatever the machine is called.
QString hostName() { return QSysInfo::machineHostName().left(40); }

const QString &ownId() {
    // The start moment keeps a later process that reuses the number apart from this one.
    static const QString own = QStringLiteral("%1|%2|%3")
                                   .arg(hostName())
                                   .arg(QCoreApplication::applicationPid())
                                   .arg(QDateTime::currentMSecsSinceEpoch());
    return own;
}

}  // namespace

QString RunningCopy::id() { return seamId().isEmpty() ? ownId() : seamId(); }

bool RunningCopy::mayBeRunning(const QString &copyId) {
    if (copyId == id() || copyId == ownId()) return true;
    const QStringList parts = copyId.split(QLatin1Char('|'));
    if (parts.size() != 3 || parts[0] != hostName()) return true;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    if (!ok || pid <= 0) return true;
    if (pid == QCoreApplication::applicationPid()) return false;   // an earlier run of this process id
    // Signal 0 only asks whether the process exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void RunningCopySeam::setId(const QString &copyId) { seamId() = copyId; }
void RunningCopySeam::release() { seamId().clear(); }

void RunningCopy::removeRowsOfEndedCopies(Database &db, const QString &table) {
    QStringList ended;
    bool withoutCopy = false;
    auto rs = db.openRecordset(QStringLiteral("Select Distinct Copia From %1").arg(table),
                               RecordsetKind::Snapshot);
    for (; !rs->eof(); rs->moveNext()) {
        const QVariant copy = rs->value(0);
        if (copy.isNull()) withoutCopy = true;
        else if (!mayBeRunning(copy.toString())) ended << copy.toString();
    }
    rs->close();
    // Only what is there is deleted: a delete of nothing still costs the file a write.
    for (const QString &c : ended)
        db.execute(QStringLiteral("Delete From %1 Where Copia Collate Binary = ?").arg(table), {c});
    if (withoutCopy) db.execute(QStringLiteral("Delete From %1 Where Copia Is Null").arg(table));
}

}  // namespace qv
