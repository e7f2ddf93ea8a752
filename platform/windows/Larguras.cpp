#include "platform/windows/Larguras.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QtMath>

namespace qv {

namespace {

// The widest of `characters` in a font (a run of it is the widest run of those characters).
QChar widestOf(const QFontMetricsF &fm, const QString &characters) {
    QChar widest = characters.front();
    for (const QChar c : characters)
        if (fm.horizontalAdvance(c) > fm.horizontalAdvance(widest)) widest = c;
    return widest;
}

}  // namespace

int widthForCharacters(const QFont &font, int characters) {
    if (characters <= 0) return 0;
    // Offices often type names in capitals: a box shows as many of the widest of them as it
    // takes, "WALKÍRIA" as whole as "ILDA".
    const QFontMetricsF fm(font);
    const QChar widest = widestOf(fm, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZÁÀÂÃÉÊÍÓÔÕÚÜÇ"));
    return qCeil(fm.horizontalAdvance(QString(characters, widest)));
}

int widthForDigits(const QFont &font, int characters) {
    if (characters <= 0) return 0;
    const QFontMetricsF fm(font);
    return qCeil(fm.horizontalAdvance(QString(characters, widestOf(fm, QStringLiteral("0123456789")))));
}

int widthForText(const QFont &font, int characters) {
    if (characters <= 0) return 0;
    QString line;
    while (line.size() < characters) line += QStringLiteral("MARIA APARECIDA CONCEIÇÃO ");
    line.truncate(characters);
    return qCeil(QFontMetricsF(font).horizontalAdvance(line));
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
    widenColumnTo(grid, column, widthForText(grid->font(), characters));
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
