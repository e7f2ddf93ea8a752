#include "students/AvisoImpressora.h"

#include "common/Padrao.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"

namespace {

// A printer error is told; any other goes on up. The job left open is cancelled either way.
bool avisa(const qv::Error &e) {
    if (qv::Printer::instance().jobOpen()) qv::Printer::instance().killDoc();
    if (!e.is(qv::err::Printer)) throw;   // called from the handler: the error itself goes on
    Padrao::MsgBox(QStringLiteral("Impressora desligada."), qv::mb::Information);
    return false;
}

}  // namespace

bool ImprimeOuAvisa(const QString &titulo, const std::function<void()> &impressao) {
    try {
        qv::PrintRun run(titulo);   // its jobs come out as one PDF when there is no printer
        impressao();
        run.finish();
        return true;
    } catch (const qv::Error &e) {
        return avisa(e);
    }
}

bool TerminaOuAvisa(qv::PrintRun &run) {
    try {
        run.finish();
        return true;
    } catch (const qv::Error &e) {
        return avisa(e);
    }
}
