// The transcript of a student with ten years of grades on the large school (qv_bench
// --school=large): opening the transcript window, "Carregar" of the front and of the back (15
// subjects; the back pre-filled from the year's grades) as the window opens them, their reads
// alone beside plain SQLite, and the filled front printed to PDF.
//
// The windows need a widget application: the cases run in a child copy of this program, started
// with QV_BENCH_HISTORICO naming the database, which prints every sample of each case.
#include "Bench.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/Query.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "students/Aluno.h"
#include "transcripts/EntradaHistorico.h"
#include "transcripts/Historico.h"
#include "transcripts/ImpressaoHistorico.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cstdio>
#include <map>
#include <memory>

using namespace qvbench;

namespace {

const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
const char *const ChildVariable = "QV_BENCH_HISTORICO";
constexpr int Runs = 20;
constexpr int Rm = 1;          // enrolled through the school's ten years
constexpr int Year = 2025;     // the school's last year of grades

// The school's 12 subjects and 3 more, all on the transcript: 9 Base Nacional, 6 Diversificada.
void flagSubjects(const QString &path) {
    Plain c(path);
    for (int d = 13; d <= 15; ++d) {
        PlainStmt s(c, "INSERT INTO tblDisciplinas (disNomeResumido, Sequencia, Nome) VALUES (?, ?, ?)");
        s.bind(1, QStringLiteral("D%1").arg(d)).bind(2, qint64(d)).bind(3, QStringLiteral("Disciplina %1").arg(d));
        s.step();
    }
    c.exec("UPDATE tblDisciplinas SET EFundamental = 1, BaseNacional = (Sequencia <= 9), Diversificada = (Sequencia > 9)");
}

// Plain SQLite doing the reads of "Carregar": whether the subjects' table has rows (the window
// asks for their count), the subjects in order and, for the back, the student's grades of the
// year; on a connection kept open, as the window's.
void readSubjects(const Plain &c) {
    PlainStmt count(c, "SELECT count(*) FROM tblDisciplinas");
    if (!count.step() || count.integer(0) == 0) qFatal("sem disciplinas");
    PlainStmt subjects(c, "SELECT Nome, discodigo, EFundamental, BaseNacional, Diversificada FROM tblDisciplinas "
                          "ORDER BY Sequencia, rowid");
    while (subjects.step()) subjects.readRow();
}

double plainLoad(const Plain &c, bool back) {
    return timeMs([&] {
        readSubjects(c);
        if (!back) return;
        PlainStmt grades(c, "SELECT Disciplina, notBimestre, notNota, notFalta, Aulas FROM Notas "
                            "WHERE Rm = ? AND notAnoLetivo = ? ORDER BY rowid");
        grades.bind(1, qint64(Rm)).bind(2, qint64(Year));
        while (grades.step()) grades.readRow();
    });
}

// The reads of "Carregar" through the layer, as the window makes them on the program's
// connection: the subjects by the table's Sequencia index, each flag and name by field name; for
// the back, the student's grades of the year.
double layerLoad(bool back) {
    return timeMs([back] {
        qv::RecordsetPtr subjects = Padrao::Banco->openRecordset(QStringLiteral("tbldisciplinas"), qv::RecordsetKind::Table);
        subjects->setIndex(QStringLiteral("Sequencia"));
        if (subjects->recordCount() > 0) subjects->moveFirst();
        int n = 0;
        for (; !subjects->eof(); subjects->moveNext()) {
            if (!subjects->value(QStringLiteral("EFundamental")).toBool()) continue;
            n += !subjects->value(QStringLiteral("Nome")).isNull();
            subjects->value(QStringLiteral("discodigo"));
            subjects->value(QStringLiteral("BaseNacional"));
            subjects->value(QStringLiteral("Diversificada"));
        }
        subjects->close();
        if (n != 15) qFatal("%d disciplinas", n);
        if (!back) return;
        qv::Query grades(*Padrao::Banco, QStringLiteral("Select Disciplina, notBimestre, notNota, notFalta, Aulas From Notas "
                                                        "Where Rm = ? And notAnoLetivo = ? Order By rowid"), {Rm, Year});
        int rows = 0;
        while (grades.next()) {
            for (int c = 0; c < 5; ++c) grades.value(c);
            ++rows;
        }
        if (rows == 0) qFatal("sem notas do ano");
    });
}

int runChild(const QString &dbPath) {
    flagSubjects(dbPath);
    qv::Clock::setFixed(QDateTime(QDate(Year, 9, 1), QTime(10, 0)));
    qv::PrinterSeam::enable(true);

    auto *aluno = qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno")));
    aluno->findChild<QRadioButton *>(QStringLiteral("optRm"))->setChecked(true);
    aluno->findChild<QLineEdit *>(QStringLiteral("txtPesq"))->setText(QString::number(Rm));
    aluno->cmdOk_Click();
    qv::Forms::unload(QStringLiteral("Historico"));

    auto carrega = [](const char *janela) {
        auto *w = qobject_cast<EntradaHistorico *>(qv::Forms::load(QString::fromLatin1(janela)));
        w->montaGrade();
        return w;
    };
    // The first window of a run pays for fonts and styles once: each figure's warm-up.
    timeFigure("abrir", Runs, [](const QString &, int) {
        qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [](qv::FormWindow *w) { w->unload(); });
        qv::FormsSeam::onModal(QStringLiteral("DefHistorico"), [](qv::FormWindow *w) { w->unload(); });
        return timeMs([] { qv::Forms::showModal(QStringLiteral("DefHistorico")); });
    }, {}, 1);

