// The student lists and the debits on a school of 2,000 students with twelve debits each
// (24,000 rows in Debitos): the list by class of every class and the list by name "a" to "z",
// both to the printer seam; opening and filling one student's statement; adding a debit;
// settling one with its receipt. Each beside the same reads and writes by plain SQLite.
//
// The windows are timed in a child copy of this program (childFigure in Bench.h).
#include "Bench.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/Query.h"
#include "platform/database/TableInsert.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "students/Aluno.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <map>
#include <memory>

using namespace qvbench;

namespace {

// setup() builds the school with this many students, and rmOf() maps every run index into Rm
// values 1 to Students.
constexpr int Students = 2000;
constexpr int Classes = 44;
// Every student gets this many debits, one per month from January. So Debitos holds 12 × 2,000 =
// 24,000 rows.
constexpr int DebitsEach = 12;
constexpr int ListRuns = Repetitions;
// Each debit figure runs this many times. rmOf() yields a different student for each run index
// from 0 to 1999, so these 40 runs touch 40 different students.
constexpr int Runs = 40;
const char *const ListGroup = "Listas de alunos (escola de 2.000 alunos)";
const char *const DebitGroup = "Débitos (2.000 alunos, 24.000 débitos)";
// This environment variable marks the child copy. childCopy ties it to runChild(), and list()
// passes it to every case so the case reads its figure from that copy.
const char *const ChildVariable = "QV_BENCH_LISTAS";
// Both groups register this same cache name with the same setup(), so one built school serves both
// the list cases and the debit cases.
const QString CacheName = QStringLiteral("escola-debitos.mdb");

// Builds the school, then adds the debits month by month: for each month k, one debit per student
// in Rm order. Each debit is launched on day 1 and falls due on day 10 of month 1+k, for 35050
// cents (350.50). Only the first three months (k < 3) are marked paid, so each student starts with
// 9 unpaid debits and the table with 18,000.
void setup(const QString &path) {
    buildSchool(path, Students, Classes);
    qv::DatabasePtr db = qv::Database::open(path);
    // One transaction around all 24,000 inserts, so they are committed together rather than one by
    // one.
    db->transaction([&] {
        for (int k = 0; k < DebitsEach; ++k)
            for (int rm = 1; rm <= Students; ++rm)
                db->execute(QStringLiteral("Insert Into Debitos (Rm, DtLancto, Historico, Vcto, Valor, Pago) "
                                           "Values (?, ?, ?, ?, ?, ?)"),
                            {rm, QDate(2026, 1 + k, 1), QStringLiteral("mensalidade %1").arg(k + 1),
                             QDate(2026, 1 + k, 10), QVariant::fromValue(qv::Money::fromCents(35050)), k < 3});
    });
    // Closes the setup connection, so the child copy and the plain sides open the file on their
    // own connections.
    db->close();
}

// --- The child: times the windows ----------------------------------------------------------

template <class T> T *child(QWidget *w, const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }

// Puts the Aluno window on the student with this Rm: it selects the search by Rm, types the number
// and runs the OK handler directly instead of clicking. Each debit figure calls this before
// opening its modal window.
void showStudent(Aluno *w, int rm) {
    child<QRadioButton>(w, "optRm")->setChecked(true);
    child<QLineEdit>(w, "txtPesq")->setText(QString::number(rm));
    w->cmdOk_Click();
}

// Registers the action to run inside the modal window called name, then times the whole showModal
// call. The figure therefore covers building the window, the action and whatever the window does
// until showModal returns.
double timeModal(const QString &name, std::function<void(qv::FormWindow *)> action) {
    qv::FormsSeam::onModal(name, std::move(action));
    return timeMs([&] { qv::Forms::showModal(name); });
}

// Finds a button by its object name and clicks it as the user would, so the window's own click
// handler runs.
void click(qv::FormWindow *w, const char *name) { child<QAbstractButton>(w, name)->click(); }

// --- Plain SQLite: the same reads and writes ---------------------------------------------------

double plainByClass(const QString &path) {
    return timeMs([&] {
        Plain c(path);
        // IMMEDIATE takes the write lock at BEGIN, before the first statement of the copy.
        c.exec("BEGIN IMMEDIATE");
        // Clears any 'x' rows a previous run left behind before copying.
        c.exec("DELETE FROM RelTurmas WHERE Copia = 'x' COLLATE PT_BR");
        {
            // All seven columns are selected and read by readRow(), as the layer side reads
            // columns 3 to 6 without using them, though only Rm, Turma and numOrdem are stored.
            PlainStmt read(c, "SELECT Rm, Turma, numOrdem, Nome, SobreNome, status, DataTransf FROM tblCadastro");
            PlainStmt put(c, "INSERT INTO RelTurmas (Numero, Rm, Turma, Copia) VALUES (?, ?, ?, 'x')");
            while (read.step()) {
                read.readRow();
                // numOrdem padded to two digits becomes Numero, for example 7 → "07". In the same
                // way Rm is padded to four digits on the next line, for example 42 → "0042".
                put.bind(1, QStringLiteral("%1").arg(read.integer(2), 2, 10, QLatin1Char('0')));
                put.bind(2, QStringLiteral("%1").arg(read.integer(0), 4, 10, QLatin1Char('0')));
                // The class is read as text straight from column 1 of the current row.
                put.bind(3, QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(read.s, 1))));
                put.step();
                put.reset();
            }
        }
        // Commits before the read-back, as the layer side reads its recordset only after its
        // transaction ends.
        c.exec("COMMIT");
        {
            PlainStmt rows(c, "SELECT Numero, Rm, Turma FROM RelTurmas WHERE Copia = 'x' COLLATE PT_BR "
                              "ORDER BY Turma COLLATE PT_BR, Numero COLLATE PT_BR");
            while (rows.step()) rows.readRow();
        }
        // Runs outside any explicit transaction, so this delete commits on its own.
        c.exec("DELETE FROM RelTurmas WHERE Copia = 'x' COLLATE PT_BR");
    });
}

