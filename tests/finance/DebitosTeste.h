/*
 * Seeds the fixture's database for the debit and statement tests and reads the Debitos table back
 * as text. Tests call alunosDosDebitos from init, add rows with debito and compare the whole table
 * through debitos, one pipe-joined line per row.
 */
#pragma once
// Debits of the fixture's school, and the rows read back.
#include "support/Escola.h"
#include "support/Fixture.h"

#include "platform/basics/Environment.h"

#include "platform/database/Database.h"
#include "platform/basics/Money.h"

#include <QDate>
#include <QStringList>

namespace qvtest {

// Ana Lima (RM 7) and Rui Dias (RM 8), the clock on 14/12/2026.
inline void alunosDosDebitos(ProgramFolderFixture &fx) {
    aluno(fx, 7, QStringLiteral("Ana"), QStringLiteral("Lima"));
    aluno(fx, 8, QStringLiteral("Rui"), QStringLiteral("Dias"));
    // Fixes today at 14/12/2026 for the dates the windows store or print.
    qv::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
}

// Amounts are given in cents, so 10000 is stored as 100,00. A paid debit gets its full amount as
// VrPago, and an invalid dtPagto stores Null.
inline void debito(ProgramFolderFixture &fx, int rm, const QString &historico, qint64 centavos, bool pago = false,
                   const QDate &dtPagto = QDate(), const QDate &dtLancto = QDate(2026, 3, 1),
                   const QDate &vcto = QDate(2026, 3, 10)) {
    fx.exec(QStringLiteral("Insert Into Debitos (Rm, DtLancto, Historico, Vcto, Valor, Pago, VrPago, DtPagto) "
                           "Values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {rm, dtLancto, historico, vcto, QVariant::fromValue(qv::Money::fromCents(centavos)), pago,
             pago ? QVariant::fromValue(qv::Money::fromCents(centavos)) : QVariant(),
             dtPagto.isValid() ? QVariant(dtPagto) : QVariant()});
}

// Every row of Debitos in entry order, one text per row with every field.
inline QStringList debitos(ProgramFolderFixture &fx) {
    auto db = qv::Database::open(fx.databasePath());
    auto rs = db->openRecordset(QStringLiteral("Debitos"), qv::RecordsetKind::Table);
    QStringList linhas;
    for (; rs->recordCount() > 0 && !rs->eof(); rs->moveNext()) {
        QStringList campos;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            // Null is written as "Null", Money as integer cents, dates as dd/MM/yyyy and the rest
            // through toString, so a row reads like
            // "7|01/03/2026|mensalidade|10/03/2026|10000|false|Null|Null".
            if (v.isNull()) campos << QStringLiteral("Null");
            else if (v.userType() == qMetaTypeId<qv::Money>()) campos << QString::number(v.value<qv::Money>().cents());
            else if (v.userType() == QMetaType::QDate) campos << v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else campos << v.toString();
        }
        linhas << campos.join(QLatin1Char('|'));
    }
    db->close();
    return linhas;
}

}  // namespace qvtest
