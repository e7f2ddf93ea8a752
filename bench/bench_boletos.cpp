// The bank slips on the large school (qv_bench --school=large), every student paying by slip:
// the due-day list, one class's batch built into a copy's own batch table, and that batch
// printed to the printer seam. The baselines do the same reads and writes on plain SQLite (the
// printing baseline draws the same slips, so only the reads differ).
#include "Bench.h"

#include "finance/Boletos.h"
#include "platform/database/Database.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"

#include <QVariant>

using namespace qvbench;

namespace {

// The group label the three cases below register under; it is stored as a UTF-8 C string and
// converted with QString::fromUtf8 at registration.
const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
// The one class whose batch is built and printed; both the layer and the baselines filter on this
// exact label, so each side covers the same students.
const QString kClass = QStringLiteral("03 - 3ª Série");
// Due day as two-digit text; the build baseline compares it with the zero-padded Vcto, so a stored
// "10" matches and a stored "7" would become "07" and not match.
const QString kDay = QStringLiteral("10");

// A NULL column makes sqlite3_column_text return a null pointer, which comes back as an empty
// QString instead of being passed to fromUtf8.
QString text(const PlainStmt &s, int col) {
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s.s, col));
    return t ? QString::fromUtf8(t) : QString();
}

// The same tests as the program's, on a plain row: class label, slip flag, fee, due day.
bool pays(const PlainStmt &s, int flag, int fee) {
    // A row pays by slip only when its flag is non-zero and its fee is strictly positive, so a fee
    // of 0 or below leaves the student out.
    return sqlite3_column_int64(s.s, flag) != 0 && sqlite3_column_double(s.s, fee) > 0;
}

// The connection is opened, read and closed inside the timing; the count of days is checked only
// after it, so the check costs nothing in the figure.
double daysLayer(const QString &path) {
    int n = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        n = int(Boletos::diasDeVencimento(*db).size());
        db->close();
    });
    // Exactly one due day is expected; any other count aborts with qFatal, so no figure is
    // reported for a wrong result.
    if (n != 1) qFatal("dias: %d", n);
    return ms;
}

// The database groups rows by Vcto, ordered by the lowest RM on each day, and C++ normalises each
// day afterwards.
double daysBaseline(const QString &path) {
    return timeMs([&] {
        Plain c(path);
        PlainStmt s(c, "SELECT Vcto, Min(Rm) FROM tblCadastro WHERE Turma <> '' AND emitebol <> 0 "
                       "AND Mensalidade > 0 GROUP BY Vcto ORDER BY Min(Rm)");
        QStringList days;
        while (s.step()) {
            // Non-numeric text gives 0 and is dropped by d > 0; "7" and "07" come from separate
            // groups but both pad to "07", which is why contains is checked before appending.
            const int d = text(s, 0).toInt();
            const QString day = QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
            if (d > 0 && !days.contains(day)) days << day;
        }
    });
}

// A batch table as the window makes it, through a handle of its own as its data control has.
struct Batch {
    // A connection of the batch's own, kept apart from the one the timed code opens to read the
    // students.
    qv::DatabasePtr db;
    // Name returned by criaTabelaDoLote, needed to open the table and later to remove it.
    QString table;
};

Batch newBatch(const QString &path) {
    // The running-copy id is set before the table is created and released only in dropBatch, so
    // each newBatch has to be paired with a dropBatch.
    qv::RunningCopySeam::setId(QStringLiteral("bench"));
    Batch b{qv::Database::open(path), {}};
    b.table = Boletos::criaTabelaDoLote(*b.db);
    return b;
}

// Undoes newBatch in reverse order: the table is removed on its own connection, that connection is
// closed, and then the id is released.
void dropBatch(Batch &b) {
    Boletos::removeTabelaDoLote(*b.db, b.table);
    b.db->close();
    qv::RunningCopySeam::release();
}

