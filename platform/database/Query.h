#pragma once
// A forward-only read of a SELECT, for the loops that read each row once and the look-ups of one
// row: no cursor, no copy of the rows, the statement stepped as the rows are asked for. Values
// come out as a recordset of the same SELECT hands them out (platform/database/Database.h), and the SQL
// is written the same way, with "?" for every value.
//
// The rows are read on the connection itself while the loop runs, so a loop must not write the
// tables it reads (open a snapshot for that).
#include "platform/database/Database.h"

namespace qv {

class Query {
public:
    Query(Database &db, const QString &select, const QVariantList &params = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // Moves to the next row (the first at the first call); false when there is none.
    bool next();
    // The current row's value by field name (any letter case; "Tabela.Campo" for a joined one)
    // or position. Null is an invalid QVariant. The reference holds the value until the next
    // move: a loop reads its columns without copying them.
    const QVariant &value(const QString &name) const;
    const QVariant &value(int index) const;
    int fieldCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

}  // namespace qv
