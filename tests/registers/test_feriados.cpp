// The holidays register: date order, storing on closing, emptied boxes, deletion and a date that
// is not a date.
#include "support/Janelas.h"
#include "support/Fixture.h"

#include "common/Padrao.h"
#include "platform/windows/MessageBox.h"

#include <QtTest>
#include <memory>

using namespace qvtest;

class TestFeriados : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    void feriado(const QDate &d, const QString &c)
    {
        // The date is a bound parameter, so no date text format is involved in the insert.
        fx->exec(QStringLiteral("Insert Into Feriados (FerData, FerComemora) Values (?, ?)"), {d, c});
    }
    int quantos() { return fx->scalar(QStringLiteral("Select Count(*) From Feriados")).toInt(); }
    QString comemora(const QDate &d)
    {
        // Matches on the stored date; when no row matches, the null scalar turns into an empty
        // string.
        return fx->scalar(QStringLiteral("Select FerComemora From Feriados Where FerData = ?"), {d}).toString();
    }
    // The holidays as the register shows them, first to last.
    QStringList percorre()
    {
        // Walks the register from its first record with cmdProx, skipping repeats when a click
        // leaves the same record shown; if the window does not open, it returns one marker line so
        // the comparison fails visibly.
        QStringList vistos;
        const bool ok = abre(QStringLiteral("Feriados"), [&vistos](qv::FormWindow *w) {
            QPushButton *prox = botao(w, QStringLiteral("cmdProx"));
            // At most 20 clicks, so the loop ends even if cmdProx never becomes disabled.
            for (int i = 0; i < 20 && prox->isEnabled(); ++i) {
                const QString atual = caixa(w, QStringLiteral("txtData"))->text() + QLatin1Char(' ')
                                      + caixa(w, QStringLiteral("txtCom"))->text();
                if (vistos.isEmpty() || vistos.last() != atual) vistos << atual;
                prox->click();
            }
            fecha(w);
        });
        if (!ok) return {QStringLiteral("a janela não abriu")};
        return vistos;
    }

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    void mostradosEmOrdemDeData()
    {
        feriado(QDate(2026, 12, 25), QStringLiteral("Natal"));
        feriado(QDate(2026, 4, 21), QStringLiteral("Tiradentes"));
        // Inserted out of order, the holidays are shown in date order, with four-digit years.
        QCOMPARE(percorre(), QStringList({"21/04/2026 Tiradentes", "25/12/2026 Natal"}));
    }

    void cadastraGuardaAoFechar()
    {
        feriado(QDate(2026, 12, 25), QStringLiteral("Natal"));
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            // Command1 starts a new holiday and disables cmdProx, cmdAnt and Command1 itself until
            // the window closes.
            botao(w, QStringLiteral("Command1"))->click();
            QVERIFY(!botao(w, QStringLiteral("cmdProx"))->isEnabled());
            QVERIFY(!botao(w, QStringLiteral("cmdAnt"))->isEnabled());
            QVERIFY(!botao(w, QStringLiteral("Command1"))->isEnabled());
            // Typed with a two-digit year; percorre shows the stored date with four digits, while
            // the commemoration is kept exactly as typed, without proper case.
            caixa(w, QStringLiteral("txtData"))->setText(QStringLiteral("07/09/26"));
            caixa(w, QStringLiteral("txtCom"))->setText(QStringLiteral("independência"));
            fecha(w);
        }));
        QVERIFY(!Padrao::Novo);
        QCOMPARE(comemora(QDate(2026, 9, 7)), QStringLiteral("independência"));   // as typed
        QCOMPARE(percorre(), QStringList({"07/09/2026 independência", "25/12/2026 Natal"}));
    }

    // The date typed key by key with a four-digit year is stored whole.
    void cadastraComAnoDeQuatroDigitos_data()
    {
        // Both a four-digit and a two-digit year must end up as the same stored date.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QDate>("data");
        QTest::newRow("quatro dígitos") << "15/11/2027" << QDate(2027, 11, 15);
        QTest::newRow("dois dígitos") << "15/11/27" << QDate(2027, 11, 15);
    }
    void cadastraComAnoDeQuatroDigitos()
    {
        QFETCH(QString, digitado);
        QFETCH(QDate, data);
        QVERIFY(abre(QStringLiteral("Feriados"), [&](qv::FormWindow *w) {
            botao(w, QStringLiteral("Command1"))->click();
            QLineEdit *c = caixa(w, QStringLiteral("txtData"));
            c->setFocus();
            // Typed key by key so the input passes through the box's own key handling, which must
            // leave the text exactly as typed.
            QTest::keyClicks(c, digitado);
            QCOMPARE(c->text(), digitado);
            caixa(w, QStringLiteral("txtCom"))->setText(QStringLiteral("República"));
            fecha(w);
        }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(comemora(data), QStringLiteral("República"));
    }

    void cadastraEFecharGuardaVazio()
    {
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            // Adding and closing without typing stores a row whose date and commemoration are both
            // null.
            botao(w, QStringLiteral("Command1"))->click();
            fecha(w);
        }));
        QCOMPARE(quantos(), 1);
        QVERIFY(fx->scalar(QStringLiteral("Select FerData From Feriados")).isNull());
        QVERIFY(fx->scalar(QStringLiteral("Select FerComemora From Feriados")).isNull());
    }

    void caixaEsvaziadaMantemOGuardado()
    {
        feriado(QDate(2026, 4, 21), QStringLiteral("Tiradentes"));
        feriado(QDate(2026, 12, 25), QStringLiteral("Natal"));
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            caixa(w, QStringLiteral("txtCom"))->clear();
            caixa(w, QStringLiteral("txtData"))->clear();
            // Boxes emptied on the first record leave its stored values alone when moving on.
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCom"))->text(), QStringLiteral("Natal"));
            botao(w, QStringLiteral("cmdProx"))->click();   // on the last: saves and stays
            QVERIFY(!botao(w, QStringLiteral("cmdProx"))->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtCom"))->text(), QStringLiteral("Natal"));
            // A lower-case edit on the last record is stored as typed, again without proper case.
            caixa(w, QStringLiteral("txtCom"))->setText(QStringLiteral("natal"));
            botao(w, QStringLiteral("cmdProx"))->click();
            fecha(w);
        }));
        QCOMPARE(comemora(QDate(2026, 4, 21)), QStringLiteral("Tiradentes"));
        QCOMPARE(comemora(QDate(2026, 12, 25)), QStringLiteral("natal"));
        QCOMPARE(quantos(), 2);
    }

    void cancelaApagaENaProximaVezGuardaDeNovo()
    {
        feriado(QDate(2026, 4, 21), QStringLiteral("Tiradentes"));
        feriado(QDate(2026, 12, 25), QStringLiteral("Natal"));
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            QPointer<qv::FormWindow> janela(w);
            // cmdCancela deletes the record on screen, shows "Cancelado!" and closes the window;
            // reopening shows the remaining holiday.
            botao(w, QStringLiteral("cmdCancela"))->click();
            QVERIFY(!janela || !janela->loaded());
        }));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({"Cancelado!"}));
        QCOMPARE(quantos(), 1);
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtCom"))->text(), QStringLiteral("Natal"));
            // A window reopened after a cancel still stores its edits on closing.
            caixa(w, QStringLiteral("txtCom"))->setText(QStringLiteral("Natal de Jesus"));
            fecha(w);
        }));
        QCOMPARE(comemora(QDate(2026, 12, 25)), QStringLiteral("Natal de Jesus"));
    }

    void cancelaDuranteCadastroNaoApagaNada()
    {
        feriado(QDate(2026, 4, 21), QStringLiteral("Tiradentes"));
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("Command1"))->click();
            caixa(w, QStringLiteral("txtData"))->setText(QStringLiteral("01/05/26"));
            // Cancelling while a new holiday is being added deletes nothing and stores nothing.
            botao(w, QStringLiteral("cmdCancela"))->click();
        }));
        QCOMPARE(quantos(), 1);
        QCOMPARE(comemora(QDate(2026, 4, 21)), QStringLiteral("Tiradentes"));
    }

    void dataInvalidaNaoGravaNada_data()
    {
        QTest::addColumn<bool>("cadastrando");
        // The same impossible date is typed once on the record shown and once on a new holiday.
        QTest::newRow("registro mostrado") << false;
        QTest::newRow("novo feriado") << true;
    }
    void dataInvalidaNaoGravaNada()
    {
        QFETCH(bool, cadastrando);
        feriado(QDate(2026, 4, 21), QStringLiteral("Tiradentes"));
        feriado(QDate(2026, 12, 25), QStringLiteral("Natal"));
        QVERIFY(abre(QStringLiteral("Feriados"), [cadastrando](qv::FormWindow *w) {
            QPointer<qv::FormWindow> janela(w);
            if (cadastrando) botao(w, QStringLiteral("Command1"))->click();
            caixa(w, QStringLiteral("txtData"))->setText(QStringLiteral("31/02/26"));
            caixa(w, QStringLiteral("txtCom"))->setText(QStringLiteral("Errado"));
            if (!cadastrando) {
                // cmdProx refuses to leave a record whose date box holds an impossible date and
                // keeps the text.
                botao(w, QStringLiteral("cmdProx"))->click();
                QCOMPARE(caixa(w, QStringLiteral("txtData"))->text(), QStringLiteral("31/02/26"));
            }
            fecha(w);
            QVERIFY(janela && janela->loaded());   // kept open to mend the date
            QVERIFY(qv::MessageBoxSeam::last().text.startsWith(QStringLiteral("Data inválida")));
            // Emptying the date box is enough to let the window close.
            caixa(w, QStringLiteral("txtData"))->clear();
            fecha(w);
            QVERIFY(!janela || !janela->loaded());
        }));
        QCOMPARE(comemora(QDate(2026, 12, 25)), QStringLiteral("Natal"));
        // A new holiday is stored once its date box is empty; on the record shown, "Errado" is
        // stored and its old date is kept.
        if (cadastrando) {
            QCOMPARE(quantos(), 3);   // stored once the date box was emptied
        } else {
            QCOMPARE(quantos(), 2);
            QCOMPARE(comemora(QDate(2026, 4, 21)), QStringLiteral("Errado"));
        }
    }

    void tabelaVaziaAbreUsavel()
    {
        // On an empty table, cmdProx and cmdAnt must raise no message box and add nothing.
        QVERIFY(abre(QStringLiteral("Feriados"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdAnt"))->click();
            fecha(w);
        }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(quantos(), 0);
    }
};

QTEST_MAIN(TestFeriados)
#include "test_feriados.moc"
