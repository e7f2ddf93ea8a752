#pragma once
// The health record of the student shown in the student window: one row of tblSaude, edited in
// place through a connection of the window's own.
#include "platform/windows/Forms.h"
#include "platform/windows/DataControl.h"

class Saude : public qv::FormWindow {
    Q_OBJECT
public:
    Saude();
    ~Saude() override;
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

private:
    qv::DataControl Data1;
};
