#pragma once
// The back of the transcript, for a student who leaves during the school year: this year's
// grades of the four bimesters, absences and classes given per subject, pre-filled from the
// grades, with the transfer data, the certificate and the gazette reference; F10 opens the
// observation lines.
#include "transcripts/EntradaHistorico.h"

class Histo2Parte : public EntradaHistorico {
    Q_OBJECT
public:
    Histo2Parte();
    static const QStringList Colunas;   // Text1 .. Text5, Text7

    // What the back prints: the rows, the boxes of the sheet and the observation lines (F10).
    ImpressaoHistorico::Verso versoImpresso() const;

protected:
    void preenche(const QList<int> &codigos) override;
};
