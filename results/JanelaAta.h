#pragma once
// What both class-minutes windows share: the pickers of year, class (and bimester), the progress
// display, the reading of the choices and the run from the grades to the printed minutes. Each
// window gives its caption and the messages that differ.
#include "platform/windows/Forms.h"
#include "results/DadosAta.h"

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

class JanelaAta : public qv::FormWindow {
    Q_OBJECT
public:
    bool formLoad() override;   // Form_Load
    void cmdConfirma_Click();

protected:
    JanelaAta(Ata::Tipo tipo, const QString &titulo);
    void showEvent(QShowEvent *e) override;

    // The run ended without a job because nothing of the class was graded.
    virtual void semNotas() = 0;
    // Before anything is read; false stops the run.
    virtual bool podeColetar() { return true; }

    const Ata::Tipo tipo;
    QFrame *Frame1 = nullptr;
    QComboBox *cboAno = nullptr;
    QComboBox *cboBimestre = nullptr;   // bimester minutes only
    QComboBox *cboTurma = nullptr;
    QPushButton *cmdConfirma = nullptr;
    QLabel *lblProc = nullptr;
    QLabel *lblPerc = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblOrdem = nullptr;
    QProgressBar *prgBarra = nullptr;

private:
    std::optional<Ata::Consulta> consulta();
    void progresso(int lidas, int total);
    bool m_posicionada = false;
};
