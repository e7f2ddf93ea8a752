/*
 * Runs a test as if no printer were installed: construction turns the printer seam off and sends
 * each PDF the program would open into a shared list, and destruction clears that opener before
 * turning the seam back on. The free functions read a PDF back through the pdfinfo and pdftotext
 * tools.
 */
#include "support/SemImpressora.h"

#include "platform/printing/Printer.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace qvtest {

namespace {

QString saida(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    // A process that fails or runs past 60 seconds yields an empty string, so paginasDoPdf then
    // finds no match and returns -1.
    if (!p.waitForFinished(60000)) return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

SemImpressora::SemImpressora() {
    qv::PrinterSeam::disable();
    // The lambda keeps its own copy of the shared pointer, so the list it appends to stays alive
    // as long as the opener does.
    auto abertos = m_abertos;
    qv::Printer::setPdfOpener([abertos](const QString &pdf) { abertos->append(pdf); });
}

SemImpressora::~SemImpressora() {
    qv::Printer::setPdfOpener({});
    qv::PrinterSeam::enable();
}

bool SemImpressora::haImpressora() { return !QPrinterInfo::defaultPrinter().isNull(); }

bool temFerramentasPdf() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

int paginasDoPdf(const QString &pdf) {
    // MultilineOption lets ^ and $ match each line, so a line "Pages:   3" gives 3.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"), QRegularExpression::MultilineOption)
            .match(saida(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The output file "-" makes pdftotext write to standard output, which saida captures.
QString textoDoPdf(const QString &pdf) { return saida(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}); }

}  // namespace qvtest
