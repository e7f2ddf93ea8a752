/*
 * Keeps running-position printing within the sheet. The last usable row is the printable height
 * minus one line of the current font, and imprime starts a new page at topo before placing text at
 * column x.
 */
#include "turnover/ImpressaoCorrida.h"

#include "platform/printing/Printer.h"

namespace ImpressaoCorrida {

double ultimaLinha() {
    qv::Printer &p = qv::Printer::instance();
    return qv::Printer::printableSize(p.orientation()).height() - p.textHeight();
}

bool quebraSeNaoCabe(double y, double topo) {
    if (y <= ultimaLinha()) return false;
    qv::Printer &p = qv::Printer::instance();
    p.newPage();
    p.setCurrentY(topo);
    p.setCurrentX(0);
    return true;
}

void imprime(const QString &texto, double x, double topo) {
    qv::Printer &p = qv::Printer::instance();
    quebraSeNaoCabe(p.currentY(), topo);
    p.setCurrentX(x);
    p.print(texto);
}

}  // namespace ImpressaoCorrida
