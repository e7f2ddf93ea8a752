#pragma once
// The delivered schema (database/*.sql) against the files the program meets: what a file lacks
// of it, which version of it a file holds, and bringing a file up to date. Both the login's
// upgrade and the restore stand on this; neither calls the other.
//
// Schema versions are declared beside the schema files (database/versions, see
// DatabaseVersions.h): each version with its shape's digest and the steps of a rename or a drop.
// Every file the program builds or brings up to date keeps its version in its header (PRAGMA
// user_version, which the plain sqlite3 shell reads too). A file keeping a version holds all of
// that version's tables and fields; what came later is made when it is brought up to date. A
// file of a version above the program's is left as it is and refused.
#include "platform/basics/Error.h"

#include <QString>

namespace qv {

class Database;

// The folder of the schema files the running program checks against: its own, built into it
// (schemaFolder()), unless a test chose another (SchemaSeam).
QString schemaReferenceFolder();

// Tests: make the running program check files against the schema files of `folder`, as a
// program built with them would (a later version of the schema, one missing a part); an empty
// folder gives it back its own.
struct SchemaSeam {
    static void useFolder(const QString &folder);
};

// The version of the schema files in `schemaFolder`: the last one their folder declares.
int schemaVersion(const QString &schemaFolder);

// Empty when the last version `schemaFolder` declares has the shape (tables, fields, widths,
// indexes) of its schema files; otherwise what is wrong, naming the line the versions file needs.
QString undeclaredShapeChange(const QString &schemaFolder);
// The line that declares the shape of the schema files in `schemaFolder` as the next version:
// "<number> <tables and fields> <digest>" (its steps, if any, follow after a blank).
QString nextVersionLine(const QString &schemaFolder);

// The schema version kept in the file at `path`: 0 for a database the program never stamped,
// 1 for the files of the versions before the number was kept.
int fileSchemaVersion(const QString &path);

// Runs the declared steps of the versions above `db`'s stamp, makes what it then lacks of the
// schema files in `schemaFolder` (tables, fields and indexes, made empty: starting rows come
// only with a new database), widens its narrower text fields and stamps it with their version,
// all in one transaction. Safe to run again and while another running copy does the same.
// Returns the number of tables, fields and indexes made and fields widened.
int addMissingSchema(Database &db, const QString &schemaFolder);

// Widens the text fields of `path` that are narrower than in the delivered schema (files made
// by older versions), without touching their rows. Returns the number of fields widened.
int widenTextFields(const QString &path);

// Brings the file at `path` up to the schema files the running program checks against, in one
// transaction (addMissingSchema): a program ended at any point leaves the file as it was or
// wholly up to date. Returns the number of changes made. A file of a newer version is refused
// (err::NewerDatabase) and left as it is.
int bringUpToDate(const QString &path);

}  // namespace qv
