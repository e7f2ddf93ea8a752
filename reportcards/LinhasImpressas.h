#pragma once
// The printed rows of a card of the class run or of the single card, from its work-table rows:
// the subject's name (its code when it is no longer registered), each bimester's grade with one
// decimal and its absences ("0,0" and "0" where the bimester has no grade), and for a subject
// graded in the fourth bimester its final grade and total absences, or a notice when the final
// record is missing.
#include "reportcards/LayoutBoletim.h"
#include "reportcards/TabelasBoletim.h"

namespace LinhasImpressas {

QList<LayoutBoletim::Linha> monta(qv::Database &db, const QList<TabelasBoletim::Linha> &linhas,
                                   int ano, const QHash<int, TabelasBoletim::Disciplina> &disciplinas);

// "Aluno Rm:  105 não tem nota final para Matemática."
QString semNotaFinal(int rm, const QString &disciplina);

// A year as the boxes take it: four digits; nullopt otherwise.
std::optional<int> ano(const QString &texto);

}  // namespace LinhasImpressas
