// The installment card and its due-date generator: working-day dates by each rule, amounts in
// exact cents, the card created, shown, refused, cancelled, and opened from the student window.
#include "support/Janelas.h"
#include "support/Teclado.h"

#include "finance/Vencimentos.h"
#include "platform/windows/FormHelpers.h"
#include "platform/basics/Money.h"

#include <QGroupBox>

using namespace qvtest;
using qv::MessageBoxSeam;
using Vencimentos::Regra;

namespace {

// Box lookups by the card's control names; the index is zero-based, so vencimento(w, 0) reads
// txtVen_0, the first installment, and index 12 is the thirteenth box.
QGroupBox *quadro(QWidget *w, const char *nome) { return controle<QGroupBox>(w, QString::fromLatin1(nome)); }
QLineEdit *vencimento(QWidget *w, int i) { return caixa(w, QStringLiteral("txtVen_%1").arg(i)); }
QLineEdit *valor(QWidget *w, int i) { return caixa(w, QStringLiteral("txtVr_%1").arg(i)); }

// Generator input for gera, with defaults that each test overrides in part. With the defaults
// (working days, 12 installments, "350,1", day 05) novaFicha expects 07/02/2002 first. regra is a
// raw pointer that is not owned: callers with a computed name keep the QByteArray alive for the
// whole call. An empty regra ticks no option.
struct Geracao {
    const char *regra = "OptUteis";
    QString parcelas = QStringLiteral("12");
    QString valor = QStringLiteral("350,1");
    int mes = 1;   // 02 - fevereiro
    QString dia = QStringLiteral("05");
};

// What a box held replaced by a text typed key by key, the keys sent to its window as the window
// system delivers them.
void digitaEm(QLineEdit *box, const QString &texto) {
    // Delete is sent to the window and escreve names no widget, so both reach whichever control
    // holds focus; the box must hold it by then. Clearing with a key rather than setText lets the
    // box see the clearing as typed input.
    digitaNaJanela(box, QString());
    box->selectAll();
    QTest::keyClick(box->window()->windowHandle(), Qt::Key_Delete);
    escreve(texto);
}

// Fills the rule and count on the card and runs the generator with the amount, month and day.
void gera(qv::FormWindow *cartao, const Geracao &g, const std::function<void(qv::FormWindow *)> &depois = {}) {
    // With an empty name no option is touched, so the card's own state stands; the "sem regra" row
    // depends on this to get "Escolha a forma de pagamento.".
    if (*g.regra) opcao(cartao, QString::fromLatin1(g.regra))->setChecked(true);
    digitaEm(caixa(cartao, QStringLiteral("txtNParc")), g.parcelas);
    // The handler is registered before the click on cmdGera that opens VctoMens, so it is in place
    // when that window appears. It captures g and depois by reference, which only works because
    // the window opens and closes inside the click below.
    qv::FormsSeam::onModal(QStringLiteral("VctoMens"), [&](qv::FormWindow *v) {
        digitaEm(caixa(v, QStringLiteral("txtValor")), g.valor);
        // The month is a list index: 1 gives February dates in novaFicha and 2 gives March in
        // comoOUsuario.
        lista(v, QStringLiteral("cboMes"))->setCurrentIndex(g.mes);
        QComboBox *dia = lista(v, QStringLiteral("cboDia"));
        // findText returns -1 when the day is not in the list, as with "" in the "sem dia" row, so
        // no day is chosen and the generator asks for one.
        dia->setCurrentIndex(dia->findText(g.dia));
        botao(v, QStringLiteral("Command1"))->click();
        // Runs after Command1 with the generator still reachable. The refusal tests use it to see
        // whether the window stayed open and then close it so the click on cmdGera can return.
        if (depois) depois(v);
    });
    botao(cartao, QStringLiteral("cmdGera"))->click();
}

// For a year with no card the confirm button asks "Não há lançamentos. Criar nova ficha?", so
// callers queue the answer first; for a stored card nothing is asked.
void confirma(qv::FormWindow *cartao, const QString &ano) {
    lista(cartao, QStringLiteral("cboAno"))->setCurrentText(ano);
    botao(cartao, QStringLiteral("cmdConfirma"))->click();
}

// The card of 2002 made for the student and three installments generated on it.
void cartaoComTres(qv::FormWindow *cartao) {
    // Yes answers the new-card question, because the fresh folder has no 2002 card.
    MessageBoxSeam::queue(qv::mb::Yes);
    confirma(cartao, QStringLiteral("2002"));
    // Default rule, February, day 05: the three dates are 07/02, 07/03 and 05/04/2002, the fifth
    // working day of each month.
    Geracao g;
    g.parcelas = QStringLiteral("3");
    gera(cartao, g);
}

}  // namespace

