/*
 * Exercises a display-only grid. A bar-separated format string sets the column count, heads,
 * widths and alignments. Cells are read and written by row and column, or at the current cell, and
 * clear() empties the text but keeps the rows and columns. Fixed rows and columns take their own
 * foreground colour, which also reaches rows added later.
 */
#include "platform/windows/DisplayGrid.h"

#include <QtTest>

using qv::DisplayGrid;

class TestDisplayGrid : public QObject {
    Q_OBJECT
private slots:
    void formatTextSetsHeadsWidthsAndAlignment() {
        DisplayGrid g;
        // Four fields lie between the bars. As the checks below show, the markers <, ^ and > set
        // left, centre and right alignment, the first head keeps its blanks, and the last head is
        // empty.
        g.setFormatString(QStringLiteral("  Lote     |<Turma|^Meio|>"));
        QCOMPARE(g.cols(), 4);
        QCOMPARE(g.textMatrix(0, 0), QStringLiteral("  Lote     "));
        QCOMPARE(g.textMatrix(0, 1), QStringLiteral("Turma"));
        QCOMPARE(g.textMatrix(0, 3), QString());
        // The column under the longer head comes out wider than the one under the empty head.
        QVERIFY(g.colWidthMm(0) > g.colWidthMm(3));
        QCOMPARE(g.cellAlignment(1, 1) & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
        QCOMPARE(g.cellAlignment(1, 2) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        QCOMPARE(g.cellAlignment(1, 3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        // An alignment set on one cell overrides its column's alignment for that cell only. Row 2
        // of the same column stays right-aligned.
        g.setCellAlignment(1, 3, Qt::AlignLeft);
        QCOMPARE(g.cellAlignment(1, 3), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(g.cellAlignment(2, 3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    }

    void cellsCurrentCellAndClear() {
        DisplayGrid g;
        g.setCols(3);
        g.setRows(4);
        g.setTextMatrix(2, 1, QStringLiteral("7,5"));
        g.setTextMatrix(9, 9, QStringLiteral("fora"));   // outside: ignored
        QCOMPARE(g.textMatrix(2, 1), QStringLiteral("7,5"));
        QCOMPARE(g.textMatrix(9, 9), QString());
        g.setRow(3);
        g.setCol(2);
        // setText writes at the current cell, which is (3, 2) here.
        g.setText(QStringLiteral("x"));
        QCOMPARE(g.textMatrix(3, 2), QStringLiteral("x"));
        QCOMPARE(g.row(), 3);
        g.setRows(2);   // shrinking keeps the current row inside the grid
        QCOMPARE(g.row(), 1);
        g.clear();
        QCOMPARE(g.textMatrix(1, 1), QString());
        // clear() keeps two rows and three columns, the row count being the one left by the
        // earlier shrink.
        QCOMPARE(g.rows(), 2);
        QCOMPARE(g.cols(), 3);
    }

    void fixedCellsTakeTheFixedColours() {
        DisplayGrid g;
        g.setCols(3);
        g.setRows(3);
        // Row 0 and columns 0 and 1 are fixed. (0,2) is fixed by its row, (2,1) by its column, and
        // (2,2) is a normal cell.
        g.setFixedRows(1);
        g.setFixedCols(2);
        g.setForeColorFixed(QColor(0, 128, 0));
        g.setForeColor(Qt::blue);
        QCOMPARE(g.cellForeColor(0, 2), QColor(0, 128, 0));
        QCOMPARE(g.cellForeColor(2, 1), QColor(0, 128, 0));
        QCOMPARE(g.cellForeColor(2, 2), QColor(Qt::blue));
        g.setRows(5);   // rows added later are styled too
        // Row 4 did not exist when the fixed colour was set, yet it is given the fixed colour.
        QCOMPARE(g.cellForeColor(4, 0), QColor(0, 128, 0));
    }
};

QTEST_MAIN(TestDisplayGrid)
#include "test_displaygrid.moc"
