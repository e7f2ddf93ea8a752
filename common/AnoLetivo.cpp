/*
 * Turns typed text into a school year, warning when it is refused, and fills a year list around
 * the clock's year.
 */
#include "common/AnoLetivo.h"

#include "common/Padrao.h"

#include "platform/basics/Text.h"

#include <QComboBox>

namespace AnoLetivo {

// The same year a date box takes written in full.
std::optional<int> doTexto(const QString &texto) { return qv::fullYear(texto.trimmed()); }

std::optional<int> lido(const QString &texto) {
    const std::optional<int> ano = doTexto(texto);
    if (!ano) Padrao::MsgBox(QStringLiteral("Ano inválido."), qv::mb::Critical);
    return ano;
}

void preencheLista(QComboBox *lista) {
    const int atual = qv::Clock::today().year();
    lista->clear();
    for (int ano = atual - 4; ano <= atual + 1; ++ano) lista->addItem(QString::number(ano));
    // Index 4 is the clock's year: in 2024 the items are 2020 to 2025.
    lista->setCurrentIndex(4);
}

}  // namespace AnoLetivo
