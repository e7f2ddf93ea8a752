// Cancelling a batch, batch maintenance and the correction of one student's grade.
#include "NotasDeTeste.h"

#include "platform/database/DatabaseSeam.h"
#include "platform/database/RunningCopy.h"

#include <QGroupBox>
#include <QRadioButton>

using namespace notas;
using qv::DataGridSeam;
using qv::MessageBoxSeam;

// Exercises the three batch windows through seams: "cancelaLote" deletes a batch's grades for one
// year, "frmAlteraNotas" loads a batch into a grid for checking and saving, and "AlteraNotas"
// corrects one student's grade. Each test gets a fresh program folder seeded by escolaPequena,
// writes its batches with postado or direct inserts, then registers a FormsSeam::onModal callback
// before Forms::showModal so the callback drives the window while it is open. Answers to
// confirmations must be queued on MessageBoxSeam before the window opens; every shown message text
// is recorded and compared afterwards. cleanup drops the database seam's injected failures and the
// running-copy id so no test leaks them into the next.
class TestManutencao : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Both helpers read a single value through the fixture; contagem serves for Count(*) and also
    // for single integer columns such as notFalta or Aulas.
    QVariant escalar(const QString &sql, const QVariantList &p = {}) { return fx->scalar(sql, p); }
    int contagem(const QString &sql, const QVariantList &p = {}) { return escalar(sql, p).toInt(); }

    // A posted batch: its register row and one grade per RM.
    void postado(int lote, const QList<int> &rms, const QString &bimestre = QStringLiteral("1"), int ano = 2002,
                 int disciplina = 7, const QVariant &aulas = 40) {
        // Turma is always 3 here; every grade row written below gets grade 6 and one absence.
        lotePostado(*fx, lote, 3, disciplina, bimestre, ano);
        for (int rm : rms) {
            // "F" rows go to NotasFinais, which has no bimester column; any other bimester text is
            // converted to a number, so "2" becomes notBimestre 2.
            if (bimestre == QLatin1String("F"))
                fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                        "Values (?, ?, ?, 6, 1, ?, ?)"),
                         {rm, disciplina, ano, aulas, lote});
            else
                fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                        "Values (?, ?, ?, ?, 6, 1, ?, ?)"),
                         {rm, disciplina, bimestre.toInt(), ano, aulas, lote});
        }
    }
    // Consecutive RMs from primeiro: rms(3) gives 2000, 2001 and 2002; rms(45) gives 2000 to 2044.
    QList<int> rms(int n, int primeiro = 2000) {
        QList<int> r;
        for (int i = 0; i < n; ++i) r << primeiro + i;
        return r;
    }

    // Each queued answer is consumed by one message box in order; the default single Yes answers
    // the " Tem Certeza?" question, and an empty list is passed when validation stops before any
    // question.
    void cancela(const QString &lote, const QString &ano, QList<int> respostas = {qv::mb::Yes}) {
        for (int r : respostas) MessageBoxSeam::queue(r);
        // The callback captures by reference; that holds because showModal below runs it before
        // cancela returns.
        qv::FormsSeam::onModal(QStringLiteral("cancelaLote"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Cancelamento de lotes"));
            controle<QLineEdit>(w, "Text1")->setText(lote);
            lista(w, "cboAno")->setEditText(ano);
            botao(w, "cmdCancela")->click();
            // Unloads the window if the click left it open, so showModal can return.
            if (w->loaded()) w->unload();
        });
        qv::Forms::showModal(QStringLiteral("cancelaLote"));
    }

    // Loads a batch into the maintenance window and runs `acao` there.
    void naManutencao(const QString &lote, bool finais, const std::function<void(qv::FormWindow *)> &acao) {
        // optNF selects final grades and optNN bimester grades before the batch is opened; acao
        // then runs with the loaded grid still on screen.
        qv::FormsSeam::onModal(QStringLiteral("frmAlteraNotas"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Alteração de Notas ( Por Lote )"));
            controle<QRadioButton>(w, finais ? "optNF" : "optNN")->setChecked(true);
            controle<QLineEdit>(w, "Text1")->setText(lote);
            botao(w, "cmdAbreLote")->click();
            acao(w);
        });
        qv::Forms::showModal(QStringLiteral("frmAlteraNotas"));
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        // The names, subject and class shown in the windows below come from this seeded data, not
        // from postado.
        escolaPequena(*fx);
    }
    void cleanup() {
        fx.reset();
        // Clears failures injected with failWriteAfter.
        qv::DatabaseSeam::clear();
        qv::RunningCopySeam::release();
    }

    // --- Cancelling ---

    void cancelaLoteDoAno() {
        postado(42, rms(45));
        // Same three students, subject 3, batch 44: these three rows must survive the cancel.
        postado(44, rms(3), QStringLiteral("1"), 2002, 3);   // another batch of the same students stays
        // With UltLote at 44, the next number handed out is 46, the step of 2 checked at the end.
        ultLote(*fx, 44);
        cancela(QStringLiteral("42"), QStringLiteral("2002"));
        // The count reported is the number of grade rows deleted, 45, not the register row.
        QCOMPARE(MessageBoxSeam::texts(), (QStringList{" Tem Certeza?", "Eliminado(s) 45 registro(s)."}));
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From Notas Where Lote = 42")), 0);
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From Notas")), 3);
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From ControleLote Where Lote = 42")), 0);
        // Cancelling does not move UltLote back.
        QCOMPARE(ultLote(*fx), 44);
        // The combination opens again with a new number.
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0046"));
        }, kTurma, QStringLiteral("1º "), QStringLiteral("2002"));
    }

    void cancelaNadaOuRecusa_data() {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<QStringList>("mensagens");
        // Another year or an unregistered number still asks and then reports 0; answering No stops
        // after the question; a non-numeric batch or year is refused before any question, so those
        // rows carry answer 0.
        QTest::newRow("outro ano") << "42" << "2003" << int(qv::mb::Yes) << QStringList{" Tem Certeza?", "Eliminado(s) 0 registro(s)."};
        QTest::newRow("não registrado") << "43" << "2002" << int(qv::mb::Yes) << QStringList{" Tem Certeza?", "Eliminado(s) 0 registro(s)."};
        QTest::newRow("Não") << "42" << "2002" << int(qv::mb::No) << QStringList{" Tem Certeza?"};
        QTest::newRow("lote 4x") << "4x" << "2002" << 0 << QStringList{"Lote inválido."};
        QTest::newRow("ano 20x2") << "42" << "20x2" << 0 << QStringList{"Ano inválido."};
    }
    void cancelaNadaOuRecusa() {
        QFETCH(QString, lote);
        QFETCH(QString, ano);
        QFETCH(int, resposta);
        QFETCH(QStringList, mensagens);
        postado(42, rms(5));
        // Answer 0 means nothing is queued, since no confirmation is expected.
        cancela(lote, ano, resposta ? QList<int>{resposta} : QList<int>{});
        QCOMPARE(MessageBoxSeam::texts(), mensagens);
        // In every row all five grades and the one register row remain.
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From Notas")), 5);
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From ControleLote")), 1);
    }

    void cancelaFinalSoDoAno() {
        // Three final grades of batch 50 for 2002.
        postado(50, rms(3), QStringLiteral("F"));
        // A 2003 final row carrying the same number (typed by correction) stays.
        fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, Lote) Values (2000, 7, 2003, 5, 50)"));
        cancela(QStringLiteral("50"), QStringLiteral("2002"));
        // Three deleted, not four: the cancel matches the batch number and the year together.
        QCOMPARE(MessageBoxSeam::texts().last(), QStringLiteral("Eliminado(s) 3 registro(s)."));
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From NotasFinais Where Lote = 50")), 1);
    }

    void cancelaTudoOuNada() {
        postado(42, rms(45));
        // Injects a write failure into Notas partway through the 45 deletions.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("Notas"), 19);
        cancela(QStringLiteral("42"), QStringLiteral("2002"));
        // The confirmation plus one more message.
        QCOMPARE(MessageBoxSeam::texts().size(), 2);
        // All 45 rows and the register row remain, so a failure part way leaves nothing deleted.
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From Notas")), 45);
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From ControleLote")), 1);
    }

    // Every row was an occurrence: the register row goes and the combination can be typed again.
    void cancelaLoteSoDeOcorrencias() {
        // Register row only, with no grade rows.
        lotePostado(*fx, 42);
        cancela(QStringLiteral("42"), QStringLiteral("2002"));
        QCOMPARE(MessageBoxSeam::texts().last(), QStringLiteral("Eliminado(s) 0 registro(s)."));
        // The register row is removed even though no grade was deleted.
        QCOMPARE(contagem(QStringLiteral("Select Count(*) From ControleLote")), 0);
    }

    // --- Maintenance ---

    void manutencaoCarregaEGrava() {
        // Batch 12 holds three students in bimester 1; batch 14 for RM 675 in bimester 2 must not
        // be touched by the save.
        postado(12, {700, 675, 681});
        postado(14, {675}, QStringLiteral("2"));
        naManutencao(QStringLiteral("12"), false, [&](qv::FormWindow *w) {
            qv::DataGrid *g = grade(w);
            QCOMPARE(DataGridSeam::rowCount(g), 3);
            // Rows are not in insertion order: row 0 is RM 681 with class number 01. Columns are
            // number, name, grade with a comma and two decimals, absences and RM.
            QCOMPARE(DataGridSeam::rowTexts(g, 0), (QStringList{"01", "Bruno Souza", "6,00", "1", "681"}));
            QCOMPARE(DataGridSeam::rowTexts(g, 2).value(4), QStringLiteral("700"));
            QCOMPARE(controle<QLineEdit>(w, "Text2")->text(), QStringLiteral("Matemática"));
            QCOMPARE(g->caption(), QStringLiteral("        Alunos da Turma :> 03 - 5ª Série A"));
            // Row 1, column 3 is RM 675's absences.
            QVERIFY(DataGridSeam::typeInto(g, 1, 3, QStringLiteral("3")));
            botao(w, "cmdCheca")->click();
            QVERIFY(MessageBoxSeam::texts().isEmpty());
            // A clean check followed by "&Gravar" saves and disables the button.
            botao(w, "Command1")->click();
            QVERIFY(!botao(w, "Command1")->isEnabled());
            // A grade above 10 after a clean check: refused on "&Gravar", nothing written.
            botao(w, "cmdCheca")->click();
            QVERIFY(DataGridSeam::typeInto(g, 0, 2, QStringLiteral("11")));
            botao(w, "Command1")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Valor incorreto: a média do nº 01 (Bruno Souza) é 11. Digite uma média de 0 a 10.")});
        });
        // The saved absences reached only batch 12; the grade stayed 6.
        QCOMPARE(contagem(QStringLiteral("Select notFalta From Notas Where Rm = 675 And Lote = 12")), 3);
        QCOMPARE(escalar(QStringLiteral("Select notNota From Notas Where Rm = 675 And Lote = 12")).toDouble(), 6.0);
        QCOMPARE(contagem(QStringLiteral("Select notFalta From Notas Where Rm = 675 And Lote = 14")), 1);
        // RM 681's 11 was never written.
        QCOMPARE(escalar(QStringLiteral("Select notNota From Notas Where Rm = 681")).toDouble(), 6.0);
    }

    void manutencaoNaoLocaliza_data() {
        QTest::addColumn<QString>("lote");
        QTest::addColumn<bool>("finais");
        QTest::addColumn<QString>("mensagem");
        // The batch text is matched as typed: a leading zero or space finds nothing, the
        // final-grade option finds nothing for a bimester batch, and empty text is refused as
        // invalid.
        QTest::newRow("012") << "012" << false << "Nenhum lançamento foi localizado.";
        QTest::newRow("espaço 12") << " 12" << false << "Nenhum lançamento foi localizado.";
        QTest::newRow("Notas Finais") << "12" << true << "Nenhum lançamento foi localizado.";
        QTest::newRow("vazio") << "" << false << "Lote inválido.";
    }
    void manutencaoNaoLocaliza() {
        QFETCH(QString, lote);
        QFETCH(bool, finais);
        QFETCH(QString, mensagem);
        postado(12, {675});
        naManutencao(lote, finais, [&](qv::FormWindow *w) {
            QCOMPARE(MessageBoxSeam::texts(), QStringList{mensagem});
            // With nothing loaded the check button stays disabled.
            QVERIFY(!botao(w, "cmdCheca")->isEnabled());
        });
    }

    // Each row's absences are bounded by its own classes given; a student or subject gone shows
    // what is left.
    void manutencaoLoteGrandeEFaltas() {
        postado(1234, {675, 681});
        // RM 681 now has only 2 classes given.
        fx->exec(QStringLiteral("Update Notas Set Aulas = 2 Where Rm = 681"));
        // RM 999 is no student and has 80 absences with no classes given.
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Lote) "
                                "Values (999, 7, 1, 2002, 5, 80, 1234)"));
        naManutencao(QStringLiteral("1234"), false, [&](qv::FormWindow *w) {
            qv::DataGrid *g = grade(w);
            QCOMPARE(DataGridSeam::rowCount(g), 3);
            // The unknown student sorts first and shows a placeholder name.
            QCOMPARE(DataGridSeam::rowTexts(g, 0).value(1), QStringLiteral("Aluno não cadastrado"));
            QVERIFY(DataGridSeam::typeInto(g, 1, 3, QStringLiteral("3")));   // 681: 3 of 2
            botao(w, "cmdCheca")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Faltas maiores que aulas dadas?")});
            // Row 0, with 80 absences and no classes given, is not flagged; the check stops on row
            // 1, where 3 absences exceed 2 classes.
            QCOMPARE(DataGridSeam::currentRow(g), 1);
        });
    }

    // Maintenance takes absences in the same grid: a fraction is refused, the posted count kept.
    void manutencaoFaltasFracionadas_data() {
        QTest::addColumn<QString>("faltas");
        QTest::newRow("2,5") << "2,5";
        QTest::newRow("0,4") << "0,4";
    }
    void manutencaoFaltasFracionadas() {
        QFETCH(QString, faltas);
        postado(12, {700, 675, 681});
        naManutencao(QStringLiteral("12"), false, [&](qv::FormWindow *w) {
            qv::DataGrid *g = grade(w);
            // typeInto returns false: the fraction is refused at entry with "Valor inválido.".
            QVERIFY(!DataGridSeam::typeInto(g, 1, 3, faltas));
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Valor inválido.")});
            botao(w, "cmdCheca")->click();
            // The check adds no message, and the save that follows keeps the posted count of 1.
            QCOMPARE(MessageBoxSeam::texts().size(), 1);
            botao(w, "Command1")->click();
        });
        QCOMPARE(contagem(QStringLiteral("Select notFalta From Notas Where Rm = 675 And Lote = 12")), 1);
    }

    // --- Correction by student ---

    void correcaoMostraNomes() {
        // RMs 6 and 67 make each prefix typed on the way to 675 name a student.
        alunoDaGrade(*fx, 6, QStringLiteral("Seis"), QStringLiteral("04"));
        alunoDaGrade(*fx, 67, QStringLiteral("Sessenta"), QStringLiteral("05"));
        qv::FormsSeam::onModal(QStringLiteral("AlteraNotas"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Atualização de notas"));
            QLineEdit *rm = controle<QLineEdit>(w, "txtRm");
            QLabel *nome = controle<QLabel>(w, "lblNome");
            QStringList vistos;
            for (const char *t : {"6", "67", "675", "6751", "6x"}) {
                rm->setText(QString::fromLatin1(t));
                // The name label updates as the RM changes; "+" or "-" records whether confirm is
                // enabled.
                vistos << nome->text() + (botao(w, "cmdConfirma")->isEnabled() ? "+" : "-");
            }
            // 6751 and 6x match nobody: an empty name and confirm disabled.
            QCOMPARE(vistos, (QStringList{"Seis Souza+", "Sessenta Souza+", "Ana Souza+", "-", "-"}));
            rm->clear();
            // Confirm is forced on with an empty RM to reach the validation message.
            botao(w, "cmdConfirma")->setEnabled(true);
            botao(w, "cmdConfirma")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Dados inválidos.")});
        });
        qv::Forms::showModal(QStringLiteral("AlteraNotas"));
    }

    // A stored grade is shown with the decimal comma, in bimesters and in "Final".
    void correcaoMostraNotaComVirgula_data() {
        QTest::addColumn<QString>("bimestre");
        QTest::addColumn<double>("nota");
        QTest::addColumn<QString>("mostrada");
        // The bimester text keeps the combo's trailing space; trailing zeros are dropped, so 10.0
        // shows as "10" and 7.25 as "7,25".
        QTest::newRow("bimestre 2,5") << "1º " << 2.5 << "2,5";
        QTest::newRow("bimestre 7,25") << "1º " << 7.25 << "7,25";
        QTest::newRow("bimestre 10") << "1º " << 10.0 << "10";
        QTest::newRow("final 6,3") << "Final" << 6.3 << "6,3";
    }
    void correcaoMostraNotaComVirgula() {
        QFETCH(QString, bimestre);
        QFETCH(double, nota);
        QFETCH(QString, mostrada);
        if (bimestre == QLatin1String("Final"))
            fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas) "
                                    "Values (681, 7, 2025, ?, 2, 40)"), {nota});
        else
            fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                    "Values (681, 7, 1, 2025, ?, 2, 40, 12)"), {nota});
        QString vista;
        qv::FormsSeam::onModal(QStringLiteral("AlteraNotas"), [&](qv::FormWindow *w) {
            QLineEdit *rm = controle<QLineEdit>(w, "txtRm");
            rm->setFocus();
            // keyClicks rather than setText, so the window reacts to typing as it does for a user.
            QTest::keyClicks(rm, QStringLiteral("681"));
            QComboBox *d = lista(w, "cboDisciplina");
            d->setCurrentIndex(d->findText(QStringLiteral("07-"), Qt::MatchStartsWith));
            lista(w, "cboBimestre")->setCurrentText(bimestre);
            QComboBox *ano = lista(w, "cboAno");
            ano->setFocus();
            // Selecting the year text first lets the typed 2025 replace it instead of appending.
            ano->lineEdit()->selectAll();
            QTest::keyClicks(ano, QStringLiteral("2025"));
            botao(w, "cmdConfirma")->click();
            // Read inside the callback while the window is still loaded.
            vista = controle<QLineEdit>(w, "txtNota")->text();
        });
        qv::Forms::showModal(QStringLiteral("AlteraNotas"));
        QVERIFY(MessageBoxSeam::texts().isEmpty());
        QCOMPARE(vista, mostrada);
    }

    void correcaoInsereEAltera() {
        // RM 681 has grade 5 with 40 classes and batch 12; RM 675 has grade 4 with no classes and
        // no batch.
        fx->exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                                "Values (681, 7, 1, 2002, 5, 1, 40, 12), (675, 7, 1, 2002, 4, 1, Null, Null)"));
        fx->exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas) "
                                "Values (681, 7, 2002, 6, 2, 40)"));
        qv::FormsSeam::onModal(QStringLiteral("AlteraNotas"), [&](qv::FormWindow *w) {
            const auto confirma = [&](const QString &rm, const QString &bimestre) {
                // Clearing first makes the RM text change even when the same RM is confirmed
                // twice.
                controle<QLineEdit>(w, "txtRm")->clear();
                controle<QLineEdit>(w, "txtRm")->setText(rm);
                QComboBox *d = lista(w, "cboDisciplina");
                d->setCurrentIndex(d->findText(QStringLiteral("07-"), Qt::MatchStartsWith));
                lista(w, "cboBimestre")->setCurrentText(bimestre);
                lista(w, "cboAno")->setEditText(QStringLiteral("2002"));
                botao(w, "cmdConfirma")->click();
            };
            QLineEdit *aulasBox = controle<QLineEdit>(w, "txtAulas");
            // A missing grade: inserted, an empty batch box stores no batch.
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(QStringLiteral("700"), QStringLiteral("1º "));
            QCOMPARE(MessageBoxSeam::texts(), (QStringList{"Nota não localizada. Deseja inserir?", "Digite os dados da nota."}));
            controle<QLineEdit>(w, "txtNota")->setText(QStringLiteral("12"));
            controle<QLineEdit>(w, "txtFaltas")->setText(QStringLiteral("2"));
            aulasBox->setText(QStringLiteral("40"));
            botao(w, "cmdGrava")->click();
            // A grade of 12 is refused; the 7,5 below is accepted and stored as 7.5.
            QCOMPARE(MessageBoxSeam::texts().last(), QStringLiteral("Nota inválida."));
            controle<QLineEdit>(w, "txtNota")->setText(QStringLiteral("7,5"));
            botao(w, "cmdGrava")->click();
            // A found row without classes given after one with 40: the box is empty.
            confirma(QStringLiteral("681"), QStringLiteral("1º "));
            QCOMPARE(aulasBox->text(), QStringLiteral("40"));
            confirma(QStringLiteral("675"), QStringLiteral("1º "));
            // The classes box is emptied for a row without classes given instead of keeping the
            // previous 40.
            QCOMPARE(aulasBox->text(), QString());
            // A bimester, then "Final": only the final row is written.
            confirma(QStringLiteral("681"), QStringLiteral("1º "));
            confirma(QStringLiteral("681"), QStringLiteral("Final"));
            controle<QLineEdit>(w, "txtNota")->setText(QStringLiteral("9"));
            botao(w, "cmdGrava")->click();
        });
        qv::Forms::showModal(QStringLiteral("AlteraNotas"));
        QCOMPARE(escalar(QStringLiteral("Select notNota From Notas Where Rm = 700")).toDouble(), 7.5);
        // The batch box was left empty, so the inserted row has a null Lote.
        QVERIFY(escalar(QStringLiteral("Select Lote From Notas Where Rm = 700")).isNull());
        // Loading bimester 1 and then "Final" before saving leaves the bimester grade at 5.
        QCOMPARE(escalar(QStringLiteral("Select notNota From Notas Where Rm = 681")).toDouble(), 5.0);
        QCOMPARE(escalar(QStringLiteral("Select notNota From NotasFinais Where Rm = 681")).toDouble(), 9.0);
        // The final row's classes given stay 40 after the grade is saved.
        QCOMPARE(contagem(QStringLiteral("Select Aulas From NotasFinais Where Rm = 681")), 40);
    }
};

QTEST_MAIN(TestManutencao)
#include "test_manutencao.moc"
