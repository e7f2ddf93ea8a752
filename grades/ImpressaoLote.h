#pragma once
// What the printouts of a batch share: the texts of the batch being typed, read from the
// parameters dialog and the typing window, and the header lines that describe it.
#include "platform/Error.h"

#include <QString>

namespace ImpressaoLote {

// The text a control of a loaded window shows (a list's current entry, a box's text).
QString texto(const QString &janela, const QString &controle);
// The header lines at X 5, Y 15 to 40: date, year, bimester, class, subject, classes given.
void cabecalho();
// Ends a job that failed (nothing is printed) and tells why: "Impressora desligada." for the
// printer, the database's description otherwise.
void falhou(const qv::Error &e);
// A rule of 200 dashes at X 5 (the page cuts it at its edge).
void regua(int y);

}  // namespace ImpressaoLote
