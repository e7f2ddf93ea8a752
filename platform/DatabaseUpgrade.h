#pragma once
// Files of older versions brought up to date: the tables, fields and indexes the schema files
// declare that a file lacks are made (empty: starting rows come only with a new database), and
// text fields narrower than declared are widened. Each change is safe to run again and while
// another running copy does the same.
#include <QString>

namespace qv {

class Database;

// Makes what `db` lacks of the schema files in `schemaFolder`, all in one transaction. Returns
// the number of tables, fields and indexes made.
int addMissingSchema(Database &db, const QString &schemaFolder);

// The login's upgrade of the file at `path` against the schema files the running program checks
// against (schemaReferenceFolder()): the missing tables, fields and indexes, then the wider text
// fields. Returns the number of changes made.
int upgradeDatabase(const QString &path);

// Whether a table ("Carga") or a field of one (`field` not empty) came after the first version,
// so that a saved copy of an older version may lack it: the upgrade makes it after a restore.
bool addedSinceFirstVersion(const QString &table, const QString &field = QString());

}  // namespace qv
