// Report cards on the large school (qv_bench --school=large): a class's cards built from ten years
// of grades and the single card's fill, each beside plain SQLite doing the same reads and writes;
// timed in a child copy of the bench (the printer lays text out in fonts, and the preview is a
// window, which need a window system): the cards printed to PDF, and a page change of the preview
// in the window and its reads alone beside plain SQLite.
#include "Bench.h"

#include "platform/database/Database.h"
#include "platform/basics/Environment.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"
#include "reportcards/LayoutBoletim.h"
#include "reportcards/LinhasImpressas.h"
#include "reportcards/TabelasBoletim.h"
#include "reportcards/Visualiza.h"
#include "common/Padrao.h"
#include "platform/windows/Forms.h"

#include <QComboBox>
#include <QPushButton>

#include <QHash>
#include <QImage>
#include <QMap>
#include <map>
#include <memory>

using namespace qvbench;

namespace {

// Must match the large school group's name. setup in the minutes bench finds it the same way, and
// the registrations below place these cases in that group.
const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
const char *const ChildVariable = "QV_BENCH_BOLETINS";
constexpr int Year = 2025;   // the school's last year
constexpr int ClassCode = 3;  // 46 students
constexpr int PageRuns = 40;  // page changes timed in the preview
// Written as Copia in every work-table row and set as the running copy's id, so each delete and
// read here touches only the bench's rows.
const QString Copy = QStringLiteral("bench");

// Zero-pads the code: ClassCode 3 gives "03 - 3ª Série".
QString classLabel() { return QStringLiteral("%1 - %2ª Série").arg(ClassCode, 2, 10, QLatin1Char('0')).arg(ClassCode); }

// --- The program's layer ------------------------------------------------------------------

double buildLayer(const QString &path) {
    // The id is set before the database is opened so the program's work-table rows carry the Copy
    // tag. It is released after the close.
    qv::RunningCopySeam::setId(Copy);
    qv::DatabasePtr db = qv::Database::open(path);
    // The dialog's opening empties the tables; the build is what "&Visualizar" waits for.
    TabelasBoletim::preparaTurma(*db);
    // Only the build is timed, for bimester 4, the same value the plain side writes into Bimestre.
    const double ms = timeMs([&] { TabelasBoletim::montaTurma(*db, classLabel(), Year, 4); });
    // Fewer than 40 cards means the class was not built, and the bench stops.
    if (TabelasBoletim::cartoes(*db).size() < 40) qFatal("poucos boletins");
    db->close();
    qv::RunningCopySeam::release();
    return ms;
}

// k % 45 runs from 0 to 44, so rm = 3 + 44·j. For example k = 1 gives 47, k = 45 gives 3 and k =
// 46 gives 47 again.
int studentOf(int k) { return ClassCode + 44 * (k % 45); }

double singleLayer(const QString &path) {
    qv::RunningCopySeam::setId(Copy);
    // A static counter, so each call fills the next student. singleBaseline keeps its own counter,
    // so alternating calls give both sides the same sequence of students.
    static int k = 0;
    const int rm = studentOf(++k);
    int kept = 0;
    // The window's opening prepares the table; "&Confirma" waits for the fill.
    qv::DatabasePtr db = qv::Database::open(path);
    TabelasBoletim::preparaAvulsos(*db);
    // Only the fill is timed. kept is its return value, and under 10 stops the bench after the
    // connection is closed.
    const double ms = timeMs([&] { kept = TabelasBoletim::preencheAvulsos(*db, rm, QStringLiteral("01"), Year); });
    db->close();
    if (kept < 10) qFatal("boletim avulso de %d linhas", kept);
    qv::RunningCopySeam::release();
    return ms;
}

// --- Plain SQLite ---------------------------------------------------------------------------

struct Row {
    // One card row: a student's grades and absences in one subject.
    qint64 rm, disc;
    QString roll;
    // Indexed by bimester minus 1. Entries are set only where has is true, and insertRows reads
    // them only in that case.
    double grade[4];
    qint64 absent[4];
    bool has[4] = {false, false, false, false};
};

// The year's grades of a set of students into card rows, the all-zero ones left out.
QList<Row> gather(PlainStmt &grades, const QHash<qint64, QString> &roll) {
    // Keyed by (rm, subject), so rows come out ordered by rm and then subject. operator[] creates
    // the row the first time a pair appears.
    QMap<QPair<qint64, qint64>, Row> rows;
    while (grades.step()) {
        const qint64 rm = grades.integer(0);
        // Grades of students outside the roll are skipped.
        if (!roll.contains(rm)) continue;
        Row &r = rows[{rm, grades.integer(1)}];
        r.rm = rm;
        r.disc = grades.integer(1);
        r.roll = roll.value(rm);
        const qint64 b = grades.integer(2);
        // A bimester outside 1–4 still creates the row but fills no column. Such a row is dropped
        // below unless another bimester has a non-zero grade.
        if (b >= 1 && b <= 4) {
            r.grade[b - 1] = sqlite3_column_double(grades.s, 3);
            r.absent[b - 1] = grades.integer(4);
            r.has[b - 1] = true;
        }
    }
    QList<Row> out;
    // A row is kept only when some bimester read has a non-zero grade. Grades 0, 0, NULL and 0
    // drop the row, while 0 and 7.5 keep it.
    for (const Row &r : rows)
        for (int k = 0; k < 4; ++k)
            if (r.has[k] && r.grade[k] != 0) {
                out.append(r);
                break;
            }
    return out;
}

void insertRows(Plain &c, const char *table, const QList<Row> &rows, const QHash<qint64, QString> &seq) {
    // The table name is formatted into the SQL, so the same insert serves tblBoletim and Avulsos.
    // It has 16 placeholders.
    PlainStmt add(c, QStringLiteral("INSERT INTO %1 (notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, "
                                    "notNota3, notNota4, notfalta1, notfalta2, notfalta3, notfalta4, Ano, Bimestre, Copia) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(QString::fromLatin1(table))
                         .toUtf8()
                         .constData());
    for (const Row &r : rows) {
        // The roll number fills both numOrdem and Ordena. A subject missing from seq binds an
        // empty string as Num.
        add.bind(1, r.rm).bind(2, r.disc).bind(3, r.roll).bind(4, seq.value(r.disc)).bind(5, r.roll);
        for (int k = 0; k < 4; ++k) {
            // A bimester that was not read binds NULL for both the grade and the absence.
            if (r.has[k]) add.bind(6 + k, r.grade[k]).bind(10 + k, r.absent[k]);
            else {
                sqlite3_bind_null(add.s, 6 + k);
                sqlite3_bind_null(add.s, 10 + k);
            }
        }
        // The year, bimester 4 and the Copy tag are the same for every row, as the program's build
        // writes them.
        add.bind(14, qint64(Year)).bind(15, qint64(4)).bind(16, Copy);
        add.step();
        // Resetting keeps the bindings' slots ready for the next row on the same prepared
        // statement.
        add.reset();
    }
}

QHash<qint64, QString> sequences(Plain &c) {
    QHash<qint64, QString> seq;
    PlainStmt s(c, "SELECT discodigo, Sequencia FROM tblDisciplinas");
    while (s.step()) seq.insert(s.integer(0), QStringLiteral("%1").arg(s.integer(1), 2, 10, QLatin1Char('0')));
    return seq;
}

// The copy's rows of a work table deleted, as the dialog's opening does before the clock.
void emptyCopy(Plain &c, const char *table) {
    // Deletes only the Copy rows, leaving other copies' rows in the table.
    PlainStmt clear(c, QStringLiteral("DELETE FROM %1 WHERE Copia = ?").arg(QString::fromLatin1(table)).toUtf8().constData());
    clear.bind(1, Copy).step();
}

// Each side opens its connection and empties the work tables before the clock, as the dialog's
// opening does; the build itself deletes the copy's rows again, as the program's does.
void plainBuild(Plain &c) {
        // The roll maps each student's rm to their numOrdem text, which also orders the cards.
        PlainStmt students(c, "SELECT Rm, Turma, numOrdem FROM tblCadastro WHERE Turma = ?");
        students.bind(1, classLabel());
        QHash<qint64, QString> roll;
        while (students.step())
            roll.insert(students.integer(0), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(students.s, 2))));
        // The year's grades of the class's students, filtered by a subquery. gather drops rows of
        // students not in the roll.
        PlainStmt grades(c, "SELECT Rm, Disciplina, notBimestre, notNota, notFalta FROM Notas WHERE notAnoLetivo = ? "
                            "AND Rm IN (SELECT Rm FROM tblCadastro WHERE Turma = ?)");
        grades.bind(1, qint64(Year)).bind(2, classLabel());
        const QList<Row> rows = gather(grades, roll);
        const QHash<qint64, QString> seq = sequences(c);
        // The deletes and inserts share one immediate transaction, so the copy's rows are replaced
        // in one commit.
        c.exec("BEGIN IMMEDIATE");
        PlainStmt clear(c, "DELETE FROM tblBoletim WHERE Copia = ?");
        clear.bind(1, Copy).step();
        PlainStmt clearIndex(c, "DELETE FROM Indice WHERE Copia = ?");
        clearIndex.bind(1, Copy).step();
        insertRows(c, "tblBoletim", rows, seq);
        PlainStmt index(c, "INSERT INTO Indice (Indice, Copia) VALUES (?, ?)");
        // Indice gets one row per distinct roll number, in first-seen order. done is searched
        // linearly, which is fine for about 46 students.
        QStringList done;
        for (const Row &r : rows)
            if (!done.contains(r.roll)) {
                done << r.roll;
                index.bind(1, r.roll).bind(2, Copy).step();
                index.reset();
            }
        c.exec("COMMIT");
}

