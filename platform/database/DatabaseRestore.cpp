#include "platform/database/DatabaseRestore.h"

#include "platform/database/Database.h"
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSchema.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/basics/Error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QStringDecoder>
#include <QThread>
#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

namespace qv {

namespace {

// How long a restore waits for other running copies to finish what they are writing.
constexpr int kRestoreWaitMs = 20000;

using dbi::sqliteError;
using dbs::exec;
using dbs::Handle;
using dbs::openWorking;
using dbs::Statement;

// How long a restore waits for another restore of the same file to end.
int &otherRestoreWaitMs() {
    static int ms = 60000;
    return ms;
}

// Opens a saved copy for reading only; a copy whose journal would have to be played back
// (a change cut off) does not open, so the journal and the file stay as they are.
enum class OpenResult { Opened, NotOurs, CutOff };

OpenResult openReadOnly(const QString &path, Handle &h) {
    try {
        h.db = dbi::openConnection(path, dbi::Access::ReadOnly, dbi::Dialect::Sqlite);
    } catch (const Error &) {
        return OpenResult::NotOurs;
    }
    // The first read takes the lock that finds a hot journal: one no running connection holds.
    sqlite3_stmt *probe = nullptr;
    int rc2 = sqlite3_prepare_v2(h.db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc2 == SQLITE_OK) rc2 = sqlite3_step(probe);
    const int extended = sqlite3_extended_errcode(h.db);
    sqlite3_finalize(probe);
    if (rc2 == SQLITE_ROW) return OpenResult::Opened;
    if (extended == SQLITE_READONLY_ROLLBACK) return OpenResult::CutOff;
    if (rc2 == SQLITE_BUSY || rc2 == SQLITE_LOCKED) throw sqliteError(h.db, rc2);
    return OpenResult::NotOurs;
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

// The backup reports a failure of either file on the target's connection.
Error backupFailure(sqlite3 *into, int rc) {
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) return sqliteError(into, rc);
    return sqliteError(into, sqlite3_extended_errcode(into) & 0xff ? sqlite3_extended_errcode(into) : rc);
}

int &targetPageLimit() {
    static int pages = 0;
    return pages;
}

// The test seam's limit of the target's size, as a full disk would set it.
void limitTarget(sqlite3 *into) {
    if (targetPageLimit() <= 0) return;
    const QByteArray pragma = "PRAGMA max_page_count = " + QByteArray::number(targetPageLimit());
    sqlite3_exec(into, pragma.constData(), nullptr, nullptr, nullptr);
}

void runBackup(sqlite3 *from, sqlite3 *into, int waitMs) {
    limitTarget(into);
    sqlite3_backup *b = sqlite3_backup_init(into, "main", from, "main");
    if (!b) throw sqliteError(into, 0);
    const int rc = stepBackup(b, -1, QDeadlineTimer(waitMs));
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) throw backupFailure(into, rc);
}

// The running copies' work tables (those with a column Copia) hold what each copy was typing or
// building when the copy was saved, not what it holds now: a restored file starts them empty.
quint32 applicationId(sqlite3 *db) {
    Statement read(db, "PRAGMA application_id");
    return sqlite3_step(read.st) == SQLITE_ROW ? quint32(sqlite3_column_int64(read.st, 0)) : 0;
}

void removeWorkRows(sqlite3 *db) {
    QStringList tables;
    {
        Statement find(db, "SELECT m.name FROM sqlite_master m, pragma_table_info(m.name) c "
                           "WHERE m.type = 'table' AND lower(c.name) = 'copia'");
        while (sqlite3_step(find.st) == SQLITE_ROW) tables << find.text(0);
    }
    exec(db, "BEGIN IMMEDIATE");
    try {
        for (const QString &t : std::as_const(tables)) {
            const QByteArray sql =
                "DELETE FROM \"" + QString(t).replace(QLatin1Char('"'), QStringLiteral("\"\"")).toUtf8() + '"';
            exec(db, sql.constData());
        }
        exec(db, "COMMIT");
    } catch (...) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// A file a copy or a restore could not make in `folder`, with its cause as the folder tells it
// and what to do; `undone` says what was not done ("nada foi restaurado").
Error cannotWrite(const QString &what, const QString &folder, const QString &undone) {
    const QStorageInfo disk(folder);
    const QString where = QDir::toNativeSeparators(folder);
    if (disk.isValid() && disk.isReadOnly())
        return Error(err::ReadOnly, what + QStringLiteral(": a pasta %1 está num disco somente leitura. Escolha outra "
                                                          "pasta (ou libere a gravação nesse disco) e tente "
                                                          "novamente; %2.").arg(where, undone));
    if (disk.isValid() && disk.bytesAvailable() < 65536)
        return Error(err::DiskFull, what + QStringLiteral(": o disco está cheio. Libere espaço nele (ou use outro "
                                                          "disco) e tente novamente; %1.").arg(undone));
    if (!QFileInfo(folder).isWritable())
        return Error(err::ReadOnly, what + QStringLiteral(": a pasta %1 não permite gravação. Peça permissão de "
                                                          "gravação nela e tente novamente; %2.").arg(where, undone));
    return Error(err::Generic, what + QStringLiteral("; %1. Tente novamente.").arg(undone));
}

// Holds the restores of one working file apart, in this process and in every other running
// copy: the second waits for the first. A lock left by a copy that was killed is taken over.
class RestoreLock {
public:
    explicit RestoreLock(const QFileInfo &working)
        : m_file(working.absoluteDir().filePath(QStringLiteral(".%1.restauracao").arg(working.completeBaseName()))) {
        m_file.setStaleLockTime(0);   // a long restore is still running while its process lives
        if (m_file.tryLock(otherRestoreWaitMs())) return;
        if (m_file.error() == QLockFile::LockFailedError)
            throw Error(err::Generic, QStringLiteral("Outra restauração deste banco de dados está em andamento. "
                                                     "Tente de novo quando ela terminar."));
        throw cannotWrite(QStringLiteral("Não foi possível criar o arquivo '%1'")
                              .arg(QDir::toNativeSeparators(m_file.fileName())),
                          working.absolutePath(), QStringLiteral("nada foi restaurado"));
    }

private:
    QLockFile m_file;
};

// Gives the finished safety copy its name without ever taking the place of a file of that name:
// a name another file took meanwhile makes `name` offer the next one.
QString placeSafetyCopy(const QString &part, const std::function<QString()> &name) {
    QString last;
    for (;;) {
        const QString target = name();
        if (target == last)
            throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(target));
        last = target;
        const QByteArray from = QFile::encodeName(part);
        const QByteArray to = QFile::encodeName(target);
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return target;
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: renamed, under the restore lock.
        if (!QFileInfo::exists(target) && QFile::rename(part, target)) return target;
        throw Error(err::Generic, QStringLiteral("Não foi possível criar o arquivo '%1'.").arg(target));
    }
}

qint64 &safetyCopyRoom() {
    static qint64 bytes = 0;
    return bytes;
}

// Copies the bytes of a database file through SQLite's own handle of it: opening the file a
// second time and closing it would drop the locks SQLite holds on it. A failure says its cause
// (a full disk as every other write says it); nothing has been replaced yet.
void copyFileBytes(sqlite3_file *file, const QString &source, const QString &target) {
    const auto cannot = [&](int cause) {
        const QString what = QStringLiteral("Não foi possível guardar uma cópia do arquivo %1 antes de substituí-lo")
                                 .arg(QDir::toNativeSeparators(source));
        if (cause == ENOSPC || cause == EDQUOT)
            return Error(3026, what + QStringLiteral(": o disco está cheio. Libere espaço nele (ou use outro "
                                                     "disco) e tente novamente; nada foi restaurado."));
        if (cause == EROFS)
            return Error(err::ReadOnly, what + QStringLiteral(": a pasta %1 está num disco somente leitura. Libere a "
                                                              "gravação nesse disco e tente novamente; nada foi "
                                                              "restaurado.")
                                                   .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())));
        if (cause == EACCES || cause == EPERM)
            return Error(err::Generic, what + QStringLiteral(": a pasta %1 não permite gravação. Peça permissão de "
                                                             "gravação nela e tente novamente; nada foi restaurado.")
                                                  .arg(QDir::toNativeSeparators(QFileInfo(target).absolutePath())));
        return Error(err::Generic, what + QStringLiteral("; nada foi restaurado.")
                                       + (cause ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(strerror(cause)))
                                                : QString()));
    };
    sqlite3_int64 size = 0;
    if (!file || !file->pMethods || file->pMethods->xFileSize(file, &size) != SQLITE_OK) throw cannot(0);
    QFile out(target);
    // Unbuffered, so a failed write leaves its own error number.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) throw cannot(errno);
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (sqlite3_int64 at = 0; at < size;) {
        const int n = int(qMin<sqlite3_int64>(chunk.size(), size - at));
        if (file->pMethods->xRead(file, chunk.data(), n, at) != SQLITE_OK) throw cannot(0);
        // The test seam's room on the disk.
        if (safetyCopyRoom() > 0 && at + n > safetyCopyRoom()) throw cannot(ENOSPC);
        errno = 0;
        if (out.write(chunk.constData(), n) != n) throw cannot(errno ? errno : EIO);
        at += n;
    }
    if (!out.flush() || ::fsync(out.handle()) != 0) throw cannot(errno);
}

