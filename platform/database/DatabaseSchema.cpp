#include "platform/database/DatabaseSchema.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/database/DatabaseVersions.h"
#include "platform/basics/Environment.h"
#include "platform/basics/Error.h"

#include <QDebug>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace qv {

// What the copy check (DatabaseCopyCheck.cpp) shares of the schema; DatabaseSchemaPrivate.h.
namespace dbs {

// SQLite's rule for the affinity of a declared type, in the three kinds that matter here.
static char storedAs(const QString &declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return 'N';
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return 'T';
    if (t.contains(QLatin1String("BLOB")) || t.trimmed().isEmpty()) return 'B';
    return 'N';
}

Schema readSchema(sqlite3 *db) {
    Schema out;
    // A virtual table (rootpage 0) is none of the schema's, and its module may be unknown here.
    dbs::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage <> 0 "
                              "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (sqlite3_step(tables.st) == SQLITE_ROW) {
        Table t;
        t.name = tables.text(0);
        t.inFile = t.name;
        dbs::Statement cols(db, "SELECT name, type, pk, (SELECT count(*) FROM pragma_table_info(?1) "
                                "WHERE pk > 0) FROM pragma_table_info(?1) ORDER BY cid");
        cols.bind(1, t.name);
        while (sqlite3_step(cols.st) == SQLITE_ROW) {
            const QString name = cols.text(0);
            const bool onlyKey = sqlite3_column_int(cols.st, 2) > 0 &&
                                 sqlite3_column_int(cols.st, 3) == 1;
            Column c;
            c.inFile = name;
            c.declared = cols.text(1);
            c.type = dbi::typeFromDeclared(c.declared, onlyKey, &c.size);
            c.stored = storedAs(c.declared);
            t.cols.insert(name.toLower(), c);
            t.order.append(name);
        }
        out.insert(t.name.toLower(), t);
    }
    return out;
}

Indexes readIndexes(sqlite3 *db) {
    Indexes out;
    dbs::Statement list(db, "SELECT m.name, lower(m.tbl_name), l.\"unique\", l.partial FROM sqlite_master m "
                            "JOIN pragma_index_list(m.tbl_name) l ON l.name = m.name "
                            "WHERE m.type = 'index' AND m.sql IS NOT NULL");
    while (sqlite3_step(list.st) == SQLITE_ROW) {
        Index i{list.text(0), list.text(1), sqlite3_column_int(list.st, 2) != 0,
                sqlite3_column_int(list.st, 3) != 0, {}, {}};
        dbs::Statement cols(db, "SELECT lower(name), lower(coll), \"desc\" FROM pragma_index_xinfo(?) "
                                "WHERE key = 1 ORDER BY seqno");
        cols.bind(1, i.name);
        while (sqlite3_step(cols.st) == SQLITE_ROW) {
            i.cols << cols.text(0);
            i.rest << cols.text(1) + (sqlite3_column_int(cols.st, 2) ? QLatin1String(" desc") : QLatin1String(""));
        }
        out.insert(i.name.toLower(), i);
    }
    return out;
}

// The words the office knows a table by, from the file "tabelas" beside the schema files, or a
// field by ("Tabela.Campo"), from the file "campos"; keys in small letters.
static QHash<QString, QString> officeWords(const QString &folder, const QString &file) {
    QHash<QString, QString> out;
    QFile f(QDir(folder).filePath(file));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return out;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char('#'))) continue;
        out.insert(l.section(QLatin1Char(' '), 0, 0).toLower(), l.section(QLatin1Char(' '), 1).trimmed());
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