// Each slot gets a fresh program folder, a fixed clock and student 121 shown, built in init and
// dropped in cleanup, so no card, holiday or open window carries over between tests.
class TestPrestacoes : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Counts every row of Mensalidades, for any student or year. The tests read 0 or 1 as "nothing
    // written" or "one card".
    int fichas() { return fx->scalar(QStringLiteral("Select Count(*) From Mensalidades")).toInt(); }
    // Inserts a holiday row; both the generator's rules skip these dates.
    void feriado(const QDate &d) {
        fx->exec(QStringLiteral("Insert Into Feriados (FerData, FerComemora) Values (?, ?)"), {d, QStringLiteral("Feriado")});
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // 20 January 2002 fixes the year the card opens on (2002) and the year list checked in
        // novaFicha.
        qv::Clock::setFixed(QDateTime(QDate(2002, 1, 20), QTime(10, 0)));
        aluno(*fx, 121, QStringLiteral("Maria"), QStringLiteral("Da Silva"));
        // The student window must be up: the card takes its name from it, and comoOUsuario opens
        // the card from its menu.
        QVERIFY(mostraAluno(121));
    }
    void cleanup() {
        // Windows are unloaded before the fixture goes, so none outlives the folder it was opened
        // on.
        descarregaTudo();
        fx.reset();
    }

    // Each row: rule, month, day, count, holidays and the expected dates. Under DiasUteis the day
    // counts working days. In March 2002 (1st a Friday) the 5th working day is the 7th. March has
    // 21 working days, so day 25 lands on 4 April. May 1 being a holiday makes the 5th working day
    // of May the 8th. Under DiasCorridos the calendar day moves forward to the next working day:
    // Saturday 9 and Sunday 10 March both become 11 March. Holiday Friday 29 March gives 1 April,
    // or 2 April when 1 April is a holiday too. Day 30 in February becomes the 28th.
    void datas_data() {
        QTest::addColumn<int>("regra");
        QTest::addColumn<QDate>("mes");
        QTest::addColumn<int>("dia");
        QTest::addColumn<int>("parcelas");
        QTest::addColumn<QList<QDate>>("feriados");
        QTest::addColumn<QList<QDate>>("datas");
        const int uteis = int(Regra::DiasUteis), corridos = int(Regra::DiasCorridos);
        auto d = [](int a, int m, int dd) { return QDate(a, m, dd); };
        QTest::newRow("úteis, dia 05 de março") << uteis << d(2002, 3, 1) << 5 << 1 << QList<QDate>{} << QList<QDate>{d(2002, 3, 7)};
        QTest::newRow("úteis, dia 05 de outubro") << uteis << d(2002, 10, 1) << 5 << 1 << QList<QDate>{} << QList<QDate>{d(2002, 10, 7)};
        QTest::newRow("úteis, dia 11 de abril cai no domingo") << uteis << d(2002, 4, 1) << 11 << 1 << QList<QDate>{} << QList<QDate>{d(2002, 4, 15)};
        QTest::newRow("úteis, dia 25 passa para abril") << uteis << d(2002, 3, 1) << 25 << 1 << QList<QDate>{} << QList<QDate>{d(2002, 4, 4)};
        QTest::newRow("úteis, março de 2004") << uteis << d(2004, 3, 1) << 5 << 1 << QList<QDate>{} << QList<QDate>{d(2004, 3, 5)};
        QTest::newRow("úteis, feriado em 01/05") << uteis << d(2002, 5, 1) << 5 << 1 << QList<QDate>{d(2002, 5, 1)} << QList<QDate>{d(2002, 5, 8)};
        QTest::newRow("corridos, sábado dia 09") << corridos << d(2002, 3, 1) << 9 << 1 << QList<QDate>{} << QList<QDate>{d(2002, 3, 11)};
        QTest::newRow("corridos, domingo dia 10") << corridos << d(2002, 3, 1) << 10 << 1 << QList<QDate>{} << QList<QDate>{d(2002, 3, 11)};
        QTest::newRow("corridos, virada do ano") << corridos << d(2002, 12, 1) << 10 << 2 << QList<QDate>{} << QList<QDate>{d(2002, 12, 10), d(2003, 1, 10)};
        QTest::newRow("corridos, feriado na sexta") << corridos << d(2002, 3, 1) << 29 << 2 << QList<QDate>{d(2002, 3, 29)} << QList<QDate>{d(2002, 4, 1), d(2002, 4, 29)};
        QTest::newRow("corridos, feriado também na segunda") << corridos << d(2002, 3, 1) << 29 << 1 << QList<QDate>{d(2002, 3, 29), d(2002, 4, 1)} << QList<QDate>{d(2002, 4, 2)};
        QTest::newRow("corridos, dia 30 em fevereiro") << corridos << d(2002, 1, 1) << 30 << 2 << QList<QDate>{} << QList<QDate>{d(2002, 1, 30), d(2002, 2, 28)};
    }
    // Calls the generator directly, with no window; mes supplies only the year and month.
    void datas() {
        QFETCH(int, regra);
        QFETCH(QDate, mes);
        QFETCH(int, dia);
        QFETCH(int, parcelas);
        QFETCH(QList<QDate>, feriados);
        QFETCH(QList<QDate>, datas);
        // The generator takes holidays as a set.
        const QSet<QDate> f(feriados.begin(), feriados.end());
        QCOMPARE(Vencimentos::serie(Regra(regra), mes.year(), mes.month(), dia, parcelas, f), datas);
    }

    // A new card: twelve installments by working days from February, the amount in every box
    // read to the cent, the boxes after the count kept; stored when the window closes and shown
    // again by the next "&Confirma" at full height, with no question.
    void novaFicha() {
        // The year list is read inside the window and compared after it closes.
        QStringList anos;
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            QCOMPARE(rotulo(w, "lblNome")->text(), QStringLiteral("Maria"));
            for (int i = 0; i < lista(w, "cboAno")->count(); ++i) anos << lista(w, "cboAno")->itemText(i);
            // Before confirming, the card shows only the year and rule part; after generating it
            // grows to at least twips(5835) to show the installments.
            QCOMPARE(w->height(), twips(2175));
            // The answer is queued before the click because the question comes up during confirma.
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(w, QStringLiteral("2002"));
            QVERIFY(quadro(w, "fraForma")->isEnabled());
            QVERIFY(!quadro(w, "fraMens")->isVisible());
            // A date in the thirteenth box, one past the twelve installments generated next.
            vencimento(w, 12)->setText(QStringLiteral("15/01/03"));
            gera(w, {});
            QVERIFY(quadro(w, "fraMens")->isVisible());
            QVERIFY(w->height() >= twips(5835));
            // Each date is the fifth working day of its month. April 2002 starts on a Monday, so
            // its date is 05/04. "350,1" comes back in every box as 350,10.
            const QStringList esperadas{"07/02/2002", "07/03/2002", "05/04/2002", "07/05/2002", "07/06/2002",
                                        "05/07/2002", "07/08/2002", "06/09/2002", "07/10/2002", "07/11/2002",
                                        "06/12/2002", "07/01/2003"};
            for (int i = 0; i < 12; ++i) {
                QCOMPARE(vencimento(w, i)->text(), esperadas[i]);
                QCOMPARE(valor(w, i)->text(), QStringLiteral("350,10"));
            }
            // A date typed past the count is no installment of the card: the generator empties it.
            QVERIFY(vencimento(w, 12)->text().isEmpty());
            QVERIFY(valor(w, 12)->text().isEmpty());
            // On the office laptop, every date and amount shown whole.
            QCoreApplication::processEvents();
            // Fits a 1366-pixel-wide screen with room below for the taskbar.
            QVERIFY(w->frameGeometry().width() <= 1366 && w->frameGeometry().height() <= 728);
            for (QLineEdit *c : {vencimento(w, 0), valor(w, 0), vencimento(w, 11)})
                QVERIFY2(c->fontMetrics().horizontalAdvance(c->text()) + 8 <= c->width(), qPrintable(c->objectName()));
            // Closing is what stores the new card; the checks after abre read what it wrote.
            w->close();
        });
        QCOMPARE(anos, (QStringList{"1998", "1999", "2000", "2001", "2002", "2003"}));
        QCOMPARE(fichas(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select NPrest From Mensalidades Where RM = 121 And ano = 2002")).toInt(), 12);
        // Columns count from 1 and boxes from 0: txtVr_11 is stored as vr12, 35010 cents for
        // 350,10.
        QCOMPARE(fx->scalar(QStringLiteral("Select vr12 From Mensalidades")).value<qv::Money>(), qv::Money::fromCents(35010));
        // Box 12 was emptied by the generator, so column 13 stays null.
        QVERIFY(fx->scalar(QStringLiteral("Select Vcto13 From Mensalidades")).isNull());
        QVERIFY(fx->scalar(QStringLiteral("Select Vr13 From Mensalidades")).isNull());

        // Clearing the recorded texts lets the last check prove that reopening a stored card asks
        // nothing.
        MessageBoxSeam::clear();
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            QVERIFY(quadro(w, "fraMens")->isVisible() && quadro(w, "fraMens")->isEnabled());
            // On a stored card the rule part is disabled.
            QVERIFY(!quadro(w, "fraForma")->isEnabled());
            QVERIFY(w->height() >= twips(5835));
            QCOMPARE(vencimento(w, 0)->text(), QStringLiteral("07/02/2002"));
            QCOMPARE(valor(w, 0)->text(), QStringLiteral("350,10"));
            w->close();
        });
        QVERIFY(MessageBoxSeam::texts().isEmpty());
    }

    // The generator's amount as money is shown on every screen: once its box is left, thousands
    // marked and two decimals, at the box's right; the installments get it so, at their right.
    void valorDoGeradorComoDinheiro_data() {
        // The amount is typed into the generator box, the box is left, and its text is read.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("milhar sem os centavos") << "1234,5" << "1.234,50";
        QTest::newRow("inteiro") << "850" << "850,00";
        QTest::newRow("com os pontos") << "12.345,67" << "12.345,67";
    }
    void valorDoGeradorComoDinheiro() {
        QFETCH(QString, digitado);
        QFETCH(QString, mostrado);
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(w, QStringLiteral("2002"));
            Geracao g;
            g.parcelas = QStringLiteral("2");
            g.valor = digitado;
            QString noGerador;
            int alinhamento = 0;
            // The first run generates two installments with the amount; the second opening of the
            // generator only types, leaves the box and closes without Command1, so the installment
            // boxes keep the first run's amounts.
            gera(w, g);
            qv::FormsSeam::onModal(QStringLiteral("VctoMens"), [&](qv::FormWindow *v) {
                QLineEdit *c = caixa(v, QStringLiteral("txtValor"));
                digitaEm(c, digitado);
                // Leaving the control is what formats the typed amount.
                qv::FormsSeam::leaveControl(c);
                noGerador = c->text();
                // Only the horizontal bits are compared, so vertical alignment flags do not
                // matter.
                alinhamento = int(c->alignment() & Qt::AlignHorizontal_Mask);
                v->close();
            });
            botao(w, QStringLiteral("cmdGera"))->click();
            QCOMPARE(noGerador, mostrado);
            QCOMPARE(alinhamento, int(Qt::AlignRight));
            for (int i = 0; i < 2; ++i) {
                QCOMPARE(valor(w, i)->text(), mostrado);
                QCOMPARE(int(valor(w, i)->alignment() & Qt::AlignHorizontal_Mask), int(Qt::AlignRight));
            }
            w->close();
        });
    }

    void respostaNao() {
        bool fechou = false;
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            // A guarded pointer, because answering No may delete the window; the check covers both
            // a deleted and a hidden window.
            QPointer<qv::FormWindow> janela(w);
            MessageBoxSeam::queue(qv::mb::No);
            confirma(w, QStringLiteral("2002"));
            fechou = !janela || !janela->isVisible();
        });
        QVERIFY(fechou);
        // The question is the only message: refusing it shows nothing else.
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há lançamentos. Criar nova ficha?")});
        QCOMPARE(fichas(), 0);
    }

    void geradorRecusa_data() {
        QTest::addColumn<QString>("regra");
        QTest::addColumn<QString>("parcelas");
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QString>("mensagem");
        // The count must be a plain number from 1 to 13; a sign is refused even where toInt would
        // read it.
        QTest::newRow("14 parcelas") << "OptUteis" << "14" << "350" << "05" << "Número de parcelas deve estar entre 1 e 13.";
        QTest::newRow("nenhuma parcela") << "OptUteis" << "" << "350" << "05" << "Número de parcelas deve estar entre 1 e 13.";
        QTest::newRow("parcelas com sinal") << "OptUteis" << "-3" << "350" << "05" << "Número de parcelas deve estar entre 1 e 13.";
        QTest::newRow("zero parcelas") << "OptUteis" << "0" << "350" << "05" << "Número de parcelas deve estar entre 1 e 13.";
        QTest::newRow("sem dia") << "optCorridos" << "3" << "350" << "" << "Escolha o dia de pagamento.";
        QTest::newRow("valor com letras") << "OptUteis" << "3" << "abc" << "05" << "Valor inválido.";
        QTest::newRow("valor zero") << "OptUteis" << "3" << "0" << "05" << "Valor inválido.";
        // One cent more than the largest amount valorDigitado stores.
        QTest::newRow("valor além do que o campo guarda") << "OptUteis" << "3" << "922337203685477,59" << "05" << "Valor inválido.";
        QTest::newRow("sem regra") << "" << "3" << "350" << "05" << "Escolha a forma de pagamento.";
    }
    void geradorRecusa() {
        QFETCH(QString, regra);
        QFETCH(QString, parcelas);
        QFETCH(QString, valor);
        QFETCH(QString, dia);
        QFETCH(QString, mensagem);
        // The bytes must outlive gera, since Geracao holds only a pointer into them.
        const QByteArray nome = regra.toLatin1();
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(w, QStringLiteral("2002"));
            bool aberto = false;
            Geracao g;
            g.regra = nome.constData();
            g.parcelas = parcelas;
            g.valor = valor;
            g.dia = dia;
            gera(w, g, [&](qv::FormWindow *v) {
                // A refused input keeps the generator open: visible here means refused, not taken.
                aberto = v->isVisible();
                v->close();
            });
            QVERIFY(aberto);
            QCOMPARE(MessageBoxSeam::last().text, mensagem);
            // Nothing was generated, so the first date box is still empty.
            QVERIFY(vencimento(w, 0)->text().isEmpty());
            // Cancelling a card never stored writes nothing, and fichas() confirms it.
            botao(w, "cmdCancela")->click();
        });
        QCOMPARE(fichas(), 0);
    }

    // A count the generator refuses leaves no installments: closing stores no card, and the
    // student's card for the year is still to be made.
    void contagemRecusadaNaoGuardaFicha_data() {
        QTest::addColumn<QString>("parcelas");
        QTest::addColumn<bool>("gerar");
        QTest::newRow("99") << "99" << true;
        // "+3" reads as three to toInt, yet the generator refuses it.
        QTest::newRow("com sinal") << "+3" << true;
        QTest::newRow("zero") << "0" << true;
        // A valid count typed but never generated also leaves no installments to store.
        QTest::newRow("válida, sem gerar") << "3" << false;
    }
    void contagemRecusadaNaoGuardaFicha() {
        QFETCH(QString, parcelas);
        QFETCH(bool, gerar);
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(w, QStringLiteral("2002"));
            Geracao g;
            g.parcelas = parcelas;
            if (gerar) {
                gera(w, g, [](qv::FormWindow *v) { v->close(); });
                QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Número de parcelas deve estar entre 1 e 13."));
            } else {
                digitaEm(caixa(w, QStringLiteral("txtNParc")), parcelas);
            }
            // Closing with no installments is allowed and stores nothing.
            w->close();
        });
        QCOMPARE(fichas(), 0);
        MessageBoxSeam::clear();
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            // With no card stored the new-card question comes back; answering No closes the card.
            MessageBoxSeam::queue(qv::mb::No);
            confirma(w, QStringLiteral("2002"));
        });
        QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há lançamentos. Criar nova ficha?")});
    }

    // The count changed after the installments were made goes through the generator's rule
    // before the card is written; the window stays open until it does.
    void contagemMudadaDepoisDeGerar() {
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            cartaoComTres(w);
            QCOMPARE(vencimento(w, 2)->text(), QStringLiteral("05/04/2002"));
            // Each refused count blocks closing with the range message and leaves the window open
            // and nothing written.
            for (const QString &recusada : {QStringLiteral("99"), QStringLiteral("+3"), QStringLiteral("0")}) {
                digitaEm(caixa(w, QStringLiteral("txtNParc")), recusada);
                w->close();
                QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Número de parcelas deve estar entre 1 e 13."));
                QVERIFY(w->isVisible());
                QCOMPARE(fichas(), 0);
            }
            // Three matches the three generated installments, so this close stores the card.
            digitaEm(caixa(w, QStringLiteral("txtNParc")), QStringLiteral("3"));
            w->close();
        });
        QCOMPARE(fichas(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select NPrest From Mensalidades Where RM = 121 And ano = 2002")).toInt(), 3);
    }

    // A card stores as many installments as its count: a count changed after generating, or a
    // due date typed past it, is refused with a message and nothing is written; generating again
    // with the new count makes a card that agrees.
    void contagemConfereComParcelas_data() {
        QTest::addColumn<QString>("novaContagem");
        QTest::addColumn<int>("dataDigitadaEm");   // -1: none
        QTest::addColumn<int>("datas");
        QTest::newRow("5 depois de gerar 3") << "5" << -1 << 3;
        QTest::newRow("2 depois de gerar 3") << "2" << -1 << 3;
        // Count unchanged at 3 but a date in box 3, the fourth: 3 installments against 4 filled
        // dates.
        QTest::newRow("4ª parcela digitada") << "3" << 3 << 4;
    }
    void contagemConfereComParcelas() {
        QFETCH(QString, novaContagem);
        QFETCH(int, dataDigitadaEm);
        QFETCH(int, datas);
        // The count as a number, for the message and the stored NPrest.
        const int n = novaContagem.toInt();
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            cartaoComTres(w);
            digitaEm(caixa(w, QStringLiteral("txtNParc")), novaContagem);
            if (dataDigitadaEm >= 0) digitaEm(vencimento(w, dataDigitadaEm), QStringLiteral("05/05/2002"));
            w->close();
            QCOMPARE(MessageBoxSeam::last().text,
                     QStringLiteral("A ficha tem %1 parcelas e %2 vencimentos preenchidos. Gere as parcelas de novo ou "
                                    "corrija o Nº de parcelas.")
                         .arg(n)
                         .arg(datas));
            QVERIFY(w->isVisible());
            QCOMPARE(fichas(), 0);
            Geracao g;
            g.parcelas = novaContagem;
            // Generating again with the new count fills exactly that many boxes and empties those
            // past it, so the next close agrees.
            gera(w, g);
            w->close();
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(fichas(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select NPrest From Mensalidades")).toInt(), n);
        // Each "Is Not Null" adds 1, so the sum counts the filled dates among the first six
        // columns; no row uses more than five.
        QCOMPARE(fx->scalar(QStringLiteral("Select (Vcto1 Is Not Null) + (Vcto2 Is Not Null) + (Vcto3 Is Not Null) + "
                                           "(Vcto4 Is Not Null) + (Vcto5 Is Not Null) + (Vcto6 Is Not Null) "
                                           "From Mensalidades"))
                     .toInt(),
                 n);
    }

    // On a stored card the count cannot be typed: a due date typed past it, or one of its own
    // emptied, is refused; the card stays as stored.
    void fichaGuardadaConfereComParcelas() {
        // A stored 2002 card with two installments of 100. confirma asks nothing because the card
        // exists.
        fx->exec(QStringLiteral("Insert Into Mensalidades (RM, NPrest, ano, Vcto1, vr1, Vcto2, vr2) "
                                "Values (121, 2, 2002, ?, 100, ?, 100)"),
                 {QDate(2002, 2, 7), QDate(2002, 3, 7)});
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            // Index 2 adds a third date, 3 filled against 2; index 1 empties the second, 1 filled.
            // After each refusal the box is put back as stored.
            for (int i : {2, 1}) {
                digitaEm(vencimento(w, i), i == 2 ? QStringLiteral("07/04/2002") : QString());
                w->close();
                QCOMPARE(MessageBoxSeam::last().text,
                         QStringLiteral("A ficha tem 2 parcelas e %1 vencimentos preenchidos. Corrija os vencimentos.")
                             .arg(i == 2 ? 3 : 1));
                QVERIFY(w->isVisible());
                digitaEm(vencimento(w, i), i == 2 ? QString() : QStringLiteral("07/03/2002"));
            }
            w->close();
            QVERIFY(!w->isVisible());
        });
        // Exactly one row still has two installments, with the second date kept and no third.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Mensalidades Where NPrest = 2 And Vcto2 Is Not Null "
                                           "And Vcto3 Is Null")).toInt(),
                 1);
    }

    // A box that is no date or amount names its installment; nothing is written and the window
    // stays open with the boxes as typed.
    void caixaInvalida() {
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            cartaoComTres(w);
            // No 31 February exists: the message names the third installment, index 2.
            digitaEm(vencimento(w, 2), QStringLiteral("31/02/02"));
            w->close();
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Data inválida na 3ª parcela."));
            QVERIFY(w->isVisible());
            QCOMPARE(vencimento(w, 2)->text(), QStringLiteral("31/02/02"));
            // The box takes year 0999 as typed; only the close refuses it.
            digitaEm(vencimento(w, 2), QStringLiteral("05/04/0999"));
            QCOMPARE(vencimento(w, 2)->text(), QStringLiteral("05/04/0999"));
            w->close();
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Data inválida na 3ª parcela."));
            QVERIFY(w->isVisible());
            digitaEm(vencimento(w, 2), QStringLiteral("05/04/02"));
            // Index 1 is the second installment, which the message names.
            digitaEm(valor(w, 1), QStringLiteral("dez"));
            w->close();
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Valor inválido na 2ª parcela."));
            QCOMPARE(fichas(), 0);
            digitaEm(valor(w, 1), QStringLiteral("10"));
            w->close();
        });
        QCOMPARE(fichas(), 1);
        // The corrected "10" is stored as 1000 cents.
        QCOMPARE(fx->scalar(QStringLiteral("Select vr2 From Mensalidades")).value<qv::Money>(), qv::Money::fromCents(1000));
    }

    // An amount typed key by key into an installment of a stored card: 0 or less (also what
    // rounds to 0) names the installment and writes nothing; the largest amount the field keeps
    // is typed, stored and shown whole. A zero stored earlier and left as shown is not refused.
    void valorDigitado_data() {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<qint64>("centavos");   // -1: refused
        // -1 marks a refused amount; "0,001" rounds to zero and is refused like zero.
        QTest::newRow("negativo") << "-5" << qint64(-1);
        QTest::newRow("menos de meio centavo") << "0,001" << qint64(-1);
        QTest::newRow("zero") << "0,00" << qint64(-1);
        QTest::newRow("um centavo") << "0,01" << qint64(1);
        // The largest amount stored: 922.337.203.685.477,58 is 92233720368547758 cents.
        QTest::newRow("o maior que o campo guarda") << "922.337.203.685.477,58" << qint64(92233720368547758);
    }
    void valorDigitado() {
        QFETCH(QString, digitado);
        QFETCH(qint64, centavos);
        // vr1 stored as 0 and left as shown: the close must not refuse it.
        fx->exec(QStringLiteral("Insert Into Mensalidades (RM, NPrest, ano, Vcto1, vr1, Vcto2, vr2) "
                                "Values (121, 2, 2002, ?, 0, ?, 100)"),
                 {QDate(2002, 2, 7), QDate(2002, 3, 7)});
        auto vr2 = [&] { return fx->scalar(QStringLiteral("Select vr2 From Mensalidades")).value<qv::Money>(); };
        QString mensagem;
        bool aberta = false;
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            QLineEdit *c = valor(w, 1);
            // Focus and select-all make the typed keys replace the box's text.
            c->setFocus();
            c->selectAll();
            QTest::keyClicks(c, digitado);
            // The box takes every key as typed; any refusal comes only when closing.
            QCOMPARE(c->text(), digitado);
            w->close();
            aberta = w->isVisible();
            // All recorded texts are joined, so a refusal must come with exactly one message and a
            // success with none.
            mensagem = MessageBoxSeam::texts().join(QLatin1Char('|'));
            if (aberta) {
                QCOMPARE(c->text(), digitado);
                // A refused close left the stored amount at 100. Setting "100" lets the second
                // close succeed and leave the window.
                QCOMPARE(vr2(), qv::Money::fromCents(10000));
                c->setText(QStringLiteral("100"));
                w->close();
            }
        });
        if (centavos < 0) {
            QVERIFY(aberta);
            QCOMPARE(mensagem, QStringLiteral("Valor inválido na 2ª parcela."));
            QCOMPARE(vr2(), qv::Money::fromCents(10000));
            return;
        }
        QVERIFY(!aberta);
        QCOMPARE(mensagem, QString());
        QCOMPARE(vr2(), qv::Money::fromCents(centavos));
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            // The stored maximum comes back through Money's own text, whole.
            QCOMPARE(valor(w, 1)->text(), qv::Money::fromCents(centavos).toString());
            w->close();
        });
    }

    // "&Cancela": a paid installment asks first; the card is deleted; a new card not yet stored
    // leaves nothing behind.
    void cancela() {
        // A 2002 card with its first installment paid, and a 2003 card that must survive the
        // cancels.
        fx->exec(QStringLiteral("Insert Into Mensalidades (RM, NPrest, ano, Vcto1, vr1, pg1) Values (121, 1, 2002, ?, 100, ?)"),
                 {QDate(2002, 2, 7), true});
        fx->exec(QStringLiteral("Insert Into Mensalidades (RM, NPrest, ano) Values (121, 1, 2003)"));
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            // Check3 shows pg1; comoOUsuario ticks Check4 for pg2.
            QVERIFY(controle<QCheckBox>(w, QStringLiteral("Check3"))->isChecked());
            // No keeps the card and the window; Yes then deletes it, so the question is recorded
            // twice before "Ficha cancelada!".
            MessageBoxSeam::queue(qv::mb::No);
            botao(w, "cmdCancela")->click();
            QVERIFY(w->isVisible());
            MessageBoxSeam::queue(qv::mb::Yes);
            botao(w, "cmdCancela")->click();
        });
        QCOMPARE(MessageBoxSeam::texts(), (QStringList{"Esta ficha tem parcelas pagas. Cancelar assim mesmo?",
                                                       "Esta ficha tem parcelas pagas. Cancelar assim mesmo?",
                                                       "Ficha cancelada!"}));
        QCOMPARE(fichas(), 1);
        MessageBoxSeam::clear();
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            MessageBoxSeam::queue(qv::mb::Yes);
            // 2004 has no card: Yes makes a new one in the window only, and cancelling it reports
            // success with nothing to delete.
            confirma(w, QStringLiteral("2004"));
            botao(w, "cmdCancela")->click();
        });
        QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Ficha cancelada!"));
        QCOMPARE(fichas(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select ano From Mensalidades")).toInt(), 2003);
    }

    // Another copy stored this student's card for the year first: nothing is written.
    void fichaDeOutraCopia() {
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(w, QStringLiteral("2002"));
            Geracao g;
            g.parcelas = QStringLiteral("2");
            gera(w, g);
            // The row is inserted between generating and closing, as another copy would store it.
            fx->exec(QStringLiteral("Insert Into Mensalidades (RM, NPrest, ano) Values (121, 5, 2002)"));
            w->close();
        });
        QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Já existe ficha deste aluno para 2002."));
        QCOMPARE(fichas(), 1);
        // The other copy's card is kept as it was written: five installments.
        QCOMPARE(fx->scalar(QStringLiteral("Select NPrest From Mensalidades")).toInt(), 5);
    }

    void semAnoOuSemAluno() {
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            // The card opens on the clock's year; a list left without a year is refused.
            QCOMPARE(lista(w, "cboAno")->currentText(), QStringLiteral("2002"));
            // Index -1 leaves the year list with no selection.
            lista(w, "cboAno")->setCurrentIndex(-1);
            botao(w, "cmdConfirma")->click();
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Escolha o ano."));
            w->close();
        });
        // With the student window unloaded the card has no student to read.
        descarregaTudo();
        abre(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Cadastro do aluno vazio."));
            w->close();
        });
        QCOMPARE(fichas(), 0);
    }

    // As the office works: from the student shown, "Mensalidades", a card by each rule with a
    // holiday recorded, one installment ticked as paid, then reopened and cancelled.
    void comoOUsuario_data() {
        QTest::addColumn<QString>("regra");
        QTest::newRow("dias úteis") << "OptUteis";
        QTest::newRow("dias corridos") << "optCorridos";
    }
    void comoOUsuario() {
        QFETCH(QString, regra);
        const QByteArray nome = regra.toLatin1();
        feriado(QDate(2002, 4, 1));
        feriado(QDate(2002, 5, 1));
        // The student window shown in init; its menu opens the card modally, so the handler is
        // registered before the trigger.
        Aluno *a = qv::Forms::find<Aluno>(QStringLiteral("Aluno"));
        QAction *item = acao(a, QStringLiteral("mnuPrest"));
        QVERIFY(item->isEnabled());
        QList<QDate> datas;
        qv::FormsSeam::onModal(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            MessageBoxSeam::queue(qv::mb::Yes);
            confirma(w, QStringLiteral("2002"));
            Geracao g;
            g.regra = nome.constData();
            // March and day 01, with 1 April and 1 May as holidays: both rules give 1 March and
            // then 2 April.
            g.mes = 2;
            g.dia = QStringLiteral("01");
            gera(w, g);
            for (int i = 0; i < 12; ++i) datas << qv::parseDate(vencimento(w, i)->text());
            // Check4 marks the second installment as paid, stored as pg2.
            controle<QCheckBox>(w, QStringLiteral("Check4"))->setChecked(true);
            w->close();
        });
        item->trigger();
        QCOMPARE(datas.size(), 12);
        for (const QDate &d : datas) {
            QVERIFY2(d.dayOfWeek() <= 5 && d != QDate(2002, 4, 1) && d != QDate(2002, 5, 1), qPrintable(d.toString()));
        }
        QCOMPARE(datas.first(), QDate(2002, 3, 1));
        QCOMPARE(datas.at(1), QDate(2002, 4, 2));
        QVERIFY(fx->scalar(QStringLiteral("Select pg2 From Mensalidades")).toBool());
        qv::FormsSeam::onModal(QStringLiteral("Prestacoes"), [&](qv::FormWindow *w) {
            confirma(w, QStringLiteral("2002"));
            // The card is stored, so confirma asks nothing; Yes answers the paid-installment
            // question.
            MessageBoxSeam::queue(qv::mb::Yes);
            botao(w, "cmdCancela")->click();
        });
        item->trigger();
        // The first opening asked the new-card question; the second asked about the paid
        // installment and reported the cancel.
        QCOMPARE(MessageBoxSeam::texts(), (QStringList{"Não há lançamentos. Criar nova ficha?",
                                                       "Esta ficha tem parcelas pagas. Cancelar assim mesmo?",
                                                       "Ficha cancelada!"}));
        QCOMPARE(fichas(), 0);
    }
};

QTEST_MAIN(TestPrestacoes)
#include "test_prestacoes.moc"
