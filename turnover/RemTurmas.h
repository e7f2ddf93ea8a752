#pragma once
// Plans the year-end move of one class at a time: the active students of the class are listed
// in name order with their new roll numbers, the held-back ones set apart, and the list is
// stored as the class's part of the year's plan and optionally printed.
#include "platform/windows/Forms.h"
#include "turnover/PlanoTurmas.h"

class QComboBox;
class QLineEdit;
class QPushButton;
namespace qv { class DisplayGrid; }

class RemTurmas : public qv::FormWindow {
    Q_OBJECT
public:
    RemTurmas();
    bool formLoad() override;

public slots:
    void Command1_Click();
    void cmdConfirma_Click();
    void cmdLimpa_Click();

private:
    void limpaGrade();
    void alargaNomes();
    void atualizaFormandos();
    void imprimeListagem();
    void Tit();
    void Cabec();
    void linha(int row, int column);

    QComboBox *cboTurmaOrigem, *cboTurmaNova;
    QLineEdit *txtAno;
    QPushButton *Command1, *cmdConfirma, *cmdLimpa;
    qv::DisplayGrid *grade;

    // The last listing, as "&Processar" stores and prints it.
    PlanoTurmas::Grade m_lista;
    int m_ano = 0;
    int m_origem = 0, m_destino = 0;
    QString m_rotuloOrigem, m_rotuloDestino;
    bool m_listado = false;
};
