#pragma once
// Due dates of an installment card: one per month from a first month on, always on a working
// day (a weekday that is not a holiday).
#include "platform/database/Database.h"

#include <QDate>
#include <QList>
#include <QSet>

namespace Vencimentos {

enum class Regra {
    DiasUteis,    // the Nth working day of the month, counting on into the next month
    DiasCorridos  // day N (the month's last day when N passes it), moved on to a working day
};

// The holidays recorded in Feriados.
QSet<QDate> feriados(qv::Database &db);

bool diaUtil(const QDate &d, const QSet<QDate> &feriados);

// The due date of the month that begins on `mes` (any day of it).
QDate vencimento(Regra regra, const QDate &mes, int dia, const QSet<QDate> &feriados);

// `parcelas` due dates, month after month from month `mes` of `ano`; the months follow from the
// first whatever a date was moved to.
QList<QDate> serie(Regra regra, int ano, int mes, int dia, int parcelas, const QSet<QDate> &feriados);

}  // namespace Vencimentos
