#pragma once
// A temporary program folder with a fresh database built from database/*.sql, the program
// folder seam pointing at it, and every seam (message boxes, modal windows, printer, clock)
// enabled. The shared variables of Padrao start as at a fresh start. One per test function
// (init/cleanup) or per test class.
#include <QDateTime>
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

    // "End the program" is recorded here instead of ending the test run.
    static int exitCalls();
    static int lastExitCode();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

}  // namespace qvtest
