#include "platform/DatabaseUpgrade.h"

#include "platform/Database.h"
#include "platform/DatabaseBuilder.h"
#include "platform/DatabaseRestore.h"
#include "platform/Error.h"

#include <QRegularExpression>
#include <QSet>
#include <QStringList>

namespace qv {

namespace {

// What the schema files gained after the first version: "Table" or "Table.Field". A saved copy
// may lack these; anything else missing means the copy is not one of ours.
const QStringList &addedLater() {
    static const QStringList list = {
        QStringLiteral("Carga"),     QStringLiteral("LoteReservado"), QStringLiteral("Indice"),
        QStringLiteral("Avulsos"),   QStringLiteral("Apuracao"),      QStringLiteral("EmAta"),
        QStringLiteral("EmAtaFinal"), QStringLiteral("RelTurmas"),    QStringLiteral("Mens"),
    };
    return list;
}

QString unbracketed(const QString &name) {
    QString n = name.trimmed();
    if ((n.startsWith(QLatin1Char('[')) && n.endsWith(QLatin1Char(']'))) ||
        (n.startsWith(QLatin1Char('"')) && n.endsWith(QLatin1Char('"'))))
        n = n.mid(1, n.size() - 2);
    return n;
}

// The column definitions of a CREATE TABLE's list, split at the commas outside parentheses.
QStringList definitions(const QString &list) {
    QStringList out;
    QString current;
    int depth = 0;
    for (const QChar c : list) {
        if (c == QLatin1Char('(')) ++depth;
        else if (c == QLatin1Char(')')) --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            out << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty()) out << current.trimmed();
    return out;
}

bool isConstraint(const QString &definition) {
    static const QRegularExpression word(QStringLiteral("^(constraint|primary|unique|foreign)\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    return word.match(definition).hasMatch();
}

// The schema statements that would make what the file lacks.
QStringList missingStatements(Database &db, const QStringList &schema) {
    static const QRegularExpression table(
        QStringLiteral("^create\\s+table\\s+(\\S+?)\\s*\\((.*)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression index(
        QStringLiteral("^create\\s+(?:unique\\s+)?index\\s+(\\S+)\\s+on\\s+([^\\s(]+)"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QSet<QString> made;   // tables this run makes: their indexes come too
    for (const QString &statement : schema) {
        if (const QRegularExpressionMatch m = table.match(statement); m.hasMatch()) {
            const QString name = unbracketed(m.captured(1));
            if (!db.hasTable(name)) {
                out << statement;
                made << name.toLower();
                continue;
            }
            QSet<QString> have;
            for (const FieldInfo &f : db.fields(name)) have << f.name.toLower();
            for (const QString &def : definitions(m.captured(2))) {
                if (def.isEmpty() || isConstraint(def)) continue;
                const QString field = unbracketed(def.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0));
                if (!have.contains(field.toLower()))
                    out << QStringLiteral("Alter Table %1 Add Column %2").arg(name, def);
            }
        } else if (const QRegularExpressionMatch m = index.match(statement); m.hasMatch()) {
            const QString name = unbracketed(m.captured(1));
            const QString on = unbracketed(m.captured(2));
            if (made.contains(on.toLower()) ||
                (db.hasTable(on) && !db.indexNames(on).contains(name, Qt::CaseInsensitive)))
                out << statement;
        }
    }
    return out;
}

}  // namespace

int addMissingSchema(Database &db, const QString &schemaFolder) {
    const QStringList schema = schemaStatements(schemaFolder);
    // Most logins find nothing to do and take no write lock.
    if (missingStatements(db, schema).isEmpty()) return 0;
    int made = 0;
    db.transaction([&] {
        made = 0;
        // Looked at again under the write lock: another copy may have made some of it meanwhile.
        for (const QString &statement : missingStatements(db, schema))
            if (db.executeIgnoring(statement, {err::TableExists, err::IndexExists, err::FieldExists}) >= 0)
                ++made;
    });
    return made;
}

int upgradeDatabase(const QString &path) {
    int changes = 0;
    {
        const DatabasePtr db = Database::open(path);
        try {
            changes = addMissingSchema(*db, schemaReferenceFolder());
        } catch (...) {
            db->close();
            throw;
        }
        db->close();
    }
    return changes + widenTextFields(path);
}

bool addedSinceFirstVersion(const QString &table, const QString &field) {
    const QString entry = field.isEmpty() ? table : table + QLatin1Char('.') + field;
    for (const QString &e : addedLater()) {
        if (e.compare(entry, Qt::CaseInsensitive) == 0) return true;
        // A field of a table added later came with it.
        if (!field.isEmpty() && e.compare(table, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace qv
