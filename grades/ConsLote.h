#pragma once
// The on-screen batch query: the rows of one posted batch drawn on the window, 13 a screen.
#include "platform/windows/Forms.h"

class QComboBox;
class QLineEdit;
namespace qv {
class WindowDrawing;
}

class ConsLote : public qv::FormWindow {
    Q_OBJECT
public:
    ConsLote();
    void cmdConfirma_Click();

    static constexpr int LinhasPorTela = 13;

private:
    QLineEdit *txtLote = nullptr;
    QComboBox *cboAno = nullptr;
    qv::WindowDrawing *desenho = nullptr;
};
