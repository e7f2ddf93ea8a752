/*
 * Builds and reads this copy's rows of the work table digitacao. alunosDaTurma gathers a class's
 * students, and preenche replaces this copy's rows with them in one transaction. fonte with
 * parametros gives each reader the same query filtered by copy, and limpa and linhas use the same
 * filter.
 */
#include "grades/Digitacao.h"

#include "common/NomeCompleto.h"
#include "platform/database/Query.h"
#include "platform/database/RunningCopy.h"
#include "platform/basics/Text.h"

#include <algorithm>

namespace Digitacao {

QString fonte() {
    return QStringLiteral(
        "Select Rm, Nome, Numero, Num, Media, Faltas From digitacao Where Copia Collate Binary = ? "
        "Order By Numero, Rm");
}

QVariantList parametros() { return {qv::RunningCopy::id()}; }

QList<Aluno> alunosDaTurma(qv::Database &db, const QString &turma) {
    QList<Aluno> alunos;
    // An empty label returns no students and runs no query.
    if (turma.isEmpty()) return alunos;
    qv::Query rs(db,
        // Label and status compare exactly (case counts), which also lets the index "Ordem" answer.
        QStringLiteral("Select Rm, Nome, SobreNome, numOrdem From tblCadastro "
                       "Where Turma Collate Binary = ? And status Collate Binary = ?"), {turma, QStringLiteral("Ativo")});
    while (rs.next()) {
        const QVariant ordem = rs.value(3);
        if (ordem.isNull()) continue;
        const double numero = qv::leadingNumber(ordem.toString());
        // Keeps roll numbers above 0 and up to 255, the range of quint8; a value of 0 or below, or
        // one above 255, is left out.
        if (!(numero > 0) || numero > 255) continue;
        Aluno a;
        a.rm = qv::toInteger(rs.value(0));
        a.nome = Padrao::nomeCompleto(rs.value(1).toString(), rs.value(2).toString());
        a.numero = qv::toByte(numero);
        // A number that converts to 0 is left out as well, so each student kept has a roll number
        // of at least 1.
        if (a.numero == 0) continue;
        alunos.append(a);
    }
    // Ties on roll number fall back to RM, as in fonte's Order By; two students numbered 3 with
    // RMs 40 and 12 come out as 12, then 40.
    std::stable_sort(alunos.begin(), alunos.end(), [](const Aluno &x, const Aluno &y) {
        return x.numero != y.numero ? x.numero < y.numero : x.rm < y.rm;
    });
    return alunos;
}

void limpa(qv::Database &db) {
    db.execute(QStringLiteral("Delete From digitacao Where Copia Collate Binary = ?"), parametros());
}

int linhas(qv::Database &db) {
    return db.scalar(QStringLiteral("Select Count(*) From digitacao Where Copia Collate Binary = ?"), parametros())
        .toInt();
}

void preenche(qv::Database &db, const QList<Aluno> &alunos) {
    db.transaction([&] {
        qv::RunningCopy::removeRowsOfEndedCopies(db, QStringLiteral("digitacao"));
        limpa(db);
        const QString copia = qv::RunningCopy::id();
        auto rs = db.openRecordset(QStringLiteral("digitacao"), qv::RecordsetKind::Table);
        for (const Aluno &a : alunos) {
            rs->addNew();
            rs->setValue(0, a.rm);
            rs->setValue(1, a.nome);
            rs->setValue(2, a.numero);
            // The roll number is also stored as two-digit text, so 7 becomes "07".
            rs->setValue(3, qv::formatNumber(a.numero, QStringLiteral("00")));
            rs->setValue(4, a.media);
            rs->setValue(5, a.faltas);
            // Each row is stamped with this copy's id, which is what fonte, limpa and linhas
            // filter on.
            rs->setValue(6, copia);
            rs->update();
        }
        rs->close();
    });
}

}  // namespace Digitacao
