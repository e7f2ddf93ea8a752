// Without a printer each paper becomes a PDF named after what it holds and whom it is for, as
// the office finds it in the folder: each printout run as the office runs it, its file's name
// read back.
#include "finance/BoletosTeste.h"
#include "results/AtaTeste.h"
#include "transcripts/HistoricoTeste.h"
#include "turnover/EscolaRemanejamento.h"
#include "turnover/ListasTeste.h"

#include "platform/printing/Printer.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace qvtest;

namespace {

// The school of the tests: one class, two students of it (one born in March), their subjects
// and final grades of 2004, a teacher, a neighbourhood, a profession and a transfer.
void escola(ProgramFolderFixture &fx) {
    // The class name set here reappears in the expected PDF names: "5ª Série A" becomes
    // "5a-serie-a" in "ata-final-5a-serie-a-2004", so the ordinal sign turns into "a", the accent
    // is dropped, spaces become hyphens and letters go lower case.
    turma(fx, 3, QStringLiteral("5ª Série A"), 2);
    ata::disciplina(fx, 1, QStringLiteral("Mat"));
    // Ana Lima (Rm 101) is what "check-list-ana-lima" and "declaracao-de-transferencia-ana-lima"
    // are named after, and her March birth date is what lets the birthday list come out as
    // "aniversariantes-de-marco".
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, Data_Nasc) "
                           "Values (101, 'Ana', 'Lima', ?, '01', 'Ativo', ?)"),
            {ata::kTurma, QDate(2015, 3, 2)});
    ata::alunoNaTurma(fx, 102, QStringLiteral("Beto"), QStringLiteral("Souza"), QStringLiteral("02"));
    // All the grades are of 2004, the year typed or chosen by the apuração, notas and ata rows,
    // and the year that ends their expected names.
    ata::nota(fx, {101, 1, 6.0, 0, 160, 50, 2004, 0});
    ata::nota(fx, {102, 1, 7.5, 0, 160, 50, 2004, 0});
    ata::nota(fx, {101, 1, 6.5, 0, 40, 51, 2004, 1});
    // The single teacher row is what "ficha-do-professor-carla-reis" is named after.
    fx.exec(QStringLiteral("Insert Into tblProfessores (proNome) Values ('Carla Reis')"));
    fx.exec(QStringLiteral("Insert Into tblBairros (baiNome) Values ('Centro')"));
    fx.exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values ('Pedreiro')"));
    // The transfer date lies inside the range typed for the transfer report, so that report has a
    // row to print.
    fx.exec(QStringLiteral("Insert Into Transferencias (Rm, Dttransf, Motivo, Turma) Values (101, ?, 'Mudança', '03')"),
            {QDate(2004, 5, 10)});
}

