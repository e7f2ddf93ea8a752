// The class minutes on the large school (qv_bench --school=large): the bimester and the final
// minutes of one 45-student class, each printed to PDF. Printing needs the windowing system, so a
// child copy of the bench (ChildCopy) times both sides in one run: the window confirmed as
// the office does, and as the baseline the same reads and work-table writes on plain SQLite
// followed by the same print of the same lines.
#include "Bench.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "results/DadosAta.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPushButton>
#include <map>
#include <memory>

using namespace qvbench;

namespace {

// Must match the large school group's name exactly, because setup finds that group's set-up by
// comparing names with it.
const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
const char *const MinutesGroup = "Atas de uma turma de 45 alunos na escola grande (em PDF)";
const char *const ChildVariable = "QV_BENCH_ATAS";
constexpr int Runs = Repetitions;
// The class code feeds classLabel, so the window, the plain query and the row filter all look for
// "03 - 3ª Série".
constexpr int Class = 3;
constexpr int Year = 2020;

// The code is zero-padded to two digits before the dash and written plainly before "ª Série". For
// example, 3 gives "03 - 3ª Série" and 12 gives "12 - 12ª Série".
QString classLabel(int t) { return QStringLiteral("%1 - %2ª Série").arg(t, 2, 10, QLatin1Char('0')).arg(t); }

// The same school file as the large group, built by its own set-up when missing.
void setup(const QString &path) {
    // Takes the first registered group with that name and runs its set-up on the path. If no group
    // matches, qFatal stops the bench.
    for (const qvbench::Group &g : groups())
        if (g.name == QString::fromUtf8(LargeSchool)) return g.setup(path);
    qFatal("grupo da escola grande não registrado");
}

// --- The child: both sides timed --------------------------------------------------------------

double windowRun(const char *form, bool bimester) {
    // The clock covers the whole window: loading the form, picking the class and year (and the
    // first bimester for the bimester minutes), and the click on confirm, which prints.
    return timeMs([&] {
        qv::FormWindow *w = qv::Forms::load(QString::fromLatin1(form));
        auto *turma = w->findChild<QComboBox *>(QStringLiteral("cboTurma"));
        turma->setCurrentIndex(turma->findText(classLabel(Class)));
        w->findChild<QComboBox *>(QStringLiteral("cboAno"))->setEditText(QString::number(Year));
        if (bimester) w->findChild<QComboBox *>(QStringLiteral("cboBimestre"))->setCurrentIndex(0);
        w->findChild<QPushButton *>(QStringLiteral("cmdConfirma"))->click();
        // After the click the form is looked up again by name. If it is still loaded the print did
        // not happen, and the text of the last message box shown explains why.
        if (qv::Forms::find(QString::fromLatin1(form)))
            qFatal("a ata não foi impressa: %s", qPrintable(qv::MessageBoxSeam::last().text));
    });
}

QString text(const PlainStmt &s, int col) {
    // sqlite3_column_text gives null for a NULL column, and text turns that into an empty QString.
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s.s, col));
    return t ? QString::fromUtf8(t) : QString();
}

QVariant valueOf(const PlainStmt &s, int col) {
    // Follows the column's SQLite storage class so a NULL stays an invalid QVariant and numbers
    // keep their type. TEXT and BLOB both fall to the default and are read as UTF-8 text.
    switch (sqlite3_column_type(s.s, col)) {
    case SQLITE_NULL: return QVariant();
    case SQLITE_INTEGER: return QVariant(s.integer(col));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s.s, col));
    default: return QVariant(text(s, col));
    }
}

void bindVariant(PlainStmt &s, int i, const QVariant &v) {
    // Binds by the variant's type: null as NULL, a double and a string as themselves, and anything
    // else as a 64-bit integer, so an int absence of 2 is bound as 2.
    if (v.isNull()) sqlite3_bind_null(s.s, i);
    else if (v.typeId() == QMetaType::Double) s.bind(i, v.toDouble());
    else if (v.typeId() == QMetaType::QString) s.bind(i, v.toString());
    else s.bind(i, v.toLongLong());
}

// What the print needs: the header with the columns and names, and the lines built from the
// students.
struct Printout {
    Ata::Cabecalho cab;
    QList<Ata::Linha> lines;
};

