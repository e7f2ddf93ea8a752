// Drawing on a window: positions in millimetres, the next line after a text, clearing that leaves
// the controls, the texts painted again when the window is shown anew, and a drawing of its own
// size holding controls placed in millimetres.
#include "platform/windows/WindowDrawing.h"

#include <QCheckBox>
#include <QImage>
#include <QPushButton>
#include <QtTest>

using qv::WindowDrawing;
using qv::WindowDrawingSeam;

// Each test builds its own top-level QWidget and gives it a WindowDrawing parented to that window,
// so the drawing is destroyed with the window when the slot returns. Drawn texts are checked in
// two ways: through WindowDrawingSeam's record and by grabbing pixels.
class TestWindowDrawing : public QObject {
    Q_OBJECT

    static int darkPixels(QWidget *w, const QRect &area) {
        // grab renders the widget with its children, so any control inside `area` also adds
        // pixels. A pixel counts when its gray level is below 100, and the tests require more than
        // 20 of them so that stray antialiasing alone cannot pass.
        const QImage img = w->grab(area).toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 100;
        return n;
    }

    // The rightmost column of `area` with a dark pixel, or -1.
    static int rightmostDark(QWidget *w, const QRect &area) {
        const QImage img = w->grab(area).toImage();
        // Columns are scanned from the right and the first column holding a dark pixel is
        // returned, so the result is the text's right edge relative to the area's left side. A
        // blank area lets both loops finish and return -1.
        for (int x = img.width() - 1; x >= 0; --x)
            for (int y = 0; y < img.height(); ++y)
                if (qGray(img.pixel(x, y)) < 100) return x;
        return -1;
    }

private slots:
    void textsAndNextLine_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QPointF>("at");
        // Both bounds are exclusive and in the same millimetres as `at`. For example, Courier 8
        // printed at y 10 must leave currentY between 12 and 16.
        QTest::addColumn<double>("nextAbove");   // where the next line starts, within these
        QTest::addColumn<double>("nextBelow");
        QTest::newRow("fixed pitch, bold, blue")
            << QStringLiteral("Courier") << 8.0 << true << QColor(Qt::blue) << QPointF(15, 10) << 12.0 << 16.0;
        QTest::newRow("serif, plain, black")
            << QStringLiteral("MS Serif") << 12.0 << false << QColor(Qt::black) << QPointF(50, 15) << 18.0 << 22.0;
    }
    void textsAndNextLine() {
        QFETCH(QString, font);
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(QColor, color);
        QFETCH(QPointF, at);
        QFETCH(double, nextAbove);
        QFETCH(double, nextBelow);
        QWidget janela;
        janela.resize(500, 400);
        auto *d = new WindowDrawing(&janela);
        d->setFontName(font);
        d->setFontSize(size);
        d->setFontBold(bold);
        d->setForeColor(color);
        d->printAt(at.x(), at.y(), QStringLiteral("Matemática"));
        // printAt moves the current position to the start of the next line, so x returns to 0 and
        // y lies one font line below the text.
        QCOMPARE(d->currentX(), 0.0);
        QVERIFY(d->currentY() > nextAbove && d->currentY() < nextBelow);   // one line of the font
        // print draws at the current position, so x is set back by hand. The check on t[1].y then
        // shows that y advanced by exactly textHeight.
        d->setCurrentX(at.x());
        d->print(QStringLiteral("----"));
        const QList<qv::DrawnText> t = WindowDrawingSeam::texts(&janela);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].text, QStringLiteral("Matemática"));
        QCOMPARE(QPointF(t[0].x, t[0].y), at);
        QCOMPARE(t[0].font, font);
        QCOMPARE(t[0].size, size);
        QCOMPARE(t[0].bold, bold);
        QCOMPARE(t[0].color, color);
        QCOMPARE(t[1].y, at.y() + d->textHeight());
        QVERIFY(WindowDrawingSeam::find(&janela, QStringLiteral("----")));
    }

    // Only the old fixed-pitch name is drawn in a fixed-pitch font: a missing proportional font
    // falls back to a proportional one.
    void fixedPitchOnlyForCourier_data() {
        QTest::addColumn<QString>("font");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("Courier") << QStringLiteral("Courier") << true;
        QTest::newRow("Verdana") << QStringLiteral("Verdana") << false;
        QTest::newRow("Ms Serif") << QStringLiteral("Ms Serif") << false;
    }
    void fixedPitchOnlyForCourier() {
        QFETCH(QString, font);
        QFETCH(bool, fixed);
        QWidget janela;
        janela.resize(600, 200);
        auto *d = new WindowDrawing(&janela);
        d->setFontName(font);
        d->setFontSize(14);
        d->printAt(0, 0, QStringLiteral("iiiiiiiiii"));
        d->printAt(0, 20, QStringLiteral("MMMMMMMMMM"));
        // The narrow run and the wide run are printed 20 mm apart and grabbed in separate bands of
        // that height. In a fixed-pitch font their right edges nearly match: largas 200 and
        // estreitas 190 gives 10 < 40, so it counts as fixed. In a proportional font, 200 and 60
        // gives 140, so it does not.
        const int estreitas = rightmostDark(&janela, QRect(0, 0, 600, d->pixels(20)));
        const int largas = rightmostDark(&janela, QRect(0, d->pixels(20), 600, d->pixels(20)));
        QVERIFY(estreitas > 0 && largas > 0);
        QCOMPARE(largas - estreitas < largas / 5, fixed);
    }

    void clearingKeepsControlsAndRepaints() {
        QWidget janela;
        janela.resize(400, 300);
        auto *botao = new QPushButton(QStringLiteral("Imprime"), &janela);
        botao->setGeometry(300, 250, 80, 30);
        auto *d = new WindowDrawing(&janela);
        d->setFontSize(14);
        d->printAt(5, 5, QStringLiteral("MMMMMMMM"));
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        const QRect area(0, 0, 250, 80);
        // Pixels are read only after the window is exposed, because grab must see what has
        // actually been painted.
        QVERIFY(darkPixels(&janela, area) > 20);
        // Hidden and shown again (covered and uncovered): the text is painted again.
        janela.hide();
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(darkPixels(&janela, area) > 20);
        // clear must blank the painted area and empty the seam's record. The button, placed
        // outside the area, must stay a visible child, and the current position must return to 0.
        d->clear();
        QCOMPARE(darkPixels(&janela, area), 0);
        QVERIFY(WindowDrawingSeam::texts(&janela).isEmpty());
        QCOMPARE(botao->parentWidget(), &janela);
        QVERIFY(botao->isVisible());
        QCOMPARE(d->currentY(), 0.0);
    }

    void ownSizeHoldsPlacedControls() {
        QWidget janela;
        janela.resize(600, 400);
        auto *d = new WindowDrawing(&janela);
        // The drawing is fixed at 100 by 50 mm. place takes millimetres and mmRect must give back
        // the same fractional rectangle, while the pixel geometry follows pixels().
        d->setSizeMm(100, 50);
        auto *marca = new QCheckBox;
        marca->setObjectName(QStringLiteral("chkBase_0"));
        d->place(marca, 10.6, 30.5, 5.0, 5.0);
        QCOMPARE(WindowDrawing::mmRect(marca), QRectF(10.6, 30.5, 5.0, 5.0));
        QCOMPARE(marca->geometry().top(), d->pixels(30.5));
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        // Resizing the window must not stretch the drawing.
        janela.resize(700, 500);   // the drawing keeps its own size
        QCOMPARE(d->size(), QSize(d->pixels(100), d->pixels(50)));
        // A click on the window reaches the control placed on the drawing.
        QTest::mouseClick(janela.windowHandle(), Qt::LeftButton, {},
                          marca->mapTo(&janela, marca->rect().center()));
        // The click lands at the checkbox's centre mapped to window coordinates. The box being
        // checked shows that the drawing does not swallow clicks over the controls placed on it.
        QVERIFY(marca->isChecked());
        const QRect area(0, 0, d->pixels(100), d->pixels(25));
        d->setFontSize(12);
        d->printAt(5, 5, QStringLiteral("Geografia"));
        QVERIFY(darkPixels(&janela, area) > 20);
        d->clear();
        QCOMPARE(darkPixels(&janela, area), 0);
        // After clear, the checkbox can still be found by name among the drawing's children and
        // keeps its state, so clearing removes only drawn texts.
        QCOMPARE(d->findChild<QCheckBox *>(QStringLiteral("chkBase_0")), marca);
        QVERIFY(marca->isChecked());
    }
};

QTEST_MAIN(TestWindowDrawing)
#include "test_windowdrawing.moc"
