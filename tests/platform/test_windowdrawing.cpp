// Drawing on a window: positions in millimetres, the next line after a text, clearing that leaves
// the controls, and the texts painted again when the window is shown anew.
#include "platform/WindowDrawing.h"

#include <QImage>
#include <QPushButton>
#include <QtTest>

using qv::WindowDrawing;
using qv::WindowDrawingSeam;

class TestWindowDrawing : public QObject {
    Q_OBJECT

    static int darkPixels(QWidget *w, const QRect &area) {
        const QImage img = w->grab(area).toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += qGray(img.pixel(x, y)) < 100;
        return n;
    }

private slots:
    void textsAndNextLine() {
        QWidget janela;
        janela.resize(500, 400);
        auto *d = new WindowDrawing(&janela);
        d->setFontName(QStringLiteral("Courier"));
        d->setFontSize(8);
        d->setFontBold(true);
        d->setForeColor(Qt::blue);
        d->printAt(15, 10, QStringLiteral("Erro"));
        QCOMPARE(d->currentX(), 0.0);
        QVERIFY(d->currentY() > 12 && d->currentY() < 16);   // one 8-point line
        d->setCurrentX(15);
        d->print(QStringLiteral("----"));
        const QList<qv::DrawnText> t = WindowDrawingSeam::texts(&janela);
        QCOMPARE(t.size(), 2);
        QCOMPARE(t[0].x, 15.0);
        QCOMPARE(t[0].y, 10.0);
        QCOMPARE(t[0].font, QStringLiteral("Courier"));
        QCOMPARE(t[0].size, 8.0);
        QVERIFY(t[0].bold);
        QCOMPARE(t[0].color, QColor(Qt::blue));
        QCOMPARE(t[1].y, 10 + d->textHeight());
        QVERIFY(WindowDrawingSeam::find(&janela, QStringLiteral("----")));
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
        QVERIFY(darkPixels(&janela, area) > 20);
        // Hidden and shown again (covered and uncovered): the text is painted again.
        janela.hide();
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY(darkPixels(&janela, area) > 20);
        d->clear();
        QCOMPARE(darkPixels(&janela, area), 0);
        QVERIFY(WindowDrawingSeam::texts(&janela).isEmpty());
        QCOMPARE(botao->parentWidget(), &janela);
        QVERIFY(botao->isVisible());
        QCOMPARE(d->currentY(), 0.0);
    }
};

QTEST_MAIN(TestWindowDrawing)
#include "test_windowdrawing.moc"
