// Every paper prints a stored name as the office sees it (Padrao::nomeCompleto): a class whose
// names another program stored with blanks or a zero-width space before them, or with no surname.
#include "support/Escola.h"
#include "support/Janelas.h"
#include "support/TurmaDeOutroPrograma.h"

#include "platform/basics/Environment.h"
#include "platform/database/RunningCopy.h"
#include "platform/printing/Printer.h"
#include "platform/windows/MessageBox.h"

#include <QDir>
#include <QImage>
#include <QtTest>

using namespace qvtest;

namespace {

// This is the class label chosen in the combo boxes. It is also the label turmaDeOutroPrograma
// stores the names under.
const QString Turma = QStringLiteral("03 - 5ª Série A");

// If the text is among the items, that item is selected. Otherwise the text is typed into the
// combo box's edit field.
void escolhe(QWidget *w, const QString &nome, const QString &texto) {
    QComboBox *c = lista(w, nome);
    const int i = c->findText(texto);
    if (i >= 0) c->setCurrentIndex(i);
    else c->setEditText(texto);
}

// "&Histórico" of the student window: the help box confirmed, then the front printed.
void imprimeHistorico(Aluno *a) {
    // Both handlers are registered before the toolbar action, because FuncObs and DefHistorico
    // open modally inside trigger() and would otherwise wait.
    qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [](qv::FormWindow *w) { botao(w, QStringLiteral("cmdConfirma"))->click(); });
    qv::FormsSeam::onModal(QStringLiteral("DefHistorico"),
                           [](qv::FormWindow *w) { botao(w, QStringLiteral("cmdImprime"))->click(); });
    qv::FormsSeam::toolbarButton(a, QStringLiteral("G"))->trigger();
}

}  // namespace

