#pragma once
// The display grid: a table of texts the program fills cell by cell and the user only looks at.
// Rows and columns count from 0; the first fixedRows() rows and fixedCols() columns are the
// heading cells, drawn in the fixed colours.
//
// The format text sets the heads and widths at once: "  Lote   |<Turma|>": each part between
// "|" is the head of one column, written into row 0 as it stands (blanks included), and the
// column is as wide as that text; a leading "<", "^" or ">" aligns the column left, centre or
// right and is not shown.
//
// Test seam: every reader below is public (text, alignment and colours of any cell, current
// cell, counts); tests find the grid by its objectName.
#include <QColor>
#include <QString>
#include <QWidget>

class QTableWidget;

namespace qv {

class DisplayGrid : public QWidget {
    Q_OBJECT
public:
    explicit DisplayGrid(QWidget *parent = nullptr);
    ~DisplayGrid() override;

    // Empties every cell's text; rows, columns, widths and alignments stay.
    void clear();
    void setFormatString(const QString &format);

    int rows() const;
    void setRows(int n);
    int cols() const;
    void setCols(int n);
    int fixedRows() const;
    void setFixedRows(int n);
    int fixedCols() const;
    void setFixedCols(int n);

    // The current cell.
    int row() const;
    void setRow(int r);
    int col() const;
    void setCol(int c);
    QString text() const;
    void setText(const QString &text);

    // "" for a cell outside the grid; writing outside the grid does nothing.
    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString &text);

    double colWidthMm(int c) const;
    void setColWidthMm(int c, double mm);
    // A column's alignment applies to its cells that have none of their own.
    Qt::Alignment colAlignment(int c) const;
    void setColAlignment(int c, Qt::Alignment a);
    Qt::Alignment cellAlignment(int r, int c) const;
    void setCellAlignment(int r, int c, Qt::Alignment a);

    void setForeColorFixed(const QColor &c);
    void setBackColorFixed(const QColor &c);
    void setForeColor(const QColor &c);
    void setBackColor(const QColor &c);
    void setGridColor(const QColor &c);
    // The area below the last row and right of the last column.
    void setBackColorBkg(const QColor &c);
    // What a cell is drawn with: a fixed cell in the fixed colours, any other in the others.
    QColor cellForeColor(int r, int c) const;
    QColor cellBackColor(int r, int c) const;

    QTableWidget *table() const;

private:
    void restyle();
    void restyleCell(int r, int c);
    bool inside(int r, int c) const;
    struct Private;
    Private *d;
};

}  // namespace qv
