#include "platform/windows/FormHelpers.h"

#include "platform/basics/Text.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

QVariant numeroDaCaixa(const QLineEdit *caixa)
{
    const QString texto = caixa ? caixa->text().trimmed() : QString();
    if (texto.isEmpty()) return QVariant();
    return qlonglong(qv::roundHalfEven(qv::toNumber(texto)));
}

void aceitaSoDigitos(QLineEdit *caixa)
{
    static const QRegularExpression digitos(QStringLiteral("\\d*"));
    caixa->setValidator(new QRegularExpressionValidator(digitos, caixa));
}
