// The class results on the large school (qv_bench --school=large): the final tally of one year
// (its report to the printer seam), the closing of that year (through its window with the progress
// bar, as the office sees it, in a child copy of the bench; and its database work alone), the
// averages of a 46-student class
// and the grades listing of that class for one bimester (each reads the class's rows alone, however
// many the register holds: qv_bench --alunos=N). Each baseline does the same reads and
// writes on plain SQLite, the writes in one transaction, and lays out the same report items into
// the printer seam, so the ratio measures the database layer alone.
#include "Bench.h"

#include "common/Padrao.h"
#include "platform/basics/Text.h"
#include "results/CabecalhoRelatorio.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseUpgrade.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "results/Apuracao.h"
#include "results/CalculaMedia.h"
#include "results/Fechamento.h"
#include "results/RelNotas.h"

#include <QHash>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QVariant>
#include <cmath>
#include <map>
#include <memory>

using namespace qvbench;

namespace {

// The large school's data (bench_large.cpp), held to the goals of the whole-class work.
const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
// Names the group whose cases all run on the school that setup builds, kept in the cache file
// given at its registration.
const char *const ResultsGroup = "Escola grande: resultados das turmas (trabalho em massa)";
// Links the child copy that closingCopy defines to the childCase registered at the end. Both must
// use this same string, or the case cannot find the run that times the window.
const char *const ClosingChild = "QV_BENCH_FECHAMENTO";
// The one year that every case here tallies, closes, averages and lists. The tally and closing
// checks need its grades to cover at least 20,000 rows and 1,900 students.
constexpr int Year = 2020;
// Class 3 gives the label "03 - 3ª Série" through classLabel. The listing baseline finds it
// through the key range "03" to "04".
constexpr int ClassCode = 3;
// The window child times this many runs. The 1 that closingChild passes to timeFigure marks its
// first run as the warm-up.
constexpr int ClosingRuns = Repetitions;

// Zero-pads the code to two digits and repeats it in the ordinal: 3 gives "03 - 3ª Série" and 12
// gives "12 - 12ª Série".
QString classLabel(int t) { return QStringLiteral("%1 - %2ª Série").arg(t, 2, 10, QLatin1Char('0')).arg(t); }

// Finds the group registered under LargeSchool and runs its setup on this path, so this group's
// cache holds the same school. If that group is absent, it stops with qFatal and builds nothing.
void setup(const QString &path) {
    for (const qvbench::Group &g : groups())
        if (g.name == QString::fromUtf8(LargeSchool)) return g.setup(path);
    qFatal("escola grande não registrada");
}

// A NULL column comes back from sqlite3_column_text as a null pointer, which reads as an empty
// string. So comparisons against a word simply fail rather than crash.
QString text(const PlainStmt &s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.s, col)));
}

// Before each run of the tally, on either side (not timed): the year's words blank again, as
// before its first tally, so every run writes all of them.
void blankWords(const QString &path) {
    Plain c(path);
    PlainStmt u(c, "UPDATE NotasFinais SET Situacao = NULL WHERE notAnoLetivo = ?");
    u.bind(1, qint64(Year)).step();
}

// blankWords, enable and clear all run before the timing. The check afterwards can then demand
// exactly one print job, the one made by this run's imprime.
double tallyLayer(const QString &path) {
    blankWords(path);
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    qint32 rows = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        // The baseline treats this pair as the passing range of grades, from 5 to 10 inclusive.
        const ApuracaoFinal::Resultado r = ApuracaoFinal::apura(*db, Year, {5, 10});
        ApuracaoFinal::imprime(r, QStringLiteral("Escola"));
        rows = r.processados;
        db->close();
    });
    if (rows < 20000 || qv::PrinterSeam::jobs().size() != 1) qFatal("apuração: %d linhas", rows);
    return ms;
}

