#pragma once
// Checks of printed pages: every item of a recorded job, and every dark pixel of its rendered
// PDF, stays inside the printable area; no value is cut; no text runs over another text or
// across a rule that parts two cells.
#include "platform/printing/Printer.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRectF>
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

// Where the ink of a text reaches: its box less the blanks around it, and of its height only the
// middle half, so that texts on lines set closer than their font's height are not taken for one
// over the other.
inline QRectF inkOf(const qv::PrintItem &it) {
    qv::PrintItem probe = it;
    const QString trimmed = it.text.trimmed();
    probe.text = it.text.left(it.text.indexOf(trimmed));
    const double lead = probe.text.isEmpty() ? 0 : qv::Printer::extent(probe).width();
    probe.text = trimmed;
    const QRectF whole = qv::Printer::extent(probe);
    return QRectF(whole.left() + lead, whole.top() + whole.height() / 4, whole.width(),
                  whole.height() / 2);
}

// The texts of a job that run over another text, or across a vertical rule between two cells.
inline QStringList overprints(const qv::PrintJob &job) {
    QStringList out;
    const double tol = 0.2;
    struct Ink {
        const qv::PrintItem *item;
        QRectF rect;
    };
    QList<Ink> texts;
    QList<const qv::PrintItem *> rules;
    // Rows of dots, dashes or underscores are the lines a value is written on, not values.
    const auto filler = [](const QString &t) {
        for (const QChar c : t)
            if (!QStringLiteral(" ._-=").contains(c)) return false;
        return true;
    };
    for (const qv::PrintItem &it : job.items) {
        if (it.kind == qv::PrintItem::Text && !filler(it.text)) texts.append({&it, inkOf(it)});
        if (it.kind == qv::PrintItem::Line && qAbs(it.x2 - it.x) < 0.01) rules << &it;
    }
    const auto name = [](const qv::PrintItem *it) {
        return QStringLiteral("página %1: \"%2\" (%3 mm, %4 mm)").arg(it->page).arg(it->text.trimmed().left(40))
            .arg(it->x, 0, 'f', 1).arg(it->y, 0, 'f', 1);
    };
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QRectF &a = texts[i].rect;
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            if (texts[j].item->page != texts[i].item->page) continue;
            const QRectF &b = texts[j].rect;
            if (qMin(a.right(), b.right()) - qMax(a.left(), b.left()) > tol &&
                qMin(a.bottom(), b.bottom()) > qMax(a.top(), b.top()))
                out << name(texts[i].item) + QStringLiteral(" sobre ") + name(texts[j].item);
        }
        for (const qv::PrintItem *r : std::as_const(rules)) {
            if (r->page != texts[i].item->page) continue;
            const double mid = a.center().y();
            if (mid > qMin(r->y, r->y2) && mid < qMax(r->y, r->y2) && r->x > a.left() + tol &&
                r->x < a.right() - tol)
                out << name(texts[i].item) + QStringLiteral(" atravessa a linha em %1 mm").arg(r->x, 0, 'f', 1);
        }
    }
    return out;
}

// The values printed only in part: cut at the edge of the printable area or in their cell. A
// row of dots, dashes or underscores drawn as a rule (alone or after its label) may end where
// the page ends: only a lost part with something else in it is a cut value.
inline QStringList cutValues(const qv::PrintJob &job) {
    QStringList out;
    for (const qv::PrintItem &it : job.items) {
        if (it.kind != qv::PrintItem::Text || it.uncut.isEmpty()) continue;
        const QString lost = it.uncut.startsWith(it.text) ? it.uncut.mid(it.text.size()) : it.uncut;
        bool rule = true;
        for (const QChar c : lost)
            if (!QStringLiteral(" ._-=").contains(c)) rule = false;
        if (!rule)
            out << QStringLiteral("página %1: \"%2\" cortado em \"%3\" (%4 mm, %5 mm)")
                       .arg(it.page)
                       .arg(it.uncut.left(80), it.text.right(20))
                       .arg(it.x, 0, 'f', 1)
                       .arg(it.y, 0, 'f', 1);
    }
    return out;
}

// Every fault of a job's layout: items outside the printable area, values cut and texts over
// their neighbours.
inline QStringList layoutFaults(const qv::PrintJob &job) {
    return itemsOutsidePrintableArea(job) + cutValues(job) + overprints(job);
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
