#pragma once
// The pedagogical guardian of the student shown in the student window: one row of RespPed,
// filled from the person chosen in the student window and edited in place through a connection
// of the window's own. Closing brings the names and addresses of every row into proper case.
#include "platform/windows/Forms.h"
#include "platform/windows/DataControl.h"

class QComboBox;
class QGroupBox;
class QLineEdit;

class RespPedag : public qv::FormWindow {
    Q_OBJECT
public:
    RespPedag();
    ~RespPedag() override;
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

private:
    void preencheDoAluno();
    void acertaMaiusculas();

    qv::DataControl Data1;
    QGroupBox *fraPedagogico;
    QLineEdit *txtPed, *txtRgPed, *txtCpfPed, *txtOrgPed, *txtEndPed, *txtComplPed,
        *txtCidadePed, *txtFonePed, *txtCelPed, *txtEMailPed;
    QComboBox *cboPed, *cboBairroPed;
};