// The batch table is made outside the timing; the timed part reads the class's slips, writes them
// into the batch and reads every row back by Nome, as a grid would.
double buildLayer(const QString &path) {
    Batch b = newBatch(path);
    int rows = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        const QList<Boletos::Boleto> slips = Boletos::alunosDoLote(*db, kClass, kDay);
        qv::RecordsetPtr rs = b.db->openRecordset(b.table, qv::RecordsetKind::Dynaset);
        Boletos::gravaLote(*b.db, rs, slips);
        // A second recordset is opened after writing so the walk sees what gravaLote stored; rows
        // is incremented in the loop's step, so it counts each row visited.
        qv::RecordsetPtr grid = b.db->openRecordset(b.table, qv::RecordsetKind::Dynaset);
        for (; !grid->eof(); grid->moveNext(), ++rows) grid->value(QStringLiteral("Nome"));
        db->close();
    });
    // Fewer than 40 slips means the batch was built wrong, and the run aborts before any figure is
    // kept.
    if (rows < 40) qFatal("lote de %d boletos", rows);
    dropBatch(b);
    return ms;
}

// The baselines' batch table.
void plainBatch(Plain &c) {
    // IF NOT EXISTS lets the CREATE succeed even when a table of that name is already there; the
    // build baseline empties it inside its own transaction.
    c.exec("CREATE TABLE IF NOT EXISTS CtrlCB_base (RM varchar(5), Nome varchar(46), CodBarras varchar(20), "
           "Valor varchar(9), Ordem varchar(4))");
}

