/*
 * Joins name, blank and surname, then normalizes the result through qv::textAsSeen.
 */
#include "common/NomeCompleto.h"

#include "platform/basics/Text.h"

QString Padrao::nomeCompleto(const QString &nome, const QString &sobrenome) {
    return qv::textAsSeen(nome + QLatin1Char(' ') + sobrenome);
}
