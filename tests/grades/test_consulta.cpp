// The on-screen batch query and the typed-batches report.
#include "NotasDeTeste.h"

#include "platform/windows/DisplayGrid.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/windows/WindowDrawing.h"
#include "support/Janelas.h"

using namespace notas;
using qv::DrawnText;
using qv::MessageBoxSeam;
using qv::PrinterSeam;

namespace {

// Drives the batch query window and the typed-batches report through queued modal-window handlers,
// then checks what they drew, their grid cells, message boxes and print jobs. A handler queued
// with `FormsSeam::onModal` runs when that window opens, so every handler is queued before the
// `showModal` or click that opens its window. `init` gives each test a fresh program-folder
// fixture with a small school and a fixed clock; `cleanup` discards both. `notas` seeds grade rows
// for a batch, and `consulta` fills in the query window, confirms it and returns the texts drawn.
// `em` returns the first drawn text whose x and y are each within 0.01 of the point asked for, or
// nullptr when nothing is drawn there.
const DrawnText *em(const QList<DrawnText> &t, double x, double y) {
    for (const DrawnText &d : t)
        if (qAbs(d.x - x) < 0.01 && qAbs(d.y - y) < 0.01) return &d;
    return nullptr;
}

}  // namespace

class TestConsulta : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Adds `quantas` students with consecutive RMs from `primeiroRm` and gives each one grade row
    // for batch `lote`. Each row has discipline 7, grade 7, 2 absences and 40 classes; it goes to
    // Notas (bimester 1) or, for any other table name, to NotasFinais.
    void notas(int lote, int quantas, int primeiroRm = 2000, const QString &tabela = QStringLiteral("Notas"), int ano = 2002) {
        for (int i = 0; i < quantas; ++i) {
            const int rm = primeiroRm + i;
            // The third argument cycles through two-digit strings: i = 0 gives "01", i = 98 gives
            // "99" and i = 99 gives "01" again.
            alunoDaGrade(*fx, rm, QStringLiteral("Aluno%1").arg(rm), QStringLiteral("%1").arg(i % 99 + 1, 2, 10, QLatin1Char('0')));
            if (tabela == QLatin1String("Notas"))
                fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                        "Values (?, 7, 1, ?, 7, 2, 40, ?)"), {rm, ano, lote});
            else
                fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                        "Values (?, 7, ?, 7, 2, 40, ?)"), {rm, ano, lote});
        }
    }

    // Runs a query and returns what was drawn when it ended (or at the pause, through `pausa`).
    QList<DrawnText> consulta(const QString &lote, const std::function<void(qv::FormWindow *)> &pausa = {},
                              bool *fechou = nullptr, const QString &ano = QStringLiteral("2002")) {
        QList<DrawnText> t;
        // The pause window opens in the middle of the confirm click, so its handler has to be
        // queued before the query window is shown.
        if (pausa) qv::FormsSeam::onModal(QStringLiteral("CtrlListagem"), pausa);
        qv::FormsSeam::onModal(QStringLiteral("ConsLote"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Consulta"));
            controle<QLineEdit>(w, "txtLote")->setText(lote);
            lista(w, "cboAno")->setEditText(ano);
            QPointer<qv::FormWindow> janela(w);
            botao(w, "cmdConfirma")->click();
            // `fechou` becomes true when confirming unloaded the query window, for example because
            // of the pause handler.
            if (fechou) *fechou = !w->loaded();
            // The texts are taken inside the handler, after the confirm has run. `t` is captured
            // by reference and is filled before `showModal` returns.
            t = qv::WindowDrawingSeam::texts(w);
        });
        qv::Forms::showModal(QStringLiteral("ConsLote"));
        return t;
    }

