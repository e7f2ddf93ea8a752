#pragma once
// One field of every record of a recordset, in the recordset's order; a Null reads as nullText.
#include "platform/database/Database.h"

#include <QStringList>

namespace qvtest {

inline QStringList fieldValues(const qv::RecordsetPtr &rs,
                               const QString &field = QStringLiteral("Nome"),
                               const QString &nullText = QString()) {
    QStringList out;
    if (rs->recordCount() == 0) return out;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        const QVariant v = rs->value(field);
        out.append(v.isNull() ? nullText : v.toString());
    }
    return out;
}

}  // namespace qvtest
