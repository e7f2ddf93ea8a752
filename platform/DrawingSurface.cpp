/*
 * Keeps a list of text items measured in millimetres and redraws all of them in paintEvent,
 * converting to screen pixels at 96 dots per inch. print records an item at the current position
 * with the current font settings, then moves to the next line by that font's height. place
 * positions child controls in whole pixels but stores their exact millimetre rectangle on the
 * control, so mmRect can give it back without rounding.
 */
#include "platform/DrawingSurface.h"

#include <QFontMetricsF>
#include <algorithm>
#include <QPainter>
#include <QVariant>
#include <cmath>

namespace qv {

namespace {
constexpr double PixelsPerMm = 96.0 / 25.4;
const char *const MmProperty = "qvMilimetros";
}  // namespace

DrawingSurface::DrawingSurface(QWidget *parent) : QWidget(parent) {}

// std::lround takes halves away from zero: 10 mm is 37.795 pixels, so 38.
int DrawingSurface::pixels(double mm) { return int(std::lround(mm * PixelsPerMm)); }

void DrawingSurface::place(QWidget *control, double left, double top, double width, double height) {
    control->setParent(this);
    // Width and height are kept at one pixel or more, so a measure under about 0.13 mm, which
    // rounds to 0, still gives the control a size.
    control->setGeometry(pixels(left), pixels(top), std::max(1, pixels(width)), std::max(1, pixels(height)));
    control->setProperty(MmProperty, QRectF(left, top, width, height));
}

// A null control gives an empty rectangle.
QRectF DrawingSurface::mmRect(const QWidget *control) {
    const QVariant v = control ? control->property(MmProperty) : QVariant();
    if (v.isValid()) return v.toRectF();
    if (!control) return {};
    // Used only for a control that place never saw: 38 pixels come back as about 10.05 mm, not the
    // 10 mm a placed control keeps.
    const QRect g = control->geometry();
    return QRectF(g.x() / PixelsPerMm, g.y() / PixelsPerMm, g.width() / PixelsPerMm, g.height() / PixelsPerMm);
}

void DrawingSurface::setSizeMm(double width, double height) {
    const QSize s(pixels(width), pixels(height));
    // The minimum size keeps layouts and scroll areas from shrinking the surface below the
    // drawing's size.
    setMinimumSize(s);
    resize(s);
}

void DrawingSurface::setFontName(const QString &name) { m_font = name; }
void DrawingSurface::setFontSize(double points) { m_size = points; }
void DrawingSurface::setFontBold(bool on) { m_bold = on; }

QFont DrawingSurface::fontOf(const Item &item) const {
    QFont f(item.font);
    f.setPointSizeF(item.size);
    f.setBold(item.bold);
    return f;
}

void DrawingSurface::print(const QString &text) {
    Item it{text, m_x, m_y, m_font, m_size, m_bold};
    m_items.append(it);
    const QFontMetricsF fm(fontOf(it), this);
    m_x = 0;
    // The font height in pixels becomes millimetres, so the next print starts one line lower at
    // the left edge.
    m_y += fm.height() / PixelsPerMm;
    update();
}

void DrawingSurface::clear() {
    m_items.clear();
    update();
}

void DrawingSurface::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setPen(Qt::black);
    for (const Item &it : m_items) {
        p.setFont(fontOf(it));
        const QFontMetricsF fm(p.font(), this);
        // drawText takes a baseline, so the ascent is added to the stored top edge.
        p.drawText(QPointF(it.x * PixelsPerMm, it.y * PixelsPerMm + fm.ascent()), it.text);
    }
}

}  // namespace qv
