#include "platform/printing/Printer.h"
#include "platform/printing/PrintRun.h"

#include "platform/basics/Environment.h"
#include "platform/basics/Error.h"
#include "platform/printing/Fonts.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPageLayout>
#include <QPageSize>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace qv {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kReferenceDpi = 1200;        // metrics are taken at printer resolution
constexpr double kMarginMm = 5;               // unprintable border kept on every side
constexpr double kLineWidthMm = 0.2;

struct Job {
    PrintJob record;
    QList<QImage> images;   // picture items' images, by item index (null for other kinds)
};

struct SeamState {
    bool enabled = false;
    bool writePdf = false;
    bool failAtEnd = false;
    bool failAtDraw = false;
    int failAfterJobs = 0;      // jobs still to end before the failure below is armed
    bool failAfterAtDraw = false;
    QList<PrintJob> jobs;
    std::function<void(const PrintJob &)> watcher;
};

SeamState &seam() {
    static SeamState s;
    return s;
}

std::function<void(const QString &)> &notifier() {
    static std::function<void(const QString &)> n;
    return n;
}

std::function<void(const QString &)> &opener() {
    static std::function<void(const QString &)> o;
    return o;
}

// Tests never get a viewer popping up, even when they print to a real PDF.
bool &viewerBlocked() {
    static bool blocked = false;
    return blocked;
}

// The system's viewer, when one is installed for PDF files.
void openInViewer(const QString &path) {
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgOpen.isEmpty() || xdgMime.isEmpty()) return;
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                          QStringLiteral("application/pdf")});
    if (!query.waitForFinished(3000) || query.readAllStandardOutput().trimmed().isEmpty()) return;
    QProcess::startDetached(xdgOpen, {path});
}

Error printerError(const QString &detail) {
    return Error(err::Printer, QStringLiteral("Erro na impressora: %1").arg(detail));
}

QFont makeFont(const QString &name, double size, bool bold, bool underline) {
    return fontFor(name, size, bold, underline);
}

const QImage &referenceDevice() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kReferenceDpi / kMmPerInch * 1000);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return img;
}

double pxToMm(double px) { return px / kReferenceDpi * kMmPerInch; }

// Widths and line heights kept per font and text: a paper measures a text to place it and again
// to fit it, and the same captions and names come back on every page, copy and receipt. Shaping
// a text anew each time took most of a receipt's printing.
struct Measure {
    QString font;
    double size;
    bool bold, underline;
    QString text;
    bool operator==(const Measure &) const = default;
    friend size_t qHash(const Measure &m, size_t seed) {
        return qHashMulti(seed, m.font, m.size, m.bold, m.underline, m.text);
    }
};

double keptMm(const Measure &m, bool height) {
    thread_local QHash<Measure, double> widths, heights;
    QHash<Measure, double> &kept = height ? heights : widths;
    if (const auto it = kept.constFind(m); it != kept.cend()) return *it;
    if (kept.size() >= 8192) kept.clear();   // a long run of papers keeps the texts of late
    const QFontMetricsF fm(makeFont(m.font, m.size, m.bold, m.underline), &referenceDevice());
    return *kept.insert(m, pxToMm(height ? fm.lineSpacing() : fm.horizontalAdvance(m.text)));
}

double widthMm(const QString &font, double size, bool bold, bool underline, const QString &text) {
    return keptMm(Measure{font, size, bold, underline, text}, false);
}

double lineHeightMm(const QString &font, double size, bool bold, bool underline) {
    return keptMm(Measure{font, size, bold, underline, QString()}, true);
}

// The size a picture prints at when no size is given: its own resolution when the file has
// one, otherwise 96 pixels an inch.
QSizeF naturalSizeMm(const QImage &image) {
    const int defaultDpm = QImage(1, 1, QImage::Format_RGB32).dotsPerMeterX();
    double dpmX = image.dotsPerMeterX();
    double dpmY = image.dotsPerMeterY();
    const double dpm96 = 96 / kMmPerInch * 1000;
    if (dpmX <= 0 || dpmX == defaultDpm) dpmX = dpm96;
    if (dpmY <= 0 || dpmY == defaultDpm) dpmY = dpm96;
    return QSizeF(image.width() / dpmX * 1000, image.height() / dpmY * 1000);
}

