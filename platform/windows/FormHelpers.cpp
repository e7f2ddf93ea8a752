/*
 * Helpers for single line edits and list boxes: reading a typed whole number, reformatting a date
 * or an amount when the box is left, limiting typing to digits, and clearing a list's choice
 * without signals.
 */
#include "platform/windows/FormHelpers.h"

#include "platform/basics/Money.h"
#include "platform/basics/Text.h"
#include "platform/windows/Forms.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QRegularExpressionValidator>

QVariant numeroDaCaixa(const QLineEdit *caixa)
{
    const QString texto = caixa ? caixa->text().trimmed() : QString();
    // A missing box or blank text gives Null. Otherwise a half goes to the even whole number, 2.5
    // to 2 and 3.5 to 4.
    if (texto.isEmpty()) return QVariant();
    return qlonglong(qv::roundHalfEven(qv::toNumber(texto)));
}

void aceitaData(QLineEdit *caixa)
{
    caixa->setMaxLength(qv::DateBoxLength);
    qv::widenForDigits(caixa, qv::DateBoxLength);
    QObject::connect(caixa, &QLineEdit::editingFinished, caixa, [caixa] {
        const QString texto = caixa->text().trimmed();
        const QDate data = qv::parseDate(texto);
        // Rewritten only for a readable date shown some other way, so an unreadable one stays as
        // typed.
        if (data.isValid() && qv::fullDate(data) != texto) caixa->setText(qv::fullDate(data));
    });
}

void aceitaDinheiro(QLineEdit *caixa)
{
    caixa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(caixa, &QLineEdit::editingFinished, caixa, [caixa] { mostraDinheiro(caixa); });
}

void mostraDinheiro(QLineEdit *caixa)
{
    const QString texto = caixa->text().trimmed();
    bool ok = false;
    const qv::Money valor = qv::Money::fromText(texto, &ok);
    // Compared with the untrimmed text, so an amount with stray blanks is rewritten too.
    if (!texto.isEmpty() && ok && valor.toString() != caixa->text()) caixa->setText(valor.toString());
}

void aceitaSoDigitos(QLineEdit *caixa)
{
    static const QRegularExpression digitos(QStringLiteral("\\d*"));
    // "\d*" also accepts an empty box; the validator belongs to the box.
    caixa->setValidator(new QRegularExpressionValidator(digitos, caixa));
}

void semEscolha(QComboBox *caixa)
{
    const QSignalBlocker calado(caixa);
    caixa->setCurrentIndex(-1);
    if (caixa->isEditable()) caixa->setEditText(QString());
}
