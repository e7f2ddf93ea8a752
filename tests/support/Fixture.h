#pragma once
// A temporary program folder with a fresh database built from database/*.sql, the program
// folder seam pointing at it, and every seam (message boxes, modal windows, printer, clock)
// enabled. The shared variables of Padrao start as at a fresh start. One per test function
// (init/cleanup) or per test class. At its end every message box and printed text the test met
// is spell-checked (support/Ortografia.h; words of the data the test stored pass).
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace qvtest {

class ProgramFolderFixture {
public:
    // withDatabase=false leaves the folder without quorvantis.mdb.
    explicit ProgramFolderFixture(bool withDatabase = true);
    ~ProgramFolderFixture();
    QString path() const;
    QString databasePath() const;
    // Runs a statement on a connection of its own (for setting up rows).
    void exec(const QString &statement, const QVariantList &params = {});
    QVariant scalar(const QString &select, const QVariantList &params = {});

    // Leaves the printed pages unchecked at the end (tests of the printer itself, which print
    // past the page on purpose).
    void dontCheckPrints() { m_checkPrints = false; }

    // "End the program" is recorded here instead of ending the test run.
    static int exitCalls();
    static int lastExitCode();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_checkPrints = true;
};

// Builds a database file from the project's schema files with some of their text replaced
// (a file of an older version, or one the program cannot run on).
void buildChangedDatabase(const QString &targetFile,
                          const QList<QPair<QByteArray, QByteArray>> &replacements);

// The seams of a child process that plays another running copy: no person answers, nothing is
// printed and "end the program" is only observed.
void enableSeamsOfAnotherCopy();

}  // namespace qvtest