QPageLayout a4(Orientation o) {
    return QPageLayout(QPageSize(QPageSize::A4),
                       o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
}

// Starts drawing on a device whose first page takes the orientation `o`.
void beginPainter(QPainter &painter, QPrinter &printer, Orientation o) {
    printer.setPageLayout(a4(o));
    if (!painter.begin(&printer)) throw printerError(QStringLiteral("a impressora recusou o trabalho"));
    QPen pen(Qt::black);
    pen.setWidthF(kLineWidthMm * printer.resolution() / kMmPerInch);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
}

// Draws a job's pages. `blank`: the device's current page is still empty (its first one), so the
// job begins on it; otherwise on a new page of the job's orientation.
void drawPages(const Job &job, QPrinter &printer, QPainter &painter, bool blank) {
    const double dpi = printer.resolution();
    auto px = [dpi](double mm) { return mm * dpi / kMmPerInch; };
    const int pages = qMax(1, job.record.pages);
    for (int page = 1; page <= pages; ++page) {
        if (page > 1 || !blank) {
            printer.setPageLayout(a4(job.record.orientation));
            if (!printer.newPage()) throw printerError(QStringLiteral("falha ao passar de página"));
        }
        for (int i = 0; i < job.record.items.size(); ++i) {
            const PrintItem &it = job.record.items[i];
            if (it.page != page) continue;
            switch (it.kind) {
            case PrintItem::Text: {
                QFont f = makeFont(it.font, it.size, it.bold, it.underline);
                painter.setFont(f);
                QFontMetricsF fm(f, &printer);
                painter.drawText(QPointF(px(it.x), px(it.y) + fm.ascent()), it.text);
                break;
            }
            case PrintItem::Line:
                painter.drawLine(QPointF(px(it.x), px(it.y)), QPointF(px(it.x2), px(it.y2)));
                break;
            case PrintItem::Picture:
                painter.drawImage(QRectF(QPointF(px(it.x), px(it.y)), QPointF(px(it.x2), px(it.y2))),
                                  job.images.value(i));
                break;
            }
        }
    }
}

void printOn(const QPrinterInfo &info, const Job &job, const QString &title) {
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printer.isValid()) throw printerError(QStringLiteral("impressora padrão inválida"));
    printer.setDocName(title.isEmpty() ? QStringLiteral("quorvantis") : title);
    QPainter painter;
    beginPainter(painter, printer, job.record.orientation);
    drawPages(job, printer, painter, true);
    if (!painter.end()) throw printerError(QStringLiteral("o trabalho não foi concluído"));
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw printerError(QStringLiteral("a impressora recusou o trabalho"));
}

// The PDF of a print run, open for its jobs' pages until the run ends.
struct RunPdf {
    QString path;
    QPrinter printer{QPrinter::HighResolution};
    QPainter painter;      // after the printer: ends before it goes
    bool announce = false; // told to the user and opened once complete (not under the seam)
};

struct RunState {
    int depth = 0;
    QString title;         // the outermost titled run's
    bool printerLooked = false;
    QPrinterInfo printer;  // the default printer, looked up once a run
    bool onPaper = false;  // a job of the run went to the printer (or the seam)
    std::unique_ptr<RunPdf> pdf;
};

RunState &runState() {
    static RunState r;
    return r;
}

// A title as a file name: lower case, no accents, words joined by dashes ("Boletins 5ª Série A"
// is "boletins-5a-serie-a"); "impressao" for an empty one.
QString fileNameOf(const QString &title) {
    QString plain = title;
    plain.replace(QChar(0x00AA), QLatin1Char('a')).replace(QChar(0x00BA), QLatin1Char('o'));
    plain = plain.normalized(QString::NormalizationForm_D).toLower();
    QString name;
    for (const QChar c : plain) {
        if (c.category() == QChar::Mark_NonSpacing) continue;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            name += c;
        else if (!name.isEmpty() && !name.endsWith(QLatin1Char('-')))
            name += QLatin1Char('-');
    }
    name = name.left(60);
    while (name.endsWith(QLatin1Char('-'))) name.chop(1);
    return name.isEmpty() ? QStringLiteral("impressao") : name;
}

