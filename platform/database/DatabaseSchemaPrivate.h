#pragma once
// Plain SQLite connections of platform/'s own, apart from the program's one connection to a
// file: the restore and the schema checks read and change files through them. Nothing outside
// platform/ includes this.
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseVersions.h"
#include "platform/basics/Error.h"

#include <QString>
#include <QStringList>
#include <QHash>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace qv::dbs {

struct Handle {
    sqlite3 *db = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() {
        if (db) sqlite3_close_v2(db);
    }
};

// A full disk, a file or folder made read-only, a file removed while open: the error that says
// so (see DatabaseErrors.cpp); nothing for any other failure.
std::optional<Error> diskFailure(sqlite3 *h, int rc, const QString &context = QString());

struct Statement {
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw dbi::sqliteError(db, 0);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    ~Statement() { sqlite3_finalize(st); }
    void bind(int i, const QString &text) {
        const QByteArray u = text.toUtf8();
        sqlite3_bind_text(st, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    QString text(int col) const {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, col)));
    }
};

inline void exec(sqlite3 *db, const char *sql) {
    if (const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr); rc != SQLITE_OK) throw dbi::sqliteError(db, 0);
}

// A connection of its own to the working file (or a file made ready to take its place).
inline void openWorking(const QString &path, Handle &h) {
    h.db = dbi::openConnection(path, dbi::Access::ReadWrite, dbi::Dialect::Sqlite);
}

// What the database behind `db` holds against its schema version stamp: all of that version's
// tables and fields (under today's names, after the declared renames and drops of the versions
// since), every field of a type that holds the same values; and why not, when it does not.
struct SchemaCheck {
    enum Result { Holds, NotStamped, Newer, Lacks, OtherType, Foreign, Differs, Unfit } result = Holds;
    // In the office's words: the tables (or else fields) it lacks, the field of another type,
    // what it carries that the schema has not (triggers, views, virtual tables, indexes), how a
    // table's definition differs from the schema's, or a value its field cannot hold.
    QStringList what;
    int stamp = 0;
    int latest = 0;
    // Why a file of this check is refused, in a sentence naming `file`; empty when it holds.
    QString refusal(const QString &file) const;
};
SchemaCheck checkSchemaOfItsVersion(sqlite3 *db);

// ---- the schema as DatabaseSchema.cpp reads it, for the copy check (DatabaseCopyCheck.cpp) ----

struct Column {
    FieldType type;
    int size = 0;
    char stored = 'N';   // how SQLite keeps its values: 'T' text, 'B' as given (bytes), 'N' numbers
    QString declared;
    QString inFile;      // its name in the file, before any declared rename
    // The rest of its definition (readDefinitions): the schema's fields have none of it but the
    // counters' key.
    bool notNull = false;
    QString defaultValue;   // as declared; empty: none
    int key = 0;            // its place in the primary key; 0: none
    bool autoIncrement = false;
    QString collation;      // upper-case
    int hidden = 0;         // 2 or 3: computed from other fields
};
// What a table's definition may hold beyond its fields' own (readDefinitions).
enum TableRule : unsigned {
    WithoutRowid = 1,   // no rowid: the layer reads and writes rows by it
    Strict = 2,
    Check = 4,          // a CHECK anywhere in it
    OnConflict = 8,     // a conflict clause, which may replace rows silently
    UniqueInside = 16,  // UNIQUE written inside the table, not as an index
    KeyIndex = 32,      // a primary key kept as an index of its own
    ForeignKey = 64,
};
struct Table {
    QString name;                  // declared spelling
    QHash<QString, Column> cols;   // by lower-case name
    QStringList order;             // declared spellings, in order
    QString inFile;                // its name in the file, before any declared rename
    unsigned rules = 0;            // TableRule bits
};
using Schema = QHash<QString, Table>;   // by lower-case name

// An index as SQLite keeps it: its table, whether unique or partial, and its key columns with
// their collations and order.
struct Index {
    QString name;    // as spelled
    QString table;   // lower-case
    bool unique = false;
    bool partial = false;
    QStringList cols;   // lower-case names; empty for an expression
    QStringList rest;   // each key column's collation and order
    bool operator==(const Index &o) const {
        return table == o.table && unique == o.unique && partial == o.partial && cols == o.cols && rest == o.rest;
    }
};
using Indexes = QHash<QString, Index>;   // by lower-case name

struct Delivered {
    Schema tables;
    int items = 0;     // tables and fields
    int version = 0;   // as the builder stamps it
    QString digest;    // of the shape: tables, fields (type, width) and indexes
    QList<SchemaVersionEntry> versions;
    Indexes indexes;
    QHash<QString, QString> words;   // table (lower-case) -> what follows "a tabela" for the office
    QHash<QString, QString> fieldWords;   // "table.field" (lower-case) -> the field for the office
};

Schema readSchema(sqlite3 *db);
// Fills in the rest of each table's and field's definition (TableRule, Column's constraints).
void readDefinitions(sqlite3 *db, Schema &schema);
Indexes readIndexes(sqlite3 *db);
int userVersion(sqlite3 *db);
// Types that hold the same values for the program's purposes get the same number.
int typeFamily(FieldType t);
// The schema of a folder's files, built once per content.
std::shared_ptr<const Delivered> deliveredSchema(const QString &folder);

}  // namespace qv::dbs
