// The back of the transcript: this year's grades pre-filled, the observations (F10), and the
// second print job after the sheet is turned over.
#include "HistoricoTeste.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "support/Pages.h"
#include "support/SemImpressora.h"
#include "support/Teclado.h"

using namespace qvtest;

namespace {
// Whether a window shows a label with exactly this text.
bool temLegenda(qv::FormWindow *w, const QString &texto) {
    // Qt searches children recursively by default, so a label nested anywhere under the window
    // counts. The match is exact, so looking for "conclui a" does not find "concluiu a".
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == texto) return true;
    return false;
}
}  // namespace

// Each private slot runs between init and cleanup, so every test gets a new program folder, a
// fixed clock and the same two subjects. It drives the real windows through the seams' modal
// handlers, then checks the windows, the message log and the recorded print jobs.
class TestHisto2Parte : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Codes of the two subjects init inserts. Matemática has sequence 1 and is Base Nacional, so
    // it goes on row 0. Geografia has sequence 2 and is Diversificada, so it goes on row 1.
    int mat = 0, geo = 0;

    // Inserts one grade row for RM 105, the student anaSouza creates. A null `valor` stores a
    // grade with no value but keeps its absence and class counts.
    void nota(int disciplina, int bimestre, int ano, const QVariant &valor, int faltas, int aulas) {
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas) "
                                "Values (105, ?, ?, ?, ?, ?, ?)"),
                 {disciplina, bimestre, ano, valor, faltas, aulas});
    }
    // The handler is registered before F10 is pressed, because the observation window opens
    // modally during that key press and would otherwise wait for the user. `linha` picks which
    // txtObs box is filled.
    static void observacao(qv::FormWindow *h, int linha, const QString &texto) {
        qv::FormsSeam::onModal(QStringLiteral("DigObservacao"), [=](qv::FormWindow *d) {
            caixa(d, QStringLiteral("txtObs%1").arg(linha))->setText(texto);
            botao(d, QStringLiteral("cmdInsere"))->click();
        });
        // Any grid cell takes F10; the modifiers test presses it on a cell of row 1.
        QTest::keyClick(celula(h, "Text1", 0), Qt::Key_F10);
    }