    for (const char *janela : {"Historico", "Histo2Parte"}) {
        const bool back = qstrcmp(janela, "Histo2Parte") == 0;
        const QString name = QString::fromLatin1(janela);
        // "Carregar": the window built, filled and shown modally, as the button shows it; closed
        // by the user it only hides, so it is let go after the timing and built anew each time.
        timeFigure(janela, Runs,
                   [name](const QString &, int) {
                       int rows = 0;
                       qv::FormsSeam::onModal(name, [&rows](qv::FormWindow *w) {
                           rows = static_cast<EntradaHistorico *>(w)->linhas();
                       });
                       const double ms = timeMs([&] { qv::Forms::showModal(name); });
                       if (rows != 15) qFatal("%s: %d linhas", qPrintable(name), rows);
                       qv::Forms::unload(name);
                       return ms;
                   },
                   {}, 1);
        if (!Padrao::Banco) Padrao::AbreBanco();
        timeFigure(qPrintable(name + QStringLiteral("_leituras")), Runs, [back](const QString &, int) { return layerLoad(back); },
                   [back](const QString &path, int) { return plainLoad(keptPlain(path), back); }, 1);
    }

    auto *frente = qobject_cast<Historico *>(carrega("Historico"));
    for (int r = 0; r < frente->linhas(); ++r)
        for (int s = 1; s <= 8; ++s)
            frente->caixa(QStringLiteral("Text%1").arg(s), r)->setText(QString::number(5 + (r + s) % 6));
    timeFigure("pdf", Repetitions, [frente](const QString &, int) {
        return timeMs([frente] { ImpressaoHistorico::frente(frente->frenteImpressa(), nullptr); });
    });
    frente->unload();
    aluno->unload();
    return 0;
}

// Before main: a child copy does its timing and ends.
const ChildCopy childCopy(ChildVariable, runChild);

Case historico(const char *name, const char *key) {
    return childCase(QString::fromUtf8(LargeSchool), QString::fromUtf8(name), ChildVariable, key);
}

QV_BENCH_REGISTER(indicative(historico("histórico: abrir a janela do aluno de dez anos (offscreen, indicativo)", "abrir")))
// The window against the frame; plain SQLite has no window to build, only the reads to make.
const QString WindowOnly = QStringLiteral("a janela montada, preenchida e mostrada; suas leituras, abaixo, têm lado puro");
QV_BENCH_REGISTER(withoutPlain(historico("histórico: Carregar a frente, 15 disciplinas (janela)", "Historico"), WindowOnly))
QV_BENCH_REGISTER(lookup(historico("  histórico: leituras do Carregar da frente", "Historico_leituras")))
QV_BENCH_REGISTER(perYear(withoutPlain(historico("histórico: Carregar o verso preenchido do ano (janela)", "Histo2Parte"), WindowOnly)))
QV_BENCH_REGISTER(perYear(lookup(historico("  histórico: leituras do Carregar do verso", "Histo2Parte_leituras"))))
QV_BENCH_REGISTER(withoutPlain(exception(historico("histórico: frente preenchida em PDF (meta < 1 s)", "pdf"),
                                         QStringLiteral("imprime a frente em PDF: a meta desta impressão é 1 s"), 1000),
                               QStringLiteral("a impressão em PDF é do Qt, sem equivalente no SQLite puro")))

}  // namespace
