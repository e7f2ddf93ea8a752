// The teacher register: new codes from the counter, search, saving with its conversions,
// browsing, deleting and the masks of a new teacher.
#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/basics/Text.h"
#include "registers/Professor.h"
#include "support/BoxNames.h"
#include "support/Fixture.h"
#include "support/Janelas.h"
#include "support/Teclado.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolTip>
#include <QtTest>

#include <memory>

using qv::MessageBoxSeam;

namespace {

// Toolbar positions given to botao(); positions 2, 3, 8 and 10 are separators, as
// toolbar_buttonsByPosition checks, and Cancelar is the button that deletes the shown teacher
// after asking.
enum Botao { Novo = 1, Gravar = 4, Cancelar = 6, Proximo = 9, Anterior = 11 };

}  // namespace

// Drives the teacher window as the office does: a test loads it by name through Forms, types into
// controls found by object name, presses toolbar actions by position, then checks tblProfessores,
// the ControleProf counter, the texts MessageBoxSeam recorded and the shared Padrao flags. Closing
// the window saves the teacher shown, so many tests use fecha() as their save and check the table
// right after it.
class TestProfessor : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // Being a QPointer, it becomes null once the window is deleted, which is how a test sees that
    // saving a new teacher closed it; ctl() relies on this to refuse a window that is gone.
    QPointer<Professor> w;

    // Loads a new window and keeps it; the cast gives null if the load fails or yields another
    // class, which every caller checks with QVERIFY.
    Professor *abre() {
        w = qobject_cast<Professor *>(qv::Forms::load(QStringLiteral("Professor")));
        return w.data();
    }
    // Unloading saves the shown teacher, as the tests below rely on, and leaves deletion pending;
    // flushing DeferredDelete at once destroys the window, so the guard is null before the next
    // abre() and before cleanup drops the fixture.
    void fecha() {
        if (w) w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Finds a control by object name. qFatal ends the whole run with the name rather than let a
    // test go on with a null control; it also fires when no window is open.
    template <class T> T *ctl(const QString &nome) {
        T *c = w ? w->findChild<T *>(nome) : nullptr;
        if (!c) qFatal("controle %s não encontrado", qPrintable(nome));
        return c;
    }
    QLineEdit *caixa(const QString &nome) { return ctl<QLineEdit>(nome); }
    // Presses a toolbar action by position, failing the test if the action is missing or disabled,
    // so a button the window should have enabled is never pressed unnoticed. QVERIFY returns only
    // from this helper; the calling test goes on.
    void aperta(int posicao) {
        QAction *a = w->botao(posicao);
        QVERIFY(a);
        QVERIFY2(a->isEnabled(), qPrintable(QStringLiteral("botão %1 desabilitado").arg(posicao)));
        a->trigger();
    }
    // A null criterion leaves the radio buttons as they are; none is checked at opening, and the
    // search then goes by nickname. Setting the text also matters after a find: OK stays disabled
    // until the search text changes.
    void pesquisa(QRadioButton *criterio, const QString &texto) {
        if (criterio) criterio->setChecked(true);
        caixa(QStringLiteral("txtPesq"))->setText(texto);
        ctl<QPushButton>(QStringLiteral("cmdOk"))->click();
    }
    QRadioButton *opt(const char *nome) { return ctl<QRadioButton>(QString::fromLatin1(nome)); }

    // Inserts a teacher directly, bypassing the window, with only these columns set; the window
    // reads it as a stored teacher.
    void professor(int codigo, const QString &nome, const QString &apelido,
                   const QString &telefone = QString(), QVariant c01 = QVariant()) {
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proApelido, "
                                "proTelefone, C01) Values (?, ?, ?, ?, ?)"),
                 {codigo, nome, apelido, telefone, c01});
    }
    // Reads one column of the teacher with that code, the column name spliced into the SQL and the
    // code bound; delete tests expect a removed teacher's name to read as null.
    QVariant campo(int codigo, const QString &nome) {
        return fx->scalar(QStringLiteral("Select %1 From tblProfessores Where codigo = ?").arg(nome),
                          {codigo});
    }
    int professores() {
        return fx->scalar(QStringLiteral("Select Count(*) From tblProfessores")).toInt();
    }
    // The counter that Novo moves on by two; reads codigo from ControleProf.
    int contador() {
        return fx->scalar(QStringLiteral("Select codigo From ControleProf")).toInt();
    }
    // One message shown, a search that found nothing.
    bool falhouAPesquisa() {
        const QStringList t = MessageBoxSeam::texts();
        return t.size() == 1 && t.first().startsWith(QStringLiteral("Falha na pesquisa: nenhum professor"));
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
    }
    // Closes the window before dropping the fixture, so the save that closing makes reaches this
    // test's file while it still exists.
    void cleanup() {
        fecha();
        fx.reset();
    }

    // The opening state: only Novo enabled, the code box locked, no search criterion chosen and
    // both shared flags off.
    void opening_startsWithOnlyNewEnabled() {
        QVERIFY(abre());
        QCOMPARE(w->windowTitle(), QStringLiteral(" - Cadastro do professor"));
        QVERIFY(w->botao(Novo)->isEnabled());
        for (int p : {Gravar, Cancelar, Proximo, Anterior}) QVERIFY(!w->botao(p)->isEnabled());
        QCOMPARE(caixa(QStringLiteral("txtCidade"))->text(), QStringLiteral("Zizidovo"));
        QVERIFY(!caixa(QStringLiteral("txtCod"))->isEnabled());
        for (const char *o : {"optCod", "optNome", "optApelido"}) QVERIFY(!opt(o)->isChecked());
        QVERIFY(!Padrao::Flag);
        QVERIFY(!Padrao::Novo);
    }

    // The label beside each box, with the abbreviations the other windows use.
    void labelsBesideTheBoxes_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("nascimento") << "txtDtNascto" << "Data de nascimento:";
        QTest::newRow("RG") << "txtRg" << "RG:";
        QTest::newRow("e-mail") << "txtEmail" << "E-mail:";
    }
    // Each row names a box and the caption qvtest::legendaJunto must find beside it.
    void labelsBesideTheBoxes() {
        QFETCH(QString, nome);
        QFETCH(QString, rotulo);
        QVERIFY(abre());
        QCOMPARE(qvtest::legendaJunto(caixa(nome), 0, -1), rotulo);
    }

    // The neighbourhoods sorted; no teacher is shown, so no list shows a choice either.
    void opening_sortsNeighbourhoodsAndShowsNoChoice() {
        // Inserted unsorted and in mixed case; the combo lists them sorted with each word
        // capitalised, "Jardim américa" becoming "Jardim América".
        for (const char *b : {"vila nova", "centro", "Jardim américa"})
            fx->exec(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"),
                     {QString::fromUtf8(b)});
        QVERIFY(abre());
        auto *cbo = ctl<QComboBox>(QStringLiteral("cboBairro"));
        QCOMPARE(cbo->count(), 3);
        QCOMPARE(cbo->itemText(0), QStringLiteral("Centro"));
        QCOMPARE(cbo->itemText(1), QStringLiteral("Jardim América"));
        QCOMPARE(cbo->itemText(2), QStringLiteral("Vila Nova"));
        // No list may preselect an entry: index -1 with empty text, because no teacher is shown
        // yet.
        for (const char *nome : {"cboBairro", "cboSexo", "cboEstCivil"}) {
            auto *lista = ctl<QComboBox>(QString::fromLatin1(nome));
            QVERIFY2(lista->currentText().isEmpty(), qPrintable(lista->currentText()));
            QCOMPARE(lista->currentIndex(), -1);
        }
    }

    // Counts below and above the 18 check boxes the window captions.
    void opening_captionsSubjectSlots_data() {
        QTest::addColumn<int>("disciplinas");
        QTest::newRow("3 subjects") << 3;
        QTest::newRow("12 subjects") << 12;
        QTest::newRow("20 subjects") << 20;
    }
    void opening_captionsSubjectSlots() {
        QFETCH(int, disciplinas);
        for (int i = 1; i <= disciplinas; ++i)
            fx->exec(QStringLiteral("Insert Into tblDisciplinas (disNomeResumido) Values (?)"),
                     {QStringLiteral("D%1").arg(i)});
        QVERIFY(abre());
        // Check1 to Check18 take the subjects' short names in turn; with 20 subjects only D1 to
        // D18 appear, and with 3 the boxes from Check4 on stay blank.
        for (int k = 1; k <= 18; ++k)
            QCOMPARE(ctl<QCheckBox>(QStringLiteral("Check%1").arg(k))->text(),
                     k <= disciplinas ? QStringLiteral("D%1").arg(k) : QString());
        // Opening went on to the end: the shared flags were cleared.
        QVERIFY(!Padrao::Flag);
    }

    // The counter moves on by two and is stored as soon as Novo is pressed: from 10 the code is 12
    // and ControleProf already holds 12. Closing without saving adds no teacher but keeps the
    // counter, so the next Novo gives 14, not 12 again.
    void novo_takesCounterPlusTwoEvenWhenNeverSaved() {
        fx->exec(QStringLiteral("Update ControleProf Set codigo = ?"), {10});
        QVERIFY(abre());
        aperta(Novo);
        QCOMPARE(caixa(QStringLiteral("txtCod"))->text(), QStringLiteral("12"));
        QCOMPARE(contador(), 12);
        QVERIFY(Padrao::Novo);
        // While adding, Gravar is the only enabled button and the search is locked.
        QVERIFY(w->botao(Gravar)->isEnabled());
        for (int p : {Novo, Cancelar, Proximo, Anterior}) QVERIFY(!w->botao(p)->isEnabled());
        QVERIFY(!caixa(QStringLiteral("txtPesq"))->isEnabled());
        QVERIFY(!ctl<QGroupBox>(QStringLiteral("fraCriterio"))->isEnabled());

        fecha();
        QCOMPARE(professores(), 0);
        QVERIFY(abre());
        aperta(Novo);
        QCOMPARE(caixa(QStringLiteral("txtCod"))->text(), QStringLiteral("14"));
        QCOMPARE(contador(), 14);
    }

    // ultimo is the counter before Novo; the new code is ultimo + 2 and may not pass 255, so 253
    // gives 255 while 254 would give 256.
    void novo_refusesPastTheLargestCode_data() {
        QTest::addColumn<int>("ultimo");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("253 gives 255") << 253 << true;
        QTest::newRow("254 would give 256") << 254 << false;
        QTest::newRow("255 is the last") << 255 << false;
    }
    void novo_refusesPastTheLargestCode() {
        QFETCH(int, ultimo);
        QFETCH(bool, aceita);
        fx->exec(QStringLiteral("Update ControleProf Set codigo = ?"), {ultimo});
        QVERIFY(abre());
        aperta(Novo);
        if (aceita) {
            QCOMPARE(caixa(QStringLiteral("txtCod"))->text(), QString::number(ultimo + 2));
            QVERIFY(MessageBoxSeam::shown().isEmpty());
            caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("Ultimo"));
            aperta(Gravar);
            // Code 255 itself is accepted all the way into the table.
            QCOMPARE(campo(255, QStringLiteral("proNome")).toString(), QStringLiteral("Ultimo"));
            return;
        }
        // Refused: a critical message naming the limit and the code, the counter unchanged, and
        // the window back in its opening state with no code shown and Novo off.
        const qv::ShownBox box = MessageBoxSeam::last();
        QVERIFY2(box.text.contains(QStringLiteral("255")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("código")), qPrintable(box.text));
        QCOMPARE(box.icon, qv::mb::Critical);
        QCOMPARE(contador(), ultimo);
        QVERIFY(!Padrao::Novo);
        QVERIFY(w->botao(Novo)->isEnabled());
        QVERIFY(!w->botao(Gravar)->isEnabled());
        QVERIFY(caixa(QStringLiteral("txtPesq"))->isEnabled());
        QCOMPARE(caixa(QStringLiteral("txtCod"))->text(), QString());
    }

    // Code searches match the number; name and nickname searches match the whole text in any case,
    // so "maria da silva" finds "Maria Da Silva" while "Maria" does not. With no criterion chosen
    // the text is taken as a nickname, so "João Souza" misses.
    void search_findsOrReportsMiss_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("achado");   // empty: not found
        QTest::newRow("code") << "optCod" << "12" << "Maria Da Silva";
        QTest::newRow("code, other") << "optCod" << "4" << "João Souza";
        QTest::newRow("code missing") << "optCod" << "99" << "";
        QTest::newRow("name, any case") << "optNome" << "maria da silva" << "Maria Da Silva";
        QTest::newRow("name, partial") << "optNome" << "Maria" << "";
        QTest::newRow("nickname") << "optApelido" << "JOTA" << "João Souza";
        QTest::newRow("nickname missing") << "optApelido" << "Zeca" << "";
        QTest::newRow("no criterion is nickname") << "" << "mary" << "Maria Da Silva";
        QTest::newRow("no criterion, name") << "" << "João Souza" << "";
    }
    void search_findsOrReportsMiss() {
        QFETCH(QString, criterio);
        QFETCH(QString, texto);
        QFETCH(QString, achado);
        professor(12, QStringLiteral("Maria Da Silva"), QStringLiteral("Mary"));
        professor(4, QStringLiteral("João Souza"), QStringLiteral("Jota"));
        QVERIFY(abre());
        pesquisa(criterio.isEmpty() ? nullptr : opt(qPrintable(criterio)), texto);
        // A miss: one message without icon, Flag off and no teacher shown.
        if (achado.isEmpty()) {
            QVERIFY(falhouAPesquisa());
            QCOMPARE(MessageBoxSeam::last().icon, 0);
            QVERIFY(!Padrao::Flag);
            QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QString());
            return;
        }
        // A find shows the teacher, turns Flag on, enables the other buttons and disables OK until
        // the search text changes again.
        QVERIFY(MessageBoxSeam::shown().isEmpty());
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), achado);
        QVERIFY(Padrao::Flag);
        QVERIFY(!ctl<QPushButton>(QStringLiteral("cmdOk"))->isEnabled());
        for (int p : {Novo, Cancelar, Proximo, Anterior}) QVERIFY(w->botao(p)->isEnabled());
        caixa(QStringLiteral("txtPesq"))->setText(QStringLiteral("x"));
        QVERIFY(ctl<QPushButton>(QStringLiteral("cmdOk"))->isEnabled());
    }

    // A miss names what was searched and how the search takes it.
    void search_missSaysWhatAndHow_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("code") << "optCod" << "99"
                              << "Falha na pesquisa: nenhum professor tem o código 99. Confira o número digitado "
                                 "(a lista de professores mostra os códigos).";
        QTest::newRow("name, partial") << "optNome" << "Maria"
                                       << "Falha na pesquisa: nenhum professor tem o nome \"Maria\". A pesquisa pede "
                                          "o nome completo, exatamente como foi cadastrado.";
        QTest::newRow("nickname") << "optApelido" << "Zeca"
                                  << "Falha na pesquisa: nenhum professor tem o apelido \"Zeca\". A pesquisa pede "
                                     "o apelido completo, exatamente como foi cadastrado.";
    }
    void search_missSaysWhatAndHow() {
        QFETCH(QString, criterio);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        professor(12, QStringLiteral("Maria Da Silva"), QStringLiteral("Mary"));
        QVERIFY(abre());
        pesquisa(opt(qPrintable(criterio)), texto);
        // The whole list must equal the one row's text: exactly one message, worded for the
        // criterion used.
        QCOMPARE(MessageBoxSeam::texts(), QStringList{mensagem});
    }

    // Another copy holds the file while the teacher is saved: the message says the typed data
    // stays and "Gravar" works a moment later, and it does.
    void gravar_lockedKeepsTypedDataForTheNextTry() {
        QVERIFY(abre());
        aperta(Novo);
        // The code taken by Novo, kept to find the row the second Gravar writes.
        const int codigo = caixa(QStringLiteral("txtCod"))->text().toInt();
        caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("Ana Lima"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("2222"));
        // Only the next write to tblProfessores fails; the retry below goes through.
        qv::DatabaseSeam::failNextWrite(QStringLiteral("tblProfessores"));
        aperta(Gravar);
        // One message for the failed write; the typed boxes keep their text and no row is added.
        QCOMPARE(MessageBoxSeam::texts().size(), 1);
        QVERIFY2(MessageBoxSeam::last().text.contains(QStringLiteral("os dados digitados continuam na janela"))
                     && MessageBoxSeam::last().text.contains(QStringLiteral("\"Gravar\" de novo")),
                 qPrintable(MessageBoxSeam::last().text));
        QCOMPARE(caixa(QStringLiteral("txtTelefone"))->text(), QStringLiteral("2222"));
        QCOMPARE(professores(), 0);
        aperta(Gravar);
        QCOMPARE(campo(codigo, QStringLiteral("proNome")).toString(), QStringLiteral("Ana Lima"));
        QCOMPARE(campo(codigo, QStringLiteral("proTelefone")).toString(), QStringLiteral("2222"));
    }

    void search_badCodeShowsErrorAndKeepsTeacher_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("erro");
        // "abc" is no number at all; "300" is a number beyond the 0 to 255 a code holds.
        QTest::newRow("not a number") << "abc" << qv::err::TypeMismatch;
        QTest::newRow("past 255") << "300" << qv::err::Overflow;
    }
    void search_badCodeShowsErrorAndKeepsTeacher() {
        QFETCH(QString, texto);
        QFETCH(int, erro);
        professor(12, QStringLiteral("Maria Da Silva"), QStringLiteral("Mary"));
        QVERIFY(abre());
        pesquisa(opt("optNome"), QStringLiteral("Maria Da Silva"));
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Maria Da Silva"));
        MessageBoxSeam::clear();

        // The description the conversion itself gives.
        QString descricao;
        // The expected message is the description qv::toByte(qv::toNumber(text)) raises for the
        // same text, so the test follows the conversion's own wording; the error number is checked
        // against the row too.
        try {
            qv::toByte(QVariant(qv::toNumber(texto)));
        } catch (const qv::Error &e) {
            QCOMPARE(e.number(), erro);
            descricao = e.description();
        }
        // A code that cannot be converted shows that description alone, not a search miss, and the
        // teacher found before stays shown with Flag on.
        pesquisa(opt("optCod"), texto);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{descricao});
        QVERIFY(!descricao.startsWith(QStringLiteral("Falha na pesquisa")));
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Maria Da Silva"));
        QVERIFY(Padrao::Flag);
    }

    void gravar_newTeacherConvertsAndCloses() {
        // Counter 10, so this teacher is code 12. Each box is typed in a form saving converts:
        // names in proper case with "da" lower, both parts of a hyphenated nickname capitalised,
        // the issuer in capitals, "feminino" reduced to "F", address and lists capitalised, "2,5"
        // read with a decimal comma and rounded to 2, and the year 25 read as 2025.
        fx->exec(QStringLiteral("Update ControleProf Set codigo = ?"), {10});
        QVERIFY(abre());
        aperta(Novo);
        caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("MARIA DA SILVA"));
        caixa(QStringLiteral("txtApelido"))->setText(QStringLiteral("ana-maria"));
        caixa(QStringLiteral("txtDtNascto"))->setText(QStringLiteral("15/03/25"));
        caixa(QStringLiteral("txtOrgExp"))->setText(QStringLiteral("ssp"));
        ctl<QComboBox>(QStringLiteral("cboSexo"))->setEditText(QStringLiteral("feminino"));
        ctl<QComboBox>(QStringLiteral("cboEstCivil"))->setEditText(QStringLiteral("casado"));
        ctl<QComboBox>(QStringLiteral("cboBairro"))->setEditText(QStringLiteral("vila nova"));
        caixa(QStringLiteral("txtLogradouro"))->setText(QStringLiteral("rua das flores, 10"));
        caixa(QStringLiteral("txtCarga3"))->setText(QStringLiteral("20"));
        caixa(QStringLiteral("txtCarga4"))->setText(QStringLiteral("2,5"));
        ctl<QCheckBox>(QStringLiteral("Check3"))->setChecked(true);
        ctl<QCheckBox>(QStringLiteral("Check19"))->setChecked(true);
        aperta(Gravar);

        // One success message, without icon, and nothing else.
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Gravado com sucesso.")});
        QCOMPARE(MessageBoxSeam::last().icon, 0);
        // Saving a new teacher closes the window; flushing deferred deletes lets the guard become
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        QCOMPARE(professores(), 1);
        QCOMPARE(campo(12, QStringLiteral("proNome")).toString(), QStringLiteral("Maria da Silva"));
        QCOMPARE(campo(12, QStringLiteral("proApelido")).toString(), QStringLiteral("Ana-Maria"));
        QCOMPARE(campo(12, QStringLiteral("OrgExp")).toString(), QStringLiteral("SSP"));
        QCOMPARE(campo(12, QStringLiteral("proSexo")).toString(), QStringLiteral("F"));
        QCOMPARE(campo(12, QStringLiteral("EstCiv")).toString(), QStringLiteral("Casado"));
        QCOMPARE(campo(12, QStringLiteral("Bairro")).toString(), QStringLiteral("Vila Nova"));
        QCOMPARE(campo(12, QStringLiteral("Cidade")).toString(), QStringLiteral("Zizidovo"));
        QCOMPARE(campo(12, QStringLiteral("proEndereco")).toString(),
                 QStringLiteral("Rua das Flores, 10"));
        // An empty e-mail box is stored as empty text, while an empty workload box leaves its
        // column Null.
        QCOMPARE(campo(12, QStringLiteral("proEmail")).toString(), QString(""));
        QVERIFY(!campo(12, QStringLiteral("proEmail")).isNull());
        QCOMPARE(campo(12, QStringLiteral("C03")).toInt(), 20);
        QCOMPARE(campo(12, QStringLiteral("C04")).toInt(), 2);   // half to even
        QVERIFY(campo(12, QStringLiteral("C06")).isNull());      // empty: skipped
        QCOMPARE(campo(12, QStringLiteral("D03")).toInt(), 1);
        // Unticked boxes are stored as 0 rather than left Null.
        QCOMPARE(campo(12, QStringLiteral("D04")).toInt(), 0);
        QCOMPARE(campo(12, QStringLiteral("Curso3")).toInt(), 1);
        QCOMPARE(campo(12, QStringLiteral("Curso1")).toInt(), 0);

        // Read back through the engine: the date is 15 March 2025.
        auto db = qv::Database::open(fx->databasePath());
        // Read through the program's own recordset, so the date passes through the engine's date
        // conversion; the only row is the teacher just saved.
        auto rs = db->openRecordset(QStringLiteral("tblProfessores"), qv::RecordsetKind::Table);
        QCOMPARE(rs->value(QStringLiteral("proDataNascimento")).toDate(), QDate(2025, 3, 15));
        db->close();
    }

    // Messages name each bound box differently.
    void boxNamesInMessagesAreUnique() {
        QVERIFY(abre());
        // repeated lists any name that two bound boxes share.
        QCOMPARE(qvtest::boxNames(w).repeated, QStringList());
    }

    void gravar_overflowShowsDescriptionAndWritesNothing_data() {
        QTest::addColumn<QString>("caixaNome");
        QTest::addColumn<QString>("texto");
        // Values above 32767 and below 0, one of them in the last workload box.
        QTest::newRow("workload 40000") << "txtCarga1" << "40000";
        QTest::newRow("workload -32769") << "txtCarga18" << "-32769";
        QTest::newRow("workload -1") << "txtCarga2" << "-1";
    }
    void gravar_overflowShowsDescriptionAndWritesNothing() {
        QFETCH(QString, caixaNome);
        QFETCH(QString, texto);
        // The message names the box and its limits: a workload is never negative.
        const QString estouro = QStringLiteral("Valor fora dos limites em \"Carga %1\": %2 (aceita de 0 a 32767)")
                                    .arg(caixaNome.mid(8), texto);

        // A new teacher: nothing added, the window stays open and can save again.
        QVERIFY(abre());
        aperta(Novo);
        caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("Novo Professor"));
        caixa(caixaNome)->setText(texto);
        aperta(Gravar);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{estouro});
        QCOMPARE(professores(), 0);
        // The window stays open with Gravar still enabled; with the box mended to 40 the same new
        // teacher saves.
        QVERIFY(w);
        QVERIFY(w->botao(Gravar)->isEnabled());
        caixa(caixaNome)->setText(QStringLiteral("40"));
        aperta(Gravar);
        QCOMPARE(professores(), 1);
        fecha();

        // A found teacher: closing refuses the save and nothing of it reaches the table.
        professor(20, QStringLiteral("Ana"), QStringLiteral("Aninha"), QStringLiteral("1111"), 5);
        MessageBoxSeam::clear();
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("20"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("2222"));
        caixa(QStringLiteral("txtCarga1"))->setText(QStringLiteral("40000"));
        // Closing would save this found teacher; with the overflow nothing is written, not even
        // the telephone typed before.
        fecha();
        QCOMPARE(MessageBoxSeam::texts(),
                 QStringList{QStringLiteral("Valor fora dos limites em \"Carga 1\": 40000 (aceita de 0 a 32767)")});
        QCOMPARE(campo(20, QStringLiteral("proTelefone")).toString(), QStringLiteral("1111"));
        QCOMPARE(campo(20, QStringLiteral("C01")).toInt(), 5);
    }

    // Another running copy changes the teacher's telephone while this one shows him: saving the
    // nickname typed here keeps that telephone.
    void gravar_keepsWhatAnotherCopyChanged() {
        professor(12, QStringLiteral("Maria Da Silva"), QStringLiteral("Mary"), QStringLiteral("1111"));
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("12"));
        auto outra = qv::Database::open(fx->databasePath());
        // A separate connection changes the stored telephone after the window read the row; the
        // window's telephone box still shows 1111.
        outra->execute(QStringLiteral("Update tblProfessores Set proTelefone = '2222' Where codigo = 12"));
        outra->close();
        caixa(QStringLiteral("txtApelido"))->setText(QStringLiteral("mariazinha"));
        // The nickname is stored capitalised, and the telephone the window never changed is left
        // as the other connection wrote it.
        fecha();
        QCOMPARE(campo(12, QStringLiteral("proApelido")).toString(), QStringLiteral("Mariazinha"));
        QCOMPARE(campo(12, QStringLiteral("proTelefone")).toString(), QStringLiteral("2222"));
    }

    void gravar_emptyNameRefused() {
        professor(20, QStringLiteral("Ana"), QStringLiteral("Aninha"), QStringLiteral("1111"));
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("20"));
        // An emptied name refuses the whole save on close with a critical message, so the
        // telephone typed alongside is not written either.
        caixa(QStringLiteral("txtNome"))->clear();
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("2222"));
        fecha();
        QCOMPARE(MessageBoxSeam::texts(),
                 QStringList{QStringLiteral("Dados impróprios: falta o nome do professor. Digite-o em \"Nome:\" e grave de novo.")});
        QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(campo(20, QStringLiteral("proTelefone")).toString(), QStringLiteral("1111"));
        QCOMPARE(campo(20, QStringLiteral("proNome")).toString(), QStringLiteral("Ana"));
    }

    void gravar_keepsFieldWhenBoxEmptyOrNotConvertible_data() {
        QTest::addColumn<QString>("caixaNome");
        QTest::addColumn<QString>("campoNome");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QVariant>("guardado");
        // Each row changes one box of a teacher stored with birth date 15/03/1970 and C02 = 5, and
        // gives what the column must hold after closing. Two-digit years fall in 1930 to 2029: 29
        // gives 2029, 30 gives 1930. "3,5" rounds to 4, and an emptied box keeps the stored value.
        const QVariant antiga = QDate(1970, 3, 15);
        QTest::newRow("date emptied") << "txtDtNascto" << "proDataNascimento" << "" << antiga;
        QTest::newRow("date 15/03/70") << "txtDtNascto" << "proDataNascimento" << "15/03/70"
                                       << QVariant(QDate(1970, 3, 15));
        QTest::newRow("date 02/01/29") << "txtDtNascto" << "proDataNascimento" << "02/01/29"
                                       << QVariant(QDate(2029, 1, 2));
        QTest::newRow("date 02/01/30") << "txtDtNascto" << "proDataNascimento" << "02/01/30"
                                       << QVariant(QDate(1930, 1, 2));
        QTest::newRow("workload emptied") << "txtCarga2" << "C02" << "" << QVariant(5);
        QTest::newRow("workload 3,5") << "txtCarga2" << "C02" << "3,5" << QVariant(4);
        QTest::newRow("workload 0") << "txtCarga2" << "C02" << "0" << QVariant(0);
        QTest::newRow("workload 32767") << "txtCarga2" << "C02" << "32767" << QVariant(32767);
    }
    void gravar_keepsFieldWhenBoxEmptyOrNotConvertible() {
        QFETCH(QString, caixaNome);
        QFETCH(QString, campoNome);
        QFETCH(QString, texto);
        QFETCH(QVariant, guardado);
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proDataNascimento, "
                                "C02) Values (?, ?, ?, ?)"),
                 {20, QStringLiteral("Ana"), QDate(1970, 3, 15), 5});
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("20"));
        // The stored date is shown with a four-digit year, so leaving it untouched cannot move its
        // century.
        QCOMPARE(caixa(QStringLiteral("txtDtNascto"))->text(), QStringLiteral("15/03/1970"));
        QCOMPARE(caixa(QStringLiteral("txtCarga2"))->text(), QStringLiteral("5"));
        caixa(caixaNome)->setText(texto);
        fecha();
        // No row here is refused: an empty box is skipped, not reported.
        QVERIFY(MessageBoxSeam::shown().isEmpty());
        auto db = qv::Database::open(fx->databasePath());
        auto rs = db->openRecordset(QStringLiteral("tblProfessores"), qv::RecordsetKind::Table);
        const QVariant v = rs->value(campoNome);
        // Dates and numbers are compared as their own type; the only row is teacher 20.
        if (guardado.typeId() == QMetaType::QDate)
            QCOMPARE(v.toDate(), guardado.toDate());
        else
            QCOMPARE(v.toInt(), guardado.toInt());
        db->close();
    }

    // A workload box takes only a whole number: anything else typed is refused naming the box
    // and what it takes, nothing of the teacher is written and no success is told.
    void gravar_workloadNotANumberRefused_data() {
        QTest::addColumn<QString>("digitado");
        QTest::newRow("letters") << "abc";
        QTest::newRow("number and letter") << "12x";
        QTest::newRow("a date") << "31/02/2020";
    }
    void gravar_workloadNotANumberRefused() {
        QFETCH(QString, digitado);
        // Names the box as "Carga 3" and repeats the typed text as it stands.
        const QString recusa =
            QStringLiteral("Valor inválido em \"Carga 3\": %1 (aceita números inteiros de 0 a 32767)").arg(digitado);

        // A new teacher: nothing added, the window stays open and saves once the box is mended.
        QVERIFY(abre());
        aperta(Novo);
        qvtest::digitaNaJanela(caixa(QStringLiteral("txtNome")), QStringLiteral("Novo Professor"));
        qvtest::digitaNaJanela(caixa(QStringLiteral("txtCarga3")), digitado);
        // The box lets the text through unchanged, so the refusal comes from saving, not from the
        // box.
        QCOMPARE(caixa(QStringLiteral("txtCarga3"))->text(), digitado);
        aperta(Gravar);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{recusa});
        QCOMPARE(professores(), 0);
        QVERIFY(w && w->loaded());
        caixa(QStringLiteral("txtCarga3"))->clear();
        qvtest::digitaNaJanela(caixa(QStringLiteral("txtCarga3")), QStringLiteral("12"));
        aperta(Gravar);
        // Once mended the save succeeds; the earlier refusal is still recorded, so only the last
        // message is checked.
        QCOMPARE(MessageBoxSeam::texts().last(), QStringLiteral("Gravado com sucesso."));
        QCOMPARE(fx->scalar(QStringLiteral("Select C03 From tblProfessores")).toInt(), 12);
        fecha();

        // A found teacher: closing refuses the save and the stored workload and telephone stay.
        professor(20, QStringLiteral("Ana"), QStringLiteral("Aninha"), QStringLiteral("1111"));
        fx->exec(QStringLiteral("Update tblProfessores Set C03 = 5 Where codigo = 20"));
        MessageBoxSeam::clear();
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("20"));
        caixa(QStringLiteral("txtTelefone"))->clear();
        qvtest::digitaNaJanela(caixa(QStringLiteral("txtTelefone")), QStringLiteral("2222"));
        caixa(QStringLiteral("txtCarga3"))->clear();
        qvtest::digitaNaJanela(caixa(QStringLiteral("txtCarga3")), digitado);
        // Closing the found teacher with the bad workload writes nothing of it: C03 stays 5 and
        // the telephone 1111.
        fecha();
        QCOMPARE(MessageBoxSeam::texts(), QStringList{recusa});
        QCOMPARE(campo(20, QStringLiteral("C03")).toInt(), 5);
        QCOMPARE(campo(20, QStringLiteral("proTelefone")).toString(), QStringLiteral("1111"));
    }

    // The birth date takes a four-digit year typed key by key; a date that is not one is refused
    // naming the box, and nothing of the teacher is written.
    void gravar_birthDateTyped_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("guardada");   // invalid: refused
        QTest::newRow("quatro dígitos") << "15/12/2026" << QDate(2026, 12, 15);
        QTest::newRow("antes de 1930") << "02/01/1929" << QDate(1929, 1, 2);
        QTest::newRow("dois dígitos") << "02/01/29" << QDate(2029, 1, 2);
        QTest::newRow("abc") << "abc" << QDate();
        QTest::newRow("dia impossível") << "31/02/2026" << QDate();
    }
    void gravar_birthDateTyped() {
        QFETCH(QString, digitado);
        QFETCH(QDate, guardada);
        // Stored with 15/03/1970 and telephone 1111; the telephone box is changed too, so a
        // refused date shows that nothing of the teacher was written.
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proDataNascimento, proTelefone) "
                                "Values (?, ?, ?, ?)"),
                 {20, QStringLiteral("Ana"), QDate(1970, 3, 15), QStringLiteral("1111")});
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("20"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("2222"));
        QLineEdit *data = caixa(QStringLiteral("txtDtNascto"));
        data->clear();
        data->setFocus();
        // Typed with key clicks into the focused box; the text must arrive unchanged before
        // closing saves.
        QTest::keyClicks(data, digitado);
        QCOMPARE(data->text(), digitado);
        fecha();
        // A four-digit year is kept as typed, even before 1930; only a two-digit year is placed in
        // 1930 to 2029.
        if (guardada.isValid()) {
            QVERIFY(MessageBoxSeam::shown().isEmpty());
            QCOMPARE(campo(20, QStringLiteral("proDataNascimento")).toDate(), guardada);
            QCOMPARE(campo(20, QStringLiteral("proTelefone")).toString(), QStringLiteral("2222"));
        } else {
            QCOMPARE(MessageBoxSeam::texts(),
                     QStringList{QStringLiteral("Data inválida em \"Nascimento\": ") + digitado});
            QCOMPARE(campo(20, QStringLiteral("proDataNascimento")).toDate(), QDate(1970, 3, 15));
            QCOMPARE(campo(20, QStringLiteral("proTelefone")).toString(), QStringLiteral("1111"));
        }
    }

    void flags_nonZeroShowsTickedGreyedSavesZero() {
        // D03 holds 5, not 1: a non-zero value shows ticked and is saved back non-zero. Check4 is
        // forced into the greyed, partly checked state, which is saved as 0 although D04 was 1.
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, D03, D04) "
                                "Values (?, ?, ?, ?)"),
                 {2, QStringLiteral("Ana"), 5, 1});
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("2"));
        QVERIFY(ctl<QCheckBox>(QStringLiteral("Check3"))->isChecked());
        QCheckBox *greyed = ctl<QCheckBox>(QStringLiteral("Check4"));
        greyed->setTristate(true);
        greyed->setCheckState(Qt::PartiallyChecked);
        fecha();
        QVERIFY(campo(2, QStringLiteral("D03")).toInt() != 0);
        QCOMPARE(campo(2, QStringLiteral("D04")).toInt(), 0);
    }

    void search_enterPressesOk() {
        professor(12, QStringLiteral("Maria Da Silva"), QStringLiteral("Mary"));
        QVERIFY(abre());
        // No criterion is chosen, so "mary" is taken as a nickname; Return in the box runs the
        // search.
        caixa(QStringLiteral("txtPesq"))->setText(QStringLiteral("mary"));
        QTest::keyClick(caixa(QStringLiteral("txtPesq")), Qt::Key_Return);
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Maria Da Silva"));
    }

    void mostra_sexAndNullCombos() {
        // Teachers 2, 4, 6 and 8, visited in code order after a code search. "M" shows Masculino
        // while Bia's lowercase "m" shows Feminino; a missing neighbourhood or marital status
        // leaves its list empty, and boxes ticked for one teacher are cleared for the next.
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proSexo, Bairro, "
                                "EstCiv, D02, Curso4) Values (?, ?, ?, ?, ?, ?, ?)"),
                 {2, QStringLiteral("Ana"), QStringLiteral("M"), QStringLiteral("Centro"),
                  QStringLiteral("Casado"), 1, 1});
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proSexo) "
                                "Values (?, ?, ?)"),
                 {4, QStringLiteral("Bia"), QStringLiteral("m")});
        // No sex stored, as Null and as the empty text a save of an empty box writes.
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proSexo) Values (?, ?, ?)"),
                 {6, QStringLiteral("Caio"), QVariant()});
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proSexo) Values (?, ?, ?)"),
                 {8, QStringLiteral("Davi"), QString()});
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("2"));
        QCOMPARE(ctl<QComboBox>(QStringLiteral("cboSexo"))->currentText(), QStringLiteral("Masculino"));
        QCOMPARE(ctl<QComboBox>(QStringLiteral("cboBairro"))->currentText(), QStringLiteral("Centro"));
        QVERIFY(ctl<QCheckBox>(QStringLiteral("Check2"))->isChecked());
        QVERIFY(ctl<QCheckBox>(QStringLiteral("Check36"))->isChecked());
        aperta(Proximo);
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Bia"));
        QCOMPARE(ctl<QComboBox>(QStringLiteral("cboSexo"))->currentText(), QStringLiteral("Feminino"));
        QCOMPARE(ctl<QComboBox>(QStringLiteral("cboBairro"))->currentText(), QString());
        QCOMPARE(ctl<QComboBox>(QStringLiteral("cboEstCivil"))->currentText(), QString());
        QVERIFY(!ctl<QCheckBox>(QStringLiteral("Check2"))->isChecked());
        QVERIFY(!ctl<QCheckBox>(QStringLiteral("Check36"))->isChecked());
        for (const char *nome : {"Caio", "Davi"}) {
            aperta(Proximo);
            QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QString::fromLatin1(nome));
            QCOMPARE(ctl<QComboBox>(QStringLiteral("cboSexo"))->currentText(), QString());
        }
        // Left as shown, the sex stays unstored.
        fecha();
        // Moving on saved Caio and closing saves Davi; neither save turns Null into empty text or
        // the reverse.
        QVERIFY(campo(6, QStringLiteral("proSexo")).isNull());
        QCOMPARE(campo(8, QStringLiteral("proSexo")).toString(), QString());
    }

    void browse_savesBeforeMovingAndStopsAtEnds() {
        // Name order (Ana, Bia, Carla) differs from code order (2, 6, 4); after a name search
        // Próximo follows names. Each move saves the shown teacher first, even a move past the
        // last that goes nowhere.
        professor(2, QStringLiteral("Ana"), QStringLiteral("A"), QStringLiteral("1"));
        professor(4, QStringLiteral("Carla"), QStringLiteral("C"), QStringLiteral("3"));
        professor(6, QStringLiteral("Bia"), QStringLiteral("B"), QStringLiteral("2"));
        QVERIFY(abre());
        pesquisa(opt("optNome"), QStringLiteral("ana"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("1111"));
        aperta(Proximo);   // name order
        QCOMPARE(campo(2, QStringLiteral("proTelefone")).toString(), QStringLiteral("1111"));
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Bia"));
        aperta(Proximo);
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Carla"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("3333"));
        aperta(Proximo);   // past the last: stays, button off
        // At the end the window stays on Carla with Próximo disabled; the move that went nowhere
        // still saved 3333.
        QVERIFY(!w->botao(Proximo)->isEnabled());
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Carla"));
        QCOMPARE(campo(4, QStringLiteral("proTelefone")).toString(), QStringLiteral("3333"));
        aperta(Anterior);
        // Moving back enables Próximo again.
        QVERIFY(w->botao(Proximo)->isEnabled());
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Bia"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("2222"));
        fecha();   // closing saves the teacher shown
        QCOMPARE(campo(6, QStringLiteral("proTelefone")).toString(), QStringLiteral("2222"));
        QVERIFY(MessageBoxSeam::shown().isEmpty());
    }

    void delete_asksAndRemovesOnlyTheShownTeacher() {
        professor(2, QStringLiteral("Ana"), QStringLiteral("A"));
        professor(4, QStringLiteral("Carla"), QStringLiteral("C"));
        professor(6, QStringLiteral("Bia"), QStringLiteral("B"));
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("4"));
        // queue sets the answer to the next message box. No keeps all three teachers with Carla
        // shown; Yes below removes only code 4.
        MessageBoxSeam::queue(qv::mb::No);
        aperta(Cancelar);
        QCOMPARE(MessageBoxSeam::last().text, QStringLiteral(" Tem Certeza?"));
        QCOMPARE(MessageBoxSeam::last().buttons, qv::mb::YesNo);
        QCOMPARE(MessageBoxSeam::last().icon, 0);
        QCOMPARE(professores(), 3);
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Carla"));

        MessageBoxSeam::queue(qv::mb::Yes);
        aperta(Cancelar);
        QCOMPARE(professores(), 2);
        QVERIFY(campo(4, QStringLiteral("proNome")).isNull());
        QCOMPARE(campo(2, QStringLiteral("proNome")).toString(), QStringLiteral("Ana"));
        QCOMPARE(campo(6, QStringLiteral("proNome")).toString(), QStringLiteral("Bia"));
        // The first teacher of the search's order (code) is shown.
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Ana"));
        QVERIFY(Padrao::Flag);
    }

    void delete_lastTeacherLeavesWindowEmpty() {
        // Deleting the only teacher leaves nothing shown and Flag off.
        professor(2, QStringLiteral("Ana"), QStringLiteral("A"));
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("2"));
        MessageBoxSeam::queue(qv::mb::Yes);
        aperta(Cancelar);
        QCOMPARE(professores(), 0);
        QVERIFY(!Padrao::Flag);
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QString());
        // Nothing to act on: the buttons still enabled do nothing.
        MessageBoxSeam::clear();
        // aperta requires each button enabled, so this also checks they stay on; pressing them
        // asks nothing and changes nothing, and closing writes no row.
        aperta(Proximo);
        aperta(Cancelar);
        QVERIFY(MessageBoxSeam::shown().isEmpty());
        fecha();
        QCOMPARE(professores(), 0);
    }

    // A new teacher's city is the school's, as the school record stores it; the window's own
    // city only while the record has none.
    void newTeachersCityIsTheSchools_data() {
        QTest::addColumn<QString>("cidade");
        QTest::addColumn<QString>("padrao");
        QTest::newRow("do cadastro") << "São Carlos" << "São Carlos";
        QTest::newRow("sem cidade") << "" << "Zizidovo";
    }
    void newTeachersCityIsTheSchools() {
        // cidade goes into the school record; padrao is what the city box must show at opening and
        // again after Novo, which restores it even after the box was changed to "Outra".
        QFETCH(QString, cidade);
        QFETCH(QString, padrao);
        fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {cidade});
        QVERIFY(abre());
        QCOMPARE(caixa(QStringLiteral("txtCidade"))->text(), padrao);
        caixa(QStringLiteral("txtCidade"))->setText(QStringLiteral("Outra"));
        aperta(Novo);
        QCOMPARE(caixa(QStringLiteral("txtCidade"))->text(), padrao);
    }

    void novo_afterShowingKeepsChecksAndWritesNothingOnClose() {
        // Novo after a find clears the text boxes, restores the city and turns Flag off, but
        // leaves the check boxes ticked as the found teacher had them. Closing then writes
        // nothing: no new row, and the found teacher keeps telephone 1 although 9999 was typed
        // before Novo.
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proTelefone, D05, "
                                "Curso2) Values (?, ?, ?, ?, ?)"),
                 {2, QStringLiteral("Ana"), QStringLiteral("1"), 1, 1});
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("2"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("9999"));
        aperta(Novo);
        QVERIFY(!Padrao::Flag);
        QVERIFY(ctl<QCheckBox>(QStringLiteral("Check5"))->isChecked());
        QVERIFY(ctl<QCheckBox>(QStringLiteral("Check35"))->isChecked());
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QString());
        QCOMPARE(caixa(QStringLiteral("txtTelefone"))->text(), QString());
        QCOMPARE(caixa(QStringLiteral("txtCidade"))->text(), QStringLiteral("Zizidovo"));
        fecha();
        QCOMPARE(professores(), 1);
        QCOMPARE(campo(2, QStringLiteral("proTelefone")).toString(), QStringLiteral("1"));
    }

    // Typed key by key through the window and left with Tab, as the office does it. A value
    // typed whole, with or without its punctuation, is kept in the mask's form; a box left
    // empty stores nothing; a value longer than the mask stays as typed.
    void masks_onlyWhileAdding_data() {
        QTest::addColumn<QString>("caixaNome");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("formatado");
        QTest::newRow("cep 8") << "txtCep" << "12345678" << "12345-678";
        QTest::newRow("cep 7") << "txtCep" << "1234567" << " 1234-567";
        QTest::newRow("cep typed formatted") << "txtCep" << "13015-100" << "13015-100";
        QTest::newRow("cep empty") << "txtCep" << "" << "";
        QTest::newRow("cpf 11") << "txtCpf" << "12345678901" << "123.456.789-01";
        QTest::newRow("cpf typed formatted") << "txtCpf" << "123.456.789-09" << "123.456.789-09";
        QTest::newRow("cpf empty") << "txtCpf" << "" << "";
        // Longer than the mask: left as typed, for the office to correct.
        QTest::newRow("cpf 12") << "txtCpf" << "123456789091" << "123456789091";
        QTest::newRow("cep 9") << "txtCep" << "130151000" << "130151000";
    }
    void masks_onlyWhileAdding() {
        QFETCH(QString, caixaNome);
        QFETCH(QString, texto);
        QFETCH(QString, formatado);
        professor(2, QStringLiteral("Ana"), QStringLiteral("A"));
        QVERIFY(abre());
        QLineEdit *box = caixa(caixaNome);
        // Captures texto by reference: clearing texto below makes the next call type nothing, only
        // enter and leave the box.
        const auto digitaESai = [&] {
            qvtest::digitaNaJanela(box, texto);
            // Tab goes to the window so focus really leaves the box, which is what formats it; the
            // focus check shows the key was not lost.
            QTest::keyClick(w->windowHandle(), Qt::Key_Tab);
            QVERIFY(!box->hasFocus());
        };
        // A found teacher's boxes are never formatted.
        pesquisa(opt("optCod"), QStringLiteral("2"));
        // The found teacher's box is emptied first so its text afterwards is exactly what was
        // typed.
        box->clear();
        digitaESai();
        QCOMPARE(box->text(), texto);

        aperta(Novo);
        digitaESai();
        // Eight CEP digits give 12345-678; seven are right-aligned with a leading space, "
        // 1234-567"; text already punctuated stays; more digits than the mask stay as typed.
        QCOMPARE(box->text(), formatado);
        // Back into the box and out again: what it shows stays.
        texto.clear();
        digitaESai();
        QCOMPARE(box->text(), formatado);
        caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("Novo"));
        aperta(Gravar);
        // The saved column holds the same formatted text the box shows.
        const QString campoNome = caixaNome == QLatin1String("txtCep") ? QStringLiteral("proCEP")
                                                                       : QStringLiteral("proCPF");
        QCOMPARE(fx->scalar(QStringLiteral("Select %1 From tblProfessores Where proNome = ?")
                                .arg(campoNome),
                            {QStringLiteral("Novo")})
                     .toString(),
                 formatado);
    }

    void masks_appliedWhenFocusLeaves() {
        QVERIFY(abre());
        // The window must be shown and exposed for setFocus to take; the QTRY checks wait until
        // focus and the formatting arrive through the event loop.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        aperta(Novo);
        QLineEdit *cep = caixa(QStringLiteral("txtCep"));
        cep->setFocus();
        QTRY_VERIFY(cep->hasFocus());
        cep->setText(QStringLiteral("12345678"));
        caixa(QStringLiteral("txtCidade"))->setFocus();
        QTRY_COMPARE(cep->text(), QStringLiteral("12345-678"));

        // The window losing the focus (another program, a message) is no leaving of the box:
        // the formatted text is not formatted again.
        for (Qt::FocusReason r : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
            QFocusEvent saida(QEvent::FocusOut, r);
            QCoreApplication::sendEvent(cep, &saida);
            QCOMPARE(cep->text(), QStringLiteral("12345-678"));
        }
        QLineEdit *cpf = caixa(QStringLiteral("txtCpf"));
        cpf->setText(QStringLiteral("12345678901"));
        // A FocusOut whose reason is Tab counts as leaving the box, so the CPF is formatted
        // without moving the real focus.
        QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(cpf, &tab);
        QCOMPARE(cpf->text(), QStringLiteral("123.456.789-01"));
    }

    void modal_newTeacherSavedClosesWindow() {
        // Counter 10 makes the code 12, and "paulo" is stored as "Paulo".
        fx->exec(QStringLiteral("Update ControleProf Set codigo = ?"), {10});
        bool fechou = false;
        // Runs once the window opens modally; the guard is set here so aperta and caixa act on
        // that window. Gravar on a new teacher unloads it, so loaded() is already false while the
        // object can still be asked.
        qv::FormsSeam::onModal(QStringLiteral("Professor"), [&](qv::FormWindow *f) {
            w = qobject_cast<Professor *>(f);
            QVERIFY(w);
            aperta(Novo);
            caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("paulo"));
            aperta(Gravar);
            fechou = !f->loaded();
        });
        QVERIFY(qv::Forms::showModal(QStringLiteral("Professor")));
        QVERIFY(fechou);
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Gravado com sucesso.")});
        QCOMPARE(campo(12, QStringLiteral("proNome")).toString(), QStringLiteral("Paulo"));
        QCOMPARE(professores(), 1);
    }

    void toolbar_buttonsByPosition_data() {
        QTest::addColumn<int>("posicao");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("chave");
        QTest::addColumn<QString>("dica");
        QTest::newRow("1") << 1 << "&Novo" << "A" << "";
        QTest::newRow("4") << 4 << "&Gravar" << "B" << "";
        QTest::newRow("5") << 5 << "" << "" << "";
        QTest::newRow("6") << 6 << "&Cancelar" << "E" << "Cancela o cadastro do professor";
        QTest::newRow("7") << 7 << "" << "" << "";
        QTest::newRow("9") << 9 << "Próximo" << "C" << "Próximo professor(a)";
        QTest::newRow("11") << 11 << "Anterior" << "D" << "Volta";
    }
    void toolbar_buttonsByPosition() {
        // Positions 5 and 7 are actions without text; data() holds the key letter, e.g. "A" for
        // Novo.
        QFETCH(int, posicao);
        QFETCH(QString, legenda);
        QFETCH(QString, chave);
        QFETCH(QString, dica);
        QVERIFY(abre());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        for (int p : {2, 3, 8, 10}) QVERIFY(w->botao(p)->isSeparator());
        QAction *a = w->botao(posicao);
        QVERIFY(!a->isSeparator());
        QCOMPARE(a->text(), legenda);
        QCOMPARE(a->data().toString(), chave);
        // The tip the pointer brings up over the button: none where the button has none.
        QWidget *botao = ctl<QToolBar>(QStringLiteral("tlbProf"))->widgetForAction(a);
        QVERIFY(botao);
        QToolTip::hideText();
        QHelpEvent ajuda(QEvent::ToolTip, QPoint(2, 2), botao->mapToGlobal(QPoint(2, 2)));
        QCoreApplication::sendEvent(botao, &ajuda);
        // No visible tip counts as an empty tip.
        QCOMPARE(QToolTip::isVisible() ? QToolTip::text() : QString(), dica);
        QToolTip::hideText();
    }

    void enter_pressesOkFromAnyBoxOnce() {
        // Enter from a combo's line edit, and keypad Enter from the telephone box, also run the
        // search. After the find OK is disabled, and Enter neither searches nor saves, so "Outra"
        // stays only in the box.
        professor(12, QStringLiteral("Maria Da Silva"), QStringLiteral("Mary"));
        QVERIFY(abre());
        // A miss leaves OK enabled: one Enter is one search, one message.
        caixa(QStringLiteral("txtPesq"))->setText(QStringLiteral("careca"));
        QTest::keyClick(caixa(QStringLiteral("txtPesq")), Qt::Key_Return);
        QVERIFY(falhouAPesquisa());
        // Enter in another box or combo of the window presses OK too.
        MessageBoxSeam::clear();
        caixa(QStringLiteral("txtPesq"))->setText(QStringLiteral("careca"));
        QTest::keyClick(ctl<QComboBox>(QStringLiteral("cboEstCivil"))->lineEdit(), Qt::Key_Return);
        QVERIFY(falhouAPesquisa());
        MessageBoxSeam::clear();
        caixa(QStringLiteral("txtPesq"))->setText(QStringLiteral("mary"));
        QTest::keyClick(caixa(QStringLiteral("txtTelefone")), Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(MessageBoxSeam::shown().isEmpty());
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Maria Da Silva"));
        // With OK disabled after the find, Enter does nothing.
        QVERIFY(!ctl<QPushButton>(QStringLiteral("cmdOk"))->isEnabled());
        caixa(QStringLiteral("txtNome"))->setText(QStringLiteral("Outra"));
        QTest::keyClick(caixa(QStringLiteral("txtNome")), Qt::Key_Return);
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Outra"));
        QCOMPARE(campo(12, QStringLiteral("proNome")).toString(), QStringLiteral("Maria Da Silva"));
    }

    void gravar_unchangedOldBirthDateKept() {
        // Shown with a two-digit year, a date before 1930 must not come back a century later.
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proDataNascimento) "
                                "Values (?, ?, ?)"),
                 {20, QStringLiteral("Ana"), QDate(1925, 3, 15)});
        fx->exec(QStringLiteral("Insert Into tblProfessores (codigo, proNome, proDataNascimento) "
                                "Values (?, ?, ?)"),
                 {22, QStringLiteral("Bia"), QDate(1980, 1, 2)});
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("20"));
        caixa(QStringLiteral("txtTelefone"))->setText(QStringLiteral("1111"));
        aperta(Proximo);   // saves Ana, shows Bia
        QCOMPARE(caixa(QStringLiteral("txtNome"))->text(), QStringLiteral("Bia"));
        caixa(QStringLiteral("txtDtNascto"))->setText(QStringLiteral("15/03/25"));
        fecha();           // a date typed in the box is read as typed
        auto db = qv::Database::open(fx->databasePath());
        auto rs = db->openRecordset(QStringLiteral("tblProfessores"), qv::RecordsetKind::Table);
        // Seeks by the Codigo index so each teacher is read by code: 20 keeps 1925, while the 25
        // typed for 22 becomes 2025.
        rs->setIndex(QStringLiteral("Codigo"));
        rs->seek(QStringLiteral("="), {20});
        QCOMPARE(rs->value(QStringLiteral("proTelefone")).toString(), QStringLiteral("1111"));
        QCOMPARE(rs->value(QStringLiteral("proDataNascimento")).toDate(), QDate(1925, 3, 15));
        rs->seek(QStringLiteral("="), {22});
        QCOMPARE(rs->value(QStringLiteral("proDataNascimento")).toDate(), QDate(2025, 3, 15));
        db->close();
    }

    void novo_withoutTeachersTableTakesNoCode() {
        // With tblProfessores dropped, Novo shows one message and takes no code: the counter stays
        // 10, Novo stays off and the code box empty.
        fx->exec(QStringLiteral("Update ControleProf Set codigo = ?"), {10});
        fx->exec(QStringLiteral("Drop Table tblProfessores"));
        QVERIFY(abre());
        MessageBoxSeam::clear();
        aperta(Novo);
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(contador(), 10);
        QVERIFY(!Padrao::Novo);
        QCOMPARE(caixa(QStringLiteral("txtCod"))->text(), QString());
    }

    void closing_afterMissWritesNothing() {
        // A find of teacher 2 followed by a miss: the miss clears the window, so closing writes
        // nothing of teacher 2.
        professor(2, QStringLiteral("ana maria"), QStringLiteral("A"));
        QVERIFY(abre());
        pesquisa(opt("optCod"), QStringLiteral("2"));
        pesquisa(opt("optCod"), QStringLiteral("9"));
        QVERIFY(falhouAPesquisa());
        fecha();
        // The first search's teacher, untouched, was not rewritten (not even in proper case).
        QCOMPARE(campo(2, QStringLiteral("proNome")).toString(), QStringLiteral("ana maria"));
        QCOMPARE(professores(), 1);
    }
};

// QTEST_MAIN builds the application and runs the private slots in order, with init and cleanup
// around each.
QTEST_MAIN(TestProfessor)
#include "test_professor.moc"
