#pragma once
// Widths that hold what people type: boxes and grid columns sized by the values they take, not
// by the font's average letter.
class QFontMetrics;
class QString;
class QTableView;

namespace qv {

// The width `characters` characters take in a font: the wider of as many digits and as many
// letters of a name typed in capitals ("MARIA APARECIDA CONCEIÇÃO MAR…").
int widthForCharacters(const QFontMetrics &metrics, int characters);
// Widens a grid column (never narrows it) so that a cell shows `widest` whole, or `characters`
// characters of the measure above.
void widenColumnForText(QTableView *grid, int column, const QString &widest);
void widenColumnForCharacters(QTableView *grid, int column, int characters);
// The width a grid takes to show every column side by side, with its row heads (as wide as
// its rows make them now), frame and vertical scroll bar.
int widthShowingAllColumns(QTableView *grid);

}  // namespace qv
