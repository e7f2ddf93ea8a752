#pragma once
// Many rows added to one table with the same fields: one prepared insert, each row only binding
// its values. A value is checked and converted as a recordset write checks it (platform/database/Database.h:
// 6, 13, 3163 and the stored forms); Null leaves the field empty. Unique indexes are SQLite's own
// check, letter case counting, as for every write (platform/database/Database.h). Each add() is one
// write, so a caller that needs all rows or none runs the adds inside Database::transaction.
#include "platform/database/Database.h"

namespace qv {

class TableInsert {
public:
    // `fields` by name in any letter case. Missing table: ObjectNotFound (3011); missing field:
    // ItemNotFound (3265); a counter field: 3164.
    TableInsert(Database &db, const QString &table, const QStringList &fields);
    ~TableInsert();
    TableInsert(const TableInsert &) = delete;
    TableInsert &operator=(const TableInsert &) = delete;

    // One row: a value for each field, in the order the fields were given.
    void add(const QVariantList &values);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace qv
