#pragma once
// What the printouts of a batch share: the header lines that describe the batch being typed, as
// the typing window hands them over (the dialog's choices, its subject and classes given).
#include "platform/basics/Error.h"

#include <QString>

namespace ImpressaoLote {

// The batch as the header describes it, each value as shown on the screen.
struct Cabecalho {
    QString ano;
    QString bimestre;
    QString turma;
    QString disciplina;
    QString aulas;
};

// The header lines at X 5, Y 15 to 40: date, year, bimester, class, subject, classes given.
void cabecalho(const Cabecalho &lote);
// Ends a job that failed (nothing is printed) and tells why: "Impressora desligada." for the
// printer, the database's description otherwise.
void falhou(const qv::Error &e);
// A rule of 200 dashes at X 5 (the page cuts it at its edge).
void regua(int y);

}  // namespace ImpressaoLote
