// The school record: boxes, limits, tab order, saving on every close.
#include "support/Janelas.h"

#include "platform/database/Database.h"
#include "platform/printing/Printer.h"

#include <QLabel>

using namespace qvtest;
using qvtest::ProgramFolderFixture;

namespace {
// Lists the school record's text boxes in tab order. tabOrderFollowsTheRecord walks them in this
// order, and savesOnCloseInProperCaseWhereDue pairs them index by index with its thirteen values,
// so both lists must keep the same length and order.
const char *const kCaixas[] = {"txtNome", "txtProp", "txtCGC", "txtRua", "txtNro",
                               "txtBai",  "txtCid",  "txtEst", "txtCEP", "txtDDD",
                               "txtFone", "txtCel",  "txtMail"};
}

// Each test opens the Empresa window modally through the form seam and acts on it inside a
// callback. After abre returns, it reads the Empresa table through the fixture to see what closing
// the window wrote.
class TestEmpresa : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> f;

    // Reads one column of Empresa by name. The name is pasted into the query text, not bound, so
    // only fixed column names may go in. With more than one row, the value read could come from
    // any of them.
    QString campo(const char *nome) {
        return f->scalar(QStringLiteral("Select %1 From Empresa").arg(QLatin1String(nome)))
            .toString();
    }
    // The action is registered before showModal, so it runs once the window is up. A failed
    // QVERIFY here returns only from abre, and the calling test still goes on to its checks.
    void abre(const std::function<void(qv::FormWindow *)> &acao) {
        qv::FormsSeam::onModal(QStringLiteral("Empresa"), acao);
        QVERIFY(qv::Forms::showModal(QStringLiteral("Empresa")));
    }

