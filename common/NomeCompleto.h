#pragma once
// A person's name and surname as one, the way every window, list and paper joins them.
#include <QString>

namespace Padrao {

// The name, a blank and the surname as a person sees them (qv::textAsSeen): no blank at either
// end or doubled, no control character or invisible mark, the accents composed; the name alone
// when there is no surname. A name another program stored as "  Zélia" with the surname "Prado"
// is "Zélia Prado" on every window and paper; a first name printed alone is nomeCompleto(nome, {}).
QString nomeCompleto(const QString &nome, const QString &sobrenome);

}  // namespace Padrao