// The whole list by name on plain SQLite: open, one ordered read of all students under the PT_BR
// collation, close, all inside the timing.
double plainByName(const QString &path) {
    return timeMs([&] {
        Plain c(path);
        PlainStmt s(c, "SELECT Nome, SobreNome, Turma, Rm, status, DataTransf FROM tblCadastro ORDER BY Nome COLLATE PT_BR");
        while (s.step()) s.readRow();
    });
}

// The debits' sides on a connection kept open, as the windows keep the program's.
double plainStatement(const Plain &c, qint64 rm) {
    return timeMs([&] {
        PlainStmt n(c, "SELECT Count(*) FROM Debitos");
        n.step();
        PlainStmt s(c, "SELECT Historico, Valor, DtLancto, Vcto, Pago, DtPagto, VrPago FROM Debitos WHERE Rm = ?");
        s.bind(1, rm);
        while (s.step()) s.readRow();
    });
}

// Adds the same debit the "lancar" figure types: 8050 cents (80,5 in the window), launched on
// 2026-12-14 and due on 2026-12-20.
double plainAdd(const Plain &c, qint64 rm) {
    return timeMs([&] {
        PlainStmt s(c, "INSERT INTO Debitos (Rm, DtLancto, Historico, Vcto, Valor, Pago) VALUES (?, '2026-12-14', "
                       "'material', '2026-12-20', 8050, 0)");
        s.bind(1, rm);
        s.step();
    });
}

