/*
 * Reads a school year from a box: exactly four digits, the first not zero. The second function
 * also warns the user when the text is refused.
 */
#include "results/ConversaoAno.h"

#include "common/Padrao.h"

#include <QRegularExpression>

namespace ConversaoAno {

std::optional<int> anoLetivo(const QString &texto) {
    static const QRegularExpression quatroDigitos(QStringLiteral("^[1-9][0-9]{3}$"));
    const QString t = texto.trimmed();
    if (!quatroDigitos.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

std::optional<int> anoLetivoOuAviso(const QString &texto) {
    const std::optional<int> ano = anoLetivo(texto);
    if (!ano) Padrao::MsgBox(QStringLiteral("Ano inválido."), qv::mb::Critical);
    return ano;
}

}  // namespace ConversaoAno
