// The school's numbering rules, without windows: RM, roll numbers, class moves and renumbering.
#include "common/Numeracao.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "support/Errors.h"
#include "support/Escola.h"

#include <QtTest>

using namespace qvtest;

// This lets QList<int> serve as a data column in rmLivre_data and tomaRm_data.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// The refusal's text, or "" when the call was not refused.
QString recusaDe(const std::function<void()> &fn) {
    // Only a Numeracao::Recusa is caught. Any other exception escapes and fails the test, so an
    // unexpected error is never taken for "not refused".
    try {
        fn();
    } catch (const Numeracao::Recusa &r) {
        return r.description();
    }
    return QString();
}

}  // namespace

// The Numeracao calls go through db, while the setup and the read-back helpers go through the
// fixture.
class TestNumeracao : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    qv::DatabasePtr db;

    int ultNum(int codigo) {
        return fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {codigo}).toInt();
    }
    // There is no Where clause: ControleRm is expected to hold one row, which
    // counterWithoutRowGetsOne checks.
    int contadorRm() { return fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(); }
    // The column name is spliced into the SQL text and only the RM is bound, so callers pass fixed
    // column names.
    QString campo(const char *nome, int rm) {
        return fx->scalar(QStringLiteral("Select %1 From tblCadastro Where Rm = ?").arg(QLatin1String(nome)), {rm}).toString();
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // The database is opened once per test and closed in cleanup before the folder is removed.
        db = qv::Database::open(fx->databasePath());
    }
    void cleanup() {
        db->close();
        db.reset();
        fx.reset();
    }

    // --- RM -----------------------------------------------------------------------------------

    void rmLivre_data() {
        QTest::addColumn<int>("ultimo");
        QTest::addColumn<QList<int>>("dados");
        QTest::addColumn<int>("aPartirDe");
        QTest::addColumn<int>("esperado");
        QTest::newRow("one past the counter") << 120 << QList<int>{} << 0 << 121;
        // The free number starts above both the counter and the proposal, passing any RM already
        // held. For example, counter 120 with 121, 122 and 124 held gives 123.
        QTest::newRow("held numbers passed over") << 120 << QList<int>{121, 122, 124} << 0 << 123;
        QTest::newRow("counter set back") << 5 << QList<int>{6, 7} << 0 << 8;
        QTest::newRow("proposal above the counter") << 120 << QList<int>{} << 150 << 150;
        // A proposal at or below the counter is ignored: 118 with counter 120 gives 121.
        QTest::newRow("proposal the counter reached") << 120 << QList<int>{} << 118 << 121;
        // 32767 is the highest RM given, as rmRefusedWhenNoNumberIsLeft shows.
        QTest::newRow("last free number") << 32766 << QList<int>{} << 0 << 32767;
    }
    void rmLivre() {
        QFETCH(int, ultimo);
        QFETCH(QList<int>, dados);
        QFETCH(int, aPartirDe);
        QFETCH(int, esperado);
        contador(*fx, ultimo);
        for (int rm : dados) novoAluno(*fx, rm, QStringLiteral("A"), QStringLiteral("B"));
        QCOMPARE(Numeracao::rmLivre(*db, aPartirDe), esperado);
        // rmLivre only proposes a number: the counter keeps its value.
        QCOMPARE(contadorRm(), ultimo);   // only proposed, nothing taken
    }

    void rmRefusedWhenNoNumberIsLeft() {
        // With 32766 and 32767 both held, no RM is left. The refusal leaves the counter at 32765.
        contador(*fx, 32765);
        novoAluno(*fx, 32766, QStringLiteral("A"), QStringLiteral("B"));
        novoAluno(*fx, 32767, QStringLiteral("C"), QStringLiteral("D"));
        QCOMPARE(recusaDe([&] { Numeracao::tomaRm(*db, 32766); }), QStringLiteral("Não há mais números de RM livres."));
        QCOMPARE(contadorRm(), 32765);
    }

    // A number proposed to one running copy and meanwhile taken by another is not given twice.
    void tomaRm_data() {
        QTest::addColumn<int>("ultimo");
        QTest::addColumn<QList<int>>("dados");
        QTest::addColumn<int>("proposto");
        QTest::addColumn<int>("tomado");
        QTest::newRow("as proposed") << 120 << QList<int>{} << 121 << 121;
        // Another running copy has moved the counter to 125, so the proposed 121 becomes 126, and
        // the counter follows it.
        QTest::newRow("another copy raised the counter") << 125 << QList<int>{} << 121 << 126;
        QTest::newRow("another copy stored it") << 120 << QList<int>{121} << 121 << 122;
    }
    void tomaRm() {
        QFETCH(int, ultimo);
        QFETCH(QList<int>, dados);
        QFETCH(int, proposto);
        QFETCH(int, tomado);
        contador(*fx, ultimo);
        for (int rm : dados) novoAluno(*fx, rm, QStringLiteral("A"), QStringLiteral("B"));
        QCOMPARE(Numeracao::tomaRm(*db, proposto), tomado);
        QCOMPARE(contadorRm(), tomado);
    }

    void defineUltimoRm_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("aceito");
        QTest::addColumn<int>("contadorDepois");
        // Any free number is accepted, even one below numbers already given. A number held by a
        // student is refused, and the counter stays at 120.
        QTest::newRow("free number") << 150 << true << 150;
        QTest::newRow("below numbers given") << 10 << true << 10;
        QTest::newRow("held by a student") << 130 << false << 120;
    }
    void defineUltimoRm() {
        QFETCH(int, numero);
        QFETCH(bool, aceito);
        QFETCH(int, contadorDepois);
        contador(*fx, 120);
        novoAluno(*fx, 130, QStringLiteral("A"), QStringLiteral("B"));
        QCOMPARE(Numeracao::defineUltimoRm(*db, numero), aceito);
        QCOMPARE(contadorRm(), contadorDepois);
    }

    // With no counter row, tomaRm gives 1, and defineUltimoRm then updates the single row rather
    // than adding another.
    void counterWithoutRowGetsOne() {
        fx->exec(QStringLiteral("Delete From ControleRm"));
        QCOMPARE(Numeracao::tomaRm(*db, 1), 1);
        QVERIFY(Numeracao::defineUltimoRm(*db, 40));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From ControleRm")).toInt(), 1);
        QCOMPARE(contadorRm(), 40);
    }

    // --- Roll numbers -------------------------------------------------------------------------

    void tomaNumOrdem_data() {
        QTest::addColumn<QVariant>("ultimo");
        QTest::addColumn<int>("numero");        // 0: refused
        QTest::addColumn<int>("ultimoDepois");
        // A null UltNum counts as 0, so the class's first number is 1.
        QTest::newRow("empty counts as 0") << QVariant() << 1 << 1;
        QTest::newRow("zero") << QVariant(0) << 1 << 1;
        QTest::newRow("seven") << QVariant(7) << 8 << 8;
        QTest::newRow("98 gives the last") << QVariant(98) << 99 << 99;
        // 99 is the last roll number. Beyond it the call is refused, and UltNum, even at 120, is
        // left as found.
        QTest::newRow("99 is full") << QVariant(99) << 0 << 99;
        QTest::newRow("past 99 is full") << QVariant(120) << 0 << 120;
    }
    void tomaNumOrdem() {
        QFETCH(QVariant, ultimo);
        QFETCH(int, numero);
        QFETCH(int, ultimoDepois);
        turma(*fx, 5, QStringLiteral("5ª Série A"), ultimo);
        if (numero) {
            QCOMPARE(Numeracao::proximoNumOrdem(*db, 5), numero);
            QCOMPARE(Numeracao::tomaNumOrdem(*db, 5), numero);
        } else {
            // The refusal names the class.
            const QString texto = recusaDe([&] { Numeracao::tomaNumOrdem(*db, 5); });
            // The refusal names the class as "05 - 5ª Série A" and the limit 99. proximoNumOrdem
            // refuses with the very same text.
            QVERIFY2(texto.contains(QStringLiteral("05 - 5ª Série A")) && texto.contains(QStringLiteral("99")), qPrintable(texto));
            QCOMPARE(recusaDe([&] { Numeracao::proximoNumOrdem(*db, 5); }), texto);
        }
        QCOMPARE(ultNum(5), ultimoDepois);
    }

    void rollNumberOfAMissingClassIsRefused() {
        QCOMPARE(recusaDe([&] { Numeracao::tomaNumOrdem(*db, 7); }), QStringLiteral("Turma não cadastrada!"));
    }

    // Taken inside a save that fails afterwards, the number goes back with it.
    void rollNumberTakenInAFailedSaveIsGivenAgain() {
        // The number 7 is taken inside a transaction that then throws. The rollback puts UltNum
        // back to 6, so the next call gives 7 again.
        turma(*fx, 5, QStringLiteral("5ª Série A"), 6);
        QCOMPARE(errorOf([&] {
                     db->transaction([&] {
                         QCOMPARE(Numeracao::tomaNumOrdem(*db, 5), 7);
                         throw qv::Error(qv::err::Locked, QStringLiteral("falha"));
                     });
                 }),
                 qv::err::Locked);
        QCOMPARE(ultNum(5), 6);
        QCOMPARE(Numeracao::tomaNumOrdem(*db, 5), 7);
    }

    void textoNumOrdem_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<QString>("texto");
        // Roll numbers are two-digit texts, padded with a leading zero.
        QTest::newRow("one digit") << 7 << "07";
        QTest::newRow("two digits") << 12 << "12";
        QTest::newRow("last") << 99 << "99";
    }
    void textoNumOrdem() {
        QFETCH(int, numero);
        QFETCH(QString, texto);
        QCOMPARE(Numeracao::textoNumOrdem(numero), texto);
    }

    // --- Class move ---------------------------------------------------------------------------

    void remaneja_data() {
        QTest::addColumn<QString>("turmaAtual");
        QTest::addColumn<int>("destino");
        QTest::addColumn<QString>("recusa");      // "" when the move goes through
        QTest::addColumn<int>("origemGravada");
        QTest::addColumn<QString>("numero");
        // Class 4's last number is 7, so the student gets "08". The history stores origin 3, or 0
        // when the student had no class. Class 6 has a null UltNum, so it gives "01".
        QTest::newRow("to another class") << "03 - 5ª Série A" << 4 << "" << 3 << "08";
        QTest::newRow("from no class") << "" << 4 << "" << 0 << "08";
        QTest::newRow("to an empty class") << "03 - 5ª Série A" << 6 << "" << 3 << "01";
        QTest::newRow("own class") << "03 - 5ª Série A" << 3 << "O aluno já está na turma 03 - 5ª Série A." << 0 << "";
        // The stored label has an older class name with the same code, and the refusal names the
        // class by its current name.
        QTest::newRow("own class, old name") << "03 - 5ª A" << 3 << "O aluno já está na turma 03 - 5ª Série A." << 0 << "";
        QTest::newRow("missing class") << "03 - 5ª Série A" << 9 << "Turma não cadastrada!" << 0 << "";
        QTest::newRow("full class") << "03 - 5ª Série A" << 5 << "A turma 05 - 5ª Série C já chegou ao número de ordem 99: não há número para mais um aluno." << 0 << "";
    }
    void remaneja() {
        QFETCH(QString, turmaAtual);
        QFETCH(int, destino);
        QFETCH(QString, recusa);
        QFETCH(int, origemGravada);
        QFETCH(QString, numero);
        turma(*fx, 3, QStringLiteral("5ª Série A"), 12);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 7);
        turma(*fx, 5, QStringLiteral("5ª Série C"), 99);
        turma(*fx, 6, QStringLiteral("5ª Série D"), QVariant());
        novoAluno(*fx, 100, QStringLiteral("Ana"), QStringLiteral("Souza"), turmaAtual, QStringLiteral("02"));
        const QDate data(2026, 3, 10);

        // A refused move writes nothing: no history row, and the student's class, roll number and
        // both counters stay as they were.
        if (!recusa.isEmpty()) {
            QCOMPARE(recusaDe([&] { Numeracao::remaneja(*db, 100, turmaAtual, destino, data); }), recusa);
            QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Remanejamento")).toInt(), 0);
            QCOMPARE(campo("Turma", 100), turmaAtual);
            QCOMPARE(campo("numOrdem", 100), QStringLiteral("02"));
            QCOMPARE(ultNum(3), 12);
            QCOMPARE(ultNum(5), 99);
            return;
        }
        const Numeracao::Remanejamento feito = Numeracao::remaneja(*db, 100, turmaAtual, destino, data);
        // The new label is built from the destination's code and its current name in tblTurmas.
        QCOMPARE(feito.turma, rotulo(destino, fx->scalar(QStringLiteral("Select TurNome From tblTurmas Where TurCodigo = ?"), {destino}).toString()));
        QCOMPARE(feito.numOrdem, numero);
        QCOMPARE(campo("Turma", 100), feito.turma);
        QCOMPARE(campo("numOrdem", 100), numero);
        QCOMPARE(ultNum(destino), numero.toInt());
        QCOMPARE(ultNum(3), 12);   // the class left keeps its last number
        // The history row records the date as the text "10/03/2026".
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Remanejamento Where Rm = 100 And Origem = ? And Destino = ? And DataReman = '10/03/2026'"),
                            {origemGravada, destino}).toInt(), 1);
    }

    // Class 4's counter stays at 7, so a missing student takes no roll number.
    void moveOfAMissingStudentIsRefused() {
        turma(*fx, 4, QStringLiteral("5ª Série B"), 7);
        QCOMPARE(recusaDe([&] { Numeracao::remaneja(*db, 100, QString(), 4, QDate(2026, 3, 10)); }),
                 QStringLiteral("Aluno não localizado."));
        QCOMPARE(ultNum(4), 7);
    }

    void moveFailingAtAnyWriteWritesNothing_data() {
        QTest::addColumn<QString>("tabela");
        QTest::newRow("class") << "tblTurmas";
        QTest::newRow("history") << "Remanejamento";
        QTest::newRow("student") << "tblCadastro";
    }
    void moveFailingAtAnyWriteWritesNothing() {
        QFETCH(QString, tabela);
        turma(*fx, 3, QStringLiteral("5ª Série A"), 12);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 7);
        novoAluno(*fx, 100, QStringLiteral("Ana"), QStringLiteral("Souza"), rotulo(3, QStringLiteral("5ª Série A")), QStringLiteral("02"));
        // The failure is set on one table per row, so each of the move's three writes is tried.
        // pending() being false shows the failure was reached, and the checks then find nothing
        // written.
        qv::DatabaseSeam::failNextWrite(tabela, qv::err::Locked);
        QCOMPARE(errorOf([&] { Numeracao::remaneja(*db, 100, rotulo(3, QStringLiteral("5ª Série A")), 4, QDate(2026, 3, 10)); }),
                 qv::err::Locked);
        QVERIFY(!qv::DatabaseSeam::pending());
        QCOMPARE(ultNum(4), 7);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Remanejamento")).toInt(), 0);
        QCOMPARE(campo("numOrdem", 100), QStringLiteral("02"));
        QCOMPARE(campo("Turma", 100), rotulo(3, QStringLiteral("5ª Série A")));
    }

    // --- Renumbering --------------------------------------------------------------------------

    // Alphabetical by name then surname, in Portuguese order whatever the letter case; students
    // with the same names keep their stored order.
    void renumeraTurma() {
        // Students with the same names keep their stored order: RM 3 comes before RM 7, though its
        // old number "02" is above 7's "01". The order is Álvaro, Ana Alves, Ana Souza ×2, ângela,
        // Bruno and Zé, numbered 01 to 07.
        turma(*fx, 3, QStringLiteral("5ª Série A"), 40);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 2);
        const QString a = rotulo(3, QStringLiteral("5ª Série A"));
        const QString b = rotulo(4, QStringLiteral("5ª Série B"));
        novoAluno(*fx, 1, QStringLiteral("Bruno"), QStringLiteral("Lima"), a, QStringLiteral("31"));
        novoAluno(*fx, 2, QStringLiteral("ângela"), QStringLiteral("Rios"), a, QStringLiteral("07"));
        novoAluno(*fx, 3, QStringLiteral("Ana"), QStringLiteral("Souza"), a, QStringLiteral("02"));
        novoAluno(*fx, 4, QStringLiteral("Ana"), QStringLiteral("Alves"), a, QStringLiteral("40"));
        novoAluno(*fx, 5, QStringLiteral("Álvaro"), QStringLiteral("Dias"), a, QStringLiteral("05"));
        novoAluno(*fx, 6, QStringLiteral("Zé"), QStringLiteral("Prado"), a, QStringLiteral("06"));
        novoAluno(*fx, 7, QStringLiteral("Ana"), QStringLiteral("Souza"), a, QStringLiteral("01"));
        novoAluno(*fx, 8, QStringLiteral("Aaron"), QStringLiteral("Reis"), b, QStringLiteral("02"));
        // This label differs from the class's only in letter case, so RM 9 is not in the class
        // being renumbered.
        novoAluno(*fx, 9, QStringLiteral("Aaron"), QStringLiteral("Vaz"), QStringLiteral("03 - 5ª SÉRIE A"), QStringLiteral("09"));

        // The call returns how many students were numbered, and UltNum drops from 40 to that
        // count.
        QCOMPARE(Numeracao::renumeraTurma(*db, a), 7);
        const QList<QPair<int, QString>> esperado = {{5, "01"}, {4, "02"}, {3, "03"}, {7, "04"},
                                                     {2, "05"}, {1, "06"}, {6, "07"}};
        for (const auto &[rm, numero] : esperado) QCOMPARE(campo("numOrdem", rm), numero);
        QCOMPARE(ultNum(3), 7);
        // Another class, and a label that differs in letter case, are left alone.
        QCOMPARE(campo("numOrdem", 8), QStringLiteral("02"));
        QCOMPARE(campo("numOrdem", 9), QStringLiteral("09"));
        QCOMPARE(ultNum(4), 2);

        // A second run changes nothing.
        QCOMPARE(Numeracao::renumeraTurma(*db, a), 7);
        for (const auto &[rm, numero] : esperado) QCOMPARE(campo("numOrdem", rm), numero);
    }

    // The transferred are numbered among themselves: Bia becomes "01". No tblTurmas row changes,
    // since every UltNum stays 5.
    void renumberingTheTransferredTouchesNoClass() {
        turma(*fx, 1, QStringLiteral("1º Ano"), 5);
        const QString transferidos = QStringLiteral("99 - Transferidos");
        novoAluno(*fx, 1, QStringLiteral("Caio"), QStringLiteral("Lima"), transferidos, QStringLiteral("12"));
        novoAluno(*fx, 2, QStringLiteral("Bia"), QStringLiteral("Reis"), transferidos, QStringLiteral("03"));
        QCOMPARE(Numeracao::renumeraTurma(*db, transferidos), 2);
        QCOMPARE(campo("numOrdem", 2), QStringLiteral("01"));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblTurmas Where UltNum <> 5")).toInt(), 0);
    }

    // After the turnover every class's last number is its highest roll number: 0 for a class
    // its students all left, the larger group for a class whose students hold an old label;
    // the transferred and the graduates keep theirs and no class row follows them.
    void renumeraTodas() {
        // Seven students are renumbered: four in class 7 and three in class 8. RMs 8 and 9 are
        // left out. Under the old label, Eva and Gil get 01 and 02. Under the new one, Hugo gets
        // 01, so class 8's UltNum is 2.
        turma(*fx, 6, QStringLiteral("6º Ano A"), 4);
        turma(*fx, 7, QStringLiteral("7º Ano A"), 2);
        turma(*fx, 8, QStringLiteral("8º Ano A"), 9);
        const QString setimo = rotulo(7, QStringLiteral("7º Ano A"));
        novoAluno(*fx, 1, QStringLiteral("Caio"), QStringLiteral("Lima"), setimo, QStringLiteral("1"));
        novoAluno(*fx, 2, QStringLiteral("Ana"), QStringLiteral("Reis"), setimo, QStringLiteral("2"));
        novoAluno(*fx, 3, QStringLiteral("Bia"), QStringLiteral("Dias"), setimo, QStringLiteral("3"));
        novoAluno(*fx, 4, QStringLiteral("Davi"), QStringLiteral("Melo"), setimo, QStringLiteral("4"));
        // Class 8 was renamed after two of its students were enrolled.
        novoAluno(*fx, 5, QStringLiteral("Eva"), QStringLiteral("Paz"), rotulo(8, QStringLiteral("8ª Série A")), QStringLiteral("07"));
        novoAluno(*fx, 6, QStringLiteral("Gil"), QStringLiteral("Paz"), rotulo(8, QStringLiteral("8ª Série A")), QStringLiteral("09"));
        novoAluno(*fx, 7, QStringLiteral("Hugo"), QStringLiteral("Luz"), rotulo(8, QStringLiteral("8º Ano A")), QStringLiteral("03"));
        novoAluno(*fx, 8, QStringLiteral("Ivo"), QStringLiteral("Luz"), QStringLiteral("99 - Transferidos"), QStringLiteral("05"));
        novoAluno(*fx, 9, QStringLiteral("Lia"), QStringLiteral("Luz"), QStringLiteral("99 - Formandos 2025"), QStringLiteral("12"));

        QCOMPARE(Numeracao::renumeraTodas(*db), 7);
        QCOMPARE(ultNum(6), 0);
        QCOMPARE(ultNum(7), 4);
        QCOMPARE(ultNum(8), 2);
        QCOMPARE(campo("numOrdem", 2), QStringLiteral("01"));
        QCOMPARE(campo("numOrdem", 1), QStringLiteral("03"));
        QCOMPARE(campo("numOrdem", 6), QStringLiteral("02"));
        QCOMPARE(campo("numOrdem", 7), QStringLiteral("01"));
        QCOMPARE(campo("numOrdem", 8), QStringLiteral("05"));
        QCOMPARE(campo("numOrdem", 9), QStringLiteral("12"));
        // The next student of the emptied class is its first.
        QCOMPARE(Numeracao::proximoNumOrdem(*db, 6), 1);
    }

    void renumberingMoreThan99IsRefusedWhole() {
        turma(*fx, 3, QStringLiteral("5ª Série A"), 99);
        const QString a = rotulo(3, QStringLiteral("5ª Série A"));
        // Class 3 gets 100 students, one more than the 99 numbers allow.
        for (int rm = 1; rm <= 100; ++rm)
            novoAluno(*fx, rm, QStringLiteral("Aluno %1").arg(rm, 3, 10, QLatin1Char('0')), QStringLiteral("X"), a, QStringLiteral("50"));
        const QString texto = recusaDe([&] { Numeracao::renumeraTurma(*db, a); });
        // The refusal names the class label and the count of 100. Every student keeps "50", and
        // UltNum keeps 99.
        QVERIFY2(texto.contains(a) && texto.contains(QStringLiteral("100")), qPrintable(texto));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro Where numOrdem <> '50'")).toInt(), 0);
        QCOMPARE(ultNum(3), 99);
    }

    void renumberingFailingMidwayWritesNothing() {
        turma(*fx, 3, QStringLiteral("5ª Série A"), 3);
        const QString a = rotulo(3, QStringLiteral("5ª Série A"));
        novoAluno(*fx, 1, QStringLiteral("Caio"), QStringLiteral("Lima"), a, QStringLiteral("01"));
        novoAluno(*fx, 2, QStringLiteral("Ana"), QStringLiteral("Reis"), a, QStringLiteral("02"));
        novoAluno(*fx, 3, QStringLiteral("Bia"), QStringLiteral("Dias"), a, QStringLiteral("03"));
        // A tblCadastro write fails partway through the renumbering. All three numbers and UltNum
        // must come back unchanged, so the writes are undone together.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("tblCadastro"), 1, qv::err::Locked);
        QCOMPARE(errorOf([&] { Numeracao::renumeraTurma(*db, a); }), qv::err::Locked);
        QVERIFY(!qv::DatabaseSeam::pending());
        QCOMPARE(campo("numOrdem", 1), QStringLiteral("01"));
        QCOMPARE(campo("numOrdem", 2), QStringLiteral("02"));
        QCOMPARE(campo("numOrdem", 3), QStringLiteral("03"));
        QCOMPARE(ultNum(3), 3);
    }
};

QTEST_MAIN(TestNumeracao)
#include "test_numeracao.moc"
