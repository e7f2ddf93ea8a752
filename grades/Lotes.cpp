#include "grades/Lotes.h"

#include "platform/database/RunningCopy.h"

#include <limits>

namespace Lotes {

std::optional<qint32> loteDigitado(qv::Database &db, const Chave &c) {
    const QVariant lote = db.scalar(
        QStringLiteral("Select Lote From ControleLote Where Turma = ? And Disciplina = ? And "
                       "Bimestre Collate Binary = ? And Ano = ?"),
        {c.turma, c.disciplina, c.bimestre, c.ano});
    if (lote.isNull()) return std::nullopt;
    return lote.toInt();
}

QString mensagemDigitado(qint32 lote) {
    return QStringLiteral("Turma + Disciplina já foram digitadas neste bimestre (lote %1). Para corrigir "
                          "as notas, abra esse lote em Digitação, Manutenção de Lote.")
        .arg(lote);
}

namespace {

bool existe(qv::Database &db, const QString &tabela, qint64 n) {
    return !db.scalar(QStringLiteral("Select Lote From ") + tabela + QStringLiteral(" Where Lote = ?"), {n})
                .isNull();
}

// A number handed out stays taken by its copy until that copy opens another batch or ends, so a
// copy whose register is still empty cannot hand another the same number.
void liberaMinhaReserva(qv::Database &db) {
    db.execute(QStringLiteral("Delete From LoteReservado Where Copia Collate Binary = ? Or Copia Is Null"),
               {qv::RunningCopy::id()});
}

// Whether another running copy holds the number; the hold of a copy that has ended is dropped.
bool reservado(qv::Database &db, qint64 n) {
    const QVariant copia = db.scalar(QStringLiteral("Select Copia From LoteReservado Where Lote = ?"), {n});
    if (copia.isNull()) return false;
    if (qv::RunningCopy::mayBeRunning(copia.toString())) return true;
    db.execute(QStringLiteral("Delete From LoteReservado Where Lote = ?"), {n});
    return false;
}

}  // namespace

qint32 proximoLote(qv::Database &db, qint32 numeroComRegistroVazio) {
    qint64 n = 0;
    db.transaction([&] {
        liberaMinhaReserva(db);
        if (db.scalar(QStringLiteral("Select Lote From ControleLote Limit 1")).isNull()) {
            // The dialog's count, passing numbers another running copy holds.
            n = qMax<qint32>(1, numeroComRegistroVazio);
            while (reservado(db, n)) ++n;
        } else {
            const bool temLinha = db.scalar(QStringLiteral("Select Count(*) From UltLote")).toInt() > 0;
            QVariant ultimo = db.scalar(QStringLiteral("Select Max(Lote) From UltLote"));
            if (ultimo.isNull()) ultimo = db.scalar(QStringLiteral("Select Max(Lote) From ControleLote"));
            n = ultimo.toLongLong() + 2;
            while (existe(db, QStringLiteral("ControleLote"), n) || reservado(db, n)) n += 2;
            if (n > std::numeric_limits<qint32>::max())
                throw qv::Error(qv::err::Overflow, QStringLiteral("Numeração de lotes esgotada."));
            if (temLinha)
                db.execute(QStringLiteral("Update UltLote Set Lote = ?"), {n});
            else
                db.execute(QStringLiteral("Insert Into UltLote (Lote) Values (?)"), {n});
        }
        db.execute(QStringLiteral("Insert Into LoteReservado (Lote, Copia) Values (?, ?)"),
                   {n, qv::RunningCopy::id()});
    });
    return static_cast<qint32>(n);
}

}  // namespace Lotes
