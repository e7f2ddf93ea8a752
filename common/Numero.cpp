#include "common/Numero.h"

namespace Numero {

std::optional<qint32> inteiro(const QString &texto, qint32 minimo, qint32 maximo) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        n = n * 10 + (c.unicode() - '0');
        // Leading zeros keep it at 0; anything past the top is refused before it can overflow.
        if (n > maximo) return std::nullopt;
    }
    if (n < minimo) return std::nullopt;
    return qint32(n);
}

}  // namespace Numero
