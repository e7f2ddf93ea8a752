// The batch parameters dialog and the batch typing window: set-up, subject list, classes given,
// opening a batch (duplicate check, number, grid), the class change and the enabling of the
// buttons.
#include "NotasDeTeste.h"

#include "grades/Digitacao.h"
#include "grades/Tela1DigitacaoNotas.h"
#include "platform/database/RunningCopy.h"
#include "support/Janelas.h"
#include "support/Teclado.h"

#include <QAction>
#include <QPointer>
#include <QTableView>

using namespace notas;
using qv::DataGridSeam;
using qv::MessageBoxSeam;

namespace {

// Snapshot of the typing window's controls: whether each of the five buttons and the grid is
// enabled, plus the light letter that AtualizaNotas::luz() reports.
struct Estado {
    bool lote, checa, lista, grava, troca, grade;
    QString luz;
};

// Reads the buttons in field order (cmdAbreLote, cmdCheca, cmdLista, cmdGrava, cmdTroca), then the
// grid, then the light, so the brace list must keep that order to fill lote through luz.
Estado estado(AtualizaNotas *w) {
    return {botao(w, "cmdAbreLote")->isEnabled(), botao(w, "cmdCheca")->isEnabled(),
            botao(w, "cmdLista")->isEnabled(),    botao(w, "cmdGrava")->isEnabled(),
            botao(w, "cmdTroca")->isEnabled(),    grade(w)->isEnabled(),
            luz(w)};
}

// The do/while(0) lets the macro stand as one statement after an if. Arguments follow the field
// order of Estado, and lz must be a string literal because it goes into QStringLiteral. A failing
// QCOMPARE returns from the enclosing function, which inside a naDigitacao lambda is the lambda,
// so the later checks in it are skipped.
#define COMPARA_ESTADO(w, l, c, li, g, t, gr, lz)                                                  \
    do {                                                                                           \
        const Estado e_ = estado(w);                                                               \
        QCOMPARE(e_.lote, l);                                                                      \
        QCOMPARE(e_.checa, c);                                                                     \
        QCOMPARE(e_.lista, li);                                                                    \
        QCOMPARE(e_.grava, g);                                                                     \
        QCOMPARE(e_.troca, t);                                                                     \
        QCOMPARE(e_.grade, gr);                                                                    \
        QCOMPARE(e_.luz, QStringLiteral(lz));                                                      \
    } while (0)

}  // namespace

// Each test gets a fresh fixture database from init() and drives the dialog and the typing window
// through the modal seam. Handlers are queued with onModal before the call that shows the form.
class TestAtualizaNotas : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Counts every row of digitacao through the fixture's own connection, with no running-copy
    // filter in the query.
    int linhasDigitacao() { return fx->scalar(QStringLiteral("Select Count(*) From digitacao")).toInt(); }

    // Changes class through "&Turma", confirming the dialog as it stands.
    void trocaTurma(AtualizaNotas *w) {
        // The handler must be queued before the click, because "&Turma" shows the parameters
        // dialog modally and the click returns only after it is dealt with.
        confirmaParametros();
        botao(w, "cmdTroca")->click();
    }

