#pragma once
// The transcript's two printed sides, each a print job of its own: the front from the front
// entry window, the back from the back entry window, each over the blank sheet drawn as lines,
// boxes and its printed words. Printer failures are raised (qv::Error, err::Printer).
#include <QString>
#include <array>

class QLabel;

namespace ImpressaoHistorico {
// `logo` receives the school's logo and is hidden.
void frente(QLabel *logo);
void verso();

// The blank sheets; a decree column of the front has neither row rules nor grades.
void folhaFrente(const std::array<bool, 8> &colunasDecreto);
void folhaVerso();

// The certificate's first line, with the school's name from its record.
QString linhaDoCertificado();
}  // namespace ImpressaoHistorico
