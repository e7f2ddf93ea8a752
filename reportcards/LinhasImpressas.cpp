/*
 * Turns the work-table rows into printed card rows and drives the printing of a class run and of a
 * single card. monta maps each work row to a printed row, looking up the subject's name and the
 * final record. imprimeTurma reads every table once, then builds each card's header, rows and
 * lower part, prints it and ends its job, all inside one PrintRun that is finished after the last
 * card. imprimeAvulso does the same for one student with a single job.
 */
#include "reportcards/LinhasImpressas.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"

namespace LinhasImpressas {

// The sign slot gives two blanks after the colon for a positive RM: 105 prints "Aluno RM:  105 não
// tem nota final para Matemática.", while -7 prints "Aluno RM: -7 ...".
QString semNotaFinal(int rm, const QString &disciplina) {
    // The RM as the number-to-text conversion gives it: a blank in the sign's place.
    return QStringLiteral("Aluno RM: ") + QLatin1Char(rm < 0 ? '-' : ' ') + QString::number(qAbs(rm)) +
           QStringLiteral(" não tem nota final para ") + disciplina + QLatin1Char('.');
}

namespace {
// The stub's name text: the prefix and then the full name as Padrao::nomeCompleto joins it.
QString nomeDoCanhoto(const QString &nome, const QString &sobrenome) {
    return QStringLiteral("Nome: ") + Padrao::nomeCompleto(nome, sobrenome);
}
}  // namespace

// Each bimester k fills the cell pair 2k (grade) and 2k+1 (absences), and cells 8 and 9 take the
// final record. One printed row comes out per input row, in the input's order.
QList<LayoutBoletim::Linha> monta(const QList<TabelasBoletim::Linha> &linhas,
                                   const QHash<int, TabelasBoletim::Disciplina> &disciplinas,
                                   const TabelasBoletim::NotasFinais &finais) {
    using LayoutBoletim::notaComDecimal;
    using LayoutBoletim::numeroSimples;
    QList<LayoutBoletim::Linha> out;
    for (const TabelasBoletim::Linha &l : linhas) {
        LayoutBoletim::Linha p;
        const auto d = disciplinas.constFind(l.disciplina);
        // A subject code missing from the register prints as its number, so code 12 prints "12".
        const QString nome = d != disciplinas.cend() ? d->nome : QString::number(l.disciplina);
        p.disciplina = nome;
        for (int k = 0; k < 4; ++k) {
            const bool temNota = !l.nota[k].isNull();
            // A bimester never typed prints nothing: a zero there reads as a grade.
            if (!temNota) continue;
            // For example, the third bimester (k = 2) fills celula[4] with its grade and celula[5]
            // with its absences.
            p.celula[2 * k] = notaComDecimal(l.nota[k]);
            p.celula[2 * k + 1] = numeroSimples(l.falta[k]);
        }
        // Final cells are sought only when the fourth bimester has a grade, keyed by (RM,
        // subject). When no record is found, the notice names the subject as printed and the row
        // still prints with empty final cells.
        if (!l.nota[3].isNull()) {
            if (const auto final = finais.constFind({l.rm, l.disciplina}); final != finais.cend()) {
                p.celula[8] = numeroSimples(final->first);
                p.celula[9] = numeroSimples(final->second);
            } else {
                Padrao::MsgBox(semNotaFinal(l.rm, nome));
            }
        }
        out.append(p);
    }
    return out;
}

void imprimeTurma(qv::Database &db, const QString &turma, const QString &bimestre, int ano, const QImage &logo,
                  const ProgressoImpressao &progresso) {
    // The fourth-bimester case is chosen by the label's first character, so "4º" selects it.
    const bool quarto = bimestre.startsWith(QLatin1Char('4'));
    // One read of each table feeds every card of the run.
    const auto disciplinas = TabelasBoletim::disciplinas(db);
    const QList<TabelasBoletim::Boletim> cartoes = TabelasBoletim::boletins(db);
    const QHash<int, TabelasBoletim::Aluno> alunos = TabelasBoletim::alunosDaTurma(db);
    const TabelasBoletim::NotasFinais finais = TabelasBoletim::notasFinaisDaTurma(db, ano);
    // Outcomes are read only for a fourth-bimester run; otherwise the hash is empty and every
    // card's resultado is "".
    const QHash<int, QString> resultados = quarto ? TabelasBoletim::resultadosDaTurma(db, ano) : QHash<int, QString>();
    qv::Printer &p = qv::Printer::instance();
    // A job per card; without a printer the class's cards make one PDF, named after the class.
    qv::PrintRun run(QStringLiteral("Boletins ") + NomeDaTurma(turma));
    // Cards come in boletins() order: roll number text, then RM.
    for (qsizetype i = 0; i < cartoes.size(); ++i) {
        const TabelasBoletim::Cartao &c = cartoes[i].cartao;
        const QList<TabelasBoletim::Linha> &linhas = cartoes[i].linhas;
        // A student no longer registered prints without names, under the run's class.
        const TabelasBoletim::Aluno a = alunos.value(c.rm, TabelasBoletim::Aluno{
            QString(), QString(), turma, linhas.isEmpty() ? c.ordena : linhas.first().numOrdem});
        // The callback gets the index of the card about to print, so it reads (numOrdem, 0, n) for
        // the first of n cards.
        if (progresso) progresso(a.numOrdem, i, cartoes.size());
        const QList<LayoutBoletim::Linha> impressas = monta(linhas, disciplinas, finais);
        const QString resultado = resultados.value(c.rm);
        const LayoutBoletim::Canhoto canhoto{nomeDoCanhoto(a.nome, a.sobrenome),
                                             LayoutBoletim::turmaDoCanhoto(a.turma, a.numOrdem)};
        LayoutBoletim::imprime({bimestre, QString::number(c.rm), Padrao::nomeCompleto(a.nome, a.sobrenome),
                                a.turma, a.numOrdem},
                               impressas,
                               LayoutBoletim::inferiorDaTurma(i == cartoes.size() - 1, quarto, resultado, canhoto), logo);
        // The job is ended after every card, so the next imprime starts a new job.
        p.endDoc();
    }
    run.finish();
}

void imprimeAvulso(qv::Database &db, int rm, const AlunoMostrado &aluno, const QString &bimestre, int ano,
                   const QImage &logo) {
    const bool quarto = bimestre.startsWith(QLatin1Char('4'));
    // The Avulsos rows must have been filled for this RM by preencheAvulsos; the int `rm` drives
    // the reads, while the header prints the text aluno.rm.
    const QList<LayoutBoletim::Linha> impressas =
        monta(TabelasBoletim::linhasAvulsas(db, rm), TabelasBoletim::disciplinas(db),
              TabelasBoletim::notasFinaisDoAluno(db, rm, ano));
    const QString resultado = quarto ? TabelasBoletim::resultado(db, rm, ano) : QString();
    qv::PrintRun run(QStringLiteral("Boletim ") + Padrao::nomeCompleto(aluno.nome, aluno.sobrenome));
    const LayoutBoletim::Canhoto canhoto{nomeDoCanhoto(aluno.nome, aluno.sobrenome),
                                         LayoutBoletim::turmaDoCanhoto(aluno.turma, aluno.numOrdem)};
    LayoutBoletim::imprime({bimestre, aluno.rm, Padrao::nomeCompleto(aluno.nome, aluno.sobrenome), aluno.turma,
                            aluno.numOrdem},
                           impressas, LayoutBoletim::inferiorAvulso(quarto, resultado, canhoto), logo);
    // The single card's job is ended before the run is finished, as in the class run.
    qv::Printer::instance().endDoc();
    run.finish();
}

}  // namespace LinhasImpressas
