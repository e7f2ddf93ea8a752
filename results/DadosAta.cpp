/*
 * Gathers the data for a class's minutes, bimestral or final, and stages it in a work table shared
 * by running copies. coleta reads the class's students joined with their grades. It keeps
 * exact-label rows with a non-zero grade, groups them by RM, sorts them, and for the final minutes
 * adds each student's outcome. preparaTabela and gravaTabela replace this copy's rows in EmAta or
 * EmAtaFinal. colunas assigns a column to each subject, and linhas turns the students into
 * printable lines ordered by roll number.
 */
#include "results/DadosAta.h"

#include "common/NomeCompleto.h"
#include "platform/database/Query.h"
#include "platform/database/RunningCopy.h"
#include "platform/basics/Text.h"

#include <QHash>
#include <algorithm>

namespace Ata {

namespace {

QString tabela(Tipo tipo) {
    return tipo == Tipo::Bimestral ? QStringLiteral("EmAta") : QStringLiteral("EmAtaFinal");
}

// The roll number as a number: an empty or non-numeric one counts as 0.
int ordem(const QString &numOrdem) {
    bool ok = false;
    const int n = numOrdem.trimmed().toInt(&ok);
    // " 12 " gives 12; "12a" and "" give 0.
    return ok ? n : 0;
}

QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

// Printed for a student whose year was not closed (or whose outcome was left empty): the
// minutes are the year's legal record, so the cell says so instead of staying blank.
const QString SemResultado = QStringLiteral("Não apurado");

// The outcome printed is the student's own, as the closing or the outcome editor stored it
// (one of the closing's words in its own spelling, whatever the case it was stored in).
QString resultado(const QVariant &situacao) {
    // Case is normalised for the three known words, so "APROVADO" prints "Aprovado"; any other
    // text prints trimmed, as stored.
    const QString s = texto(situacao).trimmed();
    if (s.isEmpty()) return SemResultado;
    for (const QLatin1String palavra : {QLatin1String("Aprovado"), QLatin1String("Reprovado")})
        if (s.compare(palavra, Qt::CaseInsensitive) == 0) return palavra;
    // "Recuperação" is matched on its own, as it holds a non-ASCII letter.
    if (s.compare(QStringLiteral("Recuperação"), Qt::CaseInsensitive) == 0) return QStringLiteral("Recuperação");
    return s;
}

void poeResultados(qv::Database &db, int ano, QList<Aluno> &alunos) {
    QHash<int, int> indice;
    for (int i = 0; i < alunos.size(); ++i) indice.insert(alunos[i].rm, i);
    // Situacao rows of students not on the list are passed over; if one student has several rows
    // for the year, the last one read wins.
    qv::Query rs(db, QStringLiteral("Select Rm, Situacao From Situacao Where Ano = ?"), {ano});
    while (rs.next()) {
        const auto i = indice.constFind(rs.value(0).toInt());
        if (i != indice.constEnd()) alunos[*i].resultado = resultado(rs.value(1));
    }
    // Students with no Situacao row for the year get "Não apurado" instead of a blank.
    for (Aluno &a : alunos)
        if (a.resultado.isEmpty()) a.resultado = SemResultado;
}

}  // namespace

QList<Aluno> coleta(qv::Database &db, const Consulta &consulta,
                    const std::function<void(int, int)> &progresso) {
    const bool bimestral = consulta.tipo == Tipo::Bimestral;
    // The parameters follow the placeholders: class, year, then the bimester only in the bimestral
    // query.
    QVariantList parametros{consulta.turma, consulta.ano};
    if (bimestral) parametros << consulta.bimestre;
    // The class's students first, then each one's grades through the index that leads with Rm:
    // the cross join keeps that order, as the class label compares without an index.
    auto rs = db.openRecordset(
        bimestral
            ? QStringLiteral("Select c.Rm, c.Nome, c.SobreNome, c.numOrdem, c.status, c.Turma, "
                             "n.Disciplina, n.notNota, n.notFalta, n.Lote, n.Aulas "
                             "From tblCadastro As c Cross Join Notas As n "
                             "Where n.Rm = c.Rm And c.Turma = ? And n.notAnoLetivo = ? And n.notBimestre = ?")
            : QStringLiteral("Select c.Rm, c.Nome, c.SobreNome, c.numOrdem, c.status, c.Turma, "
                             "n.Disciplina, n.notNota, n.notFalta, n.Lote, n.Aulas, n.Situacao "
                             "From tblCadastro As c Cross Join NotasFinais As n "
                             "Where n.Rm = c.Rm And c.Turma = ? And n.notAnoLetivo = ?"),
        qv::RecordsetKind::Snapshot, parametros);
    // The total read is passed to progresso as the denominator.
    const int total = rs->recordCount();
    QHash<int, int> indice;   // RM -> position in `alunos`
    QList<Aluno> alunos;
    int lidas = 0;
    for (; !rs->eof(); rs->moveNext()) {
        ++lidas;
        // The query compares text without regard to case; the class label must match exactly.
        const QVariant nota = rs->value(7);
        // Null and zero grades are dropped, so a student whose grades are all zero or Null is left
        // out of the list.
        if (rs->value(5).toString() == consulta.turma && !nota.isNull() && nota.toDouble() != 0) {
            const int rm = rs->value(0).toInt();
            auto i = indice.constFind(rm);
            if (i == indice.constEnd()) {
                Aluno a;
                a.rm = qint16(rm);
                a.nome = texto(rs->value(1));
                a.sobrenome = texto(rs->value(2));
                a.numOrdem = texto(rs->value(3));
                a.status = texto(rs->value(4));
                alunos.append(a);
                // Positions stay valid because the list is only appended during the loop; sorting
                // waits until after it.
                i = indice.insert(rm, int(alunos.size() - 1));
            }
            Nota n;
            n.disciplina = qint16(rs->value(6).toInt());
            n.nota = nota.toDouble();
            n.falta = rs->value(8);
            n.lote = rs->value(9);
            n.aulas = rs->value(10);
            // Only the final query selects column 11, Situacao from NotasFinais.
            if (!bimestral) n.posicao = rs->value(11);
            alunos[*i].notas.append(n);
        }
        if (progresso) progresso(lidas, total);
    }
    rs->close();
    std::sort(alunos.begin(), alunos.end(), [](const Aluno &x, const Aluno &y) { return x.rm < y.rm; });
    for (Aluno &a : alunos)
        std::sort(a.notas.begin(), a.notas.end(),
                  [](const Nota &x, const Nota &y) { return x.disciplina < y.disciplina; });
    // The outcomes are matched by RM after sorting, through poeResultados' own index.
    if (!bimestral) poeResultados(db, consulta.ano, alunos);
    return alunos;
}

bool haNotasFinais(qv::Database &db) {
    // Any row at all counts; the test is only that the scalar is not Null.
    return !db.scalar(QStringLiteral("Select 1 From NotasFinais")).isNull();
}

void preparaTabela(qv::Database &db, Tipo tipo) {
    const QString t = tabela(tipo);
    db.transaction([&] {
        // Rows left by copies that have ended are removed first, then this copy's own rows, both
        // in one transaction.
        qv::RunningCopy::removeRowsOfEndedCopies(db, t);
        const QVariantList copia{qv::RunningCopy::id()};
        if (!db.scalar(QStringLiteral("Select 1 From %1 Where Copia = ?").arg(t), copia).isNull())
            db.execute(QStringLiteral("Delete From %1 Where Copia = ?").arg(t), copia);
    });
}

void gravaTabela(qv::Database &db, const Consulta &consulta, const QList<Aluno> &alunos) {
    const bool bimestral = consulta.tipo == Tipo::Bimestral;
    const QString copia = qv::RunningCopy::id();
    const QString t = tabela(consulta.tipo);
    db.transaction([&] {
        // This copy's rows are deleted again, so writing twice replaces them rather than adding a
        // second set.
        db.execute(QStringLiteral("Delete From %1 Where Copia = ?").arg(t), {copia});
        auto rs = db.openRecordset(t, qv::RecordsetKind::Table);
        for (const Aluno &a : alunos)
            for (const Nota &n : a.notas) {
                rs->addNew();
                rs->setValue(QStringLiteral("RM"), a.rm);
                rs->setValue(QStringLiteral("Disciplina"), n.disciplina);
                rs->setValue(QStringLiteral("Nota"), n.nota);
                rs->setValue(QStringLiteral("Falta"), n.falta);
                // The bimestral table stores the roll number as text and turns a Null Lote or
                // Aulas into 0. The final table stores ordem's number and keeps Null as Null.
                if (bimestral) {
                    rs->setValue(QStringLiteral("NumOrd"), a.numOrdem);
                    rs->setValue(QStringLiteral("Lote"), n.lote.isNull() ? 0 : n.lote);
                    rs->setValue(QStringLiteral("Bimestre"), consulta.bimestre);
                    rs->setValue(QStringLiteral("Aulas"), n.aulas.isNull() ? 0 : n.aulas);
                } else {
                    rs->setValue(QStringLiteral("NumOrd"), ordem(a.numOrdem));
                    rs->setValue(QStringLiteral("Lote"), n.lote);
                    rs->setValue(QStringLiteral("Aulas"), n.aulas);
                    rs->setValue(QStringLiteral("Posicao"), n.posicao);
                }
                // Each row is tagged with the running copy, so one copy's rows are deleted without
                // touching another's.
                rs->setValue(QStringLiteral("Copia"), copia);
                rs->update();
            }
        rs->close();
    });
}

// Opens one column per distinct subject in first-seen order, taking a Null aulas or lote as 0. If
// any column is refused, no columns are returned at all.
std::optional<Colunas> colunas(const QList<Aluno> &alunos) {
    Colunas c;
    for (const Aluno &a : alunos)
        for (const Nota &n : a.notas)
            if (c.coluna(n.disciplina) < 0 &&
                !c.abre(n.disciplina, qv::toLong(n.aulas.isNull() ? QVariant(0) : n.aulas),
                        qv::toLong(n.lote.isNull() ? QVariant(0) : n.lote)))
                return std::nullopt;
    return c;
}

QList<Linha> linhas(const QList<Aluno> &alunos, const Colunas &colunas, Tipo tipo) {
    QList<const Aluno *> ordenados;
    for (const Aluno &a : alunos) ordenados << &a;
    // Sorted by roll number, then RM for equal numbers: a missing or non-numeric roll number sorts
    // as 0, ahead of the rest.
    std::stable_sort(ordenados.begin(), ordenados.end(), [](const Aluno *x, const Aluno *y) {
        const int ox = ordem(x->numOrdem), oy = ordem(y->numOrdem);
        return ox != oy ? ox < oy : x->rm < y->rm;
    });
    QList<Linha> out;
    for (const Aluno *a : ordenados) {
        Linha l;
        l.texto = a->numOrdem + QStringLiteral(" - ") + Padrao::nomeCompleto(a->nome, a->sobrenome);
        // The bimestral minutes show the registration status; the final minutes show the outcome.
        l.situacao = tipo == Tipo::Bimestral ? a->status : a->resultado;
        for (const Nota &n : a->notas) {
            const int k = colunas.coluna(n.disciplina);
            // Grades of a subject without a column are left off the line.
            if (k < 0) continue;
            // The grade is printed with one decimal, so 7 prints "7.0"; the absence prints as
            // text, empty when Null.
            l.celulas.append({k, qv::formatNumber(n.nota, QStringLiteral("0.0")), texto(n.falta)});
        }
        out.append(l);
    }
    return out;
}

}  // namespace Ata
