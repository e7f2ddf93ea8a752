#pragma once
// The alphabetical pick list of the neighbourhoods.
#include "registers/ListaAlfabetica.h"

class VisualBairros : public ListaAlfabetica {
    Q_OBJECT
public:
    VisualBairros();
};
