#pragma once
// The report-card preview: opens the selection dialog while it loads, then shows the built cards
// of the class one student at a time (roll number, then RM) and prints the card shown.
#include "platform/windows/Forms.h"
#include "reportcards/TabelasBoletim.h"

class QLabel;
class QPushButton;
namespace qv { class DisplayGrid; }

class Visualiza : public qv::FormWindow {
    Q_OBJECT
public:
    Visualiza();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

    // The card shown: its index in the run, -1 before the first, the card count past the last.
    int posicao() const { return m_pos; }
    int qtdeLinhas() const { return QtdeLinhas; }

    static const QString Formato;

public slots:
    void cmdPrimeiro_Click();
    void cmdAnterior_Click();
    void cmdProx_Click();
    void cmdUltimo_Click();
    void cmdImprime_Click();

private:
    void carrega();
    bool mostraCartao() const { return m_pos >= 0 && m_pos < m_cartoes.size(); }

    QLabel *lblRm, *lblNome, *lblOrdem, *lblAno, *lblBim, *lblProc, *Picture1;
    qv::DisplayGrid *grade;
    QPushButton *cmdPrimeiro, *cmdAnterior, *cmdProx, *cmdUltimo, *cmdImprime;
    QList<TabelasBoletim::Cartao> m_cartoes;
    QHash<int, TabelasBoletim::Disciplina> m_disciplinas;
    qsizetype m_pos = 0;
    int QtdeLinhas = 0;
    QString m_turma, m_bimestre;
};
