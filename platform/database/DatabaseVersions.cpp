/*
 * Reads a schema folder's versions file into declared versions and a list of schema files, and
 * checks that list against the folder. readVersionsFile parses the whole file on every call: it
 * drops comments after "#" and blank lines, collects the names on "files" lines, and reads every
 * other line as a version with its steps. declaredVersions and declaredFiles each parse the file
 * afresh and keep one half of the result, so a malformed file makes both fail.
 */
#include "platform/database/DatabaseVersions.h"

#include "platform/basics/Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv {

namespace {

// Builds the error without throwing it; the caller throws it, with a reason that names what was
// expected or quotes the step text that did not parse.
Error unreadable(const QString &file, int line, const QString &why) {
    return Error(err::Generic, QStringLiteral("O arquivo de versões do banco de dados %1 não pôde ser lido "
                                              "(linha %2: %3).")
                                   .arg(QDir::toNativeSeparators(file))
                                   .arg(line)
                                   .arg(why));
}

// "Tabela.Campo" split in two; false when there is no point.
bool tableField(const QString &word, QString *table, QString *field) {
    const int dot = word.indexOf(QLatin1Char('.'));
    // The dot needs a character on each side, so ".Campo" (dot at 0) and "Tabela." (dot last)
    // return false and leave the outputs untouched; only the first dot splits, so "a.b.c" gives
    // table "a" and field "b.c".
    if (dot <= 0 || dot == word.size() - 1) return false;
    *table = word.left(dot);
    *field = word.mid(dot + 1);
    return true;
}

struct VersionsFile {
    QStringList files;
    QList<SchemaVersionEntry> versions;
};

VersionsFile readVersionsFile(const QString &schemaFolder) {
    const QString path = QDir(schemaFolder).filePath(QStringLiteral("versions"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw Error(err::PathNotFound, QStringLiteral("O esquema do banco de dados em %1 está incompleto: falta o "
                                                      "arquivo versions.")
                                           .arg(QDir::toNativeSeparators(schemaFolder)));
    // Built once and shared by every call; splitting on whitespace runs with SkipEmptyParts lets
    // words be separated by any number of spaces or tabs.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    VersionsFile file;
    QList<SchemaVersionEntry> &out = file.versions;
    int lineNo = 0;
    // Every physical line is counted, blanks and comments included, so a reported line number
    // matches the file as an editor shows it.
    for (const QString &raw : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
        ++lineNo;
        const QString line = raw.section(QLatin1Char('#'), 0, 0).trimmed();
        if (line.isEmpty()) continue;
        // Names from several "files" lines accumulate. The lowercase word must be followed by a
        // space, so a line holding only "files" is read as a version line and fails for having
        // fewer than three words.
        if (line.startsWith(QLatin1String("files "))) {
            file.files += line.mid(6).split(blanks, Qt::SkipEmptyParts);
            continue;
        }
        const QStringList parts = line.split(QLatin1Char(';'));
        // The first ";" part holds number, item count and digest, and may go on with the first
        // step: "3 290 abc rename table A B; drop T.X" gives a head of seven words and a second
        // part "drop T.X".
        const QStringList head = parts.first().trimmed().split(blanks, Qt::SkipEmptyParts);
        if (head.size() < 3) throw unreadable(path, lineNo, QStringLiteral("versão, itens e resumo"));
        SchemaVersionEntry v;
        bool ok1 = false, ok2 = false;
        v.number = head[0].toInt(&ok1);
        v.items = head[1].toInt(&ok2);
        v.digest = head[2];
        // Numbers must be positive and strictly increasing down the file, so 0 anywhere, or 2
        // after 2, fails; the item count is only checked to be an integer.
        if (!ok1 || !ok2 || v.number <= 0 || (!out.isEmpty() && v.number <= out.last().number))
            throw unreadable(path, lineNo, QStringLiteral("número de versão"));
        // The steps: the rest of the first part, then one per ";".
        QStringList steps;
        if (head.size() > 3) steps << QStringList(head.mid(3)).join(QLatin1Char(' '));
        for (int i = 1; i < parts.size(); ++i) steps << parts[i].trimmed();
        for (const QString &text : std::as_const(steps)) {
            // Empty steps from a trailing or doubled ";" are skipped instead of rejected.
            if (text.isEmpty()) continue;
            const QStringList w = text.split(blanks, Qt::SkipEmptyParts);
            // A starting value only: every branch below either sets the kind or throws.
            SchemaStep s{SchemaStep::DropIndex, {}, {}, {}};
            const QString verb = w[0].toLower();
            // Verbs and the words "table" and "index" match in any letter case, while names keep
            // theirs; word counts decide the form, so "rename table X" fails here, then fails the
            // field form because "table" has no dot, and throws.
            if (verb == QLatin1String("rename") && w.size() == 4 && w[1].toLower() == QLatin1String("table")) {
                s = {SchemaStep::RenameTable, w[2], {}, w[3]};
            } else if (verb == QLatin1String("rename") && w.size() == 3 && tableField(w[1], &s.table, &s.field)) {
                s.kind = SchemaStep::RenameField;
                s.to = w[2];
            } else if (verb == QLatin1String("drop") && w.size() == 3 && w[1].toLower() == QLatin1String("table")) {
                s = {SchemaStep::DropTable, w[2], {}, {}};
            } else if (verb == QLatin1String("drop") && w.size() == 3 && w[1].toLower() == QLatin1String("index")) {
                // "Tabela.Indice" as the schema files make it; a bare name, that index of every table.
                s = {SchemaStep::DropIndex, {}, w[2], {}};
                // The return value is ignored: a dotted name such as "T.I" overwrites table and
                // field, while a name without an inner dot keeps the whole word in field with an
                // empty table.
                tableField(w[2], &s.table, &s.field);
            } else if (verb == QLatin1String("drop") && w.size() == 2 && tableField(w[1], &s.table, &s.field)) {
                s.kind = SchemaStep::DropField;
            } else {
                throw unreadable(path, lineNo, text);
            }
            v.steps.append(s);
        }
        out.append(v);
    }
    // Checked only once the whole file is read, so these failures report the last line number.
    if (out.isEmpty()) throw unreadable(path, lineNo, QStringLiteral("nenhuma versão"));
    if (file.files.isEmpty()) throw unreadable(path, lineNo, QStringLiteral("nenhum arquivo do esquema em \"files\""));
    return file;
}

}  // namespace

// The file is parsed in full here too, so a missing or empty "files" line fails this call as well.
QList<SchemaVersionEntry> declaredVersions(const QString &schemaFolder) {
    return readVersionsFile(schemaFolder).versions;
}

QStringList declaredFiles(const QString &schemaFolder) {
    const QStringList files = readVersionsFile(schemaFolder).files;
    const QDir dir(schemaFolder);
    // First every declared name must exist as a regular file, then every *.sql file in the folder
    // must be declared; a declared name without .sql is accepted as long as it exists.
    for (const QString &name : files)
        if (!QFileInfo(dir.filePath(name)).isFile())
            throw Error(err::PathNotFound, QStringLiteral("O esquema do banco de dados em %1 está incompleto: falta o "
                                                          "arquivo %2.")
                                               .arg(QDir::toNativeSeparators(schemaFolder), name));
    // Entries come in name order, so with several undeclared files the error names the first of
    // them.
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        if (!files.contains(name))
            throw Error(err::Generic, QStringLiteral("O arquivo %1 do esquema do banco de dados em %2 não está declarado "
                                                     "na linha \"files\" do arquivo versions.")
                                          .arg(name, QDir::toNativeSeparators(schemaFolder)));
    return files;
}

// Every stamp other than 1 is already a count and comes back unchanged: countedItems(290) is 290.
int countedItems(int stamp) { return stamp == 1 ? 283 : stamp; }

}  // namespace qv
