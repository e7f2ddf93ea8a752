#include "grades/Digitacao.h"

#include "platform/RunningCopy.h"
#include "platform/Text.h"

#include <algorithm>

namespace Digitacao {

QString fonte() {
    return QStringLiteral(
        "Select Rm, Nome, Numero, Num, Media, Faltas From digitacao Where Copia = ? "
        "Order By Numero, Rm");
}

QVariantList parametros() { return {qv::RunningCopy::id()}; }

QList<Aluno> alunosDaTurma(qv::Database &db, const QString &turma) {
    QList<Aluno> alunos;
    if (turma.isEmpty()) return alunos;
    auto rs = db.openRecordset(
        QStringLiteral("Select Rm, Nome, SobreNome, numOrdem, status, Turma From tblCadastro "
                       "Where Turma = ?"),
        qv::RecordsetKind::Snapshot, {turma});
    for (; !rs->eof(); rs->moveNext()) {
        // The query compares without regard to case; the class label must match exactly.
        if (rs->value(QStringLiteral("Turma")).toString() != turma) continue;
        if (rs->value(QStringLiteral("status")).toString() != QLatin1String("Ativo")) continue;
        const QVariant ordem = rs->value(QStringLiteral("numOrdem"));
        if (ordem.isNull()) continue;
        const double numero = qv::leadingNumber(ordem.toString());
        if (!(numero > 0) || numero > 255) continue;
        Aluno a;
        a.rm = qv::toInteger(rs->value(QStringLiteral("Rm")));
        a.nome = rs->value(QStringLiteral("Nome")).toString() + QLatin1Char(' ') +
                 rs->value(QStringLiteral("SobreNome")).toString();
        a.numero = qv::toByte(numero);
        if (a.numero == 0) continue;
        alunos.append(a);
    }
    rs->close();
    std::stable_sort(alunos.begin(), alunos.end(), [](const Aluno &x, const Aluno &y) {
        return x.numero != y.numero ? x.numero < y.numero : x.rm < y.rm;
    });
    return alunos;
}

void limpa(qv::Database &db) {
    db.execute(QStringLiteral("Delete From digitacao Where Copia = ?"), parametros());
}

void preenche(qv::Database &db, const QList<Aluno> &alunos) {
    db.transaction([&] {
        qv::RunningCopy::removeRowsOfEndedCopies(db, QStringLiteral("digitacao"));
        limpa(db);
        const QString copia = qv::RunningCopy::id();
        for (const Aluno &a : alunos)
            db.execute(QStringLiteral("Insert Into digitacao (Rm, Nome, Numero, Num, Faltas, Copia) "
                                      "Values (?, ?, ?, ?, 0, ?)"),
                       {a.rm, a.nome, a.numero, qv::formatNumber(a.numero, QStringLiteral("00")),
                        copia});
    });
}

}  // namespace Digitacao
