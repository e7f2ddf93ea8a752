// Moving the student shown to another class, and the history of moves.
#include "support/Janelas.h"

#include "common/Padrao.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Environment.h"
#include "platform/windows/MessageBox.h"

#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace qvtest;

// init fixes the clock at 10/03/2026 09:00, so the move date a window proposes and the date stored
// with a move are known in advance. Classes are made with novaTurma, passing their last roll
// number (UltNum). Students are placed in a class by its rotulo label.
class TestRemaneja : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Shows the move window and picks `destino` there; `remaneja` presses "Remanejar".
    void remaneja(const QString &destino, bool remaneja = true) {
        // The destination is chosen by its visible label. A label missing from the combo gives
        // findText -1 and leaves nothing selected.
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [=](qv::FormWindow *w) {
            auto *cbo = w->findChild<QComboBox *>(QStringLiteral("cboDestino"));
            cbo->setCurrentIndex(cbo->findText(destino));
            // With `remaneja` false, the window is shown and a class picked, but cmdRema is not
            // pressed, so no move is attempted.
            if (remaneja) w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->click();
        });
        QVERIFY(mostraModal(QStringLiteral("Remaneja")));
    }

    // The history grid as rows of "De|Para|Data".
    QStringList historico() {
        // The history is read inside the ConsultaRem handler. That handler is registered before
        // Remaneja is shown, because pressing cmdConsulta opens ConsultaRem while Remaneja is
        // still open.
        QStringList linhas;
        qv::FormsSeam::onModal(QStringLiteral("ConsultaRem"), [&](qv::FormWindow *w) {
            auto *grade = w->findChild<QTableWidget *>(QStringLiteral("msGrade"));
            for (int r = 0; r < grade->rowCount(); ++r) {
                QStringList celulas;
                for (int c = 0; c < 3; ++c)
                    celulas << (grade->item(r, c) ? grade->item(r, c)->text() : QString());
                // Rows whose three cells are all blank are dropped. Blank grid rows therefore add
                // nothing, and a student without moves yields an empty list.
                if (!celulas.join(QString()).isEmpty()) linhas << celulas.join(QLatin1Char('|'));
            }
        });
        // Remaneja is shown here only to reach the history through cmdConsulta. No class is chosen
        // and no move is made.
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [](qv::FormWindow *w) {
            w->findChild<QPushButton *>(QStringLiteral("cmdConsulta"))->click();
        });
        mostraModal(QStringLiteral("Remaneja"));
        return linhas;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // The fixed clock is why "10/03/2026" is expected both in txtData and in DataReman.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
    }
    void cleanup() { fx.reset(); }

    // The student's new number is the target's UltNum plus one, written with two digits: 7 gives
    // "08", 0 gives "01" and 98 gives "99". The target's UltNum is raised to that number.
    void moveGivesNextRollNumberOfTarget_data() {
        QTest::addColumn<int>("ultimo");
        QTest::addColumn<QString>("numero");
        QTest::newRow("sete") << 7 << "08";
        QTest::newRow("zero") << 0 << "01";
        QTest::newRow("98") << 98 << "99";
    }
    void moveGivesNextRollNumberOfTarget() {
        QFETCH(int, ultimo);
        QFETCH(QString, numero);
        // The origin class has UltNum 3 and the student holds number "02" there. The test later
        // checks that the origin's UltNum stays 3, so leaving a class does not give its number
        // back.
        const int a = novaTurma(*fx, QStringLiteral("5ª Série A"), 3);
        const int b = novaTurma(*fx, QStringLiteral("5ª Série B"), ultimo);
        novoAluno(*fx, 100, QStringLiteral("Ana"), QStringLiteral("Souza"),
                  rotulo(a, QStringLiteral("5ª Série A")), QStringLiteral("02"));
        Aluno *aluno = mostraAluno(100);
        QVERIFY(aluno);

        remaneja(rotulo(b, QStringLiteral("5ª Série B")));

        // The student window shows the new class and number.
        QCOMPARE(textoDe(aluno, QStringLiteral("cboTurma")), rotulo(b, QStringLiteral("5ª Série B")));
        QCOMPARE(textoDe(aluno, QStringLiteral("txtNumOrd")), numero);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {b}).toInt(), ultimo + 1);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {a}).toInt(), 3);
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 100").toString(), numero);
        QCOMPARE(fx->scalar("Select Turma From tblCadastro Where Rm = 100").toString(),
                 rotulo(b, QStringLiteral("5ª Série B")));
        // A move writes one history row holding the student, the origin and target class codes,
        // and the date.
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 1);
        QCOMPARE(fx->scalar("Select Rm From Remanejamento").toInt(), 100);
        QCOMPARE(fx->scalar("Select Origem From Remanejamento").toInt(), a);
        QCOMPARE(fx->scalar("Select Destino From Remanejamento").toInt(), b);
        QCOMPARE(fx->scalar("Select DataReman From Remanejamento").toString(), QStringLiteral("10/03/2026"));

        // Closing the student window saves it with the moved class.
        aluno->unload();
        QCOMPARE(fx->scalar("Select Turma From tblCadastro Where Rm = 100").toString(),
                 rotulo(b, QStringLiteral("5ª Série B")));
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 100").toString(), numero);
    }

    // Here the move window is opened from the student window's toolbar button "D" rather than by
    // mostraModal. The handler is registered first so it runs when that button shows Remaneja. The
    // target's UltNum is 7, so the student gets "08" and UltNum becomes 8.
    void moveFromTheToolbarIsSavedWhenTheStudentWindowCloses() {
        const int a = novaTurma(*fx, QStringLiteral("4ª Série A"), 1);
        const int b = novaTurma(*fx, QStringLiteral("4ª Série B"), 7);
        novoAluno(*fx, 150, QStringLiteral("Lia"), QStringLiteral("Alves"),
                  rotulo(a, QStringLiteral("4ª Série A")), QStringLiteral("01"));
        Aluno *aluno = mostraAluno(150);
        QVERIFY(aluno);
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            auto *cbo = w->findChild<QComboBox *>(QStringLiteral("cboDestino"));
            cbo->setCurrentIndex(cbo->findText(rotulo(b, QStringLiteral("4ª Série B"))));
            w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->click();
        });
        aluno->tlbControles_ButtonClick(QStringLiteral("D"));
        // Deleting the closed student window is deferred, so posted deletions are delivered before
        // Forms::find looks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        QCOMPARE(fx->scalar("Select Turma From tblCadastro Where Rm = 150").toString(),
                 rotulo(b, QStringLiteral("4ª Série B")));
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 150").toString(), QStringLiteral("08"));
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {b}).toInt(), 8);
    }

    // The student's own class is never offered first, and a move into it is refused.
    void moveIntoTheOwnClassIsRefused() {
        // With only the student's own class, the combo holds one entry but none is selected and
        // cmdRema starts disabled. Forcing the selection and clicking gives a Critical message
        // naming the class. The window stays open, and no history row, UltNum or number changes.
        const int a = novaTurma(*fx, QStringLiteral("9ª Série A"), 12);
        novoAluno(*fx, 900, QStringLiteral("Joana"), QStringLiteral("Rios"),
                  rotulo(a, QStringLiteral("9ª Série A")), QStringLiteral("03"));
        Aluno *aluno = mostraAluno(900);
        QVERIFY(aluno);
        bool aberta = false;
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            auto *cbo = w->findChild<QComboBox *>(QStringLiteral("cboDestino"));
            auto *cmdRema = w->findChild<QPushButton *>(QStringLiteral("cmdRema"));
            QCOMPARE(cbo->count(), 1);
            QCOMPARE(cbo->currentIndex(), -1);
            QVERIFY(!cmdRema->isEnabled());
            cbo->setCurrentIndex(0);
            cmdRema->click();
            aberta = w->isVisible();
        });
        mostraModal(QStringLiteral("Remaneja"));
        QVERIFY(aberta);
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("O aluno já está na turma %1.").arg(rotulo(a, QStringLiteral("9ª Série A"))));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 0);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {a}).toInt(), 12);
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 900").toString(), QStringLiteral("03"));
        QCOMPARE(textoDe(aluno, QStringLiteral("txtNumOrd")), QStringLiteral("03"));
    }

    // With two classes, the one preselected in the combo is the other class, and the button is
    // then enabled.
    void theFirstClassOfferedIsNotTheStudentsOwn() {
        const int a = novaTurma(*fx, QStringLiteral("9ª Série A"), 12);
        const int b = novaTurma(*fx, QStringLiteral("9ª Série B"), 4);
        novoAluno(*fx, 900, QStringLiteral("Joana"), QStringLiteral("Rios"),
                  rotulo(a, QStringLiteral("9ª Série A")), QStringLiteral("03"));
        QVERIFY(mostraAluno(900));
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            QCOMPARE(textoDe(w, QStringLiteral("cboDestino")), rotulo(b, QStringLiteral("9ª Série B")));
            QVERIFY(w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->isEnabled());
        });
        mostraModal(QStringLiteral("Remaneja"));
    }

    // Carla's move takes class B's UltNum from 4 to 5. Bruno, who has no class, then enters A on
    // 10/03 and moves on to B on 02/04, taking 6, hence "06". The history shown is Bruno's only,
    // oldest first, with an origin of no class shown as "Avulso".
    void historyListsTheStudentsMovesInOrder() {
        const int a = novaTurma(*fx, QStringLiteral("6ª Série A"), 0);
        const int b = novaTurma(*fx, QStringLiteral("7ª Série A"), 4);
        novoAluno(*fx, 200, QStringLiteral("Bruno"), QStringLiteral("Lima"));   // no class yet
        novoAluno(*fx, 201, QStringLiteral("Carla"), QStringLiteral("Dias"),
                  rotulo(a, QStringLiteral("6ª Série A")), QStringLiteral("01"));

        QVERIFY(mostraAluno(201));
        remaneja(rotulo(b, QStringLiteral("7ª Série A")));
        Aluno *aluno = mostraAluno(200);
        remaneja(rotulo(a, QStringLiteral("6ª Série A")));
        qv::Clock::setFixed(QDateTime(QDate(2026, 4, 2), QTime(9, 0)));
        remaneja(rotulo(b, QStringLiteral("7ª Série A")));
        QCOMPARE(textoDe(aluno, QStringLiteral("txtNumOrd")), QStringLiteral("06"));

        // The history names a class as its code, a hyphen and its name.
        const QString de = QStringLiteral("%1-6ª Série A").arg(a);
        const QString para = QStringLiteral("%1-7ª Série A").arg(b);
        QCOMPARE(historico(), QStringList({QStringLiteral("Avulso|") + de + QStringLiteral("|10/03/2026"),
                                            de + QLatin1Char('|') + para + QStringLiteral("|02/04/2026")}));
    }

    // Moves recorded while the date was kept with two digits of year show it whole, in its
    // century, as every other screen shows dates.
    void historyShowsTheYearWhole_data() {
        // Going by these rows, a two-digit year from 25 to 29 is shown in the 2000s and one from
        // 30 or 98 in the 1900s. A four-digit year is shown as stored.
        QTest::addColumn<QString>("guardada");
        QTest::addColumn<QString>("mostrada");
        QTest::newRow("dois dígitos, este século") << "15/06/25" << "15/06/2025";
        QTest::newRow("dois dígitos, 2029") << "01/12/29" << "01/12/2029";
        QTest::newRow("dois dígitos, século passado") << "03/02/98" << "03/02/1998";
        QTest::newRow("dois dígitos, 1930") << "03/02/30" << "03/02/1930";
        QTest::newRow("quatro dígitos") << "15/06/2025" << "15/06/2025";
    }
    void historyShowsTheYearWhole() {
        QFETCH(QString, guardada);
        QFETCH(QString, mostrada);
        const int a = novaTurma(*fx, QStringLiteral("3º Ano A"), 0);
        novoAluno(*fx, 210, QStringLiteral("Rita"), QStringLiteral("Sá"), rotulo(a, QStringLiteral("3º Ano A")),
                  QStringLiteral("01"));
        // The history row is written directly with Origem 0, which the grid shows as "Avulso", and
        // with the date exactly as the data row gives it.
        fx->exec("Insert Into Remanejamento (Rm, Origem, Destino, DataReman) Values (210, 0, ?, ?)", {a, guardada});
        QVERIFY(mostraAluno(210));
        QCOMPARE(historico(), QStringList({QStringLiteral("Avulso|%1-3º Ano A|").arg(a) + mostrada}));
    }

    // A student with no history row gets an empty grid and the message "Não há registro de
    // remanejamento.".
    void historyWithoutMovesSaysSo() {
        novoAluno(*fx, 300, QStringLiteral("Davi"), QStringLiteral("Reis"));
        QVERIFY(mostraAluno(300));
        QVERIFY(historico().isEmpty());
        QVERIFY(qv::MessageBoxSeam::texts().contains(QStringLiteral("Não há registro de remanejamento.")));
    }

    // Picking a class without pressing "Remanejar" writes no history, leaves the class's UltNum at
    // 5 and leaves the student's number blank.
    void closingWithoutMovingWritesNothing() {
        const int a = novaTurma(*fx, QStringLiteral("8ª Série A"), 5);
        novoAluno(*fx, 400, QStringLiteral("Eva"), QStringLiteral("Melo"));
        Aluno *aluno = mostraAluno(400);
        remaneja(rotulo(a, QStringLiteral("8ª Série A")), false);
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 0);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas").toInt(), 5);
        QCOMPARE(textoDe(aluno, QStringLiteral("txtNumOrd")), QString());
    }

    // The target's UltNum is already 99, so the next number would need three digits. The move is
    // refused with a Critical message mentioning 99, the window stays open, and the student stays
    // in class A with "01".
    void moveBeyondRollNumber99IsRefused() {
        const int a = novaTurma(*fx, QStringLiteral("1º Ano A"), 2);
        const int b = novaTurma(*fx, QStringLiteral("1º Ano B"), 99);
        novoAluno(*fx, 500, QStringLiteral("Fabio"), QStringLiteral("Nunes"),
                  rotulo(a, QStringLiteral("1º Ano A")), QStringLiteral("01"));
        Aluno *aluno = mostraAluno(500);
        bool aberta = false;
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            auto *cbo = w->findChild<QComboBox *>(QStringLiteral("cboDestino"));
            cbo->setCurrentIndex(cbo->findText(rotulo(b, QStringLiteral("1º Ano B"))));
            w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->click();
            aberta = w->isVisible();
        });
        mostraModal(QStringLiteral("Remaneja"));

        QVERIFY(aberta);
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("99")));
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 0);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {b}).toInt(), 99);
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 500").toString(), QStringLiteral("01"));
        QCOMPARE(textoDe(aluno, QStringLiteral("cboTurma")), rotulo(a, QStringLiteral("1º Ano A")));
    }

    // A move that fails at any of its writes leaves no history row, the student in the old
    // class with the old number and the target's last number as it was; the window stays open
    // and says why.
    void moveFailingAtAnyWriteWritesNothing_data() {
        // Each row names the table whose next write is made to fail with a Locked error. This
        // covers a failure at the history, the student and the class in turn.
        QTest::addColumn<QString>("tabela");
        QTest::newRow("histórico") << QStringLiteral("Remanejamento");
        QTest::newRow("aluno") << QStringLiteral("tblCadastro");
        QTest::newRow("turma") << QStringLiteral("tblTurmas");
    }
    void moveFailingAtAnyWriteWritesNothing() {
        QFETCH(QString, tabela);
        const int a = novaTurma(*fx, QStringLiteral("6ª Série A"), 4);
        const int b = novaTurma(*fx, QStringLiteral("6ª Série B"), 9);
        novoAluno(*fx, 300, QStringLiteral("Caio"), QStringLiteral("Lima"),
                  rotulo(a, QStringLiteral("6ª Série A")), QStringLiteral("02"));
        Aluno *aluno = mostraAluno(300);
        QVERIFY(aluno);
        bool aberta = false;
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            auto *cbo = w->findChild<QComboBox *>(QStringLiteral("cboDestino"));
            cbo->setCurrentIndex(cbo->findText(rotulo(b, QStringLiteral("6ª Série B"))));
            // The failure is armed after the class is chosen and before the click, so it can only
            // hit a write of the move itself. pending() being false afterwards shows it was
            // reached.
            qv::DatabaseSeam::failNextWrite(tabela, qv::err::Locked);
            w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->click();
            aberta = w->isVisible();
        });
        mostraModal(QStringLiteral("Remaneja"));

        QVERIFY2(!qv::DatabaseSeam::pending(), "a falha simulada não foi alcançada");
        QVERIFY(aberta);
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(!qv::MessageBoxSeam::last().text.isEmpty());
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 0);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {b}).toInt(), 9);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {a}).toInt(), 4);
        QCOMPARE(fx->scalar("Select Turma From tblCadastro Where Rm = 300").toString(),
                 rotulo(a, QStringLiteral("6ª Série A")));
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 300").toString(), QStringLiteral("02"));
        QCOMPARE(textoDe(aluno, QStringLiteral("cboTurma")), rotulo(a, QStringLiteral("6ª Série A")));
        QCOMPARE(textoDe(aluno, QStringLiteral("txtNumOrd")), QStringLiteral("02"));

        // The same move goes through whole once the cause is gone.
        remaneja(rotulo(b, QStringLiteral("6ª Série B")));
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 1);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas Where TurCodigo = ?", {b}).toInt(), 10);
        QCOMPARE(fx->scalar("Select numOrdem From tblCadastro Where Rm = 300").toString(), QStringLiteral("10"));
    }

    void dateTypedIsKeptWithItsFullYear() {
        // The date field starts at the clock's date. A date typed with a four-digit year is stored
        // exactly as typed, and the move goes to the only class there is.
        const int a = novaTurma(*fx, QStringLiteral("2º Ano A"), 0);
        novoAluno(*fx, 600, QStringLiteral("Gil"), QStringLiteral("Prado"));
        QVERIFY(mostraAluno(600));
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            QCOMPARE(textoDe(w, QStringLiteral("txtData")), QStringLiteral("10/03/2026"));
            poeTexto(w, QStringLiteral("txtData"), QStringLiteral("15/06/2002"));
            w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->click();
        });
        mostraModal(QStringLiteral("Remaneja"));
        QCOMPARE(fx->scalar("Select DataReman From Remanejamento").toString(), QStringLiteral("15/06/2002"));
        QCOMPARE(fx->scalar("Select Destino From Remanejamento").toInt(), a);
    }

    // 31 February is not a date, so the move is refused with "Data inválida.". No history row is
    // written and the class's UltNum stays 0.
    void dateThatIsNoDateIsRefused() {
        novaTurma(*fx, QStringLiteral("3º Ano A"), 0);
        novoAluno(*fx, 700, QStringLiteral("Hugo"), QStringLiteral("Vaz"));
        QVERIFY(mostraAluno(700));
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtData"), QStringLiteral("31/02/26"));
            w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->click();
        });
        mostraModal(QStringLiteral("Remaneja"));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Data inválida."));
        QCOMPARE(fx->scalar("Select Count(*) From Remanejamento").toInt(), 0);
        QCOMPARE(fx->scalar("Select UltNum From tblTurmas").toInt(), 0);
    }

    // With no class at all, the combo is empty and "Remanejar" cannot be pressed.
    void withoutClassesTheMoveCannotBePressed() {
        novoAluno(*fx, 800, QStringLiteral("Iris"), QStringLiteral("Luz"));
        QVERIFY(mostraAluno(800));
        qv::FormsSeam::onModal(QStringLiteral("Remaneja"), [&](qv::FormWindow *w) {
            QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboDestino"))->count(), 0);
            QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("cmdRema"))->isEnabled());
        });
        mostraModal(QStringLiteral("Remaneja"));
    }
};

QTEST_MAIN(TestRemaneja)
#include "test_remaneja.moc"
