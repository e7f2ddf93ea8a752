/*
 * Holidays are read once into a set, and each due date is worked out against it: diaUtil rejects
 * Saturdays, Sundays (dayOfWeek 6 and 7) and listed holidays, vencimento applies the rule to one
 * month, and serie calls it once per month.
 */
#include "finance/Vencimentos.h"
#include "platform/database/Query.h"

namespace Vencimentos {

QSet<QDate> feriados(qv::Database &db) {
    QSet<QDate> dias;
    qv::Query rs(db, QStringLiteral("Select FerData From Feriados"));
    while (rs.next()) {
        const QVariant d = rs.value(0);
        if (!d.isNull()) dias.insert(d.toDate());
    }
    return dias;
}

bool diaUtil(const QDate &d, const QSet<QDate> &feriados) {
    return d.dayOfWeek() <= 5 && !feriados.contains(d);
}

QDate vencimento(Regra regra, const QDate &mes, int dia, const QSet<QDate> &feriados) {
    const QDate primeiro(mes.year(), mes.month(), 1);
    if (regra == Regra::DiasUteis) {
        QDate d = primeiro;
        // The 1st counts when it is itself a working day; e.g. dia 2 with the 1st on a Saturday
        // skips Sunday and gives Tuesday the 4th.
        for (int contados = diaUtil(d, feriados) ? 1 : 0; contados < dia;) {
            d = d.addDays(1);
            if (diaUtil(d, feriados)) ++contados;
        }
        return d;
    }
    QDate d(mes.year(), mes.month(), qBound(1, dia, primeiro.daysInMonth()));
    while (!diaUtil(d, feriados)) d = d.addDays(1);
    return d;
}

QList<QDate> serie(Regra regra, int ano, int mes, int dia, int parcelas, const QSet<QDate> &feriados) {
    QList<QDate> datas;
    QDate m(ano, mes, 1);
    for (int k = 0; k < parcelas; ++k, m = m.addMonths(1)) datas.append(vencimento(regra, m, dia, feriados));
    return datas;
}

}  // namespace Vencimentos
