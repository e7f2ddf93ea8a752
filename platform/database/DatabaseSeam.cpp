// The failing-write seam (platform/database/DatabaseSeam.h).
#include "platform/database/DatabaseSeam.h"

#include "platform/database/DatabasePrivate.h"

#include <QFileInfo>
#include <QHash>
#include <sqlite3.h>

namespace qv {

namespace {
// One pending failure for a table: how many writes still pass, then the error number thrown when
// the next one comes.
struct Armed {
    int writesToLet = 0;
    int errorNumber = err::Locked;
};
// Keys are lower-case table names. Arming a table again replaces its earlier failure, so at most
// one failure is pending per table.
QHash<QString, Armed> &armed() {
    static QHash<QString, Armed> tables;   // lower-case table name -> failure to come
    return tables;
}

bool isWord(const dbi::Token &t, const char *w) {
    return t.kind == dbi::Token::Ident && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

// The table an INSERT, UPDATE or DELETE writes ("" for anything else).
QString writtenTable(const QString &statement) {
    // Spaces are dropped so that positions count only the words, names and signs of the statement.
    QList<dbi::Token> t;
    for (const dbi::Token &tk : dbi::tokenize(statement))
        if (tk.kind != dbi::Token::Space) t.append(tk);
    if (t.isEmpty()) return QString();
    auto nameAfter = [&](int i) -> QString { return i < t.size() ? t[i].ident() : QString(); };
    // Searches from the second token for the first occurrence of `w`. This lets "INSERT OR REPLACE
    // INTO t" still find t. It gives empty when `w` is missing or is the last token.
    auto afterWord = [&](const char *w) -> QString {
        for (int i = 1; i < t.size(); ++i)
            if (isWord(t[i], w)) return nameAfter(i + 1);
        return QString();
    };
    if (isWord(t[0], "INSERT")) return afterWord("INTO");
    if (isWord(t[0], "DELETE")) return afterWord("FROM");
    // UPDATE names its table right after the keyword.
    if (isWord(t[0], "UPDATE")) return nameAfter(1);
    return QString();
}

void failIfArmed(const QString &table) {
    if (armed().isEmpty()) return;
    auto it = armed().find(table.toLower());
    if (it == armed().end()) return;
    // With writesToLet 2, the first two writes only count down, and the third one throws.
    if (it->writesToLet > 0) {
        --it->writesToLet;
        return;
    }
    const int number = it->errorNumber;
    // Erased before throwing, so the failure fires once and later writes on the table go through.
    armed().erase(it);
    // The file held by another copy fails as SQLite reports it, with the user's message.
    if (number == err::Locked) dbi::throwSqlite(nullptr, SQLITE_BUSY);
    throw Error(number, QStringLiteral("Falha de gravação simulada."));
}

void failIfArmedStatement(const QString &statement) {
    if (armed().isEmpty()) return;
    // An empty name means the statement writes no table, so nothing is counted or fired.
    const QString table = writtenTable(statement);
    if (!table.isEmpty()) failIfArmed(table);
}
}  // namespace

void DatabaseSeam::failNextWrite(const QString &table, int errorNumber) {
    failWriteAfter(table, 0, errorNumber);
}

void DatabaseSeam::failWriteAfter(const QString &table, int writesToLet, int errorNumber) {
    // A negative count is clamped to 0, so the next write fails. The hooks stay installed until
    // clear(), but they return at once once nothing is armed.
    armed().insert(table.toLower(), Armed{qMax(0, writesToLet), errorNumber});
    dbi::beforeWrite = failIfArmed;
    dbi::beforeStatement = failIfArmedStatement;
}

bool DatabaseSeam::pending() { return !armed().isEmpty(); }

void DatabaseSeam::clear() {
    armed().clear();
    dbi::beforeWrite = nullptr;
    dbi::beforeStatement = nullptr;
}

DatabasePtr DatabaseSeam::openAsAnotherCopy(const QString &path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        throw Error(err::FileNotFound, QStringLiteral("Não foi possível localizar o arquivo '%1'.").arg(path));
    return openDatabaseFile(path, false, true);
}

namespace {
std::function<void(const QString &, const QString &)> &planTrace() {
    static std::function<void(const QString &, const QString &)> trace;
    return trace;
}

void tracePlan(sqlite3 *h, const QString &sql) {
    if (!planTrace()) return;
    QStringList lines;
    sqlite3_stmt *s = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    // If the plan cannot be prepared, the trace is still called, with an empty plan. Column 3 of
    // EXPLAIN QUERY PLAN is the plan's detail text.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &s, nullptr) == SQLITE_OK && s)
        while (sqlite3_step(s) == SQLITE_ROW)
            lines << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, 3)));
    sqlite3_finalize(s);
    planTrace()(sql, lines.join(QStringLiteral("; ")));
}
}  // namespace

void DatabaseSeam::tracePlans(std::function<void(const QString &sql, const QString &plan)> trace) {
    planTrace() = std::move(trace);
    // The prepare hook is set only while a trace function is present.
    dbi::beforePrepare = planTrace() ? tracePlan : nullptr;
}

int DatabaseSeam::keptPageBlocks() { return dbi::keptPageBlocks(); }

int DatabaseSeam::mostBoundTextsHeld() {
    const int most = dbi::boundTextsMost;
    // Resets the peak to the count held now, so the next call measures only from this point.
    dbi::boundTextsMost = dbi::boundTextsHeld;
    return most;
}

}  // namespace qv