// A digest of what a schema is made of: any table, field, type, width or index changes it.
static QString shapeDigest(sqlite3 *db, const Schema &tables) {
    QStringList lines;
    for (const Table &t : tables) {
        for (const QString &name : t.order) {
            const Column c = t.cols.value(name.toLower());
            lines << QStringLiteral("%1.%2 %3 %4").arg(t.name.toLower(), name.toLower()).arg(int(c.type)).arg(c.size);
        }
        if (t.order.isEmpty()) lines << t.name.toLower();
    }
    dbs::Statement indexes(db, "SELECT lower(m.name), lower(m.tbl_name), "
                               "(SELECT \"unique\" FROM pragma_index_list(m.tbl_name) l WHERE l.name = m.name), "
                               "(SELECT group_concat(lower(i.name), ',') FROM "
                               "(SELECT name FROM pragma_index_info(m.name) ORDER BY seqno) i) "
                               "FROM sqlite_master m WHERE m.type = 'index' AND m.sql IS NOT NULL");
    while (sqlite3_step(indexes.st) == SQLITE_ROW)
        lines << QStringLiteral("index %1 on %2 %3 (%4)")
                     .arg(indexes.text(0), indexes.text(1), indexes.text(2), indexes.text(3));
    lines.sort();
    return QString::fromLatin1(
        QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

// The schema's scratch file is the program's own work, apart from any file it checks: its failure
// (a full temporary folder, say) is told as what it is, never as a fault of that file.
static Error scratchFailure(const QString &folder, int number, const QString &cause) {
    const QString where = QDir::toNativeSeparators(folder);
    if (number == err::DiskFull || QStorageInfo(folder).bytesAvailable() < 65536)
        return Error(err::DiskFull, QStringLiteral("Não há espaço suficiente no disco da pasta temporária %1, onde o "
                                                   "programa monta o modelo com que confere o banco de dados: o "
                                                   "disco está cheio. Libere espaço nele e tente novamente.")
                                        .arg(where));
    qWarning().noquote() << QStringLiteral("pasta temporária %1: %2").arg(where, cause);
    return Error(number == err::DiskError || number == err::ReadOnly ? number : err::Generic,
                 QStringLiteral("O programa não conseguiu montar, na pasta temporária %1, o modelo com que confere o "
                                "banco de dados. Verifique se a pasta existe e permite gravação, e tente novamente.")
                     .arg(where));
}

// The schema of a folder's files, built once per content into a scratch file.
std::shared_ptr<const Delivered> deliveredSchema(const QString &folder) {
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const Delivered>> built;   // by the files' statements
    QString key = schemaStatements(folder).join(QLatin1Char('\n'));
    if (QFile versions(QDir(folder).filePath(QStringLiteral("versions"))); versions.open(QIODevice::ReadOnly))
        key += QString::fromUtf8(versions.readAll());
    QMutexLocker guard(&lock);
    if (const auto found = built.value(key)) return found;
    QTemporaryDir dir;
    if (!dir.isValid()) throw scratchFailure(QDir::tempPath(), err::Generic, dir.errorString());
    const QString file = dir.filePath(QStringLiteral("esquema.mdb"));
    try {
        buildDatabase(folder, file);
    } catch (const Error &e) {
        // Only the disk's failures are the scratch file's; a fault of the schema files says itself.
        if (!e.isAnyOf({err::DiskFull, err::DiskError, err::ReadOnly, err::CannotOpen})) throw;
        throw scratchFailure(QDir::tempPath(), e.number(), e.description());
    }
    dbs::Handle h;
    h.db = dbi::openConnection(file, dbi::Access::ReadOnly, dbi::Dialect::Sqlite);
    auto d = std::make_shared<Delivered>();
    d->tables = readSchema(h.db);
    readDefinitions(h.db, d->tables);
    for (const Table &t : std::as_const(d->tables)) d->items += 1 + int(t.cols.size());
    d->version = userVersion(h.db);
    d->digest = shapeDigest(h.db, d->tables);
    d->versions = declaredVersions(folder);
    d->indexes = readIndexes(h.db);
    d->words = officeWords(folder, QStringLiteral("tabelas"));
    d->fieldWords = officeWords(folder, QStringLiteral("campos"));
    // A test's folder of schema files may come without the office's words.
    if (d->words.isEmpty() && folder != schemaFolder()) d->words = officeWords(schemaFolder(), QStringLiteral("tabelas"));
    if (d->fieldWords.isEmpty() && folder != schemaFolder())
        d->fieldWords = officeWords(schemaFolder(), QStringLiteral("campos"));
    built.insert(key, d);
    return d;
}

}  // namespace dbs

using namespace dbs;

namespace {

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

// A newer program may have renamed or dropped what this one would add back: its file is left as
// it is.
void refuseNewer(Database &db, int version) {
    const int stamp = stampedVersion(db);
    if (stamp > version)
        throw Error(err::NewerDatabase,
                    QStringLiteral("O banco de dados %1 foi gravado por uma versão mais nova do programa "
                                   "(versão %2 do banco de dados; este programa conhece até a versão %3). "
                                   "Instale a versão mais nova do programa para usá-lo.")
                        .arg(QFileInfo(db.path()).fileName())
                        .arg(stamp)
                        .arg(version));
}

QString quoted(const QString &name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool hasTable(sqlite3 *db, const QString &table) {
    dbs::Statement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)");
    find.bind(1, table);
    return sqlite3_step(find.st) == SQLITE_ROW;
}

bool hasField(sqlite3 *db, const QString &table, const QString &field) {
    if (!hasTable(db, table)) return false;
    dbs::Statement find(db, "SELECT 1 FROM pragma_table_info(?) WHERE lower(name) = lower(?)");
    find.bind(1, table);
    find.bind(2, field);
    return sqlite3_step(find.st) == SQLITE_ROW;
}

void execText(sqlite3 *db, const QString &sql) { dbs::exec(db, sql.toUtf8().constData()); }

// The indexes of `table` as sqlite_master names them, with the statements that made them.
QList<QPair<QString, QString>> indexesOf(sqlite3 *db, const QString &table) {
    dbs::Statement find(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                            "AND lower(tbl_name) = lower(?)");
    find.bind(1, table);
    QList<QPair<QString, QString>> out;
    while (sqlite3_step(find.st) == SQLITE_ROW) out.append({find.text(0), find.text(1)});
    return out;
}

bool indexHolds(sqlite3 *db, const QString &index, const QString &field) {
    dbs::Statement find(db, "SELECT 1 FROM pragma_index_info(?) WHERE lower(name) = lower(?)");
    find.bind(1, index);
    find.bind(2, field);
    return sqlite3_step(find.st) == SQLITE_ROW;
}

void dropIndex(sqlite3 *db, const QString &physical) {
    execText(db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoted(physical)));
}

// The schema files' index `index` of `table` (of every table when none is named), under the
// name the layer gives it in the file (Table__Index).
QStringList physicalIndexes(sqlite3 *db, const QString &table, const QString &index) {
    QStringList out;
    dbs::Statement find(db, "SELECT name, tbl_name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
    while (sqlite3_step(find.st) == SQLITE_ROW) {
        const QString name = find.text(0), on = find.text(1);
        if (!table.isEmpty() && on.compare(table, Qt::CaseInsensitive) != 0) continue;
        if (name.compare(on + QLatin1String("__") + index, Qt::CaseInsensitive) == 0 ||
            name.compare(index, Qt::CaseInsensitive) == 0)
            out << name;
    }
    return out;
}

// After a table's rename its indexes take the new name's prefix, so that the layer finds them
// by their schema names and the additive step makes none a second time.
void renameIndexesAlong(sqlite3 *db, const QString &from, const QString &to) {
    static const QRegularExpression head(QStringLiteral("^(\\s*create\\s+(?:unique\\s+)?index\\s+)(\"(?:[^\"]|\"\")*\"|\\S+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString prefix = from + QLatin1String("__");
    for (const auto &[name, sql] : indexesOf(db, to)) {
        if (!name.startsWith(prefix, Qt::CaseInsensitive)) continue;
        const QRegularExpressionMatch m = head.match(sql);
        if (!m.hasMatch()) continue;
        const QString renamed = to + QLatin1String("__") + name.mid(prefix.size());
        QString made = sql;
        made.replace(m.capturedStart(2), m.capturedLength(2), quoted(renamed));
        dropIndex(db, name);
        execText(db, made);
    }
}

// One declared step; a step whose object is already gone (a file that never had it, or one
// another running copy brought up a moment ago) has nothing to do.
void runStep(sqlite3 *db, const SchemaStep &st) {
    switch (st.kind) {
    case SchemaStep::RenameField:
        if (hasField(db, st.table, st.field) && !hasField(db, st.table, st.to))
            execText(db, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                             .arg(quoted(st.table), quoted(st.field), quoted(st.to)));
        break;
    case SchemaStep::RenameTable:
        if (hasTable(db, st.table) && !hasTable(db, st.to)) {
            execText(db, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(st.table), quoted(st.to)));
            renameIndexesAlong(db, st.table, st.to);
        }
        break;
    case SchemaStep::DropField:
        if (hasField(db, st.table, st.field)) {
            // No index can outlive its field; those still declared come back without it.
            for (const auto &[name, sql] : indexesOf(db, st.table))
                if (indexHolds(db, name, st.field)) dropIndex(db, name);
            execText(db, QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(quoted(st.table), quoted(st.field)));
        }
        break;
    case SchemaStep::DropTable:
        if (hasTable(db, st.table)) execText(db, QStringLiteral("DROP TABLE %1").arg(quoted(st.table)));
        break;
    case SchemaStep::DropIndex:
        for (const QString &name : physicalIndexes(db, st.table, st.field)) dropIndex(db, name);
        break;
    }
}

// The declared steps of every version above the file's stamp, in order, inside the caller's
// transaction. Returns the number of versions whose steps ran.
int runPendingSteps(Database &db, const Delivered &delivered) {
    Database::Impl *const x = db.impl();
    const int stamp = userVersion(x->h);
    if (stamp <= 0) return 0;   // never stamped: nothing to rename or drop
    int ran = 0;
    for (const SchemaVersionEntry &v : delivered.versions) {
        if (v.steps.isEmpty() || v.number <= stamp) continue;
        for (const SchemaStep &st : v.steps) runStep(x->h, st);
        ++ran;
    }
    if (ran) x->schemaVersion = -1;   // the layer reads the changed tables again
    return ran;
}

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

struct WidthChange {
    QString table;
    QString sql;   // its CREATE TABLE with today's widths
    int fields = 0;
};

// The tables of `db` with text fields narrower than `delivered` declares them.
QList<WidthChange> widthChanges(sqlite3 *db, const Delivered &delivered) {
    QList<WidthChange> changes;
    const Schema have = readSchema(db);
    for (const Table &t : delivered.tables) {
        const auto found = have.constFind(t.name.toLower());
        if (found == have.constEnd()) continue;
        dbs::Statement read(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
        read.bind(1, found->name);
        if (sqlite3_step(read.st) != SQLITE_ROW) continue;
        WidthChange ch{found->name, read.text(0), 0};
        for (const QString &name : t.order) {
            const Column &c = t.cols.value(name.toLower());
            const auto col = found->cols.constFind(name.toLower());
            if (c.type != FieldType::Text || col == found->cols.constEnd() || col->type != FieldType::Text ||
                col->size >= c.size)
                continue;
            const QString changed = withTextSize(ch.sql, name, c.size);
            if (changed == ch.sql) continue;
            ch.sql = changed;
            ++ch.fields;
        }
        if (ch.fields) changes.append(ch);
    }
    return changes;
}

// Writes today's widths inside the caller's transaction. Only the declared size changes: the
// column keeps its text affinity, so the rows on disk read exactly as before and the table need
// not be rebuilt. Returns the number of fields widened.
int applyWidths(sqlite3 *db, const QList<WidthChange> &changes) {
    if (changes.isEmpty()) return 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    int widened = 0;
    int version = 0;
    {
        dbs::Statement v(db, "PRAGMA schema_version");
        if (sqlite3_step(v.st) == SQLITE_ROW) version = sqlite3_column_int(v.st, 0);
    }
    dbs::exec(db, "PRAGMA writable_schema = ON");
    try {
        for (const WidthChange &ch : changes) {
            dbs::Statement up(db, "UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?");
            up.bind(1, ch.sql);
            up.bind(2, ch.table);
            if (sqlite3_step(up.st) != SQLITE_DONE) throw dbi::sqliteError(db, 0);
            widened += ch.fields;
        }
        // Every connection, this one too, reads the schema again at its next statement.
        const QByteArray bump = "PRAGMA schema_version = " + QByteArray::number(version + 1);
        dbs::exec(db, bump.constData());
    } catch (...) {
        sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    dbs::exec(db, "PRAGMA writable_schema = OFF");
    return widened;
}

int widenOpen(sqlite3 *db) {
    const QList<WidthChange> changes = widthChanges(db, *deliveredSchema(schemaReferenceFolder()));
    if (changes.isEmpty()) return 0;
    dbs::exec(db, "BEGIN IMMEDIATE");
    int widened = 0;
    try {
        widened = applyWidths(db, changes);
        dbs::exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return widened;
}

}  // namespace

namespace {
QString &referenceOverride() {
    static QString folder;
    return folder;
}
}  // namespace

QString schemaReferenceFolder() {
    return referenceOverride().isEmpty() ? schemaFolder() : referenceOverride();
}

void SchemaSeam::useFolder(const QString &folder) { referenceOverride() = folder; }

int schemaVersion(const QString &folder) { return deliveredSchema(folder)->version; }

QString nextVersionLine(const QString &folder) {
    const auto d = deliveredSchema(folder);
    return QStringLiteral("%1 %2 %3").arg(d->versions.last().number + 1).arg(d->items).arg(d->digest);
}

QString undeclaredShapeChange(const QString &folder) {
    const auto d = deliveredSchema(folder);
    const SchemaVersionEntry &last = d->versions.last();
    if (last.digest == d->digest && last.items == d->items) return {};
    return QStringLiteral("Os arquivos *.sql de %1 mudaram de forma desde a versão %2 declarada em \"versions\": "
                          "declare uma versão nova com a linha \"%3\" (mais os passos de uma troca de nome "
                          "ou de uma remoção).")
        .arg(QDir::toNativeSeparators(folder))
        .arg(last.number)
        .arg(nextVersionLine(folder));
}

int fileSchemaVersion(const QString &path) {
    dbs::Handle h;
    h.db = dbi::openConnection(path, dbi::Access::ReadOnly, dbi::Dialect::Sqlite);
    return userVersion(h.db);
}

int addMissingSchema(Database &db, const QString &schemaFolder) {
    const QStringList schema = schemaStatements(schemaFolder);
    const auto delivered = deliveredSchema(schemaFolder);
    const int version = delivered->version;
    Database::Impl *const x = db.impl();
    refuseNewer(db, version);
    // Most logins find nothing to do and take no write lock.
    if (stampedVersion(db) >= version && missingStatements(db, schema).isEmpty() &&
        widthChanges(x->h, *delivered).isEmpty())
        return 0;
    int made = 0;
    // The later versions' steps, what the file lacks, today's widths and the stamp in one
    // transaction: however the program ends, the file is as it was or wholly of this version,
    // and no other copy ever reads it half way.
    db.transaction([&] {
        // Looked at again under the write lock: another copy may have done some of it meanwhile.
        refuseNewer(db, version);
        made = runPendingSteps(db, *delivered);
        for (const QString &statement : missingStatements(db, schema))
            if (db.executeIgnoring(statement, {err::TableExists, err::IndexExists, err::FieldExists}) >= 0)
                ++made;
        if (const int widened = applyWidths(x->h, widthChanges(x->h, *delivered))) {
            made += widened;
            x->schemaVersion = -1;   // the layer reads the widths again
        }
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
    const DatabasePtr db = Database::open(path);
    try {
        const int changes = addMissingSchema(*db, schemaReferenceFolder());
        db->close();
        return changes;
    } catch (...) {
        db->close();
        throw;
    }
}

}  // namespace qv
