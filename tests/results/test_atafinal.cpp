// The final minutes: the page's own title, Motivo column and footer, the outcome of the year
// closing per student, positions by the number of columns, and the runs that print nothing.
#include "AtaTeste.h"

#include "platform/database/RunningCopy.h"
#include "support/Janelas.h"

using namespace ata;
using qv::MessageBoxSeam;
using qv::PrinterSeam;

namespace {

// Converts a length in pixels at 96 per inch into millimetres, the unit of the page positions
// below: 19 * Px is about 5.03 and 65 * Px about 17.2.
constexpr double Px = 25.4 / 96;

// Runs the modal window with its pickers set; `depois` looks at it after the confirmation.
void imprime(const QString &turma = kTurma, const QString &ano = QStringLiteral("2004"),
             const std::function<void(qv::FormWindow *)> &depois = {}) {
    // The handler is registered before showModal, which runs it while the window is modal; the
    // reference captures hold because it runs inside this call.
    qv::FormsSeam::onModal(QStringLiteral("EmAtasFinal"), [&](qv::FormWindow *w) {
        escolhe(w, QStringLiteral("cboTurma"), turma);
        escolhe(w, QStringLiteral("cboAno"), ano);
        confirma(w);
        // Runs after the confirmation, so the check sees the window as the confirmation left it,
        // closed or still open.
        if (depois) depois(w);
    });
    // A failed QVERIFY here returns from imprime only; the calling test then fails on its own
    // checks.
    QVERIFY(qv::Forms::showModal(QStringLiteral("EmAtasFinal")));
}

// True while the window can still be found, that is, before it unloads.
bool aberta() { return qv::Forms::find(QStringLiteral("EmAtasFinal")) != nullptr; }

// Builds a final grade of 2004 with no absences, 160 classes and 50 in the field after them unless
// given; final(101, 3, 8.0, 1, 160, 51) is Ana's 8.0 in subject 3 with one absence.
Nota final(int rm, int disciplina, double valor, int falta = 0, int aulas = 160, int lote = 50) {
    return {rm, disciplina, valor, falta, aulas, lote, 2004, 0};
}

}  // namespace

class TestAtaFinal : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