// Loads students and subjects into hashes first. A grade row whose Rm or Disciplina is missing
// from them still counts in rows, but it gets no word and adds to neither total.
double tallyBaseline(const QString &path) {
    blankWords(path);
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    return timeMs([&] {
        Plain c(path);
        ApuracaoFinal::Resultado r;
        QHash<qint64, QString> students;
        PlainStmt s(c, "SELECT Rm, Nome FROM tblCadastro");
        while (s.step()) students.insert(s.integer(0), text(s, 1));
        QSet<qint64> subjects;
        PlainStmt d(c, "SELECT discodigo FROM tblDisciplinas");
        while (d.step()) subjects.insert(d.integer(0));
        struct Write {
            qint64 rm, subject;
            QString word;
        };
        QList<Write> writes;
        int rows = 0;
        PlainStmt g(c, "SELECT Rm, Disciplina, notNota, notFalta, Aulas, Situacao FROM NotasFinais WHERE notAnoLetivo = ?");
        g.bind(1, qint64(Year));
        while (g.step()) {
            ++rows;
            if (!students.contains(g.integer(0)) || !subjects.contains(g.integer(1))) continue;
            const double grade = sqlite3_column_double(g.s, 2);
            // A student passes with a non-NULL grade in the range 5 to 10 and absences of at most
            // a quarter of the classes. For example, grade 8 with 12 absences out of 40 gives
            // 0.30, so the word is Recuperação; 10 out of 40 gives exactly 0.25, so the word stays
            // Aprovado. When classes is 0, the absence test is skipped, which avoids a division by
            // zero.
            bool in = sqlite3_column_type(g.s, 2) != SQLITE_NULL && grade >= 5 && grade <= 10;
            const qint64 classes = g.integer(4);
            if (in && classes != 0 && double(g.integer(3)) / classes > 0.25) in = false;
            ++(in ? r.aprovados : r.recuperacao);
            const QString word = in ? QStringLiteral("Aprovado") : QStringLiteral("Recuperação");
            // Only rows whose stored word is NULL or different are queued. Because blankWords
            // nulls the year first, every counted row with a known student and subject is written.
            if (sqlite3_column_type(g.s, 5) == SQLITE_NULL || text(g, 5) != word) writes.append({g.integer(0), g.integer(1), word});
        }
        // The reads finish before BEGIN IMMEDIATE, so the write lock covers only the queued
        // updates, which all commit together.
        c.exec("BEGIN IMMEDIATE");
        PlainStmt u(c, "UPDATE NotasFinais SET Situacao = ? WHERE Rm = ? AND Disciplina = ? AND notAnoLetivo = ?");
        for (const Write &w : writes) {
            u.bind(1, w.word).bind(2, w.rm).bind(3, w.subject).bind(4, qint64(Year));
            u.step();
            u.reset();
        }
        c.exec("COMMIT");
        if (rows < 20000) qFatal("apuração: %d linhas", rows);
        r.processados = rows;
        // The same imprime the layer calls lays out the report into the seam, so printing costs
        // the same on both sides.
        ApuracaoFinal::imprime(r, QStringLiteral("Escola"));
    });
}

// The precondition matches the window's: the year must have grades, and none of them may lack its
// tally word. A run on a year whose words are still blank stops with qFatal.
double closingLayer(const QString &path) {
    int written = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        if (FechamentoAno::notasDoAno(*db, Year) == 0 || FechamentoAno::notasSemApuracao(*db, Year) != 0)
            qFatal("fechamento: notas do ano");
        written = FechamentoAno::fecha(*db, Year);
        db->close();
    });
    // Fewer than 1,900 students closed, out of the 2,000, means the year's grades were not all
    // read.
    if (written < 1900) qFatal("fechamento: %d alunos", written);
    return ms;
}

// The closing on plain SQLite, on a connection given (kept open, as the window's; or opened within
// the timing, as the layer's case opens its own).
double closingBaselineOn(const Plain &c) {
    return timeMs([&] {
        // These two counts mirror notasDoAno and notasSemApuracao. A word that trims to empty
        // counts as missing, just as NULL does.
        PlainStmt all(c, "SELECT Count(*) FROM NotasFinais WHERE notAnoLetivo = ?");
        all.bind(1, qint64(Year));
        all.step();
        PlainStmt bare(c, "SELECT Count(*) FROM NotasFinais WHERE notAnoLetivo = ? AND (Situacao IS NULL OR trim(Situacao) = '')");
        bare.bind(1, qint64(Year));
        bare.step();
        if (all.integer(0) == 0 || bare.integer(0) != 0) qFatal("fechamento: notas do ano");
        // The year's Situacao rows are deleted before being rebuilt. Each repeated run therefore
        // replaces them instead of adding duplicates.
        c.exec("BEGIN IMMEDIATE");
        PlainStmt del(c, "DELETE FROM Situacao WHERE Ano = ?");
        del.bind(1, qint64(Year)).step();
        PlainStmt g(c, "SELECT Rm, Situacao FROM NotasFinais WHERE notAnoLetivo = ? AND Rm IS NOT NULL");
        g.bind(1, qint64(Year));
        // QMap orders the inserts by ascending Rm. Operator[] gives every Rm with any grade an
        // entry, even one that has no recoveries, so each such student gets a row.
        QMap<qint64, int> recoveries;
        while (g.step()) {
            int &n = recoveries[g.integer(0)];
            if (text(g, 1).trimmed().compare(QStringLiteral("Recuperação"), Qt::CaseInsensitive) == 0) ++n;
        }
        PlainStmt ins(c, "INSERT INTO Situacao (Rm, Ano, Situacao, Motivo) VALUES (?, ?, ?, ?)");
        int students = 0;
        for (auto r = recoveries.cbegin(); r != recoveries.cend(); ++r, ++students) {
            const int rec = r.value();
            ins.bind(1, r.key()).bind(2, qint64(Year));
            // More than 3 recoveries gives Reprovado, exactly 3 gives Recuperação, and fewer gives
            // Aprovado. For example, 4 gives Reprovado with "Nota", and 2 gives Aprovado with a
            // NULL motive.
            ins.bind(3, rec > 3 ? QStringLiteral("Reprovado") : rec == 3 ? QStringLiteral("Recuperação") : QStringLiteral("Aprovado"));
            if (rec >= 3) ins.bind(4, QStringLiteral("Nota"));
            else sqlite3_bind_null(ins.s, 4);
            ins.step();
            ins.reset();
        }
        c.exec("COMMIT");
        if (students < 1900) qFatal("fechamento: %d alunos", students);
    });
}

