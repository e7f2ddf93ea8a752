#include "support/Fixture.h"

#include "common/Padrao.h"
#include "platform/Database.h"
#include "platform/DatabaseBuilder.h"
#include "platform/DataControlSeam.h"
#include "platform/DatabaseSeam.h"
#include "platform/Environment.h"
#include "platform/Forms.h"
#include "platform/MessageBox.h"
#include "platform/Printer.h"

#include <QtTest>

namespace qvtest {

namespace {
int g_exitCalls = 0;
int g_lastExitCode = 0;
}  // namespace

int ProgramFolderFixture::exitCalls() { return g_exitCalls; }
int ProgramFolderFixture::lastExitCode() { return g_lastExitCode; }

ProgramFolderFixture::ProgramFolderFixture(bool withDatabase)
    : m_dir(std::make_unique<QTemporaryDir>()) {
    QVERIFY2(m_dir->isValid(), "pasta temporária");
    qv::ProgramFolder::setPath(m_dir->path());
    if (withDatabase) qv::buildDatabase(qv::schemaFolder(), databasePath());
    qv::MessageBoxSeam::enable();
    qv::MessageBoxSeam::clear();
    qv::FormsSeam::enable();
    qv::FormsSeam::clear();
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    qv::DatabaseSeam::clear();
    qv::DataControlSeam::clear();
    Padrao::ResetaVariaveis();
    Padrao::Banco.reset();
    g_exitCalls = 0;
    g_lastExitCode = 0;
    Padrao::setExitHook([](int code) {
        ++g_exitCalls;
        g_lastExitCode = code;
    });
}

ProgramFolderFixture::~ProgramFolderFixture() {
    for (qv::FormWindow *w : qv::Forms::loadedForms()) {
        if (w) w->unload();
    }
    Padrao::LiberaRecordsets();
    qv::Database::closeAll();
    Padrao::Banco.reset();
    qv::FormsSeam::clear();
    qv::MessageBoxSeam::clear();
    qv::PrinterSeam::clear();
    qv::DatabaseSeam::clear();
    qv::DataControlSeam::clear();
    qv::Clock::release();
    qv::ProgramFolder::setPath(QString());
}

QString ProgramFolderFixture::path() const { return m_dir->path(); }
QString ProgramFolderFixture::databasePath() const { return m_dir->path() + "/quorvantis.mdb"; }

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

}  // namespace qvtest
