/*
 * Keeps a marital-status combo box in step with a sex combo box. estadosCivis gives one of two
 * lists whose items match place by place. preenche refills the status box from the list the sex
 * picks and keeps the chosen place. acompanhaSexo runs preenche once, then again on every change
 * of the sex text.
 */
#include "common/EstadoCivil.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace Padrao {

QStringList estadosCivis(bool feminino) {
    if (feminino)
        return {QStringLiteral("Solteira"), QStringLiteral("Casada"), QStringLiteral("Separada"),
                QStringLiteral("Desquitada"), QStringLiteral("Divorciada"), QStringLiteral("Amasiada"), QStringLiteral("Viúva")};
    return {QStringLiteral("Solteiro"), QStringLiteral("Casado"), QStringLiteral("Separado"),
            QStringLiteral("Desquitado"), QStringLiteral("Divorciado"), QStringLiteral("Amasiado"), QStringLiteral("Viúvo")};
}

namespace {

void preenche(QComboBox *sexo, QComboBox *estadoCivil) {
    const bool feminino = sexo->currentText() == QLatin1String("Feminino");
    const QStringList lista = estadosCivis(feminino);
    const QString atual = estadoCivil->currentText();
    const bool vazio = estadoCivil->currentIndex() < 0 && atual.isEmpty();
    // When the sex changes, the box still holds the previous sex's list, so the text is sought
    // there first; either list gives the same place ("Casada" and "Casado" are both 1).
    int lugar = estadosCivis(!feminino).indexOf(atual);
    if (lugar < 0) lugar = lista.indexOf(atual);
    // Blocked so that clearing and refilling emit no signals from the box itself.
    const QSignalBlocker calado(estadoCivil);
    estadoCivil->clear();
    estadoCivil->addItems(lista);
    if (vazio) {
        estadoCivil->setCurrentIndex(-1);
    } else if (lugar >= 0) {
        estadoCivil->setCurrentIndex(lugar);
    } else {
        // Typed or stored before the lists agreed: shown as it is.
        estadoCivil->addItem(atual);
        estadoCivil->setCurrentIndex(estadoCivil->count() - 1);
        if (estadoCivil->isEditable()) estadoCivil->setEditText(atual);
    }
}

}  // namespace

void acompanhaSexo(QComboBox *sexo, QComboBox *estadoCivil) {
    preenche(sexo, estadoCivil);
    QObject::connect(sexo, &QComboBox::currentTextChanged, estadoCivil,
                     [sexo, estadoCivil] { preenche(sexo, estadoCivil); });
}

}  // namespace Padrao
