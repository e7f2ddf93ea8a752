#pragma once
// The top of a results report page: rules, issue date, title and page number, in "Courier" 10.
#include <QString>

namespace CabecalhoRelatorio {

// Sets the report font and prints the page's top lines; the page number (Padrao::Pagina,
// "000") stands at row 24, column `colunaPagina`.
void imprime(const QString &titulo, int colunaPagina);

}  // namespace CabecalhoRelatorio