// Each printout as the office starts it, in the school of the tests (escola) unless it says.
const QMap<QString, std::function<void(ProgramFolderFixture &)>> &impressos() {
    // Built once on the first call and shared by every data row. Its keys must match the
    // "impresso" column exactly, accents included; the test checks for the key before calling it,
    // because value() on a missing key gives an empty std::function.
    static const QMap<QString, std::function<void(ProgramFolderFixture &)>> m = {
        {QStringLiteral("bairros"), [](ProgramFolderFixture &) { qv::Forms::runCommand(QStringLiteral("ListaBairros")); }},
        {QStringLiteral("profissões"), [](ProgramFolderFixture &) { qv::Forms::runCommand(QStringLiteral("ListaProfissoes")); }},
        {QStringLiteral("alunos"), [](ProgramFolderFixture &) { imprimeLista(QStringLiteral("RelAlunos")); }},
        {QStringLiteral("alunos por turma"), [](ProgramFolderFixture &) { imprimeLista(QStringLiteral("RelAluTurmas")); }},
        {QStringLiteral("aniversariantes"),
         [](ProgramFolderFixture &) {
             imprimeLista(QStringLiteral("Aniversario"),
                          [](qv::FormWindow *w) { lista(w, QStringLiteral("Combo2"))->setCurrentIndex(2); });
         }},
        {QStringLiteral("apuração"),
         [](ProgramFolderFixture &) {
             abre(QStringLiteral("Apuracao"), [](qv::FormWindow *w) {
                 poeTexto(w, QStringLiteral("txtAno"), QStringLiteral("2004"));
                 poeTexto(w, QStringLiteral("txtNotaMin"), QStringLiteral("5"));
                 poeTexto(w, QStringLiteral("txtNotaMax"), QStringLiteral("10"));
                 botao(w, QStringLiteral("cmdConfirma"))->click();
             });
         }},
        {QStringLiteral("ata final"),
         [](ProgramFolderFixture &) {
             abre(QStringLiteral("EmAtasFinal"), [](qv::FormWindow *w) {
                 ata::escolhe(w, QStringLiteral("cboTurma"), ata::kTurma);
                 ata::escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                 ata::confirma(w);
             });
         }},
        {QStringLiteral("notas"),
         [](ProgramFolderFixture &) {
             abre(QStringLiteral("RelNotas"), [](qv::FormWindow *w) {
                 poeTexto(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                 // The expected name "notas-finais-2004" ties the bimester at index 4 to the final
                 // grades, and the year typed to its last part.
                 lista(w, QStringLiteral("cboBimestre"))->setCurrentIndex(4);
                 botao(w, QStringLiteral("cmdConfirma"))->click();
             });
         }},
        {QStringLiteral("transferências"),
         [](ProgramFolderFixture &) {
             abre(QStringLiteral("RelTransf"), [](qv::FormWindow *w) {
                 // The typed dates come back in the name with slashes turned into hyphens:
                 // "transferencias-de-01-05-2004-a-31-05-2004".
                 poeTexto(w, QStringLiteral("txtData1"), QStringLiteral("01/05/2004"));
                 poeTexto(w, QStringLiteral("txtData2"), QStringLiteral("31/05/2004"));
                 botao(w, QStringLiteral("cmdCancela"))->click();
             });
         }},
        {QStringLiteral("check-list"),
         [](ProgramFolderFixture &) {
             // Rm 101 is shown first, because the check-list command prints for the student on
             // screen, giving "check-list-ana-lima".
             mostraAluno(101);
             qv::Forms::runCommand(QStringLiteral("ImprimeCheckList"));
         }},
        {QStringLiteral("ficha do professor"),
         [](ProgramFolderFixture &) {
             // The window is loaded but never shown here, so its activation step is called by hand
             // before printing.
             qv::FormWindow *w = qv::Forms::load(QStringLiteral("RelProfessor"));
             w->formActivate();
             botao(w, QStringLiteral("cmdImprime"))->click();
         }},
        {QStringLiteral("ata bimestral"),
         [](ProgramFolderFixture &) {
             qv::FormWindow *w = qv::Forms::load(QStringLiteral("EmAtaBimestral"));
             // Shown modeless, so this lambda carries on filling the window instead of waiting for
             // it to close; "1º " is matched with its trailing space, and it comes back as "1o" in
             // "ata-do-1o-bimestre-5a-serie-a-2004".
             qv::Forms::showModeless(w);
             ata::escolhe(w, QStringLiteral("cboTurma"), ata::kTurma);
             ata::escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
             ata::escolhe(w, QStringLiteral("cboBimestre"), QStringLiteral("1º "));
             ata::confirma(w);
         }},
        {QStringLiteral("lotes digitados"),
         [](ProgramFolderFixture &) {
             // Both handlers are registered before showModal, since each runs only as its window
             // opens modal: ConsultaLotes gets the year and confirms, and the
             // ConsultaLotesDigitados window it opens then prints.
             qv::FormsSeam::onModal(QStringLiteral("ConsultaLotesDigitados"),
                                    [](qv::FormWindow *w) { botao(w, QStringLiteral("cmdImprime"))->click(); });
             qv::FormsSeam::onModal(QStringLiteral("ConsultaLotes"), [](qv::FormWindow *d) {
                 lista(d, QStringLiteral("cboAno"))->setEditText(QStringLiteral("2004"));
                 botao(d, QStringLiteral("cmdConfirma"))->click();
             });
             qv::Forms::showModal(QStringLiteral("ConsultaLotes"));
         }},
        {QStringLiteral("boletos"),
         [](ProgramFolderFixture &fx) {
             // This row adds its own payer to the fixture, on top of the school built in init,
             // before the lot is assembled and printed.
             boletos::pagante(fx, {121, QStringLiteral("Maria"), QStringLiteral("Da Silva")});
             abre(QStringLiteral("frmServicos"), [](qv::FormWindow *w) {
                 boletos::montaLote(w, boletos::kTurma, QStringLiteral("05"));
                 botao(w, QStringLiteral("cmdImprime"))->click();
                 w->unload();
             });
         }},
        {QStringLiteral("declaração de transferência"),
         [](ProgramFolderFixture &) {
             // The state is set on the shown student's window before the declaration opens. The
             // Yes answer is queued inside the handler, just before cmdConf, so it answers the
             // question asked on confirming.
             poeTexto(mostraAluno(101), QStringLiteral("cboEstado"), QStringLiteral("MT"));
             qv::FormsSeam::onModal(QStringLiteral("DecTransf"), [](qv::FormWindow *w) {
                 qv::MessageBoxSeam::queue(qv::mb::Yes);
                 botao(w, QStringLiteral("cmdConf"))->click();
             });
             mostraModal(QStringLiteral("DecTransf"));
         }},
        {QStringLiteral("histórico"),
         [](ProgramFolderFixture &fx) {
             disciplina(fx, QStringLiteral("Português"), 1, true, false);
             // The name comes from the student made by anaSouza, "historico-ana-souza", not from
             // escola's Ana Lima.
             noHistorico(anaSouza(fx), [](qv::FormWindow *def) { botao(def, QStringLiteral("cmdImprime"))->click(); });
         }},
        // The turnover's papers, in a school of its own.
        {QStringLiteral("novas turmas"),
         [](ProgramFolderFixture &fx) {
             // The classes of escola are deleted first, so that the turnover's own school from
             // escola2004 is the only one the window lists.
             fx.exec(QStringLiteral("Delete From tblTurmas"));
             escola2004(fx);
             abre(QStringLiteral("RemTurmas"), [](qv::FormWindow *w) {
                 lista(w, QStringLiteral("cboTurmaOrigem"))->setCurrentText(T05);
                 lista(w, QStringLiteral("cboTurmaNova"))->setCurrentText(T07);
                 botao(w, QStringLiteral("Command1"))->click();
                 qv::MessageBoxSeam::queue(qv::mb::Yes);
                 botao(w, QStringLiteral("cmdConfirma"))->click();
             });
         }},
        {QStringLiteral("constituição"),
         [](ProgramFolderFixture &fx) {
             fx.exec(QStringLiteral("Delete From tblTurmas"));
             escola2004(fx);
             planeja(T05, 7);
             // Both answers are queued before the window opens, so every question met on
             // confirming gets Yes.
             qv::MessageBoxSeam::queue({qv::mb::Yes, qv::mb::Yes});
             abre(QStringLiteral("Constituicao"), [](qv::FormWindow *w) { botao(w, QStringLiteral("cmdConf"))->click(); });
         }},
    };
    return m;
}

}  // namespace

