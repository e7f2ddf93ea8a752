// Drawing on a window: text at the current position in millimetres, controls placed in
// millimetres, and a clear that leaves the controls alone.
#include "platform/DrawingSurface.h"

#include <QImage>
#include <QLineEdit>
#include <QtTest>

using namespace qv;

namespace {
// Counts pixels darker than grey 100 in a grab of the widget. Comparing counts tells whether text
// was painted or wiped.
int darkPixels(QWidget &w) {
    const QImage img = w.grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 100) ++n;
    return n;
}
}  // namespace

// Checks printing at the current millimetre position, placing child controls in millimetres, and
// that clear() wipes the drawing but not the controls.
class TestDrawingSurface : public QObject {
    Q_OBJECT
private slots:
    void drawsAtTheCurrentPositionAndMovesToTheNextLine() {
        DrawingSurface s;
        s.setSizeMm(100, 50);
        s.setFontName(QStringLiteral("MS Serif"));
        s.setFontSize(12);
        s.setCurrentX(50);
        // Text is printed at (50, 15) millimetres in a 12-point font.
        s.setCurrentY(15);
        s.print(QStringLiteral("Matemática"));
        // print() returns X to 0 and moves Y down one line. A 12-point line is a little over 4 mm,
        // so Y lands between 18 and 22.
        QCOMPARE(s.currentX(), 0.0);
        QVERIFY(s.currentY() > 18 && s.currentY() < 22);
        const auto items = s.drawn();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].text, QStringLiteral("Matemática"));
        QCOMPARE(QPointF(items[0].x, items[0].y), QPointF(50, 15));
        QCOMPARE(items[0].size, 12.0);
        // The widget's pixel width matches the 100 mm set through setSizeMm.
        QCOMPARE(s.width(), DrawingSurface::pixels(100));
    }

    void clearLeavesTheControls() {
        DrawingSurface s;
        s.setSizeMm(100, 50);
        auto *box = new QLineEdit;
        box->setObjectName(QStringLiteral("Text1"));
        // The arguments are left, top, width and height in millimetres. mmRect reports them back
        // exactly, while the pixel geometry comes from pixels().
        s.place(box, 10.6, 99.7, 8.2, 5.0);
        QCOMPARE(DrawingSurface::mmRect(box), QRectF(10.6, 99.7, 8.2, 5.0));
        QCOMPARE(box->geometry().top(), DrawingSurface::pixels(99.7));
        box->setText(QStringLiteral("8"));
        box->move(0, 200);   // out of the way of the drawing
        // This dark-pixel count, taken with the box moved away, is the empty-surface baseline.
        const int empty = darkPixels(s);
        s.setCurrentX(5);
        s.setCurrentY(5);
        s.print(QStringLiteral("Geografia"));
        QVERIFY(darkPixels(s) > empty);
        s.clear();
        QVERIFY(s.drawn().isEmpty());
        // clear() brings the count back to the baseline and empties drawn(), while the box keeps
        // its text.
        QCOMPARE(darkPixels(s), empty);
        QCOMPARE(s.findChild<QLineEdit *>(QStringLiteral("Text1"))->text(), QStringLiteral("8"));
    }
};

QTEST_MAIN(TestDrawingSurface)
#include "test_drawingsurface.moc"
