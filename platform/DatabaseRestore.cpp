#include "platform/DatabaseRestore.h"

#include "platform/DatabaseBuilder.h"
#include "platform/DatabasePrivate.h"
#include "platform/DatabaseUpgrade.h"
#include "platform/Environment.h"
#include "platform/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <memory>
#include <optional>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qv {

namespace {

// How long a restore waits for other running copies to finish what they are writing.
constexpr int kRestoreWaitMs = 20000;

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

struct Handle {
    sqlite3 *db = nullptr;
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() {
        if (db) sqlite3_close_v2(db);
    }
    QString message() const { return QString::fromUtf8(sqlite3_errmsg(db)); }
};

// Another running copy keeping the file busy is Locked, anything else Generic.
Error failure(sqlite3 *db) {
    const int code = sqlite3_errcode(db);
    return Error(code == SQLITE_BUSY || code == SQLITE_LOCKED ? err::Locked : err::Generic,
                 QString::fromUtf8(sqlite3_errmsg(db)));
}

// How long a connection of ours waits for another running copy's write to end.
constexpr int kBusyWaitMs = 5000;

// Waits for another running copy's lock in short steps: a copy that writes all the time leaves
// only short gaps between its changes, which SQLite's own growing waits would keep missing.
int pollWhileBusy(void *, int tries) {
    constexpr int stepMs = 2;
    if (tries * stepMs >= kBusyWaitMs) return 0;
    QThread::msleep(stepMs);
    return 1;
}

void waitWhenBusy(sqlite3 *db) { sqlite3_busy_handler(db, pollWhileBusy, nullptr); }

struct Statement {
    sqlite3_stmt *st = nullptr;
    Statement(sqlite3 *db, const char *sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw failure(db);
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

// Opens a saved copy for reading only; a copy whose journal would have to be played back
// (a change cut off) does not open, so the journal and the file stay as they are.
enum class OpenResult { Opened, NotOurs, CutOff };

OpenResult openReadOnly(const QString &path, Handle &h) {
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db,
                                   SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) return OpenResult::NotOurs;
    waitWhenBusy(h.db);
    // The first read takes the lock that finds a hot journal: one no running connection holds.
    sqlite3_stmt *probe = nullptr;
    int rc2 = sqlite3_prepare_v2(h.db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc2 == SQLITE_OK) rc2 = sqlite3_step(probe);
    const int extended = sqlite3_extended_errcode(h.db);
    sqlite3_finalize(probe);
    if (rc2 == SQLITE_ROW) return OpenResult::Opened;
    if (extended == SQLITE_READONLY_ROLLBACK) return OpenResult::CutOff;
    if (rc2 == SQLITE_BUSY || rc2 == SQLITE_LOCKED) throw failure(h.db);
    return OpenResult::NotOurs;
}

Schema readSchema(sqlite3 *db) {
    Schema out;
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' "
                         "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    while (sqlite3_step(tables.st) == SQLITE_ROW) {
        Table t;
        t.name = tables.text(0);
        Statement cols(db, "SELECT name, type, pk, (SELECT count(*) FROM pragma_table_info(?1) "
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

// The delivered schema, built once per run from the schema files into a scratch file.
const Schema &deliveredSchema() {
    static QMutex lock;
    static std::optional<Schema> schema;
    QMutexLocker guard(&lock);
    if (!schema) {
        QTemporaryDir dir;
        if (!dir.isValid())
            throw Error(err::Generic, QStringLiteral("Não foi possível criar uma pasta temporária."));
        const QString file = dir.filePath(QStringLiteral("esquema.mdb"));
        buildDatabase(schemaReferenceFolder(), file);
        Handle h;
        if (openReadOnly(file, h) != OpenResult::Opened)
            throw Error(err::Generic, QStringLiteral("Não foi possível ler o esquema do banco."));
        schema = readSchema(h.db);
    }
    return *schema;
}

bool fitsProgram(const Schema &have) {
    const Schema &want = deliveredSchema();
    for (const Table &t : want) {
        const auto found = have.constFind(t.name.toLower());
        if (found == have.constEnd()) {
            if (addedSinceFirstVersion(t.name)) continue;
            return false;
        }
        for (auto c = t.cols.constBegin(); c != t.cols.constEnd(); ++c) {
            const auto col = found->cols.constFind(c.key());
            if (col == found->cols.constEnd()) {
                if (addedSinceFirstVersion(t.name, c.key())) continue;
                return false;
            }
            if (typeFamily(col->type) != typeFamily(c->type)) return false;
        }
    }
    return true;
}

void exec(sqlite3 *db, const char *sql) {
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        const QString text = QString::fromUtf8(msg ? msg : sqlite3_errmsg(db));
        sqlite3_free(msg);
        throw Error(sqlite3_errcode(db) == SQLITE_BUSY ? err::Locked : err::Generic, text);
    }
}

void openWorking(const QString &path, Handle &h) {
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h.db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        throw Error(err::Generic, h.message());
    waitWhenBusy(h.db);
    // As every connection of the program: a rollback journal and synchronous writes.
    exec(h.db, "PRAGMA synchronous = FULL");
}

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
    const Schema &want = deliveredSchema();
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
            Statement read(db, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?");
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
    exec(db, "BEGIN IMMEDIATE");
    int widened = 0;
    try {
        int version = 0;
        {
            Statement v(db, "PRAGMA schema_version");
            if (sqlite3_step(v.st) == SQLITE_ROW) version = sqlite3_column_int(v.st, 0);
        }
        exec(db, "PRAGMA writable_schema = ON");
        for (const Change &ch : changes) {
            Statement up(db, "UPDATE sqlite_master SET sql = ? WHERE type = 'table' AND name = ?");
            up.bind(1, ch.sql);
            up.bind(2, ch.table);
            if (sqlite3_step(up.st) != SQLITE_DONE) throw failure(db);
            widened += ch.fields;
        }
        // Every connection reads the schema again at its next statement.
        const QByteArray bump = "PRAGMA schema_version = " + QByteArray::number(version + 1);
        exec(db, bump.constData());
        exec(db, "PRAGMA writable_schema = OFF");
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA writable_schema = OFF", nullptr, nullptr, nullptr);
        throw;
    }
    return widened;
}

// Steps a backup, retrying while other running copies keep either file busy, until `deadline`.
int stepBackup(sqlite3_backup *b, int pages, const QDeadlineTimer &deadline) {
    for (;;) {
        const int rc = sqlite3_backup_step(b, pages);
        if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !deadline.hasExpired()) {
            QThread::msleep(2);
            continue;
        }
        return rc;
    }
}

Error backupFailure(int rc) {
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
        return Error(err::Locked, QStringLiteral("Arquivo em uso por outra cópia do programa."));
    return Error(err::Generic, QString::fromUtf8(sqlite3_errstr(rc)));
}

void runBackup(sqlite3 *from, sqlite3 *into, int waitMs) {
    sqlite3_backup *b = sqlite3_backup_init(into, "main", from, "main");
    if (!b) throw failure(into);
    const int rc = stepBackup(b, -1, QDeadlineTimer(waitMs));
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw backupFailure(rc);
}

// The running copies' work tables (those with a column Copia) hold what each copy was typing or
// building when the copy was saved, not what it holds now: a restored file starts them empty.
quint32 applicationId(sqlite3 *db) {
    Statement read(db, "PRAGMA application_id");
    return sqlite3_step(read.st) == SQLITE_ROW ? quint32(sqlite3_column_int64(read.st, 0)) : 0;
}

void removeWorkRows(sqlite3 *db) {
    const Schema have = readSchema(db);
    exec(db, "BEGIN IMMEDIATE");
    try {
        for (const Table &t : have) {
            if (!t.cols.contains(QStringLiteral("copia"))) continue;
            const QByteArray sql =
                "DELETE FROM \"" + QString(t.name).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8() + '"';
            exec(db, sql.constData());
        }
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Copies the bytes of a database file through SQLite's own handle of it: opening the file a
// second time and closing it would drop the locks SQLite holds on it.
void copyFileBytes(sqlite3_file *file, const QString &source, const QString &target) {
    const auto cannot = [&] {
        return Error(err::Generic, QStringLiteral("Não foi possível guardar uma cópia do arquivo %1 antes de "
                                                  "substituí-lo.")
                                       .arg(QDir::toNativeSeparators(source)));
    };
    sqlite3_int64 size = 0;
    if (!file || !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK) throw cannot();
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) throw cannot();
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(qMin<sqlite3_int64>(chunk.size(), size - at));
        if (file->pMethods->xRead(file, chunk.data(), n, at) != SQLITE_OK || out.write(chunk.constData(), n) != n)
            throw cannot();
        at += n;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) throw cannot();
}

void openSource(const QString &path, Handle &h) {
    switch (openReadOnly(path, h)) {
    case OpenResult::Opened: return;
    case OpenResult::CutOff:
        throw Error(err::Generic, QStringLiteral("Uma alteração do arquivo %1 foi interrompida.")
                                      .arg(QDir::toNativeSeparators(path)));
    case OpenResult::NotOurs: break;
    }
    throw Error(err::Generic, QStringLiteral("O arquivo %1 não pôde ser lido como banco de dados.")
                                  .arg(QDir::toNativeSeparators(path)));
}

std::function<void()> &afterSafetyCopy() {
    static std::function<void()> fn;
    return fn;
}

bool processAlive(qint64 pid) {
    if (pid <= 0) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool looksLikeDatabase(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.read(16) == QByteArray("SQLite format 3\0", 16);
}

CopyState examineCopy(const QString &copyPath) {
    if (!looksLikeDatabase(copyPath)) return CopyState::NotOurs;
    Handle h;
    switch (openReadOnly(copyPath, h)) {
    case OpenResult::Opened: break;
    case OpenResult::CutOff: return CopyState::CutOff;
    case OpenResult::NotOurs: return CopyState::NotOurs;
    }
    try {
        Statement check(h.db, "PRAGMA integrity_check(1)");
        if (sqlite3_step(check.st) != SQLITE_ROW || check.text(0) != QLatin1String("ok"))
            return CopyState::NotOurs;
        return fitsProgram(readSchema(h.db)) ? CopyState::Sound : CopyState::NotOurs;
    } catch (const Error &) {
        return CopyState::NotOurs;
    }
}

void copyDatabaseFile(const QString &sourcePath, const QString &targetPath) {
    if (QFileInfo::exists(targetPath))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(targetPath));
    Handle from;
    openSource(sourcePath, from);
    Handle into;
    if (sqlite3_open_v2(QFile::encodeName(targetPath).constData(), &into.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
        throw Error(err::Generic, into.message());
    try {
        runBackup(from.db, into.db, kRestoreWaitMs);
    } catch (...) {
        sqlite3_close_v2(into.db);
        into.db = nullptr;
        QFile::remove(targetPath);
        QFile::remove(targetPath + QStringLiteral("-journal"));
        throw;
    }
}

void RestoreSeam::setAfterSafetyCopy(std::function<void()> fn) { afterSafetyCopy() = std::move(fn); }

void restoreInPlace(const QString &copyPath, const QString &workingPath, const QString &safetyCopyPath) {
    if (QFileInfo::exists(safetyCopyPath))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(safetyCopyPath));
    const QFileInfo working(workingPath);
    const QString ready = temporaryCopyName(working.absolutePath(), working.fileName());
    const QString safetyPart =
        temporaryCopyName(QFileInfo(safetyCopyPath).absolutePath(), QFileInfo(safetyCopyPath).fileName());
    const auto removeScratch = qScopeGuard([&] {
        QFile::remove(ready);
        QFile::remove(ready + QStringLiteral("-journal"));
        QFile::remove(safetyPart);
    });
    // The saved content is made ready first (today's widths, no work rows), so that it takes the
    // working file's place in one step.
    copyDatabaseFile(copyPath, ready);
    quint32 current = 0;
    {
        Handle h;
        openWorking(workingPath, h);
        current = applicationId(h.db);
    }
    {
        Handle h;
        openWorking(ready, h);
        widenOpen(h.db);
        removeWorkRows(h.db);
        // A stamp of its own, so every running copy sees its rows were replaced.
        const QByteArray stamp = "PRAGMA application_id = " +
                                 QByteArray::number(qint32(dbi::newGeneration(current, applicationId(h.db))));
        exec(h.db, stamp.constData());
    }
    // Our own snapshots still reading hold a read lock on the working file.
    dbi::readPendingSnapshots();

    Handle from;
    openSource(ready, from);
    Handle into;
    openWorking(workingPath, into);
    sqlite3_file *file = nullptr;
    sqlite3_file_control(into.db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    sqlite3_backup *b = sqlite3_backup_init(into.db, "main", from.db, "main");
    if (!b) throw failure(into.db);
    // The first step takes the working file's lock and copies nothing: from here until the last
    // step commits nobody else writes, so every change confirmed to another running copy is in
    // the safety copy or made on the restored content.
    const QDeadlineTimer deadline(kRestoreWaitMs);
    bool kept = false;
    try {
        int rc = stepBackup(b, 0, deadline);
        if (rc != SQLITE_OK) throw backupFailure(rc);
        copyFileBytes(file, workingPath, safetyPart);
        if (!QFile::rename(safetyPart, safetyCopyPath))
            throw Error(err::Generic, QStringLiteral("Não foi possível criar o arquivo '%1'.").arg(safetyCopyPath));
        kept = true;
        if (afterSafetyCopy()) afterSafetyCopy()();
        rc = stepBackup(b, -1, deadline);
        if (rc != SQLITE_DONE) throw backupFailure(rc);
    } catch (...) {
        sqlite3_backup_finish(b);
        // Nothing was replaced: the safety copy is of no use.
        if (kept) QFile::remove(safetyCopyPath);
        throw;
    }
    sqlite3_backup_finish(b);
    dbi::fileReplaced(workingPath);
    // A copy of an older version gets what came later, as at the login.
    const DatabasePtr db = Database::open(workingPath);
    try {
        addMissingSchema(*db, schemaReferenceFolder());
    } catch (...) {
        db->close();
        throw;
    }
    db->close();
}

int widenTextFields(const QString &path) {
    Handle h;
    openWorking(path, h);
    return widenOpen(h.db);
}

QString schemaReferenceFolder() {
    const QString installed = ProgramFolder::file(QStringLiteral("database"));
    if (!QDir(installed).entryList({QStringLiteral("*.sql")}, QDir::Files).isEmpty())
        return installed;
    return schemaFolder();
}

QString temporaryCopyName(const QString &folder, const QString &fileName) {
    for (;;) {
        const QString candidate = QDir(folder).filePath(
            QStringLiteral(".%1.tmp-%2-%3")
                .arg(fileName)
                .arg(QCoreApplication::applicationPid())
                .arg(QRandomGenerator::global()->generate(), 0, 16));
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

int removeLeftoverCopies(const QString &folder) {
    static const QRegularExpression ownName(QStringLiteral("^\\..+\\.tmp-(\\d+)-[0-9a-f]+$"));
    int removed = 0;
    const QStringList names =
        QDir(folder).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        QString base = name;
        if (base.endsWith(QLatin1String("-journal"))) base.chop(8);
        const QRegularExpressionMatch m = ownName.match(base);
        // Names of older versions carry no process id: nothing can still be writing them.
        if (m.hasMatch() && processAlive(m.captured(1).toLongLong())) continue;
        if (QFile::remove(QDir(folder).filePath(name))) ++removed;
    }
    return removed;
}

}  // namespace qv
