// The printed front of the transcript: the sheet, the student's identification, the subject rows
// in their blocks, the decree columns, the workloads and the schools, and a failing printer.
#include "HistoricoTeste.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "support/Pages.h"
#include "support/Teclado.h"
#include "support/TrabalhoGravado.h"

#include <QDir>
#include <QImage>

using namespace qvtest;

// These cases check the printed transcript. The helpers open the fixture student's transcript,
// fill the front and print it, and the print seam records each job as positioned items measured in
// millimetres.
class TestImpressaoHistorico : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Prints the transcript of Ana Souza after `preenche` ran in the front entry window.
    qv::PrintJob imprime(const std::function<void(qv::FormWindow *)> &preenche) {
        // With a null preenche, the front entry window is never opened before printing.
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        noHistorico(a, [&](qv::FormWindow *def) {
            if (preenche) frente(def, preenche);
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        // Anything other than exactly one job returns an empty job. The content checks that follow
        // then fail instead of indexing past the list.
        return jobs.size() == 1 ? jobs[0] : qv::PrintJob();
    }
    // Ticks the decree columns in the front entry window (F2).
    static void decretos(qv::FormWindow *h, QList<int> colunas) {
        // The handler is registered before F2 because the column dialog is modal. It ticks every
        // listed column and closes the dialog so the key press can return.
        qv::FormsSeam::onModal(QStringLiteral("DefColHisto"), [colunas](qv::FormWindow *d) {
            for (int k : colunas) controle<QCheckBox>(d, QStringLiteral("chkCol_%1").arg(k))->setChecked(true);
            d->close();
        });
        QTest::keyClick(celula(h, "Text1", 0), Qt::Key_F2);
    }

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    void printsTheSheetAndTheStudent() {
        // The logo is read from imagens/logo.gif inside the program folder.
        QDir(fx->path()).mkpath(QStringLiteral("imagens"));
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::black);
        // If a GIF cannot be written, PNG data is saved under the same .gif name instead.
        QVERIFY(logo.save(fx->path() + QStringLiteral("/imagens/logo.gif")) ||
                logo.save(fx->path() + QStringLiteral("/imagens/logo.gif"), "PNG"));
        disciplinas(*fx, 1, 0);
        const qv::PrintJob job = imprime(nullptr);
        QCOMPARE(job.pages, 1);
        // The logo is the first item on the sheet, at 12 mm across and 0 mm down.
        QCOMPARE(job.items.first().kind, qv::PrintItem::Picture);
        QCOMPARE(QPointF(job.items.first().x, job.items.first().y), QPointF(12, 0));

        const qv::PrintItem *titulo = job.findText(QStringLiteral("HISTÓRICO ESCOLAR - ENSINO FUNDAMENTAL"));
        QVERIFY(titulo);
        const QRectF e = qv::Printer::extent(*titulo);
        // The Fundamental title must fit between 55.9 and 151.4 mm across and between 36 and 41 mm
        // down. On failure, the message gives the title's actual extent.
        QVERIFY2(e.left() >= 55.9 && e.right() <= 151.4 && e.top() >= 36 && e.bottom() <= 41,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(e.left()).arg(e.right()).arg(e.top()).arg(e.bottom())));
        QVERIFY(job.findText(QStringLiteral("NOME DO ALUNO:")));
        QVERIFY(job.findText(QStringLiteral("RESULTADOS DOS ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL")));
        // The vertical rules bound the série columns, and the horizontal rules bound the subject
        // rows and the rows below them.
        for (double x : {113.1, 123.1, 132.9, 143.0, 152.5, 161.5, 171.3, 180.5, 189.8})
            QVERIFY2(regraVertical(job, x), qPrintable(QString::number(x)));
        for (double y : {84.3, 91.2, 98.1, 104.9, 111.8, 118.7, 125.6, 132.4, 139.3, 146.2, 153.1, 160.2, 167.1,
                         174.5, 181.4, 188.5, 195.2, 202.6, 222.4, 228.2, 234.3, 240.1, 246.2, 252.0, 258.1, 263.9,
                         269.8})
            QVERIFY2(regraHorizontal(job, y), qPrintable(QString::number(y)));
        QVERIFY(itemsOutsidePrintableArea(job).isEmpty());

        // em pairs each value with the position where it must print, in the same form that textos
        // gives for the job's items.
        const QStringList identificacao = {em("Ana Souza", 54, 44), em("Campinas", 67, 52), em("SP", 152, 52),
                                           em("Brasileira", 52, 60), em("03/04/2015", 148, 60)};
        for (const QString &campo : identificacao) QVERIFY2(textos(job).contains(campo), qPrintable(campo));
        const qv::PrintItem *nome = job.findText(QStringLiteral("Ana Souza"));
        QCOMPARE(nome->font, QStringLiteral("Times New Roman"));
        QCOMPARE(nome->size, 13.0);
        QVERIFY(nome->bold);
    }

    // The schools' and cities' columns, typed in capitals or lower case, are printed in proper
    // case with the joining words lower case.
    void schoolAndCityKeepTheirJoiningWords() {
        disciplinas(*fx, 1, 0);
        const qv::PrintJob job = imprime([](qv::FormWindow *h) {
            // escreve sends real key presses to the focused box, so the window must be active
            // first.
            QVERIFY(QTest::qWaitForWindowActive(h));
            caixa(h, QStringLiteral("txtEstab_0"))->setFocus();
            escreve(QStringLiteral("COLÉGIO DAS NEVES E DO CARMO"));
            caixa(h, QStringLiteral("txtMun_0"))->setFocus();
            escreve(QStringLiteral("são josé do rio pardo"));
        });
        // On failure, the message lists every printed text.
        QVERIFY2(job.findText(QStringLiteral("Colégio das Neves e do Carmo")), qPrintable(job.texts().join('\n')));
        QVERIFY(job.findText(QStringLiteral("São José do Rio Pardo")));
    }

    void longValuesStayInTheirCells() {
        // A single long subject name, together with long school and city names, must print without
        // layout faults.
        disciplina(*fx, QStringLiteral("Língua Estrangeira Mod. Inglês"), 1, true, false);
        const qv::PrintJob job = imprime([](qv::FormWindow *h) {
            celula(h, "Text1", 0)->setText(QStringLiteral("10"));
            caixa(h, QStringLiteral("txtAno_0"))->setText(QStringLiteral("2003"));
            caixa(h, QStringLiteral("txtEstab_0"))->setText(QStringLiteral("Escola Estadual Professor Doutor Joaquim De Almeida"));
            caixa(h, QStringLiteral("txtMun_0"))->setText(QStringLiteral("São José Do Rio Pardo"));
            caixa(h, QStringLiteral("txtUF_0"))->setText(QStringLiteral("SP"));
        });
        QCOMPARE(layoutFaults(job), QStringList());
        // The school ends before the city's column; the subject before the first série.
        const qv::PrintItem *escola = job.findTextStarting(QStringLiteral("Escola Estadual"));
        QVERIFY(escola);
        QVERIFY(qv::Printer::extent(*escola).right() < 132.9);
        const qv::PrintItem *materia = job.findTextStarting(QStringLiteral("Língua Estrangeira"));
        QVERIFY(materia);
        QVERIFY(qv::Printer::extent(*materia).right() < 113.1);
    }

    void printsSubjectRowsInTheirBlocks() {
        disciplinas(*fx, 9, 6);
        const qv::PrintJob job = imprime([](qv::FormWindow *h) {
            const QStringList notas = {"8", "10", "7,5", "123", "MB", "", "6", "9"};
            for (int k = 0; k < 8; ++k) celula(h, QStringLiteral("Text%1").arg(k + 1), 0)->setText(notas[k]);
            Padrao::Contador = 40;   // another window's count changes nothing
        });
        // Row r prints at 85 + 7r mm down, so the fifteen rows run from 85 to 183 mm.
        const QList<int> linhas = {85, 92, 99, 106, 113, 120, 127, 134, 141, 148, 155, 162, 169, 176, 183};
        for (int r = 0; r < 15; ++r) {
            const qv::PrintItem *it = textoEm(job, 55, linhas[r]);
            QVERIFY2(it && it->text == QStringLiteral("Disciplina %1").arg(r + 1, 2, 10, QLatin1Char('0')),
                     qPrintable(QString::number(r)));
            QCOMPARE(it->font, QStringLiteral("MS Serif"));
            QCOMPARE(it->size, 10.0);
            QVERIFY(it->bold);
        }
        // Grades are printed four characters wide. "8" becomes "8,0 ", "10" becomes "10,0", "123"
        // is cut to "123,", "MB" is padded to "MB  ", and the empty Text6 prints nothing at 163
        // mm.
        const QStringList esperadas = {em("8,0 ", 115, 85), em("10,0", 124, 85), em("7,5 ", 134, 85),
                                       em("123,", 144, 85), em("MB  ", 153, 85), em("6,0 ", 172, 85),
                                       em("9,0 ", 181, 85)};
        for (const QString &n : esperadas) QVERIFY2(textos(job).contains(n), qPrintable(n));
        QVERIFY(!textoEm(job, 163, 85));
    }

    // "Ambos" is in both blocks and "Nenhum" is in neither. "Base" lands on the second Base row at
    // 92 mm, and "Ambos" is found on the first Diversificada row at 148 mm.
    void rowInBothBlocksOrInNeither() {
        disciplina(*fx, QStringLiteral("Ambos"), 1, true, true);
        disciplina(*fx, QStringLiteral("Nenhum"), 2, false, false);
        disciplina(*fx, QStringLiteral("Base"), 3, true, false);
        const qv::PrintJob job = imprime([](qv::FormWindow *h) { celula(h, "Text1", 1)->setText("5"); });
        QVERIFY(textos(job).contains(em("Ambos", 55, 148)));
        QVERIFY(textos(job).contains(em("Base", 55, 92)));
        QVERIFY(!job.findText(QStringLiteral("Nenhum")));
        // The grade typed in entry row 1 prints nowhere.
        QVERIFY(!job.findText(QStringLiteral("5,0 ")));
    }

    // Each block of the sheet holds so many rows, on either side: subjects that fill them print
    // with nothing over anything else; one more in a block is refused before either side is
    // printed, the message naming the side and the block.
    void blocksHoldTheirRows_data() {
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("div");
        QTest::addColumn<int>("desmarcaNaFrente");   // a Diversificada row left out of the front; -1 none
        QTest::addColumn<QString>("recusa");           // empty: printed
        QTest::newRow("base cheia") << 9 << 6 << -1 << "";
        // Seven Base and eight Diversificada subjects fill the Diversificada block, which holds 8
        // rows against the Base block's 9.
        QTest::newRow("diversificada cheia") << 7 << 8 << -1 << "";
        QTest::newRow("9 na diversificada") << 6 << 9 << -1
                                             << "A frente do histórico tem 8 linhas na Parte Diversificada e há 9 "
                                                "disciplinas marcadas nela.";
        QTest::newRow("10 na base") << 10 << 5 << -1
                                     << "A frente do histórico tem 9 linhas na Base Nacional Comum e há 10 "
                                        "disciplinas marcadas nela.";
        // Unticking Diversificada row 14 on the front leaves 8 rows there, so the front fits. The
        // back still has 9, so the print is refused and the message names the back.
        QTest::newRow("só o verso") << 6 << 9 << 14
                                     << "O verso do histórico tem 8 linhas na Parte Diversificada e há 9 "
                                        "disciplinas marcadas nela.";
    }
    // Every row gets a value on both sides before printing, so a refusal happens with both sides
    // already filled.
    void blocksHoldTheirRows() {
        QFETCH(int, base);
        QFETCH(int, div);
        QFETCH(int, desmarcaNaFrente);
        QFETCH(QString, recusa);
        disciplinas(*fx, base, div);
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        qv::MessageBoxSeam::clear();
        bool ficouAberta = false;
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [&](qv::FormWindow *h) {
                if (desmarcaNaFrente >= 0) marca(h, "chkDiv", desmarcaNaFrente)->setChecked(false);
                for (int r = 0; r < base + div; ++r) celula(h, "Text8", r)->setText("9");
            });
            verso(def, [&](qv::FormWindow *h) {
                for (int r = 0; r < base + div; ++r) celula(h, "Text7", r)->setText("40");
            });
            botao(def, QStringLiteral("cmdImprime"))->click();
            ficouAberta = qv::Forms::find(QStringLiteral("DefHistorico")) != nullptr;
        });
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        if (!recusa.isEmpty()) {
            // A refusal shows one message, keeps the transcript window open and prints neither
            // side.
            QCOMPARE(qv::MessageBoxSeam::texts().size(), 1);
            QVERIFY2(qv::MessageBoxSeam::texts().first().startsWith(recusa), qPrintable(qv::MessageBoxSeam::texts().first()));
            QVERIFY(ficouAberta);   // to mark the subjects again
            QCOMPARE(jobs.size(), 0);
            return;
        }
        QCOMPARE(jobs.size(), 2);
        for (const qv::PrintJob &job : jobs) QCOMPARE(layoutFaults(job), QStringList());
        // The last row of the block, just above the workload row and the absences box.
        const int frenteY = div == 8 ? 197 : 183, versoY = div == 8 ? 151 : 137;
        QVERIFY(textos(jobs[0]).contains(em(QStringLiteral("Disciplina 15"), 55, frenteY)));
        QVERIFY(textos(jobs[1]).contains(em(QStringLiteral("Disciplina 15"), 35, versoY)));
    }

    // Ticking columns 2, 3 and 7 blanks the série columns of Text3, Text4 and Text8. These span
    // 132.9–143.0, 143.0–152.5 and 180.5–189.8 mm, and each decree runs down its column one
    // character per line.
    void decreeColumnsRunDownTheirBlankedColumn() {
        disciplinas(*fx, 2, 0);
        const qv::PrintJob job = imprime([](qv::FormWindow *h) {
            celula(h, "Text3", 0)->setText("7");
            celula(h, "Text4", 0)->setText("6");
            decretos(h, {2, 3, 7});
            controle<QPlainTextEdit>(h, "txtDecreto_2")->setPlainText("Decr.1");
            controle<QPlainTextEdit>(h, "txtDecreto_3")->setPlainText("AB\nC");
            controle<QPlainTextEdit>(h, "txtDecreto_7")->setPlainText("X");
        });
        // The six characters of "Decr.1" land at 95 and 98 mm, then every 2 mm down to 106 mm.
        const QList<int> linhas = {95, 98, 100, 102, 104, 106};
        for (int i = 0; i < 6; ++i) QVERIFY(textos(job).contains(em(QString("Decr.1")[i], 137, linhas[i])));
        QVERIFY(textos(job).contains(em("A", 147, 95)));
        QVERIFY(textos(job).contains(em("B", 147, 98)));
        // The line break in "AB\nC" leaves a gap, so C lands at 104 mm.
        QVERIFY(textos(job).contains(em("C", 147, 104)));
        QVERIFY(textos(job).contains(em("X", 183, 95)));
        // Grades typed into blanked columns do not print.
        QVERIFY(!job.findText(QStringLiteral("7,0 ")) && !job.findText(QStringLiteral("6,0 ")));
        for (const auto &it : job.items) {
            // Only horizontal lines inside the subject area, between 84.6 and 202.6 mm, are
            // checked, and none of them may reach into a blanked column.
            if (it.kind != qv::PrintItem::Line || qAbs(it.y - it.y2) > 0.01) continue;
            if (it.y <= 84.6 || it.y >= 202.6) continue;
            for (auto [x1, x2] : {std::pair{132.9, 143.0}, {143.0, 152.5}, {180.5, 189.8}})
                QVERIFY2(qMax(it.x, it.x2) <= x1 + 0.01 || qMin(it.x, it.x2) >= x2 - 0.01,
                         qPrintable(QStringLiteral("regra em Y %1 de %2 a %3").arg(it.y).arg(it.x).arg(it.x2)));
        }
        // The sheet's bounding rules on either side of and below the blanked columns stay in
        // place.
        QVERIFY(regraVertical(job, 189.8) && regraVertical(job, 132.9) && regraHorizontal(job, 202.6));
    }

    // The eight workloads print on the 203 mm row under the série columns. The eight years print
    // at 37 mm across on the school rows from 223 to 265 mm. On the second school row, school and
    // city print in proper case and the state in capitals.
    void workloadsAndSchools() {
        const qv::PrintJob job = imprime([](qv::FormWindow *h) {
            for (int i = 0; i < 8; ++i) {
                caixa(h, QStringLiteral("txtCarga_%1").arg(i))->setText(QStringLiteral("8%1").arg(i));
                caixa(h, QStringLiteral("txtAno_%1").arg(i))->setText(QStringLiteral("200%1").arg(i));
            }
            caixa(h, "txtEstab_1")->setText("escola estadual");
            caixa(h, "txtMun_1")->setText("são paulo");
            caixa(h, "txtUF_1")->setText("sp");
        });
        const QList<int> xs = {115, 124, 134, 144, 154, 163, 172, 181};
        const QList<int> ys = {223, 229, 235, 241, 247, 253, 259, 265};
        for (int i = 0; i < 8; ++i) {
            QVERIFY(textos(job).contains(em(QStringLiteral("8%1").arg(i), xs[i], 203)));
            QVERIFY(textos(job).contains(em(QStringLiteral("200%1").arg(i), 37, ys[i])));
        }
        QVERIFY(textos(job).contains(em("Escola Estadual", 53, 229)));
        QVERIFY(textos(job).contains(em("São Paulo", 136, 229)));
        QVERIFY(textos(job).contains(em("SP", 178, 229)));
    }

    // Both sides print what their entry windows hold, item for item as recorded.
    void bothSidesAsRecorded() {
        // The clock is fixed so the dates in both recorded jobs repeat on every run. It is
        // released after printing.
        qv::Clock::setFixed(QDateTime(QDate(2026, 11, 20), QTime(10, 0)));
        const QList<int> codigos = disciplinas(*fx, 2, 1);
        // A grade record for the first created subject, in the same school year as the fixed
        // clock, is in Notas before the transcript opens.
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                "Values (105, ?, 2, 2026, 7.5, 3, 40, 1)"),
                 {codigos.first()});
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [](qv::FormWindow *h) {
                celula(h, "Text1", 0)->setText("8");
                celula(h, "Text2", 1)->setText("6,5");
                celula(h, "Text1", 2)->setText("10");
                decretos(h, {5});
                controle<QPlainTextEdit>(h, "txtDecreto_5")->setPlainText("Res.7");
                caixa(h, "txtCarga_0")->setText("800");
                caixa(h, "txtAno_0")->setText("2019");
                caixa(h, "txtEstab_0")->setText("escola pelvarindo");
                caixa(h, "txtMun_0")->setText("zizidovo");
                caixa(h, "txtUF_0")->setText("sp");
            });
            verso(def, [](qv::FormWindow *h) {
                celula(h, "Text3", 1)->setText("9");
                // Short words, each its own, where every box's text lands.
                const QList<std::pair<const char *, const char *>> campos = {
                    {"txtDia", "Dia"}, {"txtMes", "Mês"}, {"txtTurno", "Sol"}, {"txtSerie1", "Seri"},
                    {"txtTurma", "Lua"}, {"txtFaltas", "Mar"}, {"txtDiasLetivos", "Dias"}, {"txtSerie2", "Seri"},
                    {"txtAno2", "Ano2"}, {"txtSerie3", "Seri"}, {"txtEnsino", "Rio"}, {"txtCaderno", "Cade"},
                    {"txtNum", "Num"}, {"txtData", "Data"}, {"txtPag", "Pé"}};
                for (const auto &[nome, valor] : campos) caixa(h, QString::fromLatin1(nome))->setText(QString::fromUtf8(valor));
                qv::FormsSeam::onModal(QStringLiteral("DigObservacao"), [](qv::FormWindow *o) {
                    caixa(o, "txtObs1")->setText(QStringLiteral("Aprovada em conselho."));
                    caixa(o, "txtObs3")->setText(QStringLiteral("Transferida em novembro."));
                    botao(o, QStringLiteral("cmdInsere"))->click();
                });
                QTest::keyClick(celula(h, "Text1", 0), Qt::Key_F10);
            });
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        qv::Clock::release();
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        // Each job is compared, item for item, with its recorded fingerprint.
        QVTEST_TRABALHO_GRAVADO(jobs[0], "fe9e1c82c891010ec0cb790bd5156200c22bb118");
        QVTEST_TRABALHO_GRAVADO(jobs[1], "5d4a8d66424d8dcff23e78a7c3f01fc652b79057");
    }

    // The front is never opened, so the names print at their rows with no grade at 115 mm. The
    // counter value 40 is ignored, and neither window stays loaded.
    void frontNeverOpenedPrintsNamesWithoutGrades() {
        disciplinas(*fx, 1, 1);
        Padrao::Contador = 40;
        const qv::PrintJob job = imprime(nullptr);
        QVERIFY(textos(job).contains(em("Disciplina 01", 55, 85)));
        QVERIFY(textos(job).contains(em("Disciplina 02", 55, 148)));
        QVERIFY(!textoEm(job, 115, 85));
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
        QVERIFY(!qv::Forms::find(QStringLiteral("Historico")));
    }

    // failNext makes only the next print fail. The message shows, the window stays open and
    // nothing is printed. The second click then prints the grade still held by the front and
    // closes the window.
    void failingPrinterKeepsTheWindowOpen() {
        disciplinas(*fx, 1, 0);
        Aluno *a = anaSouza(*fx);
        qv::PrinterSeam::clear();
        noHistorico(a, [&](qv::FormWindow *def) {
            frente(def, [](qv::FormWindow *h) { celula(h, "Text1", 0)->setText("8"); });
            qv::PrinterSeam::failNext(true);
            botao(def, QStringLiteral("cmdImprime"))->click();
            QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({"Impressora desligada."}));
            QVERIFY(qv::Forms::find(QStringLiteral("DefHistorico")));
            QVERIFY(qv::PrinterSeam::jobs().isEmpty());
            botao(def, QStringLiteral("cmdImprime"))->click();
        });
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        QVERIFY(qv::PrinterSeam::lastJob().findText(QStringLiteral("8,0 ")));
        QVERIFY(!qv::Forms::find(QStringLiteral("DefHistorico")));
    }
};

QTEST_MAIN(TestImpressaoHistorico)
#include "test_impressaohistorico.moc"
