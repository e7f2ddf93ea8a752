// The transcript of a student with ten years of grades on the large school (qv_bench
// --school=large): opening the transcript window, "Carregar" of the front and of the back (15
// subjects; the back pre-filled from the year's grades), and the filled front printed to PDF.
//
// The windows need a widget application: the cases run in a child copy of this program, started
// with QV_BENCH_HISTORICO naming the database, which prints every sample of each case.
#include "Bench.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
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

// Plain SQLite doing the reads of "Carregar": the subjects in order and, for the back, the
// student's grades of the year; on a connection kept open, as the window's.
void readSubjects(const Plain &c) {
    PlainStmt subjects(c, "SELECT Nome, discodigo, EFundamental, BaseNacional, Diversificada FROM tblDisciplinas "
                          "ORDER BY Sequencia");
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
        timeFigure(janela, Runs,
                   [&carrega, janela](const QString &, int) {
                       EntradaHistorico *w = nullptr;
                       const double ms = timeMs([&] { w = carrega(janela); });
                       if (w->linhas() != 15) std::fprintf(stderr, "%s: %d linhas\n", janela, w->linhas());
                       w->unload();
                       return ms;
                   },
                   [back](const QString &path, int) { return plainLoad(keptPlain(path), back); },
                   1);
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
QV_BENCH_REGISTER(historico("histórico: Carregar a frente, 15 disciplinas", "Historico"))
QV_BENCH_REGISTER(perYear(historico("histórico: Carregar o verso preenchido do ano", "Histo2Parte")))
QV_BENCH_REGISTER(withoutPlain(exception(historico("histórico: frente preenchida em PDF (meta < 1 s)", "pdf"),
                                         QStringLiteral("imprime a frente em PDF: a meta desta impressão é 1 s"), 1000),
                               QStringLiteral("a impressão em PDF é do Qt, sem equivalente no SQLite puro")))

}  // namespace
