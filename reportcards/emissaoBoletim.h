#pragma once
// The class report-card run: class, bimester and year chosen, then the cards built for the
// preview ("&Visualizar") or printed for a range of roll numbers ("&Imprimir"), one job per
// student. The preview shows this dialog while it loads and reads its choices afterwards.
#include "platform/windows/Forms.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class emissaoBoletim : public qv::FormWindow {
    Q_OBJECT
public:
    // The choices as the pickers show them.
    struct Escolha {
        QString turma;      // class label
        QString bimestre;   // "1º ", "2º", "3º" or "4º"
        QString ano;        // the year as typed or picked
    };

    emissaoBoletim();
    Escolha escolha() const;
    bool formLoad() override;
    bool formUnload() override;


public slots:
    void cmdVisualiza_Click();
    void cmdConfirma_Click();

private:
    // The chosen year, or a refusal shown and nullopt.
    bool escolhaValida(int &ano);
    void Montar(int ano);
    // Prints this copy's cards, one job each; false when the printer failed.
    bool imprimeCartoes(int ano);

    QComboBox *cboTurma, *cboBimestre, *cboAno;
    QPushButton *cmdVisualiza, *cmdConfirma;
    QLabel *lblProc, *lblPerc, *Label1, *lblOrdem, *Picture1;
    QProgressBar *prgBarra;
    bool Montado = false;
};

// The roll-number range of a print run.
class SelecBol : public qv::FormWindow {
    Q_OBJECT
public:
    SelecBol();
    // The range as typed: the first and the last roll number.
    struct Intervalo {
        QString de;
        QString ate;
    };

    // "Imprime" was pressed (closing by the frame leaves it false).
    bool confirmado() const { return m_confirmado; }
    Intervalo intervalo() const;

public slots:
    void Command1_Click();

private:
    QLineEdit *txtN1, *txtN2;
    QPushButton *Command1;
    bool m_confirmado = false;
};
