// The single report card of the student shown in the student window.
#include "BoletimTeste.h"

#include "platform/database/Database.h"
#include "support/Janelas.h"

using namespace boletim;

// Each test starts from a fresh program folder holding the example school and its logo. It adds RM
// 300 "Zé Rosa", roll 20 of the same class, and shows the student window on RM 105. cleanup
// unloads every window before it drops the folder, so no window outlives its database.
class TestBoletimAvulso : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // The student window whose "mnuBol" action opens the card window; recusas swaps it for a
    // window opened on no student.
    Aluno *aluno = nullptr;

    // Opens the window from the student window's menu; `acao` runs in it.
    void naJanela(const std::function<void(qv::FormWindow *)> &acao) {
        // The handler is queued before the trigger so that it is in place when the action shows
        // "BoletimAvulso" modally.
        qv::FormsSeam::onModal(QStringLiteral("BoletimAvulso"), acao);
        qvtest::acao(aluno, QStringLiteral("mnuBol"))->trigger();
    }
    // Picks year and bimester and confirms.
    void emite(const QString &ano, const QString &bimestre, bool *fechou = nullptr) {
        naJanela([=](qv::FormWindow *w) {
            lista(w, "cboAno")->setEditText(ano);
            lista(w, "cboBimestre")->setCurrentIndex(lista(w, "cboBimestre")->findText(bimestre));
            // The QPointer goes null if the click destroys the window, so `fechou` is true when
            // the confirm either destroyed it or left it unloaded.
            QPointer<qv::FormWindow> janela(w);
            botao(w, "cmdConfirma")->click();
            if (fechou) *fechou = !janela || !janela->loaded();
        });
    }
    // Rows of Avulsos, the student's work table; refused runs and a fresh opening must leave it
    // with none.
    int avulsos() { return fx->scalar(QStringLiteral("Select Count(*) From Avulsos")).toInt(); }

