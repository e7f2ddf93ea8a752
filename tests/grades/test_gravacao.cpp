// Checking, listing and posting a batch in the typing window, and the occurrences window.
#include "NotasDeTeste.h"

#include "grades/Gravacao.h"
#include "grades/Ocorrencias.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"
#include "platform/windows/WindowDrawing.h"
#include "support/TrabalhoGravado.h"

using namespace notas;
using qv::DataGridSeam;
using qv::MessageBoxSeam;
using qv::PrinterSeam;

namespace {

// Drives the grade-typing window through checking, listing and posting a batch, and the
// occurrences window on its own. Each test types grades into grid column 2 and absences into
// column 3, clicks Checar, then lists or posts, and reads the outcome back from message boxes,
// drawn texts, print jobs and the Notas, NotasFinais and ControleLote tables. Posting reports
// students who already have a grade for the same combination in the occurrences window, whose
// handler must be queued before the Grava click. `init` fixes the clock at 6 May 2002. `cleanup`
// also clears injected database failures and the running-copy seam so they cannot reach the next
// test. `kTurmaGrande` names the class that `turmaGrande` fills.
const QString kTurmaGrande = QStringLiteral("04 - 6ª Série");

// Types grade and absences into a grid row ("" leaves the cell as it is).
void digita(AtualizaNotas *w, int linha, const QString &media, const QString &faltas = QString()) {
    if (!media.isEmpty()) QVERIFY(DataGridSeam::typeInto(grade(w), linha, 2, media));
    if (!faltas.isEmpty()) QVERIFY(DataGridSeam::typeInto(grade(w), linha, 3, faltas));
}

void digitaTodas(AtualizaNotas *w, const QString &media = QStringLiteral("7,5"), const QString &faltas = QStringLiteral("2")) {
    // The defaults 7,5 and 2 match the stored values 7.5 and 2 that the posting tests query for.
    for (int r = 0; r < DataGridSeam::rowCount(grade(w)); ++r) digita(w, r, media, faltas);
}

// Opens the batch, types every row and checks it.
void loteChecado(AtualizaNotas *w) {
    abreLote(w);
    digitaTodas(w);
    botao(w, "cmdCheca")->click();
}

// Returns the text items on one page whose y is within 0.01 of `y`, in job order. Rules and other
// non-text items are skipped.
QList<qv::PrintItem> textosEm(const qv::PrintJob &job, int pagina, double y) {
    QList<qv::PrintItem> r;
    for (const qv::PrintItem &i : job.onPage(pagina))
        if (i.kind == qv::PrintItem::Text && qAbs(i.y - y) < 0.01) r << i;
    return r;
}

}  // namespace