// The table is created on a setup connection outside the timing and dropped on that same
// connection after it.
double buildBaseline(const QString &path) {
    Plain setup(path);
    plainBatch(setup);
    const double ms = timeMs([&] {
        Plain c(path);
        PlainStmt s(c, "SELECT Rm, Nome, SobreNome, Turma, numOrdem, status, emitebol, Vcto, Mensalidade "
                       "FROM tblCadastro WHERE Turma = ? COLLATE PT_BR ORDER BY Rm");
        s.bind(1, kClass);
        struct Row {
            QString rm, name, fee;
        };
        QList<Row> rows;
        while (s.step()) {
            // The program's tests are repeated on each row: exact class label, a positive order
            // number, status "Ativo", paying by slip, and a padded due day equal to kDay.
            if (text(s, 3) != kClass || text(s, 4).toInt() <= 0 || text(s, 5) != QLatin1String("Ativo")) continue;
            if (!pays(s, 6, 8) || QStringLiteral("%1").arg(text(s, 7).toInt(), 2, 10, QLatin1Char('0')) != kDay) continue;
            // Fee to whole cents with rounding: 350.5 gives 35050, shown as "350,50"; rounding
            // keeps a stored value just under .50 from dropping a cent.
            const qint64 cents = qRound64(sqlite3_column_double(s.s, 8) * 100);
            rows.append({QString::number(s.integer(0)), text(s, 1) + QLatin1Char(' ') + text(s, 2),
                         QStringLiteral("%1,%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'))});
        }
        // BEGIN IMMEDIATE makes the delete and every insert commit together, instead of each
        // statement committing on its own.
        c.exec("BEGIN IMMEDIATE");
        PlainStmt(c, "DELETE FROM CtrlCB_base").step();
        PlainStmt add(c, "INSERT INTO CtrlCB_base (RM, Nome, Valor, Ordem) VALUES (?, ?, ?, ?)");
        int n = 0;
        for (const Row &r : rows) {
            // Ordem counts from "01" in RM order, so the third slip gets "03"; the field width is
            // a minimum, so the hundredth would be "100".
            add.bind(1, r.rm).bind(2, r.name).bind(3, r.fee).bind(4, QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0')));
            add.step();
            // reset lets the same prepared insert run again with the next row's bindings.
            add.reset();
        }
        c.exec("COMMIT");
        PlainStmt grid(c, "SELECT * FROM CtrlCB_base");
        while (grid.step()) grid.readRow();
    });
    // The table is dropped after the timing, so the next run creates it again.
    setup.exec("DROP TABLE CtrlCB_base");
    return ms;
}

double printLayer(const QString &path) {
    // The batch is built and filled outside the timing; only reading it back, looking up the
    // guardians and printing are measured.
    Batch b = newBatch(path);
    {
        qv::DatabasePtr db = qv::Database::open(path);
        Boletos::gravaLote(*b.db, b.db->openRecordset(b.table, qv::RecordsetKind::Dynaset),
                           Boletos::alunosDoLote(*db, kClass, kDay));
        db->close();
    }
    qv::PrinterSeam::enable();
    // The printer seam is cleared after enabling it, so lastJob afterwards describes only this
    // case's print.
    qv::PrinterSeam::clear();
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        const QList<Boletos::Boleto> slips =
            Boletos::boletosDoLote(b.db->openRecordset(b.table, qv::RecordsetKind::Dynaset));
        QStringList guardians;
        QString missing;
        // responsaveis returns false when a slip's guardian cannot be found, and missing then
        // names the RM, which is put into the abort message.
        if (!Boletos::responsaveis(*db, slips, &guardians, &missing)) qFatal("RM %s", qPrintable(missing));
        // The same fixed date and "4" are passed on both sides, so the layer and the baseline draw
        // identical slips.
        Boletos::imprimeLote(slips, guardians, QStringLiteral("10/04/2026"), QStringLiteral("4"));
        db->close();
    });
    // A print of fewer than 15 pages aborts the run; the seam is disabled only after this check.
    if (qv::PrinterSeam::lastJob().pages < 15) qFatal("impressão de %d páginas", qv::PrinterSeam::lastJob().pages);
    qv::PrinterSeam::disable();
    dropBatch(b);
    return ms;
}

double printBaseline(const QString &path) {
    Plain setup(path);
    plainBatch(setup);
    // The table is emptied, then filled by one INSERT…SELECT outside the timing, giving every
    // student of the class the same fee and order text; only the reads are being compared.
    setup.exec("DELETE FROM CtrlCB_base");
    {
        PlainStmt fill(setup, "INSERT INTO CtrlCB_base (RM, Nome, Valor, Ordem) SELECT Rm, Nome || ' ' || SobreNome, "
                              "'350,50', '01' FROM tblCadastro WHERE Turma = ? ORDER BY Rm");
        fill.bind(1, kClass).step();
    }
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    const double ms = timeMs([&] {
        Plain c(path);
        QList<Boletos::Boleto> slips;
        PlainStmt rows(c, "SELECT RM, Nome, Valor FROM CtrlCB_base");
        while (rows.step()) slips.append({text(rows, 0), text(rows, 1), text(rows, 2)});
        QStringList guardians;
        PlainStmt who(c, "SELECT RespFin, Cpf_fin, Rg_fin FROM tblCadastro WHERE Rm = ?");
        for (const Boletos::Boleto &s : slips) {
            // The RM text is bound as an integer; if a row has no guardian, step returns false and
            // the run aborts with that RM.
            who.bind(1, qint64(s.rm.toInt()));
            if (!who.step()) qFatal("RM %s", qPrintable(s.rm));
            // Each guardian line joins name, CPF and RG with fixed separators.
            guardians << text(who, 0) + QStringLiteral("        -   CPF: ") + text(who, 1) +
                             QStringLiteral("    -  RG:") + text(who, 2);
            // reset before the next bind, so the one prepared lookup serves every slip.
            who.reset();
        }
        Boletos::imprimeLote(slips, guardians, QStringLiteral("10/04/2026"), QStringLiteral("4"));
    });
    qv::PrinterSeam::disable();
    setup.exec("DROP TABLE CtrlCB_base");
    return ms;
}

}  // namespace

QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletos: lista de dias de vencimento"),
                                daysLayer, daysBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletos: montar o lote de uma turma"),
                                buildLayer, buildBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletos: imprimir o lote (seam da impressora)"),
                                printLayer, printBaseline})
