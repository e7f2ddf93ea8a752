/*
 * Builds class labels as a two-digit code, " - " and the name, and reads code and name back from
 * them. EhTurma relies on CodigoDaTurma to tell real classes from reserved labels.
 */
#include "common/RotuloTurma.h"

QString RotuloTurma(int codigo, const QString &nome)
{
    return QStringLiteral("%1").arg(codigo, 2, 10, QLatin1Char('0')) + QStringLiteral(" - ") + nome;
}

int CodigoDaTurma(const QString &rotulo)
{
    const QString cabeca = rotulo.left(2).trimmed();
    bool ok = false;
    const int codigo = cabeca.toInt(&ok);
    // A code of zero or below gives 0, so "00 - X" counts as no code.
    return ok && codigo > 0 ? codigo : 0;
}

QString NomeDaTurma(const QString &rotulo)
{
    const QString separador = QStringLiteral(" - ");
    return rotulo.contains(separador) ? rotulo.section(separador, 1) : rotulo;
}

bool EhTurma(const QString &rotulo)
{
    const int codigo = CodigoDaTurma(rotulo);
    return codigo > 0 && codigo != CodigoTurmaReservado;
}
