// The debits of the student shown: adding, finding unpaid ones, moving, and the receipt.
#include "support/Janelas.h"
#include "DebitosTeste.h"

#include "platform/basics/Money.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace qvtest;

namespace {
// The refusal of an amount names it, the limits and the form.
QString valorInvalido(const QString &digitado) {
    // Builds the exact refusal text expected for a bad amount, from the text as the box shows it
    // and Money::largestStored formatted by Money::toString. It is compared whole against the
    // shown messages, so any change to the program's wording must be made here too.
    return QStringLiteral("Valor inválido: %1. Digite um valor maior que zero e até %2, com os centavos após a vírgula "
                          "(350,00).").arg(digitado, qv::Money::largestStored().toString());
}
}  // namespace

// Each test function gets a fresh program folder holding students 7 and 8. It shows a student,
// drives the Debitos window through its controls as the user would, and then checks the Debitos
// table, the message boxes and the print jobs.
class TestDebitos : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Sets the four boxes with setText, which sends no key events, and then leaves the amount box
    // so its leave handling formats the value, for example "1234,5" into "1.234,50".
    void preenche(qv::FormWindow *w, const QString &data, const QString &historico, const QString &vcto,
                  const QString &valor) {
        caixa(w, QStringLiteral("txtData"))->setText(data);
        caixa(w, QStringLiteral("txtHistorico"))->setText(historico);
        caixa(w, QStringLiteral("txtVcto"))->setText(vcto);
        caixa(w, QStringLiteral("txtValor"))->setText(valor);
        qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
    }
    // A snapshot of the four boxes in form order, joined with '|', used to show whether a move or
    // mode change replaced what is shown.
    static QString boxes(qv::FormWindow *w) {
        QStringList t;
        for (const char *n : {"txtData", "txtHistorico", "txtVcto", "txtValor"}) t << caixa(w, QString::fromLatin1(n))->text();
        return t.join(QLatin1Char('|'));
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        alunosDosDebitos(*fx);
    }
    // Every window is unloaded before the fixture is destroyed, in that order.
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    // Choosing optNovo relabels cmdImprime to "Confirma". Confirming a valid entry closes the
    // window and stores one unpaid row, with a Null paid amount and a Null payment date.
    void confirmaStoresOneUnpaidDebit() {
        QVERIFY(mostraAluno(7));
        bool fechou = false;
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            // Frame2 stays hidden until a mode is chosen.
            QVERIFY(!w->findChild<QWidget *>(QStringLiteral("Frame2"))->isVisible());
            opcao(w, QStringLiteral("optNovo"))->click();
            QCOMPARE(botao(w, QStringLiteral("cmdImprime"))->text(), QStringLiteral("Confirma"));
            preenche(w, QStringLiteral("14/12/26"), QStringLiteral("mensalidade março"), QStringLiteral("10/01/27"),
                     QStringLiteral("1234,5"));
            QCOMPARE(caixa(w, QStringLiteral("txtValor"))->text(), QStringLiteral("1.234,50"));
            botao(w, QStringLiteral("cmdImprime"))->click();
            fechou = !w->isVisible();
        });
        QVERIFY(fechou);
        // 1.234,50 is stored as 123450 cents, and the two-digit years 26 and 27 as 2026 and 2027.
        QCOMPARE(debitos(*fx), QStringList{"7|14/12/2026|mensalidade março|10/01/2027|123450|false|Null|Null"});
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
    }

    // Both date boxes take a four-digit year typed key by key; a date that is not one is refused.
    void typedDatesWithEitherYear_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("vcto");
        QTest::addColumn<QString>("guardado");   // "" when refused
        QTest::newRow("quatro dígitos") << "15/12/2026" << "10/01/2027" << "15/12/2026|10/01/2027";
        // Two-digit years are read as 20xx, so 26 gives 2026.
        QTest::newRow("dois dígitos") << "15/12/26" << "10/01/27" << "15/12/2026|10/01/2027";
        // A single-digit day and month are padded on storing, so 1/2/2026 is kept as 01/02/2026.
        QTest::newRow("misturados") << "1/2/2026" << "05/03/26" << "01/02/2026|05/03/2026";
        // Four-digit years outside the 2000s are kept as typed.
        QTest::newRow("século passado") << "31/12/1999" << "02/01/2000" << "31/12/1999|02/01/2000";
        // February has no 31st, so the row is refused and nothing is stored.
        QTest::newRow("dia impossível") << "31/02/2026" << "10/03/2026" << "";
        QTest::newRow("ano de três dígitos") << "15/12/202" << "10/01/2027" << "";
    }
    // Text is typed with QTest::keyClicks so that each box's key filtering runs. The check after
    // each box shows that every typed character was accepted, so a refusal, when it comes, is made
    // by the save and not by the box.
    void typedDatesWithEitherYear() {
        QFETCH(QString, data);
        QFETCH(QString, vcto);
        QFETCH(QString, guardado);
        QVERIFY(mostraAluno(7));
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optNovo"))->click();
            for (const auto &[nome, texto] : {std::pair{"txtData", data}, {"txtHistorico", QStringLiteral("taxa")},
                                              {"txtVcto", vcto}, {"txtValor", QStringLiteral("10")}}) {
                QLineEdit *c = caixa(w, QString::fromLatin1(nome));
                c->setFocus();
                QTest::keyClicks(c, texto);
                QCOMPARE(c->text(), texto);
            }
            qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
            botao(w, QStringLiteral("cmdImprime"))->click();
            // A refusal leaves the window open, so it is unloaded here; only the first message is
            // compared below.
            if (w->isVisible()) w->unload();
        });
        if (guardado.isEmpty()) {
            QCOMPARE(qv::MessageBoxSeam::texts().first(),
                     QStringLiteral("Data inválida em \"Data\": %1. Digite a data como 14/12/2026.").arg(data));
            QVERIFY(debitos(*fx).isEmpty());
        } else {
            QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
            const QStringList d = guardado.split(QLatin1Char('|'));
            // The expected row is assembled from the two stored dates, with the history "taxa" and
            // the typed 10 kept as 1000 cents.
            QCOMPARE(debitos(*fx), QStringList{"7|" + d[0] + "|taxa|" + d[1] + "|1000|false|Null|Null"});
        }
    }

    // What the program puts into the amount box is never cut by the box's typing limit, which
    // takes the largest amount the field keeps, written with its thousands marks.
    void formattedAmountIsShownWhole() {
        QVERIFY(mostraAluno(7));
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optNovo"))->click();
            QLineEdit *valor = caixa(w, QStringLiteral("txtValor"));
            valor->setFocus();
            // The 23rd character, a third cent digit, is dropped by the typing limit, which equals
            // the 22 characters of "922.337.203.685.477,58".
            QTest::keyClicks(valor, QStringLiteral("922.337.203.685.477,589"));
            QCOMPARE(valor->text(), QStringLiteral("922.337.203.685.477,58"));
            valor->clear();
            // Typed without dots this is 18 characters. The formatting on leaving brings it to 22
            // characters, and it is shown whole.
            QTest::keyClicks(valor, QStringLiteral("922337203685477,58"));
            qv::FormsSeam::leaveControl(valor);
            QCOMPARE(valor->text(), QStringLiteral("922.337.203.685.477,58"));
            valor->clear();
            // A single cent digit is completed to two and thousands marks are added, so "999999,9"
            // becomes "999.999,90".
            QTest::keyClicks(valor, QStringLiteral("999999,9"));
            qv::FormsSeam::leaveControl(valor);
            QCOMPARE(valor->text(), QStringLiteral("999.999,90"));
            w->unload();
        });
        // Unloading without confirming stores nothing.
        QVERIFY(debitos(*fx).isEmpty());
    }

    // An amount typed key by key is stored whole, or refused with nothing written: never cut.
    void typedAmountIsStoredWholeOrRefused_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::addColumn<qint64>("centavos");   // -1: refused
        // 99.999.999,99 is stored as 9999999999 cents.
        QTest::newRow("milhões") << "99999999,99" << "99.999.999,99" << qint64(9999999999);
        QTest::newRow("o maior que o campo guarda") << "922337203685477,58" << "922.337.203.685.477,58"
                                                    << qint64(92233720368547758);
        // One cent above the largest stored amount is still shown formatted, but it is refused on
        // saving.
        QTest::newRow("um centavo além") << "922337203685477,59" << "922.337.203.685.477,59" << qint64(-1);
        QTest::newRow("além, com pontos") << "999.999.999.999.999,99" << "999.999.999.999.999,99" << qint64(-1);
        // Twenty-two digits are left unformatted on leaving, the box showing them as typed, and
        // the save refuses them.
        QTest::newRow("além de 64 bits") << "9999999999999999999999" << "9999999999999999999999" << qint64(-1);
    }
    // Every box is typed key by key: both dates get "14/12/26", the history gets "matricula" and
    // the amount gets the row's text. An accepted row is therefore stored with both dates as
    // 14/12/2026.
    void typedAmountIsStoredWholeOrRefused() {
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        QFETCH(qint64, centavos);
        QVERIFY(mostraAluno(7));
        bool fechou = false;
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optNovo"))->click();
            for (const char *nome : {"txtData", "txtHistorico", "txtVcto", "txtValor"}) {
                QLineEdit *c = caixa(w, QString::fromLatin1(nome));
                c->setFocus();
                QTest::keyClicks(c, QString::fromLatin1(nome) == QLatin1String("txtValor") ? digitado
                                    : QString::fromLatin1(nome) == QLatin1String("txtHistorico")
                                        ? QStringLiteral("matricula")
                                        : QStringLiteral("14/12/26"));
            }
            qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
            // The shown text is checked after leaving and before saving, because the refusal
            // message quotes it rather than what was typed.
            QCOMPARE(caixa(w, QStringLiteral("txtValor"))->text(), mostrado);
            botao(w, QStringLiteral("cmdImprime"))->click();
            fechou = !w->isVisible();
            if (!fechou) w->unload();
        });
        // A refused amount keeps the window open and shows exactly one message, built from the
        // shown text.
        if (centavos < 0) {
            QVERIFY(!fechou);
            QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{valorInvalido(mostrado)});
            QVERIFY(debitos(*fx).isEmpty());
        } else {
            QVERIFY(fechou);
            QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
            QCOMPARE(debitos(*fx),
                     QStringList{QStringLiteral("7|14/12/2026|matricula|14/12/2026|%1|false|Null|Null").arg(centavos)});
        }
    }

    // Crosses four triggers with five bad inputs, giving twenty rows named like "confirma vazio".
    // The triggers are confirming a new debit, moving with cmdProx, closing the window and
    // printing the receipt.
    void badInputWritesNothing_data() {
        QTest::addColumn<QString>("quando");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("mensagem");
        for (const char *q : {"confirma", "mover", "fechar", "recibo"}) {
            const QByteArray n(q);
            // Each refusal names the box and what it takes.
            const QString hoje = QStringLiteral("14/12/2026");   // the clock of these tests
            // An empty date box is named as missing, not as invalid.
            QTest::newRow(n + " vazio") << q << "" << "10,00" << "Preencha todos os campos: falta \"Data\".";
            QTest::newRow(n + " data") << q << "31/02/26" << "10,00"
                                       << "Data inválida em \"Data\": 31/02/26. Digite a data como " + hoje + ".";
            // Four digits alone do not make a year valid: a year written with a leading zero is
            // refused.
            QTest::newRow(n + " ano com zero à esquerda") << q << "01/01/0999" << "10,00"
                                                          << "Data inválida em \"Data\": 01/01/0999. Digite a data como " + hoje + ".";
            QTest::newRow(n + " valor") << q << "01/03/26" << "dez"
                                        << valorInvalido(QStringLiteral("dez"));
            // The typed "0" is formatted to "0,00" on leaving, and the message quotes that form;
            // it is refused because the amount must be greater than zero.
            QTest::newRow(n + " zero") << q << "01/03/26" << "0"
                                       << valorInvalido(QStringLiteral("0,00"));   // shown with its cents once left
        }
    }
    // Two unpaid debits of student 7 are seeded and the table is snapshotted. The printer log is
    // cleared so the final check sees only the jobs from this row.
    void badInputWritesNothing() {
        QFETCH(QString, quando);
        QFETCH(QString, data);
        QFETCH(QString, valor);
        QFETCH(QString, mensagem);
        debito(*fx, 7, QStringLiteral("mensalidade"), 10000);
        debito(*fx, 7, QStringLiteral("material"), 5000);
        const QStringList antes = debitos(*fx);
        qv::PrinterSeam::clear();
        QVERIFY(mostraAluno(7));
        bool aberta = false;
        QString caixas;
        QStringList mensagens;
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            // Only "confirma" works on a new debit. The other triggers act on the first unpaid
            // debit shown by optBaixa, whose boxes preenche then overwrites.
            opcao(w, quando == QLatin1String("confirma") ? QStringLiteral("optNovo") : QStringLiteral("optBaixa"))->click();
            preenche(w, data, QStringLiteral("outro"), QStringLiteral("10/04/26"), valor);
            caixas = boxes(w);
            if (quando == QLatin1String("fechar")) w->close();
            else if (quando == QLatin1String("mover")) botao(w, QStringLiteral("cmdProx"))->click();
            else botao(w, QStringLiteral("cmdImprime"))->click();
            // Captured here, before the unload below, so that only the trigger's own refusal is
            // counted.
            aberta = w->isVisible();
            mensagens = qv::MessageBoxSeam::texts();
            if (aberta) {
                QCOMPARE(boxes(w), caixas);   // a refused move does not happen
                w->unload();                  // the closing save refuses the same boxes
            }
        });
        // Only closing actually closes: the window goes with the refusal shown and nothing saved,
        // while every other trigger leaves it open.
        QCOMPARE(aberta, quando != QLatin1String("fechar"));
        QCOMPARE(mensagens, QStringList{mensagem});
        // Whatever the trigger, the table is unchanged and no receipt was printed.
        QCOMPARE(debitos(*fx), antes);
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    // Rows 0 and 3 are unpaid debits of student 7, row 1 belongs to student 8 and row 2 is paid.
    // The search for unpaid debits of the shown student must pass over rows 1 and 2, and edits
    // must be saved only into the debit on screen.
    void movesSaveIntoTheShownDebitOnly() {
        debito(*fx, 7, QStringLiteral("mensalidade"), 10000);
        debito(*fx, 8, QStringLiteral("de outro"), 7000);
        debito(*fx, 7, QStringLiteral("paga"), 2000, true, QDate(2026, 3, 5));
        debito(*fx, 7, QStringLiteral("material"), 3000);
        const QStringList antes = debitos(*fx);
        QVERIFY(mostraAluno(7));
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            QCOMPARE(boxes(w), QStringLiteral("01/03/2026|mensalidade|10/03/2026|100,00"));
            QCOMPARE(botao(w, QStringLiteral("cmdImprime"))->text(), QStringLiteral("Recibo"));
            caixa(w, QStringLiteral("txtValor"))->setText(QStringLiteral("55"));
            botao(w, QStringLiteral("cmdProx"))->click();   // onto the other student's row
            // The boxes still show the first debit, with "55" unformatted because it was set
            // without leaving the box; the other student's row is not loaded.
            QCOMPARE(boxes(w), QStringLiteral("01/03/2026|mensalidade|10/03/2026|55"));
            caixa(w, QStringLiteral("txtHistorico"))->setText(QStringLiteral("mensalidade 2"));
            botao(w, QStringLiteral("cmdProx"))->click();   // onto the paid one
            // Two steps pass the paid row and reach the next unpaid one. The edits made in between
            // end up in the first debit, not in the skipped rows.
            botao(w, QStringLiteral("cmdProx"))->click();   // onto the next unpaid one
            QCOMPARE(boxes(w), QStringLiteral("01/03/2026|material|10/03/2026|30,00"));
            caixa(w, QStringLiteral("txtValor"))->setText(QStringLiteral("31,5"));
            // Closing saves the shown debit, so 31,5 is stored as 3150 cents.
            w->close();
        });
        // Only rows 0 and 3 differ; the other student's row and the paid row are untouched.
        QStringList depois = antes;
        depois[0] = QStringLiteral("7|01/03/2026|mensalidade 2|10/03/2026|5500|false|Null|Null");
        depois[3] = QStringLiteral("7|01/03/2026|material|10/03/2026|3150|false|Null|Null");
        QCOMPARE(debitos(*fx), depois);
    }

    // Another running copy restores a saved copy while a debit is shown: saving says that the
    // data were replaced by the restore, once, and the next search shows the restored debit,
    // whose change is then saved.
    void restoreByAnotherCopyIsToldAndSearchedAgain() {
        // A copy of the database holding the one debit is taken before the window opens. It is
        // then restored over the live file while that debit is shown.
        debito(*fx, 7, QStringLiteral("mensalidade"), 10000);
        QTemporaryDir outra;
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        {
            auto db = qv::Database::open(fx->databasePath());
            db->backupTo(copia);
            db->close();
        }
        QVERIFY(mostraAluno(7));
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            qv::restoreInPlace(copia, fx->databasePath(), QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
            // Messages are cleared so the count below covers only what the edit and the two moves
            // produce.
            qv::MessageBoxSeam::clear();
            caixa(w, QStringLiteral("txtValor"))->setText(QStringLiteral("55"));
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdProx"))->click();
            // Two moves after the restore bring one message, not one per move.
            QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
            QVERIFY2(qv::MessageBoxSeam::last().text.contains(QStringLiteral("substituídos pela restauração")),
                     qPrintable(qv::MessageBoxSeam::last().text));
            // Switching to optNovo and back searches again and loads the restored debit at its
            // stored 100,00.
            opcao(w, QStringLiteral("optNovo"))->click();
            opcao(w, QStringLiteral("optBaixa"))->click();
            QCOMPARE(boxes(w), QStringLiteral("01/03/2026|mensalidade|10/03/2026|100,00"));
            caixa(w, QStringLiteral("txtValor"))->setText(QStringLiteral("55"));
            w->close();
        });
        // Only the edit made after the fresh search is stored.
        QCOMPARE(debitos(*fx), QStringList{QStringLiteral("7|01/03/2026|mensalidade|10/03/2026|5500|false|Null|Null")});
        // The student window read its student before the restore too, and nothing was typed in
        // it: it closes without a word.
        qv::MessageBoxSeam::clear();
        qv::Forms::find(QStringLiteral("Aluno"))->close();
        QVERIFY(!qv::Forms::find(QStringLiteral("Aluno")));
        QVERIFY2(qv::MessageBoxSeam::shown().isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join(QLatin1Char('\n'))));
    }

    // Two moves exhaust student 7's single unpaid debit and disable cmdProx. Switching the mode
    // and back restarts from the first row and shows that debit again. For a student whose debits
    // are all paid, choosing optBaixa disables it and Frame2 stays hidden.
    void baixaSearchesOnFromTheFirstRow() {
        debito(*fx, 7, QStringLiteral("mensalidade"), 10000);
        debito(*fx, 8, QStringLiteral("de outro"), 7000);
        QVERIFY(mostraAluno(7));
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdProx"))->click();
            QVERIFY(!botao(w, QStringLiteral("cmdProx"))->isEnabled());
            opcao(w, QStringLiteral("optNovo"))->click();
            opcao(w, QStringLiteral("optBaixa"))->click();
            QVERIFY(opcao(w, QStringLiteral("optBaixa"))->isEnabled());
            QCOMPARE(boxes(w), QStringLiteral("01/03/2026|mensalidade|10/03/2026|100,00"));
            w->unload();
        });
        QVERIFY(mostraAluno(8));
        // The debit is marked paid after the student is shown, so it is the debit window's own
        // search that finds nothing unpaid.
        fx->exec(QStringLiteral("Update Debitos Set Pago = ? Where Rm = 8"), {true});
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            QVERIFY(!opcao(w, QStringLiteral("optBaixa"))->isEnabled());
            QVERIFY(!w->findChild<QWidget *>(QStringLiteral("Frame2"))->isVisible());
            w->unload();
        });
    }

    // A receipt of two copies is printed on one page in a single job; the debit is then marked
    // paid and the window closes.
    void receiptPrintsTwoCopiesThenSettles() {
        // The history keeps its surrounding spaces in the table, while the printed sentence shows
        // it trimmed.
        debito(*fx, 7, QStringLiteral(" mensalidade março "), 123450);
        debito(*fx, 7, QStringLiteral("material"), 3000);
        QVERIFY(mostraAluno(7));
        bool fechou = false;
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
            botao(w, QStringLiteral("cmdImprime"))->click();
            fechou = !w->isVisible();
        });
        QVERIFY(fechou);
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        // The RM is padded to four digits, and the date is written out from the fixed clock.
        const QList<QPair<QString, QPointF>> esperados = {
            {"R E C I B O", {81, 30}},
            {"Recebemos de Ana Lima, RM 0007 o valor de R$ 1.234,50, referente", {20, 50}},
            {"ao pagamento de mensalidade março nesta data.", {20, 58}},
            {"Zizidovo, 14 de dezembro de 2026.", {80, 78}},
            {QString(50, QLatin1Char('_')), {62, 101}},
        };
        for (const auto &[texto, onde] : esperados) {
            QList<QPointF> achados;
            for (const qv::PrintItem &i : job.items)
                if (i.kind == qv::PrintItem::Text && i.text == texto) {
                    achados << QPointF(i.x, i.y);
                    QCOMPARE(i.font, QStringLiteral("Times New Roman"));
                    QCOMPARE(i.size, 11.0);
                    QVERIFY(i.bold);
                }
            // Every expected text appears exactly twice, in Times New Roman 11 bold, with the
            // second copy 128 below the first.
            QCOMPARE(achados, QList<QPointF>({onde, onde + QPointF(0, 128)}));
        }
        // A line of forty '=' at y 116 separates the two copies.
        const qv::PrintItem *igual = job.findTextStarting(QString(40, QLatin1Char('=')));
        QVERIFY(igual);
        QCOMPARE(QPointF(igual->x, igual->y), QPointF(10, 116));
        QList<QPointF> logos;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Picture) logos << QPointF(i.x, i.y);
        // There is one logo per copy, and the two logos are 120 apart.
        QCOMPARE(logos, QList<QPointF>({{20, 0}, {20, 120}}));

        // Settling writes the full amount to VrPago and the fixed clock's date to DtPagto, and
        // leaves the history as stored.
        QCOMPARE(debitos(*fx).first(),
                 QStringLiteral("7|01/03/2026| mensalidade março |10/03/2026|123450|true|123450|14/12/2026"));
        // Reopening in baixa mode skips the settled debit and shows the next unpaid one.
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtHistorico"))->text(), QStringLiteral("material"));
            w->unload();
        });
    }

    // Both copies are dated in the city of the school record.
    void receiptDatedInTheSchoolsCity() {
        // The update has no Where, so every Empresa row gets the city.
        fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {QStringLiteral("São Carlos")});
        debito(*fx, 7, QStringLiteral("material"), 3000);
        QVERIFY(mostraAluno(7));
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            qv::FormsSeam::leaveControl(caixa(w, QStringLiteral("txtValor")));
            botao(w, QStringLiteral("cmdImprime"))->click();
        });
        QList<QPointF> datas;
        for (const qv::PrintItem &i : qv::PrinterSeam::lastJob().items)
            if (i.text == QStringLiteral("São Carlos, 14 de dezembro de 2026.")) datas << QPointF(i.x, i.y);
        // Both copies carry the date line, at 78 and 206, which is 128 apart.
        QCOMPARE(datas, QList<QPointF>({{80, 78}, {80, 206}}));
    }

    // failNext makes the next print fail. The window stays open, the only message is "Impressora
    // desligada." and the debit stays unpaid.
    void printerFailureLeavesTheDebitUnpaid() {
        debito(*fx, 7, QStringLiteral("mensalidade"), 10000);
        const QStringList antes = debitos(*fx);
        QVERIFY(mostraAluno(7));
        bool aberta = false;
        abre(QStringLiteral("Debitos"), [&](qv::FormWindow *w) {
            opcao(w, QStringLiteral("optBaixa"))->click();
            qv::PrinterSeam::failNext();
            botao(w, QStringLiteral("cmdImprime"))->click();
            aberta = w->isVisible();
            w->unload();
        });
        QVERIFY(aberta);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Impressora desligada.")});
        QCOMPARE(debitos(*fx), antes);
    }

    // With no student shown, showModal of Debitos returns false and the window gives a single
    // message.
    void withoutAStudentTheWindowDoesNotOpen() {
        QVERIFY(abre());
        QVERIFY(!qv::Forms::showModal(QStringLiteral("Debitos")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("Cadastro do aluno vazio.")});
    }

    // The student window still saves its student after the debit window has been open.
    void studentWindowStillSavesItsStudent() {
        // The city is typed in lower case. It is stored capitalised when the student window exits,
        // after the debit window has been opened and closed in between.
        Aluno *a = mostraAluno(7);
        QVERIFY(a);
        caixa(a, QStringLiteral("txtCidade"))->setText(QStringLiteral("limeira"));
        abre(QStringLiteral("Debitos"), [](qv::FormWindow *w) { w->close(); });
        acao(a, QStringLiteral("tlbSair"))->trigger();
        QCOMPARE(fx->scalar(QStringLiteral("Select Cidade From tblCadastro Where Rm = 7")).toString(),
                 QStringLiteral("Limeira"));
    }
};

QTEST_MAIN(TestDebitos)
#include "test_debitos.moc"