// Settles the first unpaid debit of the student. If none is left, the run returns after the search
// and times only that. Otherwise it rewrites every field of the found row by rowid: paid, with
// 35050 paid on 2026-12-14. Each call uses up one of the student's unpaid debits.
double plainSettle(const Plain &c, qint64 rm) {
    return timeMs([&] {
        PlainStmt f(c, "SELECT rowid FROM Debitos WHERE Rm = ? AND (Pago = 0 OR Pago IS NULL) LIMIT 1");
        f.bind(1, rm);
        if (!f.step()) return;
        const qint64 row = f.integer(0);
        PlainStmt u(c, "UPDATE Debitos SET Rm = ?, DtLancto = '2026-03-01', Historico = 'mensalidade', "
                       "Vcto = '2026-03-10', Valor = 35050, Pago = 1, VrPago = 35050, DtPagto = '2026-12-14' WHERE rowid = ?");
        // Rm is bound again with the same value, so the row keeps its student while all its other
        // fields are rewritten.
        u.bind(1, rm).bind(2, row);
        u.step();
    });
}

int runChild(const QString &) {
    // Turned on before the first figure, so the printouts of "turmas", "nome" and "baixa" are laid
    // out on the seam instead of a printer.
    qv::PrinterSeam::enable();

    // The first run of the list warms up.
    timeFigure("turmas", ListRuns, [](const QString &, int) {
        // The RelAluTurmas window is opened with no selection changed, and its print button is
        // clicked inside the modal.
        const double ms = timeModal(QStringLiteral("RelAluTurmas"), [](qv::FormWindow *w) { click(w, "cmdImprime"); });
        // Runs after each timing, outside it, so every run starts on an empty seam.
        qv::PrinterSeam::clear();
        return ms;
    }, {}, 1);
    timeFigure("nome", ListRuns, [](const QString &, int) {
        const double ms = timeModal(QStringLiteral("RelAlunos"), [](qv::FormWindow *w) {
            // The name range "a" to "z" is typed into both bounds before printing.
            child<QLineEdit>(w, "txtN1")->setText(QStringLiteral("a"));
            child<QLineEdit>(w, "txtN2")->setText(QStringLiteral("z"));
            click(w, "cmdImprime");
        });
        qv::PrinterSeam::clear();
        return ms;
    });

    // The lists' reads through the database layer alone, as the windows make them; each side
    // opens its connection inside the timing.
    // The lists' reads through the database layer alone, as the windows make them: the students
    // read once into this copy's rows of the work table, those read back in class order, then
    // let go.
    timeFigure("turmasLeitura", ListRuns, [](const QString &work, int) {
        // The connection is opened inside the timing, as on the plain side.
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(work);
            // This is the same copy mark 'x' that plainByClass uses. Both sides therefore clear
            // and fill the same rows of RelTurmas, each deleting them at its start and end.
            const QString eu = QStringLiteral("x");
            db->transaction([&] {
                db->execute(QStringLiteral("Delete From RelTurmas Where Copia = ?"), {eu});
                qv::Query alunos(*db, QStringLiteral("Select Rm, Turma, numOrdem, Nome, SobreNome, status, DataTransf "
                                                     "From tblCadastro"));
                qv::TableInsert linhas(*db, QStringLiteral("RelTurmas"),
                                       {QStringLiteral("Numero"), QStringLiteral("Rm"), QStringLiteral("Turma"),
                                        QStringLiteral("Copia")});
                while (alunos.next()) {
                    // Columns 3 to 6 are fetched and thrown away, matching the plain side's
                    // readRow() of every selected column.
                    for (int c = 3; c < 7; ++c) alunos.value(c);
                    // Numero takes numOrdem as it comes, Rm is converted to text, and every row is
                    // tagged with the copy mark.
                    linhas.add({alunos.value(2), alunos.value(0).toString(), alunos.value(1), eu});
                }
            });
            auto rs = db->openRecordset(QStringLiteral("Select Numero, Rm, Turma From RelTurmas Where Copia = ? "
                                                       "Order By Turma, Numero"),
                                        qv::RecordsetKind::Snapshot, {eu});
            // A comma expression that reads the three columns of each row in turn.
            for (; !rs->eof(); rs->moveNext()) rs->value(0), rs->value(1), rs->value(2);
            rs->close();
            // Deleted after the recordset is closed and outside the transaction, so this copy
            // leaves no rows in the work table.
            db->execute(QStringLiteral("Delete From RelTurmas Where Copia = ?"), {eu});
            db->close();
        });
    }, [](const QString &work, int) { return plainByClass(work); });

    timeFigure("nomeLeitura", ListRuns, [](const QString &work, int) {
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(work);
            {
                // Read once, forward only, as RelAlunos reads it.
                qv::Query rs(*db, QStringLiteral("Select Nome, SobreNome, Turma, Rm, status, DataTransf "
                                                 "From tblCadastro Order By Nome"));
                // By name, through the same strings row after row, as the window names them.
                static const QString fields[] = {QStringLiteral("Nome"), QStringLiteral("SobreNome"),
                                                 QStringLiteral("Turma"), QStringLiteral("Rm"),
                                                 QStringLiteral("status"), QStringLiteral("DataTransf")};
                // Every row is read by the six field names, looked up each time through the same
                // static strings.
                while (rs.next())
                    for (const QString &f : fields) rs.value(f);
            }
            db->close();
        });
    }, [](const QString &work, int) { return plainByName(work); });

    // One Aluno window is loaded for all the debit figures and unloaded once they have all run.
    auto *aluno = qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno")));
    // Spreads runs over the school. Because 733 and 2000 share no factor, indices 0 to 1999 give
    // distinct Rms: k=0 → 1, k=1 → 734, k=2 → 1467, k=3 → 2199 mod 2000 + 1 = 200.
    auto rmOf = [](int k) { return 1 + (k * 733) % Students; };
    timeFigure("extrato", Runs, [&](const QString &, int k) {
        showStudent(aluno, rmOf(k));
        // The statement window is unloaded as soon as its action runs, so the time covers opening
        // and filling it.
        return timeModal(QStringLiteral("frmExtSdoDev"), [](qv::FormWindow *w) { w->unload(); });
    });
    // The statement's reads alone, as the window makes them on the program's connection: the
    // table opened and counted, the student's debits read by field name.
    if (!Padrao::Banco) Padrao::AbreBanco();
    timeFigure("extratoLeitura", Runs, [&](const QString &, int k) {
        const int rm = rmOf(k);
        return timeMs([rm] {
            // A table recordset over all of Debitos, counted. This is the layer counterpart of the
            // plain side's Count(*).
            qv::RecordsetPtr debitos = Padrao::Banco->openRecordset(QStringLiteral("Debitos"), qv::RecordsetKind::Table);
            // Stops the run if the debits from setup() are missing.
            if (debitos->recordCount() == 0) qFatal("sem débitos");
            {
                qv::Query rs(*Padrao::Banco, QStringLiteral("Select Historico, Valor, DtLancto, Vcto, Pago, DtPagto, VrPago "
                                                            "From Debitos Where Rm = ?"), {rm});
                static const QString fields[] = {QStringLiteral("Historico"), QStringLiteral("Valor"),
                                                 QStringLiteral("DtLancto"), QStringLiteral("Vcto"),
                                                 QStringLiteral("Pago"), QStringLiteral("DtPagto"),
                                                 QStringLiteral("VrPago")};
                int n = 0;
                for (; rs.next(); ++n)
                    for (const QString &f : fields) rs.value(f);
                // Every Rm from rmOf() lies in 1 to 2000 and has debits from setup(), so an empty
                // statement stops the run.
                if (n == 0) qFatal("extrato vazio");
            }
            debitos->close();
        });
    }, [&](const QString &path, int k) { return plainStatement(keptPlain(path), rmOf(k)); });

    timeFigure("lancar", Runs, [&](const QString &, int k) {
        showStudent(aluno, rmOf(k));
        double ms = 0;
        // The value returned by timeModal is dropped. Only the click below is timed, so typing
        // into the fields is not counted.
        timeModal(QStringLiteral("Debitos"), [&ms](qv::FormWindow *w) {
            child<QRadioButton>(w, "optNovo")->click();
            child<QLineEdit>(w, "txtData")->setText(QStringLiteral("14/12/26"));
            child<QLineEdit>(w, "txtHistorico")->setText(QStringLiteral("material"));
            child<QLineEdit>(w, "txtVcto")->setText(QStringLiteral("20/12/26"));
            QLineEdit *valor = child<QLineEdit>(w, "txtValor");
            // The comma is the decimal sign: 80,5 is 80.50, the 8050 cents plainAdd() inserts.
            valor->setText(QStringLiteral("80,5"));
            // Makes the value field be left as a user tabbing out would, so its leave handling
            // runs before the confirming click.
            qv::FormsSeam::leaveControl(valor);
            // The button named cmdImprime is the one the case name calls "Confirma"; its click
            // alone is timed.
            ms = timeMs([w] { click(w, "cmdImprime"); });
        });
        return ms;
    }, [&](const QString &path, int k) { return plainAdd(keptPlain(path), rmOf(k)); });

    timeFigure("baixa", Runs, [&](const QString &, int k) {
        showStudent(aluno, rmOf(k));
        double ms = 0;
        timeModal(QStringLiteral("Debitos"), [&ms](qv::FormWindow *w) {
            // With settling selected, the same button prints the receipt to the seam and records
            // the payment. The seam is cleared after the modal closes.
            child<QRadioButton>(w, "optBaixa")->click();
            ms = timeMs([w] { click(w, "cmdImprime"); });
        });
        qv::PrinterSeam::clear();
        return ms;
    }, [&](const QString &path, int k) { return plainSettle(keptPlain(path), rmOf(k)); });
    // Unloads the Aluno window once the last debit figure has run.
    aluno->unload();
    return 0;
}

