#pragma once
// The professions register (tblProfissoes).
#include "registers/CadastroCodigoNome.h"

class Profissoes : public CadastroCodigoNome {
    Q_OBJECT
public:
    Profissoes();
};