class TestGravacao : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    QVariant escalar(const QString &sql, const QVariantList &p = {}) { return fx->scalar(sql, p); }
    // The table name is joined straight into the SQL, so only fixed names are passed.
    int contagem(const QString &tabela) { return escalar(QStringLiteral("Select Count(*) From ") + tabela).toInt(); }

    // Stores an already typed grade (batch 2, no absences). By default it is bimester 1 of 2002,
    // grade 5, discipline 7, which is the combination most posting tests type. That is enough for
    // posting to report the student as an occurrence.
    void notaExistente(int rm, int bimestre = 1, int ano = 2002, double nota = 5, int disciplina = 7) {
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                "Values (?, ?, ?, ?, ?, 0, 40, 2)"),
                 {rm, disciplina, bimestre, ano, nota});
    }
    // Puts class 4 and `alunos` students into it, with RMs from 1001 and numbers "01", "02" and so
    // on. Forty-five students are enough to push listings onto a second page.
    void turmaGrande(int alunos) {
        turma(*fx, 4, QStringLiteral("6ª Série"));
        for (int i = 1; i <= alunos; ++i)
            alunoDaGrade(*fx, 1000 + i, QStringLiteral("Aluno%1").arg(i), QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), kTurmaGrande);
    }
    // Queues the occurrences window, keeping its drawn texts (and the lines it was given) and
    // closing it.
    void guardaOcorrencias(QList<qv::DrawnText> *textos, QStringList *linhas = nullptr) {
        // The pointers are captured by value because the handler runs later, when posting opens
        // the window. Unloading the window lets the Grava click return.
        qv::FormsSeam::onModal(QStringLiteral("Ocorrencias"), [textos, linhas](qv::FormWindow *o) {
            *textos = qv::WindowDrawingSeam::texts(o);
            if (linhas) *linhas = qobject_cast<Ocorrencias *>(o)->linhas();
            o->unload();
        });
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        escolaPequena(*fx);
        // The fixed date is what listings print as "06/05/2002".
        qv::Clock::setFixed(QDateTime(QDate(2002, 5, 6), QTime(10, 0)));
    }
    void cleanup() {
        fx.reset();
        qv::Clock::release();
        qv::DatabaseSeam::clear();
        qv::RunningCopySeam::release();
    }

    // --- The check ---

    // Rows in grid order (Bruno, Ana, Caio), each "grade;absences" ("" keeps the cell).
    void checar_data() {
        // Each row gives the typed cells, the classes given, the first message expected (empty for
        // none), the grid row that must be current afterwards (-1: not checked), the error count
        // and what the count message names.
        QTest::addColumn<QStringList>("linhas");
        QTest::addColumn<QString>("aulasDadas");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("linhaAtual");
        QTest::addColumn<int>("incorretos");
        QTest::addColumn<QString>("dado");   // what the count box names
        const QString ok;
        const QString nulos = QStringLiteral("Valores nulos ou em branco na tabela.");
        // A new batch has empty cells, so the first blank grade (row 01) is the single error
        // counted.
        QTest::newRow("lote novo") << QStringList{} << "40" << nulos << 0 << 1
                                   << "a média do nº 01 (Bruno Souza), em branco";
        // A grade of 10, absences equal to the 40 classes and 0;0 are all accepted, and the cursor
        // ends on the last row.
        QTest::newRow("10 e faltas = aulas") << QStringList{"10;40", "0;0", "9,75;3"} << "40" << ok << 2 << 0 << ok;
        QTest::newRow("10,01") << QStringList{"7;1", "10,01;1", "7;1"} << "40"
                               << "Valor incorreto: a média do nº 02 (Ana Souza) é 10,01. Digite uma média de 0 a 10."
                               << 1 << 1 << "a média do nº 02 (Ana Souza)";
        QTest::newRow("nota negativa") << QStringList{"-1;1", "7;1", "7;1"} << "40"
                                       << "Valor incorreto: a média do nº 01 (Bruno Souza) é -1. Digite uma média de 0 a 10."
                                       << 0 << 1 << "a média do nº 01 (Bruno Souza)";
        QTest::newRow("faltas negativas") << QStringList{"7;1", "7;1", "7;-1"} << "40"
                                          << "Valor incorreto: as faltas do nº 03 (Caio Souza) são -1. Digite de 0 a 40 faltas (as aulas dadas)."
                                          << 2 << 1 << "as faltas do nº 03 (Caio Souza)";
        QTest::newRow("faltas > aulas") << QStringList{"7;1", "7;41", "7;1"} << "40" << "Faltas maiores que aulas dadas?" << 1 << 1
                                        << "as faltas do nº 02 (Ana Souza), maiores que as aulas dadas";
        // Two bad grades still give a count of 1 and name only Ana's, so the check stops at the
        // first error.
        QTest::newRow("duas falhas: a primeira") << QStringList{"7;1", "11;1", "12;1"} << "40"
                                                 << "Valor incorreto: a média do nº 02 (Ana Souza) é 11. Digite uma média de 0 a 10."
                                                 << 1 << 1 << "a média do nº 02 (Ana Souza)";
        QTest::newRow("faltas vazias") << QStringList{"7;1", "7;", "7;1"} << "40" << nulos << 1 << 1
                                       << "as faltas do nº 02 (Ana Souza), em branco";
        // A non-numeric class count is reported before any row and names no row, so the current
        // row is not compared.
        QTest::newRow("aulas não numéricas") << QStringList{"7;1", "7;1", "7;1"} << "12a" << "Número de aulas inválido." << -1 << 1
                                             << "o número de aulas dadas";
    }
    void checar() {
        QFETCH(QStringList, linhas);
        QFETCH(QString, aulasDadas);
        QFETCH(QString, mensagem);
        QFETCH(int, linhaAtual);
        QFETCH(int, incorretos);
        QFETCH(QString, dado);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            for (int r = 0; r < linhas.size(); ++r) {
                const QStringList c = linhas[r].split(QLatin1Char(';'));
                digita(w, r, c[0], c[1]);
                // `digita` skips empty strings, so an empty absences cell is cleared explicitly
                // here.
                if (c[1].isEmpty()) QVERIFY(DataGridSeam::typeInto(grade(w), r, 3, QString()));
            }
            aulas(w)->setText(aulasDadas);
            MessageBoxSeam::clear();
            // The beep count is taken before the click so that only beeps from this check are
            // compared.
            const int bipes = qv::beepCount();
            botao(w, "cmdCheca")->click();
            QStringList esperado;
            if (!mensagem.isEmpty()) esperado << mensagem;
            // The count message always comes last. Without errors it is just the count; otherwise
            // it adds what it names and asks for another check.
            esperado << (dado.isEmpty() ? QStringLiteral("Qtde de dados incorretos: %1").arg(incorretos)
                                        : QStringLiteral("Qtde de dados incorretos: %1 — %2. Corrija e clique em "
                                                         "Checar de novo.").arg(incorretos).arg(dado));
            QCOMPARE(MessageBoxSeam::texts(), esperado);
            // An error message shows with the critical icon, while the closing count message has
            // no icon (0).
            if (!mensagem.isEmpty()) QCOMPARE(MessageBoxSeam::shown().first().icon, qv::mb::Critical);
            QCOMPARE(MessageBoxSeam::shown().last().icon, 0);
            // The light reads "C" after a failed check and "A" after a clean one, and listing and
            // posting are enabled only with zero errors.
            QCOMPARE(luz(w), incorretos ? QStringLiteral("C") : QStringLiteral("A"));
            QCOMPARE(qv::beepCount() > bipes, incorretos != 0);
            QCOMPARE(botao(w, "cmdLista")->isEnabled(), incorretos == 0);
            QCOMPARE(botao(w, "cmdGrava")->isEnabled(), incorretos == 0);
            if (linhaAtual >= 0) QCOMPARE(DataGridSeam::currentRow(grade(w)), linhaAtual);
        }, kTurma);
    }

    void checarGradeVazia() {
        turma(*fx, 9, QStringLiteral("Sem Alunos"));
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            botao(w, "cmdCheca")->click();
            // A class with no students passes the check with zero errors, and enables listing and
            // posting.
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Qtde de dados incorretos: 0")});
            QCOMPARE(luz(w), QStringLiteral("A"));
            QVERIFY(botao(w, "cmdLista")->isEnabled() && botao(w, "cmdGrava")->isEnabled());
        }, QStringLiteral("09 - Sem Alunos"));
    }

    // --- Posting ---

    void gravaLoteDeBimestre() {
        notaExistente(675, 1, 2002, 5);
        // RM 675 already has a bimester-1 grade and will be reported. RM 681's grade is for
        // bimester 2, so it is not.
        notaExistente(681, 2, 2002, 5);   // another bimester: no occurrence
        lotePostado(*fx, 40, 3, 3);
        // With batch 40 posted and the last number set to 40, this posting is stored as batch 42,
        // as the queries below expect.
        ultLote(*fx, 40);
        QList<qv::DrawnText> desenhados;
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            guardaOcorrencias(&desenhados);
            MessageBoxSeam::clear();
            botao(w, "cmdGrava")->click();
            QVERIFY(MessageBoxSeam::texts().isEmpty());
            // After posting, the discipline list keeps one entry and it is not discipline 7. The
            // grid is emptied and disabled, the classes box reads "0", Grava is disabled and the
            // light reads "B".
            QCOMPARE(lista(w, "cboDisciplina")->count(), 1);
            QVERIFY(!lista(w, "cboDisciplina")->itemText(0).startsWith(QStringLiteral("07-")));
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 0);
            QVERIFY(!grade(w)->isEnabled());
            QCOMPARE(aulas(w)->text(), QStringLiteral("0"));
            QVERIFY(botao(w, "cmdAbreLote")->isEnabled());
            QVERIFY(!botao(w, "cmdGrava")->isEnabled());
            QCOMPARE(luz(w), QStringLiteral("B"));
        }, kTurma, QStringLiteral("1º "), QStringLiteral("2002"));
        // The existing grade of 5 for RM 675 is left as it was. Only the other two students get
        // the new 7.5 rows, hence a count of 2.
        QCOMPARE(escalar(QStringLiteral("Select notNota From Notas Where Rm = 675 And notBimestre = 1")).toDouble(), 5.0);
        QCOMPARE(escalar(QStringLiteral("Select Count(*) From Notas Where Lote = 42 And notAnoLetivo = 2002 And Disciplina = 7 "
                                        "And notBimestre = 1 And Aulas = 40 And notNota = 7.5 And notFalta = 2")).toInt(), 2);
        QCOMPARE(escalar(QStringLiteral("Select Count(*) From ControleLote Where Lote = 42 And Turma = 3 And Disciplina = 7 "
                                        "And Bimestre = '1' And Ano = 2002")).toInt(), 1);
        QStringList linhas;
        for (const qv::DrawnText &t : desenhados) linhas << t.text;
        // The occurrence line pads its fields with fixed runs of spaces: 8 after the heading, 8
        // after " 675", and 4 after the four-digit batch "0042".
        const QString esperada = QStringLiteral("Nota já digitada") + QString(8, ' ') + QStringLiteral(" 675") + QString(8, ' ') +
                                 QStringLiteral("0042") + QString(4, ' ') + QStringLiteral("Nota: 7,50  Faltas: 2");
        QVERIFY2(linhas.contains(esperada), qPrintable(linhas.join(QLatin1Char('|'))));
        // After posting, no digitacao row is left for this running copy.
        QCOMPARE(digitacaoDestaCopia(), 0);
    }

    void gravaLoteFinal() {
        fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                "Values (675, 7, 2002, 6, 0, 40, 2), (681, 7, 2001, 6, 0, 40, 2)"));
        notaExistente(700, 1, 2002);   // a bimester grade is no occurrence for a final batch
        QList<qv::DrawnText> desenhados;
        QStringList ocorrencias;
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            guardaOcorrencias(&desenhados, &ocorrencias);
            botao(w, "cmdGrava")->click();
        }, kTurma, QStringLiteral("Final"), QStringLiteral("2002"));
        QCOMPARE(ocorrencias.size(), 1);
        QVERIFY(ocorrencias.first().contains(QStringLiteral(" 675")));
        // With no earlier batch the final posting gets number 1. Its rows store 7.5 with a null
        // Situacao, and its ControleLote row records bimester "F".
        QCOMPARE(escalar(QStringLiteral("Select Count(*) From NotasFinais Where notAnoLetivo = 2002 And Lote = 1 "
                                        "And Situacao Is Null And notNota = 7.5")).toInt(), 2);
        QCOMPARE(escalar(QStringLiteral("Select Bimestre From ControleLote Where Lote = 1")).toString(), QStringLiteral("F"));
        // Notas keeps only the bimester grade seeded for RM 700.
        QCOMPARE(contagem(QStringLiteral("Notas")), 1);
    }

    // Every student already graded: no grade, the register row stored. An empty class: nothing.
    void loteSoDeOcorrenciasELoteVazio() {
        for (int rm : {675, 681, 700}) notaExistente(rm);
        turma(*fx, 9, QStringLiteral("Sem Alunos"));
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            QList<qv::DrawnText> desenhados;
            QStringList ocorrencias;
            guardaOcorrencias(&desenhados, &ocorrencias);
            botao(w, "cmdGrava")->click();
            // All three students are reported, Notas keeps its three seeded rows, and a
            // ControleLote row is still written.
            QCOMPARE(ocorrencias.size(), 3);
        }, kTurma);
        QCOMPARE(contagem(QStringLiteral("Notas")), 3);
        QCOMPARE(contagem(QStringLiteral("ControleLote")), 1);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            botao(w, "cmdCheca")->click();
            botao(w, "cmdGrava")->click();   // no occurrences window is queued: none may show
            QCOMPARE(lista(w, "cboDisciplina")->count(), 1);
        }, QStringLiteral("09 - Sem Alunos"));
        // Posting an empty class writes no ControleLote row.
        QCOMPARE(contagem(QStringLiteral("ControleLote")), 1);
    }

    // A second posting shows only its own occurrences, however many the first had.
    void segundaGravacaoSoComAsSuas() {
        for (int rm : {675, 681, 700}) notaExistente(rm);
        // RM 700 also has a grade for discipline 3, so the second posting, opened with 3, reports
        // only that student.
        notaExistente(700, 1, 2002, 5, 3);
        QList<qv::DrawnText> primeira, segunda;
        QStringList ocorrencias;
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            guardaOcorrencias(&primeira);
            botao(w, "cmdGrava")->click();
            abreLote(w, 3);
            digitaTodas(w);
            botao(w, "cmdCheca")->click();
            guardaOcorrencias(&segunda, &ocorrencias);
            botao(w, "cmdGrava")->click();
        }, kTurma, QStringLiteral("1º "), QStringLiteral("2002"));
        // Each drawn list starts with a heading and a rule, so the line count is the size minus 2:
        // three lines first, one line second.
        QCOMPARE(primeira.size(), 2 + 3);   // heading and rule, then the lines
        QCOMPARE(segunda.size(), 2 + 1);
        QCOMPARE(ocorrencias.size(), 1);
        QVERIFY(segunda.last().text.contains(QStringLiteral(" 700")));
    }

    void tudoOuNada() {
        turmaGrande(45);
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            // The database seam is set to fail writes to Notas after 29. The failed posting must
            // leave both tables empty, keep Grava enabled and keep all 45 rows in the grid.
            qv::DatabaseSeam::failWriteAfter(QStringLiteral("Notas"), 29);
            MessageBoxSeam::clear();
            botao(w, "cmdGrava")->click();
            QCOMPARE(MessageBoxSeam::shown().size(), 1);
            QCOMPARE(contagem(QStringLiteral("Notas")), 0);
            QCOMPARE(contagem(QStringLiteral("ControleLote")), 0);
            QVERIFY(botao(w, "cmdGrava")->isEnabled());
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 45);
            // Retrying after the failure posts all 45 grades and one ControleLote row.
            botao(w, "cmdGrava")->click();
        }, kTurmaGrande);
        QCOMPARE(contagem(QStringLiteral("Notas")), 45);
        QCOMPARE(contagem(QStringLiteral("ControleLote")), 1);
    }

    // Meanwhile another copy registered the combination, or took the number.
    void outraCopiaAntes() {
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            // Another copy registers class 3, discipline 7, bimester 1, 2002 as batch 9, so
            // posting is refused with the already-typed message and nothing is written.
            lotePostado(*fx, 9, 3, 7, QStringLiteral("1"), 2002);
            MessageBoxSeam::clear();
            botao(w, "cmdGrava")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{Lotes::mensagemDigitado(9)});
            QCOMPARE(contagem(QStringLiteral("Notas")), 0);
            QCOMPARE(contagem(QStringLiteral("ControleLote")), 1);

            ultLote(*fx, 9);
            abreLote(w, 3);
            // With the last number at 9, the reopened batch shows 0011. Another copy then takes
            // 11, and the posting moves on to 0013.
            QCOMPARE(lote(w), QStringLiteral("0011"));
            digitaTodas(w);
            botao(w, "cmdCheca")->click();
            lotePostado(*fx, 11, 5, 5);
            botao(w, "cmdGrava")->click();
            QCOMPARE(lote(w), QStringLiteral("0013"));
        }, kTurma, QStringLiteral("1º "), QStringLiteral("2002"));
        QCOMPARE(escalar(QStringLiteral("Select Count(*) From Notas Where Lote = 13")).toInt(), 3);
        // Batch 13 holds all three grades, and its ControleLote row records discipline 3.
        QCOMPARE(escalar(QStringLiteral("Select Disciplina From ControleLote Where Lote = 13")).toInt(), 3);
    }

    void notaMudadaDepoisDaChecagem() {
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            // Typing 11 after a clean check is caught when posting: the check message shows and
            // nothing is stored.
            digita(w, 2, QStringLiteral("11"));
            MessageBoxSeam::clear();
            botao(w, "cmdGrava")->click();
            QCOMPARE(MessageBoxSeam::texts(),
                     QStringList{QStringLiteral("Valor incorreto: a média do nº 03 (Caio Souza) é 11. Digite uma média de 0 a 10.")});
        }, kTurma);
        QCOMPARE(contagem(QStringLiteral("Notas")), 0);
        QCOMPARE(contagem(QStringLiteral("ControleLote")), 0);
    }

    // --- The listing ---

    void listagem_data() {
        QTest::addColumn<QStringList>("medias");
        QTest::addColumn<QString>("resumo");
        QTest::newRow("6,5 e 6,5") << QStringList{"6,5", "6,5"} << "  Qtde: 2     Média geral: 6,50";
        // The average of 0,3 and 0,5 is 0,40, which prints as ",40" with no leading zero.
        QTest::newRow("0,3 e 0,5") << QStringList{"0,3", "0,5"} << "  Qtde: 2     Média geral: ,40";
    }
    void listagem() {
        QFETCH(QStringList, medias);
        QFETCH(QString, resumo);
        // RM 700 is marked as transferred, so only two averages are typed.
        fx->exec(QStringLiteral("Update tblCadastro Set status = 'Transf' Where Rm = 700"));
        lotePostado(*fx, 3, 9, 9);
        // With the last number at 5, the listing header shows batch 07.
        ultLote(*fx, 5);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            for (int r = 0; r < medias.size(); ++r) digita(w, r, medias[r], QStringLiteral("2"));
            botao(w, "cmdCheca")->click();
            // Grava is disabled first so that the listing can be seen enabling it again.
            botao(w, "cmdGrava")->setEnabled(false);
            botao(w, "cmdLista")->click();
            QVERIFY(botao(w, "cmdGrava")->isEnabled());
        }, kTurma, QStringLiteral("1º "), QStringLiteral("2002"));
        const qv::PrintJob job = PrinterSeam::lastJob();
        const qv::PrintItem *lote = job.findText(QStringLiteral("  Lote de digitação: 07"));
        QVERIFY(lote);
        QCOMPARE(lote->y, 10.0);
        const qv::PrintItem *ano = job.findText(QStringLiteral("  Ano letivo.......: 2002"));
        QVERIFY(ano && ano->y == 20 && ano->x == 5);
        QVERIFY(job.findText(QStringLiteral("  Data emissão.....: 06/05/2002")));
        QVERIFY(job.findText(QStringLiteral("  Aulas dadas......: 40")));
        QList<double> xs;
        for (const qv::PrintItem &i : textosEm(job, 1, 50)) xs << i.x;
        // The column heads at y = 50 are at x 5, 35, 140, 165 and 190.
        QCOMPARE(xs, (QList<double>{5, 35, 140, 165, 190}));
        QStringList linha;
        for (const qv::PrintItem &i : textosEm(job, 1, 65)) linha << i.text;
        // The expected average is the typed value reformatted with two decimals, in the same way
        // the listing formats it.
        const QString media = qv::formatNumber(QString(medias[1]).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), QStringLiteral("0.00"));
        // The second row, at y = 65, holds number 02, name, average, absences and RM 675. The
        // first row is at y = 60, so rows step by 5.
        QCOMPARE(linha, (QStringList{"02", "Ana Souza", media, "2", "675"}));
        const qv::PrintItem *r = job.findText(resumo);
        QVERIFY2(r, qPrintable(job.texts().join(QLatin1Char('|'))));
        QCOMPARE(r->x, 0.0);
        QVERIFY(r->y > 70);
        QCOMPARE(job.findText(QStringLiteral("01"))->y, 60.0);
    }

    void listagemComNuloEVazia() {
        turma(*fx, 9, QStringLiteral("Sem Alunos"));
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            // Clearing Ana's grade after the check gives the null-values warning, but the listing
            // still prints.
            QVERIFY(DataGridSeam::typeInto(grade(w), 1, 2, QString()));
            MessageBoxSeam::clear();
            botao(w, "cmdLista")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Há valores nulos na grade.")});
            // The blank grade counts as zero: (7,5 + 0 + 7,5) / 3 = 5,00 over 3 rows.
            QVERIFY(PrinterSeam::lastJob().findText(QStringLiteral("  Qtde: 3     Média geral: 5,00")));
        }, kTurma);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            botao(w, "cmdCheca")->click();
            botao(w, "cmdLista")->click();
        }, QStringLiteral("09 - Sem Alunos"));
        // An empty class lists a count of 0 and an average of ",00".
        QVERIFY(PrinterSeam::lastJob().findText(QStringLiteral("  Qtde: 0     Média geral: ,00")));
    }

    void listagemDeDuasFolhas() {
        turmaGrande(45);
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            botao(w, "cmdLista")->click();
        }, kTurmaGrande);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        // Rows start at y = 60 and step by 5, so row 42 lands at 60 + 41 × 5 = 265 on page 1. Rows
        // 43 to 45 start page 2 at 60.
        QCOMPARE(textosEm(job, 1, 265).first().text, QStringLiteral("42"));
        for (int i = 0; i < 3; ++i) QCOMPARE(textosEm(job, 2, 60 + 5 * i).first().text, QString::number(43 + i));
        QCOMPARE(textosEm(job, 2, 50).size(), 5);   // the heads again
        QVERIFY(job.findText(QStringLiteral("  Qtde: 45     Média geral: 7,50")));
    }

    void impressoraDesligadaNaListagem() {
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            botao(w, "cmdGrava")->setEnabled(false);
            PrinterSeam::failNext();
            MessageBoxSeam::clear();
            botao(w, "cmdLista")->click();
            // A failed listing print shows the printer message and leaves Grava disabled.
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
            QVERIFY(!botao(w, "cmdGrava")->isEnabled());
        }, kTurma);
    }

    // --- The occurrences window ---

    void ocorrenciasNaTela_data() {
        QTest::addColumn<int>("quantas");
        QTest::addColumn<QList<int>>("paginas");
        // Sixty lines show 29 per screen: 29, 29, then 2. A single line shows 1, then an empty
        // screen after Próximo.
        QTest::newRow("60") << 60 << QList<int>{29, 29, 2};
        QTest::newRow("uma") << 1 << QList<int>{1, 0};
    }
    void ocorrenciasNaTela() {
        QFETCH(int, quantas);
        QFETCH(QList<int>, paginas);
        QStringList linhas;
        for (int i = 0; i < quantas; ++i) linhas << QStringLiteral("linha %1").arg(i);
        QList<int> vistas;
        bool ultimaHabilitada = true;
        qv::FormsSeam::onModal(QStringLiteral("Ocorrencias"), [&](qv::FormWindow *o) {
            QCOMPARE(o->windowTitle(), QStringLiteral(" - Resultado da gravação do lote Nº "));
            for (int p = 0; p < paginas.size(); ++p) {
                if (p > 0) botao(o, "cmdProx")->click();
                const QList<qv::DrawnText> t = qv::WindowDrawingSeam::texts(o);
                // Every screen draws the heading in Courier at (15, 10) and then a rule of 40
                // dashes. The lines follow from y = 15 in steps of 3.
                QCOMPARE(t[0].text, QStringLiteral("Erro                     RM         Lote"));
                QCOMPARE(t[0].x, 15.0);
                QCOMPARE(t[0].y, 10.0);
                QCOMPARE(t[0].font, QStringLiteral("Courier"));
                QCOMPARE(t[1].text, QString(40, QLatin1Char('-')));
                QVERIFY(t[1].y > 10);
                vistas << int(t.size()) - 2;
                for (int i = 2; i < t.size(); ++i) QCOMPARE(t[i].y, 15.0 + 3 * (i - 2));
                if (p == 0) QVERIFY(botao(o, "cmdProx")->isEnabled());
            }
            // After the last screen Próximo must be disabled.
            ultimaHabilitada = botao(o, "cmdProx")->isEnabled();
            o->unload();
        });
        Ocorrencias::mostra(linhas);
        QCOMPARE(vistas, paginas);
        QVERIFY(!ultimaHabilitada);
    }

    // The printed occurrences describe the posted batch: nothing of it changes before the window
    // closes.
    void ocorrenciasImpressasDoLotePostado() {
        // RM 675 already has a bimester-2 grade, so posting "2º" gives one occurrence. Its
        // printout lists the batch header lines between y = 20 and 40.
        notaExistente(675, 2);
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            qv::FormsSeam::onModal(QStringLiteral("Ocorrencias"), [](qv::FormWindow *o) { botao(o, "cmdImprime")->click(); });
            botao(w, "cmdGrava")->click();
        }, kTurma, QStringLiteral("2º"), QStringLiteral("2002"));
        const qv::PrintJob job = PrinterSeam::lastJob();
        QStringList cabecalho;
        for (const qv::PrintItem &i : job.onPage(1))
            if (i.kind == qv::PrintItem::Text && i.y >= 20 && i.y <= 40) cabecalho << i.text;
        QCOMPARE(cabecalho.size(), 5);
        QCOMPARE(cabecalho[0], QStringLiteral("  Ano letivo.......: 2002"));
        QCOMPARE(cabecalho[1], QStringLiteral("  Bimestre.........: 2º"));
        QCOMPARE(cabecalho[2], QStringLiteral("  Turma............: ") + kTurma);
        QVERIFY2(cabecalho[3].startsWith(QStringLiteral("  Disciplina.......: 07-")), qPrintable(cabecalho[3]));
        QCOMPARE(cabecalho[4], QStringLiteral("  Aulas dadas......: 40"));
        QVERIFY(job.findText(QStringLiteral("  Qtde: 1")));
    }

    // The batch listing and the occurrences print the batch as the typing window shows it,
    // item for item as recorded.
    void impressosDoLoteComoGravados() {
        notaExistente(675, 2);
        naDigitacao([&](AtualizaNotas *w) {
            loteChecado(w);
            botao(w, "cmdLista")->click();
            qv::FormsSeam::onModal(QStringLiteral("Ocorrencias"), [](qv::FormWindow *o) { botao(o, "cmdImprime")->click(); });
            botao(w, "cmdGrava")->click();
        }, kTurma, QStringLiteral("2º"), QStringLiteral("2002"));
        // The batch listing is the first job and the occurrences printout the second. Each is
        // compared with its recorded job.
        const QList<qv::PrintJob> jobs = PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QVTEST_TRABALHO_GRAVADO(jobs[0], "327f7a0fd4035171d323a1971b2e4371ac2a1319");
        QVTEST_TRABALHO_GRAVADO(jobs[1], "efa3b683a9aa82ea87592cf494243aa17c5a06cc");
    }

    void ocorrenciasImpressas() {
        QStringList linhas;
        for (int i = 0; i < 60; ++i) linhas << QStringLiteral("linha %1").arg(i);
        bool fechou = false;
        qv::FormsSeam::onModal(QStringLiteral("Ocorrencias"), [&](qv::FormWindow *o) {
            QPointer<qv::FormWindow> janela(o);
            // Only the first print fails. The window stays open after it and closes after the
            // second, successful print.
            PrinterSeam::failNext();
            botao(o, "cmdImprime")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
            QVERIFY(o->loaded());
            botao(o, "cmdImprime")->click();
            fechou = !o->loaded();
        });
        Ocorrencias::mostra(linhas);
        QVERIFY(fechou);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        // Printed occurrences put the date at y = 15, column heads at x 5, 40 and 53 on y = 50,
        // and a rule at y = 54.
        QCOMPARE(textosEm(job, 1, 15).first().text, QStringLiteral("  Data emissão.....: 06/05/2002"));
        QCOMPARE(textosEm(job, 1, 40).first().x, 5.0);
        QList<double> xs;
        for (const qv::PrintItem &i : textosEm(job, 1, 50)) xs << i.x;
        QCOMPARE(xs, (QList<double>{5, 40, 53}));
        QCOMPARE(textosEm(job, 1, 54).first().text.left(5), QStringLiteral("-----"));
        QCOMPARE(textosEm(job, 1, 58).first().text, QStringLiteral("linha 0"));
        QCOMPARE(textosEm(job, 1, 258).first().text, QStringLiteral("linha 50"));
        QCOMPARE(textosEm(job, 2, 58).first().text, QStringLiteral("linha 51"));
        QCOMPARE(textosEm(job, 2, 90).first().text, QStringLiteral("linha 59"));
        QCOMPARE(textosEm(job, 2, 15).size(), 1);   // the header again
        const qv::PrintItem *qtde = job.findText(QStringLiteral("  Qtde: 60"));
        QVERIFY(qtde && qtde->page == 2 && qtde->y == 98);
    }

private:
    int digitacaoDestaCopia() {
        // Counts the digitacao rows recorded under this running copy's id.
        return escalar(QStringLiteral("Select Count(*) From digitacao Where Copia = ?"), {qv::RunningCopy::id()}).toInt();
    }
};

QTEST_MAIN(TestGravacao)
#include "test_gravacao.moc"
