#pragma once
// The year closing: rebuilds the year's rows of the outcome table `Situacao`, one per student
// with final grades of that year, from the words the final tally gave them.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace FechamentoAno {

// A student's outcome from the number of final grades sent to recovery.
struct Desfecho {
    QString situacao;
    QVariant motivo;   // Null beside "Aprovado"
};
Desfecho desfecho(int recuperacoes);

// Final grades of the year, and those of them without a tally word.
int notasDoAno(qv::Database &db, int ano);
int notasSemApuracao(qv::Database &db, int ano);

// Replaces the year's rows in one transaction (other years stay); returns the rows written.
// `progresso` is told each final grade read (1, 2, ...). A failure throws and changes nothing.
int fecha(qv::Database &db, int ano, const std::function<void(int)> &progresso = {});

}  // namespace FechamentoAno

class Fechamento : public qv::FormWindow {
    Q_OBJECT
public:
    Fechamento();
    bool formLoad() override;

public slots:
    void cmdConfirma_Click();

private:
    QLineEdit *txtAno;
    QPushButton *cmdConfirma;
    QProgressBar *barra;
};