// The same reads and writes on plain SQLite, up to the lines to print.
Printout plainData(const Plain &c, bool bimester) {
    Printout out;
    const Ata::Tipo tipo = bimester ? Ata::Tipo::Bimestral : Ata::Tipo::Final;
    const char *table = bimester ? "EmAta" : "EmAtaFinal";
    // Read to the end and thrown away, matching the reads the window makes of tblTurmas.
    PlainStmt classes(c, "SELECT * FROM tblTurmas ORDER BY rowid");
    while (classes.step()) classes.readRow();
    PlainStmt copies(c, QStringLiteral("SELECT DISTINCT Copia FROM %1").arg(QLatin1String(table)).toUtf8().constData());
    while (copies.step()) copies.readRow();
    // The 'base' copy's old rows are deleted in their own immediate transaction before any grade
    // is read, so the later inserts start from an empty copy.
    c.exec("BEGIN IMMEDIATE");
    PlainStmt(c, QStringLiteral("DELETE FROM %1 WHERE Copia = ?").arg(QLatin1String(table)).toUtf8().constData())
        .bind(1, QStringLiteral("base")).step();
    c.exec("COMMIT");
    if (!bimester) {
        // For the final minutes only: one probe row of NotasFinais, matching the check the window
        // makes for final grades.
        PlainStmt any(c, "SELECT 1 FROM NotasFinais");
        any.step();
    }
    // CROSS JOIN makes SQLite keep tblCadastro as the outer loop. The final query adds Situacao as
    // column 11, which becomes the line's position.
    PlainStmt grades(c, bimester
        ? "SELECT c.Rm, c.Nome, c.SobreNome, c.numOrdem, c.status, c.Turma, n.Disciplina, n.notNota, n.notFalta, "
          "n.Lote, n.Aulas FROM tblCadastro c CROSS JOIN Notas n "
          "WHERE n.Rm = c.Rm AND c.Turma = ? COLLATE PT_BR AND n.notAnoLetivo = ? AND n.notBimestre = 1"
        : "SELECT c.Rm, c.Nome, c.SobreNome, c.numOrdem, c.status, c.Turma, n.Disciplina, n.notNota, n.notFalta, "
          "n.Lote, n.Aulas, n.Situacao FROM tblCadastro c CROSS JOIN NotasFinais n "
          "WHERE n.Rm = c.Rm AND c.Turma = ? COLLATE PT_BR AND n.notAnoLetivo = ?");
    grades.bind(1, classLabel(Class)).bind(2, qint64(Year));
    QHash<int, int> at;
    QList<Ata::Aluno> alunos;
    while (grades.step()) {
        // The SQL compares the class under the PT_BR collation, while this check requires the
        // exact label. Rows whose grade is NULL or 0 are skipped too, so a student with only such
        // grades gets no entry.
        if (text(grades, 5) != classLabel(Class) || sqlite3_column_type(grades.s, 7) == SQLITE_NULL ||
            sqlite3_column_double(grades.s, 7) == 0)
            continue;
        // at maps each rm to its index in alunos, so a student is added once and each later row
        // only appends a grade to that entry.
        const int rm = int(grades.integer(0));
        if (!at.contains(rm)) {
            Ata::Aluno a;
            a.rm = qint16(rm);
            a.nome = text(grades, 1);
            a.sobrenome = text(grades, 2);
            a.numOrdem = text(grades, 3);
            a.status = text(grades, 4);
            alunos.append(a);
            at.insert(rm, int(alunos.size() - 1));
        }
        Ata::Nota n;
        n.disciplina = qint16(grades.integer(6));
        n.nota = sqlite3_column_double(grades.s, 7);
        n.falta = valueOf(grades, 8);
        n.lote = valueOf(grades, 9);
        n.aulas = valueOf(grades, 10);
        if (!bimester) n.posicao = valueOf(grades, 11);
        alunos[at.value(rm)].notas.append(n);
    }
    // Students end up in ascending rm order whatever order the join produced. The indexes in at
    // are not used after this point.
    std::sort(alunos.begin(), alunos.end(), [](const Ata::Aluno &x, const Ata::Aluno &y) { return x.rm < y.rm; });
    if (!bimester) {
        // Final minutes only: the year's outcomes are read to the end and discarded, matching the
        // window's reads.
        PlainStmt outcome(c, "SELECT Rm, Situacao FROM Situacao WHERE Ano = ?");
        outcome.bind(1, qint64(Year));
        while (outcome.step()) outcome.readRow();
    }
    // All inserts share one transaction. The statement is reset after each step so the same
    // prepared insert is reused for every grade.
    c.exec("BEGIN IMMEDIATE");
    PlainStmt add(c, bimester
        ? "INSERT INTO EmAta (RM, Disciplina, Nota, Falta, NumOrd, Lote, Bimestre, Aulas, Copia) "
          "VALUES (?, ?, ?, ?, ?, ?, 1, ?, 'base')"
        : "INSERT INTO EmAtaFinal (RM, Disciplina, Nota, Falta, NumOrd, Lote, Aulas, Posicao, Copia) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'base')");
    for (const Ata::Aluno &a : alunos)
        for (const Ata::Nota &n : a.notas) {
            add.bind(1, qint64(a.rm)).bind(2, qint64(n.disciplina)).bind(3, n.nota);
            bindVariant(add, 4, n.falta);
            // The bimester table gets numOrdem as read. The final table gets it through toInt, so
            // "07" is written as "7" and text that is not a number as "0".
            add.bind(5, bimester ? a.numOrdem : QString::number(a.numOrdem.toInt()));
            bindVariant(add, 6, n.lote);
            bindVariant(add, 7, n.aulas);
            if (!bimester) bindVariant(add, 8, n.posicao);
            add.step();
            add.reset();
        }
    c.exec("COMMIT");
    Ata::Cabecalho &cab = out.cab;
    cab.tipo = tipo;
    // The columns come from the students' grades, the same call the window's side makes.
    cab.colunas = *Ata::colunas(alunos);
    PlainStmt names(c, "SELECT discodigo, disNomeResumido FROM tblDisciplinas");
    while (names.step()) cab.nomesResumidos.insert(int(names.integer(0)), text(names, 1));
    cab.logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    cab.turma = classLabel(Class);
    cab.ano = QString::number(Year);
    // The fixed first bimester matches the notBimestre = 1 in the grade query.
    cab.bimestre = QStringLiteral("1º ");
    out.lines = Ata::linhas(alunos, cab.colunas, tipo);
    return out;
}

