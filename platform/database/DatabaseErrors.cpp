// The database layer's failures told to the office: SQLite's codes turned into the old engine's
// numbers and a sentence in Portuguese, for every connection of the layer.
#include "platform/database/DatabasePrivate.h"
#include "platform/database/DatabaseSchemaPrivate.h"
#include "platform/database/DuplicateKeys.h"

#include <QDebug>
#include <QDir>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qv::dbi {

// SQLite's own words are English and a statement is the program's: both go to the log; the
// office reads the reason in Portuguese and the number.
static void logSqlite(int rc, const QString &english, const QString &context) {
    qWarning().noquote() << QStringLiteral("SQLite %1: %2").arg(rc).arg(english)
                         << (context.isEmpty() ? QString() : QStringLiteral("(%1)").arg(context));
}

// What was being done, for the message: only a file, which the office can look for.
static QString placeOf(const QString &context) {
    return QDir::isAbsolutePath(context) ? QStringLiteral(" (%1)").arg(context) : QString();
}

// SQLite's conditions without a number of their own here, told in Portuguese.
static QString sqliteCondition(int primary) {
    switch (primary) {
    case SQLITE_INTERRUPT: return QStringLiteral("a operação foi interrompida");
    case SQLITE_ABORT: return QStringLiteral("a operação foi cancelada");
    case SQLITE_PROTOCOL: return QStringLiteral("falha no controle de acesso ao arquivo");
    case SQLITE_SCHEMA: return QStringLiteral("a estrutura do banco mudou durante a operação");
    case SQLITE_TOOBIG: return QStringLiteral("valor grande demais");
    case SQLITE_CONSTRAINT: return QStringLiteral("a alteração fere uma regra da tabela");
    case SQLITE_MISMATCH: return QStringLiteral("tipo de dado incompatível");
    case SQLITE_MISUSE: return QStringLiteral("uso indevido do banco de dados pelo programa");
    case SQLITE_NOLFS: return QStringLiteral("o arquivo é grande demais para este sistema");
    case SQLITE_AUTH: return QStringLiteral("acesso não autorizado");
    case SQLITE_RANGE: return QStringLiteral("parâmetro fora do intervalo");
    case SQLITE_PERM: return QStringLiteral("permissão negada");
    default: return QStringLiteral("falha inesperada");
    }
}

}  // namespace qv::dbi

namespace qv {

// The disk and file failures, told by their cause and what the user can do; SQLite's own words
// to the log. Every connection of the program, ours and the restore's, ends here.
std::optional<Error> dbs::diskFailure(sqlite3 *h, int rc, const QString &context) {
    const int primary = rc & 0xff;
    int sysErrno = h ? sqlite3_system_errno(h) : 0;
    // The error number is often gone by the time the failure is told (a rollback came after):
    // the file itself says whether it was removed or made read-only.
    if ((primary == SQLITE_IOERR || primary == SQLITE_READONLY) && h && sysErrno == 0) {
        const char *file = sqlite3_db_filename(h, "main");
        if (file && *file) {
            if (::access(file, F_OK) != 0) sysErrno = ENOENT;
            else if (::access(file, W_OK) != 0) sysErrno = errno;
        }
    }
    const QString english = h && sqlite3_errcode(h) == primary ? QString::fromUtf8(sqlite3_errmsg(h))
                                                              : QString::fromUtf8(sqlite3_errstr(rc));
    const QString where = dbi::placeOf(context);
    const bool isDiskFailure = primary == SQLITE_FULL || primary == SQLITE_IOERR || primary == SQLITE_READONLY;
    if (isDiskFailure) dbi::logSqlite(rc, english, context);
    if (primary == SQLITE_FULL || (primary == SQLITE_IOERR && sysErrno == ENOSPC))
        return Error(err::DiskFull, QStringLiteral("Não há espaço suficiente no disco: o disco está cheio. Libere espaço "
                                          "nele (ou use outro disco) e tente novamente.") + where);
    if (primary == SQLITE_IOERR) {
        QString cause;
        if (sysErrno == EPERM || sysErrno == EACCES || sysErrno == EROFS)
            cause = QStringLiteral("o arquivo do banco de dados ou o seu disco passou a ser somente leitura. Peça "
                                   "permissão de gravação nele (ou tire a proteção contra gravação do disco) e "
                                   "tente novamente.");
        else if (sysErrno == ENOENT || sysErrno == ESTALE || sysErrno == ENXIO || sysErrno == ENODEV)
            cause = QStringLiteral("o arquivo do banco de dados foi apagado ou o seu disco foi desligado "
                                   "enquanto estava aberto. Ligue o disco de novo ou restaure uma cópia de "
                                   "segurança, e tente novamente.");
        else
            cause = QStringLiteral("o disco não leu ou não gravou o banco de dados. Verifique o disco (e a "
                                   "rede, se o arquivo estiver em outro computador) e tente novamente.");
        return Error(err::DiskError, QStringLiteral("Erro de disco: %1 (código %2 do SQLite)").arg(cause).arg(rc)
                               + where);
    }
    if (rc == SQLITE_READONLY_DBMOVED)
        return Error(err::CannotOpen, QStringLiteral("O arquivo do banco de dados foi movido ou apagado, ou a sua pasta "
                                          "não existe mais; nada foi gravado.") + where);
    if (rc == SQLITE_READONLY_DIRECTORY)
        return Error(err::ReadOnly, QStringLiteral("A pasta do banco de dados não permite gravação; "
                                                   "nada foi gravado.") + where);
    if (primary == SQLITE_READONLY)
        return Error(err::ReadOnly, QStringLiteral("O banco de dados é somente leitura."));
    return std::nullopt;
}

}  // namespace qv

