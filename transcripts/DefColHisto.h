#pragma once
// Which série columns of the transcript's front carry a decree text instead of grades.
#include "platform/windows/Forms.h"

class QCheckBox;

class DefColHisto : public qv::FormWindow {
    Q_OBJECT
public:
    DefColHisto();
    bool formUnload() override;
    bool marcada(int coluna) const;
    // A new transcript starts with no decree column.
    void limpa();

private:
    QCheckBox *chkCol[8];
};
