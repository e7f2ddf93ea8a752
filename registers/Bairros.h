#pragma once
// The neighbourhoods register (tblBairros).
#include "registers/CadastroCodigoNome.h"

class Bairros : public CadastroCodigoNome {
    Q_OBJECT
public:
    Bairros();
};
