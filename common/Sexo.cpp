/*
 * Maps a stored sex letter to the two-item list and back. mostraSexo selects the item for a stored
 * letter, and sexoParaGuardar turns the shown text into the letter to store.
 */
#include "common/Sexo.h"

#include <QComboBox>

namespace Padrao {

QStringList sexos() { return {QStringLiteral("Masculino"), QStringLiteral("Feminino")}; }

void mostraSexo(QComboBox *sexo, const QVariant &guardado) {
    const QString letra = guardado.isNull() ? QString() : guardado.toString();
    if (letra.isEmpty()) {
        sexo->setCurrentIndex(-1);
        if (sexo->isEditable()) sexo->setEditText(QString());
        return;
    }
    sexo->setCurrentIndex(letra == QLatin1String("M") ? 0 : 1);
}

QVariant sexoParaGuardar(const QVariant &texto) { return texto.toString().left(1).toUpper(); }

}  // namespace Padrao
