#include "common/AnoLetivo.h"

#include "common/Padrao.h"

#include <QComboBox>
#include <QRegularExpression>

namespace AnoLetivo {

std::optional<int> doTexto(const QString &texto) {
    static const QRegularExpression quatroDigitos(QStringLiteral("^[1-9][0-9]{3}$"));
    const QString t = texto.trimmed();
    if (!quatroDigitos.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
}

std::optional<int> lido(const QString &texto) {
    const std::optional<int> ano = doTexto(texto);
    if (!ano) Padrao::MsgBox(QStringLiteral("Ano inválido."), qv::mb::Critical);
    return ano;
}

void preencheLista(QComboBox *lista) {
    const int atual = qv::Clock::today().year();
    lista->clear();
    for (int ano = atual - 4; ano <= atual + 1; ++ano) lista->addItem(QString::number(ano));
    lista->setCurrentIndex(4);
}

}  // namespace AnoLetivo
