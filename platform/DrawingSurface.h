#pragma once
// Drawing on a window: a surface measured in millimetres from its top-left corner, on which the
// program prints text at a current position (as on the printer) and places its controls. The
// drawing stays until clear(), which leaves the controls alone; it is repainted whenever the
// window is uncovered or shown again.
//
// Test seam: drawn() lists what was drawn, in millimetres; mmRect() gives the exact measures a
// control was placed with.
#include <QList>
#include <QRectF>
#include <QString>
#include <QWidget>

namespace qv {

class DrawingSurface : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString text;
        double x = 0, y = 0;   // mm, top-left corner of the text
        QString font;
        double size = 0;       // points
        bool bold = false;
    };

    explicit DrawingSurface(QWidget *parent = nullptr);

    // Millimetres to pixels of the screen's design (96 dots per inch), to the nearest pixel.
    static int pixels(double mm);
    // Places a control at millimetres of the surface and keeps the exact measures.
    void place(QWidget *control, double left, double top, double width, double height);
    static QRectF mmRect(const QWidget *control);
    // Sets the surface's size in millimetres.
    void setSizeMm(double width, double height);

    void setFontName(const QString &name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setCurrentX(double mm) { m_x = mm; }
    void setCurrentY(double mm) { m_y = mm; }
    double currentX() const { return m_x; }
    double currentY() const { return m_y; }
    // Draws at the current position, then moves to the left edge of the next line.
    void print(const QString &text);
    void clear();
    QList<Item> drawn() const { return m_items; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QFont fontOf(const Item &item) const;
    QList<Item> m_items;
    QString m_font = QStringLiteral("MS Sans Serif");
    double m_size = 8.25;
    bool m_bold = false;
    double m_x = 0, m_y = 0;
};

}  // namespace qv
