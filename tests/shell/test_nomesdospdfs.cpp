// Without a printer each paper becomes a PDF named after what it holds and whom it is for, as
// the office finds it in the folder: each printout run as the office runs it, its file's name
// read back.
#include "results/AtaTeste.h"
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
    turma(fx, 3, QStringLiteral("5ª Série A"), 2);
    ata::disciplina(fx, 1, QStringLiteral("Mat"));
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, Data_Nasc) "
                           "Values (101, 'Ana', 'Lima', ?, '01', 'Ativo', ?)"),
            {ata::kTurma, QDate(2015, 3, 2)});
    ata::alunoNaTurma(fx, 102, QStringLiteral("Beto"), QStringLiteral("Souza"), QStringLiteral("02"));
    ata::nota(fx, {101, 1, 6.0, 0, 160, 50, 2004, 0});
    ata::nota(fx, {102, 1, 7.5, 0, 160, 50, 2004, 0});
    fx.exec(QStringLiteral("Insert Into tblProfessores (proNome) Values ('Carla Reis')"));
    fx.exec(QStringLiteral("Insert Into tblBairros (baiNome) Values ('Centro')"));
    fx.exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values ('Pedreiro')"));
    fx.exec(QStringLiteral("Insert Into Transferencias (Rm, Dttransf, Motivo, Turma) Values (101, ?, 'Mudança', '03')"),
            {QDate(2004, 5, 10)});
}

// Each printout as the office starts it.
const QMap<QString, std::function<void()>> &impressos() {
    static const QMap<QString, std::function<void()>> m = {
        {QStringLiteral("bairros"), [] { qv::Forms::runCommand(QStringLiteral("ListaBairros")); }},
        {QStringLiteral("profissões"), [] { qv::Forms::runCommand(QStringLiteral("ListaProfissoes")); }},
        {QStringLiteral("alunos"), [] { imprimeLista(QStringLiteral("RelAlunos")); }},
        {QStringLiteral("alunos por turma"), [] { imprimeLista(QStringLiteral("RelAluTurmas")); }},
        {QStringLiteral("aniversariantes"),
         [] {
             imprimeLista(QStringLiteral("Aniversario"),
                          [](qv::FormWindow *w) { lista(w, QStringLiteral("Combo2"))->setCurrentIndex(2); });
         }},
        {QStringLiteral("apuração"),
         [] {
             abre(QStringLiteral("Apuracao"), [](qv::FormWindow *w) {
                 poeTexto(w, QStringLiteral("txtAno"), QStringLiteral("2004"));
                 poeTexto(w, QStringLiteral("txtNotaMin"), QStringLiteral("5"));
                 poeTexto(w, QStringLiteral("txtNotaMax"), QStringLiteral("10"));
                 botao(w, QStringLiteral("cmdConfirma"))->click();
             });
         }},
        {QStringLiteral("ata final"),
         [] {
             abre(QStringLiteral("EmAtasFinal"), [](qv::FormWindow *w) {
                 ata::escolhe(w, QStringLiteral("cboTurma"), ata::kTurma);
                 ata::escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                 ata::confirma(w);
             });
         }},
        {QStringLiteral("notas"),
         [] {
             abre(QStringLiteral("RelNotas"), [](qv::FormWindow *w) {
                 poeTexto(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                 lista(w, QStringLiteral("cboBimestre"))->setCurrentIndex(4);
                 botao(w, QStringLiteral("cmdConfirma"))->click();
             });
         }},
        {QStringLiteral("transferências"),
         [] {
             abre(QStringLiteral("RelTransf"), [](qv::FormWindow *w) {
                 poeTexto(w, QStringLiteral("txtData1"), QStringLiteral("01/05/2004"));
                 poeTexto(w, QStringLiteral("txtData2"), QStringLiteral("31/05/2004"));
                 botao(w, QStringLiteral("cmdCancela"))->click();
             });
         }},
        {QStringLiteral("check-list"),
         [] {
             mostraAluno(101);
             qv::Forms::runCommand(QStringLiteral("ImprimeCheckList"));
         }},
        {QStringLiteral("ficha do professor"),
         [] {
             qv::FormWindow *w = qv::Forms::load(QStringLiteral("RelProfessor"));
             w->formActivate();
             botao(w, QStringLiteral("cmdImprime"))->click();
         }},
    };
    return m;
}

}  // namespace

class TestNomesDosPdfs : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escola(*fx);
        qv::PrinterSeam::enable(true);
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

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
    }
    void pdfNamedForWhatItHolds() {
        QFETCH(QString, impresso);
        QFETCH(QString, nome);
        impressos().value(impresso)();
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QVERIFY2(!jobs.isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
        const QString arquivo = QFileInfo(jobs.last().pdfPath).fileName();
        // "<nome>-<yyyyMMdd>-<HHmmss>-<NNN>.pdf"
        static const QRegularExpression resto(QStringLiteral("^-\\d{8}-\\d{6}-\\d{3}\\.pdf$"));
        QVERIFY2(arquivo.startsWith(nome) && resto.match(arquivo.mid(nome.size())).hasMatch(), qPrintable(arquivo));
    }
};

QTEST_MAIN(TestNomesDosPdfs)
#include "test_nomesdospdfs.moc"
