#pragma once
// Cancels a posted batch: asks first, then deletes its grades and its register row.
#include "platform/windows/Forms.h"

class QComboBox;
class QLineEdit;

class cancelaLote : public qv::FormWindow {
    Q_OBJECT
public:
    cancelaLote();
    void cmdCancela_Click();

private:
    QLineEdit *Text1 = nullptr;
    QComboBox *cboAno = nullptr;
};