// Opens its connection inside the timing, just as closingLayer opens its database inside its own.
double closingBaseline(const QString &path) {
    return timeMs([&] {
        Plain c(path);
        closingBaselineOn(c);
    });
}

// The closing as the office runs it: the window, its year typed, "Confirma" with the progress bar
// moving for every grade read; the window closes itself when done.
double closingWindow() {
    // Types the year into txtAno and clicks cmdConfirma. If the form can still be found
    // afterwards, it did not finish, and the run stops with the text of the last message box it
    // showed.
    return timeMs([] {
        qv::FormWindow *w = qv::Forms::load(QStringLiteral("Fechamento"));
        w->findChild<QLineEdit *>(QStringLiteral("txtAno"))->setText(QString::number(Year));
        w->findChild<QPushButton *>(QStringLiteral("cmdConfirma"))->click();
        if (qv::Forms::find(QStringLiteral("Fechamento")))
            qFatal("fechamento pela janela: %s", qPrintable(qv::MessageBoxSeam::last().text));
    });
}

// The path is unused on the window side. The baseline uses the connection that keptPlain keeps
// open, matching the window's database, which is already open.
int closingChild(const QString &) {
    // The first run (the window, its fonts and the first reads) is the warm-up.
    timeFigure("fechamento", ClosingRuns, [](const QString &, int) { return closingWindow(); },
               [](const QString &path, int) { return closingBaselineOn(keptPlain(path)); },
               1);
    return 0;
}

// Ties ClosingChild to closingChild, so that running the child under that name times the window.
const ChildCopy closingCopy(ClosingChild, closingChild);

// The missing schema is added before the timing, here and in the baseline. The Apuracao table is
// then in place, and both sides start from the same file.
double averagesLayer(const QString &path) {
    {
        qv::DatabasePtr db = qv::Database::open(path);
        qv::addMissingSchema(*db, qv::schemaFolder());
        db->close();
    }
    int rows = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        rows = MediasDaTurma::calcula(*db, classLabel(ClassCode), Year);
        db->close();
    });
    // At least 40 active students times 12 subjects, 480 rows, must be written.
    if (rows < 40 * 12) qFatal("médias: %d linhas", rows);
    return ms;
}

