#pragma once
// Widths that hold what people type: boxes and grid columns sized by the values they take, not
// by the font's average letter.
class QFont;
class QString;
class QTableView;

namespace qv {

// The width `characters` characters take in a font: as many of its widest capital ("WWW…" in
// most fonts), so any name typed in capitals shows whole.
int widthForCharacters(const QFont &font, int characters);
// As many of its widest digit: a number, a date, a CPF or a telephone, whose punctuation is no
// wider than a digit.
int widthForDigits(const QFont &font, int characters);
// A line of running text in capitals, blanks and narrow letters among the wide ones ("MARIA
// APARECIDA CONCEIÇÃO MAR…"): what a line of observations shows whole.
int widthForText(const QFont &font, int characters);
// Widens a grid column (never narrows it) so that a cell shows `widest` whole, or `characters`
// characters of running text in capitals (widthForText).
void widenColumnForText(QTableView *grid, int column, const QString &widest);
void widenColumnForCharacters(QTableView *grid, int column, int characters);
// The width a grid takes to show every column side by side, with its row heads (as wide as
// its rows make them now), frame and vertical scroll bar.
int widthShowingAllColumns(QTableView *grid);

}  // namespace qv
