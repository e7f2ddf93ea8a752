// Planning each class's move into next year's class.
#include "EscolaRemanejamento.h"

#include "platform/database/DatabaseSeam.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/printing/Printer.h"

#include <QtTest>

using namespace qvtest;

// Each test opens the RemTurmas window over the escola2004 data; the static helpers work the
// window's widgets by object name.
class TestRemTurmas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // findText returns -1 for a label that is not listed, and that clears the selection, so a
    // wrong label builds nothing and does not fail here.
    static void escolhe(qv::FormWindow *w, const QString &origem, const QString &destino) {
        QComboBox *o = lista(w, QStringLiteral("cboTurmaOrigem"));
        QComboBox *d = lista(w, QStringLiteral("cboTurmaNova"));
        o->setCurrentIndex(o->findText(origem));
        d->setCurrentIndex(d->findText(destino));
    }
    // Command1 builds the grid of students for the chosen origin, and cmdConfirma stores it as the
    // plan.
    static void monta(qv::FormWindow *w) { botao(w, QStringLiteral("Command1"))->click(); }
    static void processa(qv::FormWindow *w) { botao(w, QStringLiteral("cmdConfirma"))->click(); }

    // The grid's student rows as "RM|NOME|Nº".
    static QStringList linhas(qv::FormWindow *w) {
        // Row 0 is the header and columns 1 to 3 hold RM, name and roll number. Empty rows join to
        // "||" and are dropped, so padding rows of the grid never show up.
        auto *g = w->findChild<qv::DisplayGrid *>(QStringLiteral("grade"));
        QStringList out;
        for (int r = 1; r < g->rows(); ++r) {
            const QString l = g->textMatrix(r, 1) + QLatin1Char('|') + g->textMatrix(r, 2) + QLatin1Char('|') + g->textMatrix(r, 3);
            if (l != QLatin1String("||")) out << l;
        }
        return out;
    }

    // A failed QVERIFY here returns only from naJanela; the test goes on running, but it is
    // already marked as failed.
    void naJanela(const std::function<void(qv::FormWindow *)> &acao) {
        QVERIFY(abre(QStringLiteral("RemTurmas"), acao));
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escola2004(*fx);
    }
    void cleanup() { fx.reset(); }

    // This test walks the whole flow: Confirm stays disabled until the grid is built, then it
    // stores the plan and prints. The window then moves the origin to the destination, and
    // building the same origin again is refused.
    void listsStoresAndPrintsTheClass() {
        naJanela([](qv::FormWindow *w) {
            QVERIFY(!botao(w, QStringLiteral("cmdConfirma"))->isEnabled());
            QComboBox *nova = lista(w, QStringLiteral("cboTurmaNova"));
            // The last destination is the graduates' entry, labelled with the year in txtAno.
            QCOMPARE(nova->itemText(nova->count() - 1), QStringLiteral("99 - Formandos 2004"));
            escolhe(w, T05, T07);
            monta(w);
            // Roll numbers come back padded to two places with a blank, in roll order.
            QCOMPARE(linhas(w), (QStringList{QStringLiteral("12|Carla Dias| 1"), QStringLiteral("364|Gil Ramos| 2"),
                                             QStringLiteral("15|Hugo Alves| 3")}));
            qv::MessageBoxSeam::queue(qv::mb::Yes);
            processa(w);
            QVERIFY(!botao(w, QStringLiteral("cmdConfirma"))->isEnabled());
            QVERIFY(linhas(w).isEmpty());
            QCOMPARE(lista(w, QStringLiteral("cboTurmaOrigem"))->currentText(), T07);
            lista(w, QStringLiteral("cboTurmaOrigem"))->setCurrentIndex(lista(w, QStringLiteral("cboTurmaOrigem"))->findText(T05));
            monta(w);
        });
        // The print question, the end of printing, the end of the process and the refusal on
        // rebuilding come in this order.
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 (QStringList{QStringLiteral(" Imprimir Resultado do Processo? "), QStringLiteral("Fim da impressão."),
                              QStringLiteral("Fim do processo."), QStringLiteral("Turma origem já foi remanejada!")}));
        // One row per moved student, in grid order. The 5 and 7 match the chosen classes, 2004 is
        // the year, and the first column is the RM.
        QCOMPARE(plano(*fx), (QStringList{QStringLiteral("12 5 7 1 2004 0"), QStringLiteral("364 5 7 2 2004 0"),
                                          QStringLiteral("15 5 7 3 2004 0")}));

        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Listagem dos alunos - Novas Turmas"));
        QVERIFY(titulo);
        QCOMPARE(titulo->x, 65.0);
        QCOMPARE(titulo->y, 1.0);
        QCOMPARE(titulo->font, QStringLiteral("Verdana"));
        QVERIFY(job.findText(QStringLiteral("Qtde: 03")));
        // The summary line is matched exactly, blanks included.
        QVERIFY(job.findText(QStringLiteral("           Processados: 00010                Transferidos: 00003                    "
                                            "Não Transferidos: 00001")));
        const QStringList t = job.texts();
        // The heading of the list of students not moved is preceded by 80 blanks. Davi (RM 21),
        // who is held back, follows it, and Ivo appears nowhere in the print.
        const int relacao = t.indexOf(QString(80, QLatin1Char(' ')) + QStringLiteral("Relação de Alunos não transferidos"));
        QVERIFY(relacao > 0);
        QVERIFY(t.indexOf(QString(18, QLatin1Char(' ')) + QStringLiteral("Davi Souza- RM:  21")) > relacao);
        QVERIFY(!t.join(QLatin1Char('\n')).contains(QStringLiteral("Ivo")));
    }

    void noToPrintingStillStoresThePlan() {
        naJanela([](qv::FormWindow *w) {
            escolhe(w, T08, QStringLiteral("99 - Formandos 2004"));
            monta(w);
            qv::MessageBoxSeam::queue(qv::mb::No);
            processa(w);
            QVERIFY(linhas(w).isEmpty());
        });
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Fim do processo."));
        QCOMPARE(plano(*fx).size(), 3);
        QVERIFY(plano(*fx).first().startsWith(QStringLiteral("50 8 99 1")));
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    // T03 is left with exactly the 48 new students, so Aluno00 to Aluno46 fill page 1. Aluno47
    // opens page 2 at y 30, below a repeated header in Verdana 10.
    void fortySevenRowsFillAPage() {
        for (int i = 0; i < 48; ++i)
            novoAluno(*fx, 500 + i, QStringLiteral("Aluno%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Silva"), T03, QString());
        fx->exec(QStringLiteral("Delete From tblCadastro Where Turma = ? And Rm < 500"), {T03});
        naJanela([](qv::FormWindow *w) {
            escolhe(w, T03, T05);
            monta(w);
            qv::MessageBoxSeam::queue(qv::mb::Yes);
            processa(w);
        });
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        const qv::PrintItem *ultimoDaPagina = job.findText(QStringLiteral("Aluno46 Silva"));
        const qv::PrintItem *primeiroDaSeguinte = job.findText(QStringLiteral("Aluno47 Silva"));
        QVERIFY(ultimoDaPagina && primeiroDaSeguinte);
        QCOMPARE(ultimoDaPagina->page, 1);
        QCOMPARE(primeiroDaSeguinte->page, 2);
        QCOMPARE(primeiroDaSeguinte->y, 30.0);
        for (const qv::PrintItem &it : job.onPage(2)) {
            if (it.kind != qv::PrintItem::Text || it.y >= 30) continue;
            QCOMPARE(it.font, QStringLiteral("Verdana"));
            QCOMPARE(it.size, 10.0);
        }
        QVERIFY(job.findText(QStringLiteral("Qtde: 48")));
    }

    // Davi (RM 21) is held back only when his outcome is "reprovado", ignoring case and outer
    // blanks, and its year is the planning year 2004.
    void heldBackIsTheYearsReprovado_data() {
        QTest::addColumn<QString>("situacao");
        QTest::addColumn<int>("ano");
        QTest::addColumn<bool>("retido");
        QTest::newRow("minúsculas e brancos") << " reprovado " << 2004 << true;
        QTest::newRow("maiúsculas") << "REPROVADO" << 2004 << true;
        QTest::newRow("recuperação") << "Recuperação" << 2004 << false;
        QTest::newRow("outro ano") << "Reprovado" << 2003 << false;
    }
    void heldBackIsTheYearsReprovado() {
        QFETCH(QString, situacao);
        QFETCH(int, ano);
        QFETCH(bool, retido);
        fx->exec(QStringLiteral("Update Situacao Set Situacao = ?, Ano = ? Where Rm = 21"), {situacao, ano});
        naJanela([&](qv::FormWindow *w) {
            escolhe(w, T05, T07);
            monta(w);
            // When he is not held back he takes roll 2 and the grid has 4 rows; when he is held
            // back it has 3.
            QCOMPARE(linhas(w).contains(QStringLiteral("21|Davi Souza| 2")), !retido);
            QCOMPARE(linhas(w).size(), retido ? 3 : 4);
        });
    }

    // Years that are empty, contain letters or have two digits give "Ano inválido.": no grid is
    // built and Confirm stays disabled.
    void theYearIsChecked_data() {
        QTest::addColumn<QString>("ano");
        QTest::newRow("vazio") << "";
        QTest::newRow("letras") << "20a4";
        QTest::newRow("dois dígitos") << "04";
    }
    void theYearIsChecked() {
        QFETCH(QString, ano);
        naJanela([&](qv::FormWindow *w) {
            caixa(w, QStringLiteral("txtAno"))->setText(ano);
            escolhe(w, T05, T07);
            monta(w);
            QVERIFY(linhas(w).isEmpty());
            QVERIFY(!botao(w, QStringLiteral("cmdConfirma"))->isEnabled());
        });
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Ano inválido.")});
    }

    // A year with no closing asks before building. No leaves the grid empty; Yes builds it with
    // all 4 students.
    void aYearNotClosedIsAskedFirst() {
        naJanela([](qv::FormWindow *w) {
            caixa(w, QStringLiteral("txtAno"))->setText(QStringLiteral("2005"));
            QComboBox *nova = lista(w, QStringLiteral("cboTurmaNova"));
            QCOMPARE(nova->itemText(nova->count() - 1), QStringLiteral("99 - Formandos 2005"));
            escolhe(w, T05, T07);
            qv::MessageBoxSeam::queue(qv::mb::No);
            monta(w);
            QVERIFY(linhas(w).isEmpty());
            qv::MessageBoxSeam::queue(qv::mb::Yes);
            monta(w);
            // Without outcomes of 2005 nobody is held back.
            QCOMPARE(linhas(w).size(), 4);
        });
        QCOMPARE(qv::MessageBoxSeam::texts().first(), QStringLiteral("Não há fechamento do ano 2005. Deseja continuar?"));
    }

    // planeja stores T05 to class 8 between building and confirming, as another copy would.
    // Confirm then refuses, and the 3 rows going to 8 stay.
    void anotherCopyPlannedTheClassMeanwhile() {
        naJanela([](qv::FormWindow *w) {
            escolhe(w, T05, T07);
            monta(w);
            planeja(T05, 8);
            processa(w);
            QVERIFY(!botao(w, QStringLiteral("cmdConfirma"))->isEnabled());
        });
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Turma origem já foi remanejada!"));
        QCOMPARE(plano(*fx).size(), 3);
        QVERIFY(plano(*fx).first().startsWith(QStringLiteral("12 5 8 1")));
    }

    // Writes to RemGeral fail after the first one; no row of the class is left, and Confirm stays
    // enabled for another try.
    void aWriteFailureStoresNoRowOfTheClass() {
        naJanela([](qv::FormWindow *w) {
            escolhe(w, T05, T07);
            monta(w);
            qv::DatabaseSeam::failWriteAfter(QStringLiteral("RemGeral"), 1);
            processa(w);
            QVERIFY(botao(w, QStringLiteral("cmdConfirma"))->isEnabled());
        });
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(plano(*fx).isEmpty());
    }

    // Clearing with Yes deletes only 2004's plan. Once every row is marked as applied, both
    // clearing 2003 and building for 2003 are refused with the same message.
    void clearingDeletesOnlyAnUnappliedPlan() {
        planeja(T05, 7);
        planeja(T05, 7, 2003);
        naJanela([](qv::FormWindow *w) {
            qv::MessageBoxSeam::queue(qv::mb::Yes);
            botao(w, QStringLiteral("cmdLimpa"))->click();
            QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Apagar o remanejamento de 2004?"));
        });
        QCOMPARE(plano(*fx).size(), 3);   // 2003's
        fx->exec(QStringLiteral("Update RemGeral Set Aplicado = ?"), {true});
        naJanela([](qv::FormWindow *w) {
            caixa(w, QStringLiteral("txtAno"))->setText(QStringLiteral("2003"));
            botao(w, QStringLiteral("cmdLimpa"))->click();
            escolhe(w, T08, T07);
            monta(w);
        });
        // mid(1) skips the first question, "Apagar o remanejamento de 2004?".
        QCOMPARE(qv::MessageBoxSeam::texts().mid(1),
                 (QStringList{QStringLiteral("O remanejamento de 2003 já foi aplicado."),
                              QStringLiteral("O remanejamento de 2003 já foi aplicado.")}));
        QCOMPARE(plano(*fx).size(), 3);
    }

    // Each class stored asks whether the year's plan was applied: the answer comes from an index
    // of the year and the mark, not from reading every row of the year planned so far.
    void appliedYearIsAskedThroughAnIndex() {
        planeja(T03, 5, 2003);
        QStringList planos;
        // The callback holds a reference to the local list, so tracing is switched off at 412,
        // before the list goes out of scope.
        qv::DatabaseSeam::tracePlans([&](const QString &sql, const QString &plano) { planos << sql + QStringLiteral(" => ") + plano; });
        planeja(T05, 7);
        PlanoTurmas::estado(banco(), 2004, 8, 9);
        PlanoTurmas::recusaDoPlano(banco(), 2004);
        qv::DatabaseSeam::tracePlans({});
        int perguntas = 0;
        for (const QString &p : std::as_const(planos)) {
            // Only statements that ask by year and the applied mark are counted, and the plan of
            // each must use the index on both columns.
            if (!p.contains(QStringLiteral("Ano = ? And Aplicado = ?"), Qt::CaseInsensitive)) continue;
            ++perguntas;
            QVERIFY2(p.contains(QStringLiteral("Ano=? AND Aplicado=?")), qPrintable(p));
        }
        // planeja, estado and recusaDoPlano each ask at least once, so fewer than 3 means some of
        // them read the rows instead.
        QVERIFY2(perguntas >= 3, qPrintable(planos.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestRemTurmas)
#include "test_remturmas.moc"