namespace qv::dbi {

Error sqliteError(sqlite3 *h, int rc, const QString &context) {
    if (!rc && h) rc = sqlite3_extended_errcode(h);
    // The connection's message only when it tells this failure.
    const QString msg = h && (sqlite3_errcode(h) & 0xff) == (rc & 0xff) ? QString::fromUtf8(sqlite3_errmsg(h)) : QString();
    const int primary = rc & 0xff;
    const QString where = placeOf(context);
    if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
        return Error(err::DuplicateKey, duplicateKeyMessage(msg));
    if (rc == SQLITE_CONSTRAINT_NOTNULL) {
        logSqlite(rc, msg, context);
        return Error(err::NullNotAllowed, QStringLiteral("O campo não pode conter um valor Nulo.") + where);
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return Error(err::Locked, QStringLiteral("O banco de dados está em uso por outra cópia do programa.\n"
                                               "Nada foi gravado; os dados digitados continuam na janela. "
                                               "Espere um momento e use \"Gravar\" de novo."));
    // The file was deleted or moved away (its folder with it) while open: SQLite refuses to
    // write a file nobody could find again.
    if (auto disk = dbs::diskFailure(h, rc, context)) return *disk;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return Error(err::UnrecognizedFormat, QStringLiteral("Formato de banco de dados não reconhecido."));
    if (primary == SQLITE_CANTOPEN) {
        // "unable to open database: <file>" names the file (a copy's target, say).
        const QString file = msg.section(QLatin1String(": "), 1);
        return Error(err::CannotOpen,
                     QStringLiteral("Não foi possível abrir %1: a pasta não existe ou não permite o acesso.")
                             .arg(file.isEmpty() ? QStringLiteral("um arquivo do banco de dados")
                                                 : QStringLiteral("o arquivo '%1'").arg(file))
                         + where);
    }
    if (primary == SQLITE_NOMEM)
        return Error(err::OutOfMemory, QStringLiteral("Memória insuficiente."));
    if (msg.startsWith(QLatin1String("no such table"))) return notFound(msg.section(QLatin1Char(':'), 1).trimmed());
    // A field's, table's or index's name goes to the log, not to the office.
    if (msg.startsWith(QLatin1String("no such column"))) {
        logSqlite(rc, msg, context);
        return Error(err::ParameterCount, QStringLiteral("Nome de campo desconhecido no banco de dados."));
    }
    // Another running copy made it a moment ago.
    if (msg.endsWith(QLatin1String("already exists"))) {
        logSqlite(rc, msg, context);
        if (msg.startsWith(QLatin1String("index")))
            return Error(err::IndexExists, QStringLiteral("O índice já existe no banco de dados."));
        return Error(err::TableExists, QStringLiteral("A tabela já existe no banco de dados."));
    }
    if (msg.startsWith(QLatin1String("duplicate column name"))) {
        logSqlite(rc, msg, context);
        return Error(err::FieldExists, QStringLiteral("O campo já existe no banco de dados."));
    }
    if (msg.contains(QLatin1String("syntax error")) || msg.contains(QLatin1String("incomplete input"))) {
        logSqlite(rc, msg, context);
        return Error(err::Syntax, QStringLiteral("Erro de sintaxe na instrução SQL.") + where);
    }
    // Anything else: what happened in Portuguese and its number; SQLite's own words to the log.
    logSqlite(rc, msg.isEmpty() ? QString::fromUtf8(sqlite3_errstr(rc)) : msg, context);
    return Error(err::Generic, QStringLiteral("Erro %1 do banco de dados: %2.").arg(rc).arg(sqliteCondition(primary))
                                   + where);
}

}  // namespace qv::dbi
