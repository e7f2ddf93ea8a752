#pragma once
// The moves of the student shown in the student window, in the order they were recorded.
#include "platform/windows/Forms.h"

class QTableWidget;

class ConsultaRem : public qv::FormWindow {
    Q_OBJECT
public:
    ConsultaRem();
    bool formLoad() override;

private:
    void preenche();
    QTableWidget *msGrade;
};
