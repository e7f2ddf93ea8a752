#pragma once
// The batch typing window: the office picks the subject, types the classes given, opens a
// numbered batch for the class, bimester and year chosen in Tela1DigitacaoNotas, and types one
// grade and one absence count per student in the grid.
#include "grades/ImpressaoLote.h"
#include "grades/Lotes.h"
#include "platform/windows/Forms.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace qv {
class DataGrid;
}

class AtualizaNotas : public qv::FormWindow {
    Q_OBJECT
public:
    // The open batch: its number and what its register row will hold when it is posted.
    struct LoteAberto {
        qint32 numero = 0;
        Lotes::Chave chave;
        int linhas = 0;   // the students it was opened with
    };

    AtualizaNotas();
    bool formLoad() override;       // Form_Load: asks the batch parameters
    void formActivate() override;   // Form_Activate
    bool formUnload() override;     // Form_QueryUnload

    void Turma();            // set-up for the chosen class, bimester and year
    void carrDisciplina();   // the subject list
    void limpaGrade();       // empties this copy's work table
    void Text1_Change();
    void cmdAbreLote_Click();
    void cmdTroca_Click();
    int Checar();            // the check: 0 when every row passes, 1 at the first failure
    void cmdCheca_Click();
    void cmdLista_Click();
    void cmdGrava_Click();

    const std::optional<LoteAberto> &loteAberto() const { return m_lote; }
    // The traffic light shown: "A", "B", "C", or "" before the set-up.
    QString luz() const { return m_luz; }

private:
    void mostraLuz(const QString &letra);
    // The batch as its printouts' header describes it: the dialog's choices (blank while it is not
    // loaded), the subject and the classes given shown here.
    ImpressaoLote::Cabecalho cabecalhoImpresso() const;
    // The classes given as a whole number 0-254, or -1.
    int aulasDadas() const;
    // Whether a restore (in any running copy) has emptied the open batch's rows; if so the office
    // is told, once, and the batch is closed, to be opened again.
    bool loteSubstituido();
    void fechaLoteSubstituido();

    QComboBox *cboDisciplina = nullptr;
    QLineEdit *Text1 = nullptr;
    QLabel *lblnLote = nullptr;
    QLabel *img1 = nullptr;
    qv::DataGrid *grade = nullptr;
    QPushButton *cmdAbreLote = nullptr;
    QPushButton *cmdCheca = nullptr;
    QPushButton *cmdLista = nullptr;
    QPushButton *cmdGrava = nullptr;
    QPushButton *cmdTroca = nullptr;

    std::optional<LoteAberto> m_lote;
    QString m_luz;
    // The set-up runs when the window is shown and after a class change, not at every activation,
    // so an open batch survives the windows it opens.
    bool m_precisaTurma = false;
    int m_substituidos = 0;   // batches closed because a restore emptied their rows
    QString m_dadoIncorreto;  // what the last check found wrong, in the office's words
    int m_aberturas = 0;      // batches opened
};
