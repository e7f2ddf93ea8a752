#pragma once
// The occurrences of the last posting: the grades that were already there, drawn on the window a
// screen page at a time, and printed with the batch's header.
#include "platform/Forms.h"

class QPushButton;
namespace qv {
class WindowDrawing;
}

class Ocorrencias : public qv::FormWindow {
    Q_OBJECT
public:
    Ocorrencias();
    void formActivate() override;

    void Cabec();
    void cmdProx_Click();
    void cmdImprime_Click();

    static constexpr int LinhasPorTela = 29;
    static constexpr int LinhasPorFolha = 51;

private:
    void desenhaPagina();
    qv::WindowDrawing *desenho = nullptr;
    QPushButton *cmdProx = nullptr;
    QPushButton *cmdImprime = nullptr;
    int m_pagina = -1;          // the screen page drawn; -1 before the first
    int LinhaTela = 0;
};
