#pragma once
// Batch maintenance: a posted batch's grades and absences loaded into the typing grid, checked
// and written back, only the values changed.
#include "platform/windows/Forms.h"

#include <QHash>
#include <QVariant>
#include <optional>

class QLineEdit;
class QPushButton;
class QRadioButton;
namespace qv {
class DataGrid;
}

class frmAlteraNotas : public qv::FormWindow {
    Q_OBJECT
public:
    frmAlteraNotas();
    bool formUnload() override;

    void cmdAbreLote_Click();
    int Checar();
    void cmdCheca_Click();
    void Command1_Click();

private:
    QRadioButton *optNN = nullptr;
    QRadioButton *optNF = nullptr;
    QLineEdit *Text1 = nullptr;
    QLineEdit *Text2 = nullptr;
    QPushButton *cmdCheca = nullptr;
    QPushButton *Command1 = nullptr;
    qv::DataGrid *grade = nullptr;

    // The batch of the last load that found rows: its number, its table and each row's classes
    // given by RM, which bound the absences.
    struct Carregado {
        qint32 lote = 0;
        QString tabela;
        QHash<qint16, QVariant> aulas;
    };
    std::optional<Carregado> m_carregado;
};
