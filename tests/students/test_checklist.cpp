// The document check list and the printed list of missing documents.
#include "support/Janelas.h"
#include "support/Pages.h"

#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QtTest>

using namespace qvtest;

namespace {
// The student window's document boxes and the check box each decides.
const QList<QPair<QString, QString>> documentos = {
    {"txtRgEscolar", "chkRgEscolar"}, {"txtRgAluno", "chkRg"},        {"txtCpfAluno", "chkCPF"},
    {"txtCertidao", "chkCertidao"},   {"txtLogradouro", "chkEnd"},    {"txtCpfPai", "chkCPFPai"},
    {"txtRGPai", "chkRgPai"},         {"txtCpfMae", "chkCPFMae"},     {"txtRgMae", "chkRgMae"},
    {"txtEndFin", "chkEndFin"},       {"txtRgFinanceiro", "chkRGFin"}, {"txtCpfFinanceiro", "chkCpfFin"},
};
}  // namespace

// Each test gets a fresh folder holding student 42 in the student window; the check list and its
// printout are read from that window's boxes.
class TestCheckList : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Set by init to the student window showing RM 42; the helpers write into its boxes.
    Aluno *aluno = nullptr;

    // Fills the listed boxes of the student window and empties the others.
    void preenche(const QStringList &caixas) {
        // Listed boxes get "123" and every other document box is emptied, so no earlier text
        // carries over.
        for (const auto &d : documentos)
            poeTexto(aluno, d.first, caixas.contains(d.first) ? QStringLiteral("123") : QString());
    }
    // All the document box names, in the table's order; the printing tests slice this order with
    // mid.
    QStringList todas() {
        QStringList c;
        for (const auto &d : documentos) c << d.first;
        return c;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        novoAluno(*fx, 42, QStringLiteral("Ana"), QStringLiteral("Souza"), QStringLiteral("03 - 5ª Série A"),
                  QStringLiteral("07"));
        aluno = mostraAluno(42);
        QVERIFY(aluno);
    }
    void cleanup() { fx.reset(); }

    void windowTicksTheMissingDocuments() {
        // Only the mother's RG is filled, so of the 12 documents, 11 must come up ticked as
        // missing.
        preenche({QStringLiteral("txtRgMae")});
        QStringList marcados;
        qv::FormsSeam::onModal(QStringLiteral("CheckList"), [&](qv::FormWindow *w) {
            for (const auto &d : documentos)
                if (w->findChild<QCheckBox *>(d.second)->isChecked()) marcados << d.second;
        });
        mostraModal(QStringLiteral("CheckList"));
        QCOMPARE(marcados.size(), 11);
        QVERIFY(!marcados.contains(QStringLiteral("chkRgMae")));
    }


    // Each box stands in the frame captioned with whose document it is.
    void boxesStandInTheirOwnersFrame_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("moldura");
        QTest::newRow("RG do aluno") << "chkRg" << "Aluno";
        QTest::newRow("CPF da mãe") << "chkCPFMae" << "Pais";
        QTest::newRow("RG do financeiro") << "chkRGFin" << "Responsável financeiro";
        QTest::newRow("CPF do financeiro") << "chkCpfFin" << "Responsável financeiro";
        QTest::newRow("endereço do financeiro") << "chkEndFin" << "Responsável financeiro";
    }
    // The box's direct parent is taken as its frame; if the parent is not a group box the title
    // stays empty and the compare fails.
    void boxesStandInTheirOwnersFrame() {
        QFETCH(QString, caixa);
        QFETCH(QString, moldura);
        QString titulo;
        qv::FormsSeam::onModal(QStringLiteral("CheckList"), [&](qv::FormWindow *w) {
            auto *frame = qobject_cast<QGroupBox *>(controle<QCheckBox>(w, caixa)->parentWidget());
            if (frame) titulo = frame->title();
        });
        mostraModal(QStringLiteral("CheckList"));
        QCOMPARE(titulo, moldura);
    }
    void printListsTheMissingDocumentsWhereTheyBelong() {
        // Rendering is switched on so the ink check below can look at the drawn pages, not only
        // the item coordinates.
        qv::PrinterSeam::enable(true);   // pages also rendered below
        // The student's four first documents missing, everything else on file; a box holding a
        // space counts as filled.
        preenche(todas().mid(4));
        poeTexto(aluno, QStringLiteral("txtCertidao"), QString());
        poeTexto(aluno, QStringLiteral("txtRgEscolar"), QString());
        // The address holds only a space and must count as present, so with the mother's RG also
        // empty the missing count is 4 + 1 = 5.
        poeTexto(aluno, QStringLiteral("txtLogradouro"), QStringLiteral(" "));
        poeTexto(aluno, QStringLiteral("txtRgMae"), QString());
        // An earlier printout that left bold underlined letters set does not change this one.
        qv::Printer::instance().setFontBold(true);
        qv::Printer::instance().setFontUnderline(true);
        // runCommand returns whether the command ran; the leftover bold and underline set just
        // above must not reach any printed item.
        QVERIFY(qv::Forms::runCommand(QStringLiteral("ImprimeCheckList")));

        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        {
            const QStringList fora = qvtest::itemsOutsidePrintableArea(job);
            QVERIFY2(fora.isEmpty(), qPrintable(fora.join('\n')));
            // The ink check needs PDF rendering; where that is unavailable only the item positions
            // are checked.
            const QStringList tinta =
                qvtest::canRenderPdf() ? qvtest::inkOutsidePrintableArea(job) : QStringList();
            QVERIFY2(tinta.isEmpty(), qPrintable(tinta.join('\n')));
        }
        QCOMPARE(job.pages, 1);
        // The header lines start at column 5 with two leading spaces; the name sits at row 10 and
        // the class at row 20.
        const qv::PrintItem *nome = job.findText(QStringLiteral("  Nome do aluno....: Ana Souza"));
        QVERIFY(nome);
        QCOMPARE(nome->y, 10.0);
        QCOMPARE(nome->x, 5.0);
        // Every item on the page, headings and rules included, uses the same plain 10 point
        // Courier.
        for (const qv::PrintItem &i : job.items) {
            QCOMPARE(i.font, QStringLiteral("Courier"));
            QCOMPARE(i.size, 10.0);
            QVERIFY(!i.bold && !i.underline);
        }
        QVERIFY(job.findText(QStringLiteral("  RM...............: 42")));
        QVERIFY(job.findText(QStringLiteral("  Turma............: 03 - 5ª Série A")));

        // Fails with the missing text as message, then checks the item's exact row and column.
        auto at = [&](const QString &texto, double y, double x) {
            const qv::PrintItem *i = job.findText(texto);
            QVERIFY2(i, qPrintable(texto));
            QCOMPARE(i->y, y);
            QCOMPARE(i->x, x);
        };
        // Each heading is padded with dashes to 89 characters: "A l u n o " is 10 plus 79, "P a i
        // " 6 plus 83, "Resp.Financeiro" 15 plus 74, matching the 89 "=" closing rule.
        at(QStringLiteral("A l u n o ") + QString(79, QLatin1Char('-')), 35, 5);
        at(QStringLiteral("RG ESCOLAR"), 43, 40);
        at(QStringLiteral("RG do Aluno"), 48, 40);
        at(QStringLiteral("CPF do Aluno "), 53, 40);
        at(QStringLiteral("Certidão de nascimento"), 58, 40);
        at(QStringLiteral("P a i ") + QString(83, QLatin1Char('-')), 63, 5);
        at(QStringLiteral("M ã e ") + QString(83, QLatin1Char('-')), 71, 5);
        at(QStringLiteral("RG da Mãe"), 79, 40);
        at(QStringLiteral("Resp.Financeiro") + QString(74, QLatin1Char('-')), 84, 5);
        at(QString(89, QLatin1Char('=')), 92, 5);
        at(QStringLiteral("Documento"), 30, 40);
        at(QStringLiteral("Situação"), 30, 155);
        at(QStringLiteral("  Turma............: 03 - 5ª Série A"), 20, 5);
        // The student's address holds a space, so it counts as filled and gets no line.
        QVERIFY(!job.findText(QStringLiteral("Comprovante de endereço do aluno")));

        // The missing count starts at column 0 and sits somewhere below the closing rule at row
        // 92.
        const qv::PrintItem *qtde = job.findText(QStringLiteral("  Qtde: 5"));
        QVERIFY(qtde);
        QCOMPARE(qtde->x, 0.0);
        QVERIFY(qtde->y > 92);
    }

    // With only the two addresses empty, each status is printed on its document's row at column
    // 155 and the count is 2.
    void statusesOfTheProofsOfAddressDiffer() {
        preenche(todas());
        poeTexto(aluno, QStringLiteral("txtLogradouro"), QString());
        poeTexto(aluno, QStringLiteral("txtEndFin"), QString());
        qv::Forms::runCommand(QStringLiteral("ImprimeCheckList"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        const qv::PrintItem *aluno = job.findText(QStringLiteral("Comprovante de endereço do aluno"));
        const qv::PrintItem *fin = job.findText(QStringLiteral("Endereço Resp.Financeiro"));
        QVERIFY(aluno && fin);
        // The two statuses are spelled differently ("incompl." and "incomp."), so each text finds
        // its own item.
        const qv::PrintItem *s1 = job.findText(QStringLiteral("Faltando/incompl."));
        const qv::PrintItem *s2 = job.findText(QStringLiteral("Faltando/incomp."));
        QVERIFY(s1 && s2);
        QCOMPARE(s1->y, aluno->y);
        QCOMPARE(s2->y, fin->y);
        QCOMPARE(s1->x, 155.0);
        QVERIFY(job.findText(QStringLiteral("  Qtde: 2")));
    }

    // With all boxes filled the count is 0, but the financial heading still prints and no missing
    // status appears.
    void everyDocumentOnFilePrintsZero() {
        preenche(todas());
        qv::Forms::runCommand(QStringLiteral("ImprimeCheckList"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QVERIFY(job.findText(QStringLiteral("  Qtde: 0")));
        // The heading carries its trailing dashes, so only its start is matched.
        QVERIFY(job.findTextStarting(QStringLiteral("Resp.Financeiro")));
        QVERIFY(!job.findText(QStringLiteral("Faltando")));
    }

    // failNext makes the next print fail; the command must report it with an information box.
    void printerOffIsReported() {
        preenche({});
        qv::PrinterSeam::failNext();
        qv::Forms::runCommand(QStringLiteral("ImprimeCheckList"));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Impressora desligada."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Information);
    }
};

QTEST_MAIN(TestCheckList)
#include "test_checklist.moc"