private slots:
    // Fixing the clock at 5 April 2003, 09:00 is what makes the report default to year 2003 and
    // print "Emissão: 05/04/2003".
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        escolaPequena(*fx);
        qv::Clock::setFixed(QDateTime(QDate(2003, 4, 5), QTime(9, 0)));
    }
    // Releasing the clock and dropping the fixture keeps one test's data and time from reaching
    // the next.
    void cleanup() {
        fx.reset();
        qv::Clock::release();
    }

    // --- The query ---

    void consultaPausaSim() {
        // Fourteen rows are one more than the 13 the first screen holds, so the query stops at the
        // pause window.
        notas(42, 14);
        QList<DrawnText> primeira;
        const QList<DrawnText> t = consulta(QStringLiteral("42"), [&](qv::FormWindow *p) {
            primeira = qv::WindowDrawingSeam::texts(qv::Forms::find(QStringLiteral("ConsLote")));
            botao(p, "cmdOk")->click();
        });
        QList<double> ys;
        for (const DrawnText &d : primeira)
            if (d.x == 5) ys << d.y;
        // On the first screen, rows are drawn at x = 5 from y = 25, then y = 30, then every 6
        // units up to 96. That is 13 rows, and the 14th is left for the next screen.
        QCOMPARE(ys, (QList<double>{25, 30, 36, 42, 48, 54, 60, 66, 72, 78, 84, 90, 96}));
        QCOMPARE(em(primeira, 155, 9)->text, QStringLiteral(" 1 "));
        QCOMPARE(em(primeira, 169, 9)->text, QStringLiteral("Matemática"));
        QCOMPARE(em(primeira, 88, 9)->text, QStringLiteral("03 - 5ª Série A"));
        QCOMPARE(em(primeira, 102, 25)->text, QStringLiteral("7,0"));
        QCOMPARE(em(primeira, 136, 25)->text, QStringLiteral(" 2 "));
        QCOMPARE(em(primeira, 195, 25)->text, QStringLiteral(" 2000 "));
        // The first data row is drawn in yellow.
        QCOMPARE(em(primeira, 5, 25)->color, QColor(255, 255, 0));
        // On the final screen the header items sit 10 units further left than on the paused screen
        // (145 against 155, 159 against 169).
        QCOMPARE(em(t, 145, 9)->text, QStringLiteral(" 1 "));
        QCOMPARE(em(t, 159, 9)->text, QStringLiteral("Matemática"));
        // After the pause only the 14th student (RM 2013) remains. It is drawn in the first row
        // position, and nothing follows it.
        QCOMPARE(em(t, 5, 25)->text, QStringLiteral("Aluno2013"));
        QVERIFY(!em(t, 5, 30));
        // The count line at y = 105 gives the whole batch, 14, and not only the rows on the last
        // screen.
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  14"));
    }

    void consultaPausaNaoFecha() {
        notas(42, 14);
        bool fechou = false;
        // Answering the pause with Command1 must leave the query window unloaded.
        consulta(QStringLiteral("42"), [](qv::FormWindow *p) { botao(p, "Command1")->click(); }, &fechou);
        QVERIFY(fechou);
    }

    // 13 rows followed by other batches: no pause.
    void consultaTrezeSemPausa() {
        notas(42, 13);
        // Three rows of batch 44 (RMs 3000 to 3002) must not be counted. Exactly 13 rows fit one
        // screen, so no pause handler is queued.
        notas(44, 3, 3000);
        const QList<DrawnText> t = consulta(QStringLiteral("42"));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  13"));
    }

    void consultaFinalVaziaEInvalida() {
        notas(50, 2, 2000, QStringLiteral("NotasFinais"));
        QList<DrawnText> t = consulta(QStringLiteral("50"));
        // For a final-grades batch the header shows "Final" at x = 142 where a bimester would
        // otherwise go.
        QCOMPARE(em(t, 142, 9)->text, QStringLiteral("Final"));
        QCOMPARE(em(t, 159, 9)->text, QStringLiteral("Matemática"));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  2"));
        // An unknown batch while NotasFinais still has rows gives a count of 0 and no message.
        t = consulta(QStringLiteral("77"));
        QCOMPARE(em(t, 5, 105)->text, QStringLiteral("Qtde:  0"));
        // With NotasFinais emptied, the same query shows the no-records message.
        fx->exec(QStringLiteral("Delete From NotasFinais"));
        consulta(QStringLiteral("77"));
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há registro(s) no arquivo.")});
        // Clearing the messages makes the next comparison see only the empty-batch message.
        MessageBoxSeam::clear();
        consulta(QString());
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Lote inválido.")});
    }

    // --- The typed-batches report ---

    // Opens the dialog, confirms (year and bimester as given, empty: as shown) and runs `acao`
    // in the report window.
    void relatorio(const std::function<void(qv::FormWindow *)> &acao, const QString &ano = QString()) {
        // Confirming the dialog opens the report window, so the report's handler is queued first.
        // The year is typed only when one is given, otherwise the dialog's own choice stands.
        qv::FormsSeam::onModal(QStringLiteral("ConsultaLotesDigitados"), acao);
        qv::FormsSeam::onModal(QStringLiteral("ConsultaLotes"), [&](qv::FormWindow *d) {
            if (!ano.isEmpty()) lista(d, "cboAno")->setEditText(ano);
            botao(d, "cmdConfirma")->click();
        });
        qv::Forms::showModal(QStringLiteral("ConsultaLotes"));
    }

    void lotesDigitados() {
        turma(*fx, 4, QStringLiteral("6ª Série"));
        // The batches are 12, 14 and 16 for 2003 bimester 1, 18 as a final batch and 20 for 2002.
        // Only the first three match 2003 and "1º ", which gives the printed "Qtde: 0003".
        lotePostado(*fx, 12, 3, 7, QStringLiteral("1"), 2003);
        lotePostado(*fx, 14, 4, 3, QStringLiteral("1"), 2003);
        lotePostado(*fx, 16, 9, 7, QStringLiteral("1"), 2003);   // a class no longer registered
        lotePostado(*fx, 18, 3, 3, QStringLiteral("F"), 2003);
        lotePostado(*fx, 20, 3, 3, QStringLiteral("1"), 2002);
        // First opening: the clock's year and "1º ".
        qv::FormsSeam::onModal(QStringLiteral("ConsultaLotes"), [&](qv::FormWindow *d) {
            // On first opening, the year comes from the fixed clock (2003) and the bimester from
            // "1º ".
            QCOMPARE(lista(d, "cboAno")->currentText(), QStringLiteral("2003"));
            QCOMPARE(lista(d, "cboBimestre")->currentText(), QStringLiteral("1º "));
            botao(d, "cmdCancela")->click();
        });
        qv::Forms::showModal(QStringLiteral("ConsultaLotes"));
        relatorio([&](qv::FormWindow *w) {
            const QList<DrawnText> t = qv::WindowDrawingSeam::texts(w);
            QCOMPARE(em(t, 70, 0)->text, QStringLiteral("Consulta de Lotes"));
            QCOMPARE(em(t, 15, 12)->text, QStringLiteral("Ano........: 2003"));
            QCOMPARE(em(t, 15, 20)->text, QStringLiteral("Bimestre: 1º "));
            auto *g = w->findChild<qv::DisplayGrid *>(QStringLiteral("grade"));
            QVERIFY(g);
            QCOMPARE(g->textMatrix(0, 0).trimmed(), QStringLiteral("Lote"));
            QCOMPARE(g->textMatrix(0, 1).trimmed(), QStringLiteral("Turma"));
            QCOMPARE(g->textMatrix(0, 2).trimmed(), QStringLiteral("Disciplina"));
            QCOMPARE(g->textMatrix(1, 0), QStringLiteral("12"));
            QCOMPARE(g->textMatrix(1, 1), QStringLiteral("5ª Série A"));
            QCOMPARE(g->textMatrix(2, 2), QStringLiteral("Português"));
            // The row for unregistered class 9 shows no batch number but still shows its
            // discipline, and opening the report shows the class-not-found message.
            QCOMPARE(g->textMatrix(3, 0), QString());
            QCOMPARE(g->textMatrix(3, 2), QStringLiteral("Matemática"));
            // Five grid rows: the header, three batches and one blank trailing row.
            QCOMPARE(g->rows(), 5);
            QCOMPARE(g->textMatrix(4, 2), QString());
            // The first data cell's text is drawn in green (0, 128, 0).
            QCOMPARE(g->cellForeColor(1, 0), QColor(0, 128, 0));
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Turma 9 não localizada.")});
            botao(w, "cmdImprime")->click();
            // Printing closes the report window.
            QVERIFY(!w->loaded());
        }, QStringLiteral("2003"));
        const qv::PrintJob job = PrinterSeam::lastJob();
        const qv::PrintItem *titulo = job.findText(QStringLiteral("*** CONSULTA DE LOTES DIGITADOS ***"));
        QVERIFY(titulo && titulo->x == 90 && titulo->y == 10);
        QVERIFY(job.findText(QStringLiteral("Emissão: 05/04/2003")));
        // Printed rows start at y = 40 and step by 5 (40, 45, 50), and the count follows at y =
        // 60, x = 30.
        QCOMPARE(job.findText(QStringLiteral("12"))->y, 40.0);
        QCOMPARE(job.findText(QStringLiteral("Português"))->y, 45.0);
        const qv::PrintItem *qtde = job.findText(QStringLiteral("Qtde: 0003"));
        QVERIFY(qtde && qtde->y == 60 && qtde->x == 30);
        // The dialog keeps its choices for the next opening.
        qv::FormsSeam::onModal(QStringLiteral("ConsultaLotes"), [&](qv::FormWindow *d) {
            QCOMPARE(lista(d, "cboAno")->currentText(), QStringLiteral("2003"));
            botao(d, "cmdCancela")->click();
        });
        qv::Forms::showModal(QStringLiteral("ConsultaLotes"));
    }

    void lotesDigitadosEmDuasFolhas() {
        // Forty-four classes, each with one 2001 batch numbered 100 to 143, so the report needs
        // more than one printed page.
        for (int i = 0; i < 44; ++i) {
            turma(*fx, 10 + i, QStringLiteral("Turma %1").arg(i));
            lotePostado(*fx, 100 + i, 10 + i, 7, QStringLiteral("1"), 2001);
        }
        relatorio([&](qv::FormWindow *w) {
            // `failNext` makes only the next print fail. The window must stay loaded after the
            // failure, and the second click prints.
            PrinterSeam::failNext();
            botao(w, "cmdImprime")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
            QVERIFY(w->loaded());
            botao(w, "cmdImprime")->click();
        }, QStringLiteral("2001"));
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        QCOMPARE(job.findText(QStringLiteral("142"))->page, 1);
        // Page 1 holds rows from y = 40 to 250 in steps of 5, which is 43 rows (batches 100 to
        // 142). Batch 143 starts page 2 at y = 40.
        QCOMPARE(job.findText(QStringLiteral("142"))->y, 250.0);
        const qv::PrintItem *ultimo = job.findText(QStringLiteral("143"));
        QVERIFY(ultimo->page == 2 && ultimo->y == 40);
        int reguas260 = 0;
        // Page 1 must have exactly one rule of underscores at y = 260, just below its last row.
        for (const qv::PrintItem &i : job.onPage(1)) reguas260 += i.y == 260 && i.text.startsWith(QLatin1Char('_'));
        QCOMPARE(reguas260, 1);
        QVERIFY(job.findText(QStringLiteral("Qtde: 0044")));
        // Page 2 draws the header again, so it has more than ten items even though it holds a
        // single row.
        QCOMPARE(job.onPage(2).size() > 10, true);   // the header again
    }

    void menusEBarraAbrem_data() {
        // Each row gives an action's object name, the window its trigger must open and the
        // shortcut it must carry. An empty shortcut is not checked.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QKeySequence>("atalho");
        QTest::newRow("Cancela lote") << "mnuCancela" << "cancelaLote" << QKeySequence(QStringLiteral("Ctrl+X"));
        QTest::newRow("Atualiz. Notas") << "mnuAtualNotas" << "AlteraNotas" << QKeySequence(QStringLiteral("Ctrl+Z"));
        QTest::newRow("Consulta Lote") << "mnuConLote" << "ConsLote" << QKeySequence(Qt::Key_F12);
        QTest::newRow("barra F") << "tlbF" << "ConsLote" << QKeySequence();
        QTest::newRow("Manutenção") << "mnualtLote" << "frmAlteraNotas" << QKeySequence(QStringLiteral("Shift+F7"));
        QTest::newRow("Lotes Digitados") << "mnuLotesDigitados" << "ConsultaLotes" << QKeySequence();
    }
    void menusEBarraAbrem() {
        QFETCH(QString, acao);
        QFETCH(QString, janela);
        QFETCH(QKeySequence, atalho);
        Principal *p = qvtest::abrePrincipal();
        QVERIFY(p);
        QAction *a = p->findChild<QAction *>(acao);
        QVERIFY(a && a->isEnabled());
        if (!atalho.isEmpty()) QCOMPARE(a->shortcut(), atalho);
        bool aberta = false;
        // The handler only records that the expected window opened.
        qv::FormsSeam::onModal(janela, [&](qv::FormWindow *) { aberta = true; });
        a->trigger();
        QVERIFY(aberta);
        // Unloading every window keeps the main window and any opened forms from reaching the next
        // data row.
        qvtest::descarregaTudo();
    }
};

QTEST_MAIN(TestConsulta)
#include "test_consulta.moc"
