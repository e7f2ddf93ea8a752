/*
 * Wraps a QTableWidget as a grid of texts the user cannot edit, with its headers hidden, one
 * selectable cell at a time, and an item made by the grid for each cell. The current cell is kept
 * in Private and mirrored from the table's currentCellChanged. Colours live in Private and
 * alignments in two hashes, one per column and one per cell. restyleCell applies them to one item
 * and restyle to all, so every colour or alignment setter ends in one of them. setFormatString
 * sizes the columns and writes the heads into row 0.
 */
#include "platform/windows/DisplayGrid.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {

struct DisplayGrid::Private {
    QTableWidget *table = nullptr;
    QString format;
    int fixedRows = 1;
    int fixedCols = 1;
    int row = 0;
    int col = 0;
    QHash<int, Qt::Alignment> colAlign;
    QHash<quint64, Qt::Alignment> cellAlign;
    QColor foreFixed = QColor(0, 0, 0);
    QColor backFixed = QColor(192, 192, 192);
    QColor fore = QColor(0, 0, 0);
    QColor back = QColor(255, 255, 255);
    QColor grid = QColor(128, 128, 128);
    QColor bkg = QColor(128, 128, 128);

    // Puts the row in the high 32 bits and the column in the low 32, through quint32 so a negative
    // column cannot spill into the row bits; key(2, 3) is 0x0000000200000003.
    static quint64 key(int r, int c) { return (quint64(quint32(r)) << 32) | quint32(c); }
};

