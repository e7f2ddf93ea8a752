#pragma once
// Files of older versions brought up to date at the login: the tables, fields and indexes the
// schema files declare that a file lacks are made (empty: starting rows come only with a new
// database), text fields narrower than declared are widened and the file is stamped with the
// schema's version, all in one transaction. Safe to run again and while another running copy
// does the same.
#include "platform/database/DatabaseSchema.h"

#include <QString>

namespace qv {

// The login's upgrade of the file at `path` against the schema files the running program checks
// against (schemaReferenceFolder()). Returns the number of changes made.
int upgradeDatabase(const QString &path);

}  // namespace qv
