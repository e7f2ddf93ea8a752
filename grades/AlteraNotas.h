#pragma once
// Grade correction by student: one grade row of one student, subject, bimester and year shown
// for editing, or added when missing, outside any batch.
#include "platform/windows/Forms.h"

#include <QVariant>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class AlteraNotas : public qv::FormWindow {
    Q_OBJECT
public:
    AlteraNotas();
    bool formLoad() override;

    void txtRm_Change();
    void cmdConfirma_Click();
    void txtFaltas_Change();
    void cmdGrava_Click();
    void limpa();

private:
    QLineEdit *txtRm = nullptr;
    QLabel *lblNome = nullptr;
    QComboBox *cboDisciplina = nullptr;
    QComboBox *cboBimestre = nullptr;
    QComboBox *cboAno = nullptr;
    QPushButton *cmdConfirma = nullptr;
    QGroupBox *fraNotas = nullptr;
    QLineEdit *txtNota = nullptr;
    QLineEdit *txtFaltas = nullptr;
    QLineEdit *txtAulas = nullptr;
    QLineEdit *txtLote = nullptr;
    QPushButton *cmdGrava = nullptr;

    // The row "&Confirma" found or offered to add, kept for "&Gravar".
    struct Pendente {
        bool finais = false;
        int rm = 0, disciplina = 0, bimestre = 0, ano = 0;
        bool novo = false;
    };
    std::optional<Pendente> m_pendente;
};
