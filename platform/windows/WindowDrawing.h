#pragma once
// Drawing on a window: texts placed at a current X and Y in millimetres (the top of the text), in a
// font name, size, bold and colour of the drawing's own, under the window's controls. Each text
// leaves the position at X 0 on the next text line of its font, as the old Print did. Clearing
// removes the texts and leaves the controls alone. The texts are kept and painted again whenever
// the window is uncovered.
//
// A drawing either covers its whole window, below the window's own controls, or is given a size
// of its own in millimetres (setSizeMm) and holds controls placed on it in millimetres (place).
//
// Test seam: WindowDrawingSeam reads back every text drawn since the last clearing, with its
// position, font and colour; mmRect() gives the exact measures a control was placed with.
#include <QColor>
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace qv {

struct DrawnText {
    double x = 0, y = 0;   // mm, top-left of the text
    QString text;
    QString font;          // the name as asked for
    double size = 0;       // points
    bool bold = false;
    QColor color;
};

class WindowDrawing : public QWidget {
    Q_OBJECT
public:
    // Covers the whole of `window`, below its controls; starts in the window's font, black.
    explicit WindowDrawing(QWidget *window);

    // Gives the drawing a size of its own in millimetres: it no longer follows the window's size
    // and may stand in the window's layout beside other controls.
    void setSizeMm(double width, double height);
    // Places a control on the drawing at millimetres, above the texts, and keeps the exact measures.
    void place(QWidget *control, double left, double top, double width, double height);
    static QRectF mmRect(const QWidget *control);

    void setFontName(const QString &name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setForeColor(const QColor &color);
    QString fontName() const { return m_font; }
    double fontSize() const { return m_size; }
    bool fontBold() const { return m_bold; }

    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    void setCurrentX(double mm) { m_x = mm; }
    void setCurrentY(double mm) { m_y = mm; }
    // Draws at the current position, then moves to X 0 on the next text line.
    void print(const QString &text);
    // Draws a value in a cell `width` mm wide from the current position, then moves as print()
    // does: too wide, it is drawn smaller, and what still does not fit is cut (whole characters).
    void printFitted(const QString &text, double width);
    // Draws at (x, y); the same as setting the position and printing.
    void printAt(double x, double y, const QString &text);
    double textHeight() const;   // mm, one text line of the current font
    // Removes every text and goes back to (0, 0).
    void clear();

    const QList<DrawnText> &texts() const { return m_texts; }
    // Where a drawn text reaches, in mm from the drawing's top-left.
    QRectF extent(const DrawnText &t) const;
    double pixelsPerMm() const;
    // Millimetres to whole pixels of this drawing.
    int pixels(double mm) const;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QFont fontOf(const DrawnText &t) const;
    QList<DrawnText> m_texts;
    QString m_font;
    double m_size = 8.25;
    bool m_bold = false;
    QColor m_color = Qt::black;
    double m_x = 0, m_y = 0;
};

class WindowDrawingSeam {
public:
    // The drawing of a window (its WindowDrawing child), or nullptr.
    static WindowDrawing *of(const QWidget *window);
    // Every text drawn on the window since the last clearing, in drawing order.
    static QList<DrawnText> texts(const QWidget *window);
    // The first text drawn exactly so, or nullptr.
    static const DrawnText *find(const QWidget *window, const QString &text);
};

}  // namespace qv