QString newPdfPath(const QString &title) {
    const QString folder = Printer::pdfFolder();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw printerError(QStringLiteral("pasta %1 inacessível").arg(folder));
    static int counter = 0;
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // The name is claimed by creating the file, never only looked up: another running copy
    // printing in the same second may be choosing a name in the same folder.
    for (int tries = 0; tries < 10000; ++tries) {
        ++counter;
        const QString path =
            QDir(folder).filePath(QStringLiteral("%1-%2-%3.pdf").arg(fileNameOf(title), stamp).arg(counter, 3, 10, QLatin1Char('0')));
        QFile claim(path);
        if (claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (!QFileInfo::exists(path)) break;   // not taken, yet not creatable: the folder refuses
    }
    throw printerError(QStringLiteral("pasta %1 inacessível").arg(folder));
}

// Adds a job's pages to the PDF of the open run, which its first job starts.
QString appendToPdf(const Job &job, bool announce) {
    RunState &r = runState();
    if (r.pdf) {
        drawPages(job, r.pdf->printer, r.pdf->painter, false);
        r.pdf->announce = r.pdf->announce || announce;
        return r.pdf->path;
    }
    auto pdf = std::make_unique<RunPdf>();
    pdf->path = newPdfPath(r.title);
    pdf->announce = announce;
    pdf->printer.setOutputFormat(QPrinter::PdfFormat);
    pdf->printer.setOutputFileName(pdf->path);
    pdf->printer.setCreator(QStringLiteral("quorvantis"));
    try {
        beginPainter(pdf->painter, pdf->printer, job.record.orientation);
        drawPages(job, pdf->printer, pdf->painter, true);
    } catch (...) {
        if (pdf->painter.isActive()) pdf->painter.end();
        QFile::remove(pdf->path);
        throw;
    }
    r.pdf = std::move(pdf);
    return r.pdf->path;
}

void announcePdf(const QString &path) {
    if (notifier()) notifier()(path);
    if (Settings::value(QStringLiteral("Impressao/AbrirPdf"), true).toBool()) {
        if (opener())
            opener()(path);
        else if (!viewerBlocked())
            openInViewer(path);
    }
}

// Completes the run's PDF, if it has one.
QString closePdf() {
    const std::unique_ptr<RunPdf> pdf = std::move(runState().pdf);
    if (!pdf) return QString();
    const bool ended = pdf->painter.end();
    const QFileInfo fi(pdf->path);
    if (!ended || !fi.exists() || fi.size() == 0)
        throw printerError(QStringLiteral("o arquivo %1 não foi gravado").arg(pdf->path));
    if (pdf->announce) announcePdf(pdf->path);
    return pdf->path;
}

// Sends a finished job: to the seam, to the default printer, or to the run's PDF file.
QString emitJob(Job &job) {
    PrintRun lone;   // a job outside any run is a run of its own
    SeamState &s = seam();
    if (s.enabled) {
        if (s.failAtEnd) {
            s.failAtEnd = false;
            throw printerError(QStringLiteral("falha simulada"));
        }
        if (s.writePdf) job.record.pdfPath = appendToPdf(job, false);
        s.jobs.append(job.record);
        if (s.watcher) s.watcher(job.record);
        runState().onPaper = true;
        if (s.failAfterJobs > 0 && --s.failAfterJobs == 0) (s.failAfterAtDraw ? s.failAtDraw : s.failAtEnd) = true;
        lone.finish();
        return job.record.pdfPath;
    }
    RunState &r = runState();
    if (!r.printerLooked) {
        r.printer = QPrinterInfo::defaultPrinter();
        r.printerLooked = true;
    }
    if (!r.printer.isNull()) {
        printOn(r.printer, job, r.title);
        r.onPaper = true;
        return QString();
    }
    job.record.pdfPath = appendToPdf(job, true);
    lone.finish();
    return job.record.pdfPath;
}

// The texts a window shows where its image is taken: its labels, buttons and frames' titles
// (hidden ones are not in the image).
QStringList textsShown(QWidget *w) {
    QStringList t;
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(w)) continue;
        if (auto *l = qobject_cast<QLabel *>(c)) t << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(c)) t << b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(c)) t << g->title();
    }
    t.removeAll(QString());
    return t;
}

}  // namespace

// --- PrintJob -------------------------------------------------------------------------------

QList<PrintItem> PrintJob::onPage(int page) const {
    QList<PrintItem> out;
    for (const PrintItem &it : items)
        if (it.page == page) out.append(it);
    return out;
}

QStringList PrintJob::texts() const {
    QStringList out;
    for (const PrintItem &it : items)
        if (it.kind == PrintItem::Text) out.append(it.text);
    return out;
}

const PrintItem *PrintJob::findText(const QString &text) const {
    for (const PrintItem &it : items)
        if (it.kind == PrintItem::Text && it.text == text) return &it;
    return nullptr;
}

