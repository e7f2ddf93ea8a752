#include "reportcards/LinhasImpressas.h"

#include "common/Padrao.h"

#include <QRegularExpression>

namespace LinhasImpressas {

QString semNotaFinal(int rm, const QString &disciplina) {
    // The RM as the number-to-text conversion gives it: a blank in the sign's place.
    return QStringLiteral("Aluno Rm: ") + QLatin1Char(rm < 0 ? '-' : ' ') + QString::number(qAbs(rm)) +
           QStringLiteral(" não tem nota final para ") + disciplina + QLatin1Char('.');
}

std::optional<int> ano(const QString &texto) {
    static const QRegularExpression quatroDigitos(QStringLiteral("^\\d{4}$"));
    const QString t = texto.trimmed();
    if (!quatroDigitos.match(t).hasMatch()) return std::nullopt;
    return t.toInt();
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

}  // namespace LinhasImpressas
