// The report-card preview: the card shown per student, paging, the print of the card shown, and
// the main menu's item that opens it.
#include "BoletimTeste.h"

#include "platform/windows/DisplayGrid.h"
#include "reportcards/Visualiza.h"
#include "support/Janelas.h"

using namespace boletim;

namespace {

// Looks up the preview's grid by the object name "grade".
qv::DisplayGrid *grade(QWidget *w) { return controle<qv::DisplayGrid>(w, "grade"); }

// Reads columns 1 to 9 of row r, from the subject name to the " Faltas " header column; the grid's
// other two columns are not read.
QStringList linha(QWidget *w, int r) {
    QStringList out;
    for (int c = 1; c <= 9; ++c) out << grade(w)->textMatrix(r, c);
    return out;
}

// Joins the RM, name and roll labels with '|', so a position with no card reads "||".
QString rotulos(QWidget *w) {
    return rotulo(w, "lblRm")->text() + QLatin1Char('|') + rotulo(w, "lblNome")->text() + QLatin1Char('|') +
           rotulo(w, "lblOrdem")->text();
}

}  // namespace

class TestVisualiza : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Opens the preview through its selection dialog: picks kTurma, the given bimester and 2003,
    // clicks cmdVisualiza, then hands the preview to acao.
    void naPrevia(const QString &bimestre, const std::function<void(qv::FormWindow *)> &acao) {
        abrePrevia([=](qv::FormWindow *d) {
            escolhe(d, kTurma, bimestre, QStringLiteral("2003"));
            botao(d, "cmdVisualiza")->click();
        }, acao);
    }