// A copy in write-ahead-log mode with its "-wal" file beside it: its newest changes are in that
// file, not in the copy, and only a connection that writes beside the copy would take them in.
// Empty when there is none.
QString changesLeftBeside(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = f.read(20);
    if (head.size() < 20 || !head.startsWith(QByteArray("SQLite format 3\0", 16))) return {};
    if (head[18] != 2 && head[19] != 2) return {};
    const QFileInfo log(path + QStringLiteral("-wal"));
    if (log.size() <= 0) return {};
    return QStringLiteral("O arquivo %1 foi copiado enquanto outro programa o usava: parte dos dados dele está no "
                          "arquivo %2, ao lado dele, e não nele. Feche esse programa e faça a cópia de novo.")
        .arg(QFileInfo(path).fileName(), log.fileName());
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

namespace {

// Bytes a person could have typed: no control characters but line ends and tabs, valid UTF-8.
bool looksLikeText(const QByteArray &head) {
    for (const char c : head)
        if (quint8(c) < 0x20 && c != '\n' && c != '\r' && c != '\t' && c != '\f') return false;
    // A character cut at the end of the bytes read waits in the decoder: no fault of the file.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString decoded = utf8.decode(head);
    return !decoded.isEmpty() && !utf8.hasError();
}

// Why a file is no whole database, where its bytes tell: empty, cut short, text or anything
// else. Empty when it looks whole.
QString notWhole(const QString &path, const QString &name) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("O arquivo %1 não pôde ser lido.").arg(name);
    const qint64 size = f.size();
    if (size == 0)
        return QStringLiteral("O arquivo %1 está vazio (0 bytes): não é uma cópia do banco de dados do sistema.")
            .arg(name);
    const QByteArray head = f.read(4096);
    if (head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        // A change cut off half way is told as such once the file is opened.
        if (QFileInfo(path + QStringLiteral("-journal")).size() > 0) return {};
        // The header tells the page size and, when its count is current, how many pages follow.
        qint64 expected = 100;
        if (head.size() >= 100) {
            const auto word = [&head](int at) { return qFromBigEndian<quint32>(head.constData() + at); };
            const quint32 size = qFromBigEndian<quint16>(head.constData() + 16);
            const quint32 page = size == 1 ? 65536 : size;
            const bool counted = word(24) == word(92);
            if (page >= 512) {
                expected = counted ? qint64(word(28)) * page : page;
                if (size % page) expected = qMax(expected, (size / page + 1) * qint64(page));
            }
        }
        if (size < expected)
            return QStringLiteral("O arquivo %1 está incompleto: foi cortado antes do fim (tem %2 bytes de %3). "
                                  "A cópia não terminou de ser gravada; use outra cópia.")
                .arg(name).arg(size).arg(expected);
        return {};
    }
    if (looksLikeText(head))
        return QStringLiteral("O arquivo %1 é um arquivo de texto, não um banco de dados do sistema.").arg(name);
    return QStringLiteral("O arquivo %1 não é um banco de dados: o que ele guarda não é de um banco de dados do "
                          "sistema.").arg(name);
}

}  // namespace

