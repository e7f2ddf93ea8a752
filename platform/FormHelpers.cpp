/*
 * Moves field values into line edits and typed text back into values; mostraTexto and
 * numeroDaCaixa do nothing or give Null for a null box.
 */
#include "platform/FormHelpers.h"

#include "platform/Text.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

void mostraTexto(QLineEdit *caixa, const QVariant &valor)
{
    if (!caixa || valor.isNull() || !valor.isValid()) return;
    if (valor.metaType().id() == QMetaType::QDate)
        qv::setBoxText(caixa, qv::shortDate(valor.toDate()));
    else
        qv::setBoxText(caixa, valor.toString());
}

bool marcado(const QVariant &valor)
{
    return valor.isValid() && !valor.isNull() && valor.toBool();
}

QVariant numeroDaCaixa(const QLineEdit *caixa)
{
    const QString texto = caixa ? caixa->text().trimmed() : QString();
    if (texto.isEmpty()) return QVariant();
    // A fraction goes to the nearest whole number and a half to the even one: 2.5 gives 2, 3.5
    // gives 4.
    return qlonglong(qv::roundHalfEven(qv::toNumber(texto)));
}

void aceitaSoDigitos(QLineEdit *caixa)
{
    static const QRegularExpression digitos(QStringLiteral("\\d*"));
    // The validator is parented to the box and dies with it; "\d*" also accepts empty text, so the
    // box can be cleared.
    caixa->setValidator(new QRegularExpressionValidator(digitos, caixa));
}
