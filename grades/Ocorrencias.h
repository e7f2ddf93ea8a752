#pragma once
// The occurrences of a posting: the grades that were already there, drawn on the window a screen
// page at a time, and printed with the header of the batch posted.
#include "grades/ImpressaoLote.h"
#include "platform/windows/Forms.h"

#include <QStringList>

class QPushButton;
namespace qv {
class WindowDrawing;
}

class Ocorrencias : public qv::FormWindow {
    Q_OBJECT
public:
    Ocorrencias();
    // Shows the window modally with a posting's occurrence lines and its batch's header.
    static bool mostra(const QStringList &linhas, const ImpressaoLote::Cabecalho &lote = {});
    const QStringList &linhas() const { return m_linhas; }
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
    QStringList m_linhas;
    ImpressaoLote::Cabecalho m_lote;
    int m_pagina = -1;          // the screen page drawn; -1 before the first
    int LinhaTela = 0;
};
