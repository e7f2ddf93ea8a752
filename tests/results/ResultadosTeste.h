/*
 * Test helpers that write rows straight into the fixture database's subject, student, grade and
 * outcome tables through fx.exec, and read results back through fx.scalar. The readers turn a Null
 * into "<nulo>" so tests can compare plain strings. The print helpers match a job's text items by
 * position within 0.01 and check the reports' Courier 10 font.
 */
#pragma once
// Helpers of the class-results tests: subjects, students and grades in the fixture database,
// and the results windows driven through the modal seam.
#include "support/Janelas.h"
#include "support/Pages.h"

#include "platform/printing/Printer.h"

#include <QProgressBar>
#include <QtTest>
#include <functional>

namespace resultados {

inline void disciplina(qvtest::ProgramFolderFixture &fx, int codigo, const QString &nome,
                       int sequencia = 0) {
    // The short name is the first four characters of the name, so "Ciências" stores "Ciên". A
    // sequence of 0 falls back to the code, so subject 7 sorts as 7.
    fx.exec(QStringLiteral("Insert Into tblDisciplinas (discodigo, disNomeResumido, Sequencia, Nome) "
                           "Values (?, ?, ?, ?)"),
            {codigo, nome.left(4), sequencia ? sequencia : codigo, nome});
}

inline void matricula(qvtest::ProgramFolderFixture &fx, int rm, const QString &nome,
                  const QString &turma = QStringLiteral("03 - 5ª Série A"),
                  const QString &numOrdem = QStringLiteral("01"),
                  const QString &status = QStringLiteral("Ativo")) {
    // The surname is always "Souza"; by default the student is active in 03 - 5ª Série A with roll
    // "01".
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) "
                           "Values (?, ?, ?, ?, ?, ?)"),
            {rm, nome, QStringLiteral("Souza"), turma, numOrdem, status});
}

// A final grade; Null where a QVariant() is given.
inline void notaFinal(qvtest::ProgramFolderFixture &fx, int rm, int disciplina, int ano,
                      const QVariant &nota, const QVariant &falta = 0, const QVariant &aulas = 40,
                      const QVariant &situacao = QVariant(), const QVariant &lote = 1) {
    fx.exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, "
                           "Lote, Situacao) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {rm, disciplina, ano, nota, falta, aulas, lote, situacao});
}

// A bimester grade.
inline void nota(qvtest::ProgramFolderFixture &fx, int rm, int disciplina, int bimestre, int ano,
                 const QVariant &valor, const QVariant &falta = 0, const QVariant &lote = 1) {
    // Aulas is fixed at 40 in the SQL itself and cannot be set by a caller.
    fx.exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, "
                           "Aulas, Lote) Values (?, ?, ?, ?, ?, ?, 40, ?)"),
            {rm, disciplina, bimestre, ano, valor, falta, lote});
}

inline void situacao(qvtest::ProgramFolderFixture &fx, int rm, int ano, const QString &palavra,
                     const QVariant &motivo = QVariant()) {
    fx.exec(QStringLiteral("Insert Into Situacao (Rm, Ano, Situacao, Motivo) Values (?, ?, ?, ?)"),
            {rm, ano, palavra, motivo});
}

// A field of one final grade ("<nulo>" for Null, "<sem linha>" when there is none).
inline QString palavraFinal(qvtest::ProgramFolderFixture &fx, int rm, int disciplina, int ano) {
    // Counting first tells a missing row apart from a row whose Situacao is Null, which the second
    // query alone could not do.
    const QVariant n = fx.scalar(
        QStringLiteral("Select Count(*) From NotasFinais Where Rm = ? And Disciplina = ? And notAnoLetivo = ?"),
        {rm, disciplina, ano});
    if (n.toInt() == 0) return QStringLiteral("<sem linha>");
    const QVariant v = fx.scalar(
        QStringLiteral("Select Situacao From NotasFinais Where Rm = ? And Disciplina = ? And notAnoLetivo = ?"),
        {rm, disciplina, ano});
    return v.isNull() ? QStringLiteral("<nulo>") : v.toString();
}

// Every row of Situacao as "rm/ano/situacao/motivo", in (Rm, Ano) order.
inline QStringList linhasSituacao(qvtest::ProgramFolderFixture &fx) {
    QStringList out;
    // Each field is read by its own query with Limit 1 Offset i over Order By Rm, Ano. Three rows
    // take twelve scalar calls after the count, and the table must not change during the loop.
    const int n = fx.scalar(QStringLiteral("Select Count(*) From Situacao")).toInt();
    for (int i = 0; i < n; ++i) {
        const QString sql = QStringLiteral("Select %1 From Situacao Order By Rm, Ano Limit 1 Offset %2");
        const auto campo = [&](const char *c) {
            const QVariant v = fx.scalar(sql.arg(QString::fromLatin1(c)).arg(i));
            return v.isNull() ? QStringLiteral("<nulo>") : v.toString();
        };
        out << QStringLiteral("%1/%2/%3/%4").arg(campo("Rm"), campo("Ano"), campo("Situacao"), campo("Motivo"));
    }
    return out;
}

// The texts of a page of a job at one row.
inline QStringList textosNaLinha(const qv::PrintJob &job, int pagina, double y) {
    QStringList out;
    // Rows are matched on y within 0.01, so small differences in millimetre coordinates do not
    // split one printed row.
    for (const qv::PrintItem &i : job.onPage(pagina))
        if (i.kind == qv::PrintItem::Text && qAbs(i.y - y) < 0.01) out << i.text;
    return out;
}

inline bool emPosicao(const qv::PrintItem *i, double x, double y) {
    // Returns false for a null item, so verificaTexto fails through QVERIFY2 before dereferencing
    // it.
    return i && qAbs(i->x - x) < 0.01 && qAbs(i->y - y) < 0.01;
}

// The text stands at (x, y) in the reports' font, "Courier" 10.
inline void verificaTexto(const qv::PrintJob &job, const QString &texto, double x, double y) {
    // If the text appears more than once, only the item findText returns is checked.
    const qv::PrintItem *i = job.findText(texto);
    QVERIFY2(emPosicao(i, x, y), qPrintable(texto));
    QCOMPARE(i->font, QStringLiteral("Courier"));
    QCOMPARE(i->size, 10.0);
}

}  // namespace resultados