private slots:
    void init() {
        fx = escolaComLogo();
        // A second student of the same class with its own outcome, so a card that read the wrong
        // student would show it.
        qvtest::novoAluno(*fx, 300, QStringLiteral("Zé"), QStringLiteral("Rosa"), kTurma, QStringLiteral("20"));
        aluno = qvtest::mostraAluno(105);
        QVERIFY(aluno);
    }
    void cleanup() {
        qvtest::descarregaTudo();
        fx.reset();
    }

    void abertura() {
        // The fixed clock makes the year box's default predictable: 2026.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QVERIFY(qvtest::acao(aluno, QStringLiteral("mnuBol"))->isEnabled());
        QStringList iniciais;
        // The first opening picks 2003 and the fourth entry of the bimester box and confirms; the
        // second only looks and closes unconfirmed.
        for (int vez = 0; vez < 2; ++vez)
            naJanela([&](qv::FormWindow *w) {
                QCOMPARE(w->windowTitle(), QStringLiteral(" - Emissão de boletim"));
                iniciais << lista(w, "cboAno")->currentText() + QLatin1Char('|') + lista(w, "cboBimestre")->currentText();
                lista(w, "cboAno")->setEditText(QStringLiteral("2003"));
                lista(w, "cboBimestre")->setCurrentIndex(3);
                if (vez == 0) botao(w, "cmdConfirma")->click();
            });
        // Both openings start at the clock's year and "1º ", so the first opening's choices are
        // not remembered.
        QCOMPARE(iniciais, (QStringList{"2026|1º ", "2026|1º "}));
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        QCOMPARE(avulsos(), 0);   // the second opening emptied the printed student's rows
    }

    void cartao() {
        bool fechou = false;
        emite(QStringLiteral("2003"), QStringLiteral("1º "), &fechou);
        // A successful print closes the window.
        QVERIFY(fechou);
        const qv::PrintJob j = unicoJob();
        QCOMPARE(j.pages, 1);
        QVERIFY(j.findText(QStringLiteral("Boletim escolar - 1º  bimestre")));
        // Header row at y 37: RM at x 15, the name at 44, class and roll at 155; subject rows then
        // run 8 mm apart from 63, in place order.
        QCOMPARE(textoEm(j, 15, 37), QStringLiteral("105"));
        QCOMPARE(textoEm(j, 44, 37), QStringLiteral("Ana Maria Souza"));
        QCOMPARE(textoEm(j, 155, 37), QStringLiteral("- 5ª Série A - Nº: 05"));
        QCOMPARE(textoEm(j, 3, 63), QStringLiteral("Português"));
        QCOMPARE(textoEm(j, 3, 71), QStringLiteral("Ciências"));
        QCOMPARE(textoEm(j, 3, 79), QStringLiteral("Matemática"));
        QCOMPARE(textoEm(j, 50, 63), QStringLiteral("6,5"));
        // A bimester never typed prints nothing: a zero there would read as a grade.
        QCOMPARE(textoEm(j, 85, 63), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(j, 102, 63), QStringLiteral("<nada>"));
        // The final columns, MF at 183 and TF at 193, come from NotasFinais (7,5 and 12) even on a
        // first-bimester card.
        QCOMPARE(textoEm(j, 183, 63), QStringLiteral("7,5"));
        QCOMPARE(textoEm(j, 193, 63), QStringLiteral("12"));
        // A whole grade still prints with one decimal: 10 reads "10,0".
        QCOMPARE(textoEm(j, 85, 79), QStringLiteral("10,0"));
        // História's only 2003 grade is zero, so it gets no row.
        QVERIFY(!j.findText(QStringLiteral("História")));
        // The single card puts the legend at x 1, where the class run puts it at x 0.
        QCOMPARE(xDe(j, legenda()), 1.0);
        QCOMPARE(yDe(j, legenda()), 92.0);
        QCOMPARE(yInicio(j, observacoes()), 112.0);
        QCOMPARE(yInicio(j, segundaLinha()), 122.0);
        QCOMPARE(j.findTextStarting(QStringLiteral("-----"))->y, 137.0);
        QCOMPARE(textoEm(j, 10, 147), QStringLiteral("Nome: Ana Maria Souza"));
        QCOMPARE(textoEm(j, 68, 177), stub());
        // After printing, the student window is still on RM 105.
        QCOMPARE(qvtest::textoDe(aluno, QStringLiteral("txtRm")).trimmed().toInt(), 105);
    }

    // In the fourth bimester the card adds "Resultado final: " and the word at y 111, which moves
    // the observations to 115 and the signature to 195. The Final card prints no outcome and keeps
    // 112 and 177.
    void quartoEFinal_data() {
        QTest::addColumn<QString>("bimestre");
        QTest::addColumn<QString>("palavra");
        QTest::addColumn<double>("observacoes");
        QTest::addColumn<double>("assinatura");
        QTest::newRow("quarto") << "4º" << "Reprovado" << 115.0 << 195.0;
        QTest::newRow("final") << "Final" << "" << 112.0 << 177.0;
    }
    void quartoEFinal() {
        QFETCH(QString, bimestre);
        QFETCH(QString, palavra);
        QFETCH(double, observacoes);
        QFETCH(double, assinatura);
        situacao(*fx, 105, 2003, QStringLiteral("Reprovado"));
        situacao(*fx, 300, 2003, QStringLiteral("Aprovado"));
        // Another window leaves the shared student recordset on another student.
        Padrao::AbreTabela(Padrao::rsCadastro, QStringLiteral("tblCadastro"), 1);
        Padrao::rsCadastro->setIndex(QStringLiteral("RM"));
        Padrao::rsCadastro->seek(QStringLiteral("="), {300});
        emite(QStringLiteral("2003"), bimestre);
        const qv::PrintJob j = unicoJob();
        QVERIFY(j.findText(QStringLiteral("Boletim escolar - ") + bimestre + QStringLiteral(" bimestre")));
        QCOMPARE(textoEm(j, 5, 111), palavra.isEmpty() ? QStringLiteral("<nada>") : QStringLiteral("Resultado final: ") + palavra);
        // RM 300's "Aprovado" never reaches the card, even with rsCadastro left on RM 300.
        QVERIFY(!j.findText(QStringLiteral("Resultado final: Aprovado")));
        QCOMPARE(yInicio(j, boletim::observacoes()), observacoes);
        QCOMPARE(yDe(j, stub()), assinatura);
        // The 4º card prints two lines starting " ____" and the Final card one.
        int linhasDeObservacao = 0;
        for (const qv::PrintItem &it : j.items)
            if (it.text.startsWith(segundaLinha())) ++linhasDeObservacao;
        QCOMPARE(linhasDeObservacao, bimestre == QStringLiteral("4º") ? 2 : 1);
    }

    void semNotaFinal() {
        // Matemática gets a fourth-bimester grade, but its only final record is of 2002.
        nota(*fx, 105, 1, 4, 2003, 6, 0);
        notaFinal(*fx, 105, 1, 2002, 9, 1);
        emite(QStringLiteral("2003"), QStringLiteral("2º"));
        // The warning comes on a 2nd-bimester card too, and Matemática's final cells at y 79 stay
        // blank.
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Aluno RM:  105 não tem nota final para Matemática.")});
        const qv::PrintJob j = unicoJob();
        QCOMPARE(textoEm(j, 183, 79), QStringLiteral("<nada>"));
        QCOMPARE(textoEm(j, 193, 79), QStringLiteral("<nada>"));
    }

    // Three refusals: a year without grades, a year that is not all digits, and a window open on
    // no student. Each one keeps the window open, shows one box, prints nothing and writes no
    // Avulsos row.
    void recusas_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<bool>("semAluno");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("sem notas no ano") << "2004" << false << "Não há notas para emissão.";
        QTest::newRow("ano inválido") << "20x3" << false << "Ano inválido.";
        QTest::newRow("sem RM") << "2003" << true << "RM inválido.";
    }
    void recusas() {
        QFETCH(QString, ano);
        QFETCH(bool, semAluno);
        QFETCH(QString, mensagem);
        if (semAluno) {   // the student window open on no student
            qvtest::descarregaTudo();
            aluno = qvtest::abre();
        }
        // This starts true, so the check below fails if the handler never runs.
        bool fechou = true;
        // The window is shown directly rather than from the menu, and only the year is set; the
        // bimester stays as shown.
        qv::FormsSeam::onModal(QStringLiteral("BoletimAvulso"), [&](qv::FormWindow *w) {
            lista(w, "cboAno")->setEditText(ano);
            QPointer<qv::FormWindow> janela(w);
            botao(w, "cmdConfirma")->click();
            fechou = !janela || !janela->loaded();
        });
        qv::Forms::showModal(QStringLiteral("BoletimAvulso"));
        QVERIFY(!fechou);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{mensagem});
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
        QCOMPARE(avulsos(), 0);
    }

    void impressoraDesligada() {
        // The next print fails; the window shows "Impressora desligada." and still closes.
        qv::PrinterSeam::failNext();
        bool fechou = false;
        emite(QStringLiteral("2003"), QStringLiteral("1º "), &fechou);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        QVERIFY(fechou);
    }
};

QTEST_MAIN(TestBoletimAvulso)
#include "test_boletimavulso.moc"
