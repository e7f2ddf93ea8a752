#pragma once
// The printed rows of a card of the class run or of the single card, from its work-table rows:
// the subject's name (its code when it is no longer registered), each bimester's grade with one
// decimal and its absences ("0,0" and "0" where the bimester has no grade), and for a subject
// graded in the fourth bimester its final grade and total absences, or a notice when the final
// record is missing.
#include "reportcards/LayoutBoletim.h"
#include "reportcards/TabelasBoletim.h"

#include <QImage>
#include <functional>

namespace LinhasImpressas {

// `finais` holds the final records of the card's student and year.
QList<LayoutBoletim::Linha> monta(const QList<TabelasBoletim::Linha> &linhas,
                                   const QHash<int, TabelasBoletim::Disciplina> &disciplinas,
                                   const TabelasBoletim::NotasFinais &finais);

// "Aluno Rm:  105 não tem nota final para Matemática."
QString semNotaFinal(int rm, const QString &disciplina);

// Prints this copy's cards of a class run (`turma` the class label of the run), one job per
// student in roll-number order, the last card with the run's last lower part. `progresso` hears
// each card's roll number before it prints. Without a printer the cards are the pages of one PDF.
// Printer failures go up as qv::Error 482; the cards already ended stay printed.
using ProgressoImpressao = std::function<void(const QString &numOrdem, qsizetype feitos, qsizetype total)>;
void imprimeTurma(qv::Database &db, const QString &turma, const QString &bimestre, int ano, const QImage &logo,
                  const ProgressoImpressao &progresso = {});

// The student of a single card, as the student window shows it.
struct AlunoMostrado {
    QString rm, nome, sobrenome, turma, numOrdem;
};
// Prints the single card of a student from this copy's `Avulsos` rows, as one job. Printer
// failures go up as qv::Error 482.
void imprimeAvulso(qv::Database &db, int rm, const AlunoMostrado &aluno, const QString &bimestre, int ano,
                   const QImage &logo);

}  // namespace LinhasImpressas
