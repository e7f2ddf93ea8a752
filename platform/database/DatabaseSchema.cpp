#include "platform/database/DatabaseSchema.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/basics/Environment.h"
#include "platform/basics/Error.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qv {

namespace {

// The files of the versions before the number was kept all say 1 (every database the program
// ever made was stamped so); the earliest of them already held 283 of today's tables and fields.
constexpr int kUnnumbered = 1;
constexpr int kUnnumberedHeld = 283;

struct Column {
    FieldType type;
    int size = 0;
};
struct Table {
    QString name;                  // declared spelling
    QHash<QString, Column> cols;   // by lower-case name
    QStringList order;             // declared spellings, in order
};
using Schema = QHash<QString, Table>;   // by lower-case name

struct Delivered {
    Schema tables;
    int items = 0;     // tables and fields
    int version = 0;   // as the builder stamps it
};

Schema readSchema(sqlite3 *db) {
    Schema out;
    dbs::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (sqlite3_step(tables.st) == SQLITE_ROW) {
        Table t;
        t.name = tables.text(0);
        dbs::Statement cols(db, "SELECT name, type, pk, (SELECT count(*) FROM pragma_table_info(?1) "
                                "WHERE pk > 0) FROM pragma_table_info(?1) ORDER BY cid");
        cols.bind(1, t.name);
        while (sqlite3_step(cols.st) == SQLITE_ROW) {
            const QString name = cols.text(0);
            const bool onlyKey = sqlite3_column_int(cols.st, 2) > 0 &&
                                 sqlite3_column_int(cols.st, 3) == 1;
            Column c;
            c.type = dbi::typeFromDeclared(cols.text(1), onlyKey, &c.size);
            t.cols.insert(name.toLower(), c);
            t.order.append(name);
        }
        out.insert(t.name.toLower(), t);
    }
    return out;
}

int userVersion(sqlite3 *db) {
    dbs::Statement read(db, "PRAGMA user_version");
    return sqlite3_step(read.st) == SQLITE_ROW ? sqlite3_column_int(read.st, 0) : 0;
}

// Types that hold the same values for the program's purposes.
int typeFamily(FieldType t) {
    switch (t) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long: return 1;
    case FieldType::Counter: return 2;
    case FieldType::Single:
    case FieldType::Double: return 3;
    case FieldType::Currency: return 4;
    case FieldType::Date: return 5;
    case FieldType::Boolean: return 6;
    case FieldType::Text:
    case FieldType::Memo: return 7;
    }
    return 0;
}

// The schema of a folder's files, built once per content into a scratch file.
std::shared_ptr<const Delivered> deliveredSchema(const QString &folder) {
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const Delivered>> built;   // by the files' statements
    const QString key = schemaStatements(folder).join(QLatin1Char('\n'));
    QMutexLocker guard(&lock);
    if (const auto found = built.value(key)) return found;
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Error(err::Generic, QStringLiteral("Não foi possível criar uma pasta temporária."));
    const QString file = dir.filePath(QStringLiteral("esquema.mdb"));
    buildDatabase(folder, file);
    dbs::Handle h;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw Error(err::Generic, QStringLiteral("Não foi possível ler o esquema do banco."));
    auto d = std::make_shared<Delivered>();
    d->tables = readSchema(h.db);
    for (const Table &t : std::as_const(d->tables)) d->items += 1 + int(t.cols.size());
    d->version = userVersion(h.db);
    built.insert(key, d);
    return d;
}

// ---- what a file lacks ------------------------------------------------------------------------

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

int stampedVersion(Database &db) { return db.scalar(QStringLiteral("PRAGMA user_version")).toInt(); }

// ---- text widths ------------------------------------------------------------------------------

// The declared text size of `column` in a CREATE TABLE statement, set to `size`.
QString withTextSize(const QString &createSql, const QString &column, int size) {
    const QRegularExpression re(
        QStringLiteral("([(,]\\s*[\"\\[`]?%1[\"\\]`]?\\s+[A-Za-z ]+?\\s*\\(\\s*)(\\d+)(\\s*\\))")
            .arg(QRegularExpression::escape(column)),
        QRegularExpression::CaseInsensitiveOption);
    QString out = createSql;
    const QRegularExpressionMatch m = re.match(out);
    if (!m.hasMatch()) return out;
    out.replace(m.capturedStart(2), m.capturedLength(2), QString::number(size));
    return out;
}

