// The class report-card run: the selection dialog, the build of the work tables, the printed
// card (positions in mm), the range dialog and the end of the run.
#include "BoletimTeste.h"

#include "platform/database/DatabaseSeam.h"
#include "platform/database/RunningCopy.h"
#include "support/Pages.h"
#include "support/SemImpressora.h"

using namespace boletim;

// Each test gets a fresh folder with the example school and logo. tblBoletim is the work table
// that the selection dialog builds, and it is read back through campo and linhas.
class TestEmissaoBoletim : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Builds through "&Visualizar" and runs `naPrevia` in the preview.
    void monta(const QString &turma, const QString &bimestre, const QString &ano,
               const std::function<void(qv::FormWindow *)> &naPrevia = [](qv::FormWindow *) {}) {
        // "&Visualizar" builds and previews without the Yes question or the range dialog that
        // "&Imprimir" needs.
        abrePrevia([=](qv::FormWindow *d) {
            escolhe(d, turma, bimestre, ano);
            botao(d, "cmdVisualiza")->click();
        }, naPrevia);
    }
    // One field of the tblBoletim row for student `rm` (notCliente) and subject `disc`. The field
    // name is spliced into the SQL text, so only the tests' own column names go there.
    QVariant campo(const QString &campo, int rm, int disc) {
        return fx->scalar(QStringLiteral("Select %1 From tblBoletim Where notCliente = ? And notDisciplina = ?").arg(campo),
                          {rm, disc});
    }
    // With the default "1 = 1", every row of tblBoletim is counted.
    int linhas(const QString &where = QStringLiteral("1 = 1")) {
        return fx->scalar(QStringLiteral("Select Count(*) From tblBoletim Where ") + where).toInt();
    }

