#pragma once
// The school record: the one Empresa row, saved whenever the window closes.
#include "platform/windows/DataControl.h"
#include "platform/windows/Forms.h"

class QLabel;

class Empresa : public qv::FormWindow {
    Q_OBJECT
public:
    Empresa();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

private:
    qv::DataControl Data1;   // the boxes over the shared rsEmpresa
    QLabel *Image1;
};
