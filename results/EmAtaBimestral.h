#pragma once
// The bimester minutes of one class: each student's grade and absences per subject of the chosen
// bimester and year, and the student's status. Opens inside the main window, modeless; closes
// itself once the minutes are printed.
#include "results/JanelaAta.h"

class EmAtaBimestral : public JanelaAta {
    Q_OBJECT
public:
    EmAtaBimestral();

protected:
    void semNotas() override;
};