private slots:
    // Each test gets a fresh program folder, so rows written by one test never reach the next.
    void init() { f = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        // Windows still loaded are unloaded while the fixture's folder and database still exist.
        descarregaTudo();
        f.reset();
    }

    // Each row gives a box, its maximum length and its tooltip; an empty tip means the box must
    // have none.
    void boxesLimitsAndTips_data() {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("limite");
        QTest::addColumn<QString>("dica");
        QTest::newRow("txtNome") << "txtNome" << 60 << "";
        QTest::newRow("txtProp") << "txtProp" << 30 << "";
        QTest::newRow("txtCGC") << "txtCGC" << 18 << "";
        QTest::newRow("txtRua") << "txtRua" << 40 << "";
        QTest::newRow("txtNro") << "txtNro" << 4 << "";
        QTest::newRow("txtBai") << "txtBai" << 25 << "";
        QTest::newRow("txtCid") << "txtCid" << 32 << "";
        QTest::newRow("txtEst") << "txtEst" << 2 << "";
        QTest::newRow("txtCEP") << "txtCEP" << 10 << "Formato: 99.999-999";
        QTest::newRow("txtDDD") << "txtDDD" << 2 << "";
        QTest::newRow("txtFone") << "txtFone" << 10 << "Formato: 9999-9999";
        QTest::newRow("txtCel") << "txtCel" << 10 << "Formato: 9999-9999";
        QTest::newRow("txtMail") << "txtMail" << 40 << "";
    }
    void boxesLimitsAndTips() {
        QFETCH(QString, caixa);
        QFETCH(int, limite);
        QFETCH(QString, dica);
        abre([&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Cadastro da Empresa"));
            QLineEdit *c = w->findChild<QLineEdit *>(caixa);
            QVERIFY(c);
            QCOMPARE(c->maxLength(), limite);
            QCOMPARE(c->toolTip(), dica);
            // Typing one character past the limit must leave exactly the limit. For example, "xxx"
            // typed into txtEst keeps two characters.
            QTest::keyClicks(c, QString(limite + 1, QLatin1Char('x')));
            QCOMPARE(c->text().size(), limite);
        });
    }

    // The label above each box says what the box holds, in the words used elsewhere.
    void labelsAboveTheBoxes_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("rotulo");
        // The labels expected do not follow the box names: txtCGC reads CNPJ and txtCel reads Fax.
        QTest::newRow("CNPJ") << "txtCGC" << "CNPJ";
        QTest::newRow("número") << "txtNro" << "Nº";
        QTest::newRow("fax") << "txtCel" << "Fax";
        QTest::newRow("e-mail") << "txtMail" << "E-mail";
    }
    void labelsAboveTheBoxes() {
        QFETCH(QString, nome);
        QFETCH(QString, rotulo);
        abre([&](qv::FormWindow *w) { QCOMPARE(legendaJunto(caixa(w, nome), -1, 0), rotulo); });
    }

    void tabOrderFollowsTheRecord() {
        abre([&](qv::FormWindow *w) {
            QWidget *atual = w->findChild<QLineEdit *>("txtNome");
            // The loop runs twelve times for thirteen boxes. Each pass follows the focus chain
            // past anything that is not a QLineEdit, so labels and frames in between don't count.
            for (size_t i = 1; i < std::size(kCaixas); ++i) {
                do atual = atual->nextInFocusChain();
                while (!qobject_cast<QLineEdit *>(atual));
                QCOMPARE(atual->objectName(), QString::fromLatin1(kCaixas[i]));
            }
        });
    }

    // The window has no buttons: Escape closes it, saving as closing does.
    void escapeClosesAndSaves() {
        abre([&](qv::FormWindow *w) {
            caixa(w, "txtCel")->setText(QStringLiteral("98888-7777"));
            // Escape is sent to txtNome, not txtCel, so the value set in another box must still be
            // saved.
            QTest::keyClick(caixa(w, "txtNome"), Qt::Key_Escape);
            QVERIFY(!qv::Forms::find(QStringLiteral("Empresa")));
        });
        // Abre has returned with the window gone, and the column holds what was set, so Escape
        // saved just as closing does.
        QCOMPARE(campo("celular"), QStringLiteral("98888-7777"));
    }

    void savesOnCloseInProperCaseWhereDue() {
        f->exec(QStringLiteral("Update Empresa Set Nome = ?, Telefone = ?"),
                {QStringLiteral("Escola Antiga"), QStringLiteral("1111-2222")});
        abre([&](qv::FormWindow *w) {
            QCOMPARE(caixa(w, "txtNome")->text(), QStringLiteral("Escola Antiga"));
            QCOMPARE(caixa(w, "txtFone")->text(), QStringLiteral("1111-2222"));
            const QStringList valores = {"COLÉGIO SÃO JOSÉ",
                                         "joão da silva",
                                         "12.345.678/0001-90",
                                         "rua das flores",
                                         "12a",
                                         "VILA NOVA",
                                         "são paulo",
                                         "sp",
                                         "01234567",
                                         "11",
                                         "12345678",
                                         "9876.5432",
                                         "Contato@Escola.com"};
            for (size_t i = 0; i < std::size(kCaixas); ++i)
                caixa(w, kCaixas[i])->setText(valores[int(i)]);
        });
        // Names come back in proper case, accented letters included: "COLÉGIO SÃO JOSÉ" becomes
        // "Colégio São José".
        QCOMPARE(campo("Nome"), QStringLiteral("Colégio São José"));
        QCOMPARE(campo("Propr"), QStringLiteral("João da Silva"));
        QCOMPARE(campo("CGC"), QStringLiteral("12.345.678/0001-90"));
        QCOMPARE(campo("endereco"), QStringLiteral("Rua das Flores"));
        QCOMPARE(campo("Numero"), QStringLiteral("12a"));
        QCOMPARE(campo("Bairro"), QStringLiteral("Vila Nova"));
        QCOMPARE(campo("Cidade"), QStringLiteral("São Paulo"));
        // Estado, CGC, CEP, the numbers and the e-mail keep exactly what was typed; only the name
        // fields are recased.
        QCOMPARE(campo("Estado"), QStringLiteral("sp"));
        QCOMPARE(campo("CEP"), QStringLiteral("01234567"));
        QCOMPARE(campo("DDD"), QStringLiteral("11"));
        QCOMPARE(campo("Telefone"), QStringLiteral("12345678"));
        QCOMPARE(campo("celular"), QStringLiteral("9876.5432"));
        QCOMPARE(campo("Email"), QStringLiteral("Contato@Escola.com"));
        // Saving updates the one existing row and never adds a second.
        QCOMPARE(f->scalar(QStringLiteral("Select Count(*) From Empresa")).toInt(), 1);
        // After closing, the window leaves Padrao::TabelaAberta false.
        QVERIFY(!Padrao::TabelaAberta);
    }

    // The record closed unchanged is not written, whatever its names look like; a change typed
    // is saved with the names brought to proper case.
    void closingWritesOnlyWhenTyped_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("nome");
        // With nothing typed, the upper-case name stays as stored. Typing only the e-mail writes
        // the record, and the name becomes "Escola Bom-Jesus D'Ajuda", capitalised after the
        // hyphen and the apostrophe too.
        QTest::newRow("nada digitado") << "" << "ESCOLA BOM-JESUS d'ajuda";
        QTest::newRow("e-mail digitado") << "escola@exemplo.br" << "Escola Bom-Jesus D'Ajuda";
    }
    void closingWritesOnlyWhenTyped() {
        QFETCH(QString, email);
        QFETCH(QString, nome);
        f->exec(QStringLiteral("Update Empresa Set Nome = ?, Estado = ?"),
                {QStringLiteral("ESCOLA BOM-JESUS d'ajuda"), QStringLiteral("Mg")});
        abre([&](qv::FormWindow *w) {
            if (!email.isEmpty()) caixa(w, "txtMail")->setText(email);
        });
        QCOMPARE(campo("Nome"), nome);
        // "Mg" stays as stored in both rows, so the state is never recased, even when the record
        // is written.
        QCOMPARE(campo("Estado"), QStringLiteral("Mg"));
        QCOMPARE(campo("Email"), email);
    }

    // Another running copy changes the telephone while the window is open: closing writes the
    // e-mail typed here and keeps that telephone.
    void closingKeepsWhatAnotherCopyChanged() {
        abre([&](qv::FormWindow *w) {
            // A second connection to the same file changes Telefone while the window is still
            // open.
            auto outra = qv::Database::open(f->databasePath());
            outra->execute(QStringLiteral("Update Empresa Set Telefone = '3333-4444'"));
            outra->close();
            w->findChild<QLineEdit *>(QStringLiteral("txtMail"))->setText(QStringLiteral("escola@exemplo.br"));
        });
        QCOMPARE(campo("Email"), QStringLiteral("escola@exemplo.br"));
        // The telephone is the one that connection left, not the one the window loaded, while the
        // e-mail typed here is saved.
        QCOMPARE(campo("Telefone"), QStringLiteral("3333-4444"));
    }

    void pageHeaderPrintsNameInUpperCase() {
        abre([](qv::FormWindow *w) {
            caixa(w, "txtNome")->setText(QStringLiteral("colégio são josé"));
        });
        // Cabecalho draws the page header from the saved record, and endDoc ends the job so the
        // printer seam keeps it as the last job.
        Padrao::Cabecalho();
        qv::Printer::instance().endDoc();
        const QStringList textos = qv::PrinterSeam::lastJob().texts();
        // The texts are joined with '|', so the upper-case name may be in any one of them; the
        // joined text is printed if it is missing.
        QVERIFY2(textos.join('|').contains(QStringLiteral("COLÉGIO SÃO JOSÉ")),
                 qPrintable(textos.join('|')));
    }
};

QTEST_MAIN(TestEmpresa)
#include "test_empresa.moc"
