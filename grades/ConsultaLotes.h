#pragma once
// The typed-batches report: the dialog with the year and the bimester, and the window that lists
// the posted batches of that year and bimester in a grid and prints them.
#include "platform/windows/Forms.h"

#include <QString>

class QComboBox;
class QPushButton;
namespace qv {
class DisplayGrid;
class WindowDrawing;
}

class ConsultaLotes : public qv::FormWindow {
    Q_OBJECT
public:
    // The choices as the pickers show them.
    struct Escolha {
        QString ano;
        QString bimestre;
    };

    ConsultaLotes();
    Escolha escolha() const;
    bool formLoad() override;
    void cmdConfirma_Click();
    void cmdCancela_Click();

private:
    QComboBox *cboAno = nullptr;
    QComboBox *cboBimestre = nullptr;
};

class ConsultaLotesDigitados : public qv::FormWindow {
    Q_OBJECT
public:
    ConsultaLotesDigitados();
    bool formLoad() override;
    void formActivate() override;
    void Cabec();
    void cmdImprime_Click();

private:
    qv::WindowDrawing *desenho = nullptr;
    qv::DisplayGrid *grade = nullptr;
    bool m_preenchida = false;
};
