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

// Many rows of one table changed alike: one prepared update of the same fields, each row found
// by the same key fields (numbers, compared as stored), each change only binding its values.
// Values are checked and converted as TableInsert's; each set() is one write.
class TableUpdate {
public:
    // Missing table: ObjectNotFound (3011); missing field: ItemNotFound (3265); a counter field
    // set, or a text field as a key: 3164.
    TableUpdate(Database &db, const QString &table, const QStringList &fields, const QStringList &keys);
    ~TableUpdate();
    TableUpdate(const TableUpdate &) = delete;
    TableUpdate &operator=(const TableUpdate &) = delete;

    // Sets `values` (in the order of the fields) in the rows whose keys hold `keys`; returns how
    // many rows changed.
    int set(const QVariantList &values, const QVariantList &keys);

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace qv

