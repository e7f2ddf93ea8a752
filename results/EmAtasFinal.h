#pragma once
// The final minutes of one class: each student's final grade and absences per subject of the
// chosen year and the outcome of the year closing. Modal; closes itself once the minutes are
// printed, or when the class has no final grade of the year.
#include "results/JanelaAta.h"

class EmAtasFinal : public JanelaAta {
    Q_OBJECT
public:
    EmAtasFinal();

protected:
    bool podeColetar() override;
    void semNotas() override;
};
