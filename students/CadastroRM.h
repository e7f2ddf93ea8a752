#pragma once
// The RM counter: shows the last student number given and lets the office set it, refusing a
// number that a student already has.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

class QLineEdit;
class QPushButton;

class CadastroRM : public qv::FormWindow {
    Q_OBJECT
public:
    CadastroRM();
    bool formLoad() override;       // Form_Load
    void formActivate() override;   // Form_Activate: shows the stored counter
    bool formUnload() override;     // Form_QueryUnload
    void Command1_Click();          // "Confirma"

private:
    QLineEdit *txtRm = nullptr;
    QPushButton *Command1 = nullptr;
    // The window's own connection to the counter's row, apart from the shared one.
    qv::DatabasePtr m_data1;
    qv::RecordsetPtr m_contador;
};
