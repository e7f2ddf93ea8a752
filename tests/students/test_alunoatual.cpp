// The current student as the windows opened from the student window read and change it.
#include "support/Janelas.h"

#include "platform/windows/MessageBox.h"
#include "common/Padrao.h"
#include "students/AlunoAtual.h"
#include "students/Pesquisa.h"
#include "students/RegistroMostrado.h"

#include <QMenu>
#include <QMenuBar>
#include <QTableWidget>
#include <QToolBar>

#include <QtTest>

using namespace qvtest;

// Each test gets a fresh program-folder fixture from init, and cleanup drops it, so every test
// starts from exactly the rows seeded there and no database changes carry over from one test to
// the next.
class TestAlunoAtual : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Opens the student window and searches by Rm for 77, the student seeded in init, then returns
    // the window with that student on screen; tests that need a loaded student start here.
    Aluno *mostra77() {
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        return w;
    }

private slots:
    // Seeds two classes and student 77 in "03 - 5ª Série A" with order number "05", plus the
    // birthplace, state, nationality and birth date that leOAlunoMostrado reads back field by
    // field.
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        turma(*fx, 3, QStringLiteral("5ª Série A"), 6);
        turma(*fx, 4, QStringLiteral("6ª Série B"), 11);
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("05"));
        // These fields are written with a plain Update, since the aluno call above is given only
        // the name, surname, class and order number.
        fx->exec(QStringLiteral("Update tblCadastro Set natural = ?, UF = ?, Nacionalid = ?, Data_Nasc = ? Where Rm = ?"),
                 {QStringLiteral("Limeira"), QStringLiteral("SP"), QStringLiteral("Brasileiro"), QDate(2012, 4, 9), 77});
        fx->exec(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"), {QStringLiteral("Centro")});
        // The companion rows every stored student has.
        fx->exec(QStringLiteral("Insert Into tblSaude (Rm) Values (?)"), {77});
        fx->exec(QStringLiteral("Insert Into RespPed (Rm) Values (?)"), {77});
    }
    void cleanup() { fx.reset(); }

    // With no student window open, every AlunoAtual reader reports empty: not loaded, empty Rm
    // text, Rm 0 and an invalid birth date.
    void semJanelaNadaALer() {
        QVERIFY(!AlunoAtual::carregado());
        QCOMPARE(AlunoAtual::rmTexto(), QString());
        // ok starts true, so the check below proves rm() clears it rather than leaving it
        // untouched.
        bool ok = true;
        QCOMPARE(AlunoAtual::rm(&ok), 0);
        QVERIFY(!ok);
        QVERIFY(!AlunoAtual::dataNascimento().isValid());
    }

    // Every reader matches what init stored; for example, nomeCompleto joins "Carlos" and "Prado"
    // with one space into "Carlos Prado".
    void leOAlunoMostrado() {
        mostra77();
        QVERIFY(AlunoAtual::carregado());
        bool ok = false;
        QCOMPARE(AlunoAtual::rm(&ok), 77);
        QVERIFY(ok);
        QCOMPARE(AlunoAtual::nome(), QStringLiteral("Carlos"));
        QCOMPARE(AlunoAtual::sobrenome(), QStringLiteral("Prado"));
        QCOMPARE(AlunoAtual::nomeCompleto(), QStringLiteral("Carlos Prado"));
        QCOMPARE(AlunoAtual::numOrdem(), QStringLiteral("05"));
        QCOMPARE(AlunoAtual::turma(), QStringLiteral("03 - 5ª Série A"));
        QCOMPARE(AlunoAtual::natural(), QStringLiteral("Limeira"));
        QCOMPARE(AlunoAtual::estado(), QStringLiteral("SP"));
        QCOMPARE(AlunoAtual::nacionalidade(), QStringLiteral("Brasileiro"));
        QCOMPARE(AlunoAtual::dataNascimento(), QDate(2012, 4, 9));
        // init never sets the city or the father option, so the text reads empty and the option
        // reads unchecked.
        QCOMPARE(AlunoAtual::texto(QStringLiteral("txtCidade")), QString());
        QVERIFY(!AlunoAtual::marcado(QStringLiteral("optPedPai")));
    }

    // What a class move or a transfer writes is stored with the next save of the student.
    void escritasSaoGravadasComOAluno() {
        Aluno *w = mostra77();
        AlunoAtual::defineTurma(QStringLiteral("04 - 6ª Série B"));
        AlunoAtual::defineNumOrdem(QStringLiteral("12"));
        // The date is given as text with the day first: "14/12/2026" must come back from
        // DataTransf as 14 December 2026.
        AlunoAtual::defineTransferencia(QStringLiteral("Transf"), QStringLiteral("14/12/2026"));
        // The write shows in the window's box at once, before anything is saved.
        QCOMPARE(caixa(w, "txtTransf")->text(), QStringLiteral("14/12/2026"));
        // Leaving through "&Sair" is what stores the writes, so the database is read only after
        // this trigger.
        acao(w, "tlbSair")->trigger();
        QCOMPARE(fx->scalar(QStringLiteral("Select Turma From tblCadastro Where Rm = ?"), {77}).toString(),
                 QStringLiteral("04 - 6ª Série B"));
        QCOMPARE(fx->scalar(QStringLiteral("Select numOrdem From tblCadastro Where Rm = ?"), {77}).toString(),
                 QStringLiteral("12"));
        QCOMPARE(fx->scalar(QStringLiteral("Select status From tblCadastro Where Rm = ?"), {77}).toString(),
                 QStringLiteral("Transf"));
        QCOMPARE(fx->scalar(QStringLiteral("Select DataTransf From tblCadastro Where Rm = ?"), {77}).toDate(),
                 QDate(2026, 12, 14));
    }

    // The windows behind the toolbar open over the student; "&Remanejo" then closes the
    // student window, which saves the student.
    void remanejoFechaEGrava() {
        // Without a registered "Remaneja" form the toolbar button has nothing to open, so the test
        // is skipped.
        if (!qv::Forms::isRegistered(QStringLiteral("Remaneja"))) QSKIP("janela de remanejamento ausente");
        Aluno *w = mostra77();
        // The city is typed in lowercase, and the stored Cidade is "Americana", so the save
        // capitalises it.
        caixa(w, "txtCidade")->setText(QStringLiteral("americana"));
        // The handler plays the user inside the modal window: it changes the class through
        // AlunoAtual and unloads the window, so that class must reach the save done when the
        // student window closes.
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [](qv::FormWindow *r) {
            AlunoAtual::defineTurma(QStringLiteral("04 - 6ª Série B"));
            r->unload();
        });
        acao(w, "tlbRemanejo")->trigger();
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        QCOMPARE(fx->scalar(QStringLiteral("Select Cidade From tblCadastro Where Rm = ?"), {77}).toString(),
                 QStringLiteral("Americana"));
        QCOMPARE(fx->scalar(QStringLiteral("Select Turma From tblCadastro Where Rm = ?"), {77}).toString(),
                 QStringLiteral("04 - 6ª Série B"));
    }

    // Each row pairs a toolbar button or menu item name with the form it is expected to open.
    void botoesEMenusAbremSuasJanelas_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("janela");
        QTest::newRow("Ficha Saúde") << "tlbSaude" << "Saude";
        QTest::newRow("Transferir") << "tlbTransferir" << "DecTransf";
        QTest::newRow("Notas") << "tlbNotas" << "DemoNota";
        QTest::newRow("Histórico") << "tlbHistorico" << "DefHistorico";
        QTest::newRow("Observação") << "tlbObservacao" << "Observacoes";
        QTest::newRow("Resp.Pedag.") << "tlbRespPedag" << "RespPedag";
        QTest::newRow("Lançamentos") << "mnuLanca" << "Debitos";
        QTest::newRow("Extrato") << "mnuExtrado" << "frmExtSdoDev";
        QTest::newRow("Check-list") << "mnuCheck" << "CheckList";
        QTest::newRow("Conceito Final") << "mnuConceito" << "Conceito";
        QTest::newRow("Boletim Avulso") << "mnuBol" << "BoletimAvulso";
    }
    // An action whose form is not registered must be disabled, and the row ends there. Otherwise
    // the action must be enabled and open that form modally, while the student window stays open
    // and still shows the student.
    void botoesEMenusAbremSuasJanelas() {
        QFETCH(QString, acao);
        QFETCH(QString, janela);
        Aluno *w = mostra77();
        QAction *a = w->findChild<QAction *>(acao);
        QVERIFY(a);
        if (!qv::Forms::isRegistered(janela)) {
            QVERIFY(!a->isEnabled());
            return;
        }
        QVERIFY(a->isEnabled());
        // Clearing drops the modals recorded while the window opened and searched, so shownModal
        // starts from this trigger.
        qv::FormsSeam::clear();
        // The transcript window shows its help box before itself.
        const bool ajudaAntes = janela == QLatin1String("DefHistorico");
        if (ajudaAntes) qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [](qv::FormWindow *j) { j->unload(); });
        qv::FormsSeam::onModal(janela, [](qv::FormWindow *j) { j->unload(); });
        // Any message box with no other answer gets No, so a question asked on the way cannot
        // block the test.
        qv::MessageBoxSeam::setUnansweredHandler([](const qv::ShownBox &) { return qv::mb::No; });
        a->trigger();
        // When the help box comes first, the form is the second modal shown (index 1); otherwise
        // it is the first (index 0).
        QCOMPARE(qv::FormsSeam::shownModal().value(ajudaAntes ? 1 : 0), janela);
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        QVERIFY(w->mostrando());
    }

    // The single report card reads Rm of the shared student recordset's current row: whatever
    // way the student came to be shown, that row is the student shown.
    void registroCompartilhadoNoAlunoMostrado_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("por RM") << "rm";
        QTest::newRow("por nome") << "nome";
        QTest::newRow("por sobrenome") << "sobrenome";
        QTest::newRow("escolhido na pesquisa de nomes") << "escolha";
        QTest::newRow("depois de gravado") << "gravado";
        QTest::newRow("nome mudado e gravado") << "nomeMudado";
        QTest::newRow("outra janela reabriu a tabela") << "reaberta";
        QTest::newRow("outra janela moveu o registro") << "movido";
    }
    // With Bruna Alves (76), Carlos Prado (77) and Rita Zanetti (78), student 78 is last both by
    // Rm and by name. A recordset left on its first row would therefore show someone else.
    void registroCompartilhadoNoAlunoMostrado() {
        QFETCH(QString, como);
        aluno(*fx, 76, QStringLiteral("Bruna"), QStringLiteral("Alves"));
        aluno(*fx, 78, QStringLiteral("Rita"), QStringLiteral("Zanetti"));
        Aluno *w = abre();
        if (como == QLatin1String("nome")) {
            // The name search is given "rita" and the surname search "ZANETTI"; both must reach
            // student 78, whatever the case of the text typed.
            pesquisa(w, QStringLiteral("optNome"), QStringLiteral("rita"));
        } else if (como == QLatin1String("sobrenome")) {
            pesquisa(w, QStringLiteral("optSobrenome"), QStringLiteral("ZANETTI"));
        } else if (como == QLatin1String("escolha")) {
            // Typing "ri" with the name option and pressing Ok brings up the Pesquisa list. The
            // handler clicks row 0, and the checks below require that this choice shows Rm 78.
            opcao(w, "optNome")->setChecked(true);
            caixa(w, "txtPesq")->setText(QStringLiteral("ri"));
            qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) {
                auto *grade = p->findChild<QTableWidget *>(QStringLiteral("grade"));
                grade->setCurrentCell(0, 1);
                static_cast<Pesquisa *>(p)->grade_Click();
            });
            w->cmdOk_Click();
        } else {
            // Every other row reaches the student by an Rm search for 78 before its own extra
            // step.
            pesquisa(w, QStringLiteral("optRm"), QStringLiteral("78"));
        }
        if (como == QLatin1String("gravado")) {
            caixa(w, "txtCidade")->setText(QStringLiteral("Limeira"));
            // The city is edited, then an empty Rm search follows; the checks below still require
            // the shared row to sit on 78 afterwards.
            pesquisa(w, QStringLiteral("optRm"), QString());
        } else if (como == QLatin1String("nomeMudado")) {
            // The new name moves the row within the name index; the row stays current.
            caixa(w, "txtNomeAluno")->setText(QStringLiteral("Aaron"));
            // "Aaron" sorts before "Bruna", so in the name index student 78 moves from last place
            // to first.
            pesquisa(w, QStringLiteral("optNome"), QString());
        } else if (como == QLatin1String("reaberta")) {
            // Reopening tblCadastro and moving to its first row mimics another window;
            // formActivate must bring the shared row back to the student shown.
            Padrao::AbreTabela(Padrao::rsCadastro, QStringLiteral("tblCadastro"), 1);
            Padrao::rsCadastro->moveFirst();
            w->formActivate();
        } else if (como == QLatin1String("movido")) {
            // The name index with its first row lands on Bruna Alves (76), so formActivate has to
            // move the row back to 78.
            Padrao::rsCadastro->setIndex(QStringLiteral("Nome"));
            Padrao::rsCadastro->moveFirst();
            w->formActivate();
        }
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("78"));
        QVERIFY(Padrao::rsCadastro);
        QVERIFY(!Padrao::rsCadastro->noCurrent());
        QCOMPARE(Padrao::rsCadastro->value(QStringLiteral("Rm")).toInt(), 78);
        QVERIFY(RegistroMostrado());
        // And the student shown is still saved on leaving.
        caixa(w, "txtCel")->setText(QStringLiteral("99999-0000"));
        acao(w, "tlbSair")->trigger();
        QCOMPARE(fx->scalar(QStringLiteral("Select celular From tblCadastro Where Rm = ?"), {78}).toString(),
                 QStringLiteral("99999-0000"));
        QVERIFY(fx->scalar(QStringLiteral("Select celular From tblCadastro Where Rm = ?"), {77}).isNull());
    }

    void botoesDaBarra_data() {
        QTest::addColumn<int>("posicao");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("dica");
        QTest::newRow("1") << 1 << "&Novo" << "A" << "Cadastra novos alunos";
        QTest::newRow("3") << 3 << "&Gravar" << "B" << "Gravar dados ";
        QTest::newRow("5") << 5 << "&Ficha Saúde" << "C" << "Ficha de saúde do aluno";
        QTest::newRow("6") << 6 << "&Remanejo" << "D" << "Remanejamento do aluno  ";
        QTest::newRow("7") << 7 << "&Transferir" << "E" << "Transfere o aluno";
        QTest::newRow("8") << 8 << "&Notas" << "F" << "Consulta as notas do aluno";
        QTest::newRow("9") << 9 << "&Histórico" << "G" << "Emite o histórico escolar";
        QTest::newRow("10") << 10 << "&Observação" << "H" << "Observações sobre o aluno";
        QTest::newRow("13") << 13 << "Resp.Pedag." << "I" << "Responsável pedagógico";
        QTest::newRow("16") << 16 << "&Sair" << "J" << "Sair do cadastro de alunos";
    }
    // The toolbar holds 16 entries, with separators at positions 2, 4, 11, 12, 14 and 15. The data
    // rows cover the other ten, whose one-letter keys run from A to J in toolbar order.
    void botoesDaBarra() {
        QFETCH(int, posicao);
        QFETCH(QString, legenda);
        QFETCH(QString, chave);
        QFETCH(QString, dica);
        Aluno *w = abre();
        const QList<QAction *> botoes = w->findChild<QToolBar *>(QStringLiteral("tlbControles"))->actions();
        QCOMPARE(botoes.size(), 16);
        // Positions are counted from 1, hence p - 1 when indexing the list.
        for (int p : {2, 4, 11, 12, 14, 15}) QVERIFY(botoes[p - 1]->isSeparator());
        QAction *b = botoes[posicao - 1];
        QCOMPARE(b->text(), legenda);
        QCOMPARE(b->data().toString(), chave);
        QCOMPARE(b->toolTip(), dica);
        QVERIFY(!b->icon().isNull());
        // At opening only "&Novo" and "&Sair" can be used.
        QCOMPARE(b->isEnabled(), posicao == 1 || posicao == 16);
    }

    // The bar lists four titles, but only three of them are menus; "Conceito Final" is checked as
    // the single action mnuConceito. Every menu item and the three menus start disabled when the
    // window opens with no student shown.
    void menusDaJanela() {
        Aluno *w = abre();
        auto *barra = w->findChild<QMenuBar *>();
        QStringList titulos;
        for (QAction *a : barra->actions()) titulos << a->text();
        QCOMPARE(titulos, (QStringList{"Débitos", "Documentos", "Conceito Final", "Relatórios"}));
        auto textos = [w](const char *menu) {
            QStringList t;
            for (QAction *a : w->findChild<QMenu *>(QString::fromLatin1(menu))->actions())
                t << (a->isSeparator() ? QStringLiteral("-") : a->text());
            return t;
        };
        QCOMPARE(textos("mnuDeb"), (QStringList{"Lançamentos", "-", "Extrato", "Mensalidades"}));
        QCOMPARE(textos("mnuDoc"), (QStringList{"Check-list", "-", "Imprime check-list"}));
        QCOMPARE(textos("mnuRel"), (QStringList{"Boletim Avulso"}));
        auto *bol = w->findChild<QAction *>(QStringLiteral("mnuBol"));
        QCOMPARE(bol->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        for (const char *n : {"mnuLanca", "mnuExtrado", "mnuPrest", "mnuCheck", "mnuImprimeCheck", "mnuConceito", "mnuBol"})
            QVERIFY2(!w->findChild<QAction *>(QString::fromLatin1(n))->isEnabled(), n);
        for (const char *n : {"mnuDeb", "mnuDoc", "mnuRel"})
            QVERIFY2(!w->findChild<QMenu *>(QString::fromLatin1(n))->menuAction()->isEnabled(), n);
    }

    // An empty key, the unknown "Z" and a lowercase "a" all do nothing: no modal is shown and the
    // student stays on screen. A lowercase "a" is not taken as the "&Novo" key "A".
    void teclaDesconhecidaNaoFazNada() {
        Aluno *w = mostra77();
        qv::FormsSeam::clear();
        w->tlbControles_ButtonClick(QString());
        w->tlbControles_ButtonClick(QStringLiteral("Z"));
        w->tlbControles_ButtonClick(QStringLiteral("a"));
        QVERIFY(qv::FormsSeam::shownModal().isEmpty());
        QVERIFY(w->mostrando());
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, calling init before it
// and cleanup after it.
QTEST_MAIN(TestAlunoAtual)
#include "test_alunoatual.moc"
