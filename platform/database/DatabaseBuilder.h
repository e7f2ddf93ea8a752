#pragma once
#include <QString>
#include <QStringList>

namespace qv {
// Builds a database file from the schema files (*.sql, in name order) of a folder. Each file
// holds statements separated by ";" at the end of a line, written as the windows write schema
// statements (run through Database::execute); "--" starts a comment line. Fails (qv::Error)
// when the target exists, the folder is not whole (DatabaseVersions.h: declaredFiles) or a
// statement fails. The file keeps the schema's version, the last one the folder declares.
void buildDatabase(const QString &schemaFolder, const QString &targetFile);
// The program's own schema files and their versions (database/ of the sources), built into the
// library as a resource folder: the running program reads no schema from the disk.
QString schemaFolder();
// The statements of the schema files of a folder, file by file in name order.
QStringList schemaStatements(const QString &schemaFolder);
}  // namespace qv