private slots:
    // Each slot starts from a fresh school with a logo, and cleanup drops it, so rows added by one
    // test never reach the next.
    void init() {
        fx = escolaComLogo();
    }
    void cleanup() { fx.reset(); }

    // Student 105's card is the first one shown, so cmdAnterior starts disabled while printing is
    // enabled.
    void cartaoMostrado() {
        bool visto = false;
        naPrevia(QStringLiteral("1º "), [&](qv::FormWindow *v) {
            visto = true;
            QCOMPARE(v->windowTitle(), QStringLiteral("- Visualização de Notas - Turma:> 03 - 5ª Série A"));
            QCOMPARE(rotulo(v, "lblAno")->text(), QStringLiteral("2003"));
            QCOMPARE(rotulo(v, "lblBim")->text(), QStringLiteral("1º "));
            QCOMPARE(grade(v)->textMatrix(0, 1), QStringLiteral("Disciplina    "));
            QCOMPARE(grade(v)->textMatrix(0, 9), QStringLiteral(" Faltas "));
            QCOMPARE(grade(v)->cols(), 11);
            QCOMPARE(rotulos(v), QStringLiteral("105|Ana Maria Souza|05"));
            // Grades show a decimal comma, so 6.5 reads "6,5"; a cell with no value is an empty
            // string.
            QCOMPARE(linha(v, 1), (QStringList{"Port", "6,5", "2", "", "", "0", "1", "8", "0"}));
            QCOMPARE(linha(v, 2), (QStringList{"Ciên", "7,5", "3", "", "", "", "", "", ""}));
            QCOMPARE(linha(v, 3), (QStringList{"Mate", "", "", "10", "0", "", "", "", ""}));
            QVERIFY(botao(v, "cmdImprime")->isEnabled());
            QVERIFY(!botao(v, "cmdAnterior")->isEnabled());
        });
        QVERIFY(visto);
    }

    // Roll 01 with eight subjects, two students with roll 05: three cards, paged both ways.
    void paginacao() {
        // Roll "01" sorts before "05", so Davi's card (RM 101) opens the run; his eight subjects
        // fill grid rows 1 to 8.
        qvtest::novoAluno(*fx, 101, QStringLiteral("Davi"), QStringLiteral("Melo"), kTurma, QStringLiteral("01"));
        for (int d = 10; d < 18; ++d) {
            disciplina(*fx, d, QStringLiteral("Disc%1").arg(d), d);
            nota(*fx, 101, d, 1, 2003, 5, 0);
        }
        // Lia's roll is stored as "5" yet her label reads "05". Her only grade is in bimester 2,
        // so it lands in the second pair of columns while the first pair stays empty.
        qvtest::novoAluno(*fx, 150, QStringLiteral("Lia"), QStringLiteral("Neves"), kTurma, QStringLiteral("5"));
        nota(*fx, 150, 3, 2, 2003, 9.5, 1);
        qvtest::novoAluno(*fx, 160, QStringLiteral("Ivo"), QStringLiteral("Dias"), kTurma, QStringLiteral("08"));
        nota(*fx, 160, 3, 2, 2003, 0, 1);   // only a zero: no card
        naPrevia(QStringLiteral("1º "), [&](qv::FormWindow *v) {
            auto clica = [&](const char *b) { botao(v, b)->click(); };
            QCOMPARE(rotulos(v), QStringLiteral("101|Davi Melo|01"));
            // Nine rows: the header plus Davi's eight subjects.
            QCOMPARE(grade(v)->rows(), 9);
            clica("cmdProx");
            QVERIFY(botao(v, "cmdAnterior")->isEnabled());
            QCOMPARE(rotulos(v), QStringLiteral("105|Ana Maria Souza|05"));
            QCOMPARE(qobject_cast<Visualiza *>(v)->qtdeLinhas(), 3);
            // Ana's card has three subjects but the grid keeps its nine rows; rows 4 to 8 are
            // blanked rather than removed.
            QCOMPARE(grade(v)->rows(), 9);
            for (int r = 4; r <= 8; ++r) QCOMPARE(linha(v, r).join(QString()), QString());
            clica("cmdProx");
            QCOMPARE(rotulos(v), QStringLiteral("150|Lia Neves|05"));
            QCOMPARE(linha(v, 1).mid(0, 5), (QStringList{"Ciên", "", "", "9,5", "1"}));
            clica("cmdProx");   // past the last
            // Past the last card the labels and first row are cleared and printing is disabled.
            QCOMPARE(rotulos(v), QStringLiteral("||"));
            QCOMPARE(linha(v, 1).join(QString()), QString());
            QVERIFY(!botao(v, "cmdImprime")->isEnabled());
            clica("cmdProx");
            clica("cmdUltimo");   // nothing past the last
            QCOMPARE(rotulos(v), QStringLiteral("||"));
            // From the empty position past the end, cmdAnterior goes back to the last card.
            clica("cmdAnterior");
            QCOMPARE(rotulos(v), QStringLiteral("150|Lia Neves|05"));
            clica("cmdPrimeiro");
            QCOMPARE(rotulos(v), QStringLiteral("101|Davi Melo|01"));
            clica("cmdAnterior");   // before the first
            QCOMPARE(rotulos(v), QStringLiteral("||"));
            clica("cmdPrimeiro");   // nothing before the first
            clica("cmdAnterior");
            QCOMPARE(rotulos(v), QStringLiteral("||"));
            // From the empty position before the start, cmdUltimo still reaches the last card.
            clica("cmdUltimo");
            QCOMPARE(rotulos(v), QStringLiteral("150|Lia Neves|05"));
        });
    }

    // Class 04 - 6ª Série B has no card in the 2º bimester. The grid shows 2 rows, every paging
    // button leaves the labels empty, and printing stays disabled.
    void corridaVazia() {
        bool visto = false;
        abrePrevia([](qv::FormWindow *d) {
            escolhe(d, QStringLiteral("04 - 6ª Série B"), QStringLiteral("2º"), QStringLiteral("2003"));
            botao(d, "cmdVisualiza")->click();
        }, [&](qv::FormWindow *v) {
            visto = true;
            QCOMPARE(v->windowTitle(), QStringLiteral("- Visualização de Notas - Turma:> 04 - 6ª Série B"));
            QCOMPARE(rotulo(v, "lblAno")->text(), QStringLiteral("2003"));
            QCOMPARE(rotulo(v, "lblBim")->text(), QStringLiteral("2º"));
            QCOMPARE(grade(v)->rows(), 2);
            for (const char *b : {"cmdProx", "cmdUltimo", "cmdPrimeiro", "cmdAnterior"}) {
                botao(v, b)->click();
                QCOMPARE(rotulos(v), QStringLiteral("||"));
            }
            QVERIFY(!botao(v, "cmdImprime")->isEnabled());
        });
        QVERIFY(visto);
    }

    // Printing the same card twice gives two jobs with identical texts, one page each. The status
    // label ends empty and the card stays on 105.
    void imprimeOCartaoMostrado() {
        situacao(*fx, 105, 2003, QStringLiteral("Reprovado"));
        QString status = QStringLiteral("?");
        naPrevia(QStringLiteral("4º"), [&](qv::FormWindow *v) {
            botao(v, "cmdImprime")->click();
            botao(v, "cmdImprime")->click();
            status = rotulo(v, "lblProc")->text();
            QCOMPARE(rotulos(v), QStringLiteral("105|Ana Maria Souza|05"));
        });
        QCOMPARE(status, QString());
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(jobs[0].texts(), jobs[1].texts());
        const qv::PrintJob &job = jobs[0];
        QCOMPARE(job.pages, 1);
        QVERIFY(job.findText(QStringLiteral("Boletim escolar - 4º bimestre")));
        // Subject names print at x 3, one row every 8 mm: 63, 71, 79.
        QCOMPARE(textoEm(job, 3, 63), QStringLiteral("Port"));
        QCOMPARE(textoEm(job, 3, 71), QStringLiteral("Ciên"));
        QCOMPARE(textoEm(job, 3, 79), QStringLiteral("Mate"));
        QCOMPARE(textoEm(job, 50, 63), QStringLiteral("6,5"));
        QCOMPARE(textoEm(job, 67, 63), QStringLiteral("2"));
        QCOMPARE(textoEm(job, 85, 63), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(job, 102, 63), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(job, 50, 71), QStringLiteral("7,5"));
        // Mate's grade 10 prints as "10,0", with one decimal, at x 85 of its row.
        QCOMPARE(textoEm(job, 85, 79), QStringLiteral("10,0"));
        QCOMPARE(textoEm(job, 183, 63), QStringLiteral("<nada>"));
        // A Situacao row of "Reprovado" exists, yet no outcome word is printed on the card.
        QVERIFY(!job.findText(QStringLiteral("Reprovado")) && !job.findText(QStringLiteral("Aprovado")));
        QCOMPARE(xDe(job, legenda()), 0.0);
        QCOMPARE(yDe(job, legenda()), 92.0);
        QCOMPARE(yInicio(job, observacoes()), 102.0);
        QCOMPARE(yInicio(job, segundaLinha()), 107.0);
        QCOMPARE(textoEm(job, 10, 132), QStringLiteral("Nome: Ana Maria Souza"));
        QCOMPARE(textoEm(job, 130, 132), QStringLiteral("- 5ª Série A - Nº: 05"));
        // A line of 38 underscores sits at y 157. The text starting with "-----" is at y 122.
        QCOMPARE(yDe(job, QString(38, QLatin1Char('_'))), 157.0);
        QCOMPARE(textoEm(job, 68, 162), stub());
        const qv::PrintItem *rasgo = job.findTextStarting(QStringLiteral("-----"));
        QVERIFY(rasgo && rasgo->y == 122);
    }

    // With the next print set to fail, clicking print closes the preview and leaves "Impressora
    // desligada." as the only message. The selection dialog is closed as well.
    void impressoraDesligada() {
        bool fechada = false;
        naPrevia(QStringLiteral("1º "), [&](qv::FormWindow *v) {
            qv::PrinterSeam::failNext();
            botao(v, "cmdImprime")->click();
            fechada = !qv::Forms::find(QStringLiteral("Visualiza"));
        });
        QVERIFY(fechada);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        QVERIFY(!qv::Forms::find(QStringLiteral("emissaoBoletim")));
    }

    // The menu item opens emissaoBoletim modally. Even though its handler closes the dialog, the
    // last two modal windows recorded are emissaoBoletim then Visualiza.
    void menuBoletins() {
        Principal *p = qvtest::abrePrincipal();
        QVERIFY(p);
        QAction *item = qvtest::acao(p, QStringLiteral("mnuBoletim"));
        QVERIFY(item->isEnabled());
        bool aberto = false;
        // Registered before the trigger, so the preview shown after the dialog also has a handler.
        qv::FormsSeam::onModal(QStringLiteral("Visualiza"), [](qv::FormWindow *) {});
        qv::FormsSeam::onModal(QStringLiteral("emissaoBoletim"), [&](qv::FormWindow *d) {
            aberto = true;
            d->close();
        });
        item->trigger();
        QVERIFY(aberto);
        QCOMPARE(qv::FormsSeam::shownModal().mid(qv::FormsSeam::shownModal().size() - 2),
                 (QStringList{"emissaoBoletim", "Visualiza"}));
    }
};

QTEST_MAIN(TestVisualiza)
#include "test_visualiza.moc"
