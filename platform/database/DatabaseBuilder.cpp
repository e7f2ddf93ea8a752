#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseVersions.h"
#include "platform/database/Database.h"
#include "platform/basics/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace qv {

// Statements end with ";" at the end of a line; "--" lines are comments.
static QStringList statementsOf(const QString &text) {
    QStringList out;
    QString current;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        QString line = rawLine;
        // A "--" outside quotes starts a comment to the end of the line.
        bool quoted = false;
        for (int i = 0; i + 1 < line.size(); ++i) {
            if (line[i] == QLatin1Char('\'')) quoted = !quoted;
            else if (!quoted && line[i] == QLatin1Char('-') && line[i + 1] == QLatin1Char('-')) {
                line.truncate(i);
                break;
            }
        }
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1String("--"))) continue;
        current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        if (line.endsWith(QLatin1Char(';'))) {
            current.chop(1);
            if (!current.trimmed().isEmpty()) out.append(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty()) out.append(current.trimmed());
    return out;
}

namespace {

struct SchemaFile {
    QString name;
    QStringList statements;
};

// The folder's schema files in name order, all of them or none (see declaredFiles).
QList<SchemaFile> schemaFiles(const QString &folder) {
    const QDir dir(folder);
    QStringList names = declaredFiles(folder);
    names.sort();
    QList<SchemaFile> out;
    for (const QString &name : std::as_const(names)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            throw Error(err::PathNotFound, QStringLiteral("Não foi possível ler %1.").arg(name));
        out.append({name, statementsOf(QString::fromUtf8(f.readAll()))});
    }
    return out;
}

}  // namespace

QStringList schemaStatements(const QString &folder) {
    QStringList out;
    for (const SchemaFile &f : schemaFiles(folder)) out += f.statements;
    return out;
}

void buildDatabase(const QString &folder, const QString &targetFile) {
    if (QFileInfo::exists(targetFile))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(targetFile));
    // A folder missing a part or with an unreadable versions file fails before anything is made.
    const QList<SchemaFile> files = schemaFiles(folder);
    const int version = declaredVersions(folder).last().number;
    // A connection of its own, closed with its handle: a scratch file built and removed is not
    // held open afterwards by an idle connection.
    DatabasePtr db = openDatabaseFile(targetFile, true, true);
    try {
        db->transaction([&] {
            for (const SchemaFile &file : files) {
                for (const QString &statement : file.statements) {
                    try {
                        db->execute(statement);
                    } catch (const Error &e) {
                        throw Error(e.number(), QStringLiteral("%1: %2 [%3]")
                                                    .arg(file.name, e.description(), statement.left(200)));
                    }
                }
            }
            db->execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
        });
    } catch (...) {
        db->close();
        db.reset();
        QFile::remove(targetFile);
        throw;
    }
    db->close();
}

// Built into the library from database/ (see CMakeLists.txt): the program carries its schema.
QString schemaFolder() { return QStringLiteral(":/database"); }

}  // namespace qv