int widenOpen(sqlite3 *db) {
    const auto delivered = deliveredSchema(schemaReferenceFolder());
    const Schema &want = delivered->tables;
    struct Change {
        QString table;
        QString sql;
        int fields = 0;
    };
    QList<Change> changes;
    {
        const Schema have = readSchema(db);
        for (const Table &t : want) {
            const auto found = have.constFind(t.name.toLower());
            if (found == have.constEnd()) continue;
            dbs::Statement read(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
            read.bind(1, found->name);
            if (sqlite3_step(read.st) != SQLITE_ROW) continue;
            Change ch{found->name, read.text(0), 0};
            for (const QString &name : t.order) {
                const Column &c = t.cols.value(name.toLower());
                const auto col = found->cols.constFind(name.toLower());
                if (c.type != FieldType::Text || col == found->cols.constEnd() ||
                    col->type != FieldType::Text || col->size >= c.size)
                    continue;
                const QString changed = withTextSize(ch.sql, name, c.size);
                if (changed == ch.sql) continue;
                ch.sql = changed;
                ++ch.fields;
            }
            if (ch.fields) changes.append(ch);
        }
    }
    if (changes.isEmpty()) return 0;

    // Only the declared size changes: the column keeps its text affinity, so the rows on disk
    // read exactly as before and the table need not be rebuilt.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    dbs::exec(db, "BEGIN IMMEDIATE");
    int widened = 0;
    try {
        int version = 0;
        {
            dbs::Statement v(db, "PRAGMA schema_version");
            if (sqlite3_step(v.st) == SQLITE_ROW) version = sqlite3_column_int(v.st, 0);
        }
        dbs::exec(db, "PRAGMA writable_schema = ON");
        for (const Change &ch : changes) {
            dbs::Statement up(db, "UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?");
            up.bind(1, ch.sql);
            up.bind(2, ch.table);
            if (sqlite3_step(up.st) != SQLITE_DONE) throw dbs::failure(db);
            widened += ch.fields;
        }
        // Every connection reads the schema again at its next statement.
        const QByteArray bump = "PRAGMA schema_version = " + QByteArray::number(version + 1);
        dbs::exec(db, bump.constData());
        dbs::exec(db, "PRAGMA writable_schema = OFF");
        dbs::exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    return widened;
}

}  // namespace

bool dbs::holdsSchemaOfItsVersion(sqlite3 *db) {
    const int stamp = userVersion(db);
    if (stamp <= 0) return false;   // not a database the program made
    const auto want = deliveredSchema(schemaReferenceFolder());
    const Schema have = readSchema(db);
    int held = 0;
    for (const Table &t : want->tables) {
        const auto found = have.constFind(t.name.toLower());
        if (found == have.constEnd()) continue;
        ++held;
        for (auto c = t.cols.constBegin(); c != t.cols.constEnd(); ++c) {
            const auto col = found->cols.constFind(c.key());
            if (col == found->cols.constEnd()) continue;
            if (typeFamily(col->type) != typeFamily(c->type)) return false;
            ++held;
        }
    }
    if (stamp >= want->version) return held == want->items;
    return held >= (stamp == kUnnumbered ? kUnnumberedHeld : stamp);
}

QString schemaReferenceFolder() {
    const QString installed = ProgramFolder::file(QStringLiteral("database"));
    if (!QDir(installed).entryList({QStringLiteral("*.sql")}, QDir::Files).isEmpty())
        return installed;
    return schemaFolder();
}

int schemaVersion(const QString &folder) { return deliveredSchema(folder)->version; }

int fileSchemaVersion(const QString &path) {
    dbs::Handle h;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK)
        throw Error(err::Generic, h.message());
    dbs::waitWhenBusy(h.db);
    return userVersion(h.db);
}

int addMissingSchema(Database &db, const QString &schemaFolder) {
    const QStringList schema = schemaStatements(schemaFolder);
    const int version = deliveredSchema(schemaFolder)->version;
    // Most logins find nothing to do and take no write lock.
    if (stampedVersion(db) >= version && missingStatements(db, schema).isEmpty()) return 0;
    int made = 0;
    db.transaction([&] {
        made = 0;
        // Looked at again under the write lock: another copy may have made some of it meanwhile.
        for (const QString &statement : missingStatements(db, schema))
            if (db.executeIgnoring(statement, {err::TableExists, err::IndexExists, err::FieldExists}) >= 0)
                ++made;
        // A file of a later version keeps its own number.
        if (stampedVersion(db) < version)
            db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
    });
    return made;
}

int widenTextFields(const QString &path) {
    dbs::Handle h;
    dbs::openWorking(path, h);
    return widenOpen(h.db);
}

int bringUpToDate(const QString &path) {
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

}  // namespace qv