const PrintItem *PrintJob::findTextStarting(const QString &prefix) const {
    for (const PrintItem &it : items)
        if (it.kind == PrintItem::Text && it.text.startsWith(prefix)) return &it;
    return nullptr;
}

// --- Printer --------------------------------------------------------------------------------

struct Printer::Impl {
    bool open = false;
    Job job;
    Orientation orientation = Orientation::Portrait;
    QString fontName = QStringLiteral("Arial");
    double fontSize = 10;
    bool bold = false;
    bool underline = false;
    double x = 0, y = 0;
    int page = 1;

    // The longest start of `text` that stays inside the printable area from column x.
    QString fitted(const QString &text) const {
        return cut(text, Printer::printableSize(orientation).width() - x);
    }
    // The longest start of `text` no wider than `room` mm in the current font.
    QString cut(const QString &text, double room) const {
        const auto fits = [&](const QString &t) { return widthMm(fontName, fontSize, bold, underline, t) <= room + 1e-6; };
        if (fits(text)) return text;
        qsizetype lo = 0, hi = text.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(text.left(mid)))
                lo = mid;
            else
                hi = mid - 1;
        }
        return text.left(lo);
    }

    void beginDrawing() {
        if (seam().enabled && seam().failAtDraw) {
            seam().failAtDraw = false;
            reset();
            throw printerError(QStringLiteral("falha simulada"));
        }
        if (!open) {
            open = true;
            job = Job();
            job.record.orientation = orientation;
            job.record.pages = 1;
            page = 1;
        }
    }
    PrintItem item(PrintItem::Kind kind) const {
        PrintItem it;
        it.kind = kind;
        it.page = page;
        it.font = fontName;
        it.size = fontSize;
        it.bold = bold;
        it.underline = underline;
        return it;
    }
    // A text at the current position, cut at the printable area's edge; `asked` is the whole
    // value when the caller has already cut it. A value cut is recorded with its whole text,
    // even when nothing of it is left to print.
    void addText(const QString &whole, const QString &asked = QString(), const QString &partOf = QString()) {
        const QString text = fitted(whole);
        const QString uncut = !asked.isEmpty() ? asked : (text.size() < whole.size() ? whole : QString());
        if (text.isEmpty() && uncut.isEmpty()) return;
        PrintItem it = item(PrintItem::Text);
        it.x = x;
        it.y = y;
        it.text = text;
        it.uncut = uncut;
        it.partOf = partOf;
        add(it);
    }
    void add(const PrintItem &it, const QImage &image = QImage()) {
        job.record.items.append(it);
        job.images.append(image);
    }
    // After a job ends or is cancelled the next one starts portrait at the top of a page.
    void reset() {
        open = false;
        job = Job();
        orientation = Orientation::Portrait;
        x = y = 0;
        page = 1;
    }
};

Printer::Printer() : d(new Impl) {}

Printer &Printer::instance() {
    static Printer p;
    return p;
}

void Printer::setOrientation(Orientation o) {
    if (d->open && !d->job.record.items.isEmpty()) return;
    d->orientation = o;
    if (d->open) d->job.record.orientation = o;
}

Orientation Printer::orientation() const { return d->orientation; }

void Printer::setFontName(const QString &name) { d->fontName = name; }
void Printer::setFontSize(double points) { if (points > 0) d->fontSize = points; }
void Printer::setFontBold(bool on) { d->bold = on; }
void Printer::setFontUnderline(bool on) { d->underline = on; }
QString Printer::fontName() const { return d->fontName; }
double Printer::fontSize() const { return d->fontSize; }
bool Printer::fontBold() const { return d->bold; }

double Printer::currentX() const { return d->x; }
double Printer::currentY() const { return d->y; }
void Printer::setCurrentX(double mm) { d->x = mm; }
void Printer::setCurrentY(double mm) { d->y = mm; }

void Printer::print(const QString &text, const QString &partOf) {
    d->beginDrawing();
    const double lineHeight = textHeight();
    const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        d->addText(line, QString(), partOf);
        d->x = 0;
        d->y += lineHeight;
    }
}