// Namespace-scope object built at program start. It binds the child variable to runChild(), the
// code the child copy runs.
const ChildCopy childCopy(ChildVariable, runChild);

// Builds a case whose figure is read from the child copy under key. Each key must match a
// timeFigure name in runChild(), such as "turmas" or "extratoLeitura".
Case list(const char *group, const char *name, const char *key) {
    return childCase(QString::fromUtf8(group), QString::fromUtf8(name), ChildVariable, key);
}

// The list group: setup() builds the school and the debits, cached under CacheName.
QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(ListGroup), setup, true, CacheName, 1000, true})
// The printouts whole (their lines laid out on the printer seam), then the reads behind them
// beside plain SQLite.
QV_BENCH_REGISTER(withoutPlain(list(ListGroup, "lista por turma, todas as turmas, à impressora", "turmas"),
                               QStringLiteral("a janela e a impressão: suas leituras, abaixo, têm lado puro")))
QV_BENCH_REGISTER(withoutPlain(list(ListGroup, "lista por nome, de a até z, à impressora", "nome"),
                               QStringLiteral("a janela e a impressão: suas leituras, abaixo, têm lado puro")))
QV_BENCH_REGISTER(list(ListGroup, "leituras da lista por turma (cópia e ordem)", "turmasLeitura"))
QV_BENCH_REGISTER(list(ListGroup, "leituras da lista por nome", "nomeLeitura"))
QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(DebitGroup), setup, true, CacheName, FrameMs})
QV_BENCH_REGISTER(withoutPlain(list(DebitGroup, "abrir e preencher o extrato de um aluno (janela)", "extrato"),
                               QStringLiteral("a janela montada e preenchida; suas leituras, abaixo, têm lado puro")))
QV_BENCH_REGISTER(lookup(list(DebitGroup, "  leituras do extrato de um aluno", "extratoLeitura")))
QV_BENCH_REGISTER(list(DebitGroup, "lançar um débito: \"Confirma\"", "lancar"))
QV_BENCH_REGISTER(list(DebitGroup, "dar baixa: \"Recibo\" à impressora e gravação", "baixa"))

}  // namespace
