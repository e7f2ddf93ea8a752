/*
 * Reads a posted batch back from Notas or NotasFinais, with the table name placed into the SQL.
 * carrega turns its grade rows into Digitacao::Aluno rows for correction, along with the subject's
 * name, the class and each RM's classes given. consulta gives the batch query one line per grade,
 * finding each student by RM.
 */
#include "grades/Manutencao.h"

#include "common/NomeCompleto.h"
#include "platform/database/Query.h"
#include "platform/basics/Text.h"

namespace Manutencao {

Lote carrega(qv::Database &db, qint32 lote, const QString &tabela) {
    Lote r;
    // Only Notas has notBimestre, so its order puts that column between subject and year.
    const QString ordem = tabela == QLatin1String("Notas")
                              ? QStringLiteral(" Order By n.Rm, n.Disciplina, n.notBimestre, n.notAnoLetivo")
                              : QStringLiteral(" Order By n.Rm, n.Disciplina, n.notAnoLetivo");
    // RM is unique in tblCadastro, so the join yields one row per grade, and reading the
    // students with the grades spares a lookup per row.
    qv::Query rs(db, QStringLiteral("Select n.Rm, n.Disciplina, n.notNota, n.notFalta, n.Aulas, "
                                              "c.Rm, c.Nome, c.SobreNome, c.numOrdem, c.Turma From ") +
                                   tabela + QStringLiteral(" As n Left Join tblCadastro As c On c.Rm = n.Rm"
                                                           " Where n.Lote = ?") +
                                   ordem, {lote});
    while (rs.next()) {
        const QVariant rm = rs.value(0);
        // The subject's name is looked up only once, using the first row's code.
        if (r.linhas.isEmpty()) {
            const QVariant nome =
                db.scalar(QStringLiteral("Select Nome From tblDisciplinas Where discodigo = ?"), {rs.value(1)});
            r.disciplina = nome.isNull() ? rs.value(1).toString() : nome.toString();
        }
        Digitacao::Aluno a;
        a.rm = qv::toInteger(rm);
        a.media = rs.value(2);
        a.faltas = rs.value(3);
        // c.Rm is null when the left join found no student for this grade.
        if (rs.value(5).isNull()) {
            a.nome = QStringLiteral("Aluno não cadastrado");
        } else {
            a.nome = Padrao::nomeCompleto(rs.value(6).toString(), rs.value(7).toString());
            const double numero = qv::leadingNumber(rs.value(8).toString());
            // Roll numbers outside 1..255 become 0, the same as for a student who is not
            // registered.
            a.numero = numero > 0 && numero <= 255 ? qv::toByte(numero) : 0;
            // The class label comes from the first row only, and only when that row's student is
            // registered; otherwise turma stays empty.
            if (r.linhas.isEmpty()) r.turma = rs.value(9).toString();
        }
        // A repeated RM replaces the classes given that were stored for it earlier.
        r.aulas.insert(a.rm, rs.value(4));
        r.linhas.append(a);
    }
    return r;
}

QList<LinhaConsulta> consulta(qv::Database &db, qint32 lote, int ano, const QString &tabela) {
    QList<LinhaConsulta> linhas;
    // NotasFinais has no bimester column, so Null holds its place and the columns after it keep
    // the same positions for both tables.
    const QString bimestre = tabela == QLatin1String("Notas") ? QStringLiteral("notBimestre") : QStringLiteral("Null");
    qv::Query rs(db, QStringLiteral("Select Rm, Disciplina, ") + bimestre +
                                   QStringLiteral(", notNota, notFalta, Aulas From ") + tabela +
                                   QStringLiteral(" Where Lote = ? And notAnoLetivo = ? Order By rowid"), {lote, ano});
    auto aluno = db.openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
    aluno->setIndex(QStringLiteral("RM"));
    while (rs.next()) {
        LinhaConsulta l{rs.value(0), rs.value(1), rs.value(2), rs.value(3), rs.value(4), rs.value(5), false, {}, {}};
        // One RM index seek per grade row. A student who is not found leaves cadastrado false and
        // the name and class empty.
        aluno->seek(QStringLiteral("="), {l.rm});
        if (!aluno->noMatch()) {
            l.cadastrado = true;
            // Only the first names are passed; the surname is left empty.
            l.nome = Padrao::nomeCompleto(aluno->value(QStringLiteral("Nome")).toString(), {});
            l.turma = aluno->value(QStringLiteral("Turma")).toString();
        }
        linhas.append(l);
    }
    aluno->close();
    return linhas;
}

}  // namespace Manutencao
