// The pedagogical guardian of the student shown in the student window.
#include "support/Janelas.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/windows/MessageBox.h"

#include <QGroupBox>
#include <QtTest>

using namespace qvtest;

// init stores guardian rows for students 1 and 2. Row 2 is in all capitals and lower case, so the
// re-casing that runs when the RespPedag window closes shows on it. Tests choose in the student
// window whose data fill the guardian, open and close RespPedag, and read the stored columns back.
class TestRespPedag : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    void guardiao(int rm, const QString &nome, const QString &endereco, const QString &orgExp) {
        fx->exec(QStringLiteral("Insert Into RespPed (Rm, Nome, Endereco, OrgExp, Email) Values (?, ?, ?, ?, ?)"),
                 {rm, nome, endereco, orgExp, QStringLiteral("PAI@CASA.COM")});
    }
    // The column name is formatted into the statement, while the student is bound as a parameter.
    // Tests pass only literal column names.
    QString campo(int rm, const char *nome) {
        return fx->scalar(QStringLiteral("Select %1 From RespPed Where Rm = ?").arg(QLatin1String(nome)), {rm})
            .toString();
    }
    // Checking one of the student window's radio buttons chooses whose data the guardian window
    // copies.
    void marca(Aluno *aluno, const char *opcao) {
        aluno->findChild<QRadioButton *>(QLatin1String(opcao))->setChecked(true);
    }
    // Opens the window, runs `faz`, closes it.
    void abre(const std::function<void(qv::FormWindow *)> &faz = {}) {
        // Closing with unload is what makes the window copy the chosen data and re-case the stored
        // rows, so every test that calls abre runs that pass.
        qv::FormsSeam::onModal(QStringLiteral("RespPedag"), [&](qv::FormWindow *w) {
            if (faz) faz(w);
            w->unload();
        });
        mostraModal(QStringLiteral("RespPedag"));
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        novoAluno(*fx, 1, QStringLiteral("Ana"), QStringLiteral("Souza"));
        novoAluno(*fx, 2, QStringLiteral("Beto"), QStringLiteral("Lima"));
        guardiao(1, QStringLiteral("Ana Souza"), QStringLiteral("Rua Velha, 1"), QStringLiteral("SSP"));
        guardiao(2, QStringLiteral("JOSÉ DA SILVA"), QStringLiteral("av. brasil, 10"), QStringLiteral("ssp"));
    }
    void cleanup() { fx.reset(); }

    // The phone tips show the form, not a number of one region.
    void phoneTipsShowTheForm() {
        // Both phone tooltips must end with the mask ": (99) 9999-9999".
        mostraAluno(1);
        abre([](qv::FormWindow *w) {
            for (const char *nome : {"txtFonePed", "txtCelPed"}) {
                const QString dica = caixa(w, QLatin1String(nome))->toolTip();
                QVERIFY2(dica.endsWith(QStringLiteral(": (99) 9999-9999")), qPrintable(dica));
            }
        });
    }

    // The guardian's boxes are labelled as the student window labels them.
    void labelsBesideTheBoxes_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("RG") << "txtRgPed" << "RG";
        QTest::newRow("e-mail") << "txtEMailPed" << "E-mail";
    }
    void labelsBesideTheBoxes() {
        QFETCH(QString, nome);
        QFETCH(QString, rotulo);
        QString legenda;
        // The label is read from beside the box and must match the one the student window uses for
        // the same field.
        abre([&](qv::FormWindow *w) { legenda = legendaJunto(caixa(w, nome), 0, -1); });
        QCOMPARE(legenda, rotulo);
    }

    // The window shows the student's data as typed, with the typed first name joined to the stored
    // surname Souza and the address as "street, number". The stored row is re-cased: names and
    // words in proper case except joining words such as "das", issuing body in capitals.
    // Parentesco becomes "Aluno".
    void studentAsGuardianIsCopiedAndStoredInProperCase() {
        Aluno *aluno = mostraAluno(1);
        QVERIFY(aluno);
        marca(aluno, "optPedAluno");
        poeTexto(aluno, QStringLiteral("txtNomeAluno"), QStringLiteral("ana maria"));
        poeTexto(aluno, QStringLiteral("txtLogradouro"), QStringLiteral("rua das flores"));
        poeTexto(aluno, QStringLiteral("txtNumero"), QStringLiteral("12"));
        poeTexto(aluno, QStringLiteral("txtOrgExpaluno"), QStringLiteral("ssp"));
        poeTexto(aluno, QStringLiteral("txtCidade"), QStringLiteral("zizidovo"));
        abre([](qv::FormWindow *w) {
            QCOMPARE(textoDe(w, QStringLiteral("txtPed")), QStringLiteral("ana maria Souza"));
            QCOMPARE(textoDe(w, QStringLiteral("txtEndPed")), QStringLiteral("rua das flores, 12"));
            QCOMPARE(textoDe(w, QStringLiteral("cboPed")), QStringLiteral("Aluno"));
            QVERIFY(w->findChild<QGroupBox *>(QStringLiteral("fraPedagogico"))->isEnabled());
        });
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Ana Maria Souza"));
        QCOMPARE(campo(1, "Endereco"), QStringLiteral("Rua das Flores, 12"));
        QCOMPARE(campo(1, "OrgExp"), QStringLiteral("SSP"));
        QCOMPARE(campo(1, "Cidade"), QStringLiteral("Zizidovo"));
        QCOMPARE(campo(1, "Parentesco"), QStringLiteral("Aluno"));
        // The other student's row is only re-cased.
        QCOMPARE(campo(2, "Nome"), QStringLiteral("José da Silva"));
        QCOMPARE(campo(2, "Parentesco"), QString());
    }

    // Choosing the mother replaces only the name and RG and sets Parentesco to "Mãe". The address
    // already stored is kept.
    void motherReplacesOnlyHerFields() {
        Aluno *aluno = mostraAluno(1);
        marca(aluno, "optPedaMae");
        poeTexto(aluno, QStringLiteral("txtMae"), QStringLiteral("Maria Souza"));
        poeTexto(aluno, QStringLiteral("txtRgMae"), QStringLiteral("123"));
        abre();
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Maria Souza"));
        QCOMPARE(campo(1, "Rg"), QStringLiteral("123"));
        QCOMPARE(campo(1, "Parentesco"), QStringLiteral("Mãe"));
        QCOMPARE(campo(1, "Endereco"), QStringLiteral("Rua Velha, 1"));
    }

    // With "other" chosen, what is typed in the window is stored, and the second opening shows it
    // re-cased as "Tio João".
    void otherGuardianKeepsWhatWasTyped() {
        Aluno *aluno = mostraAluno(1);
        marca(aluno, "optPedaoutro");
        abre([](qv::FormWindow *w) {
            QCOMPARE(textoDe(w, QStringLiteral("txtPed")), QStringLiteral("Ana Souza"));
            poeTexto(w, QStringLiteral("txtPed"), QStringLiteral("tio joão"));
            poeTexto(w, QStringLiteral("cboPed"), QStringLiteral("Tio"));
        });
        abre([](qv::FormWindow *w) { QCOMPARE(textoDe(w, QStringLiteral("txtPed")), QStringLiteral("Tio João")); });
        QCOMPARE(campo(1, "Parentesco"), QStringLiteral("Tio"));
        QCOMPARE(campo(2, "Nome"), QStringLiteral("José da Silva"));   // only re-cased
    }

    // The pass re-cases names and addresses, puts the issuing body in capitals and leaves the
    // e-mail untouched.
    void closingRecasesEveryRowAndNothingElse() {
        QVERIFY(mostraAluno(1));
        abre();
        QCOMPARE(campo(2, "Nome"), QStringLiteral("José da Silva"));
        QCOMPARE(campo(2, "Endereco"), QStringLiteral("Av. Brasil, 10"));
        QCOMPARE(campo(2, "OrgExp"), QStringLiteral("SSP"));
        QCOMPARE(campo(2, "Email"), QStringLiteral("PAI@CASA.COM"));
    }

    // The closing pass re-cases every row or none: a write failing on a later row leaves the
    // rows before it as they were, the user is told, and the next closing does them all.
    void closingPassFailingOnALaterRowChangesNoRow() {
        // A third row is added so that the simulated failure, armed while the window is open, hits
        // a row after others were already re-cased. All three rows keep their stored case. The
        // window closes anyway with a message, and the next closing re-cases every row.
        novoAluno(*fx, 3, QStringLiteral("Caio"), QStringLiteral("Reis"));
        guardiao(3, QStringLiteral("LUIZ REIS"), QStringLiteral("rua nova, 3"), QStringLiteral("detran"));
        QVERIFY(mostraAluno(1));
        abre([](qv::FormWindow *) { qv::DatabaseSeam::failWriteAfter(QStringLiteral("RespPed"), 1); });
        QVERIFY2(!qv::DatabaseSeam::pending(), "a falha simulada não foi alcançada");
        QVERIFY(!qv::MessageBoxSeam::last().text.isEmpty());
        QVERIFY(!qv::Forms::find(QStringLiteral("RespPedag")));
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Ana Souza"));
        QCOMPARE(campo(2, "Nome"), QStringLiteral("JOSÉ DA SILVA"));
        QCOMPARE(campo(2, "Endereco"), QStringLiteral("av. brasil, 10"));
        QCOMPARE(campo(2, "OrgExp"), QStringLiteral("ssp"));
        QCOMPARE(campo(3, "Nome"), QStringLiteral("LUIZ REIS"));
        QCOMPARE(campo(3, "OrgExp"), QStringLiteral("detran"));

        abre();
        QCOMPARE(campo(2, "Nome"), QStringLiteral("José da Silva"));
        QCOMPARE(campo(2, "OrgExp"), QStringLiteral("SSP"));
        QCOMPARE(campo(3, "Nome"), QStringLiteral("Luiz Reis"));
        QCOMPARE(campo(3, "Endereco"), QStringLiteral("Rua Nova, 3"));
        QCOMPARE(campo(3, "OrgExp"), QStringLiteral("DETRAN"));
    }

    void closingPassKeepsWhatAnotherCopyWrote() {
        QVERIFY(mostraAluno(1));
        // A second connection changes row 2 while the window is open. The pass keeps that new name
        // and lower-case e-mail, re-casing only the name and the address.
        abre([&](qv::FormWindow *) {
            // Another running copy changes the other student's row while this window is open.
            auto outra = qv::Database::open(fx->databasePath());
            outra->execute(QStringLiteral("Update RespPed Set Nome = 'MARIA LIMA', Email = 'mae@casa.com' Where Rm = 2"));
            outra->close();
        });
        QCOMPARE(campo(2, "Nome"), QStringLiteral("Maria Lima"));
        QCOMPARE(campo(2, "Email"), QStringLiteral("mae@casa.com"));
        QCOMPARE(campo(2, "Endereco"), QStringLiteral("Av. Brasil, 10"));
    }

    // A name longer than the guardian's field is never stored cut: the stored name stays, the
    // rest is copied, and the message says what to abbreviate.
    void longStudentNameIsNotCut() {
        // The copied name is 25 + 1 + 11 = 37 characters against a limit of 30. The stored name
        // stays, the city is still copied, and the message gives the length and the limit.
        // MessageBoxSeam is cleared first so last() comes from this closing.
        Aluno *aluno = mostraAluno(1);
        marca(aluno, "optPedAluno");
        poeTexto(aluno, QStringLiteral("txtNomeAluno"), QStringLiteral("Maria Aparecida Conceição"));
        poeTexto(aluno, QStringLiteral("txtSobrenomeAluno"), QStringLiteral("Albuquerque"));
        poeTexto(aluno, QStringLiteral("txtCidade"), QStringLiteral("Manaus"));
        qv::MessageBoxSeam::clear();
        abre();
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Ana Souza"));
        QCOMPARE(campo(1, "Cidade"), QStringLiteral("Manaus"));
        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QStringLiteral("Não coube no responsável pedagógico e não foi copiado (digite-o abreviado):\n"
                                "Nome: \"Maria Aparecida Conceição Albuquerque\" tem 37 caracteres; o campo aceita até 30."));
        // A name that fits is copied whole.
        poeTexto(aluno, QStringLiteral("txtNomeAluno"), QStringLiteral("Maria Aparecida"));
        abre();
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Maria Aparecida Albuquerque"));
        // Blanks around a name that fits once they are gone take no letter of it.
        poeTexto(aluno, QStringLiteral("txtNomeAluno"), QStringLiteral(" Maria Aparecida"));
        poeTexto(aluno, QStringLiteral("txtSobrenomeAluno"), QStringLiteral("Souza Oliveira"));
        abre();
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Maria Aparecida Souza Oliveira"));
    }

    void missingRowAllowsNoTypingAndChangesNoOtherColumn() {
        // Student 3 has no guardian row. The group box is disabled and a Critical message says so,
        // no row is inserted (the count stays 2), and the closing pass still re-cases row 2.
        novoAluno(*fx, 3, QStringLiteral("Caio"), QStringLiteral("Reis"));
        Aluno *aluno = mostraAluno(3);
        marca(aluno, "optPedAluno");
        abre([](qv::FormWindow *w) {
            QVERIFY(!w->findChild<QGroupBox *>(QStringLiteral("fraPedagogico"))->isEnabled());
        });
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Responsável pedagógico não localizado."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(fx->scalar("Select Count(*) From RespPed").toInt(), 2);
        QCOMPARE(campo(1, "Nome"), QStringLiteral("Ana Souza"));
        QCOMPARE(campo(2, "Nome"), QStringLiteral("José da Silva"));   // the closing pass still runs
    }
};

QTEST_MAIN(TestRespPedag)
#include "test_resppedag.moc"
