// The data control: bound boxes show the current row, and only what the user changed is written
// back when the row changes or the control closes.
#include "support/Fixture.h"

#include "platform/windows/DataControl.h"
#include "platform/windows/DataControlSeam.h"
#include "platform/basics/Money.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/basics/Text.h"

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

using namespace qvtest;

// Qt Test case class in which each private slot is one test. Because init and cleanup run around
// every slot, each test starts from a fresh database holding the same two rows and from fresh,
// unbound boxes.
class TestDataControl : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Parent of every box, including the extra boxes some tests create, so resetting it in cleanup
    // deletes them all. theSeamRecordsEachRowWritten expects DataControlSeam::controlsOf on this
    // window to find the control bound to these boxes.
    std::unique_ptr<QWidget> janela;
    // Raw pointers, because janela owns the boxes; they are reassigned by init before every test.
    QLineEdit *txtNome = nullptr, *txtNasc = nullptr, *txtQtde = nullptr;
    QComboBox *cboCor = nullptr;
    QCheckBox *chkAtivo = nullptr;

    // A control over the test table with its five boxes bound.
    std::unique_ptr<qv::DataControl> controle(qv::RecordsetKind kind = qv::RecordsetKind::Dynaset) {
        // Opens the database file the fixture created and reads the Ficha table. The kind defaults
        // to Dynaset; the seek and restore tests pass Table, and refreshReadsWhatOthersWrote
        // passes Snapshot.
        auto dc = std::make_unique<qv::DataControl>();
        dc->setDatabaseName(fx->databasePath());
        dc->setRecordSource(QStringLiteral("Ficha"));
        dc->setRecordsetKind(kind);
        // A caption is the name quoted in refusal messages: "Nascimento do pai" and "Quantidade"
        // appear verbatim in the expected texts of aValueTheColumnRefusesNamesItsBox. Cor and
        // Ativo get no caption.
        dc->bind(txtNome, QStringLiteral("Nome")).caption(QStringLiteral("Nome"));
        dc->bind(txtNasc, QStringLiteral("Nasc")).caption(QStringLiteral("Nascimento do pai"));
        dc->bind(txtQtde, QStringLiteral("Qtde")).caption(QStringLiteral("Quantidade"));
        dc->bind(cboCor, QStringLiteral("Cor"));
        dc->bind(chkAtivo, QStringLiteral("Ativo"));
        return dc;
    }
    // Reads one column of a stored row straight from the database, so tests compare what was
    // written rather than what a box shows. The column name is pasted into the SQL text; only Rm
    // is passed as a parameter.
    QVariant campo(int rm, const char *nome) {
        return fx->scalar(QStringLiteral("Select %1 From Ficha Where Rm = ?").arg(QLatin1String(nome)), {rm});
    }