void Printer::printFitted(const QString &text, double width, const QString &partOf) {
    d->beginDrawing();
    const double lineHeight = textHeight();
    const double asked = d->fontSize;
    bool fits = false;   // at the size last measured, which is the size chosen when it fits
    d->fontSize = fittingSize(asked, width, [this, &text, &fits, width](double points) {
        d->fontSize = points;
        const double w = textWidth(text);
        fits = w <= width + 1e-6;
        return w;
    });
    const QString kept = fits ? text : d->cut(text, width);
    if (!kept.isEmpty() || !text.isEmpty()) d->addText(kept, kept.size() < text.size() ? text : QString(), partOf);
    d->fontSize = asked;
    d->x = 0;
    d->y += lineHeight;
}

void Printer::printInline(const QString &whole) {
    d->beginDrawing();
    if (whole.isEmpty()) return;
    d->addText(whole);
    d->x += textWidth(whole);
}

QSizeF Printer::printableSize(Orientation o) {
    const QSizeF a4(210 - 2 * kMarginMm, 297 - 2 * kMarginMm);
    return o == Orientation::Landscape ? a4.transposed() : a4;
}

QRectF Printer::extent(const PrintItem &item) {
    if (item.kind != PrintItem::Text)
        return QRectF(QPointF(item.x, item.y), QPointF(item.x2, item.y2)).normalized();
    QFontMetricsF fm(makeFont(item.font, item.size, item.bold, item.underline), &referenceDevice());
    return QRectF(item.x, item.y, widthMm(item.font, item.size, item.bold, item.underline, item.text),
                  pxToMm(fm.height()));
}

double Printer::textWidth(const QString &text) const {
    return widthMm(d->fontName, d->fontSize, d->bold, d->underline, text);
}

QStringList Printer::wrapped(const QString &text, double width) const {
    const auto fits = [&](const QString &t) { return textWidth(t) <= width + 1e-6; };
    if (fits(text)) return {text};
    // Words with the blanks before them: a line keeps the blanks between its words as they
    // were; the blanks where it breaks are dropped.
    QStringList lines;
    QString line;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text.at(i) == QLatin1Char(' ')) ++i;
        const QString gap = text.mid(start, i - start);
        const qsizetype wordStart = i;
        while (i < text.size() && text.at(i) != QLatin1Char(' ')) ++i;
        QString word = text.mid(wordStart, i - wordStart);
        if (word.isEmpty()) break;   // trailing blanks
        if (fits(line + gap + word)) {
            line += gap + word;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        // A word wider than the whole line goes on in pieces, at least one character each.
        while (!fits(word)) {
            const qsizetype n = qMax<qsizetype>(1, d->cut(word, width).size());
            lines << word.left(n);
            word = word.mid(n);
        }
        line = word;
    }
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

double Printer::textHeight(const QString &) const {
    return lineHeightMm(d->fontName, d->fontSize, d->bold, d->underline);
}

void Printer::line(double x1, double y1, double x2, double y2) {
    d->beginDrawing();
    PrintItem it = d->item(PrintItem::Line);
    it.x = x1;
    it.y = y1;
    it.x2 = x2;
    it.y2 = y2;
    d->add(it);
    d->x = x2;
    d->y = y2;
}

void Printer::box(double x1, double y1, double x2, double y2) {
    line(x1, y1, x1, y2);   // left
    line(x2, y1, x2, y2);   // right
    line(x1, y1, x2, y1);   // top
    line(x1, y2, x2, y2);   // bottom
}

void Printer::paintPicture(const QImage &image, double x, double y, double width, double height,
                           const QString &name) {
    d->beginDrawing();
    if (image.isNull()) return;
    const QSizeF natural = naturalSizeMm(image);
    PrintItem it = d->item(PrintItem::Picture);
    it.x = x;
    it.y = y;
    it.x2 = x + (width < 0 ? natural.width() : width);
    it.y2 = y + (height < 0 ? natural.height() : height);
    it.text = name;
    d->add(it, image);
}

void Printer::newPage() {
    d->beginDrawing();
    ++d->page;
    d->job.record.pages = d->page;
    d->x = d->y = 0;
}

int Printer::page() const { return d->page; }

QString Printer::endDoc() {
    if (!d->open) {
        d->reset();
        return QString();
    }
    Job job = d->job;
    d->reset();   // a failed job is gone too: the next printout starts afresh
    return emitJob(job);
}

void Printer::killDoc() {
    if (d->open && seam().enabled) {
        PrintJob cancelled = d->job.record;
        cancelled.cancelled = true;
        seam().jobs.append(cancelled);
        if (seam().watcher) seam().watcher(cancelled);
    }
    d->reset();
}

bool Printer::jobOpen() const { return d->open; }

