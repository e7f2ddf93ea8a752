#pragma once
// The program as it runs where no printer is installed: the printer seam off, so every job goes
// through the real PDF fallback; the PDFs the program would open in the viewer are listed here
// instead. Restores the seam at its end.
#include <QString>
#include <QStringList>
#include <memory>

namespace qvtest {

class SemImpressora {
public:
    SemImpressora();
    ~SemImpressora();
    // A default printer is installed here: the jobs would reach it, so such tests skip.
    static bool haImpressora();
    // The PDFs opened, in order.
    QStringList abertos() const { return *m_abertos; }

private:
    std::shared_ptr<QStringList> m_abertos = std::make_shared<QStringList>();
};

// The pages of a PDF (pdfinfo), -1 when it cannot be read; its text (pdftotext), pages apart by
// a form feed. Both need poppler-utils: temFerramentasPdf().
bool temFerramentasPdf();
int paginasDoPdf(const QString &pdf);
QString textoDoPdf(const QString &pdf);

}  // namespace qvtest