private slots:
    // Creates a fresh Ficha table for each test. Rm 1 has every column filled; Rm 2 has only Nome
    // and Ativo (0), the rest Null. The Rm index is what setIndex names in the seek and restore
    // tests.
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // The column types set the limits the messages quote: varchar(10) gives "aceita até 10
        // caracteres" and byte gives "de 0 a 255".
        fx->exec(QStringLiteral("Create Table Ficha (Rm integer, Nome varchar(10), Nasc datetime, Qtde byte, Cor varchar(10), Ativo bit)"));
        fx->exec(QStringLiteral("Create Index Rm on Ficha(Rm)"));
        fx->exec(QStringLiteral("Insert Into Ficha Values (1, 'Ana', '1980-05-02', 3, 'Azul', 1)"));
        fx->exec(QStringLiteral("Insert Into Ficha Values (2, 'Bia', Null, Null, Null, 0)"));
        janela = std::make_unique<QWidget>();
        txtNome = new QLineEdit(janela.get());
        txtNasc = new QLineEdit(janela.get());
        txtQtde = new QLineEdit(janela.get());
        cboCor = new QComboBox(janela.get());
        // Made editable so setEditText can empty or replace the shown colour and currentText
        // reports it.
        cboCor->setEditable(true);
        chkAtivo = new QCheckBox(janela.get());
    }
    // Undoes init in reverse: the window and its boxes go first, then the fixture and its
    // database.
    void cleanup() {
        janela.reset();
        fx.reset();
    }

    // The first refresh puts row 1 in every box; the stored 1980-05-02 is shown day first as
    // 02/05/1980.
    void showsTheCurrentRow() {
        auto dc = controle();
        dc->refresh();
        QVERIFY(dc->onRow());
        QCOMPARE(txtNome->text(), QStringLiteral("Ana"));
        QCOMPARE(txtNasc->text(), QStringLiteral("02/05/1980"));
        QCOMPARE(txtQtde->text(), QStringLiteral("3"));
        QCOMPARE(cboCor->currentText(), QStringLiteral("Azul"));
        QVERIFY(chkAtivo->isChecked());
        // Right after loading, the boxes match the row, so the control reports nothing changed.
        QVERIFY(!dc->changed());
        // Null columns empty their boxes.
        QVERIFY(dc->moveNext());
        QCOMPARE(txtNasc->text(), QString());
        QCOMPARE(txtQtde->text(), QString());
        QCOMPARE(cboCor->currentText(), QString());
        QVERIFY(!chkAtivo->isChecked());
        // Past the end the last row stays shown.
        QVERIFY(!dc->moveNext());
        QCOMPARE(txtNome->text(), QStringLiteral("Bia"));
        QCOMPARE(dc->recordset()->value(QStringLiteral("Rm")).toInt(), 2);
        dc->close();
    }

    // Another running copy changes one column while this one edits another: both survive.
    void movingWritesOnlyWhatTheUserChanged() {
        auto dc = controle();
        dc->refresh();
        // A second connection to the same file plays the other copy; it updates Nome and Qtde
        // after this control has read row 1, so the boxes still show Ana and 3.
        auto outra = qv::Database::open(fx->databasePath());
        outra->execute(QStringLiteral("Update Ficha Set Nome = 'Ana Maria', Qtde = 9 Where Rm = 1"));
        qv::setBoxText(txtNasc, QStringLiteral("10/10/81"));
        chkAtivo->setChecked(false);
        // changed takes a single box: Nasc was typed into, Nome was not.
        QVERIFY(dc->changed(txtNasc));
        QVERIFY(!dc->changed(txtNome));
        // Moving writes only Nasc and Ativo, so Ana Maria and 9 from the other connection survive;
        // writing back the whole shown row would have put Ana and 3 back. The typed two-digit year
        // 81 is stored as 1981.
        QVERIFY(dc->moveNext());
        QCOMPARE(campo(1, "Nasc").toDate(), QDate(1981, 10, 10));
        QCOMPARE(campo(1, "Ativo").toBool(), false);
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana Maria"));
        QCOMPARE(campo(1, "Qtde").toInt(), 9);

        // Leaving a row untouched writes nothing, even what another copy changed meanwhile.
        outra->execute(QStringLiteral("Update Ficha Set Nome = 'Beatriz' Where Rm = 2"));
        // Back on row 1 from row 2, which was left unchanged, so the other copy's Beatriz is not
        // overwritten.
        QVERIFY(dc->movePrevious());
        QCOMPARE(campo(2, "Nome").toString(), QStringLiteral("Beatriz"));
        outra->close();

        // Closing writes the row shown.
        qv::setBoxText(txtQtde, QStringLiteral("7"));
        // Row 1 is shown after movePrevious, so close writes its Qtde of 7 and then drops the
        // recordset.
        dc->close();
        QCOMPARE(campo(1, "Qtde").toInt(), 7);
        QVERIFY(!dc->recordset());
    }

    // Each data row gives the box name, the text typed and the exact message expected; the box's
    // caption appears inside the quotes. The last row's 15 characters exceed the varchar(10) Nome.
    void aValueTheColumnRefusesNamesItsBox_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("data impossível") << "txtNasc" << "31/02/80" << "Data inválida em \"Nascimento do pai\": 31/02/80";
        QTest::newRow("letras numa data") << "txtNasc" << "ontem" << "Data inválida em \"Nascimento do pai\": ontem";
        QTest::newRow("ano de três dígitos") << "txtNasc" << "15/12/202" << "Data inválida em \"Nascimento do pai\": 15/12/202";
        QTest::newRow("ano com zero à esquerda") << "txtNasc" << "15/12/0999" << "Data inválida em \"Nascimento do pai\": 15/12/0999";
        QTest::newRow("acima do limite") << "txtQtde" << "300" << "Valor fora dos limites em \"Quantidade\": 300 (aceita de 0 a 255)";
        QTest::newRow("negativo") << "txtQtde" << "-1" << "Valor fora dos limites em \"Quantidade\": -1 (aceita de 0 a 255)";
        QTest::newRow("letras num número") << "txtQtde" << "dez" << "Valor inválido em \"Quantidade\": dez";
        QTest::newRow("texto longo") << "txtNome" << "Maria Aparecida" << "Texto longo demais em \"Nome\": aceita até 10 caracteres.";
    }
    void aValueTheColumnRefusesNamesItsBox() {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        auto dc = controle();
        dc->refresh();
        // Another box changed too: nothing of the row may be written.
        chkAtivo->setChecked(false);
        // Turns the name in the data row into a box; any name other than txtNasc or txtQtde
        // selects txtNome.
        QLineEdit *alvo = caixa == QLatin1String("txtNasc") ? txtNasc : caixa == QLatin1String("txtQtde") ? txtQtde : txtNome;
        qv::setBoxText(alvo, texto);
        QString recusa;
        try {
            // The refusal arrives as a qv::Error thrown from moveNext. If nothing is thrown,
            // recusa stays empty and the next compare fails.
            dc->moveNext();
        } catch (const qv::Error &e) {
            recusa = e.description();
        }
        QCOMPARE(recusa, mensagem);
        // Ativo was unchecked as well, yet the database still holds true, Ana and 3: one refused
        // value stops every column of the row.
        QCOMPARE(campo(1, "Ativo").toBool(), true);
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana"));
        QCOMPARE(campo(1, "Qtde").toInt(), 3);
        // The row stays shown with what was typed, for the user to correct.
        QCOMPARE(dc->recordset()->value(QStringLiteral("Rm")).toInt(), 1);
        QVERIFY(dc->changed(alvo));
        // Corrects the box: a valid date for Nasc, "5" for the others (a valid Qtde and a short
        // enough Nome). moveNext then writes the whole pending row, including the unchecked Ativo.
        qv::setBoxText(alvo, caixa == QLatin1String("txtNasc") ? QStringLiteral("01/01/80") : QStringLiteral("5"));
        QVERIFY(dc->moveNext());
        QCOMPARE(campo(1, "Ativo").toBool(), false);
        dc->close();
    }

    // A binding's rule refuses before anything of the row is written, naming the box and its
    // limits; the limits themselves are taken.
    void aRuleRefusesNamingTheBoxAndLimits_data() {
        // aceito is the text typed after the refusal: the rule's upper limit, in the same day or
        // money format the messages use.
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("aceito");
        // The money limit is written with dot thousands and comma decimals; 99.999,99 is the
        // 9999999 cents passed to amount.
        const QString dia = QStringLiteral("31"), valor = QStringLiteral("99.999,99");
        // Qtde's binding is reused as Vencimento with wholeNumber(1, 31). 32 and 0 fall outside;
        // "dez" and the fraction "2,5" are refused as invalid, with the accepted range added.
        QTest::newRow("dia 32") << "txtQtde" << "32" << "Valor fora dos limites em \"Vencimento\": 32 (aceita de 1 a 31)" << dia;
        QTest::newRow("dia 0") << "txtQtde" << "0" << "Valor fora dos limites em \"Vencimento\": 0 (aceita de 1 a 31)" << dia;
        QTest::newRow("dia com letras") << "txtQtde" << "dez" << "Valor inválido em \"Vencimento\": dez (aceita números inteiros de 1 a 31)" << dia;
        QTest::newRow("dia fracionado") << "txtQtde" << "2,5" << "Valor inválido em \"Vencimento\": 2,5 (aceita números inteiros de 1 a 31)" << dia;
        // The amount rule accepts 0 to 9999999 cents, so -1 and 99999999999 are both out of
        // limits.
        QTest::newRow("valor negativo") << "txtValor" << "-1" << "Valor fora dos limites em \"Mensalidade\": -1 (aceita de 0,00 a 99.999,99)" << valor;
        QTest::newRow("valor grande") << "txtValor" << "99999999999" << "Valor fora dos limites em \"Mensalidade\": 99999999999 (aceita de 0,00 a 99.999,99)" << valor;
        // A conversion's own overflow tells the rule's limits, not the column's.
        QTest::newRow("estouro da conversão") << "txtValor" << "1e300" << "Valor fora dos limites em \"Mensalidade\": 1e300 (aceita de 0,00 a 99.999,99)" << valor;
    }
    void aRuleRefusesNamingTheBoxAndLimits() {
        QFETCH(QString, caixa);
        QFETCH(QString, texto);
        QFETCH(QString, mensagem);
        QFETCH(QString, aceito);
        // Valor exists only in this test, since init rebuilds Ficha each time; it starts Null on
        // both rows.
        fx->exec(QStringLiteral("Alter Table Ficha Add Column Valor single"));
        auto *txtValor = new QLineEdit(janela.get());
        auto dc = controle();
        // binding returns the box's existing binding, so its caption and rule can be replaced
        // after controle set "Quantidade".
        dc->binding(txtQtde)->caption(QStringLiteral("Vencimento")).wholeNumber(1, 31);
        dc->bind(txtValor, QStringLiteral("Valor"))
            .caption(QStringLiteral("Mensalidade"))
            .toColumn([](const QVariant &v) {
                const double d = v.toString().toDouble();
                if (d > 1e200) throw qv::Error(qv::err::Overflow, QStringLiteral("Estouro"));
                return QVariant(qv::isNumeric(v.toString()) ? QVariant(qv::toNumber(v.toString())) : v);
            })
            .amount(qv::Money::fromCents(0), qv::Money::fromCents(9999999));
        dc->refresh();
        QLineEdit *alvo = caixa == QLatin1String("txtQtde") ? txtQtde : txtValor;
        // Nome is changed too, so the test can see that nothing of the row is written on refusal
        // (still Ana) and that it is written once the limit is accepted.
        qv::setBoxText(txtNome, QStringLiteral("Outra"));
        qv::setBoxText(alvo, texto);
        QString recusa;
        try {
            // submit writes the shown row without moving, so the row read afterwards is still Rm
            // 1.
            dc->submit();
        } catch (const qv::Error &e) {
            recusa = e.description();
        }
        QCOMPARE(recusa, mensagem);
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana"));
        QCOMPARE(campo(1, "Qtde").toInt(), 3);
        QVERIFY(campo(1, "Valor").isNull());
        qv::setBoxText(alvo, aceito);
        // Typing the limit itself is accepted: submit returns true and Nome becomes Outra.
        QVERIFY(dc->submit());
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Outra"));
        dc->close();
        // Row 1 now holds 31, or Valor read back from a single column and compared in cents
        // through Money rather than as a raw double.
        if (alvo == txtQtde) QCOMPARE(campo(1, "Qtde").toInt(), 31);
        else QCOMPARE(qv::Money::fromDouble(campo(1, "Valor").toDouble()), qv::Money::fromCents(9999999));
    }

    // A number other rows refer to is set with a new row and never changed on a stored one.
    void aFixedValueIsSetOnceAndNeverChanged() {
        auto *txtRm = new QLineEdit(janela.get());
        auto dc = controle();
        // Binds the Rm column as fixedOnceStored on a box that controle did not create.
        dc->bind(txtRm, QStringLiteral("Rm")).caption(QStringLiteral("RM")).fixedOnceStored();
        dc->refresh();
        qv::setBoxText(txtNome, QStringLiteral("Outra"));
        // Rm 9 is typed over the stored 1 together with a Nome change. moveNext refuses, naming
        // the stored value 1; no row 9 exists and Nome stays Ana.
        qv::setBoxText(txtRm, QStringLiteral("9"));
        QString recusa;
        try {
            dc->moveNext();
        } catch (const qv::Error &e) {
            recusa = e.description();
        }
        QCOMPARE(recusa, QStringLiteral("\"RM\" não pode ser alterado depois de gravado: continua 1."));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Ficha Where Rm = 9")).toInt(), 0);
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana"));
        // Put back as shown, the row is written.
        qv::setBoxText(txtRm, QStringLiteral("1"));
        QVERIFY(dc->moveNext());
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Outra"));

        // On a new row the fixed value can still be given; Rm 9 is stored with Nome Nova.
        dc->addNew();
        qv::setBoxText(txtRm, QStringLiteral("9"));
        qv::setBoxText(txtNome, QStringLiteral("Nova"));
        QVERIFY(dc->submit());
        dc->close();
        QCOMPARE(campo(9, "Nome").toString(), QStringLiteral("Nova"));
    }

    // The seam finds a window's data controls and records each row they write: its source,
    // the columns written and whether it was new.
    void theSeamRecordsEachRowWritten() {
        auto dc = controle();
        // Only the control bound to janela's boxes is listed; a window with no bound boxes gives
        // an empty list.
        QCOMPARE(qv::DataControlSeam::controlsOf(janela.get()), QList<qv::DataControl *>{dc.get()});
        QWidget outraJanela;
        QVERIFY(qv::DataControlSeam::controlsOf(&outraJanela).isEmpty());

        // From here on each write is recorded; clear at the end empties the list again.
        qv::DataControlSeam::record();
        dc->refresh();
        qv::setBoxText(txtQtde, QStringLiteral("8"));
        chkAtivo->setChecked(false);
        QVERIFY(dc->moveNext());
        QVERIFY(dc->movePrevious());   // nothing changed on the second row: nothing written

        QCOMPARE(qv::DataControlSeam::writes().size(), 1);
        const qv::DataControlSeam::Write w = qv::DataControlSeam::writes().first();
        QCOMPARE(w.recordSource, QStringLiteral("Ficha"));
        // Only the two changed columns are listed, Qtde before Ativo, which is the order controle
        // binds them in.
        QCOMPARE(w.columns, (QStringList{QStringLiteral("Qtde"), QStringLiteral("Ativo")}));
        QVERIFY(!w.newRow);

        dc->addNew();
        qv::setBoxText(txtNome, QStringLiteral("Cris"));
        QVERIFY(dc->submit());
        QCOMPARE(qv::DataControlSeam::writes().size(), 2);
        // A new row is flagged so. Nasc, Qtde and Cor stay empty after addNew, so they are not
        // among its columns.
        QVERIFY(qv::DataControlSeam::writes().last().newRow);
        // A new row takes every box that holds a value (a check box always does).
        QCOMPARE(qv::DataControlSeam::writes().last().columns, (QStringList{QStringLiteral("Nome"), QStringLiteral("Ativo")}));
        dc->close();
        qv::DataControlSeam::clear();
        QVERIFY(qv::DataControlSeam::writes().isEmpty());
    }

    void anEmptiedBoxWrites_data() {
        QTest::addColumn<int>("modo");
        QTest::addColumn<QVariant>("gravado");
        // EmptyBox::Null stores Null, Text stores an empty string, and KeepStored leaves row 1's
        // Azul. The mode travels as an int and is cast back in the test.
        QTest::newRow("Null") << int(qv::EmptyBox::Null) << QVariant();
        QTest::newRow("texto vazio") << int(qv::EmptyBox::Text) << QVariant(QString());
        QTest::newRow("mantém") << int(qv::EmptyBox::KeepStored) << QVariant(QStringLiteral("Azul"));
    }
    void anEmptiedBoxWrites() {
        QFETCH(int, modo);
        QFETCH(QVariant, gravado);
        // A control on the stack whose record source is an SQL statement limited to row 1, with
        // one box bound.
        qv::DataControl dc;
        dc.setDatabaseName(fx->databasePath());
        dc.setRecordSource(QStringLiteral("Select * From Ficha Where Rm = 1"));
        dc.bind(cboCor, QStringLiteral("Cor")).empty(qv::EmptyBox(modo));
        dc.refresh();
        // Empties the combo box; close then writes row 1, which is where the binding's empty mode
        // applies.
        cboCor->setEditText(QString());
        dc.close();
        const QVariant cor = campo(1, "Cor");
        // Nullness is compared first, because Null and an empty string both give an empty
        // toString.
        QCOMPARE(cor.isNull(), gravado.isNull());
        if (!gravado.isNull()) QCOMPARE(cor.toString(), gravado.toString());
    }

    void addNewIsFilledByTheBoxesThenDeleted() {
        auto dc = controle(qv::RecordsetKind::Table);
        // An extra box bound to Rm with no pointer kept; the test reaches it later as the last
        // binding.
        dc->bind(new QLineEdit(janela.get()), QStringLiteral("Rm"));
        dc->refresh();
        dc->addNew();
        QVERIFY(dc->adding());
        QCOMPARE(txtNome->text(), QString());   // the boxes are emptied for the new row
        // Sets Rm to 3 through the box's text property, found via the binding, because no pointer
        // to that box was kept.
        dc->bindings().back()->control()->setProperty("text", QStringLiteral("3"));
        qv::setBoxText(txtNome, QStringLiteral("Caio"));
        qv::setBoxText(txtQtde, QStringLiteral("4"));
        // submit stores the new row and leaves adding mode. Nasc was never typed into, so it stays
        // Null.
        QVERIFY(dc->submit());
        QVERIFY(!dc->adding());
        QCOMPARE(campo(3, "Nome").toString(), QStringLiteral("Caio"));
        QCOMPARE(campo(3, "Qtde").toInt(), 4);
        QVERIFY(campo(3, "Nasc").isNull());
        // The new row is the one shown.
        QCOMPARE(dc->recordset()->value(QStringLiteral("Rm")).toInt(), 3);

        // Deleting the shown row 3 leaves no row shown and two rows in the table.
        dc->deleteCurrent();
        QVERIFY(!dc->onRow());
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Ficha")).toInt(), 2);

        // A new row dropped before it is written leaves nothing.
        dc->addNew();
        qv::setBoxText(txtNome, QStringLiteral("Duda"));
        // cancelNew drops the row being added, so close finds nothing to write and Duda is never
        // stored.
        dc->cancelNew();
        dc->close();
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Ficha")).toInt(), 2);
    }

    void seekWithAnIndexAndNoMatch() {
        auto dc = controle(qv::RecordsetKind::Table);
        dc->refresh();
        // Seeks need an index: this names the Rm index that init created.
        dc->setIndex(QStringLiteral("Rm"));
        QVERIFY(dc->seek(QStringLiteral("="), {2}));
        QCOMPARE(txtNome->text(), QStringLiteral("Bia"));
        qv::setBoxText(txtNome, QStringLiteral("Bianca"));
        // Seeking key 5 finds nothing. The pending Bianca is still written first, then noMatch is
        // set and no row is shown.
        QVERIFY(!dc->seek(QStringLiteral("="), {5}));
        QVERIFY(dc->noMatch());
        QVERIFY(!dc->onRow());
        QCOMPARE(campo(2, "Nome").toString(), QStringLiteral("Bianca"));   // written before the seek
        // With no row shown nothing is written.
        qv::setBoxText(txtNome, QStringLiteral("Zeca"));
        // With no row shown, close discards the typed Zeca.
        dc->close();
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Ficha Where Nome = 'Zeca'")).toInt(), 0);
    }

    // Another running copy restores a saved copy while a row is shown: its write is refused as
    // replaced, nothing of it is written, no row is shown, and the next search shows the
    // restored row, which is then written.
    void aRowReadBeforeARestoreIsLetGo() {
        // The temporary directory holds the backup copy and the third path given to
        // restoreInPlace; it is removed when the test ends.
        QTemporaryDir outra;
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        {
            // Backs up the unchanged database, so the restored file holds Ana; the scope closes
            // this connection before the control opens its own.
            auto db = qv::Database::open(fx->databasePath());
            db->backupTo(copia);
            db->close();
        }
        auto dc = controle(qv::RecordsetKind::Table);
        dc->refresh();
        dc->setIndex(QStringLiteral("Rm"));
        QVERIFY(dc->seek(QStringLiteral("="), {1}));
        // Replaces the database file with the copy while the control still holds row 1 as read
        // before.
        qv::restoreInPlace(copia, fx->databasePath(), QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
        qv::setBoxText(txtNome, QStringLiteral("Aninha"));
        int numero = 0;
        try {
            // The write is refused with ReplacedByRestore; if nothing were thrown, numero would
            // stay 0 and the compare would fail.
            dc->submit();
        } catch (const qv::Error &e) {
            numero = e.number();
        }
        QCOMPARE(numero, qv::err::ReplacedByRestore);
        QVERIFY(!dc->onRow());
        // After the refusal no row is shown, so a second submit returns false and Nome stays Ana.
        QVERIFY(!dc->submit());
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana"));
        // A new seek reads row 1 from the restored file, and the retyped change is then written.
        QVERIFY(dc->seek(QStringLiteral("="), {1}));
        QCOMPARE(txtNome->text(), QStringLiteral("Ana"));
        qv::setBoxText(txtNome, QStringLiteral("Aninha"));
        QVERIFY(dc->submit());
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Aninha"));
        dc->close();
    }

    // A tidied value (a name brought to upper case) is written only with what the user typed:
    // a row nobody changed is left as stored, also when leaving it; one read before another
    // copy's restore is refused whatever was pending, the typed box alone or with the tidied one.
    void tidiedValueGoesOnlyWithATypedChange_data() {
        // digitado toggles Ativo as the one typed change; restauracao restores the backup before
        // the move.
        QTest::addColumn<bool>("digitado");
        QTest::addColumn<bool>("restauracao");
        QTest::newRow("nada digitado") << false << false;
        QTest::newRow("ativo digitado") << true << false;
        QTest::newRow("nada digitado, restauração") << false << true;
        QTest::newRow("ativo digitado, restauração") << true << true;
    }
    void tidiedValueGoesOnlyWithATypedChange() {
        QFETCH(bool, digitado);
        QFETCH(bool, restauracao);
        QTemporaryDir outra;
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        {
            auto db = qv::Database::open(fx->databasePath());
            db->backupTo(copia);
            db->close();
        }
        auto dc = std::make_unique<qv::DataControl>();
        dc->setDatabaseName(fx->databasePath());
        dc->setRecordSource(QStringLiteral("Ficha"));
        // Nome is brought to upper case on its way to the column, and rewriteConverted lets that
        // converted value be written without Nome being typed into.
        dc->bind(txtNome, QStringLiteral("Nome"))
            .toColumn([](const QVariant &v) { return QVariant(v.toString().toUpper()); })
            .rewriteConverted();
        dc->bind(chkAtivo, QStringLiteral("Ativo"));
        dc->refresh();
        // The box shows the stored Ana, not the converted value.
        QCOMPARE(txtNome->text(), QStringLiteral("Ana"));
        if (restauracao)
            qv::restoreInPlace(copia, fx->databasePath(), QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
        if (digitado) chkAtivo->setChecked(!chkAtivo->isChecked());
        int numero = 0;
        qv::DataControlSeam::record();
        try {
            dc->moveNext();
        } catch (const qv::Error &e) {
            numero = e.number();
        }
        // Notes whether anything was written before clear, so the recorded list is empty again for
        // the rest of the run.
        const bool escreveu = !qv::DataControlSeam::writes().isEmpty();
        qv::DataControlSeam::clear();
        // The four cases: nothing typed, with or without a restore, means no error and no write,
        // so Nome stays Ana. Typed without a restore writes ANA alongside Ativo. Typed after a
        // restore throws ReplacedByRestore and writes nothing.
        QCOMPARE(numero, digitado && restauracao ? qv::err::ReplacedByRestore : 0);
        QCOMPARE(escreveu, digitado && !restauracao);
        QCOMPARE(campo(1, "Nome").toString(), digitado && !restauracao ? QStringLiteral("ANA") : QStringLiteral("Ana"));
        dc->close();
        // Closing on the row the move left shown writes no further change to Nome.
        QCOMPARE(campo(1, "Nome").toString(), digitado && !restauracao ? QStringLiteral("ANA") : QStringLiteral("Ana"));
    }

    void refreshReadsWhatOthersWrote() {
        // Snapshot kind; the second refresh reads the table again, so the update made through the
        // fixture shows and both rows are counted.
        auto dc = controle(qv::RecordsetKind::Snapshot);
        dc->refresh();
        fx->exec(QStringLiteral("Update Ficha Set Nome = 'Aninha' Where Rm = 1"));
        dc->refresh();
        QCOMPARE(txtNome->text(), QStringLiteral("Aninha"));
        QCOMPARE(dc->recordset()->recordCount(), 2);
        dc->close();
    }

    void validationCanStopAMove() {
        auto dc = controle();
        bool deixa = false;
        // The lambda captures deixa by reference. While it returns false, moveNext returns false,
        // keeps the typed Alice in the box and writes nothing; once it is true, the same move
        // writes Alice.
        dc->setValidation([&] { return deixa; });
        dc->refresh();
        qv::setBoxText(txtNome, QStringLiteral("Alice"));
        QVERIFY(!dc->moveNext());
        QCOMPARE(txtNome->text(), QStringLiteral("Alice"));
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana"));
        deixa = true;
        QVERIFY(dc->moveNext());
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Alice"));
        dc->close();
    }

    // The rules a window's field map can give: a box never written, a stored name brought to
    // proper case though untouched, a frame written only while its condition holds, and values
    // the window computed, each in place of its column's box and written only when it differs.
    void fieldMapRules() {
        // Row 1 is given a lower-case name so proper case has something to change, and Cor is set
        // to Azul.
        fx->exec(QStringLiteral("Update Ficha Set Nome = 'ana', Cor = 'Azul' Where Rm = 1"));
        auto *txtRm = new QLineEdit(janela.get());
        bool frameConta = false;
        qv::DataControl dc;
        dc.setDatabaseName(fx->databasePath());
        dc.setRecordSource(QStringLiteral("Ficha"));
        // readOnly: the 9 typed into the Rm box is never written, so no row 9 appears.
        dc.bind(txtRm, QStringLiteral("Rm")).readOnly();
        dc.bind(txtNome, QStringLiteral("Nome"))
            .toColumn([](const QVariant &v) { return QVariant(qv::properCase(v.toString())); })
            .rewriteConverted();
        // writtenWhen: the typed Qtde of 8 is held back while frameConta is false, and is written
        // by the later submit after it becomes true.
        dc.bind(txtQtde, QStringLiteral("Qtde")).writtenWhen([&] { return frameConta; });
        dc.bind(cboCor, QStringLiteral("Cor"));
        dc.refresh();
        QCOMPARE(txtNome->text(), QStringLiteral("ana"));
        qv::setBoxText(txtRm, QStringLiteral("9"));
        qv::setBoxText(txtQtde, QStringLiteral("8"));
        cboCor->setEditText(QStringLiteral("Verde"));
        // Computed values replace their columns' boxes: Cor's Azul wins over the typed Verde, and
        // Ativo true equals row 1's stored value.
        const QList<QPair<QString, QVariant>> calculados = {{QStringLiteral("Cor"), QStringLiteral("Azul")},
                                                            {QStringLiteral("Ativo"), true}};
        // Writes Nome as Ana by proper case although the box was untouched; Rm and Qtde are held
        // back.
        QVERIFY(dc.submit(calculados));
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Ficha Where Rm = 9")).toInt(), 0);
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Ana"));
        QCOMPARE(campo(1, "Qtde").toInt(), 3);
        QCOMPARE(campo(1, "Cor").toString(), QStringLiteral("Azul"));   // the computed value won
        // Nothing left to write: computed values equal to the row cost no write.
        QVERIFY(!dc.submit(calculados));
        frameConta = true;
        QVERIFY(dc.submit());
        QCOMPARE(campo(1, "Qtde").toInt(), 8);
        dc.close();
    }

    // A data-bound grid moves the control to a row by its bookmark and follows it by rowChanged.
    void aGridMovesByBookmark() {
        auto dc = controle();
        int mostradas = 0;
        // Counts rowChanged emissions: refresh, moveLast, moveFirst and moveTo each show a row,
        // giving the 4 checked below.
        connect(dc.get(), &qv::DataControl::rowChanged, this, [&] { ++mostradas; });
        dc->refresh();
        dc->moveLast();
        // The bookmark of row 2 is taken while row 2 is current, then the control goes back to row
        // 1.
        const qv::Bookmark segunda = dc->recordset()->bookmark();
        dc->moveFirst();
        qv::setBoxText(txtNome, QStringLiteral("Alice"));
        // moveTo writes the Alice typed on row 1 before showing row 2's Bia.
        QVERIFY(dc->moveTo(segunda));
        QCOMPARE(txtNome->text(), QStringLiteral("Bia"));
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("Alice"));
        QCOMPARE(mostradas, 4);
        dc->close();
    }

    // A window's recordset: the control writes through it and leaves it open.
    void worksOnAWindowsRecordset() {
        auto banco = qv::Database::open(fx->databasePath());
        // A recordset opened by the test's own connection and handed to the control; the test
        // checks after close that it is still open.
        auto rs = banco->openRecordset(QStringLiteral("Ficha"), qv::RecordsetKind::Dynaset);
        qv::DataControl dc;
        // keepControlOnNull: a Null column leaves the box's text as it is. toColumn stores Nome in
        // upper case.
        dc.bind(txtNome, QStringLiteral("Nome")).keepControlOnNull().toColumn([](const QVariant &v) {
            return QVariant(v.toString().toUpper());
        });
        dc.setRecordset(rs);
        // With no database name or record source set, the control works only through rs; moveFirst
        // shows Ana.
        dc.moveFirst();
        QCOMPARE(txtNome->text(), QStringLiteral("Ana"));
        qv::setBoxText(txtNome, QStringLiteral("ana"));
        // The typed "ana" is stored as ANA, together with the computed Qtde of 8.
        dc.submit({{QStringLiteral("Qtde"), 8}});
        QCOMPARE(campo(1, "Nome").toString(), QStringLiteral("ANA"));
        QCOMPARE(campo(1, "Qtde").toInt(), 8);
        // A Null column leaves the box as it is.
        fx->exec(QStringLiteral("Update Ficha Set Nome = Null Where Rm = 2"));
        // Row 2's Nome was made Null through the fixture, so the box keeps row 1's "ana".
        dc.moveNext();
        QCOMPARE(txtNome->text(), QStringLiteral("ana"));
        dc.close();
        QVERIFY(rs->isOpen());
        // The test closes its own connection, since the control left the recordset open.
        banco->close();
    }
};

// QTEST_MAIN supplies main to run every slot. The moc include compiles the meta-object code for
// the Q_OBJECT class defined in this .cpp.
QTEST_MAIN(TestDataControl)
#include "test_datacontrol.moc"
