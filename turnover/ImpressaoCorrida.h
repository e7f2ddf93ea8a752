#pragma once
// Lines printed one under another at the printer's running position, as the turnover's
// reports close: a line that would pass the bottom of the sheet starts a new page first.
#include <QString>

namespace ImpressaoCorrida {

// The last row (mm) a line may start on so that it still fits on the sheet.
double ultimaLinha();
// Starts a new page when a line of the current font would not fit at row y; then the running
// position goes to row `topo`. Returns whether a page was started.
bool quebraSeNaoCabe(double y, double topo = 10);
// Prints one line at the running position (from column x), breaking the page first if needed.
void imprime(const QString &texto, double x = 0, double topo = 10);

}  // namespace ImpressaoCorrida
