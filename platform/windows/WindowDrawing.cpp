/*
 * Records each text drawn as a DrawnText in millimetres and paints the whole list again in
 * paintEvent, as a child widget of the window that lets the mouse through until a control is
 * placed on it. Millimetres become pixels through the widget's logical vertical DPI over 25.4,
 * both for texts and for placed controls. Until setSizeMm, an event filter on the window keeps the
 * drawing at the window's size and lowered below its other children. print and printFitted append
 * a text and move the position to X 0, one line of the current font lower; clear empties the list.
 * WindowDrawingSeam finds the drawing as the window's direct WindowDrawing child.
 */
#include "platform/windows/WindowDrawing.h"

#include "platform/printing/Fonts.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {
constexpr double MmPerInch = 25.4;
// Dynamic property on a placed control holding the exact millimetre rectangle it was placed with.
const char *const MmProperty = "qvMilimetros";
}  // namespace

WindowDrawing::WindowDrawing(QWidget *window) : QWidget(window) {
    setObjectName(QStringLiteral("qvDesenho"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    m_font = window->font().family();
    // A font sized in pixels reports a point size of -1, so 8.25 points is used then.
    m_size = window->font().pointSizeF() > 0 ? window->font().pointSizeF() : 8.25;
    m_bold = window->font().bold();
    setGeometry(window->rect());
    // Lowered so the window's controls, created before or after, stay above the texts.
    lower();
    window->installEventFilter(this);
}

void WindowDrawing::setSizeMm(double width, double height) {
    parentWidget()->removeEventFilter(this);
    // At 96 dpi (3.7795 px per mm) 50 mm becomes 189 pixels.
    const QSize s(pixels(width), pixels(height));
    setMinimumSize(s);
    resize(s);
}

void WindowDrawing::place(QWidget *control, double left, double top, double width, double height) {
    // Controls on the drawing take the mouse, so the drawing no longer lets it through.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    control->setParent(this);
    // At least one pixel each way: 0.1 mm at 96 dpi rounds to 0, kept at 1.
    control->setGeometry(pixels(left), pixels(top), std::max(1, pixels(width)), std::max(1, pixels(height)));
    control->setProperty(MmProperty, QRectF(left, top, width, height));
}

QRectF WindowDrawing::mmRect(const QWidget *control) {
    if (!control) return {};
    const QVariant v = control->property(MmProperty);
    if (v.isValid()) return v.toRectF();
    // A control not placed here is measured from its pixel geometry: at 96 dpi a width of 189
    // pixels reads back as 50.006 mm.
    const double k = control->logicalDpiY() / MmPerInch;
    const QRect g = control->geometry();
    return QRectF(g.x() / k, g.y() / k, g.width() / k, g.height() / k);
}

void WindowDrawing::setFontName(const QString &name) { m_font = name; }
void WindowDrawing::setFontSize(double points) { m_size = points; }
void WindowDrawing::setFontBold(bool on) { m_bold = on; }
void WindowDrawing::setForeColor(const QColor &color) { m_color = color; }

double WindowDrawing::pixelsPerMm() const { return logicalDpiY() / MmPerInch; }
int WindowDrawing::pixels(double mm) const { return int(std::lround(mm * pixelsPerMm())); }

QFont WindowDrawing::fontOf(const DrawnText &t) const { return fontFor(t.font, t.size, t.bold); }

double WindowDrawing::textHeight() const {
    DrawnText probe;
    probe.font = m_font;
    probe.size = m_size;
    probe.bold = m_bold;
    // One line of the current font in mm; the const_cast is needed because QFontMetricsF takes a
    // non-const paint device.
    return QFontMetricsF(fontOf(probe), const_cast<WindowDrawing *>(this)).height() / pixelsPerMm();
}

void WindowDrawing::print(const QString &text) {
    // Font, size and colour are copied as they are now, so later setter calls do not change texts
    // already drawn.
    m_texts.append({m_x, m_y, text, m_font, m_size, m_bold, m_color});
    m_y += textHeight();
    m_x = 0;
    update();
}

void WindowDrawing::printFitted(const QString &text, double width) {
    DrawnText t{m_x, m_y, text, m_font, m_size, m_bold, m_color};
    const auto widthAt = [&](double points) {
        t.size = points;
        return extent(t).width();
    };
    // widthAt measures the text in mm at a given point size; fittingSize chooses the size from the
    // current size, the cell width and that measure.
    t.size = fittingSize(m_size, width, widthAt);
    while (!t.text.isEmpty() && extent(t).width() > width + 1e-6) t.text.chop(1);
    // The next line comes from the current font, not the reduced size, so it lands where print()
    // would put it.
    const double lineHeight = textHeight();
    m_texts.append(t);
    m_y += lineHeight;
    m_x = 0;
    update();
}

QRectF WindowDrawing::extent(const DrawnText &t) const {
    const QFontMetricsF m(fontOf(t), const_cast<WindowDrawing *>(this));
    const double k = pixelsPerMm();
    return QRectF(t.x, t.y, m.horizontalAdvance(t.text) / k, m.height() / k);
}

void WindowDrawing::printAt(double x, double y, const QString &text) {
    m_x = x;
    m_y = y;
    print(text);
}

void WindowDrawing::clear() {
    m_texts.clear();
    m_x = m_y = 0;
    update();
}

void WindowDrawing::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const double k = pixelsPerMm();
    for (const DrawnText &t : std::as_const(m_texts)) {
        const QFont f = fontOf(t);
        p.setFont(f);
        p.setPen(t.color);
        const QFontMetricsF m(f, this);
        // A text's y is its top, so the baseline is the top in pixels plus the font's ascent.
        p.drawText(QPointF(t.x * k, t.y * k + m.ascent()), t.text);
    }
}

bool WindowDrawing::eventFilter(QObject *watched, QEvent *e) {
    // The drawing follows the window's size and stays under its controls.
    if (watched == parentWidget() && e->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        lower();
    }
    return QWidget::eventFilter(watched, e);
}

WindowDrawing *WindowDrawingSeam::of(const QWidget *window) {
    // Only a direct child is found; with several, the first one.
    return window ? window->findChild<WindowDrawing *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QList<DrawnText> WindowDrawingSeam::texts(const QWidget *window) {
    const WindowDrawing *d = of(window);
    return d ? d->texts() : QList<DrawnText>();
}

const DrawnText *WindowDrawingSeam::find(const QWidget *window, const QString &text) {
    const WindowDrawing *d = of(window);
    if (!d) return nullptr;
    for (const DrawnText &t : d->texts())
        if (t.text == text) return &t;
    return nullptr;
}

}  // namespace qv