private slots:
    // Each test gets a new fixture: class 3 with four students numbered 01 to 04 and grades in
    // subjects 1, 3 and 5, and class 4 left empty for the tests that fill it.
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        qvtest::turma(*fx, 3, QStringLiteral("5ª Série A"), 4);
        qvtest::turma(*fx, 4, QStringLiteral("6ª Série B"), 0);
        disciplina(*fx, 1, QStringLiteral("Mat"));
        disciplina(*fx, 3, QStringLiteral("Port"));
        disciplina(*fx, 5, QStringLiteral("Hist"));
        alunoNaTurma(*fx, 101, QStringLiteral("Ana"), QStringLiteral("Lima"), QStringLiteral("02"));
        alunoNaTurma(*fx, 102, QStringLiteral("Beto"), QStringLiteral("Souza"), QStringLiteral("03"));
        alunoNaTurma(*fx, 103, QStringLiteral("Caio"), QStringLiteral("Reis"), QStringLiteral("01"),
              QStringLiteral("Transf"));
        // Lines follow the number in the class, not the register number: Caio (01) prints first,
        // at y 30, and Rui (04) fourth, at y 51.
        alunoNaTurma(*fx, 675, QStringLiteral("Rui"), QStringLiteral("Costa"), QStringLiteral("04"));
        nota(*fx, final(101, 1, 6.0));
        nota(*fx, final(101, 3, 8.0, 1, 160, 51));
        nota(*fx, final(102, 1, 7.5, 2));
        nota(*fx, final(102, 3, 6.0, 0, 160, 51));
        nota(*fx, final(103, 3, 9.0, 0, 160, 51));   // no grade in the first column's subject
        // The only Hist grade; its 80 classes are what the footer prints under Hist.
        nota(*fx, final(103, 5, 5.5, 3, 80, 52));
        nota(*fx, final(675, 1, 5.0));
        // Stored in lower case with blanks around it, yet printed as "Reprovado" on Ana's line.
        situacao(*fx, 101, 2004, QStringLiteral(" reprovado "));
        situacao(*fx, 102, 2004, QStringLiteral("Recuperação"));
        // Caio's only outcome is of 2003, so the 2004 page has none for him.
        situacao(*fx, 103, 2003, QStringLiteral("Reprovado"));
        situacao(*fx, 675, 2004, QStringLiteral("Aprovado"));
    }
    void cleanup() {
        qvtest::descarregaTudo();
        fx.reset();
    }

    void paginaDaTurma() {
        imprime();
        // A normal run shows no message box and prints exactly one job.
        QVERIFY(MessageBoxSeam::texts().isEmpty());
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.orientation, qv::Orientation::Landscape);
        const qv::PrintItem *titulo = job.findText(QStringLiteral(" ** Ata de resultados finais **"));
        QVERIFY(titulo && titulo->bold && titulo->size == 10);
        // The title is bold, size 10, at x 100, y 10.
        QCOMPARE(QPointF(titulo->x, titulo->y), QPointF(100, 10));
        // Subject heads start at x 61 and step 13 per column, in subject-number order, each as
        // number and name joined by a dash.
        QCOMPARE(textoEm(job, 1, 61, 20), QStringLiteral("01-Mat"));
        QCOMPARE(textoEm(job, 1, 74, 20), QStringLiteral("03-Port"));
        QCOMPARE(textoEm(job, 1, 87, 20), QStringLiteral("05-Hist"));

        // The Motivo head and cells after the status column, nothing written in them.
        QVERIFY(haLinha(job, 1, 120, 24, 120, 24 + 19 * Px));
        const qv::PrintItem *motivo = job.findText(QStringLiteral("Motivo"));
        QVERIFY(motivo && motivo->bold);
        // Twenty body lines start at y 29 and step 7, the last at 162; each has its Motivo cell
        // border, 19 pixels tall, at x 120.
        for (int r = 0; r < 20; ++r) QVERIFY(haLinha(job, 1, 120, 29 + 7 * r, 120, 29 + 7 * r + 19 * Px));
        // No text on the body lines starts at or past x 115, so the Motivo cells stay blank.
        for (const qv::PrintItem &it : textos(job))
            if (it.y >= 30 && it.y < 165) QVERIFY2(it.x < 115, qPrintable(it.text));

        // The outcome of the year as stored: none (said so), kept back, in recovery, passed.
        QCOMPARE(textoEm(job, 1, 2, 30), QStringLiteral("01 - Caio Reis"));
        // With no 2004 outcome the cell says so instead of staying blank.
        QCOMPARE(textoEm(job, 1, 102, 30), QStringLiteral("Não apurado"));
        // Ana's line, y 37.
        QCOMPARE(textoEm(job, 1, 102, 37), QStringLiteral("Reprovado"));
        QCOMPARE(textoEm(job, 1, 102, 44), QStringLiteral("Recuperação"));
        QCOMPARE(textoEm(job, 1, 2, 51), QStringLiteral("04 - Rui Costa"));
        QCOMPARE(textoEm(job, 1, 102, 51), QStringLiteral("Aprovado"));

        // A student without the first column's subject: the cell empty, the run goes on.
        QVERIFY(textoEm(job, 1, 61, 30).startsWith(QLatin1String("<nada")));
        // Grades print with a decimal comma: 9.0 becomes "9,0".
        QCOMPARE(textoEm(job, 1, 74, 30), QStringLiteral("9,0"));
        QCOMPARE(textoEm(job, 1, 61, 44), QStringLiteral("7,5"));
        // Each subject column has the grade at its x and the absences 7 to the right: Beto's 7.5
        // at 61 and his 2 absences at 68.
        QCOMPARE(textoEm(job, 1, 68, 44), QStringLiteral("2"));

        const qv::PrintItem *total = job.findText(QStringLiteral("Total de aulas dadas........:"));
        QVERIFY(total && !total->bold);
        QCOMPARE(QPointF(total->x, total->y), QPointF(5, 170));
        // Two to the right of each head the footer prints the classes at y 170 and, at y 177, the
        // field after them padded to three digits: Port's 51 becomes "051", Hist's 80 classes
        // print as "80".
        QCOMPARE(textoEm(job, 1, 63, 170), QStringLiteral("160"));
        QCOMPARE(textoEm(job, 1, 76, 177), QStringLiteral("051"));
        QCOMPARE(textoEm(job, 1, 89, 170), QStringLiteral("80"));
        const qv::PrintItem *legenda =
            job.findText(QStringLiteral("P=Pontos        F=Faltas                            Ano: 2004"));
        QVERIFY(legenda && legenda->bold);
        // The legend is bold, at x 60, y 185, and ends with the year picked.
        QCOMPARE(QPointF(legenda->x, legenda->y), QPointF(60, 185));
        QVERIFY(qvtest::itemsOutsidePrintableArea(job).isEmpty());
        // The window closes once the page is printed.
        QVERIFY(!aberta());
        // The work table keeps seven rows for this running copy, as many as the grades stored in
        // init.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From EmAtaFinal Where Copia = ?"),
                            {qv::RunningCopy::id()}).toInt(), 7);
    }

    // The outcome cell prints the year's outcome the student has, as the closing or the outcome
    // editor stored it, whole inside its cell; a student without one leaves the cell empty.
    void resultadoComoGuardado_data() {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("impresso");
        QTest::newRow("aprovado") << "Aprovado" << "Aprovado";
        QTest::newRow("recuperação") << "Recuperação" << "Recuperação";
        QTest::newRow("reprovado") << "Reprovado" << "Reprovado";
        // Blanks are trimmed and the first letter capitalised.
        QTest::newRow("em minúsculas") << " recuperação " << "Recuperação";
        // A text from the outcome editor prints as stored, both words.
        QTest::newRow("do editor") << "Aprovado Conselho" << "Aprovado Conselho";
        QTest::newRow("do editor, 20 letras") << "Recuperação Paralela" << "Recuperação Paralela";
        // One word of 20 letters with no blank; it may break inside the word, which the comparison
        // that drops blanks allows.
        QTest::newRow("uma palavra de 20") << "Reclassificadooooooo" << "Reclassificadooooooo";
        QTest::newRow("vazio") << "" << "Não apurado";
        // With "-" the test stores no Situacao row for Rui; with the empty text it stores a row
        // holding nothing; both print "Não apurado".
        QTest::newRow("sem linha") << "-" << "Não apurado";
    }
    void resultadoComoGuardado() {
        QFETCH(QString, guardado);
        QFETCH(QString, impresso);
        // Rui's row from init goes first, so each case starts from only what it stores itself.
        fx->exec(QStringLiteral("Delete From Situacao Where Rm = 675"));
        if (guardado != QLatin1String("-")) situacao(*fx, 675, 2004, guardado);
        imprime();
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(qvtest::layoutFaults(job), QStringList());
        // Rui's line, the fourth: its cell from 100 (three columns) to the Motivo column.
        const double topo = 29 + 7 * 3, direita = 61 + 13 * 3 + 65 * Px;
        QStringList naCelula;
        for (const qv::PrintItem &it : textos(job, 1)) {
            // Keeps the pieces that start inside the cell: x from 101 to 115, y from 50 to under
            // 57.
            if (it.x < 101 || it.x > 115 || it.y < topo || it.y >= topo + 7) continue;
            const QRectF e = qv::Printer::extent(it);
            // Each piece must end at the right edge or before it and have its vertical middle
            // within the first 20 pixels, about 5.3, of the line.
            QVERIFY2(e.right() <= direita && it.y + e.height() / 2 <= topo + 20 * Px, qPrintable(it.text));
            naCelula << it.text;
        }
        // Lines broken inside a word join without the blank.
        QCOMPARE(naCelula.join(QString()).remove(QLatin1Char(' ')), QString(impresso).remove(QLatin1Char(' ')));
        // When the expected text has blanks, the pieces joined by single blanks must rebuild it
        // exactly, so those breaks fall only at the blanks.
        if (impresso.contains(QLatin1Char(' '))) QCOMPARE(naCelula.join(QLatin1Char(' ')), impresso);
    }

    // A name as long and as wide as the register holds is printed whole inside its cell.
    void nomeLongoInteiro() {
        // A 25-letter name and a 20-letter surname made of wide letters.
        fx->exec(QStringLiteral("Update tblCadastro Set Nome = ?, SobreNome = ? Where Rm = 675"),
                 {QStringLiteral("Wwwwwwwwwwww Wwwwwwwwwwww"), QStringLiteral("Mmmmmmmmm Mmmmmmmmmm")});
        imprime();
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(qvtest::layoutFaults(job), QStringList());
        QStringList nome;
        for (const qv::PrintItem &it : textos(job, 1))
            if (it.x == 2 && it.y >= 50 && it.y < 57) nome << it.text;
        QCOMPARE(nome.join(QLatin1Char(' ')), QStringLiteral("04 - Wwwwwwwwwwww Wwwwwwwwwwww Mmmmmmmmm Mmmmmmmmmm"));
    }

    void rodapeIgualEmTodasAsPaginas() {
        // Twenty-one students in class 4, numbered 01 to 21, each with one Port grade of 150
        // classes and 60 in the last field.
        for (int i = 1; i <= 21; ++i) {
            alunoNaTurma(*fx, 300 + i, QStringLiteral("Aluno"), QString::number(i),
                  QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Ativo"),
                  QStringLiteral("04 - 6ª Série B"));
            nota(*fx, final(300 + i, 3, 7.0, 0, 150, 60));
        }
        imprime(QStringLiteral("04 - 6ª Série B"));
        const qv::PrintJob job = PrinterSeam::lastJob();
        // Twenty lines fit on a page, so the twenty-first student opens page 2 at y 30.
        QCOMPARE(job.pages, 2);
        QCOMPARE(textoEm(job, 2, 2, 30), QStringLiteral("21 - Aluno 21"));
        for (int p = 1; p <= 2; ++p) {
            QCOMPARE(textoEm(job, p, 5, 170), QStringLiteral("Total de aulas dadas........:"));
            // Each page repeats the footer with the same numbers, 60 padded as "060", and nothing
            // on those two lines is bold.
            QCOMPARE(textoEm(job, p, 63, 177), QStringLiteral("060"));
            for (const qv::PrintItem &it : textos(job, p))
                if (it.y == 170 || it.y == 177) QVERIFY(!it.bold);
        }
    }

    void posicoesPorNumeroDeColunas_data() {
        QTest::addColumn<int>("colunas");
        QTest::addColumn<int>("xResultado");
        QTest::addColumn<int>("xMotivo");
        // xResultado is 63 + 13 * colunas and xMotivo is 18 past it: 9 columns give 63 + 117 = 180
        // and 198, as three columns gave 102 and 120 above.
        QTest::newRow("9") << 9 << 180 << 198;
        QTest::newRow("10") << 10 << 193 << 211;
        QTest::newRow("11") << 11 << 206 << 224;
        QTest::newRow("15") << 15 << 258 << 276;
    }
    void posicoesPorNumeroDeColunas() {
        QFETCH(int, colunas);
        QFETCH(int, xResultado);
        QFETCH(int, xMotivo);
        // Adds colunas - 3 subjects numbered from 6 for Rui alone: with 9, subjects 6 to 11 join
        // 1, 3 and 5 for nine columns.
        for (int d = 6; d < 6 + colunas - 3; ++d) nota(*fx, final(675, d, 6.0));
        imprime();
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(textoEm(job, 1, xResultado, 51), QStringLiteral("Aprovado"));
        // The Motivo border is checked at the head, y 24, and at the first body line, y 29.
        QVERIFY(haLinha(job, 1, xMotivo, 24, xMotivo, 24 + 19 * Px));
        QVERIFY(haLinha(job, 1, xMotivo, 29, xMotivo, 29 + 19 * Px));
        // Even with fifteen columns the Motivo column ends at the printable width, its head whole.
        QCOMPARE(qvtest::layoutFaults(job), QStringList());
        QVERIFY(job.findText(QStringLiteral("Motivo")));
    }

    // Year 2005 has no grades of the class: a critical message, the window already closed when
    // checked after the confirmation, nothing printed.
    void anoSemNotasDaTurmaFechaAJanela() {
        bool abertaDepois = true;
        imprime(kTurma, QStringLiteral("2005"), [&](qv::FormWindow *) { abertaDepois = aberta(); });
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral(" Sem registros de notas no arquivo.")});
        QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(!abertaDepois);
        QVERIFY(PrinterSeam::jobs().isEmpty());
    }

    void semNotasFinaisAJanelaFica() {
        // With NotasFinais empty the run stops at another message and leaves the window open.
        fx->exec(QStringLiteral("Delete From NotasFinais"));
        bool abertaDepois = false;
        imprime(kTurma, QStringLiteral("2004"), [&](qv::FormWindow *w) {
            abertaDepois = aberta();
            confirma(w);   // a second confirmation answers the same
        });
        QCOMPARE(MessageBoxSeam::texts(),
                 QStringList({QStringLiteral("Não há notas no arquivo."), QStringLiteral("Não há notas no arquivo.")}));
        QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(abertaDepois);
        QVERIFY(PrinterSeam::jobs().isEmpty());
    }
};

QTEST_MAIN(TestAtaFinal)
#include "test_atafinal.moc"
