#include "platform/Database.h"

#include <QFile>
#include <QFileInfo>

namespace qv {

bool Database::fileBusy(const QString &path) {
    // A hot rollback journal starts with SQLite's journal magic; an emptied one (after a commit)
    // does not.
    QFile journal(path + QStringLiteral("-journal"));
    if (journal.open(QIODevice::ReadOnly)) {
        static const QByteArray magic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
        if (journal.read(8) == magic) return true;
    }
    const QFileInfo wal(path + QStringLiteral("-wal"));
    return wal.exists() && wal.size() > 0;
}

}  // namespace qv