double buildBaseline(const QString &path) {
    Plain c(path);
    // Creates Indice when the file lacks it, so the plain side can delete from it and insert into
    // it.
    c.exec("CREATE TABLE IF NOT EXISTS Indice (Indice varchar(2), Copia varchar(80))");
    emptyCopy(c, "tblBoletim");
    emptyCopy(c, "Indice");
    // Only plainBuild is timed. The connection opening and the emptying happen before the clock,
    // as the program side prepares before its clock.
    return timeMs([&] { plainBuild(c); });
}

// The reads of one page of the preview on plain SQLite: the student, then the card's rows.
double plainPage(const Plain &c, const TabelasBoletim::Cartao &card) {
    int rows = 0;
    const double ms = timeMs([&] {
        // Both statements are prepared inside the clock, as the preview's reads would be.
        PlainStmt student(c, "SELECT Nome, SobreNome, Turma, numOrdem FROM tblCadastro WHERE Rm = ?");
        student.bind(1, qint64(card.rm));
        while (student.step()) student.readRow();
        PlainStmt lines(c, "SELECT notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, notNota3, notNota4, "
                           "notfalta1, notfalta2, notfalta3, notfalta4 FROM tblBoletim WHERE Copia = ? AND Ordena = ? AND "
                           "notCliente = ?");
        lines.bind(1, Copy).bind(2, card.ordena).bind(3, qint64(card.rm));
        while (lines.step()) rows += lines.readRow() > 0;
    });
    // A page of under 10 rows means the card was not found, and the bench stops.
    if (rows < 10) qFatal("página de %d linhas", rows);
    return ms;
}

