#include "grades/Lotes.h"

#include <limits>

namespace Lotes {

std::optional<qint32> loteDigitado(qv::Database &db, const Chave &c) {
    const QVariant lote = db.scalar(
        QStringLiteral("Select Lote From ControleLote Where Turma = ? And Disciplina = ? And "
                       "Bimestre = ? And Ano = ?"),
        {c.turma, c.disciplina, c.bimestre, c.ano});
    if (lote.isNull()) return std::nullopt;
    return lote.toInt();
}

qint32 proximoLote(qv::Database &db, qint32 numeroComRegistroVazio) {
    qint32 numero = 0;
    db.transaction([&] {
        const auto registrado = [&db](qint64 n) {
            return db.scalar(QStringLiteral("Select Count(*) From ControleLote Where Lote = ?"), {n})
                       .toInt() > 0;
        };
        if (db.scalar(QStringLiteral("Select Count(*) From ControleLote")).toInt() == 0) {
            numero = qMax<qint32>(1, numeroComRegistroVazio);
            return;
        }
        const bool temLinha = db.scalar(QStringLiteral("Select Count(*) From UltLote")).toInt() > 0;
        QVariant ultimo = db.scalar(QStringLiteral("Select Max(Lote) From UltLote"));
        if (ultimo.isNull()) ultimo = db.scalar(QStringLiteral("Select Max(Lote) From ControleLote"));
        qint64 n = ultimo.toLongLong() + 2;
        while (registrado(n)) n += 2;
        if (n > std::numeric_limits<qint32>::max()) throw qv::Error(qv::err::Overflow, QStringLiteral("Numeração de lotes esgotada."));
        if (temLinha)
            db.execute(QStringLiteral("Update UltLote Set Lote = ?"), {n});
        else
            db.execute(QStringLiteral("Insert Into UltLote (Lote) Values (?)"), {n});
        numero = static_cast<qint32>(n);
    });
    return numero;
}

}  // namespace Lotes
