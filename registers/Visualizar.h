#pragma once
// The alphabetical pick list of the professions.
#include "registers/ListaAlfabetica.h"

class Visualizar : public ListaAlfabetica {
    Q_OBJECT
public:
    Visualizar();
};