void plainSingleFill(Plain &c, int rm) {
        PlainStmt grades(c, "SELECT Rm, Disciplina, notBimestre, notNota, notFalta FROM Notas WHERE Rm = ? AND notAnoLetivo = ?");
        grades.bind(1, qint64(rm)).bind(2, qint64(Year));
        // The roll holds only this student, with the fixed roll number "01" that the program side
        // also passes.
        const QList<Row> rows = gather(grades, {{rm, QStringLiteral("01")}});
        const QHash<qint64, QString> seq = sequences(c);
        c.exec("BEGIN IMMEDIATE");
        // The copy's single-card rows are replaced in one transaction, as in plainBuild.
        PlainStmt clear(c, "DELETE FROM Avulsos WHERE Copia = ?");
        clear.bind(1, Copy).step();
        insertRows(c, "Avulsos", rows, seq);
        c.exec("COMMIT");
}

double singleBaseline(const QString &path) {
    Plain c(path);
    // CREATE TABLE AS with WHERE 0 copies tblBoletim's columns and no rows, so Avulsos takes the
    // same insert.
    c.exec("CREATE TABLE IF NOT EXISTS Avulsos AS SELECT * FROM tblBoletim WHERE 0");
    emptyCopy(c, "Avulsos");
    static int k = 0;
    const int rm = studentOf(++k);
    // Only the fill is timed. The table creation and emptying happen before the clock.
    return timeMs([&] { plainSingleFill(c, rm); });
}

// --- Plain SQLite to PDF: the reads of the printout, then the same cards laid out ------------

