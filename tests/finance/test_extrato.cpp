// The statement of account of the student shown, and its printout.
#include "support/Janelas.h"
#include "DebitosTeste.h"
#include "support/SemImpressora.h"

#include "platform/windows/DisplayGrid.h"
#include "platform/printing/Printer.h"
#include "support/Pages.h"

#include <QDir>
#include <QImage>
#include <QtTest>

using namespace qvtest;

// Each test seeds debits, shows student 7 or no student, opens frmExtSdoDev, and checks its grid
// gradcap or the print jobs its cmdImprime produces.
class TestExtrato : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Opens the statement of the student shown; `acao` runs with its grid.
    void extrato(const std::function<void(qv::FormWindow *, qv::DisplayGrid *)> &acao) {
        abre(QStringLiteral("frmExtSdoDev"), [&](qv::FormWindow *w) {
            acao(w, w->findChild<qv::DisplayGrid *>(QStringLiteral("gradcap")));
        });
    }
    // Returns columns 1 to 8 of grid row r, leaving out column 0. As the rows below show, these
    // are description, amount, entry date, balance, due date, paid, payment date and amount paid.
    static QStringList linha(qv::DisplayGrid *g, int r) {
        QStringList t;
        for (int c = 1; c <= 8; ++c) t << g->textMatrix(r, c);
        return t;
    }
    // Prints the statement of the student shown and returns the last print job. A statement of
    // several pages leaves one job per page, which are read through PrinterSeam::jobs.
    qv::PrintJob imprime() {
        extrato([](qv::FormWindow *w, qv::DisplayGrid *) { botao(w, QStringLiteral("cmdImprime"))->click(); });
        return qv::PrinterSeam::lastJob();
    }
    // Text items at x 11 are the description column of the printout, one per printed line, wrapped
    // parts included.
    static QList<qv::PrintItem> linhasImpressas(const qv::PrintJob &job) {
        QList<qv::PrintItem> r;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Text && i.x == 11) r << i;
        return r;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        alunosDosDebitos(*fx);
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // Student 8's debit must not show. A paid debit shows a zero balance, "Sim", its payment date
    // and its amount; an unpaid one shows its amount as the balance.
    void showsEveryDebitWithItsBalance() {
        debito(*fx, 7, QStringLiteral("mensalidade"), 10000);
        debito(*fx, 8, QStringLiteral("de outro"), 99900);
        debito(*fx, 7, QStringLiteral("material"), 5000, true, QDate(2026, 3, 10));
        debito(*fx, 7, QStringLiteral("passeio"), 3000);
        QVERIFY(mostraAluno(7));
        extrato([](qv::FormWindow *w, qv::DisplayGrid *g) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - 7 / Ana Lima"));
            // Dates with four-digit years; amounts with their cents, right-aligned.
            QCOMPARE(linha(g, 1), QStringList({"mensalidade", "100,00", "01/03/2026", "100,00", "10/03/2026", "Não", "", ""}));
            QCOMPARE(linha(g, 2), QStringList({"material", "50,00", "01/03/2026", "0,00", "10/03/2026", "Sim", "10/03/2026", "50,00"}));
            QCOMPARE(linha(g, 3), QStringList({"passeio", "30,00", "01/03/2026", "30,00", "10/03/2026", "Não", "", ""}));
            for (int c : {2, 4, 8}) QVERIFY2(g->colAlignment(c) & Qt::AlignRight, qPrintable(QString::number(c)));
            // A blank row separates the debits from the total.
            QCOMPARE(linha(g, 4), QStringList(8));
            QCOMPARE(g->textMatrix(5, 1), QStringLiteral("Total:"));
            // The total sums the balance column: 100,00 + 0,00 + 30,00 = 130,00.
            QCOMPARE(g->textMatrix(5, 4), QStringLiteral("130,00"));
            QCOMPARE(g->textMatrix(0, 1), QStringLiteral("              Descrição       "));
            w->unload();
        });
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
    }

    // Twelve debits of 2.048,12 come to 2457744 cents. The total on row 14, after twelve rows and
    // a blank, must therefore read 24.577,44 to the cent.
    void totalIsExactToTheCent() {
        for (int i = 0; i < 12; ++i) debito(*fx, 7, QStringLiteral("parcela"), 204812);
        QVERIFY(mostraAluno(7));
        extrato([](qv::FormWindow *w, qv::DisplayGrid *g) {
            QCOMPARE(g->textMatrix(14, 4), QStringLiteral("24.577,44"));
            w->unload();
        });
    }

    // 120 debits fill rows 1 to 120, leaving row 121 blank and putting the total on row 122; the
    // grid takes as many rows as there are debits.
    void gridGrowsWithTheDebits() {
        for (int i = 0; i < 120; ++i) debito(*fx, 7, QStringLiteral("parcela %1").arg(i + 1), 100);
        QVERIFY(mostraAluno(7));
        extrato([](qv::FormWindow *w, qv::DisplayGrid *g) {
            QCOMPARE(g->textMatrix(120, 1), QStringLiteral("parcela 120"));
            QCOMPARE(g->textMatrix(122, 1), QStringLiteral("Total:"));
            QCOMPARE(g->textMatrix(122, 4), QStringLiteral("120,00"));
            w->unload();
        });
    }

    void messagesWhenThereIsNothingToShow_data() {
        QTest::addColumn<bool>("comAluno");
        QTest::addColumn<bool>("debitoDeOutro");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("total");
        // The only debit belongs to another student: no message appears, and a total row of 0,00
        // sits at row 1.
        QTest::newRow("aluno sem débitos") << true << true << QStringList{} << "0,00";
        // An empty table gives a message and no total row.
        QTest::newRow("tabela vazia") << true << false << QStringList{"Não há lançamento(s) no arquivo."} << "";
        // With no student shown the window still opens, with a message and headers but no total.
        QTest::newRow("sem aluno") << false << true << QStringList{"Cadastro do aluno vazio."} << "";
    }
    void messagesWhenThereIsNothingToShow() {
        QFETCH(bool, comAluno);
        QFETCH(bool, debitoDeOutro);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, total);
        if (debitoDeOutro) debito(*fx, 8, QStringLiteral("de outro"), 1000);
        QVERIFY(comAluno ? mostraAluno(7) : abre());
        extrato([&](qv::FormWindow *w, qv::DisplayGrid *g) {
            QCOMPARE(qv::MessageBoxSeam::texts(), mensagens);
            QCOMPARE(g->textMatrix(1, 1), total.isEmpty() ? QString() : QStringLiteral("Total:"));
            QCOMPARE(g->textMatrix(1, 4), total);
            QVERIFY(g->textMatrix(0, 2).contains(QStringLiteral("Valor")));
            w->unload();
        });
    }

    // Three debits: 1.234,50 unpaid, 50,00 paid and -10,00. The window's total is 1.224,50, the
    // sum of every row's balance. The printout leaves out the negative row, so its total is
    // 1234,50 + 0,00, written without thousands marks.
    void printoutHeaderLinesAndTotal() {
        debito(*fx, 7, QStringLiteral("mensalidade"), 123450);
        debito(*fx, 7, QStringLiteral("material"), 5000, true, QDate(2026, 3, 10));
        debito(*fx, 7, QStringLiteral("estorno"), -1000);
        QVERIFY(mostraAluno(7));
        bool fechou = false;
        // onModal is set before showModal so that the checks run inside the modal window.
        qv::FormsSeam::onModal(QStringLiteral("frmExtSdoDev"), [&](qv::FormWindow *w) {
            auto *g = w->findChild<qv::DisplayGrid *>(QStringLiteral("gradcap"));
            QCOMPARE(g->textMatrix(3, 4), QStringLiteral("-10,00"));
            QCOMPARE(g->textMatrix(5, 4), QStringLiteral("1.224,50"));   // the window counts every row
            botao(w, QStringLiteral("cmdImprime"))->click();
            fechou = !w->isVisible();
        });
        qv::Forms::showModal(QStringLiteral("frmExtSdoDev"));
        QVERIFY(fechou);
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        auto em = [&](const QString &t) {
            const qv::PrintItem *i = job.findText(t);
            return i ? QPointF(i->x, i->y) : QPointF(-1, -1);
        };
        // These are the header positions on the page. The column headings sit inside a box drawn
        // by four lines between x 10 and 200 and between y 65 and 72.
        QCOMPARE(em(QStringLiteral("EXTRATO DE DÉBITOS")), QPointF(80, 42));
        QCOMPARE(em(QStringLiteral("Emitido em : 14/12/2026")), QPointF(160, 15));
        QCOMPARE(em(QStringLiteral("Aluno(a): Ana Lima")), QPointF(10, 55));
        QCOMPARE(em(QStringLiteral("RM: 7")), QPointF(120, 55));
        QCOMPARE(em(QStringLiteral("Descrição")), QPointF(12, 67));
        QCOMPARE(em(QStringLiteral("Vr.Pago")), QPointF(175, 67));
        QStringList caixa;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Line) caixa << QStringLiteral("%1,%2-%3,%4").arg(i.x).arg(i.y).arg(i.x2).arg(i.y2);
        QCOMPARE(caixa.size(), 4);
        for (const char *l : {"10,65-10,72", "200,65-200,72", "10,65-200,65", "10,72-200,72"}) QVERIFY2(caixa.contains(QString::fromLatin1(l)), l);

        const QList<qv::PrintItem> linhas = linhasImpressas(job);
        QCOMPARE(linhas.size(), 2);
        // Printed lines start at y 73 and step by 4.
        QCOMPARE(linhas[0].y, 73.0);
        QCOMPARE(linhas[1].y, 77.0);
        QCOMPARE(em(QStringLiteral("1234,50")), QPointF(52, 73));
        QVERIFY(job.findText(QStringLiteral("Sim")));
        // The total comes one blank line after the last printed line: 73 + 4 × 3 = 85 for two
        // lines.
        QCOMPARE(em(QStringLiteral("Total:")), QPointF(68, 85));
        QCOMPARE(em(QStringLiteral("1234,50")).x(), 52.0);
        const qv::PrintItem *total = nullptr;
        for (const qv::PrintItem &i : job.items)
            if (i.x == 90 && i.y == 85) total = &i;
        QVERIFY(total);
        QCOMPARE(total->text, QStringLiteral("1234,50"));   // the printed lines' balances
        QVERIFY(!job.findText(QStringLiteral("estorno")));
    }

    // The school's name stands beside the delivered logo, clear of it and of the title; a logo
    // of another height goes without the name.
    void schoolNameBesideTheLogo_data() {
        // 0 keeps the logo the folder comes with; 72 writes a 64 by 72 image in PNG format over
        // imagens/logo.gif.
        QTest::addColumn<int>("alturaPropria");   // 0: the delivered logo
        QTest::addColumn<bool>("comNome");
        QTest::newRow("logo entregue") << 0 << true;
        QTest::newRow("logo de 72 pixels") << 72 << false;
    }
    void schoolNameBesideTheLogo() {
        QFETCH(int, alturaPropria);
        QFETCH(bool, comNome);
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?"), {QStringLiteral("Colégio São José")});
        if (alturaPropria > 0) {
            QVERIFY(QDir(fx->path()).mkpath(QStringLiteral("imagens")));
            QImage logo(64, alturaPropria, QImage::Format_RGB32);
            logo.fill(Qt::darkBlue);
            QVERIFY(logo.save(fx->path() + QStringLiteral("/imagens/logo.gif"), "PNG"));
        }
        debito(*fx, 7, QStringLiteral("mensalidade"), 123450);
        QVERIFY(mostraAluno(7));
        const qv::PrintJob job = imprime();
        const qv::PrintItem *nome = job.findText(QStringLiteral("Colégio São José"));
        QCOMPARE(bool(nome), comNome);
        if (!nome) return;
        // The name starts at x 60, right of the logo, whose extent must end left of 60 and above
        // the title at y 42.
        QCOMPARE(QPointF(nome->x, nome->y), QPointF(60, 5));
        QVERIFY(nome->font == QStringLiteral("Times New Roman") && nome->size == 12 && nome->bold);
        const qv::PrintItem *logo = nullptr;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Picture) logo = &i;
        QVERIFY(logo);
        const QRectF l = qv::Printer::extent(*logo);
        QCOMPARE(l.topLeft(), QPointF(10, 5));
        QVERIFY(l.right() < 60 && l.bottom() < 42);
    }

    // A description is printed whole in its column, on as many lines as it needs; the values of
    // its debit stand on its first line and the next debit below the last one.
    void descriptionPrintedWhole_data() {
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<bool>("quebra");   // more than one line
        // The first two rows fit the column on one line; thirty W, or words of wide letters, must
        // wrap.
        QTest::newRow("cabe") << "Material" << false;
        QTest::newRow("cabe menor") << "Mensalidade De Março De 2026 X" << false;
        QTest::newRow("30 largas") << QString(30, QLatin1Char('W')) << true;
        QTest::newRow("palavras largas") << "WWWWW WWWWW WWWWW WWW COMPLETO" << true;
    }
    void descriptionPrintedWhole() {
        QFETCH(QString, descricao);
        QFETCH(bool, quebra);
        debito(*fx, 7, descricao, 1000);
        debito(*fx, 7, QStringLiteral("depois"), 2000);
        QVERIFY(mostraAluno(7));
        const qv::PrintJob job = imprime();
        QCOMPARE(layoutFaults(job), QStringList());
        const QList<qv::PrintItem> coluna = linhasImpressas(job);
        QCOMPARE(coluna.size() > 2, quebra);
        QStringList partes;
        // Every line before the last is a part of the description, each 4 below the previous one,
        // starting at 73.
        for (int i = 0; i + 1 < coluna.size(); ++i) {
            QCOMPARE(coluna[i].y, 73.0 + 4 * i);
            partes << coluna[i].text;
        }
        // Spaces are removed before comparing, so a break at a space does not matter.
        QCOMPARE(partes.join(QString()).remove(' '), QString(descricao).remove(' '));
        const qv::PrintItem *valor = job.findText(QStringLiteral("10,00"));
        QVERIFY(valor);
        // The debit's amount stands on its first line.
        QCOMPARE(QPointF(valor->x, valor->y), QPointF(52, 73));
        QCOMPARE(coluna.last().text, QStringLiteral("depois"));
        // The next debit follows right after the last part.
        QCOMPARE(coluna.last().y, 73.0 + 4 * partes.size());
    }

    // 48 debits fill the first page exactly, and the total then lands alone on a second page at 73
    // + 4 = 77. With 49 debits, the one leftover line takes 73 and the total takes 81.
    void eachPageIsAJobOfItsOwn_data() {
        QTest::addColumn<int>("debitos");
        QTest::addColumn<int>("linhaDoTotal");
        QTest::newRow("48") << 48 << 77;
        QTest::newRow("49") << 49 << 81;
    }
    void eachPageIsAJobOfItsOwn() {
        QFETCH(int, debitos);
        QFETCH(int, linhaDoTotal);
        for (int i = 0; i < debitos; ++i) debito(*fx, 7, QStringLiteral("parcela %1").arg(i + 1), 1000);
        QVERIFY(mostraAluno(7));
        imprime();
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        const QList<qv::PrintItem> primeira = linhasImpressas(jobs[0]);
        // The first page holds 48 lines, from 73 to 261 in steps of 4.
        QCOMPARE(primeira.size(), 48);
        QCOMPARE(primeira.first().y, 73.0);
        QCOMPARE(primeira.last().y, 261.0);
        QCOMPARE(linhasImpressas(jobs[1]).size(), debitos - 48);
        // Each page repeats the title, and only the last page carries the total.
        QVERIFY(jobs[1].findText(QStringLiteral("EXTRATO DE DÉBITOS")));
        QCOMPARE(jobs[1].findText(QStringLiteral("Total:"))->y, double(linhaDoTotal));
        QVERIFY(!jobs[0].findText(QStringLiteral("Total:")));
    }

    // Without a printer the pages, a job each, make one PDF, opened once.
    void withoutPrinterOnePdfOfEveryPage() {
        // Skipped where a printer exists or the tools used to count PDF pages are missing.
        if (SemImpressora::haImpressora()) QSKIP("há uma impressora instalada");
        if (!temFerramentasPdf()) QSKIP("poppler-utils não instalado");
        for (int i = 0; i < 49; ++i) debito(*fx, 7, QStringLiteral("parcela %1").arg(i + 1), 1000);
        QVERIFY(mostraAluno(7));
        SemImpressora semImpressora;
        imprime();
        QCOMPARE(semImpressora.abertos().size(), 1);
        QCOMPARE(paginasDoPdf(semImpressora.abertos().first()), 2);
    }

    // As the office works: from the student window, a debit added, settled with its receipt, and
    // the statement seen and printed, the amount the same to the cent everywhere.
    void fromTheStudentWindow() {
        // An existing 200,00 debit is joined by a new 0,10 one entered through the student
        // window's mnuLanca. The new debit is settled with a receipt, and the statement is then
        // viewed and printed through mnuExtrado.
        debito(*fx, 7, QStringLiteral("mensalidade"), 20000);
        Aluno *a = mostraAluno(7);
        QVERIFY(a);
        QVERIFY(acao(a, QStringLiteral("mnuLanca"))->isEnabled());
        QVERIFY(acao(a, QStringLiteral("mnuExtrado"))->isEnabled());
        // Each onModal is set up before the menu action that opens its window.
        qv::FormsSeam::onModal(QStringLiteral("Debitos"), [](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optNovo"))->click();
            caixa(w, QStringLiteral("txtData"))->setText(QStringLiteral("14/12/26"));
            caixa(w, QStringLiteral("txtHistorico"))->setText(QStringLiteral("uniforme"));
            caixa(w, QStringLiteral("txtVcto"))->setText(QStringLiteral("20/12/26"));
            // 0,1 is completed to 0,10 on leaving.
            caixa(w, QStringLiteral("txtValor"))->setText(QStringLiteral("0,1"));
            qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
            botao(w, QStringLiteral("cmdImprime"))->click();
        });
        acao(a, QStringLiteral("mnuLanca"))->trigger();
        qv::FormsSeam::onModal(QStringLiteral("Debitos"), [](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            // One move passes the first unpaid debit, mensalidade, and reaches the new one.
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtValor"))->text(), QStringLiteral("0,10"));
            qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
            botao(w, QStringLiteral("cmdImprime"))->click();
        });
        acao(a, QStringLiteral("mnuLanca"))->trigger();
        QVERIFY(qv::PrinterSeam::lastJob().findTextStarting(QStringLiteral("Recebemos de Ana Lima, RM 0007 o valor de R$ 0,10,")));
        qv::FormsSeam::onModal(QStringLiteral("frmExtSdoDev"), [](qv::FormWindow *w) {
            auto *g = w->findChild<qv::DisplayGrid *>(QStringLiteral("gradcap"));
            QCOMPARE(linha(g, 2), QStringList({"uniforme", "0,10", "14/12/2026", "0,00", "20/12/2026", "Sim", "14/12/2026", "0,10"}));
            // Rows 1 and 2 are the debits, row 3 is blank and row 4 is the total: 200,00 + 0,00
            // once the 0,10 is settled.
            QCOMPARE(g->textMatrix(4, 4), QStringLiteral("200,00"));
            botao(w, QStringLiteral("cmdImprime"))->click();
        });
        acao(a, QStringLiteral("mnuExtrado"))->trigger();
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QVERIFY(job.findText(QStringLiteral("0,10")));
        const qv::PrintItem *total = job.findText(QStringLiteral("Total:"));
        QVERIFY(total);
        bool achou = false;
        // The printed total at x 90 on the Total line must match the window's 200,00.
        for (const qv::PrintItem &i : job.items) achou |= i.x == 90 && i.y == total->y && i.text == QLatin1String("200,00");
        QVERIFY(achou);
        // Any message box shown along the way fails the test with its text.
        for (const QString &m : qv::MessageBoxSeam::texts()) QFAIL(qPrintable(m));
    }
};

QTEST_MAIN(TestExtrato)
#include "test_extrato.moc"
