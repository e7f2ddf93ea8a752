#pragma once
// Checks of printed pages: every item of a recorded job, and every dark pixel of its rendered
// PDF, stays inside the printable area.
#include "platform/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace qvtest {

// The items of a job that reach outside the printable area, described ("" when none).
inline QStringList itemsOutsidePrintableArea(const qv::PrintJob &job) {
    const QSizeF size = qv::Printer::printableSize(job.orientation);
    QStringList out;
    for (const qv::PrintItem &it : job.items) {
        const QRectF e = qv::Printer::extent(it);
        const double tol = 0.01;
        if (e.left() < -tol || e.top() < -tol || e.right() > size.width() + tol ||
            e.bottom() > size.height() + tol)
            out << QStringLiteral("página %1: \"%2\" em %3..%4 x %5..%6 mm")
                       .arg(it.page)
                       .arg(it.text.left(30))
                       .arg(e.left(), 0, 'f', 1)
                       .arg(e.right(), 0, 'f', 1)
                       .arg(e.top(), 0, 'f', 1)
                       .arg(e.bottom(), 0, 'f', 1);
    }
    return out;
}

inline bool canRenderPdf() { return !QStandardPaths::findExecutable("pdftoppm").isEmpty(); }

// The pages of a PDF job (rendered at `dpi`) that have ink in the unprintable border.
inline QStringList inkOutsidePrintableArea(const qv::PrintJob &job, double dpi = 60) {
    QStringList out;
    const QString base = QFileInfo(job.pdfPath).absolutePath() + "/pagina-" +
                         QFileInfo(job.pdfPath).completeBaseName();
    QProcess tool;
    tool.start("pdftoppm", {"-r", QString::number(dpi), "-gray", "-png", job.pdfPath, base});
    if (!tool.waitForFinished(120000)) return {QStringLiteral("pdftoppm não terminou")};
    const QSizeF area = qv::Printer::printableSize(job.orientation);
    const QStringList pages = QDir(QFileInfo(base).absolutePath())
                                  .entryList({QFileInfo(base).fileName() + "*.png"}, QDir::Files,
                                             QDir::Name);
    if (pages.size() != job.pages) return {QStringLiteral("%1 páginas desenhadas").arg(pages.size())};
    for (const QString &name : pages) {
        const QImage page(QFileInfo(base).absolutePath() + "/" + name);
        // The border is the page less the printable area, one pixel given to the line width.
        const double border = (page.width() * 25.4 / dpi - area.width()) / 2;
        const int left = int(border * dpi / 25.4) - 1;
        const int top = int((page.height() * 25.4 / dpi - area.height()) / 2 * dpi / 25.4) - 1;
        const int right = page.width() - left - 1, bottom = page.height() - top - 1;
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((x < left || x > right || y < top || y > bottom) && qGray(page.pixel(x, y)) < 160)
                    ++dark;
        if (dark) out << QStringLiteral("%1: %2 pontos fora da área de impressão").arg(name).arg(dark);
    }
    return out;
}

}  // namespace qvtest