DisplayGrid::DisplayGrid(QWidget *parent) : QWidget(parent), d(new Private) {
    d->table = new QTableWidget(2, 2, this);
    d->table->setObjectName(QStringLiteral("displayGridTable"));
    d->table->horizontalHeader()->hide();
    d->table->verticalHeader()->hide();
    d->table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->table->setSelectionMode(QAbstractItemView::SingleSelection);
    d->table->setSelectionBehavior(QAbstractItemView::SelectItems);
    d->table->setWordWrap(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(d->table);
    setFocusProxy(d->table);
    // The table reports -1 when it has no current cell (no rows, say); that is ignored, so row()
    // and col() keep the last real cell.
    connect(d->table, &QTableWidget::currentCellChanged, this, [this](int r, int c) {
        if (r >= 0 && c >= 0) {
            d->row = r;
            d->col = c;
        }
    });
    restyle();
}

DisplayGrid::~DisplayGrid() { delete d; }

QTableWidget *DisplayGrid::table() const { return d->table; }

bool DisplayGrid::inside(int r, int c) const {
    return r >= 0 && c >= 0 && r < d->table->rowCount() && c < d->table->columnCount();
}

void DisplayGrid::clear() {
    for (int r = 0; r < d->table->rowCount(); ++r)
        for (int c = 0; c < d->table->columnCount(); ++c)
            if (QTableWidgetItem *item = d->table->item(r, c)) item->setText(QString());
}

// For "  Lote   |<Turma|>" there are three columns. Column 0 keeps its head with the blanks,
// column 1 is aligned left with head "Turma", and column 2 is aligned right with an empty head and
// the 12-pixel least width. Rows already there stay.
void DisplayGrid::setFormatString(const QString &format) {
    d->format = format;
    const QStringList parts = format.split(QLatin1Char('|'));
    setCols(int(parts.size()));
    // Row 0 must exist and be a heading row before the heads go in, since setTextMatrix ignores a
    // cell outside the grid.
    if (d->fixedRows < 1) setFixedRows(1);
    if (rows() < 1) setRows(1);
    const QFontMetrics metrics(d->table->font());
    for (int c = 0; c < parts.size(); ++c) {
        QString head = parts[c];
        if (head.startsWith(QLatin1Char('<'))) {
            setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
            head.remove(0, 1);
        } else if (head.startsWith(QLatin1Char('^'))) {
            setColAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
            head.remove(0, 1);
        } else if (head.startsWith(QLatin1Char('>'))) {
            setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            head.remove(0, 1);
        }
        setTextMatrix(0, c, head);
        // As wide as the head with its blanks, and never so narrow that nothing shows.
        d->table->setColumnWidth(c, qMax(metrics.horizontalAdvance(head) + 8, 12));
    }
}

int DisplayGrid::rows() const { return d->table->rowCount(); }
// New rows get their items at once. The kept current row is pulled back inside: from 4 to 2 when 5
// rows become 3, or to 0 when none are left.
void DisplayGrid::setRows(int n) {
    const int before = d->table->rowCount();
    d->table->setRowCount(qMax(0, n));
    for (int r = before; r < d->table->rowCount(); ++r)
        for (int c = 0; c < d->table->columnCount(); ++c) restyleCell(r, c);
    if (d->row >= d->table->rowCount()) d->row = qMax(0, d->table->rowCount() - 1);
}
int DisplayGrid::cols() const { return d->table->columnCount(); }
void DisplayGrid::setCols(int n) {
    const int before = d->table->columnCount();
    d->table->setColumnCount(qMax(0, n));
    for (int c = before; c < d->table->columnCount(); ++c)
        for (int r = 0; r < d->table->rowCount(); ++r) restyleCell(r, c);
    if (d->col >= d->table->columnCount()) d->col = qMax(0, d->table->columnCount() - 1);
}
int DisplayGrid::fixedRows() const { return d->fixedRows; }
void DisplayGrid::setFixedRows(int n) { d->fixedRows = qMax(0, n); restyle(); }
int DisplayGrid::fixedCols() const { return d->fixedCols; }
void DisplayGrid::setFixedCols(int n) { d->fixedCols = qMax(0, n); restyle(); }

int DisplayGrid::row() const { return d->row; }
// A row out of range is ignored. The table's current cell moves only when the kept column is
// inside too, and its currentCellChanged then confirms the same cell.
void DisplayGrid::setRow(int r) {
    if (r < 0 || r >= rows()) return;
    d->row = r;
    if (inside(d->row, d->col)) d->table->setCurrentCell(d->row, d->col);
}
int DisplayGrid::col() const { return d->col; }
void DisplayGrid::setCol(int c) {
    if (c < 0 || c >= cols()) return;
    d->col = c;
    if (inside(d->row, d->col)) d->table->setCurrentCell(d->row, d->col);
}
QString DisplayGrid::text() const { return textMatrix(d->row, d->col); }
void DisplayGrid::setText(const QString &text) { setTextMatrix(d->row, d->col, text); }

QString DisplayGrid::textMatrix(int r, int c) const {
    if (!inside(r, c)) return QString();
    const QTableWidgetItem *item = d->table->item(r, c);
    return item ? item->text() : QString();
}

// A missing item is made through restyleCell, so a written cell always has its colours and
// alignment.
void DisplayGrid::setTextMatrix(int r, int c, const QString &text) {
    if (!inside(r, c)) return;
    if (!d->table->item(r, c)) restyleCell(r, c);
    d->table->item(r, c)->setText(text);
}

double DisplayGrid::colWidthMm(int c) const {
    if (c < 0 || c >= cols()) return 0;
    return d->table->columnWidth(c) * 25.4 / logicalDpiX();
}
void DisplayGrid::setColWidthMm(int c, double mm) {
    if (c < 0 || c >= cols()) return;
    d->table->setColumnWidth(c, qRound(mm * logicalDpiX() / 25.4));
}

Qt::Alignment DisplayGrid::colAlignment(int c) const {
    return d->colAlign.value(c, Qt::AlignLeft | Qt::AlignVCenter);
}
// The alignment is kept even for a column not yet there, so a column added later picks it up when
// restyleCell makes its items.
void DisplayGrid::setColAlignment(int c, Qt::Alignment a) {
    d->colAlign.insert(c, a);
    for (int r = 0; r < rows(); ++r) restyleCell(r, c);
}
// A cell's own alignment wins over its column's, and the column's over the left default.
Qt::Alignment DisplayGrid::cellAlignment(int r, int c) const {
    const auto it = d->cellAlign.constFind(Private::key(r, c));
    return it != d->cellAlign.constEnd() ? *it : colAlignment(c);
}
void DisplayGrid::setCellAlignment(int r, int c, Qt::Alignment a) {
    if (!inside(r, c)) return;
    d->cellAlign.insert(Private::key(r, c), a);
    restyleCell(r, c);
}

void DisplayGrid::setForeColorFixed(const QColor &c) { d->foreFixed = c; restyle(); }
void DisplayGrid::setBackColorFixed(const QColor &c) { d->backFixed = c; restyle(); }
void DisplayGrid::setForeColor(const QColor &c) { d->fore = c; restyle(); }
void DisplayGrid::setBackColor(const QColor &c) { d->back = c; restyle(); }
void DisplayGrid::setGridColor(const QColor &c) { d->grid = c; restyle(); }
void DisplayGrid::setBackColorBkg(const QColor &c) { d->bkg = c; restyle(); }

// A cell is fixed when it lies in a fixed row or a fixed column. With one of each, (0, 3) and (3,
// 0) are fixed and (1, 1) is not.
QColor DisplayGrid::cellForeColor(int r, int c) const {
    return (r < d->fixedRows || c < d->fixedCols) ? d->foreFixed : d->fore;
}
QColor DisplayGrid::cellBackColor(int r, int c) const {
    return (r < d->fixedRows || c < d->fixedCols) ? d->backFixed : d->back;
}

// The style sheet sets the grid lines and the table's background past the cells; then every cell
// is restyled, so each colour setter costs one pass over all cells.
void DisplayGrid::restyle() {
    d->table->setStyleSheet(QStringLiteral("QTableWidget { gridline-color: %1; background-color: %2; }")
                                .arg(d->grid.name(), d->bkg.name()));
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols(); ++c) restyleCell(r, c);
}

void DisplayGrid::restyleCell(int r, int c) {
    if (!inside(r, c)) return;
    QTableWidgetItem *item = d->table->item(r, c);
    // Items are enabled and selectable but not editable; together with NoEditTriggers, this keeps
    // typing out.
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        d->table->setItem(r, c, item);
    }
    item->setForeground(cellForeColor(r, c));
    item->setBackground(cellBackColor(r, c));
    item->setTextAlignment(cellAlignment(r, c));
}

}  // namespace qv
