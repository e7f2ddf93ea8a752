/*
 * Gives each test a throwaway program folder holding the installed pictures and, when asked, a
 * database built from the delivered schema. The constructor turns on the seams for message boxes,
 * windows and the printer and wipes their records. It also resets the program's shared state and
 * turns exits into counts, so the fixture has to exist before the test opens any window or
 * database. The destructor checks the printed pages and the spelling of what was seen, unloads
 * windows, closes every database and clears the seams, then releases the folder. `exec` and
 * `scalar` each open a connection of their own and close it before returning.
 */
#include "support/Fixture.h"
#include "support/Ortografia.h"
#include "support/Pages.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseSchema.h"
#include "platform/windows/DataControlSeam.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QtTest>

namespace qvtest {

namespace {
// These exit counters are shared by every fixture in the process and are zeroed by each
// constructor.
int g_exitCalls = 0;
int g_lastExitCode = 0;
}  // namespace

int ProgramFolderFixture::exitCalls() { return g_exitCalls; }
int ProgramFolderFixture::lastExitCode() { return g_lastExitCode; }

// With `withDatabase` false, the folder gets pictures but no database file.
ProgramFolderFixture::ProgramFolderFixture(bool withDatabase)
    : m_dir(std::make_unique<QTemporaryDir>()) {
    QVERIFY2(m_dir->isValid(), "pasta temporária");
    qv::ProgramFolder::setPath(m_dir->path());
    // The pictures, as the program folder holds them once installed.
    const QDir pictures(QStringLiteral(QV_SOURCE_DIR "/imagens"));
    QDir(m_dir->path()).mkpath(QStringLiteral("imagens"));
    for (const QString &name : pictures.entryList(QDir::Files))
        QFile::copy(pictures.filePath(name), m_dir->filePath(QStringLiteral("imagens/") + name));
    if (withDatabase) qv::buildDatabase(qv::schemaFolder(), databasePath());
    qv::MessageBoxSeam::enable();
    qv::MessageBoxSeam::clear();
    vigiaMensagensEImpressos();
    qv::FormsSeam::enable();
    qv::FormsSeam::clear();
    qv::FormsSeam::discardBuiltAhead();
    // A window or question the test did not expect fails the test, naming it.
    qv::FormsSeam::setUnqueuedHandler([](const QString &name) {
        QTest::qFail(qPrintable(QStringLiteral("janela modal sem ação preparada: ") + name),
                     __FILE__, __LINE__);
    });
    qv::MessageBoxSeam::setUnansweredHandler([](const qv::ShownBox &box) {
        QTest::qFail(qPrintable(QStringLiteral("pergunta sem resposta preparada: ") + box.text),
                     __FILE__, __LINE__);
        // After failing, the handler answers No so the code under test can go on.
        return qv::mb::No;
    });
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    qv::DatabaseSeam::clear();
    qv::DataControlSeam::clear();
    Padrao::ResetaVariaveis();
    // Drops any open database left by an earlier test so the program opens this folder's file.
    Padrao::Banco.reset();
    g_exitCalls = 0;
    g_lastExitCode = 0;
    // The program's exit only counts calls and keeps the last code, so the test process is not
    // ended.
    Padrao::setExitHook([](int code) {
        ++g_exitCalls;
        g_lastExitCode = code;
    });
}

ProgramFolderFixture::~ProgramFolderFixture() {
    // Every page printed in the test keeps its items inside the printable area and off their
    // neighbours' cells.
    if (m_checkPrints)
        for (const qv::PrintJob &job : qv::PrinterSeam::jobs()) {
            // Cancelled jobs are not checked. At most eight faults are named in the failure.
            if (job.cancelled) continue;
            const QStringList faults = layoutFaults(job);
            if (!faults.isEmpty())
                QTest::qFail(qPrintable(QStringLiteral("impresso fora do lugar: ") + faults.mid(0, 8).join(QStringLiteral("; "))),
                             __FILE__, __LINE__);
        }
    // Windows are unloaded before the spelling check because closing them can show messages that
    // are checked too.
    for (qv::FormWindow *w : qv::Forms::loadedForms()) {
        if (w) w->unload();
    }
    // One made ahead meanwhile belongs to this test's program folder.
    qv::FormsSeam::discardBuiltAhead();
    // Every message box and printed text the test met, closing its windows too, reads as
    // Portuguese is written.
    confereOrtografiaDoQueSeViu(databasePath());
    // Recordsets are freed before all databases close and before the shared handle is dropped.
    Padrao::LiberaRecordsets();
    qv::Database::closeAll();
    Padrao::Banco.reset();
    qv::FormsSeam::clear();
    qv::MessageBoxSeam::clear();
    qv::PrinterSeam::clear();
    qv::DatabaseSeam::clear();
    qv::DataControlSeam::clear();
    qv::Clock::release();
    qv::SchemaSeam::useFolder(QString());
    qv::ProgramFolder::setPath(QString());
}

// Copies the delivered `.sql` and `versions` files into a temporary schema folder and applies the
// byte replacements to each file in list order. A later pair therefore sees the text left by
// earlier ones. The target is then built from that folder. A failed `QVERIFY` returns early
// without building anything.
void buildChangedDatabase(const QString &targetFile,
                          const QList<QPair<QByteArray, QByteArray>> &replacements) {
    QTemporaryDir schema;
    QVERIFY(schema.isValid());
    const QDir delivered(qv::schemaFolder());
    for (const QString &name : delivered.entryList({QStringLiteral("*.sql"), QStringLiteral("versions")}, QDir::Files)) {
        QFile in(delivered.filePath(name));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray text = in.readAll();
        for (const auto &r : replacements) text.replace(r.first, r.second);
        QFile out(schema.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    qv::buildDatabase(schema.path(), targetFile);
}

QString ProgramFolderFixture::path() const { return m_dir->path(); }
// The database file always sits directly in the temporary folder, whatever `ProgramFolder` is
// later set to.
QString ProgramFolderFixture::databasePath() const { return m_dir->path() + "/quorvantis.mdb"; }

// Opens and closes a connection for each statement, so no connection stays open between calls.
void ProgramFolderFixture::exec(const QString &statement, const QVariantList &params) {
    auto db = qv::Database::open(databasePath());
    db->execute(statement, params);
    db->close();
}

QVariant ProgramFolderFixture::scalar(const QString &select, const QVariantList &params) {
    auto db = qv::Database::open(databasePath());
    QVariant v = db->scalar(select, params);
    db->close();
    return v;
}

// Turns the seams on without clearing their records, and makes exit do nothing, for a second copy
// of the program running in the same test.
void enableSeamsOfAnotherCopy() {
    qv::MessageBoxSeam::enable();
    qv::FormsSeam::enable();
    qv::PrinterSeam::enable();
    Padrao::setExitHook([](int) {});
}

}  // namespace qvtest