QVariant valueOf(const PlainStmt &s, int col) {
    // Keeps NULL as an invalid QVariant and numbers as numbers. TEXT and BLOB are read as UTF-8
    // text.
    switch (sqlite3_column_type(s.s, col)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(s.integer(col));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s.s, col));
    default: return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.s, col))));
    }
}

// The work-table rows of the copy (of one student when rm > 0), in card order.
QMap<QPair<QString, int>, QList<TabelasBoletim::Linha>> plainCards(const Plain &c, const char *table, int rm) {
    // Keyed by (Ordena, rm), so cards come out in roll order and then by rm, each card holding its
    // lines.
    QMap<QPair<QString, int>, QList<TabelasBoletim::Linha>> out;
    PlainStmt s(c, QStringLiteral("SELECT notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, notNota3, "
                                  "notNota4, notfalta1, notfalta2, notfalta3, notfalta4 FROM %1 WHERE Copia = ?%2")
                       .arg(QString::fromLatin1(table), rm > 0 ? QStringLiteral(" AND notCliente = ?") : QString())
                       .toUtf8()
                       .constData());
    s.bind(1, Copy);
    // The second parameter exists only when the rm filter was added to the SQL.
    if (rm > 0) s.bind(2, qint64(rm));
    while (s.step()) {
        TabelasBoletim::Linha l;
        l.rm = int(s.integer(0));
        l.disciplina = int(s.integer(1));
        l.numOrdem = valueOf(s, 2).toString();
        l.num = valueOf(s, 3);
        l.ordena = valueOf(s, 4).toString();
        for (int k = 0; k < 4; ++k) {
            l.nota[k] = valueOf(s, 5 + k);
            l.falta[k] = valueOf(s, 9 + k);
        }
        out[{l.ordena, l.rm}].append(l);
    }
    // Within a card, lines with a Num come first, ordered by Num as text, and lines without one
    // come last. Ties fall back to subject code, so Num values "02", "01" and NULL end up as "01",
    // "02" and NULL.
    for (QList<TabelasBoletim::Linha> &linhas : out)
        std::stable_sort(linhas.begin(), linhas.end(), [](const TabelasBoletim::Linha &a, const TabelasBoletim::Linha &b) {
            if (a.num.isNull() != b.num.isNull()) return b.num.isNull();
            if (!a.num.isNull() && a.num.toString() != b.num.toString()) return a.num.toString() < b.num.toString();
            return a.disciplina < b.disciplina;
        });
    return out;
}

QHash<int, TabelasBoletim::Disciplina> plainSubjects(const Plain &c) {
    QHash<int, TabelasBoletim::Disciplina> out;
    PlainStmt s(c, "SELECT discodigo, Nome, disNomeResumido FROM tblDisciplinas");
    while (s.step()) out.insert(int(s.integer(0)), {valueOf(s, 1).toString(), valueOf(s, 2).toString()});
    return out;
}

TabelasBoletim::NotasFinais plainFinals(PlainStmt &s) {
    TabelasBoletim::NotasFinais out;
    // Only the first row for each (Rm, Disciplina) pair is kept, and later duplicates are ignored.
    while (s.step()) {
        const QPair<int, int> key{int(s.integer(0)), int(s.integer(1))};
        if (!out.contains(key)) out.insert(key, {valueOf(s, 2), valueOf(s, 3)});
    }
    return out;
}