QString Printer::printForm(QWidget *w) {
    if (!w) throw printerError(QStringLiteral("janela inexistente"));
    if (seam().enabled && seam().failAtDraw) {
        seam().failAtDraw = false;
        throw printerError(QStringLiteral("falha simulada"));
    }
    const QPixmap pix = w->grab();
    if (pix.isNull()) throw printerError(QStringLiteral("imagem da janela vazia"));
    QImage image = pix.toImage();
    const double dpr = pix.devicePixelRatio() > 0 ? pix.devicePixelRatio() : 1.0;
    // The window prints at its size on a 96-dpi screen, shrunk only when it exceeds the page.
    double wMm = image.width() / dpr / 96 * kMmPerInch;
    double hMm = image.height() / dpr / 96 * kMmPerInch;
    const double maxW = printableSize(Orientation::Portrait).width(),
                 maxH = printableSize(Orientation::Portrait).height();
    const double scale = qMin(1.0, qMin(maxW / wMm, maxH / hMm));
    Job job;
    job.record.orientation = Orientation::Portrait;
    job.record.pages = 1;
    PrintItem it;
    it.kind = PrintItem::Picture;
    it.page = 1;
    it.x2 = wMm * scale;
    it.y2 = hMm * scale;
    it.text = w->objectName();
    it.drawn = textsShown(w);
    job.record.items.append(it);
    job.images.append(image);
    return emitJob(job);
}

QString Printer::pdfFolder() {
    const QString fallback = ProgramFolder::path() + QStringLiteral("/impressos");
    const QString folder = Settings::value(QStringLiteral("Impressao/PastaPdf")).toString().trimmed();
    if (folder.isEmpty()) return fallback;
    if (QDir::isRelativePath(folder)) return QDir(ProgramFolder::path()).filePath(folder);
    return folder;
}

void Printer::setPdfNotifier(std::function<void(const QString &)> n) { notifier() = std::move(n); }
void Printer::setPdfOpener(std::function<void(const QString &)> o) { opener() = std::move(o); }

// --- PrintRun -------------------------------------------------------------------------------

PrintRun::PrintRun(const QString &title) {
    ++runState().depth;
    RunState &r = runState();
    if (r.title.isEmpty()) {
        r.title = title;
        if (!title.isEmpty()) m_titled = true;
    }
}

PrintRun::~PrintRun() {
    // A destructor lets nothing out: it may run while another error is on its way to the user.
    try {
        finish();
    } catch (...) {
    }
}

QString PrintRun::finish() {
    if (!m_open) return QString();
    RunState &r = runState();
    // Counted out before anything can fail, so no run stays open for the ones after it.
    m_open = false;
    if (m_titled) r.title.clear();
    if (--r.depth > 0) return QString();
    r.title.clear();
    r.printerLooked = false;
    r.printer = QPrinterInfo();
    r.onPaper = false;
    return closePdf();
}

bool PrintRun::onPaper() const { return m_open && runState().onPaper; }

void PrintRun::nameOpenRun(const QString &title) {
    RunState &r = runState();
    if (r.depth > 0 && r.title.isEmpty()) r.title = title;
}

// --- PrinterSeam ----------------------------------------------------------------------------

void PrinterSeam::enable(bool writePdf) {
    viewerBlocked() = true;
    seam().enabled = true;
    seam().writePdf = writePdf;
}

void PrinterSeam::disable() {
    seam().enabled = false;
    seam().writePdf = false;
    seam().failAtEnd = seam().failAtDraw = false;
}

bool PrinterSeam::enabled() { return seam().enabled; }
QList<PrintJob> PrinterSeam::jobs() { return seam().jobs; }
PrintJob PrinterSeam::lastJob() { return seam().jobs.isEmpty() ? PrintJob() : seam().jobs.last(); }

void PrinterSeam::clear() {
    seam().jobs.clear();
    seam().failAtEnd = seam().failAtDraw = false;
    seam().failAfterJobs = 0;
    Printer::instance().killDoc();
    seam().jobs.clear();
}

void PrinterSeam::setWatcher(std::function<void(const PrintJob &)> watcher) {
    seam().watcher = std::move(watcher);
}

void PrinterSeam::failNext(bool atDraw, int afterJobs) {
    if (afterJobs > 0) {
        seam().failAfterJobs = afterJobs;
        seam().failAfterAtDraw = atDraw;
        return;
    }
    if (atDraw)
        seam().failAtDraw = true;
    else
        seam().failAtEnd = true;
}

}  // namespace qv
