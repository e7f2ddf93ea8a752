/*
 * Cancels a posted batch inside one database transaction. It finds the batch's register row in
 * ControleLote, deletes the matching grade rows from Notas or NotasFinais, then deletes the
 * register row, and returns how many grade rows it removed.
 */
#include "grades/Cancelamento.h"

namespace Cancelamento {

int cancela(qv::Database &db, qint32 lote, int ano) {
    int apagadas = 0;
    db.transaction([&] {
        auto registro = db.openRecordset(
            QStringLiteral("Select Lote, Disciplina, Bimestre, Ano From ControleLote Where Lote = ?"),
            qv::RecordsetKind::Dynaset, {lote});
        // A missing number, a null year or another year leaves the lambda early, so nothing is
        // deleted and 0 is returned.
        if (registro->eof() || registro->value(3).isNull() || registro->value(3).toInt() != ano) {
            registro->close();
            return;
        }
        const QVariant disciplina = registro->value(1);
        const QString bimestre = registro->value(2).toString();
        // Bimester "F" means final grades, matched without a bimester; any other value, such as
        // "2", is matched as the integer 2 in notBimestre.
        auto notas = bimestre == QLatin1String("F")
                         ? db.openRecordset(QStringLiteral("Select Rm From NotasFinais Where Lote = ? And "
                                                           "notAnoLetivo = ? And Disciplina = ?"),
                                            qv::RecordsetKind::Dynaset, {lote, ano, disciplina})
                         : db.openRecordset(QStringLiteral("Select Rm From Notas Where Lote = ? And "
                                                           "notAnoLetivo = ? And Disciplina = ? And notBimestre = ?"),
                                            qv::RecordsetKind::Dynaset, {lote, ano, disciplina, bimestre.toInt()});
        for (; !notas->eof(); notas->moveNext()) {
            notas->remove();
            ++apagadas;
        }
        notas->close();
        registro->remove();
        registro->close();
    });
    return apagadas;
}

}  // namespace Cancelamento
