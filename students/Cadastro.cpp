#include "students/Cadastro.h"

#include "common/Numeracao.h"
#include "platform/basics/Error.h"
#include "platform/basics/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <algorithm>

namespace Cadastro {

namespace {
// Marks the entries that only carry a stored text the list does not hold.
constexpr int PapelDePassagem = Qt::UserRole + 71;
}  // namespace

QStringList parentescos() {
    return {QStringLiteral("Aluno"), QStringLiteral("Avó"), QStringLiteral("Avô"),
            QStringLiteral("Irmã"),  QStringLiteral("Irmão"), QStringLiteral("Mãe"),
            QStringLiteral("Pai"),   QStringLiteral("Tia"),  QStringLiteral("Tio")};
}

void removeItensDePassagem(QComboBox *combo) {
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, PapelDePassagem).toBool()) combo->removeItem(i);
}

void mostraNaLista(QComboBox *combo, const QString &texto) {
    if (!combo) return;
    const QSignalBlocker calado(combo);
    removeItensDePassagem(combo);
    if (combo->isEditable()) {
        const int i = combo->findText(texto, Qt::MatchExactly);
        if (i >= 0 && !texto.isEmpty())
            combo->setCurrentIndex(i);
        combo->setEditText(texto);
        return;
    }
    if (texto.isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    int i = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        combo->addItem(texto);
        i = combo->count() - 1;
        combo->setItemData(i, true, PapelDePassagem);
    }
    combo->setCurrentIndex(i);
}

void desmarca(std::initializer_list<QRadioButton *> opcoes) {
    for (QRadioButton *o : opcoes) {
        if (!o) continue;
        const bool exclusivo = o->autoExclusive();
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(exclusivo);
    }
}

NumerosDoAluno gravaNovo(qv::Database &banco, qv::DataControl &ficha, qv::Recordset &saude,
                         qv::Recordset &respPed, const NovoAluno &novo) {
    const int codigo = novo.codigoTurma;
    const int rmMostrado = novo.rmMostrado;
    int rm = rmMostrado;
    QString numOrdem = novo.numOrdem;
    try {
        banco.transaction([&] {
            // Both numbers are taken here, so another running copy's save in between is seen.
            rm = Numeracao::tomaRm(banco, rmMostrado);
            const int numOrdemTomado = Numeracao::tomaNumOrdem(banco, codigo);
            // The roll number proposed by the class picker follows the class as it stands now;
            // a number the user typed is kept.
            if (numOrdem.isEmpty() || numOrdem.trimmed().toInt() == novo.numOrdemProposto)
                numOrdem = QString::number(numOrdemTomado);
            const QString numOrdemGravado = qv::formatNumber(numOrdem, QStringLiteral("00"));

            Campos numeros = novo.derivados;
            numeros.append({QStringLiteral("Rm"), rm});
            numeros.append({QStringLiteral("numOrdem"), numOrdemGravado});
            ficha.submitNew(numeros);

            saude.addNew();
            saude.setValue(QStringLiteral("Rm"), rm);
            for (int i = 0; i < saude.fieldCount(); ++i)
                if (saude.field(i).type == qv::FieldType::Boolean) saude.setValue(i, false);
            saude.update();

            respPed.addNew();
            respPed.setValue(QStringLiteral("Rm"), rm);
            for (const auto &campo : novo.responsavelPedagogico) respPed.setValue(campo.first, campo.second);
            respPed.update();
            numOrdem = numOrdemGravado;
        });
    } catch (const qv::Error &) {
        // Rolled back: the addition stays open with everything typed, for another try.
        for (qv::Recordset *rs : {&saude, &respPed})
            if (rs->isOpen() && rs->editing()) rs->cancelUpdate();
        if (!ficha.adding() && ficha.recordset() && ficha.recordset()->isOpen()) {
            // No addition is pending (the row it added was rolled back, or it never started):
            // read the table afresh and start one again.
            try {
                ficha.release();
                ficha.recordset()->requery();
                ficha.addNew(qv::DataControl::NewRow::KeepControls);
            } catch (const qv::Error &) {
                // The save's own failure is the one told; the next save says the addition is gone.
            }
        }
        throw;
    }
    return {rm, numOrdem};
}

}  // namespace Cadastro
