#include "common/NomeCompleto.h"

#include "platform/basics/Text.h"

QString Padrao::nomeCompleto(const QString &nome, const QString &sobrenome) {
    return (qv::visibleText(nome).trimmed() + QLatin1Char(' ') + qv::visibleText(sobrenome).trimmed()).trimmed();
}