CopyState examineCopy(const QString &copyPath, QString *why) {
    const QString name = QFileInfo(copyPath).fileName();
    const auto refuse = [&](CopyState state, const QString &text) {
        if (why) *why = text;
        return state;
    };
    const QString notOurs = QStringLiteral("O arquivo %1 não é um banco de dados válido do sistema.").arg(name);
    const QString damaged = QStringLiteral("O arquivo %1 está danificado.").arg(name);
    // What the copy is checked against is the program's own work: its failure is thrown as
    // what it is, before the copy is looked at.
    dbs::deliveredSchema(schemaReferenceFolder());
    // Before any connection opens it, which would write beside it.
    if (const QString beside = changesLeftBeside(copyPath); !beside.isEmpty()) return refuse(CopyState::CutOff, beside);
    if (const QString broken = notWhole(copyPath, name); !broken.isEmpty()) return refuse(CopyState::NotOurs, broken);
    Handle h;
    switch (openReadOnly(copyPath, h)) {
    case OpenResult::Opened: break;
    case OpenResult::CutOff:
        return refuse(CopyState::CutOff, QStringLiteral("O arquivo %1 ficou com uma alteração interrompida no "
                                                        "meio (o diário dela está ao lado dele).")
                                             .arg(name));
    // It starts as a whole database does: what SQLite cannot read in it is damage.
    case OpenResult::NotOurs: return refuse(CopyState::NotOurs, damaged);
    }
    try {
        // The check's own sorting stays in memory: a full temporary folder is no fault of the copy.
        exec(h.db, "PRAGMA temp_store = MEMORY");
        {
            // Done with before the schema's check, which defines a function of its own on the
            // connection (SQLite refuses that while a statement is under way).
            Statement check(h.db, "PRAGMA integrity_check(1)");
            const int rc = sqlite3_step(check.st);
            if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw sqliteError(h.db, rc);
            if (rc != SQLITE_ROW || check.text(0) != QLatin1String("ok")) return refuse(CopyState::NotOurs, damaged);
        }
        const dbs::SchemaCheck schema = dbs::checkSchemaOfItsVersion(h.db);
        if (schema.result == dbs::SchemaCheck::Holds) return CopyState::Sound;
        return refuse(schema.result == dbs::SchemaCheck::Newer ? CopyState::Newer : CopyState::NotOurs,
                      schema.refusal(name));
    } catch (const Error &e) {
        // The disk, the memory or another copy failed, not the copy: said as such.
        if (e.isAnyOf({err::DiskFull, err::DiskError, err::OutOfMemory, err::Locked})) throw;
        return refuse(CopyState::NotOurs, e.is(err::UnrecognizedFormat) ? damaged : notOurs);
    }
}

