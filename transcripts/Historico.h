#pragma once
// The front of the transcript: per subject the grade of each série 1ª to 8ª, the workload of
// each série, a decree text for any série column chosen with F2, and the schools attended.
#include "transcripts/EntradaHistorico.h"

class QPlainTextEdit;

class Historico : public EntradaHistorico {
    Q_OBJECT
public:
    Historico();
    static const QStringList Series;   // the grade arrays Text1 .. Text8

    QPlainTextEdit *txtDecreto(int i) const;
    // What the front prints: the rows, the decree columns chosen with F2 and their texts, the
    // workloads and the schools.
    ImpressaoHistorico::Frente frenteImpressa() const;

protected:
    void aplicaDialogo() override;
};