private slots:
    void init() {
        fx = escolaComLogo();
    }
    void cleanup() { fx.reset(); }

    // With the clock fixed on 2026-03-02, the year list runs 2022 to 2027 and defaults to 2026.
    // Classes appear in code order with the first one chosen, and the bimester box has four
    // entries.
    void dialogoComoAbre() {
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QStringList turmas, anos, bimestres;
        QString ano, bimestre;
        // -2 starts the index apart from both 0 and -1 (no choice), so a handler that never ran
        // cannot pass.
        int turma = -2;
        // The dialog is opened twice and closed unbuilt each time; the preview handler's QFAIL
        // catches a preview opened anyway.
        for (int vez = 0; vez < 2; ++vez)
            abrePrevia([&](qv::FormWindow *d) {
                QCOMPARE(d->windowTitle(), QStringLiteral(" - Emissão de boletim"));
                turmas.clear();
                for (int i = 0; i < lista(d, "cboTurma")->count(); ++i) turmas << lista(d, "cboTurma")->itemText(i);
                turma = lista(d, "cboTurma")->currentIndex();
                ano = lista(d, "cboAno")->currentText();
                bimestre = lista(d, "cboBimestre")->currentText();
                anos.clear();
                for (int i = 0; i < lista(d, "cboAno")->count(); ++i) anos << lista(d, "cboAno")->itemText(i);
                QCOMPARE(lista(d, "cboBimestre")->count(), 4);
                d->close();
            }, [](qv::FormWindow *) { QFAIL("a prévia ficou aberta"); });
        QCOMPARE(turmas, (QStringList{kTurma, QStringLiteral("04 - 6ª Série B")}));
        QCOMPARE(turma, 0);
        QCOMPARE(ano, QStringLiteral("2026"));
        QCOMPARE(anos, (QStringList{"2022", "2023", "2024", "2025", "2026", "2027"}));
        QCOMPARE(bimestre, QStringLiteral("1º "));
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());   // the second opening is silent too
        QVERIFY(!qv::Forms::find(QStringLiteral("Visualiza")));
    }

    // A failure while the dialog prepares the work tables says what failed, not a bare number.
    void falhaAoPrepararDizOQueFalhou() {
        // The next write to Indice fails while the dialog prepares its work tables, so the dialog
        // is closed straight away.
        qv::DatabaseSeam::failNextWrite(QStringLiteral("Indice"), qv::err::Generic);
        abrePrevia([&](qv::FormWindow *d) { d->close(); }, [](qv::FormWindow *) {});
        // Cleared before the boxes are read, so no later write fails.
        qv::DatabaseSeam::clear();
        const QStringList caixas = qv::MessageBoxSeam::texts();
        QCOMPARE(caixas.size(), 1);
        QVERIFY2(caixas.first().startsWith(QStringLiteral("Não foi possível preparar os boletins.\r\n")),
                 qPrintable(caixas.first()));
        // The single box must hold more than its fixed heading and CRLF; that extra text carries
        // the failure's detail.
        QVERIFY(caixas.first().size() > QStringLiteral("Não foi possível preparar os boletins.\r\n").size());
    }

    void montaOAnoDaTurma() {
        // RM 110 has roll "5" with one digit; RM 120 moved in from class 04 during the year.
        qvtest::novoAluno(*fx, 110, QStringLiteral("Bruno"), QStringLiteral("Lima"), kTurma, QStringLiteral("5"));
        nota(*fx, 110, 3, 3, 2003, 6, 1);
        nota(*fx, 110, 1, 2, 2003, 0, 4);   // zero with absences: gone
        qvtest::novoAluno(*fx, 120, QStringLiteral("Caio"), QStringLiteral("Reis"), kTurma, QStringLiteral("07"));
        nota(*fx, 120, 2, 1, 2003, 5, 0);
        nota(*fx, 120, 2, 3, 2003, 7, 0);
        QString proc, perc;
        // While the preview is open the dialog still exists: lblProc is visible with
        // "Processando......" and lblPerc has reached "100,00 %".
        monta(kTurma, QStringLiteral("2º"), QStringLiteral("2003"), [&](qv::FormWindow *) {
            qv::FormWindow *d = qv::Forms::find(QStringLiteral("emissaoBoletim"));
            proc = rotulo(d, "lblProc")->isVisibleTo(d) ? rotulo(d, "lblProc")->text() : QString();
            perc = rotulo(d, "lblPerc")->text();
        });
        QCOMPARE(proc, QStringLiteral("Processando......"));
        QCOMPARE(perc, QStringLiteral("100,00 %"));
        QCOMPARE(linhas(), 5);   // 105: three subjects; 110: one; 120: one
        QCOMPARE(linhas(QStringLiteral("Ano = 2003 And Bimestre = 2")), 5);
        // Num is the subject's place, two digits: Matemática has place 4, so "04".
        QCOMPARE(campo("Num", 105, 1).toString(), QStringLiteral("04"));
        QCOMPARE(campo("notNota2", 105, 1).toDouble(), 10.0);
        // Matemática's only first-bimester grade is of 2002, so notNota1 stays Null instead of 4.
        QVERIFY(campo("notNota1", 105, 1).isNull());
        // Português keeps its 0 in the 3rd bimester because the subject has other grades.
        QCOMPARE(campo("notNota3", 105, 2).toDouble(), 0.0);
        QCOMPARE(campo("notNota4", 105, 2).toDouble(), 8.0);
        QCOMPARE(campo("notfalta1", 105, 2).toInt(), 2);
        QCOMPARE(linhas(QStringLiteral("notCliente = 105 And notDisciplina = 4")), 0);   // 0 and 2002 only
        // numOrdem keeps the roll as typed ("5"), while Ordena pads it to "05" so one- and
        // two-digit rolls sort together.
        QCOMPARE(campo("numOrdem", 110, 3).toString(), QStringLiteral("5"));
        QCOMPARE(campo("Ordena", 110, 3).toString(), QStringLiteral("05"));
        QCOMPARE(linhas(QStringLiteral("notCliente = 110 And notDisciplina = 1")), 0);
        QCOMPARE(campo("notNota3", 120, 2).toDouble(), 7.0);
        // Rolls "05" (RM 105) and "5" (RM 110) both pad to "05", so three students give two Indice
        // rows.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Indice")).toInt(), 2);   // "05", "07"

        // Building for class 04 replaces the earlier rows instead of adding to them.
        monta(QStringLiteral("04 - 6ª Série B"), QStringLiteral("1º "), QStringLiteral("2003"));
        QCOMPARE(linhas(), 0);   // the former class has none of RM 120's grades
    }

    // A year must be four digits, so "20x3", "203" and "" are refused; no class chosen gives
    // "Turma inválida!".
    void recusaAnoOuTurma_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<bool>("semTurma");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("ano com letra") << "20x3" << false << "Ano inválido.";
        QTest::newRow("ano curto") << "203" << false << "Ano inválido.";
        QTest::newRow("ano vazio") << "" << false << "Ano inválido.";
        QTest::newRow("sem turma") << "2003" << true << "Turma inválida!";
    }
    void recusaAnoOuTurma() {
        QFETCH(QString, ano);
        QFETCH(bool, semTurma);
        QFETCH(QString, mensagem);
        // Both buttons refuse the same way: one box, the dialog stays visible, no work rows and no
        // print job.
        for (const char *botaoNome : {"cmdVisualiza", "cmdConfirma"}) {
            // Cleared on each pass, so the second button's boxes are counted alone.
            qv::MessageBoxSeam::clear();
            bool aberto = false;
            abrePrevia([&](qv::FormWindow *d) {
                lista(d, "cboAno")->setEditText(ano);
                // Index -1 leaves no class chosen.
                if (semTurma) lista(d, "cboTurma")->setCurrentIndex(-1);
                botao(d, botaoNome)->click();
                aberto = d->isVisible();
                d->close();
            });
            QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{mensagem});
            QVERIFY(aberto);
            QCOMPARE(linhas(), 0);
            QVERIFY(qv::PrinterSeam::jobs().isEmpty());
        }
    }

    void cartaoImpresso() {
        // Range 5 to 5 picks roll 05 only, RM 105.
        imprimeTurma(QStringLiteral("1º "), QStringLiteral("2003"), QStringLiteral("5"), QStringLiteral("5"));
        const qv::PrintJob job = unicoJob();
        QCOMPARE(job.pages, 1);
        const qv::PrintItem *logoItem = nullptr;
        for (const qv::PrintItem &it : job.items)
            if (it.kind == qv::PrintItem::Picture) logoItem = &it;
        QVERIFY(logoItem && em(*logoItem, 0, 1));
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Boletim escolar - 1º  bimestre"));
        // The title joins "Boletim escolar - ", the bimester text "1º " and " bimestre", hence the
        // double space.
        QVERIFY(titulo && em(*titulo, 72, 22) && titulo->size == 12 && titulo->bold);
        QCOMPARE(textoEm(job, 5, 37), QStringLiteral("RM: "));
        QCOMPARE(textoEm(job, 15, 37), QStringLiteral("105"));
        QCOMPARE(textoEm(job, 44, 37), QStringLiteral("Ana Maria Souza"));
        QCOMPARE(textoEm(job, 155, 37), QStringLiteral("- 5ª Série A - Nº: 05"));
        // Three subject rows give five rules 8 mm apart: 53 under the header, then 61, 69 and 77,
        // and 85 closing the last row; each row's text sits 2 mm below its rule.
        QCOMPARE(regras(job), (QList<double>{53, 61, 69, 77, 85}));
        // Português (place 1), Ciências (2), Matemática (4), the all-zero História left out.
        QCOMPARE(textoEm(job, 3, 63), QStringLiteral("Português"));
        QCOMPARE(textoEm(job, 3, 71), QStringLiteral("Ciências"));
        QCOMPARE(textoEm(job, 3, 79), QStringLiteral("Matemática"));
        // The second bimester never typed prints nothing.
        const QStringList celulas = {"6,5", "2", "<nada>", "<nada>", "0,0", "1", "8,0", "0", "7,5", "12"};
        // MB/FB pairs of the four bimesters at 50/67, 85/102, 118/133 and 152/167, then MF/TF at
        // 183/193.
        const int xs[] = {50, 67, 85, 102, 118, 133, 152, 167, 183, 193};
        for (int i = 0; i < 10; ++i) QCOMPARE(textoEm(job, xs[i], 63), celulas[i]);
        QCOMPARE(textoEm(job, 85, 79), QStringLiteral("10,0"));
        QCOMPARE(textoEm(job, 183, 79), QStringLiteral("<nada>"));   // no fourth bimester: no final
        QCOMPARE(textoEm(job, 50, 48), QStringLiteral("1º Bimestre"));
        QCOMPARE(textoEm(job, 50, 55), QStringLiteral("MB      FB"));
        QCOMPARE(textoEm(job, 183, 55), QStringLiteral("MF   TF"));
        // The outer frame lines at x 0 and 200 run from 52.7 to 85. The column rules at 45, 78,
        // 112, 145 and 178 run from 45 to 85 and split subject, bimesters and final.
        QVERIFY(temLinha(job, 0, 52.7, 0, 85) && temLinha(job, 200, 52.7, 200, 85));
        for (int x : {45, 78, 112, 145, 178}) QVERIFY2(temLinha(job, x, 45, x, 85), qPrintable(QString::number(x)));
        // The run's only card is its last.
        QCOMPARE(xDe(job, legenda()), 0.0);
        QCOMPARE(yInicio(job, observacoes()), 112.0);
        QCOMPARE(yDe(job, stub()), 177.0);
        QCOMPARE(xDe(job, stub()), 68.0);
        QCOMPARE(textoEm(job, 10, 147), QStringLiteral("Nome: Ana Maria Souza"));
        QCOMPARE(textoEm(job, 130, 147), QStringLiteral("- 5ª Série A - Nº: 05"));
    }

    // Two cards: the first has the ordinary lower part, the last its own; roll order.
    void parteInferiorEOrdem() {
        // RM 101 has roll 01, so its card comes before RM 105's, each in its own job.
        qvtest::novoAluno(*fx, 101, QStringLiteral("Davi"), QStringLiteral("Melo"), kTurma, QStringLiteral("01"));
        nota(*fx, 101, 2, 1, 2003, 9, 0);
        nota(*fx, 101, 3, 1, 2003, 8, 0);
        nota(*fx, 101, 1, 1, 2003, 7, 0);
        imprimeTurma(QStringLiteral("1º "), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("45"));
        const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
        QCOMPARE(jobs.size(), 2);
        QCOMPARE(textoEm(jobs[0], 15, 37), QStringLiteral("101"));
        QCOMPARE(textoEm(jobs[1], 15, 37), QStringLiteral("105"));
        QCOMPARE(xDe(jobs[0], legenda()), 0.0);
        QCOMPARE(yDe(jobs[0], legenda()), 92.0);
        // A card that is not the last puts the observations at 102, 10 mm above the last card's
        // 112, and its signature text at (72, 167) without the stub's leading spaces.
        QCOMPARE(yInicio(jobs[0], observacoes()), 102.0);
        QCOMPARE(textoEm(jobs[0], 72, 167), QStringLiteral("Assinatura do pai ou responsável"));
        QCOMPARE(yInicio(jobs[1], observacoes()), 112.0);
        QCOMPARE(textoEm(jobs[1], 68, 177), stub());
        // After the run, the range dialog, the selection dialog and the preview are all closed.
        QVERIFY(!qv::Forms::find(QStringLiteral("SelecBol")));
        QVERIFY(!qv::Forms::find(QStringLiteral("emissaoBoletim")));
        QVERIFY(!qv::Forms::find(QStringLiteral("Visualiza")));
    }

    // In these cases the outcome is trimmed and matched without case: "  REPROVADO " prints
    // "Reprovado", "Recuperação" prints "Aprovado", and no 2003 row prints nothing.
    void palavraDoResultado_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("palavra");
        QTest::newRow("reprovado") << "Reprovado" << "Reprovado";
        QTest::newRow("reprovado com brancos") << "  REPROVADO " << "Reprovado";
        QTest::newRow("recuperação") << "Recuperação" << "Aprovado";
        QTest::newRow("sem linha") << "" << "<nada>";
    }
    void palavraDoResultado() {
        QFETCH(QString, estado);
        QFETCH(QString, palavra);
        qvtest::novoAluno(*fx, 675, QStringLiteral("Eva"), QStringLiteral("Costa"), kTurma, QStringLiteral("10"));
        nota(*fx, 675, 3, 1, 2003, 4, 0);
        if (!estado.isEmpty()) situacao(*fx, 675, 2003, estado);
        // A row of another year that must not be used.
        situacao(*fx, 675, 2002, QStringLiteral("Aprovado"));   // another year
        imprimeTurma(QStringLiteral("4º"), QStringLiteral("2003"), QStringLiteral("10"), QStringLiteral("10"));
        const qv::PrintJob job = unicoJob();
        // One subject row: the legend at 76, the outcome with its caption 9 mm lower, last card
        // 10 mm lower still.
        QCOMPARE(textoEm(job, 5, 76 + 10 + 9),
                 palavra == QStringLiteral("<nada>") ? palavra : QStringLiteral("Resultado final: ") + palavra);
        // One row closes its rules at 69 and puts the legend 7 mm lower at 76; the observations
        // land at 99 whether or not an outcome prints.
        QCOMPARE(yInicio(job, observacoes()), 76.0 + 10 + 13);
    }

    void palavraNoQuartoBimestreSo() {
        situacao(*fx, 105, 2003, QStringLiteral("Reprovado"));
        // A 3rd-bimester card prints no outcome, even for a failed student.
        imprimeTurma(QStringLiteral("3º"), QStringLiteral("2003"), QStringLiteral("5"), QStringLiteral("5"));
        QVERIFY(!unicoJob().findText(QStringLiteral("Reprovado")));
    }

    void semNotaFinal() {
        nota(*fx, 105, 1, 4, 2003, 6, 0);   // Matemática graded in the fourth bimester, no final record
        notaFinal(*fx, 105, 1, 2002, 9, 1);
        // In the class run, the Yes question is also a box, so it is removed before the warning is
        // compared.
        imprimeTurma(QStringLiteral("4º"), QStringLiteral("2003"), QStringLiteral("5"), QStringLiteral("5"));
        QStringList avisos = qv::MessageBoxSeam::texts();
        avisos.removeAll(QStringLiteral("Imprimir boletins?"));
        QCOMPARE(avisos, QStringList{QStringLiteral("Aluno RM:  105 não tem nota final para Matemática.")});
        const qv::PrintJob job = unicoJob();
        QCOMPARE(textoEm(job, 183, 79), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(job, 193, 79), QStringLiteral("<nada>"));
        // Only Matemática's final cells are blank; Português's 7,5 still prints.
        QCOMPARE(textoEm(job, 183, 63), QStringLiteral("7,5"));
    }

    void naoImprime() {
        bool aberto = false;
        // The first confirm is answered No: nothing prints, the dialog stays open and tblBoletim
        // keeps its three rows. The second is answered Yes, goes on to the range dialog and prints
        // one job without ever opening the preview.
        qv::MessageBoxSeam::queue({qv::mb::No, qv::mb::Yes});
        intervalo(QStringLiteral("5"), QStringLiteral("5"));
        abrePrevia([&](qv::FormWindow *d) {
            escolhe(d, kTurma, QStringLiteral("1º "), QStringLiteral("2003"));
            botao(d, "cmdConfirma")->click();
            aberto = d->isVisible();
            QVERIFY(qv::PrinterSeam::jobs().isEmpty());
            QCOMPARE(linhas(), 3);
            botao(d, "cmdConfirma")->click();   // a second try prints
        }, [](qv::FormWindow *) { QFAIL("a prévia ficou aberta"); });
        QVERIFY(aberto);
        QCOMPARE(qv::MessageBoxSeam::texts(), (QStringList{"Imprimir boletins?", "Imprimir boletins?"}));
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        QVERIFY(!qv::Forms::find(QStringLiteral("Visualiza")));
    }

    // The run takes the range the dialog hands over, not its boxes by name: renamed boxes still
    // give their range.
    void intervaloEntreguePeloDialogo() {
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        qv::FormsSeam::onModal(QStringLiteral("SelecBol"), [](qv::FormWindow *s) {
            auto *de = controle<QLineEdit>(s, "txtN1");
            auto *ate = controle<QLineEdit>(s, "txtN2");
            de->setText(QStringLiteral("5"));
            ate->setText(QStringLiteral("5"));
            // The boxes are renamed after typing but before "Command1", so the range must come
            // through the dialog's handover.
            de->setObjectName(QStringLiteral("txtDe"));
            ate->setObjectName(QStringLiteral("txtAte"));
            botao(s, "Command1")->click();
        });
        abrePrevia([&](qv::FormWindow *d) {
            escolhe(d, kTurma, QStringLiteral("1º "), QStringLiteral("2003"));
            botao(d, "cmdConfirma")->click();
        });
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        QVERIFY(!qv::Forms::find(QStringLiteral("SelecBol")));
    }

    // Empty, lettered or negative numbers give "Número de ordem inválido."; a start above the end
    // finds no card; closing the range window shows nothing. The build has already run, so
    // tblBoletim keeps its three rows.
    void intervaloRecusado_data() {
        QTest::addColumn<QString>("de");
        QTest::addColumn<QString>("ate");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("vazio") << "" << "5" << "Número de ordem inválido.";
        QTest::newRow("letras") << "ab" << "5" << "Número de ordem inválido.";
        QTest::newRow("negativo") << "1" << "-1" << "Número de ordem inválido.";
        QTest::newRow("invertido") << "6" << "5" << "Nenhum boletim neste intervalo.";
        QTest::newRow("fechado pela moldura") << "x" << "x" << "";
    }
    void intervaloRecusado() {
        QFETCH(QString, de);
        QFETCH(QString, ate);
        QFETCH(QString, mensagem);
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        // "x" marks the case where the range window is closed through its frame.
        if (de == QLatin1String("x"))
            qv::FormsSeam::onModal(QStringLiteral("SelecBol"), [](qv::FormWindow *s) { s->close(); });
        else
            intervalo(de, ate);
        abrePrevia([&](qv::FormWindow *d) {
            escolhe(d, kTurma, QStringLiteral("1º "), QStringLiteral("2003"));
            botao(d, "cmdConfirma")->click();
            QVERIFY(d->isVisible());
            d->close();
        });
        QStringList avisos = qv::MessageBoxSeam::texts();
        avisos.removeAll(QStringLiteral("Imprimir boletins?"));
        QCOMPARE(avisos, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
        QCOMPARE(linhas(), 3);
    }

    void cartaoQueNaoCabe() {
        // Twenty subjects, 10 to 29, each with a fourth-bimester grade and a final grade.
        for (int d = 10; d < 30; ++d) {
            disciplina(*fx, d, QStringLiteral("Disciplina %1").arg(d), d);
            nota(*fx, 105, d, 4, 2003, 7, 0);
            notaFinal(*fx, 105, d, 2003, 7, 0);
        }
        // Removes all of RM 105's grades for subjects 1 to 4, so only the twenty new rows remain.
        fx->exec(QStringLiteral("Delete From Notas Where Rm = 105 And Disciplina < 10"));
        qv::PrinterSeam::enable(true);
        imprimeTurma(QStringLiteral("4º"), QStringLiteral("2003"), QStringLiteral("5"), QStringLiteral("5"));
        const qv::PrintJob job = unicoJob();
        // The card runs onto a second page that repeats the RM and the "Disciplina" header at (12,
        // 55). The signature lands on page 2, and no item falls outside the printable area.
        QCOMPARE(job.pages, 2);
        QCOMPARE(qvtest::itemsOutsidePrintableArea(job), QStringList());
        int linhasImpressas = 0;
        for (const qv::PrintItem &it : job.items)
            if (it.text.startsWith(QStringLiteral("Disciplina "))) ++linhasImpressas;
        QCOMPARE(linhasImpressas, 20);
        for (int pagina : {1, 2}) {
            QCOMPARE(textoEm(job, 15, 37, pagina), QStringLiteral("105"));
            QCOMPARE(textoEm(job, 12, 55, pagina), QStringLiteral("Disciplina"));
        }
        QCOMPARE(job.findText(stub())->page, 2);
        // The ink check runs only where a PDF can be rendered.
        if (qvtest::canRenderPdf()) QCOMPARE(qvtest::inkOutsidePrintableArea(job), QStringList());
    }

    void valoresLongosFicamNasSuasColunas() {
        // A long subject name, grade 10 with 12 absences, and a long student name must all stay
        // within their columns.
        disciplina(*fx, 9, QStringLiteral("Língua Estrangeira Mod. Inglês"), 5);
        nota(*fx, 105, 9, 4, 2003, 10, 12);
        notaFinal(*fx, 105, 9, 2003, 10, 12);
        fx->exec(QStringLiteral("Update tblCadastro Set Nome = ?, SobreNome = ? Where Rm = 105"),
                 {QStringLiteral("Maria Da Conceição Aparec"), QStringLiteral("Ribeiro Dos Santos")});
        imprimeTurma(QStringLiteral("4º"), QStringLiteral("2003"), QStringLiteral("5"), QStringLiteral("5"));
        const qv::PrintJob job = unicoJob();
        QCOMPARE(qvtest::layoutFaults(job), QStringList());
        // The subject stays whole, in a smaller size, left of the first bimester's rule.
        const qv::PrintItem *nome = job.findText(QStringLiteral("Língua Estrangeira Mod. Inglês"));
        QVERIFY(nome);
        // The name is shrunk below size 10 rather than cut, and it ends left of x 45, the first
        // column rule.
        QVERIFY(nome->size < 10);
        QVERIFY(qv::Printer::extent(*nome).right() < 45);
    }

    // Without a printer the class's cards, a job each, are the pages of one PDF in roll order,
    // opened once.
    void semImpressoraUmPdfDaTurma() {
        // Runs only with no printer installed and the PDF tools present.
        if (qvtest::SemImpressora::haImpressora()) QSKIP("há uma impressora instalada");
        if (!qvtest::temFerramentasPdf()) QSKIP("poppler-utils não instalado");
        // With Ana Maria (roll 05), 46 students of one grade each.
        for (int i = 0; i < 45; ++i) {
            // Surnames Sobrenome00 to Sobrenome44 are padded so that each page can be matched;
            // rolls 10 to 54 all fall in the range 1 to 99.
            qvtest::novoAluno(*fx, 200 + i, QStringLiteral("Aluno"), QStringLiteral("Sobrenome%1").arg(i, 2, 10, QLatin1Char('0')),
                              kTurma, QString::number(10 + i));
            nota(*fx, 200 + i, 3, 1, 2003, 7, 0);
        }
        qvtest::SemImpressora semImpressora;
        imprimeTurma(QStringLiteral("1º "), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("99"));
        // Exactly one file is opened, and it is the only file in "impressos".
        const QStringList abertos = semImpressora.abertos();
        QCOMPARE(abertos.size(), 1);
        QCOMPARE(QDir(fx->path() + QStringLiteral("/impressos")).entryList(QDir::Files),
                 QStringList{QFileInfo(abertos.first()).fileName()});
        QCOMPARE(qvtest::paginasDoPdf(abertos.first()), 46);
        // Page texts are split on form feed; Ana Maria's roll 05 comes first, then the 45 others
        // in roll order.
        const QStringList paginas = qvtest::textoDoPdf(abertos.first()).split(QLatin1Char('\f'));
        QVERIFY(paginas.value(0).contains(QStringLiteral("Ana Maria Souza")));
        for (int i = 0; i < 45; ++i)
            QVERIFY2(paginas.value(1 + i).contains(QStringLiteral("Sobrenome%1").arg(i, 2, 10, QLatin1Char('0'))),
                     qPrintable(QString::number(i)));
    }

    void impressoraDesligada() {
        // The first print fails: the last box is "Impressora desligada.", every recorded job is
        // cancelled and the selection dialog closes.
        qv::PrinterSeam::failNext();
        imprimeTurma(QStringLiteral("1º "), QStringLiteral("2003"), QStringLiteral("1"), QStringLiteral("45"));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Impressora desligada."));
        for (const qv::PrintJob &j : qv::PrinterSeam::jobs()) QVERIFY(j.cancelled);
        QVERIFY(!qv::Forms::find(QStringLiteral("emissaoBoletim")));
    }

    // Whatever went missing after the build prints blank: the student's record (names), a
    // subject's register (its code as its name, last), an absence count, the logo.
    void dadosQueFaltam() {
        // A History grade with Null absences prints "5,0" at x 118 and leaves x 133 blank.
        nota(*fx, 105, 4, 3, 2003, 5, QVariant());
        // With Português's register gone, its row shows the code "2" and moves to the fourth row,
        // at y 87.
        fx->exec(QStringLiteral("Delete From tblDisciplinas Where discodigo = 2"));
        // An empty file in place of the logo prints no picture.
        QFile logoVazio(fx->path() + QStringLiteral("/imagens/logo.gif"));   // a logo that is no picture
        QVERIFY(logoVazio.open(QIODevice::WriteOnly | QIODevice::Truncate));
        logoVazio.close();
        // The only unanswered box, the Yes question, comes after the build. It deletes the
        // student's record and answers Yes, so the name at x 44 prints blank while the RM, class
        // and roll still print.
        qv::MessageBoxSeam::setUnansweredHandler([&](const qv::ShownBox &) {
            fx->exec(QStringLiteral("Delete From tblCadastro Where Rm = 105"));
            return qv::mb::Yes;
        });
        intervalo(QStringLiteral("1"), QStringLiteral("45"));
        abrePrevia([&](qv::FormWindow *d) {
            escolhe(d, kTurma, QStringLiteral("1º "), QStringLiteral("2003"));
            botao(d, "cmdConfirma")->click();
        });
        const qv::PrintJob job = unicoJob();
        QCOMPARE(textoEm(job, 15, 37), QStringLiteral("105"));
        QCOMPARE(textoEm(job, 44, 37), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(job, 155, 37), QStringLiteral("- 5ª Série A - Nº: 05"));
        QCOMPARE(textoEm(job, 3, 63), QStringLiteral("Ciências"));
        QCOMPARE(textoEm(job, 3, 71), QStringLiteral("História"));
        QCOMPARE(textoEm(job, 118, 71), QStringLiteral("5,0"));
        QCOMPARE(textoEm(job, 133, 71), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(job, 3, 87), QStringLiteral("2"));
        for (const qv::PrintItem &it : job.items) QVERIFY(it.kind != qv::PrintItem::Picture);
    }
};

QTEST_MAIN(TestEmissaoBoletim)
#include "test_emissaoboletim.moc"
