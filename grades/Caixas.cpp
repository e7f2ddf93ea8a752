/*
 * Reads the batch-number and year boxes of the batch windows and builds the bold fonts of their
 * designs. A batch that is not a whole number from 0 up to the largest qint32 is refused with a
 * critical message.
 */
#include "grades/Caixas.h"

#include "common/AnoLetivo.h"
#include "common/Numero.h"
#include "common/Padrao.h"

#include <limits>

namespace Caixas {

qint32 lote(const QString &texto) {
    const std::optional<qint32> l = Numero::inteiro(texto, 0, std::numeric_limits<qint32>::max());
    if (!l) {
        Padrao::MsgBox(QStringLiteral("Lote inválido."), qv::mb::Critical);
        return -1;
    }
    return *l;
}

std::optional<std::pair<qint32, int>> loteEAno(const QString &textoLote, const QString &textoAno) {
    const qint32 l = lote(textoLote);
    // The batch is read and refused first, so a bad batch stops here before the year box is read.
    if (l < 0) return std::nullopt;
    const std::optional<int> a = AnoLetivo::lido(textoAno);
    if (!a) return std::nullopt;
    return std::make_pair(l, *a);
}

QFont negrito(const QString &nome, double pontos) {
    QFont f(nome);
    f.setPointSizeF(pontos);
    f.setBold(true);
    return f;
}

}  // namespace Caixas