double averagesBaseline(const QString &path) {
    {
        qv::DatabasePtr db = qv::Database::open(path);
        qv::addMissingSchema(*db, qv::schemaFolder());
        db->close();
    }
    return timeMs([&] {
        Plain c(path);
        QList<qint64> subjects;
        PlainStmt d(c, "SELECT discodigo FROM tblDisciplinas ORDER BY Sequencia");
        while (d.step()) subjects.append(d.integer(0));
        // Clears the whole Apuracao table, not just this class's rows, before writing.
        c.exec("BEGIN IMMEDIATE");
        c.exec("DELETE FROM Apuracao");
        // The class's rows, through the index on Turma, in the register's order.
        PlainStmt st(c, "SELECT Rm, Turma, status FROM tblCadastro WHERE Turma = ? ORDER BY Turma COLLATE PT_BR, rowid");
        PlainStmt g(c, "SELECT Disciplina, notNota, notFalta FROM Notas WHERE Rm = ? AND notAnoLetivo = ?");
        PlainStmt ins(c, "INSERT INTO Apuracao (Rm, Ano, Disciplina, Notas, Faltas, Bimestres, Media) VALUES (?, ?, ?, ?, ?, ?, ?)");
        const QString label = classLabel(ClassCode);
        st.bind(1, label);
        int rows = 0;
        while (st.step()) {
            // The query compares without collation. The check in code keeps only rows whose label
            // matches byte for byte and whose status is exactly "Ativo".
            if (text(st, 1) != label || text(st, 2) != QLatin1String("Ativo")) continue;
            struct Sum {
                double grades = 0;
                qint64 count = 0, absences = 0;
            };
            // Holds one student's sums by subject. Bimestres counts only non-NULL grades, while
            // absences add up from every row.
            QHash<qint64, Sum> sums;
            g.bind(1, st.integer(0)).bind(2, qint64(Year));
            while (g.step()) {
                Sum &s = sums[g.integer(0)];
                if (sqlite3_column_type(g.s, 1) != SQLITE_NULL) {
                    s.grades += sqlite3_column_double(g.s, 1);
                    ++s.count;
                }
                s.absences += g.integer(2);
            }
            g.reset();
            // Follows the Sequencia order, so each student's rows are inserted in that order. A
            // subject with no grade rows gets no row.
            for (qint64 subject : subjects) {
                const auto s = sums.constFind(subject);
                if (s == sums.constEnd()) continue;
                ins.bind(1, st.integer(0)).bind(2, qint64(Year)).bind(3, subject).bind(4, s->grades);
                // Rounds the mean to two decimals, halves away from zero. For example, 27.5 over 4
                // bimesters gives 6.875, then 687.5, which rounds to 688 and gives 6.88.
                ins.bind(5, s->absences).bind(6, s->count).bind(7, std::round(s->grades / s->count * 100) / 100);
                ins.step();
                ins.reset();
                ++rows;
            }
        }
        c.exec("COMMIT");
        if (rows < 40 * 12) qFatal("médias: %d linhas", rows);
    });
}

// The check asks for four items per grade line (subject, grade, absences and Lote) across at least
// 480 lines, 1,920 items. The first and last class passed are both ClassCode, so only class 3
// prints.
double listingLayer(const QString &path) {
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        ListagemNotas::imprime(*db, {Year, QString::number(Year), QStringLiteral("1º ")}, ListagemNotas::turmas(*db),
                               ClassCode, ClassCode);
        db->close();
    });
    const qv::PrintJob job = qv::PrinterSeam::lastJob();
    if (job.items.size() < 40 * 12 * 4) qFatal("listagem: %d itens", int(job.items.size()));
    return ms;
}

// The listing's page top, as the program lays it out.
void listingHeader(const QString &school, const QString &classTitle) {
    using namespace Padrao;
    // Every header counts a page. The baseline sets Pagina to 0 first, so its first header makes
    // page 1.
    ++Pagina;
    CabecalhoRelatorio::imprime(QStringLiteral("RELATÓRIO DE NOTAS - POR TURMAS"), 175);
    ImprimeEm(24, 5, QStringLiteral("Instituição: ") + school + QLatin1Char(' '));
    const std::pair<int, const char *> heads[] = {{10, "Turma: "}, {110, "Ano: "}, {150, "Bimestre: "}};
    for (const auto &[x, head] : heads) ImprimeEm(39, x, QString::fromUtf8(head));
    ImprimeEm(44, 0, QString(200, QLatin1Char('-')));
    const std::pair<int, const char *> columns[] = {{5, "Nº"},  {10, "Nome"},  {76, "RM"}, {90, "Disciplina"},
                                                    {150, "Nota"}, {165, "Falta"}, {185, "Lote"}};
    for (const auto &[x, head] : columns) ImprimeEm(49, x, QString::fromUtf8(head));
    ImprimeEm(54, 0, QString(200, QLatin1Char('-')));
    ImprimeEm(39, 30, classTitle);
    ImprimeEm(39, 123, QString::number(Year));
    ImprimeEm(39, 175, QStringLiteral("1º "));
    // The first grade line starts at 60, just below the rule drawn at 54.
    LinhaAtual = 60;
}

