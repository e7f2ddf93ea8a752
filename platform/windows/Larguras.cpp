#include "platform/windows/Larguras.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace qv {

int widthForCharacters(const QFontMetrics &fm, int characters) {
    if (characters <= 0) return 0;
    // Digits are wider than the average letter: a telephone must not touch its frame.
    const int per = qMax(fm.averageCharWidth(), fm.horizontalAdvance(QLatin1Char('9')) - 1);
    // Offices often type names in capitals, wider than the font's average letter: a box shows
    // as many of them as it takes.
    QString name;
    while (name.size() < characters) name += QStringLiteral("MARIA APARECIDA CONCEIÇÃO ");
    name.truncate(characters);
    return qMax(per * characters, fm.horizontalAdvance(name));
}

namespace {

// What a cell takes besides its text: the style's margin each side and the rule.
int cellMargins(const QTableView *grid) {
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) +
           (grid->showGrid() ? 1 : 0);
}

void widenColumnTo(QTableView *grid, int column, int textWidth) {
    const int needed = textWidth + cellMargins(grid);
    if (grid->columnWidth(column) < needed) grid->setColumnWidth(column, needed);
}

}  // namespace

void widenColumnForText(QTableView *grid, int column, const QString &widest) {
    if (!grid) return;
    widenColumnTo(grid, column, grid->fontMetrics().horizontalAdvance(widest));
}

void widenColumnForCharacters(QTableView *grid, int column, int characters) {
    if (!grid) return;
    widenColumnTo(grid, column, widthForCharacters(grid->fontMetrics(), characters));
}

int widthShowingAllColumns(QTableView *grid) {
    if (!grid) return 0;
    grid->ensurePolished();   // the style gives the frame
    int width = 2 * grid->frameWidth();
    for (int c = 0; c < grid->horizontalHeader()->count(); ++c)
        if (!grid->isColumnHidden(c)) width += grid->columnWidth(c);
    if (!grid->verticalHeader()->isHidden()) width += grid->verticalHeader()->sizeHint().width();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    return width;
}

}  // namespace qv
