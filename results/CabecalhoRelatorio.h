#pragma once
// The top of a results report page: rules, issue date, title and page number, in "Courier" 10.
#include "platform/Database.h"

#include <QString>

namespace CabecalhoRelatorio {

// Sets the report font and prints the page's top lines; the page number (Padrao::Pagina,
// "000") stands at row 24, column `colunaPagina`.
void imprime(const QString &titulo, int colunaPagina);

// The school's name from its one record ("" when there is none).
QString nomeDaEscola(qv::Database &db);

}  // namespace CabecalhoRelatorio
