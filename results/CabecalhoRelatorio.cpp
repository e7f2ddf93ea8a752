/*
 * Prints a report page's header through the shared printer. It resets the font to plain Courier
 * 10, then prints a double rule, the issue date, the title, a single rule and the page number.
 */
#include "results/CabecalhoRelatorio.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"

namespace CabecalhoRelatorio {

void imprime(const QString &titulo, int colunaPagina) {
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Courier"));
    p.setFontSize(10);
    p.setFontBold(false);
    p.setFontUnderline(false);
    Padrao::ImprimeEm(5, 0, QString(200, QLatin1Char('=')));
    Padrao::ImprimeEm(8, 151, QStringLiteral("Emitido em: ") + qv::fullDate(qv::Clock::today()));
    Padrao::ImprimeEm(16, 70, titulo);
    Padrao::ImprimeEm(20, 0, QString(200, QLatin1Char('-')));
    // Padrao::Pagina is padded to three digits, so page 7 prints "Pág.:007".
    Padrao::ImprimeEm(24, colunaPagina,
                      QStringLiteral("Pág.:") + qv::formatNumber(Padrao::Pagina, QStringLiteral("000")));
}

}  // namespace CabecalhoRelatorio