// Each data row runs in a fresh program folder, so no PDF, row or window from one printout reaches
// the next.
class TestNomesDosPdfs : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        // The fixture and the school are rebuilt before every row, and the printer seam is turned
        // on so that printing makes a PDF job the test can read.
        fx = std::make_unique<ProgramFolderFixture>();
        escola(*fx);
        qv::PrinterSeam::enable(true);
    }
    void cleanup() {
        // Runs after every row, even a failed one: the clock is released and every window unloaded
        // before the fixture is dropped.
        qv::Clock::release();
        descarregaTudo();
        fx.reset();
    }

    // Each expected name shows the rules in use: lower case, accents and ordinal signs dropped
    // ("profissões" to "profissoes", "1º" to "1o"), and spaces and slashes turned into hyphens.
    void pdfNamedForWhatItHolds_data() {
        QTest::addColumn<QString>("impresso");
        QTest::addColumn<QString>("nome");   // the file's name up to its date
        QTest::newRow("bairros") << "bairros" << "bairros";
        QTest::newRow("profissões") << "profissões" << "profissoes";
        QTest::newRow("alunos") << "alunos" << "alunos-em-ordem-alfabetica";
        QTest::newRow("alunos por turma") << "alunos por turma" << "alunos-por-turma";
        QTest::newRow("aniversariantes") << "aniversariantes" << "aniversariantes-de-marco";
        QTest::newRow("apuração") << "apuração" << "apuracao-final-2004";
        QTest::newRow("ata final") << "ata final" << "ata-final-5a-serie-a-2004";
        QTest::newRow("notas") << "notas" << "notas-finais-2004";
        QTest::newRow("transferências") << "transferências" << "transferencias-de-01-05-2004-a-31-05-2004";
        QTest::newRow("check-list") << "check-list" << "check-list-ana-lima";
        QTest::newRow("ficha do professor") << "ficha do professor" << "ficha-do-professor-carla-reis";
        QTest::newRow("ata bimestral") << "ata bimestral" << "ata-do-1o-bimestre-5a-serie-a-2004";
        QTest::newRow("lotes digitados") << "lotes digitados" << "lotes-digitados-1o-bimestre-2004";
        QTest::newRow("novas turmas") << "novas turmas" << "novas-turmas-05-6a-serie-a";
        QTest::newRow("constituição") << "constituição" << "constituicao-das-turmas";
        QTest::newRow("boletos") << "boletos" << "boletos-1a-mensalidade";
        QTest::newRow("declaração de transferência") << "declaração de transferência"
                                                     << "declaracao-de-transferencia-ana-lima";
        QTest::newRow("histórico") << "histórico" << "historico-ana-souza";
    }
    void pdfNamedForWhatItHolds() {
        QFETCH(QString, impresso);
        QFETCH(QString, nome);
        QVERIFY2(impressos().contains(impresso), qPrintable(impresso));
        impressos().value(impresso)(*fx);
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        // When nothing was printed, the texts of the message boxes shown become the failure
        // message, since a box is what usually stopped the printout.
        QVERIFY2(!jobs.isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
        // Only the last job is checked, so a printout that makes more than one PDF is judged by
        // its final file.
        const QString arquivo = QFileInfo(jobs.last().pdfPath).fileName();
        // "<nome>-<yyyyMMdd>-<HHmmss>-<NNN>.pdf"
        static const QRegularExpression resto(QStringLiteral("^-\\d{8}-\\d{6}-\\d{3}\\.pdf$"));
        // The prefix check alone would accept "bairros-extra-12345678-123456-001.pdf". The
        // remainder must also be exactly "-12345678-123456-001.pdf" (8, 6 and 3 digits), so the
        // name has to end where the date begins.
        QVERIFY2(arquivo.startsWith(nome) && resto.match(arquivo.mid(nome.size())).hasMatch(), qPrintable(arquivo));
    }
};

QTEST_MAIN(TestNomesDosPdfs)
#include "test_nomesdospdfs.moc"