// The database part of the window's run: the work table prepared, the grades read and written
// into it, the columns and the lines.
double layerData(const QString &dbPath, bool bimester) {
    // The clock includes opening the database and closing it, as each window run does.
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(dbPath);
        const Ata::Tipo tipo = bimester ? Ata::Tipo::Bimestral : Ata::Tipo::Final;
        auto classes = db->openRecordset(QStringLiteral("tblTurmas"), qv::RecordsetKind::Table);
        // Reads column 1 of every row, matching the plain side's full read of tblTurmas.
        for (; !classes->eof(); classes->moveNext()) classes->value(1);
        classes->close();
        Ata::preparaTabela(*db, tipo);
        if (!bimester && !Ata::haNotasFinais(*db)) qFatal("sem notas finais");
        // The final minutes pass 0 as the bimester, and the bimester minutes pass 1, as the plain
        // query does.
        const Ata::Consulta c{tipo, classLabel(Class), Year, bimester ? 1 : 0};
        const QList<Ata::Aluno> alunos = Ata::coleta(*db, c);
        Ata::gravaTabela(*db, c, alunos);
        const Ata::Colunas colunas = *Ata::colunas(alunos);
        auto names = db->openRecordset(QStringLiteral("Select discodigo, disNomeResumido From tblDisciplinas"),
                                       qv::RecordsetKind::Snapshot);
        for (; !names->eof(); names->moveNext()) names->value(1);
        // Fewer than 40 lines for the class stops the bench, since a shorter printout would not
        // time the full class.
        if (Ata::linhas(alunos, colunas, tipo).size() < 40) qFatal("turma incompleta");
        db->close();
    });
}

int runChild(const QString &) {
    qv::PrinterSeam::enable(true);   // every job written as a PDF

    // One pass per minutes kind. The key names the figure, and the same key with "_dados" names
    // the data-only figure.
    for (const char *key : {"bimestral", "final"}) {
        const bool bimester = qstrcmp(key, "bimestral") == 0;
        const char *form = bimester ? "EmAtaBimestral" : "EmAtasFinal";
        // The first run of a window pays for fonts, styles and the work tables: the warm-up.
        timeFigure(key, Runs,
                   [form, bimester](const QString &, int) {
                       const double ms = windowRun(form, bimester);
                       // The printed jobs are cleared after every sample so they do not pile up
                       // across samples.
                       qv::PrinterSeam::clear();
                       return ms;
                   },
                   [bimester](const QString &path, int) {
                       // plain's connection kept open, as the window's
                       const Plain &c = keptPlain(path);
                       const double ms = timeMs([&] {
                           const Printout p = plainData(c, bimester);
                           // The print is inside the clock on the plain side too, so both sides
                           // include laying the same lines out to PDF.
                           Ata::imprime(p.cab, p.lines);
                       });
                       qv::PrinterSeam::clear();
                       return ms;
                   },
                   1);
        // Gives "bimestral_dados" or "final_dados", which must match the keys of the cases
        // registered below.
        const QByteArray data = QByteArray(key) + "_dados";
        timeFigure(data.constData(), Runs, [bimester](const QString &path, int) { return layerData(path, bimester); },
                   [bimester](const QString &path, int) {
                       return timeMs([&] {
                           // This side opens a fresh connection inside its clock each sample, as
                           // layerData opens the database inside its own.
                           Plain c(path);
                           plainData(c, bimester);
                       });
                   });
    }
    return 0;
}

// Ties ChildVariable to runChild. The cases below name the same variable and a figure key from
// runChild.
const ChildCopy childCopy(ChildVariable, runChild);

Case ata(const char *name, const char *key) {
    // Each case names the minutes group, its label, the child variable and a key that runChild
    // must time under the same name.
    return perYear(childCase(QString::fromUtf8(MinutesGroup), QString::fromUtf8(name), ChildVariable, key));
}

}  // namespace

// The group uses the large school's file name, and setup builds that file with the large group's
// own set-up when it is missing.
QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(MinutesGroup), setup, true, QStringLiteral("escola-grande.mdb"), 2000, true})

QV_BENCH_REGISTER(ata("ata bimestral de uma turma (janela, em PDF)", "bimestral"))
QV_BENCH_REGISTER(ata("ata final de uma turma (janela, em PDF)", "final"))
QV_BENCH_REGISTER(ata("ata bimestral: só leituras e tabela de trabalho", "bimestral_dados"))
QV_BENCH_REGISTER(ata("ata final: só leituras e tabela de trabalho", "final_dados"))
