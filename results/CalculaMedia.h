#pragma once
// The class averages: per active student of a class and per subject, the year's bimester grades
// summed, counted and averaged into the work table `Apuracao`, read outside the program.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace MediasDaTurma {

// Empties the work table and fills it for the class label and year, in one transaction; a
// failure throws and leaves the table as it was. `progresso` is told each of the class's rows
// read (1, 2, ...); what is read are the rows whose class label begins as this one's, through
// the index, never the whole register. Returns the rows written.
int calcula(qv::Database &db, const QString &turma, int ano,
            const std::function<void(int)> &progresso = {});

}  // namespace MediasDaTurma

class CalculaMedia : public qv::FormWindow {
    Q_OBJECT
public:
    CalculaMedia();
    bool formLoad() override;

public slots:
    void cmdConfirma_Click();
    void cmdCancela_Click();

private:
    QComboBox *cboAno, *cboTurma;
    QPushButton *cmdConfirma, *cmdCancela;
    QLabel *lblContador, *Label1, *lblqtde;
    QProgressBar *barra;
};