private slots:
    // Classes and subjects are inserted out of code order, so the sorted lists the tests expect
    // (01, 03, 12 and 03, 07, 105) show that the windows sort them.
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        turma(*fx, 12, QStringLiteral("8ª Série"));
        turma(*fx, 3, QStringLiteral("5ª Série A"));
        turma(*fx, 1, QStringLiteral("1ª Série B"));
        disciplina(*fx, 7, QStringLiteral("Matemática"));
        disciplina(*fx, 3, QStringLiteral("Português"));
        disciplina(*fx, 105, QStringLiteral("Robótica"));
        // Students are inserted out of roll order: the grid must list Bruno (01), Ana (02), Caio
        // (03).
        alunoDaGrade(*fx, 675, QStringLiteral("Ana"), QStringLiteral("02"));
        alunoDaGrade(*fx, 681, QStringLiteral("Bruno"), QStringLiteral("01"));
        alunoDaGrade(*fx, 700, QStringLiteral("Caio"), QStringLiteral("03"));
    }
    void cleanup() {
        // The fixture is dropped first; then the running-copy id that some tests set is released,
        // so the next test starts without one.
        fx.reset();
        qv::RunningCopySeam::release();
    }

    // --- The parameters dialog ---

    void dialogoNaPrimeiraVez() {
        // Fixing the clock pins the year the dialog offers by default, 2026.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        QStringList turmas;
        QString bimestre, ano;
        int escolhida = -1;
        qv::FormsSeam::onModal(QStringLiteral("Tela1DigitacaoNotas"), [&](qv::FormWindow *d) {
            QComboBox *c = lista(d, "cboTurma");
            for (int i = 0; i < c->count(); ++i) turmas << c->itemText(i);
            escolhida = c->currentIndex();
            bimestre = lista(d, "cboBimestre")->currentText();
            ano = lista(d, "cboAno")->currentText();
            botao(d, "cmdConfirma")->click();
        });
        qv::Forms::showModal(QStringLiteral("Tela1DigitacaoNotas"));
        // Each item is the class code padded to two digits, " - ", then the name, sorted by code.
        QCOMPARE(turmas, (QStringList{"01 - 1ª Série B", "03 - 5ª Série A", "12 - 8ª Série"}));
        QCOMPARE(escolhida, 0);
        // The default bimester text ends in a space ("1º "), and the comparison relies on it.
        QCOMPARE(bimestre, QStringLiteral("1º "));
        QCOMPARE(ano, QStringLiteral("2026"));
        // A single confirmation with no batch opened leaves LoteAtual at 1.
        QCOMPARE(Padrao::LoteAtual, 1);
        QVERIFY(Padrao::DigitacaoConfirmada);
        // Confirmed, it stays loaded and hidden with its choices.
        auto *d = qv::Forms::find(QStringLiteral("Tela1DigitacaoNotas"));
        QVERIFY(d && !d->isVisible());
    }

    // Confirma only hides the dialog, which stays loaded for the run: each showing lists the
    // classes as the table holds them then, keeping the choices shown while their class exists.
    void dialogoListaAsTurmasDeCadaVez_data() {
        // Each row changes tblTurmas between two showings of the loaded dialog.
        QTest::addColumn<int>("nova");       // a class made meanwhile (0: none)
        QTest::addColumn<int>("removida");   // a class removed meanwhile (0: none)
        QTest::addColumn<QStringList>("turmas");
        QTest::addColumn<QString>("escolhida");
        QTest::newRow("turma nova") << 20 << 0
                                    << QStringList{"01 - 1ª Série B", "03 - 5ª Série A", "12 - 8ª Série", "20 - 9ª Série"}
                                    << "03 - 5ª Série A";
        // The chosen class 03 is deleted, so the choice falls back to the first remaining item.
        QTest::newRow("turma escolhida removida") << 0 << 3 << QStringList{"01 - 1ª Série B", "12 - 8ª Série"}
                                                  << "01 - 1ª Série B";
    }
    void dialogoListaAsTurmasDeCadaVez() {
        QFETCH(int, nova);
        QFETCH(int, removida);
        QFETCH(QStringList, turmas);
        QFETCH(QString, escolhida);
        // First showing picks class 03, bimester "2º" and year 2006. The second showing must keep
        // the bimester and year.
        confirmaParametros(QStringLiteral("03 - 5ª Série A"), QStringLiteral("2º"), QStringLiteral("2006"));
        QVERIFY(qv::Forms::showModal(QStringLiteral("Tela1DigitacaoNotas")));
        // The table changes while the hidden dialog stays loaded, so only a reread at the next
        // showing can reflect it.
        if (nova) turma(*fx, nova, QStringLiteral("9ª Série"));
        if (removida) fx->exec(QStringLiteral("Delete From tblTurmas Where TurCodigo = ?"), {removida});
        QStringList lidas;
        QString atual, bimestre, ano;
        qv::FormsSeam::onModal(QStringLiteral("Tela1DigitacaoNotas"), [&](qv::FormWindow *d) {
            QComboBox *c = lista(d, "cboTurma");
            for (int i = 0; i < c->count(); ++i) lidas << c->itemText(i);
            atual = c->currentText();
            bimestre = lista(d, "cboBimestre")->currentText();
            ano = lista(d, "cboAno")->currentText();
            botao(d, "cmdConfirma")->click();
        });
        QVERIFY(qv::Forms::showModal(QStringLiteral("Tela1DigitacaoNotas")));
        QCOMPARE(lidas, turmas);
        QCOMPARE(atual, escolhida);
        QCOMPARE(bimestre, QStringLiteral("2º"));
        QCOMPARE(ano, QStringLiteral("2006"));
        // Two confirmations give LoteAtual 2, one per confirmation.
        QCOMPARE(Padrao::LoteAtual, 2);
    }

    void anoDigitadoMantido() {
        QString legenda;
        naDigitacao([&](AtualizaNotas *w) { legenda = w->windowTitle(); }, kTurma, QString(), QStringLiteral("2006"));
        // The typed year reaches the caption followed by a space, e.g. "Ano letivo: 2006 -
        // Turma...".
        QVERIFY(legenda.contains(QStringLiteral("Ano letivo: 2006 ")));
        // After the typing window closes, the hidden dialog still shows the typed year.
        QCOMPARE(lista(qv::Forms::find(QStringLiteral("Tela1DigitacaoNotas")), "cboAno")->currentText(),
                 QStringLiteral("2006"));
    }

    void anoInvalido_data() {
        QTest::addColumn<QString>("ano");
        // Covers a letter, an empty text, three digits and a decimal comma; each must be refused.
        QTest::newRow("letra") << "20x6";
        QTest::newRow("vazio") << "";
        QTest::newRow("três dígitos") << "206";
        QTest::newRow("fração") << "2002,5";
    }
    void anoInvalido() {
        QFETCH(QString, ano);
        bool aberto = false;
        qv::FormsSeam::onModal(QStringLiteral("Tela1DigitacaoNotas"), [&](qv::FormWindow *d) {
            lista(d, "cboAno")->setCurrentText(ano);
            botao(d, "cmdConfirma")->click();
            // Read after the click: a refused year must leave the dialog shown, and Cancela then
            // closes it.
            aberto = d->isVisible();
            botao(d, "cmdCancela")->click();
        });
        qv::Forms::showModal(QStringLiteral("Tela1DigitacaoNotas"));
        QVERIFY(aberto);
        // Exactly one critical message, and no confirmation: LoteAtual stays 0 and
        // DigitacaoConfirmada stays false.
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Ano inválido."));
        QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(Padrao::LoteAtual, 0);
        QVERIFY(!Padrao::DigitacaoConfirmada);
    }

    // The close box is a cancel, on the first showing and after a confirmation alike: the typing
    // window closes and nothing is numbered or written.
    void fecharDialogoFechaDigitacao() {
        ultLote(*fx, 40);
        // Batch 12 is posted for class 01, not 03, so opening class 03 later hits no duplicate.
        lotePostado(*fx, 12, 1);
        qv::FormsSeam::onModal(QStringLiteral("Tela1DigitacaoNotas"), [](qv::FormWindow *d) { d->close(); });
        // With the dialog closed on its first showing, showModal of the typing window returns
        // false and leaves no window loaded.
        QVERIFY(!qv::Forms::showModal(QStringLiteral("AtualizaNotas")));
        QVERIFY(!qv::Forms::find(QStringLiteral("AtualizaNotas")));
        QVERIFY(!Padrao::DigitacaoCancelada);

        // Second half: a batch is opened (UltLote 40 gives 42), then the dialog shown by "&Turma"
        // is closed.
        bool fechou = false;
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            qv::FormsSeam::onModal(QStringLiteral("Tela1DigitacaoNotas"), [](qv::FormWindow *d) { d->close(); });
            QPointer<AtualizaNotas> p(w);
            botao(w, "cmdTroca")->click();
            // Either the window was destroyed (QPointer null) or it is no longer loaded; both
            // count as closed.
            fechou = !p || !p->loaded();
        }, kTurma);
        QVERIFY(fechou);
        // The number taken when the batch opened stays taken in both LoteAtual and UltLote, while
        // the batch's typing rows are gone.
        QCOMPARE(Padrao::LoteAtual, 42);
        QCOMPARE(ultLote(*fx), 42);
        QCOMPARE(linhasDigitacao(), 0);
        QVERIFY(MessageBoxSeam::shown().isEmpty());
    }

    // --- Set-up ---

    void legendaEDisciplinas() {
        QString legenda;
        QStringList disciplinas;
        int escolhida = -1;
        qv::Clock::setFixed(QDateTime(QDate(2024, 8, 1), QTime(9, 0)));   // the year shown is the clock's
        naDigitacao([&](AtualizaNotas *w) {
            legenda = w->windowTitle();
            QComboBox *c = lista(w, "cboDisciplina");
            for (int i = 0; i < c->count(); ++i) disciplinas << c->itemText(i);
            escolhida = c->currentIndex();
            // Before any batch: only "&Lote" is enabled and the light is "C".
            COMPARA_ESTADO(w, true, false, false, false, false, false, "C");
            QVERIFY(!controle<QLabel>(w, "img1")->pixmap().isNull());
            QCOMPARE(aulas(w)->text(), QStringLiteral("0"));
            QVERIFY(lote(w).isEmpty());
        }, kTurma);
        // The caption's year comes from the fixed clock. Bimester "1º " keeps its trailing space,
        // so the caption ends with a space.
        QCOMPARE(legenda, QStringLiteral(" Digitação ==> Ano letivo: 2024 - Turma: 03 - 5ª Série A - Bimestre: 1º "));
        // Subjects are listed as code, "-", name, sorted by code, with the first one chosen.
        QCOMPARE(disciplinas, (QStringList{"03-Português", "07-Matemática", "105-Robótica"}));
        QCOMPARE(escolhida, 0);
    }

    // Enter presses the focused button; the window fits a 1366x768 screen.
    void tecladoETamanho() {
        naDigitacao([&](AtualizaNotas *w) {
            // The height limit is 728, not the screen's 768.
            QVERIFY(w->width() <= 1366 && w->height() <= 728);
            aulas(w)->setText(QStringLiteral("40"));
            // The key goes to the button itself, so the window must treat Return on a focused
            // button as a press.
            QTest::keyClick(botao(w, "cmdAbreLote"), Qt::Key_Return);
            // On a database whose UltLote is 0 and with one confirmation, the first batch shows as
            // "0001", four digits zero-padded.
            QCOMPARE(lote(w), QStringLiteral("0001"));
        }, kTurma);
    }

    // --- Classes given ---

    void aulasAceitas_data() {
        QTest::addColumn<QString>("texto");
        // 254 is the largest number accepted; letters are taken as 0 rather than refused.
        QTest::newRow("254") << "254";
        QTest::newRow("vazio") << "";
        QTest::newRow("letras contam 0") << "ab";
    }
    void aulasAceitas() {
        QFETCH(QString, texto);
        naDigitacao([&](AtualizaNotas *w) {
            // Opening the batch disables "&Lote", so re-enabling it afterwards shows the edit's
            // effect.
            abreLote(w);   // "&Lote" off while the batch is open
            const int bipes = qv::beepCount();
            aulas(w)->setText(texto);
            // An accepted change beeps exactly once, re-enables "&Lote" and sets light "B", with
            // no message.
            QCOMPARE(qv::beepCount(), bipes + 1);
            QVERIFY(botao(w, "cmdAbreLote")->isEnabled());
            QCOMPARE(luz(w), QStringLiteral("B"));
        }, kTurma);
        QVERIFY(MessageBoxSeam::shown().isEmpty());
    }

    void aulasAcimaDe254() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            const int bipes = qv::beepCount();
            aulas(w)->setText(QStringLiteral("255"));
            // Above the limit there is no beep and an information message. The text is kept, and
            // the open batch's state (Checa, Troca, grid on, light B) is unchanged.
            QCOMPARE(qv::beepCount(), bipes);
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Número de aulas inválido."));
            QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Information);
            QCOMPARE(aulas(w)->text(), QStringLiteral("255"));
            COMPARA_ESTADO(w, false, true, false, false, true, true, "B");
        }, kTurma);
    }

    // "&Lote" takes no number while the classes given are not a whole number 0-254.
    void loteRecusaAulas_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("vazio") << "";
        QTest::newRow("12a") << "12a";
        QTest::newRow("255") << "255";
        QTest::newRow("negativo") << "-1";
    }
    void loteRecusaAulas() {
        QFETCH(QString, texto);
        // A posted batch in class 01 and UltLote 40 mean any number taken would move the register
        // to 42.
        lotePostado(*fx, 2, 1);
        ultLote(*fx, 40);
        naDigitacao([&](AtualizaNotas *w) {
            aulas(w)->setText(texto);
            // Cleared just before the click, so the check sees only the message the press
            // produced.
            MessageBoxSeam::clear();
            botao(w, "cmdAbreLote")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Número de aulas inválido.")});
            QVERIFY(lote(w).isEmpty());
            QVERIFY(!w->loteAberto());
            QCOMPARE(grade(w)->rowCount(), 0);
        }, kTurma);
        // Nothing is numbered: UltLote stays 40 and LoteAtual keeps the 1 of the confirmation.
        QCOMPARE(ultLote(*fx), 40);
        QCOMPARE(Padrao::LoteAtual, 1);
    }

    void loteRecusaTurmaOuDisciplina() {
        naDigitacao([&](AtualizaNotas *w) {
            // With the subject list emptied, abreLote finds no item to pick and presses "&Lote"
            // with no subject.
            lista(w, "cboDisciplina")->clear();
            abreLote(w);
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Escolha a turma e a disciplina."));
            QVERIFY(lote(w).isEmpty());
        }, kTurma);
        fx->exec(QStringLiteral("Delete From tblTurmas"));
        // The dialog is unloaded so its next showing reads the now empty tblTurmas. The second run
        // then gets no class.
        qv::Forms::unload(QStringLiteral("Tela1DigitacaoNotas"));
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Escolha a turma e a disciplina."));
            QVERIFY(lote(w).isEmpty());
        });
    }

    // The code is the whole number before the dash.
    void codigoDaDisciplina() {
        // Batch 2 is posted for class 03 and subject 10, so if "105-Robótica" were read as code 10
        // it would hit that duplicate.
        disciplina(*fx, 10, QStringLiteral("Artes"));
        disciplina(*fx, 300, QStringLiteral("Oficina"));
        lotePostado(*fx, 2, 3, 10);
        naDigitacao([&](AtualizaNotas *w) {
            // No message and a batch of subject 105 show the code was read whole, not as the two
            // digits "10".
            abreLote(w, 105);
            QVERIFY(MessageBoxSeam::shown().isEmpty());
            QCOMPARE(w->loteAberto()->chave.disciplina, 105);
            abreLote(w, 300);
            // Code 300 is refused with "Disciplina inválida." The batch already open stays on
            // subject 105.
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Disciplina inválida."));
            QCOMPARE(w->loteAberto()->chave.disciplina, 105);
        }, kTurma);
    }

    // --- Numbering ---

    void primeiroLoteNumBancoNovo() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0001"));
        }, kTurma);
        // The number shown comes without writing UltLote, which stays 0 on a new database.
        QCOMPARE(ultLote(*fx), 0);
    }

    // Each "&Turma" confirmation moves LoteAtual by one, so the batches go 0001, 0002, 0003 while
    // UltLote stays 0.
    void registroVazioContaConfirmacoes() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0001"));
            trocaTurma(w);
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0002"));
            trocaTurma(w);
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0003"));
        }, kTurma);
        QCOMPARE(ultLote(*fx), 0);
    }

    void loteSeguePorDois() {
        lotePostado(*fx, 40, 1);
        // From UltLote 40 the first batch is 42 and the next is 44: numbers go up by two.
        ultLote(*fx, 40);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0042"));
            // A second batch for another subject, without changing class, takes the next number.
            // Both LoteAtual and UltLote follow it.
            abreLote(w, 3);
            QCOMPARE(lote(w), QStringLiteral("0044"));
            QCOMPARE(w->loteAberto()->numero, 44);
            QCOMPARE(Padrao::LoteAtual, 44);
        }, kTurma);
        QCOMPARE(ultLote(*fx), 44);
    }

    // --- Duplicate ---

    void loteJaDigitado() {
        // Posted batch 12 has class 03, subject 07, bimester "1" and year 2002, which matches the
        // defaults chosen with year 2002.
        lotePostado(*fx, 12);
        ultLote(*fx, 40);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(MessageBoxSeam::last().text,
                     QStringLiteral("Turma + Disciplina já foram digitadas neste bimestre (lote 12). Para corrigir "
                                    "as notas, abra esse lote em Digitação, Manutenção de Lote."));
            QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Critical);
            QVERIFY(lote(w).isEmpty());
            QCOMPARE(grade(w)->rowCount(), 0);
            // After the refusal only "&Lote" stays enabled, but the light is "B", not the starting
            // "C".
            COMPARA_ESTADO(w, true, false, false, false, false, false, "B");
        }, kTurma, QString(), QStringLiteral("2002"));
        // A refused duplicate takes no number and writes no typing rows.
        QCOMPARE(ultLote(*fx), 40);
        QCOMPARE(linhasDigitacao(), 0);
    }

    void outraCombinacaoAbre_data() {
        QTest::addColumn<QString>("bimestre");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<int>("disciplina");
        // The posted batch stores the bimester as "1" or "F", while the dialog offers "1º " or
        // "Final".
        QTest::addColumn<QString>("postado");   // bimester of the posted batch 12
        QTest::addColumn<bool>("abre");
        QTest::newRow("outro bimestre") << "2º" << "2002" << 7 << "1" << true;
        QTest::newRow("outro ano") << "1º " << "2003" << 7 << "1" << true;
        QTest::newRow("outra disciplina") << "1º " << "2002" << 3 << "1" << true;
        // "Final" matches a posted "F" only: the duplicate is refused, while a posted "1" under
        // Final opens.
        QTest::newRow("Final é F") << "Final" << "2002" << 7 << "F" << false;
        QTest::newRow("Final não é 1") << "Final" << "2002" << 7 << "1" << true;
    }
    void outraCombinacaoAbre() {
        QFETCH(QString, bimestre);
        QFETCH(QString, ano);
        QFETCH(int, disciplina);
        QFETCH(QString, postado);
        QFETCH(bool, abre);
        lotePostado(*fx, 12, 3, 7, postado);
        ultLote(*fx, 40);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w, disciplina);
            QCOMPARE(lote(w), abre ? QStringLiteral("0042") : QString());
        }, kTurma, bimestre, ano);
        // A message appears exactly when the batch is refused.
        QCOMPARE(MessageBoxSeam::shown().isEmpty(), abre);
    }

    // --- The grid ---

    void gradeComAlunosAtivosDaTurma() {
        // Each extra student breaks one rule and must be left out of the grid. The rules are
        // status exactly "Ativo", a roll other than "00", empty or null, and a class text that
        // matches exactly in case.
        alunoDaGrade(*fx, 701, QStringLiteral("Dora"), QStringLiteral("04"), kTurma, QStringLiteral("Transf"));
        alunoDaGrade(*fx, 702, QStringLiteral("Edu"), QStringLiteral("05"), kTurma, QStringLiteral("ativo"));
        alunoDaGrade(*fx, 703, QStringLiteral("Fábio"), QStringLiteral("00"));
        alunoDaGrade(*fx, 704, QStringLiteral("Gil"), QStringLiteral(""));
        alunoDaGrade(*fx, 705, QStringLiteral("Hugo"), QVariant());
        alunoDaGrade(*fx, 706, QStringLiteral("Ivo"), QStringLiteral("06"), QStringLiteral("03 - 5ª série a"));
        alunoDaGrade(*fx, 707, QStringLiteral("Júlia"), QStringLiteral("07"), QStringLiteral("01 - 1ª Série B"));
        QList<QStringList> linhas;
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            for (int r = 0; r < DataGridSeam::rowCount(grade(w)); ++r) linhas << DataGridSeam::rowTexts(grade(w), r);
            // The grid opens on its first row.
            QCOMPARE(DataGridSeam::currentRow(grade(w)), 0);
        }, kTurma);
        QVERIFY(MessageBoxSeam::shown().isEmpty());
        // Columns are roll, name and surname joined by a space, an empty grade, absences "0" and
        // RM, in roll order.
        QCOMPARE(linhas, (QList<QStringList>{{"01", "Bruno Souza", "", "0", "681"},
                                             {"02", "Ana Souza", "", "0", "675"},
                                             {"03", "Caio Souza", "", "0", "700"}}));
    }

    // Class 12 has no students: the batch is still numbered 0001 and the grid is empty but
    // enabled.
    void turmaSemAlunosDaGradeVazia() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QCOMPARE(lote(w), QStringLiteral("0001"));
            QCOMPARE(grade(w)->rowCount(), 0);
            QVERIFY(grade(w)->isEnabled());
        }, QStringLiteral("12 - 8ª Série"));
    }

    void mediaDigitadaNaGrade() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            qv::DataGrid *g = grade(w);
            // Row 1 is Ana (RM 675). The grade shows formatted to two decimals, "7,50".
            QVERIFY(DataGridSeam::typeInto(g, 1, 2, QStringLiteral("7,5")));
            QVERIFY(DataGridSeam::typeInto(g, 1, 3, QStringLiteral("2")));
            // The row is written to digitacao on leaving it, so the checks follow the move to row
            // 2.
            QVERIFY(DataGridSeam::moveTo(g, 2));
            QCOMPARE(DataGridSeam::cellText(g, 1, 2), QStringLiteral("7,50"));
            QCOMPARE(fx->scalar(QStringLiteral("Select Media From digitacao Where Rm = 675")).toDouble(), 7.5);
            QCOMPARE(fx->scalar(QStringLiteral("Select Faltas From digitacao Where Rm = 675")).toInt(), 2);

            // An unreadable grade is refused with a message. Row 2 (RM 700) keeps a null grade and
            // an empty cell.
            QVERIFY(!DataGridSeam::typeInto(g, 2, 2, QStringLiteral("abc")));
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Valor inválido."));
            QVERIFY(DataGridSeam::moveTo(g, 0));
            QVERIFY(fx->scalar(QStringLiteral("Select Media From digitacao Where Rm = 700")).isNull());
            QCOMPARE(DataGridSeam::cellText(g, 2, 2), QString());
            // The name column cannot be typed into.
            QVERIFY(!DataGridSeam::typeInto(g, 0, 1, QStringLiteral("Outro Nome")));   // locked
        }, kTurma);
    }

    // A fraction of an absence is no count: refused when typed, never rounded into the row.
    void faltasFracionadas_data() {
        QTest::addColumn<QString>("faltas");
        // "0,4" would round to 0, so the refusal cannot come from rounding to a nonzero count.
        QTest::newRow("2,5") << "2,5";
        QTest::newRow("0,4") << "0,4";
    }
    void faltasFracionadas() {
        QFETCH(QString, faltas);
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            qv::DataGrid *g = grade(w);
            QVERIFY(DataGridSeam::typeInto(g, 1, 3, QStringLiteral("3")));
            QVERIFY(DataGridSeam::typeInto(g, 1, 2, QStringLiteral("7")));
            // The refused fraction leaves the earlier count 3 in the cell. The row is then written
            // with 3 absences and grade 7.
            QVERIFY(!DataGridSeam::typeInto(g, 1, 3, faltas));
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Valor inválido.")});
            QCOMPARE(DataGridSeam::cellText(g, 1, 3), QStringLiteral("3"));
            QVERIFY(DataGridSeam::moveTo(g, 2));
            QCOMPARE(fx->scalar(QStringLiteral("Select Faltas From digitacao Where Rm = 675")).toInt(), 3);
            QCOMPARE(fx->scalar(QStringLiteral("Select Media From digitacao Where Rm = 675")).toDouble(), 7.0);
        }, kTurma);
    }

    // The grid typed as the office types it: a grade, Right to the absences, Down to the next
    // student; Right ends the grade's edit instead of running on in it.
    void gradeDigitadaPelasTeclas() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            // Key events go to the active window, so it must be active before the keys are sent.
            QVERIFY(QTest::qWaitForWindowActive(w));
            qv::DataGrid *g = grade(w);
            g->setFocus();
            // Starts on Ana's grade cell, row 1 column 2.
            g->view()->setCurrentIndex(g->view()->model()->index(1, 2));
            const auto mensagens = MessageBoxSeam::shown().size();
            // Grade 7,5, Right to the absences, 2, Down to row 2. Landing on row 2 and writing
            // both values shows Right ended the grade's edit.
            qvtest::teclas(QStringLiteral("7,5>2v"));
            QCOMPARE(DataGridSeam::currentRow(g), 2);
            QCOMPARE(fx->scalar(QStringLiteral("Select Media From digitacao Where Rm = 675")).toDouble(), 7.5);
            QCOMPARE(fx->scalar(QStringLiteral("Select Faltas From digitacao Where Rm = 675")).toInt(), 2);
            // No message appeared: no value was taken as invalid on the way.
            QCOMPARE(MessageBoxSeam::shown().size(), mensagens);
        }, kTurma);
    }

    // --- Enabling and the class change ---

    void habilitacaoAoAbrirETrocarTurma() {
        naDigitacao([&](AtualizaNotas *w) {
            // Before the batch: only "&Lote", light "C". After opening: Checa, Troca and the grid
            // are on, light "B".
            COMPARA_ESTADO(w, true, false, false, false, false, false, "C");
            abreLote(w);
            COMPARA_ESTADO(w, false, true, false, false, true, true, "B");
            QVERIFY(DataGridSeam::typeInto(grade(w), 0, 2, QStringLiteral("9")));
            // Typing one grade writes all three rows of the batch, one per student.
            QCOMPARE(linhasDigitacao(), 3);

            // After the class change the window stays loaded and modal. "&Lote", "&Turma" and the
            // grid are on with light "C", the grid is empty and no batch is open.
            trocaTurma(w);
            QVERIFY(w->loaded());
            COMPARA_ESTADO(w, true, false, false, false, true, true, "C");
            QCOMPARE(grade(w)->rowCount(), 0);
            QVERIFY(!w->loteAberto());
            QVERIFY(w->isModalShown());
        }, kTurma);
        // The class change empties the typing rows written for the batch.
        QCOMPARE(linhasDigitacao(), 0);
    }

    // A modal window opened over an open batch (the occurrences after a posting) activates the
    // window again when it closes; the batch stays open with its rows and its subject.
    void ativacaoNaoDerrubaOLote() {
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w, 7);
            QVERIFY(DataGridSeam::typeInto(grade(w), 0, 2, QStringLiteral("6")));
            confirmaParametros();
            // The dialog is shown directly, not through "&Turma", so only its closing and the
            // window's reactivation are tested.
            qv::Forms::showModal(QStringLiteral("Tela1DigitacaoNotas"));
            QVERIFY(w->loaded());
            QCOMPARE(w->loteAberto()->chave.disciplina, 7);
            QCOMPARE(lista(w, "cboDisciplina")->currentText(), QStringLiteral("07-Matemática"));
            QCOMPARE(grade(w)->rowCount(), 3);
            QCOMPARE(DataGridSeam::cellText(grade(w), 0, 2), QStringLiteral("6,00"));
            // The state matches a freshly opened batch: the reactivation reset nothing.
            COMPARA_ESTADO(w, false, true, false, false, true, true, "B");
        }, kTurma);
    }

    void trocaTurmaMostraNovaEscolha() {
        QString legenda;
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            // Queued before the click. "&Turma" then shows the dialog, which picks class 01, Final
            // and 2004.
            confirmaParametros(QStringLiteral("01 - 1ª Série B"), QStringLiteral("Final"), QStringLiteral("2004"));
            botao(w, "cmdTroca")->click();
            legenda = w->windowTitle();
            // Choosing "Final" switches the grade recordset to the NotasFinais table.
            QCOMPARE(Padrao::rsNotas->tableName(), QStringLiteral("NotasFinais"));
        }, kTurma);
        // With "Final" the caption has no trailing space, unlike "1º ".
        QCOMPARE(legenda, QStringLiteral(" Digitação ==> Ano letivo: 2004 - Turma: 01 - 1ª Série B - Bimestre: Final"));
    }

    // --- Running copies ---

    // Rows typed in one running copy are not seen, emptied or refilled by another; every
    // connection of the copy sees them.
    void outraCopiaNaoVeAsLinhas() {
        // Copy A types a grade and moves off the row so the row is written.
        qv::RunningCopySeam::setId(QStringLiteral("copia-A"));
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w);
            QVERIFY(DataGridSeam::typeInto(grade(w), 0, 2, QStringLiteral("8")));
            QVERIFY(DataGridSeam::moveTo(grade(w), 1));
        }, kTurma);

        qv::RunningCopySeam::setId(QStringLiteral("copia-B"));
        naDigitacao([&](AtualizaNotas *w) {
            // Copy B opens another subject of the same class and sees three empty grades, not copy
            // A's 8.
            abreLote(w, 3);
            QCOMPARE(grade(w)->rowCount(), 3);
            for (int r = 0; r < 3; ++r) QCOMPARE(DataGridSeam::cellText(grade(w), r, 2), QString());
            trocaTurma(w);   // empties this copy's rows only
        }, kTurma);
        // Copy B's class change emptied only its own rows: three rows remain.
        QCOMPARE(linhasDigitacao(), 3);

        qv::RunningCopySeam::setId(QStringLiteral("copia-A"));
        // A second connection, opened under copy A's id, reads copy A's rows through the same
        // source and parameters the window uses.
        auto outra = qv::Database::open(fx->databasePath());
        auto rs = outra->openRecordset(Digitacao::fonte(), qv::RecordsetKind::Dynaset, Digitacao::parametros());
        QCOMPARE(rs->recordCount(), 3);
        // The first record carries the 8 typed in row 0 (Bruno).
        QCOMPARE(rs->value(QStringLiteral("Media")).toDouble(), 8.0);
        outra->close();
    }

    // --- The main window ---

    void menuEBarraAbremAJanela() {
        // Both the Notas menu item and toolbar button must be enabled. The menu item must carry
        // Ctrl+L.
        Principal *p = qvtest::abrePrincipal();
        QVERIFY(p);
        QAction *menu = p->findChild<QAction *>(QStringLiteral("mnuNotas"));
        QAction *barra = p->findChild<QAction *>(QStringLiteral("tlbE"));
        QVERIFY(menu && barra);
        QVERIFY(menu->isEnabled());
        QVERIFY(barra->isEnabled());
        QCOMPARE(menu->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        for (QAction *a : {menu, barra}) {
            bool aberta = false;
            // Each trigger needs its own queued confirmation, because each opening shows the
            // dialog again.
            confirmaParametros();
            qv::FormsSeam::onModal(QStringLiteral("AtualizaNotas"), [&](qv::FormWindow *) { aberta = true; });
            a->trigger();
            QVERIFY(aberta);
        }
        // Unloads the windows the main window left loaded before cleanup drops the fixture.
        qvtest::descarregaTudo();
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot as a
// test.
QTEST_MAIN(TestAtualizaNotas)
#include "test_atualizanotas.moc"