class TestNomeCompleto : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Prints the paper as the office does; Zélia (RM 1) is the student shown where one is.
    void imprime(const QString &papel) {
        // Each branch fills the same choices the office would (class 03, year 2004, 1st bimester)
        // and then confirms. The bimonthly record is shown modeless, so its window is filled
        // directly.
        if (papel == QLatin1String("EmAtaBimestral")) {
            qv::FormWindow *w = qv::Forms::load(papel);
            QVERIFY(w && qv::Forms::showModeless(w));
            escolhe(w, QStringLiteral("cboTurma"), Turma);
            escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
            escolhe(w, QStringLiteral("cboBimestre"), QStringLiteral("1º "));
            botao(w, QStringLiteral("cmdConfirma"))->click();
        } else if (papel == QLatin1String("EmAtasFinal")) {
            abre(papel, [](qv::FormWindow *w) {
                escolhe(w, QStringLiteral("cboTurma"), Turma);
                escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                botao(w, QStringLiteral("cmdConfirma"))->click();
            });
        } else if (papel == QLatin1String("RelNotas")) {
            abre(papel, [](qv::FormWindow *w) {
                escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                escolhe(w, QStringLiteral("cboBimestre"), QStringLiteral("1º "));
                escolhe(w, QStringLiteral("cboTurmaInicial"), Turma);
                escolhe(w, QStringLiteral("cboTurmaFinal"), Turma);
                botao(w, QStringLiteral("cmdConfirma"))->click();
            });
        } else if (papel == QLatin1String("emissaoBoletim")) {
            // The queued Yes answers the message box the emission asks, so the printing goes
            // ahead.
            qv::MessageBoxSeam::queue(qv::mb::Yes);   // print them
            qv::FormsSeam::onModal(QStringLiteral("SelecBol"), [](qv::FormWindow *s) {
                caixa(s, QStringLiteral("txtN1"))->setText(QStringLiteral("1"));
                caixa(s, QStringLiteral("txtN2"))->setText(QStringLiteral("6"));
                botao(s, QStringLiteral("Command1"))->click();
            });
            qv::FormsSeam::onModal(papel, [](qv::FormWindow *d) {
                escolhe(d, QStringLiteral("cboTurma"), Turma);
                escolhe(d, QStringLiteral("cboBimestre"), QStringLiteral("1º "));
                escolhe(d, QStringLiteral("cboAno"), QStringLiteral("2004"));
                botao(d, QStringLiteral("cmdConfirma"))->click();
            });
            // The empty handler lets the preview window return at once. Opening it is what starts
            // the printing set up above.
            qv::FormsSeam::onModal(QStringLiteral("Visualiza"), [](qv::FormWindow *) {});
            qv::Forms::showModal(QStringLiteral("Visualiza"));
        } else if (papel == QLatin1String("frmServicos")) {
            abre(papel, [](qv::FormWindow *w) {
                escolhe(w, QStringLiteral("cboTurma"), Turma);
                escolhe(w, QStringLiteral("cboDia"), QStringLiteral("05"));
                // One instalment is inserted before printing, and the window is unloaded so it
                // does not stay open.
                lista(w, QStringLiteral("cboMensN"))->setEditText(QStringLiteral("1"));
                botao(w, QStringLiteral("cmdInsere"))->click();
                botao(w, QStringLiteral("cmdImprime"))->click();
                w->unload();
            });
        } else {
            // The other papers start from the student window of RM 1. It must open, or the paper
            // cannot be reached.
            Aluno *a = mostraAluno(1);
            QVERIFY(a);
            if (papel == QLatin1String("BoletimAvulso")) {
                qv::FormsSeam::onModal(papel, [](qv::FormWindow *w) {
                    escolhe(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
                    escolhe(w, QStringLiteral("cboBimestre"), QStringLiteral("1º "));
                    botao(w, QStringLiteral("cmdConfirma"))->click();
                });
                acao(a, QStringLiteral("mnuBol"))->trigger();
            } else if (papel == QLatin1String("DefHistorico")) {
                imprimeHistorico(a);
            } else {
                // Any paper not named above is opened and printed with its cmdImprime button.
                abre(papel, [](qv::FormWindow *w) { botao(w, QStringLiteral("cmdImprime"))->click(); });
            }
        }
    }

private slots:
    // The clock is set to 2004 to match the year chosen on every paper. Class 3 gets six students,
    // and each has a bimester mark, a final mark and a situation in discipline 1. RM 1 also gets
    // one unpaid debt, for the statement.
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        qv::Clock::setFixed(QDateTime(QDate(2004, 12, 10), QTime(10, 0)));
        turma(*fx, 3, QStringLiteral("5ª Série A"), 6);
        fx->exec(QStringLiteral("Insert Into tblDisciplinas (discodigo, disNomeResumido, Sequencia, Nome) "
                                "Values (1, 'Port', 1, 'Português')"));
        turmaDeOutroPrograma(*fx, Turma);
        for (int rm = 1; rm <= 6; ++rm) {
            fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, "
                                    "Aulas, Lote) Values (?, 1, 1, 2004, 7.5, 1, 40, 1)"),
                     {rm});
            fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, "
                                    "Lote, Situacao) Values (?, 1, 2004, 7.5, 1, 160, 2, 'Aprovado')"),
                     {rm});
            fx->exec(QStringLiteral("Insert Into Situacao (Rm, Ano, Situacao) Values (?, 2004, 'Aprovado')"), {rm});
        }
        fx->exec(QStringLiteral("Insert Into Debitos (Rm, DtLancto, Historico, Vcto, Valor, Pago) "
                                "Values (1, '2004-03-01', 'mensalidade', '2004-03-10', 25050, 0)"));
        QDir(fx->path()).mkpath(QStringLiteral("imagens"));
        QImage logo(38, 38, QImage::Format_RGB32);
        logo.fill(Qt::black);
        // The image is saved in PNG format under the logo.gif name, and the save must succeed.
        QVERIFY(logo.save(fx->path() + QStringLiteral("/imagens/logo.gif"), "PNG"));
    }
    // Every window is unloaded before the folder goes away, and the running-copy hold is released
    // for the next test.
    void cleanup() {
        descarregaTudo();
        fx.reset();
        qv::RunningCopySeam::release();
    }

    // Each paper prints the names as seen ("04 - Zélia Prado", "Aluno(a): Zélia Prado"), never
    // a blank before, after or doubled, nor the zero-width space.
    void papersPrintNamesAsSeen_data() {
        QTest::addColumn<QString>("papel");
        QTest::addColumn<QStringList>("impressos");
        QTest::newRow("ata bimestral") << "EmAtaBimestral"
                                       << QStringList{"04 - Zélia Prado", "05 - Álvaro Moreira", "06 - Iara"};
        QTest::newRow("ata final") << "EmAtasFinal" << QStringList{"04 - Zélia Prado", "05 - Álvaro Moreira", "06 - Iara"};
        QTest::newRow("relação de notas") << "RelNotas" << QStringList{"Zélia", "Álvaro", "Iara"};
        QTest::newRow("boletins da turma")
            << "emissaoBoletim" << QStringList{"Zélia Prado", "Nome: Zélia Prado", "Álvaro Moreira", "Iara", "Nome: Iara"};
        QTest::newRow("boletim avulso") << "BoletimAvulso" << QStringList{"Zélia Prado", "Nome: Zélia Prado"};
        QTest::newRow("frente do histórico") << "DefHistorico" << QStringList{"Zélia Prado"};
        QTest::newRow("boletos") << "frmServicos" << QStringList{"Zélia Prado", "Álvaro Moreira", "Iara"};
        QTest::newRow("extrato de débitos") << "frmExtSdoDev" << QStringList{"Aluno(a): Zélia Prado"};
    }
    void papersPrintNamesAsSeen() {
        QFETCH(QString, papel);
        QFETCH(QStringList, impressos);
        // Clearing first means only this paper's jobs are counted.
        qv::PrinterSeam::clear();
        imprime(papel);
        QStringList textos;
        // Some papers print several jobs, so the texts of all jobs are checked together.
        for (const qv::PrintJob &job : qv::PrinterSeam::jobs()) textos += job.texts();
        QVERIFY2(!textos.isEmpty(), "nada foi impresso");
        for (const QString &nome : std::as_const(impressos)) QVERIFY2(textos.contains(nome), qPrintable(nome));
        // A zero-width space (U+200B), a blank doubled before "Zélia" or a blank after "Iara" in
        // any text fails the row.
        for (const QString &t : std::as_const(textos))
            QVERIFY2(!t.contains(QChar(0x200B)) && !t.contains(QStringLiteral("  Zélia")) && !t.endsWith(QStringLiteral("Iara ")),
                     qPrintable(t));
    }
};

QTEST_MAIN(TestNomeCompleto)
#include "test_nomecompleto.moc"
