#pragma once
// The batch parameters: class, bimester and school year of the grade batch to be typed. Confirma
// only hides the dialog, so the typing window reads the choices while it stays loaded; Cancela
// and the close box unload it.
#include "platform/windows/Forms.h"

#include <QString>

class QComboBox;
class QPushButton;

class Tela1DigitacaoNotas : public qv::FormWindow {
    Q_OBJECT
public:
    // The choices as the pickers show them.
    struct Escolha {
        QString turma;      // class label: two-digit code, " - ", name
        QString bimestre;   // "1º ", "2º", "3º", "4º" or "Final"
        QString ano;        // the year as typed or picked
    };

    Tela1DigitacaoNotas();
    Escolha escolha() const;
    bool formLoad() override;     // Form_Load
    void formActivate() override;   // Form_Activate
    bool formUnload() override;   // Form_QueryUnload
    void cmdConfirma_Click();
    void cmdCancela_Click();

protected:
    void showEvent(QShowEvent *e) override;   // centred on the screen

private:
    // The classes and years as the table and the clock have them now, keeping the choices shown.
    void preencheListas();

    bool m_preenchida = false;
    QComboBox *cboTurma = nullptr;
    QComboBox *cboBimestre = nullptr;
    QComboBox *cboAno = nullptr;
    QPushButton *cmdConfirma = nullptr;
    QPushButton *cmdCancela = nullptr;
};
