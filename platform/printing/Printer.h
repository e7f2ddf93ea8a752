#pragma once
// "The default printer": a page laid out in millimetres from the top-left of the printable area,
// A4 portrait or landscape per job, a current font and a current position. Nothing reaches the
// printer until endDoc(). Without an installed printer each job becomes a PDF file in the
// settings' PDF folder, and the user is told its name; the jobs of one user action, held in a
// print run (platform/printing/PrintRun.h), become the pages of one PDF instead, told and opened once.
// Failures (no printer and no writable PDF folder, a job the device refuses) throw qv::Error
// with err::Printer (482), so the callers can show "Impressora desligada.".
//
// Test seam: PrinterSeam::enable() records every job instead of printing (optionally still
// writing the PDF); tests read back jobs, pages and items.
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

namespace qv {

enum class Orientation { Portrait, Landscape };

struct PrintItem {
    enum Kind { Text, Line, Picture };
    Kind kind = Text;
    int page = 1;            // 1-based
    double x = 0, y = 0;     // mm: text top-left, line start, picture top-left
    double x2 = 0, y2 = 0;   // mm: line end, picture bottom-right
    QString text;            // text; picture: its name or description
    QString font;            // font name as the program asked for it
    double size = 0;         // points
    bool bold = false;
    bool underline = false;
    // A text printed only in part (cut at the printable area's edge or in its cell): the whole
    // text it was asked to print. Empty when every character was printed.
    QString uncut;
    // A line of a text broken across lines (a value too long for its cell): the whole text.
    QString partOf;
    // A window printed as a picture: the texts it showed (labels, buttons, frames), as drawn.
    QStringList drawn;
};

struct PrintJob {
    Orientation orientation = Orientation::Portrait;
    int pages = 0;
    QList<PrintItem> items;
    QString pdfPath;         // where the job was written as PDF, if it was
    bool cancelled = false;
    QList<PrintItem> onPage(int page) const;
    QStringList texts() const;           // every text in drawing order
    const PrintItem *findText(const QString &text) const;   // first item with exactly this text
    const PrintItem *findTextStarting(const QString &prefix) const;
};

class Printer {
public:
    static Printer &instance();

    // Orientation of the current job (only before anything is drawn on it); each new job starts
    // portrait.
    void setOrientation(Orientation o);
    Orientation orientation() const;

    void setFontName(const QString &name);   // e.g. "Times New Roman", mapped to installed fonts
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontUnderline(bool on);
    QString fontName() const;
    double fontSize() const;
    bool fontBold() const;

    double currentX() const;   // mm
    double currentY() const;   // mm
    void setCurrentX(double mm);
    void setCurrentY(double mm);

    // Prints at the current position, then moves to column 0 of the next line of the current
    // font (the old Print statement). A text that would cross the right edge of the printable
    // area is cut there, whole characters kept, as the device would cut it (print and
    // printInline). `partOf`: the whole text this line is a part of, when the caller broke it.
    void print(const QString &text, const QString &partOf = QString());
    // Prints a value in a cell `width` mm wide that starts at the current position, then moves
    // as print() does: a value too wide is printed in a smaller size of the font, and what still
    // does not fit is cut, whole characters kept, so it never runs into the next cell.
    void printFitted(const QString &text, double width, const QString &partOf = QString());
    // Prints at the current position and leaves the position right after the text (Print with
    // a trailing ";").
    void printInline(const QString &text);
    double textWidth(const QString &text) const;   // mm in the current font
    // `text` parted into lines no wider than `width` mm in the current font, broken at blanks
    // (the blanks at a break dropped); a word wider than a line is broken between characters.
    // An empty text gives one empty line.
    QStringList wrapped(const QString &text, double width) const;
    double textHeight(const QString &text = QStringLiteral("X")) const;

    void line(double x1, double y1, double x2, double y2);
    // A box as four lines: left side, right side, top side, bottom side.
    void box(double x1, double y1, double x2, double y2);
    // A picture at its natural size (width/height < 0) or scaled to the given size in mm.
    void paintPicture(const QImage &image, double x, double y, double width = -1,
                      double height = -1, const QString &name = QString());
    void newPage();
    int page() const;          // current page number, 1-based
    // Ends the job and sends it (or writes its PDF; in a print run, the run's). Returns its path.
    QString endDoc();
    void killDoc();            // cancels the job; nothing is printed
    bool jobOpen() const;

    // Prints the image of a window's client area as a job of its own (one page).
    QString printForm(QWidget *w);

    // The printable area in mm: A4 in that orientation less the unprintable border.
    static QSizeF printableSize(Orientation o);
    // Where an item of a recorded job reaches on its page, in mm from the printable area's
    // top-left: a text's box in its font, a line's or a picture's rectangle.
    static QRectF extent(const PrintItem &item);

    // Where a PDF job goes (settings "Impressao/PastaPdf", default a folder "impressos" beside
    // the database).
    static QString pdfFolder();
    // Called with the PDF path after a job was written as a file; the main window shows it in
    // its status bar. Default: nothing.
    static void setPdfNotifier(std::function<void(const QString &)> notifier);
    // A job written as a PDF is then opened in the system's PDF viewer, when one is installed
    // and the setting "Impressao/AbrirPdf" (default true) allows it; never once PrinterSeam has
    // been enabled. setPdfOpener puts another opener in the viewer's place (also under the seam);
    // an empty function brings the viewer back.
    static void setPdfOpener(std::function<void(const QString &)> opener);

private:
    Printer();
    struct Impl;
    Impl *d;
};

class PrinterSeam {
public:
    // Records jobs instead of printing. writePdf also writes each job's PDF (for pdftotext).
    static void enable(bool writePdf = false);
    static void disable();
    static bool enabled();
    static QList<PrintJob> jobs();
    static PrintJob lastJob();
    static void clear();
    // The next endDoc() (or the next drawing call, when atDraw) throws err::Printer; with
    // afterJobs, the same once that many more jobs have ended (the second of two jobs fails).
    static void failNext(bool atDraw = false, int afterJobs = 0);
    // Also told every job as it is recorded, whatever clear() forgets later (empty: nobody).
    static void setWatcher(std::function<void(const PrintJob &)> watcher);
};

}  // namespace qv
