#pragma once
// The class register: one class at a time with its period, last roll number and the workload of
// each subject (table Carga, keyed by class code and the subject's short name).
#include "registers/RegisterWindow.h"

#include <array>

class QComboBox;

class Turmas : public RegisterWindow {
    Q_OBJECT
public:
    static constexpr int Vagas = 18;   // subject slots of the window

    Turmas();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

    void mostra() override;
    bool Grava() override;
    // Writes the workloads of the class shown that the user changed; whether it wrote any.
    // Runs inside gravaComCarga, beside the class's row.
    bool GravaCarga();
    void lixo();

protected:
    qv::RecordsetPtr &registros() override { return Padrao::rsTurmas; }
    bool &inclusao() override { return NovaTurma; }
    bool salvaAntesDeMover() override;
    bool podeIncluir() override;
    void aoIncluir() override;

private:
    int vagasUsadas() const;
    void recusaCodigoReservado();
    int maiorCodigo() const;
    // Writes the workload boxes of class `codigo` that the user changed; a new class gets rows
    // only for the workloads typed. Gives the slots written.
    QList<int> gravaCargaDe(int codigo, bool turmaNova);
    // The class shown and its workloads, stored together.
    bool gravaComCarga();

    bool NovaTurma = false;
    qv::RecordsetPtr rsCarga;
    QLineEdit *txtUltNum = nullptr;
    QComboBox *cboPeriodo = nullptr;
    std::array<QLabel *, Vagas> lblDisc{};
    std::array<QLineEdit *, Vagas> txtDisc{};
    std::array<QString, Vagas> m_cargaMostrada{};   // what lixo showed in each slot
    QList<int> m_cargaGravada;                      // the slots the last GravaCarga wrote
};
