/*
 * Binds table columns to text boxes, combo boxes and check boxes over a private database
 * connection and dynaset, and keeps a snapshot of each control's value as last shown or written.
 * procuraRm writes the pending changes of the current row before moving to the row it finds and
 * filling the controls. grava compares each control with the snapshot and writes only the columns
 * that differ, in one edit and update. fecha drops the row first, then closes the recordset and
 * the database.
 */
#include "students/FichaVinculada.h"

#include "platform/Environment.h"
#include "platform/Text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

void FichaVinculada::vincula(const QString &campo, QWidget *controle) {
    m_vinculos.append({campo, controle});
}

void FichaVinculada::abre(const QString &tabela) {
    m_db = qv::Database::open(qv::ProgramFolder::databasePath());
    m_rs = m_db->openRecordset(tabela, qv::RecordsetKind::Dynaset);
}

QVariant FichaVinculada::valorDoControle(QWidget *c) const {
    if (auto *b = qobject_cast<QAbstractButton *>(c)) return b->isChecked();
    if (auto *box = qobject_cast<QLineEdit *>(c)) return box->text();
    if (auto *combo = qobject_cast<QComboBox *>(c)) return combo->currentText();
    // Any other widget gives an invalid QVariant both here and in the snapshot, so grava never
    // writes its column.
    return QVariant();
}

void FichaVinculada::mostra() {
    m_mostrado.clear();
    for (const Vinculo &v : m_vinculos) {
        if (!v.controle) continue;
        const QVariant valor = m_rs->value(v.campo);
        if (auto *b = qobject_cast<QAbstractButton *>(v.controle.data())) {
            // A Null field shows an unchecked box.
            b->setChecked(!valor.isNull() && valor.toBool());
        } else if (auto *box = qobject_cast<QLineEdit *>(v.controle.data())) {
            qv::setBoxText(box, valor.isNull() ? QString() : valor.toString());
        } else if (auto *combo = qobject_cast<QComboBox *>(v.controle.data())) {
            combo->setCurrentIndex(-1);
            combo->setEditText(valor.isNull() ? QString() : valor.toString());
        }
        // The snapshot is read back from the control, not from the field, so a value the control
        // reshapes does not count as a change.
        m_mostrado.insert(v.campo, valorDoControle(v.controle));
    }
}

bool FichaVinculada::procuraRm(int rm) {
    // If the write throws, the exception leaves before the search, and the old row stays shown.
    grava();
    m_naLinha = false;
    if (!m_rs) return false;
    m_rs->findFirst(QStringLiteral("Rm = ?"), {rm});
    if (m_rs->noMatch() || m_rs->noCurrent()) return false;
    m_naLinha = true;
    mostra();
    return true;
}

void FichaVinculada::grava() {
    if (!m_naLinha || !m_rs || !m_rs->isOpen()) return;
    QList<QPair<QString, QVariant>> mudancas;
    for (const Vinculo &v : m_vinculos) {
        if (!v.controle) continue;
        const QVariant agora = valorDoControle(v.controle);
        if (agora == m_mostrado.value(v.campo)) continue;
        // An emptied text box stores Null, as a field never typed holds.
        const bool vazio = agora.typeId() == QMetaType::QString && agora.toString().isEmpty();
        mudancas.append({v.campo, vazio ? QVariant() : agora});
    }
    if (mudancas.isEmpty()) return;
    m_rs->edit();
    try {
        for (const auto &m : mudancas) m_rs->setValue(m.first, m.second);
        m_rs->update();
    } catch (...) {
        // On failure the edit is cancelled and the snapshot is left as it was, so the next grava
        // tries the same changes again.
        if (m_rs->editing()) m_rs->cancelUpdate();
        throw;
    }
    // After a successful update the snapshot matches the controls, and an unchanged row is not
    // written again.
    for (const Vinculo &v : m_vinculos)
        if (v.controle) m_mostrado.insert(v.campo, valorDoControle(v.controle));
}

void FichaVinculada::fecha() {
    m_naLinha = false;
    if (m_rs) m_rs->close();
    m_rs.reset();
    if (m_db) m_db->close();
    m_db.reset();
}
