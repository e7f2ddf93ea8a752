#pragma once
// What a unique key keeps from repeating, in the words of whoever uses the database: a write
// refused for a repeated key says which, never an index's or a column's name. The layer knows
// no table; the program names its keys once at start-up.
#include <QString>
#include <QStringList>

namespace qv {

// `words` is what the key tells apart, as it completes "já existe …" ("um aluno com este RM").
// The columns are the key's, in its order; names compare without regard to letter case.
void nameUniqueKey(const QString &table, const QStringList &columns, const QString &words);

// The message for a write refused by a unique key, from SQLite's text of the refusal
// ("UNIQUE constraint failed: tblCadastro.Rm"); a key nobody named gets the general message.
QString duplicateKeyMessage(const QString &sqliteMessage);

}  // namespace qv
