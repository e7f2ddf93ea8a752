#pragma once
// The batch parameters: class, bimester and school year of the grade batch to be typed. Confirma
// only hides the dialog, so the typing window reads the choices from its pickers while it stays
// loaded; Cancela and the close box unload it.
#include "platform/Forms.h"

class QComboBox;
class QPushButton;

class Tela1DigitacaoNotas : public qv::FormWindow {
    Q_OBJECT
public:
    Tela1DigitacaoNotas();
    bool formLoad() override;     // Form_Load
    bool formUnload() override;   // Form_QueryUnload
    void cmdConfirma_Click();
    void cmdCancela_Click();

protected:
    void showEvent(QShowEvent *e) override;   // centred on the screen

private:
    QComboBox *cboTurma = nullptr;
    QComboBox *cboBimestre = nullptr;
    QComboBox *cboAno = nullptr;
    QPushButton *cmdConfirma = nullptr;
    QPushButton *cmdCancela = nullptr;
};