QString outcomeWord(const QVariant &v) {
    // Any value other than "Reprovado" after trimming and a case-insensitive compare yields
    // "Aprovado". So " reprovado " gives "Reprovado", while an empty or null value gives
    // "Aprovado".
    return v.toString().trimmed().compare(QStringLiteral("Reprovado"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Reprovado")
                                                                                                : QStringLiteral("Aprovado");
}

// The class run to PDF on plain SQLite: the dialog's emptying, the build, the printout's reads and
// the same cards laid out, one job each.
void plainClassToPdf(Plain &c, const QImage &logo) {
    // Empties the copy in its own transaction, as the dialog's opening does. plainBuild then
    // deletes again inside its own transaction.
    c.exec("BEGIN IMMEDIATE");
    emptyCopy(c, "tblBoletim");
    emptyCopy(c, "Indice");
    c.exec("COMMIT");
    plainBuild(c);
    const auto subjects = plainSubjects(c);
    const auto cards = plainCards(c, "tblBoletim", 0);
    // Limits the reads to students with rows in the copy. Copy is bound as the last parameter of
    // each statement using it.
    const char *const ofRun = "Rm IN (SELECT notCliente FROM tblBoletim WHERE Copia = ?)";
    QHash<int, TabelasBoletim::Aluno> students;
    PlainStmt st(c, QStringLiteral("SELECT Rm, Nome, SobreNome, Turma, numOrdem FROM tblCadastro WHERE %1")
                        .arg(QLatin1String(ofRun)).toUtf8().constData());
    st.bind(1, Copy);
    while (st.step())
        students.insert(int(st.integer(0)), {valueOf(st, 1).toString(), valueOf(st, 2).toString(),
                                             valueOf(st, 3).toString(), valueOf(st, 4).toString()});
    // The year is parameter 1 and Copy, from ofRun, is parameter 2.
    PlainStmt fin(c, QStringLiteral("SELECT Rm, Disciplina, notNota, notFalta FROM NotasFinais WHERE notAnoLetivo = ? AND %1")
                         .arg(QLatin1String(ofRun)).toUtf8().constData());
    fin.bind(1, qint64(Year)).bind(2, Copy);
    const TabelasBoletim::NotasFinais finals = plainFinals(fin);
    QHash<int, QString> outcomes;
    PlainStmt out(c, QStringLiteral("SELECT Rm, Situacao FROM Situacao WHERE Ano = ? AND %1")
                         .arg(QLatin1String(ofRun)).toUtf8().constData());
    out.bind(1, qint64(Year)).bind(2, Copy);
    // Only the first outcome row for each student counts.
    while (out.step())
        if (!outcomes.contains(int(out.integer(0)))) outcomes.insert(int(out.integer(0)), outcomeWord(valueOf(out, 1)));
    qv::Printer &p = qv::Printer::instance();
    qv::PrintRun run;
    int i = 0;
    for (auto card = cards.cbegin(); card != cards.cend(); ++card, ++i) {
        const int rm = card.key().second;
        // A student missing from tblCadastro gets empty names, the class label and the numOrdem of
        // the card's first line.
        const TabelasBoletim::Aluno a = students.value(rm, TabelasBoletim::Aluno{QString(), QString(), classLabel(),
                                                                               card.value().first().numOrdem});
        const LayoutBoletim::Canhoto stub{QStringLiteral("Nome: ") + a.nome + QStringLiteral("  ") + a.sobrenome,
                                          LayoutBoletim::turmaDoCanhoto(a.turma, a.numOrdem)};
        LayoutBoletim::imprime({QStringLiteral("4º"), QString::number(rm), (a.nome + QLatin1Char(' ') + a.sobrenome).trimmed(),
                                a.turma, a.numOrdem},
                               LinhasImpressas::monta(card.value(), subjects, finals),
                               LayoutBoletim::inferiorDaTurma(i == cards.size() - 1, true, outcomes.value(rm), stub), logo);
        // Each card ends its own job, so the class gives one PDF per card, which the check of at
        // least 40 jobs relies on.
        p.endDoc();
    }
    run.finish();
}

// The single card to PDF on plain SQLite: the window's emptying, the fill, the reads and the card.
void plainSingleToPdf(Plain &c, int rm, const QImage &logo) {
    c.exec("BEGIN IMMEDIATE");
    emptyCopy(c, "Avulsos");
    c.exec("COMMIT");
    plainSingleFill(c, rm);
    // Only this student's rows from Avulsos.
    const auto cards = plainCards(c, "Avulsos", rm);
    const auto subjects = plainSubjects(c);
    PlainStmt fin(c, "SELECT Rm, Disciplina, notNota, notFalta FROM NotasFinais WHERE Rm = ? AND notAnoLetivo = ?");
    fin.bind(1, qint64(rm)).bind(2, qint64(Year));
    const TabelasBoletim::NotasFinais finals = plainFinals(fin);
    PlainStmt out(c, "SELECT Situacao FROM Situacao WHERE Rm = ? AND Ano = ?");
    out.bind(1, qint64(rm)).bind(2, qint64(Year));
    // With no Situacao row the outcome stays empty. Otherwise the first row's value is turned into
    // a word.
    const QString outcome = out.step() ? outcomeWord(valueOf(out, 0)) : QString();
    QList<TabelasBoletim::Linha> rows;
    // All of the student's lines are joined into one card, in the map's order.
    for (const auto &card : cards) rows += card;
    // The fixed name and roll number match what the program side passes to imprimeAvulso for the
    // same student.
    const LayoutBoletim::Canhoto stub{QStringLiteral("Nome: Ana  Silva"), LayoutBoletim::turmaDoCanhoto(classLabel(), QStringLiteral("01"))};
    LayoutBoletim::imprime({QStringLiteral("4º"), QString::number(rm), QStringLiteral("Ana Silva"), classLabel(), QStringLiteral("01")},
                           LinhasImpressas::monta(rows, subjects, finals), LayoutBoletim::inferiorAvulso(true, outcome, stub), logo);
    // One job for the single card.
    qv::Printer::instance().endDoc();
}

// --- The child: the cards to PDF ------------------------------------------------------------

int runChild(const QString &) {
    qv::PrinterSeam::enable(true);
    // The id stays set for the whole child, so both sides' work-table rows carry Copy.
    qv::RunningCopySeam::setId(Copy);
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    // Both sides keep their connection open across samples, as the window keeps the program's.
    std::map<QString, qv::DatabasePtr> program;
    // One program connection per path, opened on first use and kept across samples. All are closed
    // after the two print figures.
    const auto programOn = [&program](const QString &path) -> qv::Database & {
        auto &db = program[path];
        if (!db) db = qv::Database::open(path);
        return *db;
    };

    // Each sample its own PDF.
    timeFigure("turma", Repetitions,
               [&](const QString &path, int) {
                   qv::Database &db = programOn(path);
                   // Jobs are cleared before the clock, so the count after it holds only this
                   // sample's PDFs.
                   qv::PrinterSeam::clear();
                   const double ms = timeMs([&] {
                       TabelasBoletim::preparaTurma(db);
                       TabelasBoletim::montaTurma(db, classLabel(), Year, 4);
                       LinhasImpressas::imprimeTurma(db, classLabel(), QStringLiteral("4º"), Year, logo);
                   });
                   // Fewer than 40 PDFs ends the child with status 1.
                   if (qv::PrinterSeam::jobs().size() < 40) std::exit(1);
                   return ms;
               },
               [&](const QString &path, int) {
                   Plain &c = keptPlain(path);
                   qv::PrinterSeam::clear();
                   const double ms = timeMs([&] { plainClassToPdf(c, logo); });
                   if (qv::PrinterSeam::jobs().size() < 40) std::exit(1);
                   return ms;
               });

    timeFigure("avulso", Repetitions,
               [&](const QString &path, int r) {
                   qv::Database &db = programOn(path);
                   // The sample index picks the student, and the plain side also uses
                   // studentOf(r), so both sides of a pair print the same student.
                   const int rm = studentOf(r);
                   qv::PrinterSeam::clear();
                   return timeMs([&] {
                       TabelasBoletim::preparaAvulsos(db);
                       TabelasBoletim::preencheAvulsos(db, rm, QStringLiteral("01"), Year);
                       LinhasImpressas::imprimeAvulso(db, rm, {QString::number(rm), QStringLiteral("Ana"), QStringLiteral("Silva"),
                                                               classLabel(), QStringLiteral("01")},
                                                      QStringLiteral("4º"), Year, logo);
                   });
               },
               [&](const QString &path, int r) {
                   Plain &c = keptPlain(path);
                   qv::PrinterSeam::clear();
                   return timeMs([&] { plainSingleToPdf(c, studentOf(r), logo); });
               });
    // The program connections are closed before the preview, which works on Padrao::Banco.
    for (auto &[path, db] : program) db->close();

    // The preview's page change: "Próximo" clicked in the window, through the class's cards and
    // back to the first; on the first school alone, whose cards the preview holds.
    qv::FormsSeam::onModal(QStringLiteral("emissaoBoletim"), [](qv::FormWindow *d) {
        auto *turma = d->findChild<QComboBox *>(QStringLiteral("cboTurma"));
        turma->setCurrentIndex(turma->findText(classLabel()));
        // If findText does not find the label, the current text differs and the bench stops with
        // the missing class.
        if (turma->currentText() != classLabel()) qFatal("turma %s ausente", qPrintable(classLabel()));
        d->findChild<QComboBox *>(QStringLiteral("cboBimestre"))->setCurrentIndex(3);
        d->findChild<QComboBox *>(QStringLiteral("cboAno"))->setEditText(QString::number(Year));
        d->findChild<QPushButton *>(QStringLiteral("cmdVisualiza"))->click();
    });
    // The preview's handler runs both page figures inside the open window and then unloads it.
    qv::FormsSeam::onModal(QStringLiteral("Visualiza"), [](qv::FormWindow *w) {
        auto *v = static_cast<Visualiza *>(w);
        // The cards are read on Padrao::Banco, the connection the preview itself uses.
        const int cards = int(TabelasBoletim::cartoes(*Padrao::Banco).size());
        if (cards < 40) qFatal("prévia de %d boletins", cards);
        const QList<TabelasBoletim::Cartao> all = TabelasBoletim::cartoes(*Padrao::Banco);
        int shown = 0;
        timeFigure("pagina", PageRuns,
                   [&](const QString &, int) {
                       // shown tracks the page on screen. On the last card "cmdPrimeiro" returns
                       // to the first, so with 46 cards a click at 45 brings shown back to 0.
                       const bool last = shown == cards - 1;
                       QPushButton *button = w->findChild<QPushButton *>(last ? QStringLiteral("cmdPrimeiro")
                                                                              : QStringLiteral("cmdProx"));
                       // Only the click is timed, which includes the preview's reads and its
                       // drawing of the page.
                       const double ms = timeMs([button] { button->click(); });
                       shown = last ? 0 : shown + 1;
                       // A page of under 10 lines means the page change did not load a card, and
                       // the bench stops.
                       if (v->qtdeLinhas() < 10) qFatal("página de %d linhas", v->qtdeLinhas());
                       return ms;
                   },
                   {}, 0, false);
        // The page's reads alone, as the preview makes them on the program's connection, the
        // same card on both sides of a sample pair.
        timeFigure("paginaLeitura", PageRuns,
                   [&all](const QString &, int k) {
                       // The sample index modulo the card count picks the card, and plainPage uses
                       // the same expression, so both sides read the same card.
                       const TabelasBoletim::Cartao &c = all[k % all.size()];
                       int rows = 0;
                       const double ms = timeMs([&] {
                           TabelasBoletim::aluno(*Padrao::Banco, c.rm);
                           rows = int(TabelasBoletim::linhasDoCartao(*Padrao::Banco, c).size());
                       });
                       if (rows < 10) qFatal("página de %d linhas", rows);
                       return ms;
                   },
                   [&all](const QString &path, int k) { return plainPage(keptPlain(path), all[k % all.size()]); }, 0, false);
        // Unloading the preview after both figures ends the modal window.
        w->unload();
    });
    // Showing the preview runs the handlers registered above. Both page figures are timed inside
    // it.
    qv::Forms::showModal(QStringLiteral("Visualiza"));
    return 0;
}

const ChildCopy childCopy(ChildVariable, runChild);

}  // namespace

// Bulk work in the group of lookups: held to the ratio.
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletins: montar os de uma turma de 46 alunos"),
                                buildLayer, buildBaseline, false, {}, 0, true}))
