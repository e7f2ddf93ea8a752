#pragma once
// The schema versions declared beside the schema files (the file "versions" of their folder):
// each version's number, how many tables and fields it has, a digest of its shape, and the steps
// that bring a file of the version before it up to it. Every version ends with the additive step
// (the tables, fields and indexes of database/*.sql that a file lacks, made empty); a rename or
// a drop is declared as a step of its own, which the additive step could never infer.
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

struct SchemaStep {
    enum Kind { RenameField, RenameTable, DropField, DropTable, DropIndex };
    Kind kind;
    QString table;   // the table as the version before names it (DropIndex: empty for every table)
    QString field;   // RenameField, DropField; the index for DropIndex
    QString to;      // the new name (RenameField, RenameTable)
};

struct SchemaVersionEntry {
    int number = 0;
    int items = 0;      // tables and fields
    QString digest;     // of the shape (tables, fields, indexes) of database/*.sql at this version
    QList<SchemaStep> steps;
};

// The versions declared in `schemaFolder`, oldest first; fails (qv::Error) when the file is
// missing or a line cannot be read.
QList<SchemaVersionEntry> declaredVersions(const QString &schemaFolder);
// The schema files the versions file names on its line "files", which travel with it: fails
// (qv::Error), naming it, when the versions file or one of them is missing, or when the folder
// holds a *.sql file the line does not name. A folder is whole or not read at all.
QStringList declaredFiles(const QString &schemaFolder);

// Files stamped before versions were declared carry the number of tables and fields of their
// schema (1 for the very first files, which held 283 of them): below the first declared
// version, a stamp says how many of today's tables and fields a file holds at least.
int countedItems(int stamp);

}  // namespace qv
