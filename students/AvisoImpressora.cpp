#include "students/AvisoImpressora.h"

#include "common/Padrao.h"
#include "platform/Printer.h"

bool ImprimeOuAvisa(const std::function<void()> &impressao) {
    try {
        impressao();
        return true;
    } catch (const qv::Error &e) {
        if (qv::Printer::instance().jobOpen()) qv::Printer::instance().killDoc();
        if (!e.is(qv::err::Printer)) throw;
        Padrao::MsgBox(QStringLiteral("Impressora desligada."), qv::mb::Information);
        return false;
    }
}