double listingBaseline(const QString &path) {
    qv::PrinterSeam::enable();
    qv::PrinterSeam::clear();
    return timeMs([&] {
        using namespace Padrao;
        qv::Printer &p = qv::Printer::instance();
        Plain c(path);
        QString classTitle;
        PlainStmt cl(c, "SELECT TurCodigo, TurNome FROM tblTurmas ORDER BY TurCodigo");
        // Scans every class and keeps the title of ClassCode. The title stays empty if that code
        // is absent.
        while (cl.step())
            if (cl.integer(0) == ClassCode) classTitle = text(cl, 1);
        PlainStmt e(c, "SELECT Nome FROM Empresa");
        // With no Empresa row, the school's name prints empty.
        const QString school = e.step() ? text(e, 0) : QString();
        Pagina = 0;
        listingHeader(school, classTitle);
        bool firstStudent = true;
        QHash<qint64, QString> subjects;
        PlainStmt d(c, "SELECT discodigo, Nome FROM tblDisciplinas");
        while (d.step()) subjects.insert(d.integer(0), text(d, 1));
        // The labels whose first two characters are the class's code, through the index on Turma,
        // in the register's roll order.
        PlainStmt st(c, "SELECT Rm, Turma, numOrdem, Nome, status FROM tblCadastro WHERE Turma >= ? AND Turma < ? "
                        "ORDER BY Turma COLLATE PT_BR, numOrdem COLLATE PT_BR, rowid");
        // The range from "03" up to, but not including, "04" selects the labels that begin with
        // "03".
        st.bind(1, QStringLiteral("%1").arg(ClassCode, 2, 10, QLatin1Char('0')));
        st.bind(2, QStringLiteral("%1").arg(ClassCode + 1, 2, 10, QLatin1Char('0')));
        PlainStmt g(c, "SELECT Disciplina, notNota, notFalta, Lote FROM Notas "
                       "WHERE Rm = ? AND notAnoLetivo = ? AND notBimestre = ? ORDER BY rowid");
        int rows = 0;
        while (st.step()) {
            // Re-checks in code that the label's first two characters read as 3 and that the
            // status is "ATIVO" in any case.
            if (text(st, 1).left(2).toInt() != ClassCode || text(st, 4).toUpper() != QLatin1String("ATIVO")) continue;
            // Draws a rule between students, never before the first. Each student still moves the
            // line down, even one with no grades in bimester 1.
            if (!firstStudent) {
                LinhaAtual += 5;
                ImprimeEm(LinhaAtual, 0, QString(200, QLatin1Char('-')));
                LinhaAtual += 5;
            }
            firstStudent = false;
            bool firstLine = true;
            g.bind(1, st.integer(0)).bind(2, qint64(Year)).bind(3, qint64(1));
            while (g.step()) {
                rows += g.readRow() > 0 && subjects.contains(g.integer(0));
                if (LinhaAtual > 250) {
                    p.newPage();
                    listingHeader(school, classTitle);
                }
                // The roll number, name and RM print only beside the student's first grade line.
                if (firstLine) {
                    ImprimeEm(LinhaAtual, 4, text(st, 2));
                    ImprimeEm(LinhaAtual, 10, text(st, 3));
                    ImprimeEm(LinhaAtual, 75, QString::number(st.integer(0)));
                    firstLine = false;
                }
                ImprimeEm(LinhaAtual, 90, subjects.value(g.integer(0)));
                // A NULL grade leaves the column blank. Any other grade prints with two decimals.
                ImprimeEm(LinhaAtual, 150, sqlite3_column_type(g.s, 1) == SQLITE_NULL
                                               ? QString()
                                               : qv::formatNumber(sqlite3_column_double(g.s, 1), QStringLiteral("0.00")));
                ImprimeEm(LinhaAtual, 167, text(g, 2));
                ImprimeEm(LinhaAtual, 186, text(g, 3));
                LinhaAtual += 5;
            }
            g.reset();
        }
        // endDoc ends the job, so the listing's items reach the seam within the timed run.
        p.endDoc();
        if (rows < 40 * 12) qFatal("listagem: %d linhas", rows);
    });
}

}  // namespace

// Uses the large school's cache file, which setup fills with the same data through that group's
// own setup.
QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(ResultsGroup), setup, true, QStringLiteral("escola-grande.mdb"), 1000, true})
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(ResultsGroup), QStringLiteral("Apuração final de um ano (relatório ao seam)"),
                                tallyLayer, tallyBaseline}))
QV_BENCH_REGISTER(perYear(childCase(QString::fromUtf8(ResultsGroup), QStringLiteral("Fechamento geral de um ano (janela, com a barra)"),
                                    ClosingChild, "fechamento")))
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(ResultsGroup), QStringLiteral("Fechamento geral: só o banco"),
                                closingLayer, closingBaseline}))
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(ResultsGroup), QStringLiteral("Médias de uma turma de 46 alunos"),
                                averagesLayer, averagesBaseline}))
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(ResultsGroup), QStringLiteral("Notas por turmas: uma turma de 46 alunos, um bimestre"),
                                listingLayer, listingBaseline}))
