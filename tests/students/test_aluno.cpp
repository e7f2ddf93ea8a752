// The student window: enrolment with its numbers and companion rows, saving on leaving, the
// search, the guardian defaults and the window's own state.
#include "support/BoxNames.h"
#include "support/Janelas.h"
#include "support/Teclado.h"

#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/DatabaseUpgrade.h"
#include "platform/basics/Money.h"
#include "platform/basics/Text.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>
#include <algorithm>

using namespace qvtest;

// Qt Test case for the student window. Each slot builds its school through the fixture held in fx,
// opens or finds the window, and drives it through its toolbar actions, boxes and slots. It then
// checks the stored rows through scalar queries on the same database file, and the messages
// through MessageBoxSeam. Helpers such as turma, aluno, abre, acao, caixa, lista and pesquisa take
// the window or fixture as their first argument, so each slot can stay a straight list of user
// steps followed by assertions.
class TestAluno : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // The school of most tests: class 03 with last roll number 6, counter at 120.
    void escolaBasica() {
        // Class 03 has given roll number 6, so a new student placed there gets 7, stored as "07".
        // Class 04 stops at 11 so the tests can show that its counter is left alone.
        turma(*fx, 3, QStringLiteral("5ª Série A"), 6);
        turma(*fx, 4, QStringLiteral("6ª Série B"), 11);
        // With the RM counter at 120, the first new student of a test gets RM 121. That is why so
        // many assertions below read the row of RM 121.
        contador(*fx, 120);
    }

    // Starts a new student in class 03 and types the record of the enrolment example.
    Aluno *novoTipico() {
        // The window is only opened here and not shown. Text goes in through setText, and the
        // LostFocus slots are called by hand where a box formats its value on leaving.
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("MARIA DA SILVA"));
        caixa(w, "txtSobrenomeAluno")->setText(QStringLiteral("d'ávila costa"));
        caixa(w, "txtCpfAluno")->setText(QStringLiteral("12345678901"));
        // The CPF box applies its mask only when the slot runs, which is what turns "12345678901"
        // into "123.456.789-01" in the enrolment assertions. Setting the text alone would leave
        // the digits bare.
        w->txtCpfAluno_LostFocus();
        caixa(w, "txtCep")->setText(QStringLiteral("13480000"));
        // Same as for the CPF: the CEP mask comes from the slot, giving "13.480-000" from
        // "13480000".
        w->txtCep_LostFocus();
        caixa(w, "txtNomePai")->setText(QStringLiteral("joão carlos costa"));
        caixa(w, "txtRGPai")->setText(QStringLiteral("12.345.678-9"));
        caixa(w, "txtCpfPai")->setText(QStringLiteral("98765432100"));
        w->txtCpfPai_LostFocus();
        // A two-digit year, which the save must read as 2015.
        caixa(w, "txtDtNasctoAluno")->setText(QStringLiteral("15/03/15"));
        return w;
    }

    // Reads one column of the student with that RM. The column name is pasted into the SQL text
    // because it cannot be a bound parameter; only the RM is bound.
    QVariant campo(int rm, const QString &nome) {
        return fx->scalar(QStringLiteral("Select %1 From tblCadastro Where Rm = ?").arg(nome), {rm});
    }
    // Every column of the student's row, as stored.
    QString linha(int rm) {
        // Opens its own connection to the database file rather than going through the window's
        // recordsets. What it reads is therefore what was written to the file, not what sits in a
        // buffer.
        auto db = qv::Database::open(fx->databasePath());
        // A snapshot opened by RM, read from its first row only. It is meant for RMs that match at
        // most one student.
        auto rs = db->openRecordset(QStringLiteral("Select * From tblCadastro Where Rm = ?"), qv::RecordsetKind::Snapshot, {rm});
        QStringList campos;
        for (int i = 0; i < rs->fieldCount(); ++i) {
            const QVariant v = rs->value(i);
            // Null is written out as the word "Null". Two rows then compare equal only when every
            // column matches, so a null column and an empty text do not count as the same.
            campos << (v.isNull() ? QStringLiteral("Null") : v.toString());
        }
        // Each helper closes its connection before returning, so the window and later helpers open
        // the file without this one still attached.
        db->close();
        return campos.join(QLatin1Char('|'));
    }
    int contaLinhas(const QString &tabela, int rm) {
        auto db = qv::Database::open(fx->databasePath());
        // Only the count of matching rows matters, so the query selects just Rm. The table name is
        // pasted into the SQL text, the RM is bound.
        auto rs = db->openRecordset(QStringLiteral("Select Rm From %1 Where Rm = ?").arg(tabela),
                                    qv::RecordsetKind::Snapshot, {rm});
        int n = 0;
        // The count comes from walking the snapshot to eof, since no Count(*) is taken here.
        for (; !rs->eof(); rs->moveNext()) ++n;
        db->close();
        return n;
    }

