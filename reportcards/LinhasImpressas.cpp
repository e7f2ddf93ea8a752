#include "reportcards/LinhasImpressas.h"

#include "common/Padrao.h"
#include "platform/Printer.h"

namespace LinhasImpressas {

QString semNotaFinal(int rm, const QString &disciplina) {
    // The RM as the number-to-text conversion gives it: a blank in the sign's place.
    return QStringLiteral("Aluno Rm: ") + QLatin1Char(rm < 0 ? '-' : ' ') + QString::number(qAbs(rm)) +
           QStringLiteral(" não tem nota final para ") + disciplina + QLatin1Char('.');
}

QList<LayoutBoletim::Linha> monta(qv::Database &db, const QList<TabelasBoletim::Linha> &linhas,
                                   int ano, const QHash<int, TabelasBoletim::Disciplina> &disciplinas) {
    using LayoutBoletim::notaComDecimal;
    using LayoutBoletim::numeroSimples;
    QList<LayoutBoletim::Linha> out;
    for (const TabelasBoletim::Linha &l : linhas) {
        LayoutBoletim::Linha p;
        const auto d = disciplinas.constFind(l.disciplina);
        const QString nome = d != disciplinas.cend() ? d->nome : QString::number(l.disciplina);
        p.disciplina = nome;
        for (int k = 0; k < 4; ++k) {
            const bool temNota = !l.nota[k].isNull();
            p.celula[2 * k] = temNota ? notaComDecimal(l.nota[k]) : QStringLiteral("0,0");
            p.celula[2 * k + 1] = temNota ? numeroSimples(l.falta[k]) : QStringLiteral("0");
        }
        if (!l.nota[3].isNull()) {
            if (const auto final = TabelasBoletim::notaFinal(db, l.rm, l.disciplina, ano)) {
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
    const bool quarto = bimestre.startsWith(QLatin1Char('4'));
    const auto disciplinas = TabelasBoletim::disciplinas(db);
    const QList<TabelasBoletim::Cartao> cartoes = TabelasBoletim::cartoes(db);
    qv::Printer &p = qv::Printer::instance();
    for (qsizetype i = 0; i < cartoes.size(); ++i) {
        const TabelasBoletim::Cartao &c = cartoes[i];
        const QList<TabelasBoletim::Linha> linhas = TabelasBoletim::linhasDoCartao(db, c);
        // A student no longer registered prints without names, under the run's class.
        const TabelasBoletim::Aluno a = TabelasBoletim::aluno(db, c.rm).value_or(TabelasBoletim::Aluno{
            QString(), QString(), turma, linhas.isEmpty() ? c.ordena : linhas.first().numOrdem});
        if (progresso) progresso(a.numOrdem, i, cartoes.size());
        const QList<LayoutBoletim::Linha> impressas = monta(db, linhas, ano, disciplinas);
        const QString resultado = quarto ? TabelasBoletim::resultado(db, c.rm, ano) : QString();
        const LayoutBoletim::Canhoto canhoto{QStringLiteral("Nome: ") + a.nome + QStringLiteral("  ") + a.sobrenome,
                                             LayoutBoletim::turmaDoCanhoto(a.turma, a.numOrdem)};
        LayoutBoletim::imprime({bimestre, QString::number(c.rm), (a.nome + QLatin1Char(' ') + a.sobrenome).trimmed(),
                                a.turma, a.numOrdem},
                               impressas,
                               LayoutBoletim::inferiorDaTurma(i == cartoes.size() - 1, quarto, resultado, canhoto), logo);
        p.endDoc();
    }
}

void imprimeAvulso(qv::Database &db, int rm, const AlunoMostrado &aluno, const QString &bimestre, int ano,
                   const QImage &logo) {
    const bool quarto = bimestre.startsWith(QLatin1Char('4'));
    const QList<LayoutBoletim::Linha> impressas =
        monta(db, TabelasBoletim::linhasAvulsas(db, rm), ano, TabelasBoletim::disciplinas(db));
    const QString resultado = quarto ? TabelasBoletim::resultado(db, rm, ano) : QString();
    const LayoutBoletim::Canhoto canhoto{QStringLiteral("Nome: ") + aluno.nome + QStringLiteral("  ") + aluno.sobrenome,
                                         LayoutBoletim::turmaDoCanhoto(aluno.turma, aluno.numOrdem)};
    LayoutBoletim::imprime({bimestre, aluno.rm, aluno.nome + QLatin1Char(' ') + aluno.sobrenome, aluno.turma,
                            aluno.numOrdem},
                           impressas, LayoutBoletim::inferiorAvulso(quarto, resultado, canhoto), logo);
    qv::Printer::instance().endDoc();
}

}  // namespace LinhasImpressas
