/*
 * Keeps a process-wide map, guarded by one mutex, from a unique key's lower-cased column list to
 * the caller's words, and turns SQLite's refusal text into a message from it. nameUniqueKey
 * registers keys; duplicateKeyMessage strips SQLite's prefix, lower-cases the rest and looks it
 * up.
 */
#include "platform/database/DuplicateKeys.h"

#include <QHash>
#include <QMutex>

namespace qv {

namespace {

QMutex &guard() {
    static QMutex m;
    return m;
}
QHash<QString, QString> &names() {
    static QHash<QString, QString> n;
    return n;
}
// "tabela.col1, tabela.col2" in lower case: how SQLite lists a unique key's columns.
QString keyOf(const QString &table, const QStringList &columns) {
    QStringList l;
    // Table tblCadastro with column Rm gives "tblcadastro.rm"; naming the same key twice replaces
    // the earlier words.
    for (const QString &c : columns) l << table + QLatin1Char('.') + c;
    return l.join(QLatin1String(", ")).toLower();
}

}  // namespace

void nameUniqueKey(const QString &table, const QStringList &columns, const QString &words) {
    const QMutexLocker lock(&guard());
    names().insert(keyOf(table, columns), words);
}

QString duplicateKeyMessage(const QString &sqliteMessage) {
    static const QLatin1String prefix("UNIQUE constraint failed: ");
    QString words;
    if (sqliteMessage.startsWith(prefix)) {
        const QMutexLocker lock(&guard());
        words = names().value(sqliteMessage.mid(prefix.size()).trimmed().toLower());
    }
    // Empty words, whether registered or never found, give the general message.
    if (words.isEmpty())
        return QStringLiteral("As alterações solicitadas não foram bem-sucedidas porque criariam valores "
                              "duplicados no índice ou chave primária.");
    return QStringLiteral("Nada foi gravado: já existe %1.").arg(words);
}

}  // namespace qv
