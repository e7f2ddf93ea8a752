#pragma once
// The delivered schema (database/*.sql) against the files the program meets: what a file lacks
// of it, which version of it a file holds, and bringing a file up to date. Both the login's
// upgrade and the restore stand on this; neither calls the other.
//
// Schema versions: the schema only ever gains tables and fields (an upgrade can add them, never
// drop or rename one), so the number of tables and fields it declares numbers its versions by
// itself. Every file the program builds or brings up to date keeps that number in its header
// (PRAGMA user_version, which the plain sqlite3 shell reads too). A file keeping a number holds
// at least that many of today's tables and fields, one keeping today's number all of them; what
// an older one lacks is made when it is brought up to date. Adding a table or a field to
// database/*.sql needs nothing else.
#include <QString>

namespace qv {

class Database;

// The folder of the schema files the running program checks against: "database" beside the
// program when installed there, else the source tree's.
QString schemaReferenceFolder();

// The version of the schema files in `schemaFolder`: how many tables and fields they declare.
int schemaVersion(const QString &schemaFolder);

// The schema version kept in the file at `path`: 0 for a database the program never stamped,
// 1 for the files of the versions before the number was kept.
int fileSchemaVersion(const QString &path);

// Makes what `db` lacks of the schema files in `schemaFolder` (tables, fields and indexes, made
// empty: starting rows come only with a new database) and stamps it with their version, all in
// one transaction. Safe to run again and while another running copy does the same. Returns the
// number of tables, fields and indexes made.
int addMissingSchema(Database &db, const QString &schemaFolder);

// Widens the text fields of `path` that are narrower than in the delivered schema (files made
// by older versions), without touching their rows. Returns the number of fields widened.
int widenTextFields(const QString &path);

// Brings the file at `path` up to the schema files the running program checks against: what it
// lacks, its version stamp, then today's text widths. Returns the number of changes made.
int bringUpToDate(const QString &path);

}  // namespace qv