private slots:
    // The fixture is made fresh here, so grades, subjects and the school record never carry over
    // from one test to the next.
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // The fixed clock gives the year that picks which grades pre-fill, the year shown in
        // txtAno1 and the date printed on the back.
        qv::Clock::setFixed(QDateTime(QDate(2026, 5, 10), QTime(9, 0)));
        mat = disciplina(*fx, QStringLiteral("Matemática"), 1, true, false);
        geo = disciplina(*fx, QStringLiteral("Geografia"), 2, false, true);
    }
    // Dropping the fixture here ends the per-test folder before the next init builds a new one.
    void cleanup() { fx.reset(); }

    // A traced example for Matemática, row 0. Bimesters 1 and 2 of this year fill Text1 and Text2.
    // Bimester 3 is from the previous year and is ignored, so Text3 stays empty. Bimester 4 has no
    // grade, so Text4 stays empty but its counts still add up: absences 2+3+1 = 6 and classes
    // 40+38+10 = 88.
    void prefillsThisYearsGrades() {
        nota(mat, 1, 2026, 7.5, 2, 40);
        nota(mat, 2, 2026, 8, 3, 38);
        nota(mat, 3, 2025, 6, 4, 40);
        nota(mat, 4, 2026, QVariant(), 1, 10);   // a grade without value adds its counts only
        Aluno *a = anaSouza(*fx);
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) {
                // Grades show with a decimal comma, and a whole grade shows without decimals.
                QCOMPARE(celula(h, "Text1", 0)->text(), QStringLiteral("7,5"));
                QCOMPARE(celula(h, "Text2", 0)->text(), QStringLiteral("8"));
                QVERIFY(celula(h, "Text3", 0)->text().isEmpty());
                QVERIFY(celula(h, "Text4", 0)->text().isEmpty());
                QCOMPARE(celula(h, "Text5", 0)->text(), QStringLiteral("6"));
                QCOMPARE(celula(h, "Text7", 0)->text(), QStringLiteral("88"));
                QVERIFY(celula(h, "Text1", 1)->text().isEmpty());
                // Geografia has no grade rows, yet its count columns show "0" instead of staying
                // blank.
                QCOMPARE(celula(h, "Text5", 1)->text(), QStringLiteral("0"));
                QCOMPARE(celula(h, "Text7", 1)->text(), QStringLiteral("0"));
                // txtAno1 holds the clock's year with one leading blank.
                QCOMPARE(textoDe(h, "txtAno1"), QStringLiteral(" 2026"));
                QCOMPARE(textoDe(h, "txtNChamada"), QStringLiteral("05"));
                QCOMPARE(textoDe(h, "txtAluno"), QStringLiteral("Ana Souza"));
                // Drawn names sit at x 50 mm, with rows 6 mm apart from y 25.
                QCOMPARE(desenhados(h), QStringList({"Matemática@50,25", "Geografia@50,31"}));
                // The check boxes follow the base and div flags each subject was inserted with.
                QVERIFY(marca(h, "chkBase", 0)->isChecked() && marca(h, "chkDiv", 1)->isChecked());
                // The Tab key runs from "AULAS DADAS" leftwards, each column down its rows.
                QCOMPARE(celula(h, "Text7", 0)->nextInFocusChain(), celula(h, "Text7", 1));
                // After the last row of a column, focus jumps to the first row of the column on
                // its left.
                QCOMPARE(celula(h, "Text7", 1)->nextInFocusChain(), celula(h, "Text5", 0));
            });
        });
    }

    void fifteenRowsStandAtTheirMillimetres() {
        // These 13 subjects plus the two from init make 15 rows, the most this back holds.
        disciplinas(*fx, 9, 4);
        Aluno *a = anaSouza(*fx);
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) {
                QCOMPARE(desenhados(h).size(), 15);
                // The fifteenth name is at 25 + 6 × 14 = 109 mm.
                QVERIFY(desenhados(h).last().endsWith(QStringLiteral("@50,109")));
                // Boxes step 6.1 mm, not 6. Row 14's top is 23.3 + 85.4 = 108.7 mm, and QCOMPARE
                // on doubles is fuzzy, so rounding does not fail it.
                QCOMPARE(qv::WindowDrawing::mmRect(celula(h, "Text1", 14)).top(), 23.3 + 6.1 * 14);
                // Padrao::Contador is left at the number of rows loaded.
                QCOMPARE(Padrao::Contador, 15);
            });
        });
    }

    // With the most subjects the back holds, every row (check boxes, boxes, rule and drawn name)
    // stands clear of the line under the grid: its caption and its two boxes.
    void fifteenRowsClearOfTheLineUnderThem() {
        disciplinas(*fx, 9, 4);
        Aluno *a = anaSouza(*fx);
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) {
                qv::WindowDrawing *d = superficie(h);
                // These are the two boxes and the caption under the grid. The caption is found by
                // its start among the surface's direct children, and exactly one must match.
                QList<QWidget *> sob = {caixa(h, "txtFaltas"), caixa(h, "txtDiasLetivos")};
                for (QLabel *l : d->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
                    if (l->text().startsWith(QStringLiteral("1ª a 4ª séries"))) sob << l;
                QCOMPARE(sob.size(), 3);
                QCOMPARE(desenhados(h).size(), 15);
                QList<std::pair<QString, QRect>> linhas;
                // Row widgets are named "array_row", so a '_' in the name picks the 135 row parts.
                for (QWidget *c : d->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                    if (c->objectName().contains(QLatin1Char('_'))) linhas.append({c->objectName(), c->geometry()});
                QCOMPARE(linhas.size(), 15 * 9);   // two check boxes, six boxes and a rule a row
                // Drawn names have extents in millimetres. Scaling by pixels per millimetre puts
                // them in the same pixel space as the widget geometries.
                const double k = d->pixelsPerMm();
                for (const qv::DrawnText &t : d->texts()) {
                    const QRectF mm = d->extent(t);
                    linhas.append({t.text, QRectF(mm.left() * k, mm.top() * k, mm.width() * k, mm.height() * k).toAlignedRect()});
                }
                // Each rect is widened by one pixel on every side, so merely touching counts as a
                // clash. A blocker with no object name is reported by its label text.
                for (const auto &[nome, r] : std::as_const(linhas))
                    for (QWidget *s : std::as_const(sob))
                        QVERIFY2(!r.adjusted(-1, -1, 1, 1).intersects(s->geometry()),
                                 qPrintable(QStringLiteral("%1 toca %2").arg(nome, s->objectName().isEmpty()
                                                                                 ? static_cast<QLabel *>(s)->text()
                                                                                 : s->objectName())));
            });
        });
    }

    void observationsKeepTheWindowAsLeft_data() {
        // Every modifier combination must open the observation window just once and leave the grid
        // as it was.
        QTest::addColumn<int>("modificadores");
        QTest::newRow("F10") << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+F10") << int(Qt::ControlModifier);
        QTest::newRow("Alt+F10") << int(Qt::AltModifier);
    }
    void observationsKeepTheWindowAsLeft() {
        QFETCH(int, modificadores);
        Aluno *a = anaSouza(*fx);
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) {
                celula(h, "Text1", 0)->setText(QStringLiteral("9"));
                int maximo = 0;
                qv::FormsSeam::onModal(QStringLiteral("DigObservacao"), [&](qv::FormWindow *d) {
                    // 106 characters are set, but only 105 read back: QLineEdit::setText truncates
                    // to the box's maximum length.
                    caixa(d, "txtObs1")->setText(QString(106, QLatin1Char('x')));
                    maximo = caixa(d, "txtObs1")->text().size();
                    botao(d, QStringLiteral("cmdInsere"))->click();
                });
                // F10 is pressed on a different cell from observacao's, with the modifier from the
                // data row.
                QTest::keyClick(celula(h, "Text2", 1), Qt::Key_F10, Qt::KeyboardModifiers(modificadores));
                QCOMPARE(maximo, 105);
                QCOMPARE(celula(h, "Text1", 0)->text(), QStringLiteral("9"));
                // The grid still has two rows; no third row of boxes is created.
                QCOMPARE(desenhados(h).size(), 2);
                QVERIFY(!h->findChild<QLineEdit *>(QStringLiteral("Text1_2")));
            });
            // Once the back window closes, the definition window marks the back as filled and the
            // front as not.
            QVERIFY(!rotulo(def, QStringLiteral("icoVerso"))->isHidden());
            QVERIFY(rotulo(def, QStringLiteral("icoFrente"))->isHidden());
            // Loading the back again keeps what was typed, within the same transcript.
            verso(def, [&](qv::FormWindow *h) {
                QCOMPARE(celula(h, "Text1", 0)->text(), QStringLiteral("9"));
                QCOMPARE(desenhados(h).size(), 2);
            });
        });
        // Counted over the whole test: the second load of the back does not open the observation
        // window again.
        QCOMPARE(qv::FormsSeam::shownModal().count(QStringLiteral("DigObservacao")), 1);
    }

    void printsTheBackAfterTheFront() {
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) {
                // Every box of the back is filled, so each one's printed place can be checked
                // below.
                const QList<std::pair<const char *, const char *>> campos = {
                    {"txtDia", "30"}, {"txtMes", "abril"}, {"txtTurno", "Manhã"}, {"txtSerie1", "5ª"},
                    {"txtTurma", "A"}, {"txtFaltas", "12"}, {"txtDiasLetivos", "200"}, {"txtSerie2", "4ª"},
                    {"txtAno2", "2025"}, {"txtSerie3", "5ª"}, {"txtEnsino", "Fundamental"},
                    {"txtCaderno", "Livro"}, {"txtNum", "12"}, {"txtData", "01/02/03"}, {"txtPag", "7"}};
                for (const auto &[nome, valor] : campos) caixa(h, nome)->setText(valor);
                celula(h, "Text1", 0)->setText("7");
                celula(h, "Text2", 0)->setText("7,5");
                celula(h, "Text5", 0)->setText("3");
                // The classes cell takes five digits, but prints only its first four, "1234".
                celula(h, "Text7", 0)->setText("12345");
                celula(h, "Text3", 1)->setText("6");
                observacao(h, 3, QStringLiteral("Transferido em abril."));
                // Contador is set to 40 after loading and before printing; the row texts below are
                // still expected at their usual places.
                Padrao::Contador = 40;
            });
            // The log is cleared so the only message left is the one the print itself raises.
            qv::MessageBoxSeam::clear();
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({"Vire a folha após impressão da 1ª página."}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        // The front goes out first and the back second, so jobs[1] is the back.
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        const qv::PrintJob &job = jobs[1];
        const qv::PrintItem *titulo = job.findText(QStringLiteral("TRANSFERÊNCIA DURANTE O ANO LETIVO"));
        QVERIFY(titulo);
        const QRectF e = qv::Printer::extent(*titulo);
        // The title must sit inside the outer rules, 12.3 and 188.5 mm, and within the top 7.1 mm.
        QVERIFY(e.left() >= 12.5 && e.right() <= 188.5 && e.top() >= 1.1 && e.bottom() <= 7.1);
        QVERIFY(job.findText(QStringLiteral("CERTIFICADO")));
        QVERIFY(job.findText(QStringLiteral("ESTE DOCUMENTO NÃO CONTÉM EMENDA NEM RASURA")));
        // Each rule is matched within 0.1 mm by regraVertical and regraHorizontal.
        for (double x : {12.3, 31.8, 113.1, 126.0, 138.7, 151.4, 164.1, 176.8, 188.5})
            QVERIFY2(regraVertical(job, x), qPrintable(QString::number(x)));
        for (double y : {38.9, 45.8, 52.7, 59.5, 66.7, 73.3, 80.2, 87.0, 93.9, 100.8, 107.7, 114.8, 121.7, 129.1,
                         136.0, 143.1, 149.8, 157.2})
            QVERIFY2(regraHorizontal(job, y), qPrintable(QString::number(y)));
        QVERIFY(itemsOutsidePrintableArea(job).isEmpty());

        // Grades print with one decimal and a trailing blank ("7" becomes "7,0 "), and counts
        // print padded to four characters ("3   "). Base subjects start at y 40, Diversificada at
        // y 102. txtData was typed with a two-digit year and prints with four.
        const QStringList campos = {
            em(" 2026", 95, 8), em("30", 122, 8), em("abril", 150, 8), em("Manhã", 28, 15), em("5ª", 77, 15),
            em("A", 110, 15), em("05", 172, 15), em("Matemática", 35, 40), em("Geografia", 35, 102),
            em("7,0 ", 117, 40), em("7,5 ", 130, 40), em("3   ", 168, 40), em("1234", 179, 40), em("6,0 ", 142, 102),
            em("0   ", 168, 102), em("12", 63, 159), em("200", 133, 159), em("5 - Transferido em abril.", 14, 198),
            em("Ana Souza", 17, 221), em("4ª", 135, 221), em("2025", 45, 228), em("5ª", 135, 228),
            em("Fundamental", 164, 228), em("10/05/2026", 18, 239), em("Livro", 74, 257), em("12", 65, 262),
            em("01/02/2003", 69, 266), em("7", 72, 271)};
        for (const QString &c : campos) QVERIFY2(textos(job).contains(c), qPrintable(c));
        const qv::PrintItem *obs = job.findTextStarting(QStringLiteral("5 - "));
        // The observation is printed in regular weight, while the year below is printed bold.
        QVERIFY(!obs->bold);
        QVERIFY(!textoEm(job, 14, 186) && !textoEm(job, 14, 192));
        const qv::PrintItem *ano = job.findText(QStringLiteral(" 2026"));
        QCOMPARE(ano->font, QStringLiteral("MS Serif"));
        QCOMPARE(ano->size, 9.0);
        QVERIFY(ano->bold);
        // A print that succeeds closes the transcript window.
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
    }

    // The certificate names the school of the school record, on the back window, the Ensino
    // Médio back window and the printed back; an empty name leaves the sheet's own.
    void certificateNamesTheSchool_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("linha");
        // The school name is put in as stored, keeping its case. A name starting "Escola" takes
        // "da", "Instituto" takes "do", and an empty name falls back to the sheet's own school.
        const QString fim = QStringLiteral(" de acordo com o artigo 24 da Lei nº 9394/96 certifica que");
        QTest::newRow("do cadastro") << "Escola Bom-jesus D'ajuda"
                                     << QStringLiteral("O Diretor da Escola Bom-jesus D'ajuda") + fim;
        QTest::newRow("masculino") << "Instituto Santa Luzia" << QStringLiteral("O Diretor do Instituto Santa Luzia") + fim;
        QTest::newRow("sem nome") << "" << QStringLiteral("O Diretor do Colégio Pelvarindo") + fim;
    }
    void certificateNamesTheSchool() {
        QFETCH(QString, nome);
        QFETCH(QString, linha);
        // Sets the name on every row of Empresa.
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?"), {nome});
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        bool noVerso = false, noMedio = false;
        noHistorico(a, [&](qv::FormWindow *def) {
            // The Ensino Médio back is loaded first and the Fundamental back second; each must
            // show the same line.
            carrega(def, QStringLiteral("optMedio"), QStringLiteral("optVerso"), QStringLiteral("Histo2Medio"),
                    [&](qv::FormWindow *w) { noMedio = temLegenda(w, linha); });
            verso(def, [&](qv::FormWindow *h) { noVerso = temLegenda(h, linha); });
            qv::MessageBoxSeam::clear();
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QVERIFY(noVerso);
        QVERIFY(noMedio);
        // The back was loaded, so printing sends both the front and the back.
        QCOMPARE(qv::PrinterSeam::jobs().size(), 2);
        const qv::PrintItem *certificado = qv::PrinterSeam::jobs()[1].findText(linha);
        QVERIFY(certificado);
        const QRectF e = qv::Printer::extent(*certificado);
        // On failure the message gives the actual bounds, which must fall inside 12.3–150 mm
        // across and 215.1–218.5 mm down.
        QVERIFY2(e.left() >= 12.3 && e.right() <= 150 && e.top() >= 215.1 && e.bottom() <= 218.5,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(e.left()).arg(e.right()).arg(e.top()).arg(e.bottom())));
    }

    // The certificate's verb in the past on both back windows and the printed back.
    void certificateSaysTheStudentConcluded() {
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        // `presente` starts true. The Médio check overwrites it, and the Fundamental check ORs
        // onto it, so it ends false only if neither window has the present-tense label.
        bool noVerso = false, noMedio = false, presente = true;
        noHistorico(a, [&](qv::FormWindow *def) {
            carrega(def, QStringLiteral("optMedio"), QStringLiteral("optVerso"), QStringLiteral("Histo2Medio"),
                    [&](qv::FormWindow *w) {
                        noMedio = temLegenda(w, QStringLiteral("concluiu a"));
                        presente = temLegenda(w, QStringLiteral("conclui a"));
                    });
            verso(def, [&](qv::FormWindow *h) {
                noVerso = temLegenda(h, QStringLiteral("concluiu a"));
                presente = presente || temLegenda(h, QStringLiteral("conclui a"));
            });
            qv::MessageBoxSeam::clear();
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QVERIFY(noVerso);
        QVERIFY(noMedio);
        QVERIFY(!presente);
        QCOMPARE(qv::PrinterSeam::jobs().size(), 2);
        QVERIFY(qv::PrinterSeam::jobs()[1].findText(QStringLiteral("concluiu a")));
        QVERIFY(!qv::PrinterSeam::jobs()[1].findText(QStringLiteral("conclui a")));
    }

    // The help box's "Alt + 166" holds in the série boxes: Alt with 1, 6, 6 on the keypad types
    // "ª", with 1, 6, 7 "º".
    void altCodesTypeTheOrdinalInTheSerieBoxes_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QList<int>>("codigo");
        QTest::addColumn<QString>("texto");
        const QList<int> a{Qt::Key_1, Qt::Key_6, Qt::Key_6}, o{Qt::Key_1, Qt::Key_6, Qt::Key_7};
        QTest::newRow("série do ano") << "txtSerie1" << a << "8ª";
        QTest::newRow("série concluída") << "txtSerie2" << o << "8º";
        QTest::newRow("série seguinte") << "txtSerie3" << a << "8ª";
    }
    void altCodesTypeTheOrdinalInTheSerieBoxes() {
        QFETCH(QString, nome);
        QFETCH(QList<int>, codigo);
        QFETCH(QString, texto);
        Aluno *a = anaSouza(*fx);
        QString digitado;
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) {
                // Key events from digita and codigoAlt go to the active window, so the back window
                // must be active first.
                QVERIFY(QTest::qWaitForWindowActive(h));
                // The target box gets focus so "8" and the Alt code land in it.
                caixa(h, nome)->setFocus();
                digita(QStringLiteral("8"));
                // codigoAlt holds Alt while the data row's keypad digits are pressed.
                codigoAlt(codigo);
                digitado = caixa(h, nome)->text();
            });
        });
        QCOMPARE(digitado, texto);
    }

    void withoutTheTickOnlyTheFront() {
        Aluno *a = anaSouza(*fx);
        // The back was never loaded, so there is no turn-the-sheet prompt and only the front job.
        noHistorico(a, [&](qv::FormWindow *def) { botao(def, QStringLiteral("cmdImprime"))->click(); });
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
    }

    // Without a printer front and back come out as one PDF of two pages, opened once, and no
    // sheet is to be turned between them.
    void withoutPrinterFrontAndBackOnePdf() {
        // The test can only run with no printer installed and with the PDF tools that count pages.
        if (SemImpressora::haImpressora()) QSKIP("há uma impressora instalada");
        if (!temFerramentasPdf()) QSKIP("poppler-utils não instalado");
        Aluno *a = anaSouza(*fx);
        // While this object lives, whatever the program opens instead of printing is recorded in
        // abertos().
        SemImpressora semImpressora;
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) { caixa(h, "txtDia")->setText("30"); });
            qv::MessageBoxSeam::clear();
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList());
        // A single file holds both sides, so no prompt is raised between them.
        QCOMPARE(semImpressora.abertos().size(), 1);
        QCOMPARE(paginasDoPdf(semImpressora.abertos().first()), 2);
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
    }

    void failingBackKeepsEverythingTyped() {
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        noHistorico(a, [&](qv::FormWindow *def) {
            verso(def, [&](qv::FormWindow *h) { caixa(h, "txtDia")->setText("29"); });
            qv::MessageBoxSeam::clear();
            // As the inline note says, the front is printed and the back fails.
            qv::PrinterSeam::failNext(true, 1);   // the front goes out, the back fails
            botao(def, QStringLiteral("cmdImprime"))->click();
            // The turn-the-sheet prompt comes before the failure message.
            QCOMPARE(qv::MessageBoxSeam::texts(),
                     QStringList({"Vire a folha após impressão da 1ª página.", "Impressora desligada."}));
            QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
            // After the failure the window stays open, and the back keeps what was typed.
            QVERIFY(qv::Forms::find(QStringLiteral("DefHistorico")));
            verso(def, [&](qv::FormWindow *h) { QCOMPARE(caixa(h, "txtDia")->text(), QStringLiteral("29")); });
            // Clearing makes the retry's jobs count from zero: it prints both the front and the
            // back again.
            qv::PrinterSeam::clear();
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QCOMPARE(qv::PrinterSeam::jobs().size(), 2);
        QVERIFY(qv::PrinterSeam::jobs()[1].findText(QStringLiteral("29")));
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));

        // The next transcript: the back empty and unticked, no observation left over.
        noHistorico(a, [&](qv::FormWindow *def) {
            QVERIFY(rotulo(def, QStringLiteral("icoVerso"))->isHidden());
            verso(def, [&](qv::FormWindow *h) {
                QVERIFY(caixa(h, "txtDia")->text().isEmpty());
                // The handler checks the observation line filled before is now blank, then closes
                // the window.
                qv::FormsSeam::onModal(QStringLiteral("DigObservacao"), [](qv::FormWindow *d) {
                    QVERIFY(caixa(d, "txtObs3")->text().isEmpty());
                    botao(d, QStringLiteral("cmdInsere"))->click();
                });
                QTest::keyClick(celula(h, "Text1", 0), Qt::Key_F10);
            });
        });
    }
    void twoStudentsOneAfterTheOther() {
        Aluno *a = anaSouza(*fx);
        novoAluno(*fx, 106, QStringLiteral("Beto"), QStringLiteral("Lima"), QStringLiteral("03 - 5ª Série A"),
                  QStringLiteral("06"));
        // Only RM 105 gets a Matemática grade, so only the first back pre-fills "9".
        nota(mat, 1, 2026, 9, 0, 40);
        qv::PrinterSeam::clear();
        auto historico = [&](const QString &nota, const QString &obs) {
            noHistorico(a, [&](qv::FormWindow *def) {
                // The front's grade is typed by hand, separately for each student.
                frente(def, [&](qv::FormWindow *h) { celula(h, "Text1", 0)->setText(nota); });
                verso(def, [&](qv::FormWindow *h) {
                    caixa(h, "txtDia")->setText("30");
                    // Only the first student gets an observation, so the second back must show
                    // none.
                    if (!obs.isEmpty()) observacao(h, 1, obs);
                });
                botao(def, QStringLiteral("cmdImprime"))->click();
            });
        };
        historico(QStringLiteral("8"), QStringLiteral("Muda de cidade."));
        // Searching by RM moves the same student window to RM 106, so the second transcript is
        // opened from it.
        pesquisa(a, QStringLiteral("optRm"), QStringLiteral("106"));
        historico(QStringLiteral("6"), QString());
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        // Each student gives two jobs, front then back.
        QCOMPARE(jobs.size(), 4);
        QVERIFY(jobs[0].findText(QStringLiteral("Ana Souza")) && jobs[0].findText(QStringLiteral("8,0 ")));
        QVERIFY(jobs[1].findText(QStringLiteral("9,0 ")) && jobs[1].findText(QStringLiteral("3 - Muda de cidade.")));
        QVERIFY(jobs[2].findText(QStringLiteral("Beto Lima")) && jobs[2].findText(QStringLiteral("6,0 ")));
        // The first student's typed front grade must not reach the second front.
        QVERIFY(!jobs[2].findText(QStringLiteral("8,0 ")));
        QVERIFY(jobs[3].findText(QStringLiteral("Beto Lima")) && jobs[3].findText(QStringLiteral("06")));
        QVERIFY(!jobs[3].findText(QStringLiteral("9,0 ")));
        QVERIFY(!jobs[3].findTextStarting(QStringLiteral("3 - ")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({"Vire a folha após impressão da 1ª página.",
                                                           "Vire a folha após impressão da 1ª página."}));
    }
};

// Creates the application and runs each private slot, with init and cleanup around each.
QTEST_MAIN(TestHisto2Parte)
#include "test_histo2parte.moc"