QV_BENCH_REGISTER(qvbench::withoutPlain(childCase(QString::fromUtf8(LargeSchool), QStringLiteral("Boletins: trocar de página na prévia (janela)"),
                                                  ChildVariable, "pagina"),
                                        QStringLiteral("a janela mostra a página; suas leituras, abaixo, têm lado puro")))
QV_BENCH_REGISTER(qvbench::lookup(childCase(QString::fromUtf8(LargeSchool), QStringLiteral("  leituras da troca de página"),
                                            ChildVariable, "paginaLeitura")))
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletim avulso: preencher o de um aluno"),
                                singleLayer, singleBaseline}))
QV_BENCH_REGISTER(perYear(exception(childCase(QString::fromUtf8(LargeSchool), QStringLiteral("Boletins: montar e imprimir em PDF os de uma turma"),
                                                ChildVariable, "turma"),
                                      QStringLiteral("imprime 46 boletins em PDF: a meta desta impressão da turma é 500 ms"), 500)))
// A printout, like the transcript's front: each PDF embeds its fonts again (Qt reads the whole
// character map of each font for that), about 7 ms of the card's 12 on a quiet machine. Filling
// the card is the lookup, held to the frame above.
QV_BENCH_REGISTER(perYear(exception(childCase(QString::fromUtf8(LargeSchool), QStringLiteral("Boletim avulso: preencher e imprimir em PDF"),
                                                ChildVariable, "avulso"),
                                      QStringLiteral("imprime um boletim em PDF: a meta desta impressão é 1 s"), 1000)))
