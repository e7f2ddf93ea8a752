#include "grades/Caixas.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"

#include <QRegularExpression>
#include <limits>

namespace Caixas {

qint32 lote(const QString &texto) {
    static const QRegularExpression inteiro(QStringLiteral("^\\d{1,10}$"));
    const QString t = texto.trimmed();
    if (!inteiro.match(t).hasMatch() || t.toLongLong() > std::numeric_limits<qint32>::max()) {
        Padrao::MsgBox(QStringLiteral("Lote inválido."), qv::mb::Critical);
        return -1;
    }
    return qint32(t.toLongLong());
}

std::optional<std::pair<qint32, int>> loteEAno(const QString &textoLote, const QString &textoAno) {
    const qint32 l = lote(textoLote);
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
