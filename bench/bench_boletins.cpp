// Report cards on the large school (qv_bench --school=large): a class's cards built from ten years
// of grades, a page change of the preview, the single card's fill, each beside plain SQLite doing
// the same reads and writes; and the cards printed to PDF, timed in a child copy of the bench
// (the printer lays text out in fonts, which needs a window system).
#include "Bench.h"

#include "platform/database/Database.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"
#include "reportcards/LinhasImpressas.h"
#include "reportcards/TabelasBoletim.h"

#include <QHash>
#include <QMap>

using namespace qvbench;

namespace {

const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
const char *const ChildVariable = "QV_BENCH_BOLETINS";
constexpr int Year = 2025;   // the school's last year
constexpr int ClassCode = 3;  // 46 students
const QString Copy = QStringLiteral("bench");

QString classLabel() { return QStringLiteral("%1 - %2ª Série").arg(ClassCode, 2, 10, QLatin1Char('0')).arg(ClassCode); }

// --- The program's layer ------------------------------------------------------------------

double buildLayer(const QString &path) {
    qv::RunningCopySeam::setId(Copy);
    qv::DatabasePtr db = qv::Database::open(path);
    // The dialog's opening empties the tables; the build is what "&Visualizar" waits for.
    TabelasBoletim::preparaTurma(*db);
    const double ms = timeMs([&] { TabelasBoletim::montaTurma(*db, classLabel(), Year, 4); });
    if (TabelasBoletim::cartoes(*db).size() < 40) qFatal("poucos boletins");
    db->close();
    qv::RunningCopySeam::release();
    return ms;
}

// One page change of the preview: the next student's rows and names.
double pageLayer(const QString &path) {
    qv::RunningCopySeam::setId(Copy);
    qv::DatabasePtr db = qv::Database::open(path);
    TabelasBoletim::preparaTurma(*db);
    TabelasBoletim::montaTurma(*db, classLabel(), Year, 4);
    const QList<TabelasBoletim::Cartao> cartoes = TabelasBoletim::cartoes(*db);
    static int k = 0;
    const TabelasBoletim::Cartao c = cartoes[++k % cartoes.size()];
    int rows = 0;
    const double ms = timeMs([&] {
        rows = int(TabelasBoletim::linhasDoCartao(*db, c).size());
        TabelasBoletim::aluno(*db, c.rm);
    });
    if (rows < 10) qFatal("página de %d linhas", rows);
    db->close();
    qv::RunningCopySeam::release();
    return ms;
}

int studentOf(int k) { return ClassCode + 44 * (k % 45); }

double singleLayer(const QString &path) {
    qv::RunningCopySeam::setId(Copy);
    static int k = 0;
    const int rm = studentOf(++k);
    int kept = 0;
    // The window's opening prepares the table; "&Confirma" waits for the fill.
    qv::DatabasePtr db = qv::Database::open(path);
    TabelasBoletim::preparaAvulsos(*db);
    const double ms = timeMs([&] { kept = TabelasBoletim::preencheAvulsos(*db, rm, QStringLiteral("01"), Year); });
    db->close();
    if (kept < 10) qFatal("boletim avulso de %d linhas", kept);
    qv::RunningCopySeam::release();
    return ms;
}

// --- Plain SQLite ---------------------------------------------------------------------------

struct Row {
    qint64 rm, disc;
    QString roll;
    double grade[4];
    qint64 absent[4];
    bool has[4] = {false, false, false, false};
};

// The year's grades of a set of students into card rows, the all-zero ones left out.
QList<Row> gather(PlainStmt &grades, const QHash<qint64, QString> &roll) {
    QMap<QPair<qint64, qint64>, Row> rows;
    while (grades.step()) {
        const qint64 rm = grades.integer(0);
        if (!roll.contains(rm)) continue;
        Row &r = rows[{rm, grades.integer(1)}];
        r.rm = rm;
        r.disc = grades.integer(1);
        r.roll = roll.value(rm);
        const qint64 b = grades.integer(2);
        if (b >= 1 && b <= 4) {
            r.grade[b - 1] = sqlite3_column_double(grades.s, 3);
            r.absent[b - 1] = grades.integer(4);
            r.has[b - 1] = true;
        }
    }
    QList<Row> out;
    for (const Row &r : rows)
        for (int k = 0; k < 4; ++k)
            if (r.has[k] && r.grade[k] != 0) {
                out.append(r);
                break;
            }
    return out;
}

void insertRows(Plain &c, const char *table, const QList<Row> &rows, const QHash<qint64, QString> &seq) {
    PlainStmt add(c, QStringLiteral("INSERT INTO %1 (notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, "
                                    "notNota3, notNota4, notfalta1, notfalta2, notfalta3, notfalta4, Ano, Bimestre, Copia) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(QString::fromLatin1(table))
                         .toUtf8()
                         .constData());
    for (const Row &r : rows) {
        add.bind(1, r.rm).bind(2, r.disc).bind(3, r.roll).bind(4, seq.value(r.disc)).bind(5, r.roll);
        for (int k = 0; k < 4; ++k) {
            if (r.has[k]) add.bind(6 + k, r.grade[k]).bind(10 + k, r.absent[k]);
            else {
                sqlite3_bind_null(add.s, 6 + k);
                sqlite3_bind_null(add.s, 10 + k);
            }
        }
        add.bind(14, qint64(Year)).bind(15, qint64(4)).bind(16, Copy);
        add.step();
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
    PlainStmt clear(c, QStringLiteral("DELETE FROM %1 WHERE Copia = ?").arg(QString::fromLatin1(table)).toUtf8().constData());
    clear.bind(1, Copy).step();
}

// Each side opens its connection and empties the work tables before the clock, as the dialog's
// opening does; the build itself deletes the copy's rows again, as the program's does.
double buildBaseline(const QString &path) {
    Plain c(path);
    c.exec("CREATE TABLE IF NOT EXISTS Indice (Indice varchar(2), Copia varchar(80))");
    emptyCopy(c, "tblBoletim");
    emptyCopy(c, "Indice");
    return timeMs([&] {
        PlainStmt students(c, "SELECT Rm, Turma, numOrdem FROM tblCadastro WHERE Turma = ?");
        students.bind(1, classLabel());
        QHash<qint64, QString> roll;
        while (students.step())
            roll.insert(students.integer(0), QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(students.s, 2))));
        PlainStmt grades(c, "SELECT Rm, Disciplina, notBimestre, notNota, notFalta FROM Notas WHERE notAnoLetivo = ? "
                            "AND Rm IN (SELECT Rm FROM tblCadastro WHERE Turma = ?)");
        grades.bind(1, qint64(Year)).bind(2, classLabel());
        const QList<Row> rows = gather(grades, roll);
        const QHash<qint64, QString> seq = sequences(c);
        c.exec("BEGIN IMMEDIATE");
        PlainStmt clear(c, "DELETE FROM tblBoletim WHERE Copia = ?");
        clear.bind(1, Copy).step();
        PlainStmt clearIndex(c, "DELETE FROM Indice WHERE Copia = ?");
        clearIndex.bind(1, Copy).step();
        insertRows(c, "tblBoletim", rows, seq);
        PlainStmt index(c, "INSERT INTO Indice (Indice, Copia) VALUES (?, ?)");
        QStringList done;
        for (const Row &r : rows)
            if (!done.contains(r.roll)) {
                done << r.roll;
                index.bind(1, r.roll).bind(2, Copy).step();
                index.reset();
            }
        c.exec("COMMIT");
    });
}

double pageBaseline(const QString &path) {
    static int k = 0;
    const int rm = studentOf(++k);
    Plain c(path);
    return timeMs([&] {
        PlainStmt rows(c, "SELECT notCliente, notDisciplina, numOrdem, Num, Ordena, notNota1, notNota2, notNota3, notNota4, "
                          "notfalta1, notfalta2, notfalta3, notfalta4 FROM tblBoletim WHERE Copia = ? AND notCliente = ?");
        rows.bind(1, Copy).bind(2, qint64(rm));
        while (rows.step()) rows.readRow();
        PlainStmt student(c, "SELECT Nome, SobreNome, Turma, numOrdem FROM tblCadastro WHERE Rm = ?");
        student.bind(1, qint64(rm));
        while (student.step()) student.readRow();
    });
}

double singleBaseline(const QString &path) {
    Plain c(path);
    c.exec("CREATE TABLE IF NOT EXISTS Avulsos AS SELECT * FROM tblBoletim WHERE 0");
    emptyCopy(c, "Avulsos");
    static int k = 0;
    const int rm = studentOf(++k);
    return timeMs([&] {
        PlainStmt grades(c, "SELECT Rm, Disciplina, notBimestre, notNota, notFalta FROM Notas WHERE Rm = ? AND notAnoLetivo = ?");
        grades.bind(1, qint64(rm)).bind(2, qint64(Year));
        const QList<Row> rows = gather(grades, {{rm, QStringLiteral("01")}});
        const QHash<qint64, QString> seq = sequences(c);
        c.exec("BEGIN IMMEDIATE");
        PlainStmt clear(c, "DELETE FROM Avulsos WHERE Copia = ?");
        clear.bind(1, Copy).step();
        insertRows(c, "Avulsos", rows, seq);
        c.exec("COMMIT");
    });
}

// --- The child: the cards to PDF ------------------------------------------------------------

int runChild(const QString &dbPath) {
    qv::PrinterSeam::enable(true);
    qv::RunningCopySeam::setId(Copy);
    qv::DatabasePtr db = qv::Database::open(dbPath);
    const QImage logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    constexpr int Runs = Repetitions;

    Total total;
    for (int r = 0; r < Runs; ++r) {
        qv::PrinterSeam::clear();
        total += timeMs([&] {
            TabelasBoletim::preparaTurma(*db);
            TabelasBoletim::montaTurma(*db, classLabel(), Year, 4);
            LinhasImpressas::imprimeTurma(*db, classLabel(), QStringLiteral("4º"), Year, logo);
        });
        if (qv::PrinterSeam::jobs().size() < 40) return 1;
    }
    printFigure("turma", total, Runs);

    total = 0;
    for (int r = 0; r < Runs; ++r) {
        qv::PrinterSeam::clear();
        const int rm = studentOf(r);
        total += timeMs([&] {
            TabelasBoletim::preparaAvulsos(*db);
            TabelasBoletim::preencheAvulsos(*db, rm, QStringLiteral("01"), Year);
            LinhasImpressas::imprimeAvulso(*db, rm, {QString::number(rm), QStringLiteral("Ana"), QStringLiteral("Silva"),
                                                     classLabel(), QStringLiteral("01")},
                                           QStringLiteral("4º"), Year, logo);
        });
    }
    printFigure("avulso", total, Runs);
    db->close();
    return 0;
}

const ChildCopy childCopy(ChildVariable, runChild);

double figure(const QString &dbPath, const char *key) { return childFigure(ChildVariable, dbPath, key); }

}  // namespace

QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletins: montar os de uma turma de 46 alunos"),
                                buildLayer, buildBaseline}))
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletins: trocar de página na prévia"),
                                pageLayer, pageBaseline})
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Boletim avulso: preencher o de um aluno"),
                                singleLayer, singleBaseline}))
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(LargeSchool),
                                QStringLiteral("Boletins: montar e imprimir em PDF os de uma turma (média)"),
                                [](const QString &p) { return figure(p, "turma"); }, nullptr, false,
                                QStringLiteral("imprime 46 boletins em PDF: a meta desta impressão da turma é 500 ms"), 500}))
// A printout, like the transcript's front: each PDF embeds its fonts again (Qt reads the whole
// character map of each font for that), about 7 ms of the card's 12 on a quiet machine. Filling
// the card is the lookup, held to the frame above.
QV_BENCH_REGISTER(qvbench::perYear(qvbench::Case{QString::fromUtf8(LargeSchool),
                                QStringLiteral("Boletim avulso: preencher e imprimir em PDF (média)"),
                                [](const QString &p) { return figure(p, "avulso"); }, nullptr, false,
                                QStringLiteral("imprime um boletim em PDF: a meta desta impressão é 1 s"), 1000}))