private slots:
    // Every slot starts on a new fixture, so no rows, counters or windows are carried over from
    // the slot before.
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    // Resetting the pointer destroys the fixture at the end of every slot, whether the slot passed
    // or failed.
    void cleanup() { fx.reset(); }

    // A new student's list boxes start empty, whatever the student shown before held; his state
    // starts on the school's when its record holds one. Nothing nobody chose is stored.
    void novoAlunoComListasVazias_data() {
        QTest::addColumn<QString>("estadoDaEscola");
        // The empty state sets the school's Estado to an empty string. The new student's UF is
        // then expected to be empty as well.
        QTest::newRow("escola sem estado") << "";
        QTest::newRow("escola em Minas") << "mg";
    }
    void novoAlunoComListasVazias() {
        QFETCH(QString, estadoDaEscola);
        escolaBasica();
        // The school's state is stored in lower case. The window is expected to show it
        // upper-cased, so "mg" becomes "MG".
        fx->exec(QStringLiteral("Update Empresa Set Estado = ?"), {estadoDaEscola});
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        // Gives the shown student values in the lists, so the test can prove that "&Novo" clears
        // them rather than keeping student 77's.
        fx->exec(QStringLiteral("Update tblCadastro Set UF = 'SP', Sexo = 'M', Estciv = 'Casado' Where Rm = 77"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QCOMPARE(lista(w, QStringLiteral("cboEstado"))->currentText(), QStringLiteral("SP"));
        // Until this trigger the box shows "SP", which belongs to student 77. After it, the box
        // holds only the school's state.
        acao(w, "tlbNovo")->trigger();
        QCOMPARE(lista(w, QStringLiteral("cboEstado"))->currentText(), estadoDaEscola.toUpper());
        // Each list box must be empty after "&Novo". The box name is the failure text, so a
        // failing run says which box kept a value.
        for (const char *nome : {"cboSexoAluno", "cboEstCivilAluno", "cboEstCivilPai", "cboEstCivilMae",
                                 "cboProfissaoaluno", "cboBairro", "cboParentesco"})
            QVERIFY2(lista(w, QString::fromLatin1(nome))->currentText().isEmpty(), nome);
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("Rita"));
        acao(w, "tlbGravar")->trigger();
        // RM 121 follows from the counter at 120. The stored UF is the school's, upper-cased, or
        // empty when the school has none.
        QCOMPARE(campo(121, "UF").toString(), estadoDaEscola.toUpper());
        // An empty sex and civil state confirm that "&Novo" chose no default item for the user.
        QVERIFY(campo(121, "Sexo").toString().isEmpty());
        QVERIFY(campo(121, "Estciv").toString().isEmpty());
    }

    // A key no state allows says why beside the box, and the box keeps what it held.
    void ufRecusaLetrasDizendoPorQue() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QComboBox *uf = lista(w, QStringLiteral("cboEstado"));
        // Beeps are counted from here on, so the check only looks at the two keys typed below.
        const int bipes = qv::beepCount();
        qvtest::digitaNaJanela(uf, QStringLiteral("XX"));
        // One beep for each refused key: "X" and "X" again make two.
        QCOMPARE(qv::beepCount(), bipes + 2);
        // Both keys were refused, so the box keeps the empty text it showed for student 77, who
        // has no UF.
        QVERIFY(uf->currentText().isEmpty());
        QVERIFY2(QToolTip::text().contains(QStringLiteral("Nenhum item da lista começa com \"X\"")),
                 qPrintable(QToolTip::text()));
        // Hides the tooltip so the next slot does not find this text still showing.
        QToolTip::hideText();
    }

    void novoAlunoRecebeNumerosELinhasCompanheiras() {
        escolaBasica();
        Aluno *w = novoTipico();
        // 121 is the counter of 120 plus one. The number is proposed as soon as "&Novo" runs,
        // before any save.
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("121"));
        // Class 03 has given 6, so the box proposes 7. The box shows it unpadded; the stored
        // column holds "07".
        QCOMPARE(caixa(w, "txtNumOrd")->text(), QStringLiteral("7"));
        QCOMPARE(caixa(w, "txtStatus")->text(), QStringLiteral("Ativo"));
        QCOMPARE(caixa(w, "txtCpfAluno")->text(), QStringLiteral("123.456.789-01"));
        QCOMPARE(caixa(w, "txtCep")->text(), QStringLiteral("13.480-000"));
        // The save runs on the student typed by novoTipico, with no financial guardian filled in.
        acao(w, "tlbGravar")->trigger();

        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        // The success message carries icon 0 and not the critical icon used for refusals.
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        // After a successful addition the window is no longer found, so the save also closes it.
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));

        // Names are stored in proper case. "MARIA DA SILVA" becomes "Maria da Silva", with the
        // joining word lower case.
        QCOMPARE(campo(121, "Nome").toString(), QStringLiteral("Maria da Silva"));
        // In the surname the apostrophe is kept and the letter after it is capitalized: "d'ávila
        // costa" is stored as "D'Ávila Costa".
        QCOMPARE(campo(121, "SobreNome").toString(), QStringLiteral("D'Ávila Costa"));
        QCOMPARE(campo(121, "Cpf").toString(), QStringLiteral("123.456.789-01"));
        QCOMPARE(campo(121, "CEP").toString(), QStringLiteral("13.480-000"));
        QCOMPARE(campo(121, "Turma").toString(), QStringLiteral("03 - 5ª Série A"));
        // The roll number is stored with two digits, 7 as "07", while the class counter below
        // holds the plain integer 7.
        QCOMPARE(campo(121, "numOrdem").toString(), QStringLiteral("07"));
        QCOMPARE(campo(121, "status").toString(), QStringLiteral("Ativo"));
        // The typed "15/03/15" is stored as 15 March 2015. The two-digit year maps into the 2000s
        // in this case.
        QCOMPARE(campo(121, "Data_Nasc").toDate(), QDate(2015, 3, 15));
        // No financial guardian typed: the father pays.
        QCOMPARE(campo(121, "RespFin").toString(), QStringLiteral("João Carlos Costa"));
        QCOMPARE(campo(121, "Parentesco").toString(), QStringLiteral("Pai"));
        // The father's RG and CPF are copied into the financial guardian's columns. The CPF is
        // copied in its masked form.
        QCOMPARE(campo(121, "Rg_fin").toString(), QStringLiteral("12.345.678-9"));
        QCOMPARE(campo(121, "Cpf_fin").toString(), QStringLiteral("987.654.321-00"));
        // The student's own address is not copied in this case: no street was typed, and the
        // guardian's address and city stay null.
        QVERIFY(campo(121, "EndFin").isNull());
        QVERIFY(campo(121, "CidadeFin").isNull());

        // The counter moves from 120 to 121, the same number given to the student.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 121);
        // Class 03 moves from 6 to 7. The check on class 04 that follows shows only the chosen
        // class's counter moves.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 7);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {4}).toInt(), 11);
        // One health row and one pedagogical guardian row are created for the new RM, alongside
        // the student row.
        QCOMPARE(contaLinhas(QStringLiteral("tblSaude"), 121), 1);
        QCOMPARE(contaLinhas(QStringLiteral("RespPed"), 121), 1);

        auto db = qv::Database::open(fx->databasePath());
        // The health table is opened as a table, and its first row is the one just written, since
        // it is the only row.
        auto saude = db->openRecordset(QStringLiteral("tblSaude"), qv::RecordsetKind::Table);
        saude->moveFirst();
        int booleanos = 0;
        // Checks every Boolean column of the health row. Each must hold false and not null, so a
        // later reader of the row finds no unset flags.
        for (int i = 0; i < saude->fieldCount(); ++i) {
            if (saude->field(i).type != qv::FieldType::Boolean) continue;
            ++booleanos;
            QVERIFY2(!saude->value(i).isNull() && !saude->value(i).toBool(), qPrintable(saude->field(i).name));
        }
        // The health row is expected to have exactly 17 Boolean columns, so adding or removing one
        // shows up here.
        QCOMPARE(booleanos, 17);
        db->close();
    }

    // The birthplace shown on opening and a new student's city are the school's city, as the
    // school record stores it; the window's own only while the record has none.
    void cidadeDaEscolaComoPadrao_data() {
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("padrao");
        // The school's city as stored is shown unchanged, accents included.
        QTest::newRow("do cadastro") << "São Carlos" << "São Carlos";
        // With the school's city empty, both boxes fall back to "Zizidovo", the window's own
        // value.
        QTest::newRow("sem cidade") << "" << "Zizidovo";
    }
    void cidadeDaEscolaComoPadrao() {
        QFETCH(QString, cidade);
        QFETCH(QString, padrao);
        // The school record is updated before escolaBasica and before the window opens, so the
        // window reads it at opening.
        fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {cidade});
        escolaBasica();
        Aluno *w = abre();
        QCOMPARE(caixa(w, "txtNatural")->text(), padrao);
        acao(w, "tlbNovo")->trigger();
        QCOMPARE(caixa(w, "txtCidade")->text(), padrao);
    }

    // A window made ahead while the program waited shows, when it opens, the school's city as
    // stored then, after a change of the school record or another copy's restore; a new
    // student's city is that one too.
    void janelaFeitaAntesLeACidadeAoAbrir_data() {
        QTest::addColumn<bool>("restauracao");
        QTest::newRow("cadastro da escola mudado") << false;
        QTest::newRow("restauração de outra cópia") << true;
    }
    void janelaFeitaAntesLeACidadeAoAbrir() {
        QFETCH(bool, restauracao);
        escolaBasica();
        // Temporary folder for the copy and for the backup file the restore leaves behind. It is
        // removed when the slot ends.
        QTemporaryDir outra;
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {QStringLiteral("Limeira")});
        {
            auto db = qv::Database::open(fx->databasePath());
            // The copy is taken while the city is "Limeira". The later restore therefore brings
            // "Limeira" back.
            db->backupTo(copia);
            db->close();
        }
        // From here the file holds "São Carlos". A window that read the city at build time would
        // show this stale value.
        fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {QStringLiteral("São Carlos")});

        // Asks the forms layer to build the student window before anyone opens it, as the program
        // does while idle.
        qv::Forms::buildAhead(QStringLiteral("Aluno"));
        // Runs the pending events first, because the check that follows expects the window to
        // exist among the top-level widgets.
        QCoreApplication::processEvents();
        const QWidgetList janelas = QApplication::topLevelWidgets();
        QVERIFY2(std::any_of(janelas.cbegin(), janelas.cend(), [](QWidget *j) { return qobject_cast<Aluno *>(j); }),
                 "a janela do aluno não foi feita antes");

        if (restauracao)
            qv::restoreInPlace(copia, fx->databasePath(), QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
        else
            fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {QStringLiteral("Limeira")});
        // Opening must take the window built ahead and read the city now. Either branch then
        // leaves "Limeira" in the file.
        Aluno *w = abre();
        QCOMPARE(caixa(w, "txtNatural")->text(), QStringLiteral("Limeira"));
        acao(w, "tlbNovo")->trigger();
        QCOMPARE(caixa(w, "txtCidade")->text(), QStringLiteral("Limeira"));
    }

    void fecharDuranteInclusaoNaoGuardaNada() {
        escolaBasica();
        Aluno *w = novoTipico();
        // The window is unloaded during the addition, without a save.
        w->unload();
        // No student row, counters unchanged, and no companion rows. The proposed RM and roll
        // number were only shown, never written.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 120);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 6);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblSaude")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From RespPed")).toInt(), 0);

        // Opened again, "&Novo" proposes the same number.
        Aluno *w2 = abre();
        acao(w2, "tlbNovo")->trigger();
        // The counter was left at 120, so the same 121 is proposed again.
        QCOMPARE(caixa(w2, "txtRm")->text(), QStringLiteral("121"));
    }

    // A new student without a name (or with blanks only) is refused with a word, the window
    // stays in the addition, and the name typed afterwards saves it.
    void gravarSemNomeDizOQueFalta_data() {
        QTest::addColumn<QString>("nome");
        QTest::newRow("vazio") << "";
        QTest::newRow("só espaços") << "   ";
    }
    void gravarSemNomeDizOQueFalta() {
        QFETCH(QString, nome);
        escolaBasica();
        Aluno *w = abre();
        // The window is shown and made active because this slot types keys. Focus and key presses
        // need an active window to land in the boxes.
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtSobrenomeAluno")->setFocus();
        escreve(QStringLiteral("souza"));
        caixa(w, "txtNomeAluno")->setFocus();
        escreve(nome);
        // Clears earlier messages so that exactly one message, the refusal, is counted below.
        qv::MessageBoxSeam::clear();
        acao(w, "tlbGravar")->trigger();
        // A single message: the refusal does not come with a second error box.
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Digite o nome do aluno."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        // The window stays in the addition, so the typed surname and the chosen class are still
        // there for the retry.
        QVERIFY(w->adicionando());
        // Focus goes back to the name box, where the user must type.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(caixa(w, "txtNomeAluno")));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        // The refused save touched no counter, so the retry below still gets RM 121.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 120);

        apaga();
        // The name typed after the refusal is lower case. The stored "Ana" shows that proper case
        // is applied on save.
        escreve(QStringLiteral("ana"));
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        QCOMPARE(campo(121, "Nome").toString(), QStringLiteral("Ana"));
        // The surname typed before the refusal is kept through it and stored in proper case.
        QCOMPARE(campo(121, "SobreNome").toString(), QStringLiteral("Souza"));
    }

    // Names typed as offices type them are stored as Brazilians write them: the joining words
    // lower case inside a name and at the head of the surname.
    void nomesGuardamAsParticulas_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sobrenome");
        QTest::addColumn<QString>("pai");
        QTest::addColumn<QString>("nomeGravado");
        QTest::addColumn<QString>("sobrenomeGravado");
        QTest::addColumn<QString>("paiGravado");
        QTest::newRow("minúsculas") << "maria da conceição" << "dos santos" << "josé de souza e silva"
                                    << "Maria da Conceição" << "dos Santos" << "José de Souza e Silva";
        QTest::newRow("maiúsculas") << "MARIA DA CONCEIÇÃO" << "DOS SANTOS" << "JOÃO DAS NEVES DO CARMO"
                                    << "Maria da Conceição" << "dos Santos" << "João das Neves do Carmo";
        QTest::newRow("sem partícula") << "ana" << "souza" << "pedro"
                                       << "Ana" << "Souza" << "Pedro";
    }
    void nomesGuardamAsParticulas() {
        QFETCH(QString, nome);
        QFETCH(QString, sobrenome);
        QFETCH(QString, pai);
        QFETCH(QString, nomeGravado);
        QFETCH(QString, sobrenomeGravado);
        QFETCH(QString, paiGravado);
        escolaBasica();
        Aluno *w = abre();
        w->show();
        QVERIFY(QTest::qWaitForWindowActive(w));
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setFocus();
        escreve(nome);
        caixa(w, "txtSobrenomeAluno")->setFocus();
        escreve(sobrenome);
        caixa(w, "txtNomePai")->setFocus();
        escreve(pai);
        // The box still shows exactly what was typed. Case is applied when the row is stored, not
        // while typing.
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), nome);
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        QCOMPARE(campo(121, "Nome").toString(), nomeGravado);
        QCOMPARE(campo(121, "SobreNome").toString(), sobrenomeGravado);
        QCOMPARE(campo(121, "Pai").toString(), paiGravado);
        // The father pays: the financial guardian is his name as stored.
        QCOMPARE(campo(121, "RespFin").toString(), paiGravado);
    }

    // Another running copy gives the proposed number before this one saves.
    void rmTomadoPorOutraCopiaUsaOProximoLivre() {
        escolaBasica();
        Aluno *w = novoTipico();
        // The number 121 is proposed before the other copy takes it.
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("121"));
        {
            auto outra = qv::Database::open(fx->databasePath());
            // The other copy writes the student and both counters in one transaction, so this
            // copy's save meets a consistent state: 121 taken, counter 121, class 03 at 7.
            outra->transaction([&] {
                outra->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) Values (?, ?, ?, ?, ?, ?)"),
                               {121, QStringLiteral("Pedro"), QStringLiteral("Lima"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("07"), QStringLiteral("Ativo")});
                outra->execute(QStringLiteral("Update ControleRm Set UltNum = ?"), {121});
                outra->execute(QStringLiteral("Update tblTurmas Set UltNum = ? Where TurCodigo = ?"), {7, 3});
            });
            outra->close();
        }
        // The save finds 121 taken and goes on to the next number.
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        QVERIFY(qv::MessageBoxSeam::texts().contains(
            QStringLiteral("O RM 121 já foi dado a outro aluno. Este aluno foi gravado com o RM 122.")));
        QCOMPARE(campo(122, "Nome").toString(), QStringLiteral("Maria da Silva"));
        // The roll number also moves on: the other copy took 07 in class 03, so this student gets
        // 08.
        QCOMPARE(campo(122, "numOrdem").toString(), QStringLiteral("08"));
        // The other copy's student keeps RM 121 untouched.
        QCOMPARE(campo(121, "Nome").toString(), QStringLiteral("Pedro"));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 122);
        // Both counters end at the numbers this save used: 122 and 8.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 8);
        QCOMPARE(contaLinhas(QStringLiteral("tblSaude"), 122), 1);
        // The health row goes with the RM actually used. None is left under 121, which belongs to
        // the other copy's student.
        QCOMPARE(contaLinhas(QStringLiteral("tblSaude"), 121), 0);
    }

    // A number lowered in the counter window, already held by a student, is skipped too.
    void rmProximoJaUsadoEPulado() {
        escolaBasica();
        // RMs 121 and 122 are already held while the counter still says 120, as if the counter had
        // been lowered by hand.
        aluno(*fx, 121, QStringLiteral("Pedro"), QStringLiteral("Lima"));
        aluno(*fx, 122, QStringLiteral("Rita"), QStringLiteral("Lima"));
        Aluno *w = novoTipico();
        // The proposal skips both held numbers: 121 and 122 are taken, so 123 is proposed.
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("123"));
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(campo(123, "Nome").toString(), QStringLiteral("Maria da Silva"));
        // The counter is set to the number used, 123, not to 121.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 123);
    }

    // A counter table that lost its row gets it back with the number given.
    void contadorSemLinhaEReposto() {
        turma(*fx, 3, QStringLiteral("5ª Série A"), 6);
        // Removes the counter's only row, so the window must cope with no counter at all.
        fx->exec(QStringLiteral("Delete From ControleRm"));
        aluno(*fx, 1, QStringLiteral("Pedro"), QStringLiteral("Lima"));
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        // With no counter row and student RM 1 present, the proposal is 2.
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("2"));
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("Bia"));
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        // The save puts back exactly one counter row, and it holds 2.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From ControleRm")).toInt(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 2);
    }

    // A failure part-way through the save stores none of it, and the addition stays open.
    void falhaNaGravacaoNaoGuardaNada() {
        escolaBasica();
        Aluno *w = novoTipico();
        // Dropping RespPed makes the save fail on its companion row, after the student and health
        // writes have already been tried.
        fx->exec(QStringLiteral("Drop Table RespPed"));
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        QVERIFY(w->adicionando());
        // Nothing before the failing step remains: no student, no health row, and both counters as
        // they were.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblSaude")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 120);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 6);
    }

    // A save refused half-way (here the health row) leaves nothing behind, and the same
    // addition is stored whole once the cause is gone.
    void gravacaoRecusadaPodeSerRepetida() {
        escolaBasica();
        // The unique index on Rm, with the row for 121 inserted below, makes the health insert of
        // this save fail.
        fx->exec(QStringLiteral("Create Unique Index SaudeRm on tblSaude(Rm)"));
        fx->exec(QStringLiteral("Insert Into tblSaude (Rm) Values (?)"), {121});
        Aluno *w = novoTipico();
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(w->adicionando());
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 120);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 6);

        // Removing the conflicting row clears the cause. The same addition, still open, is saved
        // again with nothing retyped.
        fx->exec(QStringLiteral("Delete From tblSaude Where Rm = ?"), {121});
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 1);
        // The retry takes the same numbers, roll 07 and RM 121, because the failed try moved no
        // counter.
        QCOMPARE(campo(121, "numOrdem").toString(), QStringLiteral("07"));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 121);
        QCOMPARE(contaLinhas(QStringLiteral("tblSaude"), 121), 1);
    }

    // A class that has given roll number 99 takes no new student: the picker and the save say
    // so naming the class, and nothing is stored.
    void turmaNoNumero99RecusaONovoAluno() {
        // Class 03 has already given 99, the highest roll number a box accepts, so it has nothing
        // left to give.
        turma(*fx, 3, QStringLiteral("5ª Série A"), 99);
        contador(*fx, 120);
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        // Choosing the class already gives a critical message naming it.
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("03 - 5ª Série A")));
        // No roll number is proposed for the full class.
        QVERIFY(caixa(w, "txtNumOrd")->text().isEmpty());
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("Bia"));
        // Clears the picker's message, so the checks that follow read the message of the save.
        qv::MessageBoxSeam::clear();
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("03 - 5ª Série A")));
        // The save's message names both the class and the number 99.
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("99")));
        QVERIFY(w->adicionando());
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblSaude")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 120);
        // Class 03 stays at 99 and the counter at 120, since no number was taken.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 99);
    }

    // Whichever step of a new student's save fails, nothing of it is stored: no student, no
    // companion rows, the RM counter and the class's last roll number as they were. The user
    // is told, the addition stays open, and the same addition is stored whole on the next try.
    void falhaEmQualquerPassoDaInclusao_data() {
        QTest::addColumn<QString>("tabela");
        // 0 for every row here: the very first write on that table fails.
        QTest::addColumn<int>("gravacoesAntes");   // writes on that table that still go through
        QTest::newRow("aluno") << QStringLiteral("tblCadastro") << 0;
        QTest::newRow("contador de RM") << QStringLiteral("ControleRm") << 0;
        QTest::newRow("número da turma") << QStringLiteral("tblTurmas") << 0;
        QTest::newRow("ficha de saúde") << QStringLiteral("tblSaude") << 0;
        QTest::newRow("responsável pedagógico") << QStringLiteral("RespPed") << 0;
    }
    void falhaEmQualquerPassoDaInclusao() {
        QFETCH(QString, tabela);
        QFETCH(int, gravacoesAntes);
        escolaBasica();
        Aluno *w = novoTipico();
        // The next write on the named table fails with a locked error, whichever step of the save
        // that write belongs to.
        qv::DatabaseSeam::failWriteAfter(tabela, gravacoesAntes, qv::err::Locked);
        acao(w, "tlbGravar")->trigger();
        // Checks that the simulated failure was actually hit. Otherwise the assertions below would
        // pass without having exercised that step.
        QVERIFY2(!qv::DatabaseSeam::pending(), "a falha simulada não foi alcançada");

        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        // The message begins with a fixed sentence, followed by the cause.
        QVERIFY(qv::MessageBoxSeam::last().text.startsWith(QStringLiteral("Não foi possível gravar o aluno:")));
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        QVERIFY(w->adicionando());
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblSaude")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From RespPed")).toInt(), 0);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 120);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 6);

        // The seam has already fired, so the second try runs with no failure and must store
        // everything at once.
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 1);
        QCOMPARE(campo(121, "numOrdem").toString(), QStringLiteral("07"));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 121);
        // The class counter goes from 6 to 7 on the second try only, so the failed try left no
        // gap.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {3}).toInt(), 7);
        QCOMPARE(contaLinhas(QStringLiteral("tblSaude"), 121), 1);
        QCOMPARE(contaLinhas(QStringLiteral("RespPed"), 121), 1);
    }

    // "&Novo" while a student is shown keeps the class shown; the save finds the class by its
    // label even though it was never picked.
    void novoAposMostrarUsaATurmaDoRotulo() {
        escolaBasica();
        // Student 50 sits in class 04, roll 03. The class label comes from the shown student, not
        // from the picker.
        aluno(*fx, 50, QStringLiteral("Ana"), QStringLiteral("Souza"), QStringLiteral("04 - 6ª Série B"), QStringLiteral("03"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("50"));
        QVERIFY(w->mostrando());
        acao(w, "tlbNovo")->trigger();
        // The class box keeps the shown student's class after "&Novo".
        QCOMPARE(lista(w, "cboTurma")->currentText(), QStringLiteral("04 - 6ª Série B"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("bia"));
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        QCOMPARE(campo(121, "Turma").toString(), QStringLiteral("04 - 6ª Série B"));
        // Class 04 had given 11, so the new student gets 12, and class 04's counter moves to 12.
        QCOMPARE(campo(121, "numOrdem").toString(), QStringLiteral("12"));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {4}).toInt(), 12);
        // The student shown before "&Novo" is untouched.
        QCOMPARE(campo(50, "Nome").toString(), QStringLiteral("Ana"));
    }

    // A window opened from this one clears the module flags; an addition stays an addition.
    void flagsDoModuloNaoMudamAInclusao() {
        escolaBasica();
        Aluno *w = novoTipico();
        // Flags a window opened from this one can leave set. The addition below must still store
        // its counter and companion rows.
        Padrao::Novo = false;
        Padrao::Flag = true;
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        // The counter and the RespPed row for 121 show that the save went down the addition path
        // despite the flags.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 121);
        QCOMPARE(contaLinhas(QStringLiteral("RespPed"), 121), 1);
    }

    // A window opened during the addition opens the database and the shared tables again
    // (as the single report card does); the student still goes in whole, and the shared
    // student recordset is back on the student window's row when the window returns.
    void outraJanelaReabreOBancoDuranteInclusao() {
        escolaBasica();
        aluno(*fx, 50, QStringLiteral("Ana"), QStringLiteral("Souza"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("50"));
        // Keeps the window's recordset so the test can check that the same object is shared again
        // after another window reopens the tables.
        const qv::RecordsetPtr doAluno = Padrao::rsCadastro;
        // Reopens the database and the shared tables, as another window does. Padrao::rsCadastro
        // then points at a new recordset.
        Padrao::AbreBanco();
        Padrao::AbreTabela(Padrao::rsTurmas, QStringLiteral("tblTurmas"), 1);
        Padrao::AbreTabela(Padrao::rsCadastro, QStringLiteral("tblCadastro"), 3);
        // On activation the window puts its own recordset back into Padrao::rsCadastro, on student
        // 50's row.
        w->formActivate();
        // The same recordset object, not merely one on the same row.
        QVERIFY(Padrao::rsCadastro == doAluno);
        QCOMPARE(Padrao::rsCadastro->value(QStringLiteral("Rm")).toInt(), 50);

        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("Bia"));
        // A window opened meanwhile moved the student window's own recordset off the new row.
        doAluno->moveFirst();
        // After moving to the first row the recordset is no longer adding. The save must start the
        // new row again instead of relying on the buffer.
        QVERIFY(!doAluno->adding());
        // The reopening follows the activation here, so the save runs with the shared turmas table
        // freshly reopened.
        w->formActivate();
        Padrao::AbreBanco();
        Padrao::AbreTabela(Padrao::rsTurmas, QStringLiteral("tblTurmas"), 1);
        acao(w, "tlbGravar")->trigger();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Gravado com sucesso."));
        // The roll number and the companion row come out as in a plain addition.
        QCOMPARE(campo(121, "numOrdem").toString(), QStringLiteral("07"));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From ControleRm")).toInt(), 121);
        QCOMPARE(contaLinhas(QStringLiteral("RespPed"), 121), 1);
    }

    void alunoEditadoEDeixadoEGravado_data() {
        QTest::addColumn<QString>("como");
        // The four ways of leaving a shown student, each expected to save the edits.
        QTest::newRow("Sair") << "sair";
        QTest::newRow("fechar a janela") << "fechar";
        QTest::newRow("nova pesquisa") << "pesquisa";
        QTest::newRow("pesquisa vazia") << "vazia";
    }
    void alunoEditadoEDeixadoEGravado() {
        QFETCH(QString, como);
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        aluno(*fx, 78, QStringLiteral("Rita"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QStringLiteral("Carlos"));
        caixa(w, "txtCidade")->setText(QStringLiteral("rio claro"));
        caixa(w, "txtOrgExpaluno")->setText(QStringLiteral("ssp"));
        // Lower-case "sp" is set as edit text and stored upper case as "SP".
        lista(w, "cboEstado")->setEditText(QStringLiteral("sp"));
        // "feminino" in lower case is stored as the code "F".
        lista(w, "cboSexoAluno")->setEditText(QStringLiteral("feminino"));
        caixa(w, "txtCpfAluno")->setText(QStringLiteral("12345678901"));
        w->txtCpfAluno_LostFocus();   // no mask while editing
        // Brazilian money format: dot for thousands, comma for cents. "1.234,50" is stored as
        // 1234.5.
        caixa(w, "txtMens")->setText(QStringLiteral("1.234,50"));
        // Due day 7 is stored with two digits, as "07".
        caixa(w, "txtVcto")->setText(QStringLiteral("7"));
        w->findChild<QCheckBox *>(QStringLiteral("chkBoleto"))->setChecked(false);
        // Leaving the shown student by the data row's route, each of which runs the save.
        if (como == QLatin1String("sair")) acao(w, "tlbSair")->trigger();
        else if (como == QLatin1String("fechar")) w->close();
        else if (como == QLatin1String("pesquisa")) pesquisa(w, QStringLiteral("optRm"), QStringLiteral("78"));
        else pesquisa(w, QStringLiteral("optRm"), QString());
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Rio Claro"));
        QCOMPARE(campo(77, "Org_Esped").toString(), QStringLiteral("SSP"));
        QCOMPARE(campo(77, "UF").toString(), QStringLiteral("SP"));
        QCOMPARE(campo(77, "Sexo").toString(), QStringLiteral("F"));
        // Unlike a new student, an edited student's CPF is stored without the mask.
        QCOMPARE(campo(77, "Cpf").toString(), QStringLiteral("12345678901"));
        QCOMPARE(campo(77, "Mensalidade").toDouble(), 1234.5);
        QCOMPARE(campo(77, "Vcto").toString(), QStringLiteral("07"));
        QCOMPARE(campo(77, "emitebol").toBool(), false);
        if (como == QLatin1String("vazia")) {
            // Still shown, and saved again later.
            QVERIFY(w->mostrando());
            caixa(w, "txtCidade")->setText(QStringLiteral("limeira"));
            acao(w, "tlbSair")->trigger();
            QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Limeira"));
        }
    }

    // A student shown and left unchanged is not written again.
    void alunoSemMudancaNaoEReescrito() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // The same student searched twice. The second search leaves an unchanged student and must
        // not write it.
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // Changed behind the window's back by another copy: an unchanged student keeps it.
        fx->exec(QStringLiteral("Update tblCadastro Set Telefone = ? Where Rm = ?"), {QStringLiteral("3333-0000"), 77});
        const QString cidadeAntes = campo(77, "Cidade").toString();
        acao(w, "tlbSair")->trigger();
        QCOMPARE(campo(77, "Cidade").toString(), cidadeAntes);
        QCOMPARE(campo(77, "Nome").toString(), QStringLiteral("Carlos"));
        // 250.5 is the fee in the seeded row. It survives because the row was never written.
        QCOMPARE(campo(77, "Mensalidade").toDouble(), 250.5);
        // The other copy's telephone is still there, so the row was not rewritten on "&Sair".
        QCOMPARE(campo(77, "Telefone").toString(), QStringLiteral("3333-0000"));
    }

    // A student only looked at is never written, however the window is left: texts stored in
    // another case keep it, even when the focus passes through their boxes. Case is applied to
    // what the user types, and only to that.
    void alunoSoVistoNaoEReescrito_data() {
        QTest::addColumn<QString>("como");
        QTest::newRow("Sair") << "sair";
        QTest::newRow("fechar a janela") << "fechar";
        QTest::newRow("nova pesquisa") << "pesquisa";
    }
    void alunoSoVistoNaoEReescrito() {
        QFETCH(QString, como);
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        aluno(*fx, 78, QStringLiteral("Rita"), QStringLiteral("Prado"));
        // Lower-case and mixed-case texts that proper case would change if the window stored them.
        fx->exec(QStringLiteral("Update tblCadastro Set endereco = ?, Cidade = ?, Bairro = ?, UF = ?, Org_Esped = ?, "
                                "Sexo = ?, Pai = ?, Prof_pai = ?, Empr_Pai = ?, Nacionalid = ?, natural = ?, status = ?, "
                                "RespFin = ?, Parentesco = ?, EndFin = ?, BairroFin = ?, CidadeFin = ? Where Rm = 77"),
                 {QStringLiteral("Rua 1 de Maio"), QStringLiteral("são paulo"), QStringLiteral("vila do sol"),
                  QStringLiteral("sp"), QStringLiteral("ssp"), QStringLiteral("m"), QStringLiteral("joão da silva"),
                  QStringLiteral("pedreiro"), QStringLiteral("construtora ABC"), QStringLiteral("brasileira"),
                  QStringLiteral("rio claro"), QStringLiteral("ativo"), QStringLiteral("joão da silva"),
                  QStringLiteral("pai"), QStringLiteral("Rua 1 de Maio"), QStringLiteral("vila do sol"),
                  QStringLiteral("são paulo")});
        // The whole row as text, to be compared after leaving, so any column rewritten shows up.
        const QString antes = linha(77);
        Aluno *w = abre();
        w->show();
        QLineEdit *pesq = caixa(w, "txtPesq");
        // Typed key by key and sent with Return, so the search runs through the keyboard as the
        // user does it.
        QTest::keyClicks(pesq, QStringLiteral("77"));
        QTest::keyClick(pesq, Qt::Key_Return);
        QCOMPARE(caixa(w, "txtLogradouro")->text(), QStringLiteral("Rua 1 de Maio"));
        // Focus enters and leaves each box holding stored lower-case text. Leaving a box must not
        // count as an edit or change the case.
        for (const char *nome : {"txtLogradouro", "txtCidade", "txtNomePai", "txtOrgExpaluno", "txtEndFin"}) {
            caixa(w, QString::fromLatin1(nome))->setFocus();
            qv::FormsSeam::leaveControl(caixa(w, QString::fromLatin1(nome)));
        }
        if (como == QLatin1String("sair")) acao(w, "tlbSair")->trigger();
        else if (como == QLatin1String("fechar")) w->close();
        else pesquisa(w, QStringLiteral("optRm"), QStringLiteral("78"));
        // Every column is identical to before, whatever route left the window.
        QCOMPARE(linha(77), antes);

        // Typed key by key: that box alone is stored, in proper case.
        w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QLineEdit *rua = caixa(w, "txtLogradouro");
        rua->setFocus();
        // Selecting everything first makes the typed text replace the stored street rather than
        // add to it.
        rua->selectAll();
        QTest::keyClicks(rua, QStringLiteral("rua 2 de maio"));
        // Leaves the box through the forms seam, as a change of focus would.
        qv::FormsSeam::leaveControl(rua);
        acao(w, "tlbSair")->trigger();
        QCOMPARE(campo(77, "endereco").toString(), QStringLiteral("Rua 2 de Maio"));
        // EndFin keeps the old street, so the guardian's address is not refreshed from the
        // student's on this save.
        QCOMPARE(campo(77, "EndFin").toString(), QStringLiteral("Rua 1 de Maio"));
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("são paulo"));
        // Columns never typed in keep their stored lower case, so proper case applies to the typed
        // box alone.
        QCOMPARE(campo(77, "Sexo").toString(), QStringLiteral("m"));
    }

    // Another copy's change to one column survives this copy's save of another.
    void alunoEditadoMantemOQueOutraCopiaMudou() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // Another connection changes only the telephone while the window shows the student.
        auto outra = qv::Database::open(fx->databasePath());
        outra->execute(QStringLiteral("Update tblCadastro Set Telefone = ? Where Rm = ?"), {QStringLiteral("3333-0000"), 77});
        outra->close();
        caixa(w, "txtCidade")->setText(QStringLiteral("limeira"));
        acao(w, "tlbSair")->trigger();
        // The city edited in the window is stored, and the telephone from the other connection is
        // kept. The save writes only changed columns.
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Limeira"));
        QCOMPARE(campo(77, "Telefone").toString(), QStringLiteral("3333-0000"));
    }

    // A date outside the two-digit window of the boxes survives being shown and saved.
    void dataAntigaMostradaNaoMuda() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        // A year before the two-digit window. If the box showed two digits, a save would read back
        // a different century.
        fx->exec(QStringLiteral("Update tblCadastro Set Nasc_Pai = ? Where Rm = ?"), {QDate(1925, 5, 1), 77});
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // The box shows four digits for a year outside the window, so the text holds the whole
        // date.
        QCOMPARE(caixa(w, "txtDtNasctoPai")->text(), QStringLiteral("01/05/1925"));
        caixa(w, "txtCidade")->setText(QStringLiteral("Limeira"));
        acao(w, "tlbSair")->trigger();
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Limeira"));
        // The date comes through the save unchanged, because the box never had to guess the
        // century.
        QCOMPARE(campo(77, "Nasc_Pai").toDate(), QDate(1925, 5, 1));
    }

    // Every date box takes a four-digit year typed key by key, and shows the stored date in the
    // short form again.
    void dataComAnoDeQuatroDigitos_data() {
        QTest::addColumn<QString>("caixaNome");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("guardada");
        // Each row pairs a box with its column and a typed text that must give that date.
        QTest::newRow("nascimento") << "txtDtNasctoAluno" << "Data_Nasc" << "03/05/2015" << QDate(2015, 5, 3);
        QTest::newRow("emissão do RG") << "txtEmissaoRgAluno" << "emissao" << "15/12/2026" << QDate(2026, 12, 15);
        QTest::newRow("nascimento do pai") << "txtDtNasctoPai" << "Nasc_Pai" << "21/04/1925" << QDate(1925, 4, 21);
        // Single-digit day and month without zeros are accepted.
        QTest::newRow("nascimento da mãe") << "txtDtNasctoMae" << "Nasc_Mae" << "7/9/1980" << QDate(1980, 9, 7);
        QTest::newRow("transferência") << "txtTransf" << "DataTransf" << "01/02/2027" << QDate(2027, 2, 1);
        // A two-digit year typed in the nascimento box still gives 2015.
        QTest::newRow("ano de dois dígitos") << "txtDtNasctoAluno" << "Data_Nasc" << "03/05/15" << QDate(2015, 5, 3);
    }
    void dataComAnoDeQuatroDigitos() {
        QFETCH(QString, caixaNome);
        QFETCH(QString, coluna);
        QFETCH(QString, digitado);
        QFETCH(QDate, guardada);
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // The box name is turned into Latin-1 because caixa takes a const char* name.
        QLineEdit *c = caixa(w, caixaNome.toLatin1().constData());
        c->clear();
        c->setFocus();
        // Typed key by key, so any input mask or length limit of the box acts on the keys.
        QTest::keyClicks(c, digitado);
        // The box takes the whole text, four-digit year included, without cutting it.
        QCOMPARE(c->text(), digitado);
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));   // saves, shows it again
        // No message, so the date was accepted.
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(campo(77, coluna).toDate(), guardada);
        // After the search shows the student again, the box holds the stored date as qv::fullDate
        // writes it.
        QCOMPARE(c->text(), qv::fullDate(guardada));
    }

    // A year typed with two digits is shown with four once the box is left, as the papers
    // print it; the windows' dates all show four.
    void anoDeDoisDigitosMostradoComQuatro() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QLineEdit *c = caixa(w, "txtDtNasctoAluno");
        // Typed through the window into the box that has focus.
        qvtest::digitaNaJanela(c, QStringLiteral("12/03/14"));
        // While the box keeps focus, the two-digit year stays as typed.
        QCOMPARE(c->text(), QStringLiteral("12/03/14"));
        // Tab is sent to the window, so focus leaves the box the way the user's key does, running
        // its on-leave handling.
        QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        // "14" becomes 2014 when the box is left.
        QCOMPARE(c->text(), QStringLiteral("12/03/2014"));
        // At least 10 characters are needed for dd/mm/yyyy.
        QVERIFY(c->maxLength() >= 10);
    }

    void pesquisaPosicionaNoAluno_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("nome");
        QTest::newRow("RM") << "optRm" << "312" << "Bruno";
        QTest::newRow("nome") << "optNome" << "bruno" << "Bruno";
        // Upper-case with an accent finds "Ângela", so the name search ignores case.
        QTest::newRow("nome com acento") << "optNome" << "ÂNGELA" << "Ângela";
        // The surname search finds "D'Ávila" from "d'ávila": the apostrophe and the accent match,
        // case aside.
        QTest::newRow("sobrenome") << "optSobrenome" << "d'ávila" << "Ângela";
        // "ana" finds only the student named Ana, RM 314, not Ana Paula or Mariana. The match is
        // on the whole name.
        QTest::newRow("nome inteiro: ana não acha Ana Paula nem Mariana") << "optNome" << "ana" << "Ana";
    }
    void pesquisaPosicionaNoAluno() {
        QFETCH(QString, criterio);
        QFETCH(QString, texto);
        QFETCH(QString, nome);
        escolaBasica();
        aluno(*fx, 310, QStringLiteral("Ana Paula"), QStringLiteral("Lima"));
        aluno(*fx, 311, QStringLiteral("Mariana"), QStringLiteral("Reis"));
        aluno(*fx, 312, QStringLiteral("Bruno"), QStringLiteral("Teixeira"));
        aluno(*fx, 313, QStringLiteral("Ângela"), QStringLiteral("D'Ávila"));
        aluno(*fx, 314, QStringLiteral("Ana"), QStringLiteral("Souza"));
        Aluno *w = abre();
        pesquisa(w, criterio, texto);
        QVERIFY(w->mostrando());
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), nome);
        // A successful search empties the search box.
        QCOMPARE(caixa(w, "txtPesq")->text(), QString());
        // The RM shown belongs to the row holding that name, so the window moved to the right
        // record.
        QVERIFY(fx->scalar(QStringLiteral("Select Rm From tblCadastro Where Nome = ?"), {nome}).toInt()
                == caixa(w, "txtRm")->text().toInt());
        // A found student unlocks the student frame and "&Sair".
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("fraAluno"))->isEnabled());
        QVERIFY(acao(w, "tlbSair")->isEnabled());
    }

    void pesquisaSemResultadoAvisa_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");   // what was searched and how to search
        QTest::newRow("RM") << "optRm" << "999"
                            << "Falha na pesquisa: nenhum aluno tem o RM 999. Confira o número digitado.";
        QTest::newRow("nome") << "optNome" << "Zuleica"
                              << "Falha na pesquisa: nenhum aluno tem o nome \"Zuleica\". Digite o nome inteiro, "
                                 "como foi cadastrado, ou escolha na lista de nomes.";
        QTest::newRow("sobrenome") << "optSobrenome" << "Pereira"
                                   << "Falha na pesquisa: nenhum aluno tem o sobrenome \"Pereira\". Digite o "
                                      "sobrenome inteiro, como foi cadastrado, ou escolha na lista de nomes.";
    }
    void pesquisaSemResultadoAvisa() {
        QFETCH(QString, criterio);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        // A student is shown first, so the test can prove that a failed search clears the window
        // rather than keeping student 77.
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        pesquisa(w, criterio, texto);
        QCOMPARE(qv::MessageBoxSeam::last().text, mensagem);
        // After the failure no student is shown, the boxes are empty, and the frame, "&Sair" and
        // the check list are disabled.
        QVERIFY(!w->mostrando());
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QString());
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("fraAluno"))->isEnabled());
        QVERIFY(!acao(w, "tlbSair")->isEnabled());
        QVERIFY(!w->findChild<QAction *>(QStringLiteral("mnuCheck"))->isEnabled());
    }

    void pesquisaPorRmComLetrasEIncompativel() {
        escolaBasica();
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("abc"));
        // The RM is a smallint, so 32767 is the highest value; letters with the RM option give
        // this message.
        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QStringLiteral("Dados incompatíveis na pesquisa: o RM é um número (até 32767). "
                                "Para pesquisar por nome, marque \"Nome\" ou \"Sobrenome\"."));
    }

    // Another running copy restores a saved copy while this one shows a student: the save says
    // that the data were replaced by a restore, and the next search shows the restored student,
    // whose changes are then saved.
    // Student 5 shown, then another copy changes its row and restores a copy taken before.
    Aluno *mostradoAntesDaRestauracao(const QTemporaryDir &outra) {
        escolaBasica();
        aluno(*fx, 5, QStringLiteral("Ana"), QStringLiteral("Souza"));
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        {
            auto db = qv::Database::open(fx->databasePath());
            // The copy holds student 5 with no telephone.
            db->backupTo(copia);
            db->close();
        }
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("5"));
        // The rest of the helper relies on student 5 being shown, so the run stops here rather
        // than continuing with wrong state.
        if (!w->mostrando()) qFatal("aluno 5 não mostrado");
        // The telephone written here is lost by the restore that follows, so a later null
        // telephone proves the restored row is in place.
        fx->exec(QStringLiteral("Update tblCadastro Set Telefone = ? Where Rm = 5"), {QStringLiteral("1111-1111")});
        // The restore replaces the database file while the window still holds its recordsets. The
        // third argument is where the replaced file is kept.
        qv::restoreInPlace(copia, fx->databasePath(), QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
        return w;
    }

    void restauracaoDeOutraCopia() {
        QTemporaryDir outra;
        Aluno *w = mostradoAntesDaRestauracao(outra);

        caixa(w, "txtFone")->setText(QStringLiteral("3241-5566"));
        // Answers "No" to the question on closing, so the window stays open.
        qv::MessageBoxSeam::queue(qv::mb::No);
        w->close();
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        const QString aviso = qv::MessageBoxSeam::last().text;
        QVERIFY2(aviso.contains(QStringLiteral("substituídos pela restauração")), qPrintable(aviso));
        // The message speaks of a restore, not of a deleted student, though the row the window
        // held is gone.
        QVERIFY2(!aviso.contains(QStringLiteral("excluído")), qPrintable(aviso));
        // The typed telephone was not saved onto the restored row.
        QVERIFY(campo(5, "Telefone").isNull());

        qv::MessageBoxSeam::clear();
        // A new search against the restored file finds student 5 again with no message. The window
        // has picked up the new file.
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("5"));
        QVERIFY2(qv::MessageBoxSeam::shown().isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
        QVERIFY(w->mostrando());
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QStringLiteral("Ana"));
        caixa(w, "txtFone")->setText(QStringLiteral("3241-5566"));
        w->close();
        // This time the close saves and the window is gone, with the telephone stored.
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        QCOMPARE(campo(5, "Telefone").toString(), QStringLiteral("3241-5566"));
    }

    // The birth state box showing "AC": "MG" typed key by key stores MG; a text that names no
    // state (as a paste leaves it) is refused naming the box, and nothing of the student is written.
    void ufSoGuardaUmEstadoDaLista() {
        escolaBasica();
        aluno(*fx, 5, QStringLiteral("Ana"), QStringLiteral("Souza"));
        fx->exec(QStringLiteral("Update tblCadastro Set UF = 'AC' Where Rm = 5"));
        // Uses the header helper: the RM option, the number in the search box, then the OK slot.
        Aluno *w = mostraAluno(5);
        QComboBox *uf = lista(w, QStringLiteral("cboEstado"));
        QCOMPARE(uf->currentText(), QStringLiteral("AC"));
        // Typed key by key: "MG" replaces "AC" through the list's typing.
        qvtest::digitaNaJanela(uf, QStringLiteral("MG"));
        QCOMPARE(uf->currentText(), QStringLiteral("MG"));
        w->close();
        // No message on closing, and the new state is stored.
        QVERIFY2(qv::MessageBoxSeam::shown().isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
        QCOMPARE(campo(5, "UF").toString(), QStringLiteral("MG"));

        w = mostraAluno(5);
        caixa(w, "txtFone")->setText(QStringLiteral("3241-5566"));
        // "Acre" is a state's name, not an item of the list, so it is refused on save.
        lista(w, QStringLiteral("cboEstado"))->setEditText(QStringLiteral("Acre"));
        // Answers "No" to closing without saving, so the window stays open for the next checks.
        qv::MessageBoxSeam::queue(qv::mb::No);
        w->close();
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        const QString aviso = qv::MessageBoxSeam::last().text;
        QVERIFY2(aviso.contains(QStringLiteral("Valor inválido em \"UF\": Acre (aceita um item da lista ou a caixa vazia)")),
                 qPrintable(aviso));
        QCOMPARE(campo(5, "UF").toString(), QStringLiteral("MG"));
        // The telephone typed in the same edit was not stored either. The refusal stops the whole
        // save.
        QVERIFY(campo(5, "Telefone").isNull());
        // "Yes" closes without saving, and the window is gone.
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        w->close();
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
    }

    // Nothing typed after another copy's restore: the window closes without asking, and the
    // restored row stays as restored (the values a save tidies are not the user's).
    void restauracaoDeOutraCopiaSemDigitar() {
        QTemporaryDir outra;
        Aluno *w = mostradoAntesDaRestauracao(outra);
        // Takes the restored row as text, to compare after the close.
        const QString restaurada = linha(5);
        qv::MessageBoxSeam::clear();
        w->close();
        // Nothing was typed, so no question is asked on closing.
        QVERIFY2(qv::MessageBoxSeam::shown().isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        QVERIFY(campo(5, "Telefone").isNull());
        // The close wrote nothing. Even values a save would tidy stay as the restore left them.
        QCOMPARE(linha(5), restaurada);
    }

    // A box the record cannot take stops the save before the search; the row is unchanged.
    void dataInvalidaNaoChegaAoRegistro() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        caixa(w, "txtCidade")->setText(QStringLiteral("Limeira"));
        // 31 February does not exist, so the date box cannot go into the record.
        caixa(w, "txtDtNasctoAluno")->setText(QStringLiteral("31/02/15"));
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // The search is refused with this message, and the student stays shown.
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Dados incompatíveis na pesquisa."));
        // The city typed in the same edit is not stored. The refused date stops all of the save.
        QVERIFY(campo(77, "Cidade").isNull());
        QVERIFY(w->mostrando());

        // Closing asks before dropping what was typed: No keeps the window, Yes closes unsaved.
        qv::MessageBoxSeam::queue(qv::mb::No);
        w->close();
        QVERIFY(qv::Forms::find(QStringLiteral("Aluno")));
        // The question names the refused date's box, through its label containing "Nascimento".
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("Nascimento")));
        QVERIFY(qv::MessageBoxSeam::last().text.endsWith(QStringLiteral("Fechar sem gravar as alterações?")));
        // A Yes/No question with icon 0, unlike the critical refusals.
        QCOMPARE(qv::MessageBoxSeam::last().buttons, qv::mb::YesNo);
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        w->close();
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        // Closing with "Yes" drops the edit, and the city stays null.
        QVERIFY(campo(77, "Cidade").isNull());
    }

    // A value the record must not take is refused naming its box and what it accepts; nothing
    // of the student is written, and the side rows stay under the student's RM.
    void valorRecusadoNomeiaACaixa_data() {
        QTest::addColumn<QString>("caixaNome");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        // Letters in the roll number are invalid. The range 1 to 99 matches the class counter's
        // limit.
        QTest::newRow("Nº com letras") << "txtNumOrd" << "ab" << "Valor inválido em \"Nº\": ab (aceita números inteiros de 1 a 99)";
        QTest::newRow("Nº zero") << "txtNumOrd" << "0" << "Valor fora dos limites em \"Nº\": 0 (aceita de 1 a 99)";
        QTest::newRow("vencimento com letras") << "txtVcto" << "x" << "Valor inválido em \"Vencimento\": x (aceita números inteiros de 1 a 31)";
        // Day 99 is outside the due days 1 to 31.
        QTest::newRow("vencimento 99") << "txtVcto" << "99" << "Valor fora dos limites em \"Vencimento\": 99 (aceita de 1 a 31)";
        QTest::newRow("mensalidade negativa") << "txtMens" << "-1" << "Valor fora dos limites em \"Mensalidade\": -1 (aceita de 0,00 a 99.999,99)";
        // 99999999999 is far above 99.999,99, the most the fee column takes.
        QTest::newRow("mensalidade além da precisão") << "txtMens" << "99999999999" << "Valor fora dos limites em \"Mensalidade\": 99999999999 (aceita de 0,00 a 99.999,99)";
        // The RM cannot change after the first save: 9999, -1 or another student's 78 all get the
        // same message naming 77.
        QTest::newRow("RM 9999") << "txtRm" << "9999" << "\"RM\" não pode ser alterado depois de gravado: continua 77.";
        QTest::newRow("RM -1") << "txtRm" << "-1" << "\"RM\" não pode ser alterado depois de gravado: continua 77.";
        QTest::newRow("RM de outro aluno") << "txtRm" << "78" << "\"RM\" não pode ser alterado depois de gravado: continua 77.";
        QTest::newRow("data do pai") << "txtDtNasctoPai" << "31/02/80" << "Data inválida em \"Nascimento do pai\": 31/02/80";
        // 2015 is not a leap year, so 29 February 2015 does not exist.
        QTest::newRow("data da mãe com quatro dígitos") << "txtDtNasctoMae" << "29/02/2015" << "Data inválida em \"Nascimento da mãe\": 29/02/2015";
        // A four-digit year with a leading zero, 0999, is refused rather than read as a date in
        // the year 999.
        QTest::newRow("nascimento com ano de zero à esquerda") << "txtDtNasctoAluno" << "01/01/0999" << "Data inválida em \"Nascimento do aluno\": 01/01/0999";
    }
    void valorRecusadoNomeiaACaixa() {
        QFETCH(QString, caixaNome);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        aluno(*fx, 78, QStringLiteral("Rita"), QStringLiteral("Prado"));
        // Side rows for student 77, so the test can show that a refused save leaves them under RM
        // 77 with their values.
        fx->exec(QStringLiteral("Insert Into tblSaude (Rm, sauAlergias) Values (77, 'Pólen')"));
        fx->exec(QStringLiteral("Insert Into RespPed (Rm, Nome) Values (77, 'Rosa Prado')"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        caixa(w, "txtCidade")->setText(QStringLiteral("Limeira"));
        caixa(w, caixaNome.toLatin1().constData())->setText(texto);

        // Saved by "&Sair": the refusal is told and the window asks before closing unsaved.
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        acao(w, "tlbSair")->trigger();
        // The refusal is listed on its own line, after a colon and before a line break, inside the
        // longer message.
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral(":\n") + mensagem + QStringLiteral("\n")));
        QVERIFY(campo(77, "Cidade").isNull());
        // The roll number stays at the seeded "01" and the due day stays null, whichever box was
        // refused.
        QCOMPARE(campo(77, "numOrdem").toString(), QStringLiteral("01"));
        QVERIFY(campo(77, "Vcto").isNull());
        QCOMPARE(campo(77, "Mensalidade").toDouble(), 250.5);
        // Still two students, so no row was added under a changed RM.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 2);
        QCOMPARE(fx->scalar(QStringLiteral("Select sauAlergias From tblSaude Where Rm = 77")).toString(), QStringLiteral("Pólen"));
        QCOMPARE(fx->scalar(QStringLiteral("Select Nome From RespPed Where Rm = 77")).toString(), QStringLiteral("Rosa Prado"));
    }

    // The limits themselves are taken.
    void valoresNosLimitesSaoGravados() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // 99 is the highest roll number accepted.
        caixa(w, "txtNumOrd")->setText(QStringLiteral("99"));
        caixa(w, "txtVcto")->setText(QStringLiteral("31"));
        // 99.999,99 is the highest fee accepted.
        caixa(w, "txtMens")->setText(QStringLiteral("99.999,99"));
        acao(w, "tlbSair")->trigger();
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(campo(77, "numOrdem").toString(), QStringLiteral("99"));
        QCOMPARE(campo(77, "Vcto").toString(), QStringLiteral("31"));
        // 9999999 cents is 99,999.99. Comparing as Money avoids a floating-point mismatch on the
        // stored value.
        QCOMPARE(qv::Money::fromDouble(campo(77, "Mensalidade").toDouble()), qv::Money::fromCents(9999999));
    }

    // Messages name a box by what the office reads beside it; no two bound boxes share a name.
    void caixasTemNomesUnicosNasMensagens() {
        escolaBasica();
        Aluno *w = abre();
        const qvtest::BoxNames nomes = qvtest::boxNames(w);
        // No label is shared by two bound boxes, so each refusal names one box.
        QCOMPARE(nomes.repeated, QStringList());
        // The labels the messages of this file rely on must be among those found.
        for (const char *nome : {"Nascimento do pai", "Nascimento da mãe", "Nascimento do aluno",
                                 "Nome do responsável financeiro", "Nº", "Mensalidade", "Vencimento"})
            QVERIFY2(nomes.all.contains(QString::fromUtf8(nome)), nome);
    }

    void teclaDaPesquisaEscolheCriterio() {
        escolaBasica();
        Aluno *w = abre();
        w->show();
        QLineEdit *pesq = caixa(w, "txtPesq");
        QTest::keyClicks(pesq, QStringLiteral("12"));
        // Digits pick the RM option.
        QVERIFY(opcao(w, "optRm")->isChecked());
        opcao(w, "optSobrenome")->setChecked(true);
        QTest::keyClicks(pesq, QStringLiteral("a"));
        // A letter switches to the first-name option, even from the surname option, and the text
        // keeps its digits: "12a".
        QVERIFY(opcao(w, "optNome")->isChecked());
        QVERIFY(!opcao(w, "optRm")->isChecked());
        QCOMPARE(pesq->text(), QStringLiteral("12a"));
        opcao(w, "optSobrenome")->setChecked(true);
        // A space leaves the surname option as it was.
        QTest::keyClicks(pesq, QStringLiteral(" "));
        QVERIFY(opcao(w, "optSobrenome")->isChecked());
        // Tab takes the criteria as first name, surname, RM.
        QCOMPARE(opcao(w, "optNome")->nextInFocusChain(), opcao(w, "optSobrenome"));
        QCOMPARE(opcao(w, "optSobrenome")->nextInFocusChain(), opcao(w, "optRm"));
    }

    // Enter in the search box runs the search, as "&OK" does.
    void enterNaPesquisaPesquisa() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        w->show();
        QLineEdit *pesq = caixa(w, "txtPesq");
        QTest::keyClicks(pesq, QStringLiteral("77"));
        // Return in the search box runs the same search as the OK button.
        QTest::keyClick(pesq, Qt::Key_Return);
        QCOMPARE(caixa(w, "txtRm")->text().toInt(), 77);
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QStringLiteral("Carlos"));
    }

    // A stored sex selects its item; a student stored with none shows none.
    void sexoGuardadoMostrado_data() {
        QTest::addColumn<QVariant>("guardado");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("masculino") << QVariant(QStringLiteral("M")) << "Masculino";
        // The stored codes "M" and "F" show the full words.
        QTest::newRow("feminino") << QVariant(QStringLiteral("F")) << "Feminino";
        QTest::newRow("nulo") << QVariant() << "";
        // Null and an empty text both show no item.
        QTest::newRow("texto vazio") << QVariant(QString()) << "";
    }
    void sexoGuardadoMostrado() {
        QFETCH(QVariant, guardado);
        QFETCH(QString, mostrado);
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        fx->exec(QStringLiteral("Update tblCadastro Set Sexo = ? Where Rm = ?"), {guardado, 77});
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QCOMPARE(lista(w, "cboSexoAluno")->currentText(), mostrado);
        acao(w, "tlbSair")->trigger();
        // Closing saves the student shown: a sex nobody gave stays unstored.
        QCOMPARE(campo(77, "Sexo").isNull(), guardado.isNull());
        QCOMPARE(campo(77, "Sexo").toString(), guardado.toString());
    }

    void mostraPreencheOsPadroes() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        // Fee and boleto are nulled to see the defaults the window shows. The father is the
        // guardian, with the student's own street and CEP.
        fx->exec(QStringLiteral("Update tblCadastro Set Mensalidade = Null, emitebol = Null, Parentesco = ?, "
                                "Pai = ?, Rg_pai = ?, Sexo = ?, endereco = ?, Cep = ? Where Rm = ?"),
                 {QStringLiteral("Pai"), QStringLiteral("Jorge Prado"), QStringLiteral("555"), QStringLiteral("m"),
                  QStringLiteral("Rua Um"), QStringLiteral("13.480-000"), 77});
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // A null fee shows as 0,00.
        QCOMPARE(caixa(w, "txtMens")->text(), QStringLiteral("0,00"));
        QCOMPARE(campo(77, "Mensalidade").toDouble(), 0.0);
        // A null boleto flag shows checked.
        QVERIFY(w->findChild<QCheckBox *>(QStringLiteral("chkBoleto"))->isChecked());
        QCOMPARE(lista(w, "cboSexoAluno")->currentText(), QStringLiteral("Feminino"));
        // The relationship "Pai" selects the father's option.
        QVERIFY(opcao(w, "optPai")->isChecked());
        // Guardian fields never stored show what the option copied, and the next save keeps them.
        QCOMPARE(caixa(w, "txtFinanceiro")->text(), QStringLiteral("Jorge Prado"));
        QCOMPARE(caixa(w, "txtRgFinanceiro")->text(), QStringLiteral("555"));
        QCOMPARE(caixa(w, "txtEndFin")->text(), QStringLiteral("Rua Um"));
        QCOMPARE(caixa(w, "txtComplFin")->text(), QStringLiteral("13.480-000"));
        // The values copied by the option are stored on "&Sair", and the boleto flag is stored as
        // true.
        acao(w, "tlbSair")->trigger();
        QCOMPARE(campo(77, "RespFin").toString(), QStringLiteral("Jorge Prado"));
        QCOMPARE(campo(77, "EndFin").toString(), QStringLiteral("Rua Um"));
        QCOMPARE(campo(77, "emitebol").toBool(), true);
    }

    // The relationship stored picks the guardian option, whose copy fills what was never stored;
    // combos of the student shown before do not linger.
    void opcaoDoResponsavelPeloParentesco_data() {
        QTest::addColumn<QVariant>("parentesco");
        QTest::addColumn<QString>("escolhida");
        QTest::addColumn<QString>("nomeNoQuadro");
        QTest::newRow("Pai") << QVariant(QStringLiteral("Pai")) << "optPai" << "Jorge Prado";
        QTest::newRow("Mãe") << QVariant(QStringLiteral("Mãe")) << "optMae" << "Vera Prado";
        QTest::newRow("Aluno") << QVariant(QStringLiteral("Aluno")) << "optAluno" << "Rita Prado";
        // A relationship not among the options, such as "Avó", picks optOutro with an empty
        // guardian name.
        QTest::newRow("Avó") << QVariant(QStringLiteral("Avó")) << "optOutro" << "";
        // Lower-case "pai" does not match "Pai", so the option is optOutro.
        QTest::newRow("pai minúsculo") << QVariant(QStringLiteral("pai")) << "optOutro" << "";
        QTest::newRow("nulo") << QVariant() << "optOutro" << "";
    }
    void opcaoDoResponsavelPeloParentesco() {
        QFETCH(QVariant, parentesco);
        QFETCH(QString, escolhida);
        QFETCH(QString, nomeNoQuadro);
        escolaBasica();
        fx->exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {QStringLiteral("Pedreiro")});
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        aluno(*fx, 78, QStringLiteral("Rita"), QStringLiteral("Prado"));
        // Student 77 has a profession and a civil state. The checks below show that neither
        // carries over to student 78.
        fx->exec(QStringLiteral("Update tblCadastro Set Profissao = ?, Estciv = ?, RespFin = ?, Parentesco = ? Where Rm = ?"),
                 {QStringLiteral("Pedreiro"), QStringLiteral("Casado"), QStringLiteral("Outra Pessoa"), QStringLiteral("Tio"), 77});
        // Student 78 has both parents' names and the relationship of the data row, so the option
        // picks the name to copy.
        fx->exec(QStringLiteral("Update tblCadastro Set Pai = ?, Mae = ?, Parentesco = ? Where Rm = ?"),
                 {QStringLiteral("Jorge Prado"), QStringLiteral("Vera Prado"), parentesco, 78});
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QCOMPARE(lista(w, "cboProfissaoaluno")->currentText(), QStringLiteral("Pedreiro"));
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("78"));
        QVERIFY(opcao(w, escolhida.toLatin1().constData())->isChecked());
        QCOMPARE(caixa(w, "txtFinanceiro")->text(), nomeNoQuadro);
        // Student 78 has no profession, so the list shows none, not student 77's "Pedreiro".
        QCOMPARE(lista(w, "cboProfissaoaluno")->currentText(), QString());
        // Index -1: no civil state is selected, which is more than an empty current text.
        QCOMPARE(lista(w, "cboEstCivilAluno")->currentIndex(), -1);
    }

    // With no guardian and no parents, the student pays, under the whole name.
    void alunoSemPaisEOResponsavel() {
        escolaBasica();
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("maria aparecida cristina"));
        caixa(w, "txtSobrenomeAluno")->setText(QStringLiteral("dos santos silva"));
        caixa(w, "txtCompl")->setText(QStringLiteral("apto 3"));
        caixa(w, "txtLogradouro")->setText(QStringLiteral("rua dois"));
        caixa(w, "txtRgAluno")->setText(QStringLiteral("777"));
        acao(w, "tlbGravar")->trigger();
        // With no parents, the guardian is the student, under the name and surname in proper case
        // joined by a space.
        QCOMPARE(campo(121, "RespFin").toString(), QStringLiteral("Maria Aparecida Cristina dos Santos Silva"));
        QCOMPARE(campo(121, "Parentesco").toString(), QStringLiteral("Aluno"));
        // The complement is copied as typed, in lower case, while the street is stored in proper
        // case.
        QCOMPARE(campo(121, "ComplFin").toString(), QStringLiteral("apto 3"));
        QCOMPARE(campo(121, "EndFin").toString(), QStringLiteral("Rua Dois"));
        QCOMPARE(campo(121, "Rg_fin").toString(), QStringLiteral("777"));
        // The guardian's city is the new student's city, which here is the window's own value.
        QCOMPARE(campo(121, "CidadeFin").toString(), QStringLiteral("Zizidovo"));
    }

    // A name typed and pasted as the office does: an emoji where one unit of the box is left is
    // refused whole and one that fits is stored whole; pasted control characters, blanks and a
    // right-to-left mark never reach the stored names.
    void nomeDigitadoEColado() {
        escolaBasica();
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        QLineEdit *nome = caixa(w, "txtNomeAluno");
        // One emoji outside the basic plane. In a QString it takes two UTF-16 units.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // 24 units typed into a box of 25, so only one unit is left.
        digitaNaJanela(nome, QStringLiteral("maria aparecida cristina"));   // 24 of the 25
        const auto teclaEmoji = [&] {
            // Sends the emoji as key text through the window, as a keyboard or input method would.
            QTest::simulateEvent(w->windowHandle(), true, Qt::Key_unknown, Qt::NoModifier, emoji, false);
            QTest::simulateEvent(w->windowHandle(), false, Qt::Key_unknown, Qt::NoModifier, emoji, false);
        };
        teclaEmoji();
        // Two units do not fit in the one left, so the emoji is refused whole rather than cut in
        // half.
        QCOMPARE(nome->text(), QStringLiteral("maria aparecida cristina"));
        QTest::keyClick(w->windowHandle(), Qt::Key_Backspace);
        // After Backspace, 23 units plus the emoji's 2 make 25, and the emoji is taken whole.
        teclaEmoji();
        QCOMPARE(nome->text(), QStringLiteral("maria aparecida cristin") + emoji);

        QLineEdit *sobrenome = caixa(w, "txtSobrenomeAluno");
        sobrenome->setFocus();
        // The paste holds two leading spaces, a right-to-left mark, a NUL between the words, a BEL
        // and a trailing space.
        QGuiApplication::clipboard()->setText(QStringLiteral("  ") + QChar(0x200F) + QStringLiteral("dos") + QChar(0) +
                                              QStringLiteral("santos") + QChar(7) + QLatin1Char(' '));
        QTest::keyClick(w->windowHandle(), Qt::Key_V, Qt::ControlModifier);
        // The mark and the control characters do not appear in the box. The leading and trailing
        // spaces are still there until the save.
        QCOMPARE(sobrenome->text(), QStringLiteral("  dos santos "));

        acao(w, "tlbGravar")->trigger();
        QCOMPARE(campo(121, "Nome").toString(), QStringLiteral("Maria Aparecida Cristin") + emoji);
        // Stored trimmed and in proper case, with "dos" kept lower case at the head of the
        // surname.
        QCOMPARE(campo(121, "SobreNome").toString(), QStringLiteral("dos Santos"));
        // The guardian's name joins the stored name and surname, emoji included.
        QCOMPARE(campo(121, "RespFin").toString(), QStringLiteral("Maria Aparecida Cristin") + emoji + QStringLiteral(" dos Santos"));
    }

    // Both boxes full make the longest name the guardian's column holds; a name that could not
    // be held whole is refused with its box named, and nothing is stored.
    void nomeCopiadoParaOResponsavelNuncaCortado_data() {
        QTest::addColumn<QString>("sobrenome");
        // A 20-letter surname fills its box exactly.
        QTest::newRow("boxes full") << "Vasconcelos Medeiros";
        // A 21-letter surname, one more than the box takes, so the box limit is raised by one
        // below.
        QTest::newRow("one letter more") << "Vasconcelos Carvalhos";
    }
    void nomeCopiadoParaOResponsavelNuncaCortado() {
        QFETCH(QString, sobrenome);
        escolaBasica();
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        // The boxes take 25 and 20 characters; the second row widens the surname's by one.
        QLineEdit *caixaSobrenome = caixa(w, "txtSobrenomeAluno");
        // 0 for the first row (20 minus 20), 1 for the second (21 minus 20).
        const int maisLetras = int(sobrenome.size()) - caixaSobrenome->maxLength();
        caixaSobrenome->setMaxLength(caixaSobrenome->maxLength() + maisLetras);
        const QString nome = QStringLiteral("Maria Aparecida Conceição");
        // The 25-letter name fills its box exactly.
        QCOMPARE(nome.size(), caixa(w, "txtNomeAluno")->maxLength());
        caixa(w, "txtNomeAluno")->setText(nome);
        caixaSobrenome->setText(sobrenome);
        const QString inteiro = nome + QLatin1Char(' ') + sobrenome;
        acao(w, "tlbGravar")->trigger();
        if (maisLetras == 0) {
            // 25 plus one space plus 20 makes 46, the longest guardian name the column holds.
            QCOMPARE(inteiro.size(), 46);
            // The full name is stored uncut.
            QCOMPARE(campo(121, "RespFin").toString(), inteiro);
            return;
        }
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        // One character over 46: the message names the guardian's box and its limit of 46.
        QVERIFY2(qv::MessageBoxSeam::last().text.contains(QStringLiteral("\"Nome do responsável financeiro\"")) &&
                     qv::MessageBoxSeam::last().text.contains(QStringLiteral("aceita até 46")),
                 qPrintable(qv::MessageBoxSeam::last().text));
        // Nothing was stored; the guardian's name is not cut to fit.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
    }

    void responsavelPedagogicoDaMae() {
        escolaBasica();
        Aluno *w = abre();
        // The mother is chosen as pedagogical guardian before "&Novo".
        opcao(w, "optPedaMae")->setChecked(true);
        acao(w, "tlbNovo")->trigger();
        // The pedagogical frame is locked while the mother is the guardian, so its values come
        // from her boxes.
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("fraPedag"))->isEnabled());
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("Lia"));
        caixa(w, "txtMae")->setText(QStringLiteral("vera lúcia"));
        caixa(w, "txtFoneMae")->setText(QStringLiteral("(19) 3333-4444"));
        caixa(w, "txtLogradouro")->setText(QStringLiteral("rua três"));
        acao(w, "tlbGravar")->trigger();
        // The RespPed row takes the mother's name in proper case, her telephone, and the student's
        // street.
        QCOMPARE(fx->scalar(QStringLiteral("Select Nome From RespPed Where Rm = ?"), {121}).toString(), QStringLiteral("Vera Lúcia"));
        QCOMPARE(fx->scalar(QStringLiteral("Select Parentesco From RespPed Where Rm = ?"), {121}).toString(), QStringLiteral("Mãe"));
        QCOMPARE(fx->scalar(QStringLiteral("Select Fone From RespPed Where Rm = ?"), {121}).toString(), QStringLiteral("(19) 3333-4444"));
        QCOMPARE(fx->scalar(QStringLiteral("Select Endereco From RespPed Where Rm = ?"), {121}).toString(), QStringLiteral("Rua Três"));
        // With no father given, the financial guardian is the mother too.
        QCOMPARE(campo(121, "RespFin").toString(), QStringLiteral("Vera Lúcia"));
        QCOMPARE(campo(121, "Parentesco").toString(), QStringLiteral("Mãe"));
    }

    // A new student's masked boxes typed key by key and left with Tab through the window: a box
    // left empty stores nothing (the check list then finds no CPF), a value typed whole with its
    // punctuation is kept, a value longer than the mask stays as typed, and leaving the box
    // again keeps what it shows.
    void mascarasAoIncluir_data() {
        QTest::addColumn<QString>("caixaNome");
        QTest::addColumn<QString>("campoNome");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("formatado");
        QTest::newRow("cpf vazio") << "txtCpfAluno" << "Cpf" << "" << "";
        QTest::newRow("cpf da mãe vazio") << "txtCpfMae" << "Cpf_Mae" << "" << "";
        // A value typed with its punctuation is kept as it is.
        QTest::newRow("cpf com pontuação") << "txtCpfAluno" << "Cpf" << "123.456.789-09" << "123.456.789-09";
        // Digits alone get the mask.
        QTest::newRow("cpf só números") << "txtCpfPai" << "Cpf_Pai" << "11122233344" << "111.222.333-44";
        QTest::newRow("cep vazio") << "txtCep" << "CEP" << "" << "";
        QTest::newRow("cep com pontuação") << "txtCep" << "CEP" << "13.015-100" << "13.015-100";
        // The CEP as the post office writes it gets the dot added.
        QTest::newRow("cep como o correio escreve") << "txtCep" << "CEP" << "13015-100" << "13.015-100";
        // A number too long is left as typed, for the office to see and correct.
        QTest::newRow("cpf com um número a mais") << "txtCpfAluno" << "Cpf" << "123456789091" << "123456789091";
        // With one digit too many the mask does not fit, so the text is kept as typed.
        QTest::newRow("cep com um número a mais") << "txtCep" << "CEP" << "130151000" << "130151000";
    }
    void mascarasAoIncluir() {
        QFETCH(QString, caixaNome);
        QFETCH(QString, campoNome);
        QFETCH(QString, texto);
        QFETCH(QString, formatado);
        escolaBasica();
        Aluno *w = abre();
        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        caixa(w, "txtNomeAluno")->setText(QStringLiteral("Rita"));
        // The box for the data row, found by its name.
        QLineEdit *box = caixa(w, caixaNome);
        // Two passes: the first types the value, the second types nothing. Leaving the box again
        // must keep the text already shown.
        for (int vez = 0; vez < 2; ++vez) {
            qvtest::digitaNaJanela(box, vez == 0 ? texto : QString());
            // Tab through the window runs the box's on-leave step as the user's key does.
            QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
            QVERIFY(!box->hasFocus());
            QCOMPARE(box->text(), formatado);
        }
        acao(w, "tlbGravar")->trigger();
        // The save succeeded and closed the window.
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        // The stored column matches what the box showed.
        QCOMPARE(campo(121, campoNome).toString(), formatado);
    }

    void trocaDeTurmaSemIncluirMudaSoORotulo() {
        escolaBasica();
        // Student 77 is in class 03 with roll 05.
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("05"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // Changing the class of a saved student changes only the label.
        escolheTurma(w, QStringLiteral("04 - 6ª Série B"));
        // The roll number stays 05, and class 04 gives no new number.
        QCOMPARE(caixa(w, "txtNumOrd")->text(), QStringLiteral("05"));
        acao(w, "tlbSair")->trigger();
        QCOMPARE(campo(77, "Turma").toString(), QStringLiteral("04 - 6ª Série B"));
        QCOMPARE(campo(77, "numOrdem").toString(), QStringLiteral("05"));
        // Class 04 stays at 11.
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {4}).toInt(), 11);
    }

    // A class the list no longer holds is kept as stored.
    void turmaForaDaListaEMantida() {
        escolaBasica();
        // A class with no row in tblTurmas.
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"), QStringLiteral("99 - Transferidos"), QStringLiteral("05"));
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // The class box shows the stored label even though the list does not hold it.
        QCOMPARE(lista(w, "cboTurma")->currentText(), QStringLiteral("99 - Transferidos"));
        acao(w, "tlbSair")->trigger();
        // The label survives the save unchanged.
        QCOMPARE(campo(77, "Turma").toString(), QStringLiteral("99 - Transferidos"));
    }

    // Closed, the window waits as it was made: the next opening is the same window and shows
    // what the first one showed, after a student was shown and changed, and after a new one was
    // begun and dropped; it still finds and saves.
    void reabertaComoAPrimeira() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        // Builds the window ahead, so the first opening is the built window.
        qv::Forms::buildAhead(QStringLiteral("Aluno"));
        QCoreApplication::processEvents();
        // The main window, active again when the student window closes, as the window system
        // makes it.
        QWidget principal;
        // Shows a main window so that closing the student window leaves an active window for the
        // window system to move to.
        principal.show();
        QPointer<Aluno> w = abre();
        QVERIFY(w);
        // Activates the main window and then the student window before taking the control state,
        // so each snapshot is taken after the same activation steps.
        const auto mostrada = [&w, &principal]() -> QStringList {
            principal.activateWindow();
            if (!QTest::qWaitForWindowActive(&principal)) return {QStringLiteral("a principal não ficou ativa")};
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w)) return {QStringLiteral("a janela não ficou ativa")};
            return estadoDosControles(w);
        };
        // The control state at the first opening, the reference for the later reopenings.
        const QStringList primeira = mostrada();

        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QVERIFY(w->mostrando());
        // Typed key by key, so the city counts as changed when the window closes.
        digitaNaJanela(caixa(w, "txtCidade"), QStringLiteral("Limeira"));
        w->close();
        // Runs any pending deleteLater, so the QPointer would be null here if closing had
        // destroyed the window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Limeira"));
        // The window still exists after closing.
        QVERIFY(w);

        // Opening again gives the same window object.
        QCOMPARE(abre(), w.data());
        QCOMPARE(mostrada(), primeira);
        // Reopened, the window shows no student and no addition.
        QVERIFY(!w->mostrando());
        QVERIFY(!w->adicionando());

        acao(w, "tlbNovo")->trigger();
        escolheTurma(w, QStringLiteral("03 - 5ª Série A"));
        digitaNaJanela(caixa(w, "txtNomeAluno"), QStringLiteral("JOANA"));
        // Closing during an addition stores nothing: still just one student.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 1);
        QCOMPARE(abre(), w.data());
        // After the dropped addition the window shows the same state as at the first opening.
        QCOMPARE(mostrada(), primeira);

        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QCOMPARE(caixa(w, "txtCidade")->text(), QStringLiteral("Limeira"));
        // An empty text typed here only puts the focus in the box; the lines below replace the
        // city.
        digitaNaJanela(caixa(w, "txtCidade"), QString());
        apaga();
        escreve(QStringLiteral("Piracicaba"));
        w->close();
        // The window still saves after two reopenings.
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Piracicaba"));
        // Discards the window built ahead, so later slots do not find it.
        qv::FormsSeam::discardBuiltAhead();
    }

    void estadosDaJanela() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        Aluno *w = abre();
        // Reads whether a toolbar or menu action is enabled.
        auto ligado = [w](const char *n) { return acao(w, n)->isEnabled(); };
        QVERIFY(ligado("tlbNovo"));
        QVERIFY(!ligado("tlbGravar"));
        QVERIFY(ligado("tlbSair"));
        QVERIFY(!ligado("tlbObservacao"));
        // The status frame is locked until a student is shown.
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("fraStatus"))->isEnabled());
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QVERIFY(w->findChild<QWidget *>(QStringLiteral("fraStatus"))->isEnabled());
        // These actions are enabled only when the window they open is registered.
        QCOMPARE(ligado("tlbObservacao"), qv::Forms::isRegistered(QStringLiteral("Observacoes")));
        QCOMPARE(ligado("mnuCheck"), qv::Forms::isRegistered(QStringLiteral("CheckList")));
        QCOMPARE(ligado("mnuConceito"), qv::Forms::isRegistered(QStringLiteral("Conceito")));
        acao(w, "tlbNovo")->trigger();
        // During an addition "&Novo" and "&Sair" are locked and "&Gravar" is unlocked.
        QVERIFY(!ligado("tlbNovo"));
        QVERIFY(ligado("tlbGravar"));
        QVERIFY(!ligado("tlbSair"));
        QVERIFY(!ligado("tlbObservacao"));
        QVERIFY(!ligado("mnuCheck"));
        QCOMPARE(ligado("mnuConceito"), qv::Forms::isRegistered(QStringLiteral("Conceito")));
        // The search box and the RM box are locked during the addition.
        QVERIFY(!caixa(w, "txtPesq")->isEnabled());
        QVERIFY(!caixa(w, "txtRm")->isEnabled());
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("fraPedag"))->isEnabled());
    }

    void carregamentoPreencheAsListas() {
        escolaBasica();
        for (const char *p : {"PEDREIRO", "advogado"})
            fx->exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {QString::fromUtf8(p)});
        for (const char *b : {"vila nova", "Centro"})
            fx->exec(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"), {QString::fromUtf8(b)});
        Aluno *w = abre();
        QComboBox *turmas = lista(w, "cboTurma");
        // Two classes, shown in TurCodigo order with a two-digit code and the name: "03 - 5ª Série
        // A".
        QCOMPARE(turmas->count(), 2);
        QCOMPARE(turmas->itemText(0), QStringLiteral("03 - 5ª Série A"));
        // Professions are sorted and shown in proper case: "advogado" becomes "Advogado".
        QCOMPARE(lista(w, "cboProfissaoPai")->itemText(0), QStringLiteral("Advogado"));
        QCOMPARE(lista(w, "cboProfissaoPai")->itemText(1), QStringLiteral("Pedreiro"));
        // Item 1, since "Centro" sorts first; "vila nova" is shown as "Vila Nova".
        QCOMPARE(lista(w, "cboBairroFin")->itemText(1), QStringLiteral("Vila Nova"));
        // The states list is filled from the window itself with 27 items, not from a table.
        QCOMPARE(lista(w, "cboEstado")->count(), 27);
        // Nothing chosen before the user chooses it: the lists start empty.
        for (const char *nome : {"cboProfissaoaluno", "cboEstado", "cboEstCivilAluno", "cboEstCivilPai", "cboEstCivilMae"})
            QVERIFY2(lista(w, QString::fromLatin1(nome))->currentText().isEmpty(), nome);
        // The school record from escolaBasica has no city here, so the window's own value is
        // shown.
        QCOMPARE(caixa(w, "txtNatural")->text(), QStringLiteral("Zizidovo"));
        QCOMPARE(caixa(w, "txtMens")->text(), QStringLiteral("0,00"));
        QCOMPARE(w->windowTitle(), QStringLiteral(" - Cadastro do aluno"));
        // Opening shows no message.
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
    }

    // Each opening shows the pictures already made for the toolbar, not pictures made again.
    void figurasDaBarraFeitasUmaVez() {
        Aluno *w = abre();
        QStringList figuras;
        for (QAction *a : w->findChild<QToolBar *>(QStringLiteral("tlbControles"))->actions())
            if (!a->isSeparator()) figuras << QString::number(a->icon().cacheKey());
        w->unload();
        w = abre();
        QStringList deNovo;
        for (QAction *a : w->findChild<QToolBar *>(QStringLiteral("tlbControles"))->actions())
            if (!a->isSeparator()) deNovo << QString::number(a->icon().cacheKey());
        // Compared in toolbar order, action by action.
        QCOMPARE(deNovo, figuras);
    }

    // Empty code tables leave their lists empty and the others filled.
    void carregamentoComTabelasVazias() {
        // The fixture's tables start empty.
        Aluno *w = abre();
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(lista(w, "cboTurma")->count(), 0);
        QCOMPARE(lista(w, "cboProfissaoPai")->count(), 0);
        // The states list does not come from the code tables, so it still has 27 items.
        QCOMPARE(lista(w, "cboEstado")->count(), 27);
    }

    // A table missing from the database is named, and the window still opens with the rest.
    void tabelaAusenteNaoDerrubaAJanela() {
        escolaBasica();
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        // Both tables are dropped so the window must report two missing tables and still open.
        fx->exec(QStringLiteral("Drop Table tblTurmas"));
        fx->exec(QStringLiteral("Drop Table tblBairros"));
        Aluno *w = abre();
        QVERIFY(w);
        // Each missing table gets its own message naming it.
        QVERIFY(qv::MessageBoxSeam::texts().contains(QStringLiteral("Não foi possível ler o cadastro de turmas: não está no banco de dados.")));
        QVERIFY(qv::MessageBoxSeam::texts().contains(QStringLiteral("Não foi possível ler o cadastro de bairros: não está no banco de dados.")));
        QCOMPARE(lista(w, "cboTurma")->count(), 0);
        QCOMPARE(lista(w, "cboEstado")->count(), 27);
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QStringLiteral("Carlos"));
        // The class box shows the stored label even with no class list.
        QCOMPARE(lista(w, "cboTurma")->currentText(), QStringLiteral("03 - 5ª Série A"));
        // Picking the class with no class table gives the critical "Turma não localizada."
        w->cboTurma_Click();
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Turma não localizada."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        caixa(w, "txtCidade")->setText(QStringLiteral("limeira"));
        acao(w, "tlbSair")->trigger();
        // The student is still saved without the dropped tables.
        QCOMPARE(campo(77, "Cidade").toString(), QStringLiteral("Limeira"));
    }

    void semArquivoDoBancoAJanelaNaoAbre() {
        fx.reset();
        // The false passed to the fixture leaves no database file.
        fx = std::make_unique<qvtest::ProgramFolderFixture>(false);
        // abre returns null: the window did not open.
        QVERIFY(!abre());
        // One call to the exit path.
        QCOMPARE(qvtest::ProgramFolderFixture::exitCalls(), 1);
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Arquivo quorvantis.mdb inacessível."));
    }

    // A file whose fee column is still single precision: the fee reads and saves to the cent.
    void mensalidadeEmPrecisaoSimplesLidaAoCentavo() {
        QFile::remove(fx->databasePath());
        // Builds the database with the fee column as single precision instead of currency.
        buildChangedDatabase(fx->databasePath(), {{"Mensalidade currency", "Mensalidade single"}});
        aluno(*fx, 77, QStringLiteral("Carlos"), QStringLiteral("Prado"));
        // 1234.56 has no exact single-precision value. The window must still show the cents right.
        fx->exec(QStringLiteral("Update tblCadastro Set Mensalidade = ? Where Rm = 77"), {1234.56});
        Aluno *w = abre();
        pesquisa(w, QStringLiteral("optRm"), QStringLiteral("77"));
        // The stored value is read and shown to the cent.
        QCOMPARE(caixa(w, "txtMens")->text(), QStringLiteral("1.234,56"));
        caixa(w, "txtMens")->setText(QStringLiteral("99.999,99"));
        acao(w, "tlbSair")->trigger();
        // Saved through the single column, the highest fee reads back as 9999999 cents.
        QCOMPARE(qv::Money::fromDouble(campo(77, "Mensalidade").toDouble()), qv::Money::fromCents(9999999));
    }

    // Older databases get the fee columns at the login, before the window opens.
    void colunasDeMensalidadeSaoAcrescentadas() {
        auto db = qv::Database::open(fx->databasePath());
        db->execute(QStringLiteral("Drop Table tblCadastro"));
        // Rebuilds the student table with three columns only, as an older database would have.
        db->execute(QStringLiteral("Create Table tblCadastro (Rm smallint, Nome varchar(25), SobreNome varchar(20))"));
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome) Values (?, ?, ?)"),
                    {1, QStringLiteral("Ana"), QStringLiteral("Lima")});
        db->close();
        // The first upgrade reports changes.
        QVERIFY(qv::upgradeDatabase(fx->databasePath()) > 0);
        Aluno *w = abre();
        QVERIFY(w);
        w->unload();
        auto db2 = qv::Database::open(fx->databasePath());
        // Every field of the delivered register, the fee ones among them.
        const int campos = int(db2->fields(QStringLiteral("tblCadastro")).size());
        // More columns than the three created: the upgrade brought in the other fields of the
        // register.
        QVERIFY(campos > 6);
        // Each fee column must be among the fields after the upgrade.
        for (const char *c : {"Mensalidade", "emitebol", "Vcto"}) {
            bool tem = false;
            for (const qv::FieldInfo &f : db2->fields(QStringLiteral("tblCadastro"))) tem |= f.name == QLatin1String(c);
            QVERIFY2(tem, c);
        }
        // The student row kept from before gets a null fee.
        QVERIFY(db2->scalar(QStringLiteral("Select Mensalidade From tblCadastro Where Rm = ?"), {1}).isNull());
        db2->close();
        // A second upgrade finds nothing to do.
        QCOMPARE(qv::upgradeDatabase(fx->databasePath()), 0);
        w = abre();
        w->unload();
        auto db3 = qv::Database::open(fx->databasePath());
        // Opening the window again after the second upgrade does not change the column count.
        QCOMPARE(db3->fields(QStringLiteral("tblCadastro")).size(), campos);
        db3->close();
    }
};

// The main function for this test runner. It creates the application the widgets need and runs
// every private slot.
QTEST_MAIN(TestAluno)
#include "test_aluno.moc"