namespace {

// copyDatabaseFile, saying what was not done when the target cannot be made.
void copyInto(const QString &sourcePath, const QString &targetPath, const QString &undone) {
    if (QFileInfo::exists(targetPath))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(targetPath));
    Handle from;
    openSource(sourcePath, from);
    Handle into;
    try {
        into.db = dbi::openConnection(targetPath, dbi::Access::Create, dbi::Dialect::Sqlite);
    } catch (const Error &e) {
        // SQLite tells a read-only disk as it tells a missing folder: the folder tells them apart.
        if (!e.is(err::CannotOpen) || !QFileInfo(QFileInfo(targetPath).absolutePath()).isDir()) throw;
        throw cannotWrite(QStringLiteral("Não foi possível criar o arquivo '%1'").arg(QDir::toNativeSeparators(targetPath)),
                          QFileInfo(targetPath).absolutePath(), undone);
    }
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

}  // namespace

void copyDatabaseFile(const QString &sourcePath, const QString &targetPath) {
    copyInto(sourcePath, targetPath, QStringLiteral("nada foi copiado"));
}

void RestoreSeam::setAfterSafetyCopy(std::function<void()> fn) { afterSafetyCopy() = std::move(fn); }

QString restoreInPlace(const QString &copyPath, const QString &workingPath,
                       const std::function<QString()> &safetyCopyName) {
    if (const QString beside = changesLeftBeside(copyPath); !beside.isEmpty()) throw Error(err::Generic, beside);
    const QFileInfo working(workingPath);
    const RestoreLock restoring(working);
    const QString ready = temporaryCopyName(working.absolutePath(), working.fileName());
    const QString safetyPart = temporaryCopyName(working.absolutePath(), working.fileName());
    const auto removeScratch = qScopeGuard([&] {
        QFile::remove(ready);
        QFile::remove(ready + QStringLiteral("-journal"));
        QFile::remove(safetyPart);
    });
    // The saved content is made ready first (what an older copy lacks of the schema, today's
    // widths, no work rows), so that it takes the working file's place whole, in one step.
    copyInto(copyPath, ready, QStringLiteral("nada foi restaurado"));
    {
        // A connection of its own, closed with its handle: kept idle, it would hold the scratch
        // file's disk space after the file is removed.
        const DatabasePtr db = openDatabaseFile(ready, false, true);
        const auto close = qScopeGuard([&db] { db->close(); });
        addMissingSchema(*db, schemaReferenceFolder());
    }
    quint32 current = 0;
    {
        Handle h;
        openWorking(workingPath, h);
        current = applicationId(h.db);
    }
    {
        Handle h;
        openWorking(ready, h);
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
    limitTarget(into.db);
    sqlite3_file *file = nullptr;
    sqlite3_file_control(into.db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    sqlite3_backup *b = sqlite3_backup_init(into.db, "main", from.db, "main");
    if (!b) throw sqliteError(into.db, 0);
    // The first step takes the working file's lock and copies nothing: from here until the last
    // step commits nobody else writes, so every change confirmed to another running copy is in
    // the safety copy or made on the restored content.
    const QDeadlineTimer deadline(kRestoreWaitMs);
    QString kept;
    try {
        int rc = stepBackup(b, 0, deadline);
        if (rc != SQLITE_OK) throw backupFailure(into.db, rc);
        copyFileBytes(file, workingPath, safetyPart);
        kept = placeSafetyCopy(safetyPart, safetyCopyName);
        if (afterSafetyCopy()) afterSafetyCopy()();
        rc = stepBackup(b, -1, deadline);
        if (rc != SQLITE_DONE) throw backupFailure(into.db, rc);
    } catch (...) {
        sqlite3_backup_finish(b);
        // Nothing was replaced: the safety copy is of no use.
        if (!kept.isEmpty()) QFile::remove(kept);
        throw;
    }
    sqlite3_backup_finish(b);
    dbi::fileReplaced(workingPath);
    return kept;
}

QString restoreInPlace(const QString &copyPath, const QString &workingPath, const QString &safetyCopyPath) {
    if (QFileInfo::exists(safetyCopyPath))
        throw Error(err::Generic, QStringLiteral("O arquivo '%1' já existe.").arg(safetyCopyPath));
    return restoreInPlace(copyPath, workingPath, [safetyCopyPath] { return safetyCopyPath; });
}

void RestoreSeam::setWaitForOtherRestore(int ms) { otherRestoreWaitMs() = ms; }

void RestoreSeam::setTargetPageLimit(int pages) { targetPageLimit() = pages; }

void RestoreSeam::setSafetyCopyRoom(qint64 bytes) { safetyCopyRoom() = bytes; }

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
