// The bank-slip batch: due days, the batch of a class, bar codes, the slips printed, the slip
// message, and two running copies each with a batch of its own.
#include "BoletosTeste.h"

#include "finance/Boletos.h"
#include "finance/frmServicos.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Money.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"
#include "support/Pages.h"

#include <QPlainTextEdit>
#include <QTableView>
#include <QSysInfo>

using namespace boletos;
using qv::DataGridSeam;
using qv::MessageBoxSeam;
using qv::PrinterSeam;

class TestFrmServicos : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    void maria() {
        pagante(*fx, {121, QStringLiteral("Maria"), QStringLiteral("Da Silva"), kTurma, QStringLiteral("07")});
    }
    // Seven paying students of the class, due day 05.
    void seteAlunos() {
        for (int i = 1; i <= 7; ++i)
            pagante(*fx, {200 + i, QStringLiteral("Aluno%1").arg(i), QStringLiteral("Teste"), kTurma,
                          QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'))});
    }
    // The payment place of the delivered school record.
    const QString pagavel = QStringLiteral("Pagável  no Nome do Colégio  ou");
    // The top lines of a job's slips, page by page.
    QList<QPair<int, double>> topos(const qv::PrintJob &job) {
        QList<QPair<int, double>> t;
        for (const qv::PrintItem &it : job.items)
            if (it.text.startsWith(QStringLiteral("Pagável  no "))) t.append({it.page, it.y});
        return t;
    }
    // The class's slips of day 5, third installment, printed as the office does.
    void imprimeLoteDoDia5() {
        PrinterSeam::clear();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"), QStringLiteral("3"));
            botao(w, "cmdImprime")->click();
            w->unload();
        });
    }
    int tabelasDeLote() {
        return fx->scalar(QStringLiteral("Select Count(*) From sqlite_master Where name Like 'CtrlCB%'")).toInt();
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        qv::Clock::setFixed(QDateTime(QDate(2026, 4, 14), QTime(9, 0)));
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        turma(*fx, 4, QStringLiteral("6ª Série A"), 0);
    }
    void cleanup() {
        descarregaTudo();
        qv::RunningCopySeam::release();
        fx.reset();
    }

    // Every class's days, two digits, each once, in the order first met by ascending RM.
    void diasDeVencimento() {
        pagante(*fx, {10, QStringLiteral("A"), QStringLiteral("A"), kTurma, QStringLiteral("01"), QStringLiteral("Ativo"), true, QStringLiteral("10")});
        pagante(*fx, {11, QStringLiteral("B"), QStringLiteral("B"), rotulo(4, QStringLiteral("6ª Série A")), QStringLiteral("01"), QStringLiteral("Ativo"), true, QStringLiteral("5")});
        pagante(*fx, {12, QStringLiteral("C"), QStringLiteral("C"), kTurma, QStringLiteral("02"), QStringLiteral("Ativo"), true, QStringLiteral("10")});
        pagante(*fx, {13, QStringLiteral("D"), QStringLiteral("D"), kTurma, QStringLiteral("03"), QStringLiteral("Ativo"), true, QStringLiteral("20")});
        pagante(*fx, {14, QStringLiteral("E"), QStringLiteral("E"), kTurma, QStringLiteral("04"), QStringLiteral("Ativo"), false, QStringLiteral("7")});
        pagante(*fx, {15, QStringLiteral("F"), QStringLiteral("F"), kTurma, QStringLiteral("05"), QStringLiteral("Ativo"), true, QStringLiteral("8"), 0});
        pagante(*fx, {16, QStringLiteral("G"), QStringLiteral("G"), QString(), QStringLiteral("06"), QStringLiteral("Ativo"), true, QStringLiteral("9")});
        QStringList dias;
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            QCOMPARE(lista(w, "cboDia")->count(), 0);
            QComboBox *t = lista(w, "cboTurma");
            QCOMPARE(t->itemText(0), kTurma);
            t->setCurrentIndex(1);
            for (int i = 0; i < lista(w, "cboDia")->count(); ++i) dias << lista(w, "cboDia")->itemText(i);
            w->unload();
        });
        QCOMPARE(dias, (QStringList{"10", "05", "20"}));
    }

    // One student of the class enters; those with no roll number, transferred, without the slip
    // flag, with fee 0, or under a label differing in case stay out. A second "&OK" replaces the
    // batch, and "Troca Turma" empties it and frees the choices.
    void loteDaTurma() {
        maria();
        pagante(*fx, {122, QStringLiteral("Sem"), QStringLiteral("Numero"), kTurma, QString()});
        pagante(*fx, {123, QStringLiteral("Trans"), QStringLiteral("Ferido"), kTurma, QStringLiteral("02"), QStringLiteral("Transf")});
        pagante(*fx, {124, QStringLiteral("Sem"), QStringLiteral("Boleto"), kTurma, QStringLiteral("03"), QStringLiteral("Ativo"), false});
        pagante(*fx, {125, QStringLiteral("Sem"), QStringLiteral("Mensalidade"), kTurma, QStringLiteral("04"), QStringLiteral("Ativo"), true, QStringLiteral("5"), 0});
        pagante(*fx, {126, QStringLiteral("Outra"), QStringLiteral("Caixa"), QStringLiteral("03 - 5ª série a"), QStringLiteral("05")});
        pagante(*fx, {127, QStringLiteral("Outro"), QStringLiteral("Dia"), kTurma, QStringLiteral("06"), QStringLiteral("Ativo"), true, QStringLiteral("10")});
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            lista(w, "cboTurma")->setCurrentIndex(0);
            for (int vez = 0; vez < 2; ++vez) {
                montaLote(w, kTurma, QStringLiteral("05"));
                QCOMPARE(DataGridSeam::rowCount(grade(w)), 1);
                QCOMPARE(linha(w, 0), (QStringList{"121", "Maria Da Silva", "01", "350,10", ""}));
            }
            QCOMPARE(qobject_cast<frmServicos *>(w)->vencimentoBoleto(), QStringLiteral("05/04/2026"));
            QVERIFY(!lista(w, "cboTurma")->isEnabled());
            QVERIFY(!lista(w, "cboDia")->isEnabled());
            QVERIFY(!lista(w, "cboMensN")->isEnabled());
            acao(w, "mnuTroca")->trigger();
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 0);
            QVERIFY(lista(w, "cboTurma")->isEnabled() && lista(w, "cboDia")->isEnabled());
            QCOMPARE(lista(w, "cboTurma")->currentText(), kTurma);

            lista(w, "cboTurma")->setEditText(QString());
            botao(w, "cmdInsere")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Turma inválida!")});
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 0);
            w->unload();
        });
    }

    // "&OK" without a whole installment number builds nothing and leaves the choices open; with
    // one, the batch is built.
    void semNumeroDaMensalidade_data() {
        QTest::addColumn<QString>("numero");
        QTest::newRow("vazio") << "";
        QTest::newRow("brancos") << "  ";
        QTest::newRow("zero") << "0";
        QTest::newRow("letras") << "abc";
    }
    void semNumeroDaMensalidade() {
        QFETCH(QString, numero);
        maria();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"), numero);
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Nº da mensalidade inválido! Escolha na lista ou digite um "
                                                                 "número inteiro a partir de 1.")});
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 0);
            QVERIFY(lista(w, "cboMensN")->isEnabled() && lista(w, "cboTurma")->isEnabled());
            montaLote(w, kTurma, QStringLiteral("05"), QStringLiteral("2"));
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 1);
            QCOMPARE(MessageBoxSeam::texts().size(), 1);
            w->unload();
        });
    }

    // A code read by a scanner, or the typed line with or without its dots and blanks, goes
    // whole from the box into the batch.
    void codigoInteiro_data() {
        QTest::addColumn<QString>("codigo");
        QTest::newRow("código de barras") << "03399876500000350109001234567890123456789012";
        QTest::newRow("linha digitável") << "03399001234567890123456789012345678901234567890";
        QTest::newRow("linha com pontos") << "03399.00123 45678.901234 56789.012345 6 78901234567890";
    }
    void codigoInteiro() {
        QFETCH(QString, codigo);
        maria();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            montaLote(w, kTurma, QStringLiteral("05"));
            QLineEdit *cod = caixa(w, "txtCodBarras");
            QTest::keyClicks(cod, codigo);
            QCOMPARE(cod->text(), codigo);
            QTest::keyClick(cod, Qt::Key_Return);
            QCOMPARE(linha(w, 0).at(4), codigo);
            QCOMPARE(fx->scalar(QStringLiteral("Select CodBarras From %1").arg(Boletos::tabelaDoLote())).toString(),
                     codigo);
            QVERIFY(MessageBoxSeam::texts().isEmpty());
            w->unload();
        });
    }

    // The payment place names the school of the school record; an empty name leaves the slip's
    // own.
    void pagavelNaEscola_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("texto");
        QTest::newRow("do cadastro") << "Colégio São José" << "Pagável  no Colégio São José  ou";
        QTest::newRow("feminino") << "Escola Santa Luzia" << "Pagável  na Escola Santa Luzia  ou";
        QTest::newRow("sem nome") << "" << "Pagável  no Colégio Pelvarindo  ou";
    }
    void pagavelNaEscola() {
        QFETCH(QString, nome);
        QFETCH(QString, texto);
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?"), {nome});
        maria();
        PrinterSeam::clear();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"));
            botao(w, "cmdImprime")->click();
            w->unload();
        });
        const qv::PrintItem *it = PrinterSeam::lastJob().findText(texto);
        QVERIFY(it);
        QCOMPARE(QPointF(it->x, it->y), QPointF(40, 20));
        QVERIFY(it->bold && it->size == 10);
    }

    // The office moves the slips by the setting.
    void passoDaConfiguracao() {
        // The office's own pitch may put the third slip's last line past the printable area:
        // that is its choice, so the page check is left out here.
        fx->dontCheckPrints();
        seteAlunos();
        qv::Settings::setValue(QStringLiteral("Boleto/Passo"), 99);
        PrinterSeam::clear();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"));
            botao(w, "cmdImprime")->click();
            w->unload();
        });
        QCOMPARE(topos(PrinterSeam::lastJob()),
                 (QList<QPair<int, double>>{{1, 20}, {1, 119}, {1, 218}, {2, 20}, {2, 119}, {2, 218}, {3, 20}}));
    }

    void vencimento_data() {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QDate>("hoje");
        QTest::addColumn<QString>("data");
        QTest::newRow("dia do mês") << "05" << QDate(2026, 4, 14) << "05/04/2026";
        QTest::newRow("31 em abril") << "31" << QDate(2026, 4, 14) << "30/04/2026";
        QTest::newRow("30 em fevereiro bissexto") << "30" << QDate(2028, 2, 3) << "29/02/2028";
        QTest::newRow("31 em fevereiro") << "31" << QDate(2026, 2, 3) << "28/02/2026";
    }
    void vencimento() {
        QFETCH(QString, dia);
        QFETCH(QDate, hoje);
        QFETCH(QString, data);
        QCOMPARE(Boletos::vencimento(dia, hoje), data);
    }

    // The batch grid shows each fee as money is shown on every screen, at the column's right.
    void valorNaGrade_data() {
        QTest::addColumn<double>("mensalidade");
        QTest::addColumn<QString>("mostrado");
        QTest::newRow("milhar") << 1050.0 << "1.050,00";
        QTest::newRow("centavos") << 350.1 << "350,10";
        QTest::newRow("o maior da ficha") << 99999.99 << "99.999,99";
    }
    void valorNaGrade() {
        QFETCH(double, mensalidade);
        QFETCH(QString, mostrado);
        Pagante p{121, QStringLiteral("Maria"), QStringLiteral("Da Silva")};
        p.mensalidade = mensalidade;
        pagante(*fx, p);
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            lista(w, "cboTurma")->setCurrentIndex(0);
            montaLote(w, kTurma, QStringLiteral("05"));
            QCOMPARE(linha(w, 0).value(3), mostrado);
            const QAbstractItemModel *m = grade(w)->view()->model();
            QCOMPARE(m->index(0, 3).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, int(Qt::AlignRight));
            w->unload();
        });
    }

    void valorEmCentavos_data() {
        QTest::addColumn<QVariant>("mensalidade");
        QTest::addColumn<QString>("valor");
        QTest::newRow("single") << QVariant(double(350.1f)) << "350,10";
        QTest::newRow("dinheiro") << QVariant::fromValue(qv::Money::fromCents(123450)) << "1234,50";
        QTest::newRow("meio centavo") << QVariant(0.005) << "0,01";
    }
    void valorEmCentavos() {
        QFETCH(QVariant, mensalidade);
        QFETCH(QString, valor);
        QCOMPARE(Boletos::valorDoBoleto(mensalidade), valor);
    }

    // A scan ends with Enter and fills the next row once; leaving an empty box stores an empty
    // code and moves on; leaving it after the last row sends the focus to the print button.
    void codigosDeBarras() {
        seteAlunos();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            montaLote(w, kTurma, QStringLiteral("05"));
            QLineEdit *cod = caixa(w, "txtCodBarras");
            QVERIFY(cod->hasFocus());
            QTest::keyClicks(cod, QStringLiteral("11111"));
            QTest::keyClick(cod, Qt::Key_Return);
            QTest::keyClicks(cod, QStringLiteral("22222"));
            QTest::keyClick(cod, Qt::Key_Return);
            QCOMPARE(linha(w, 0).at(4), QStringLiteral("11111"));
            QCOMPARE(linha(w, 1).at(4), QStringLiteral("22222"));
            QCOMPARE(linha(w, 2).at(4), QString());
            QVERIFY(cod->text().isEmpty() && cod->hasFocus());
            for (int i = 2; i < 7; ++i) qv::FormsSeam::leaveControl(cod);
            QCOMPARE(qobject_cast<frmServicos *>(w)->linhaBarras(), 7);
            QVERIFY(cod->hasFocus());
            qv::FormsSeam::leaveControl(cod);
            QVERIFY(botao(w, "cmdImprime")->hasFocus());
            QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 7);
            w->unload();
        });
    }

    // The guardian's line at its longest (a name of 46 capitals, as old data or another program
    // keeps it, the CPF and an RG of 15) stays on the sheet.
    void responsavelMaisLongoNaFolha() {
        seteAlunos();
        fx->exec(QStringLiteral("Update tblCadastro Set RespFin = ?, Rg_fin = ? Where Rm = 201"),
                 {QStringLiteral("MARIA APARECIDA CONCEIÇÃO VASCONCELOS MEDEIROS"), QStringLiteral("123.456.789-012")});
        imprimeLoteDoDia5();
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const QStringList fora = itemsOutsidePrintableArea(PrinterSeam::lastJob());
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));
    }

    // Seven slips on three sheets; every field of a slip in its place, every line of a sheet's
    // three slips inside the printable area.
    void impressaoDoLote() {
        seteAlunos();
        imprimeLoteDoDia5();
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 3);
        QCOMPARE(topos(job), (QList<QPair<int, double>>{{1, 20}, {1, 116}, {1, 212}, {2, 20}, {2, 116}, {2, 212}, {3, 20}}));
        const QStringList fora = itemsOutsidePrintableArea(job);
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join(QLatin1Char('\n'))));

        const double T = 116;
        auto em = [&](const QString &texto) -> QPair<double, double> {
            for (const qv::PrintItem &it : job.items)
                if (it.page == 1 && it.text == texto && it.y >= T && it.y < T + 96) {
                    if (it.font != QStringLiteral("Times New Roman") || it.size != 10 || !it.bold) return {-1, -1};
                    return {it.y, it.x};
                }
            return {-2, -2};
        };
        using P = QPair<double, double>;
        QCOMPARE(em(pagavel), P(T, 40));
        QCOMPARE(em(QStringLiteral("em qualquer agência bancária até o vencimento.")), P(T + 5, 40));
        QCOMPARE(em(QStringLiteral("05/04/2026")), P(T + 5, 150));
        QCOMPARE(em(QStringLiteral("3ª Mensalidade")), P(T + 15, 50));
        QCOMPARE(em(QStringLiteral("Real")), P(T + 24, 57));
        QCOMPARE(em(QStringLiteral("350,10")), P(T + 24, 165));
        QCOMPARE(em(QStringLiteral("Após o vencimento pagar somente nas agências do Unibanco S.A.,")), P(T + 34, 20));
        QCOMPARE(em(QStringLiteral("com multa de 2% + Juros de 0,33% ao dia.")), P(T + 39, 20));
        QCOMPARE(em(QStringLiteral("Aluno2 Teste")), P(T + 54, 20));
        QCOMPARE(em(QStringLiteral("João Souza        -   CPF: 123.456.789-01    -  RG:12.345.678-9")), P(T + 69, 20));
        QVERIFY(MessageBoxSeam::texts().isEmpty());
    }

    // A row added in the grid prints like the others; an RM that is no student stops the print
    // before anything is printed.
    void linhaDigitadaNaGrade() {
        maria();
        PrinterSeam::clear();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"));
            QVERIFY(DataGridSeam::typeIntoNewRow(grade(w), 0, QStringLiteral("999")));
            QVERIFY(DataGridSeam::typeInto(grade(w), 1, 1, QStringLiteral("Avulso Qualquer")));
            botao(w, "cmdImprime")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Aluno não localizado: RM 999.")});
            QVERIFY(PrinterSeam::jobs().isEmpty());
            pagante(*fx, {999, QStringLiteral("Avulso"), QStringLiteral("Qualquer"), rotulo(4, QStringLiteral("6ª Série A"))});
            botao(w, "cmdImprime")->click();
            w->unload();
        });
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QVERIFY(job.findText(QStringLiteral("Avulso Qualquer")));
        QCOMPARE(job.findText(QStringLiteral("Avulso Qualquer"))->y, 116.0 + 54);
        QVERIFY(job.findText(QStringLiteral("1ª Mensalidade")));
    }

    void loteVazioEImpressoraDesligada() {
        maria();
        PrinterSeam::clear();
        bool fechou = false;
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            botao(w, "cmdImprime")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Não há dados ativos.")});
            acao(w, "mnuIndivi")->trigger();
            QCOMPARE(MessageBoxSeam::texts().size(), 2);
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Não há dados ativos."));
            montaLote(w, kTurma, QStringLiteral("05"));
            PrinterSeam::failNext();
            acao(w, "mnuIndivi")->trigger();
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Impressora off-line."));
            QVERIFY(w->isVisible());
            PrinterSeam::failNext();
            QPointer<qv::FormWindow> janela(w);
            botao(w, "cmdImprime")->click();
            QCOMPARE(MessageBoxSeam::last().text, QStringLiteral("Impressora off-line."));
            fechou = !janela || !janela->isVisible();
        });
        QVERIFY(fechou);
        QCOMPARE(tabelasDeLote(), 0);
    }

    // "Imprime Avulso": the grid's current row alone, at the top of a page, as its own job.
    void imprimeAvulso() {
        seteAlunos();
        PrinterSeam::clear();
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"));
            QVERIFY(DataGridSeam::moveTo(grade(w), 4));
            acao(w, "mnuIndivi")->trigger();
            acao(w, "mnuIndivi")->trigger();
            w->unload();
        });
        QCOMPARE(PrinterSeam::jobs().size(), 2);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        QCOMPARE(job.findText(pagavel)->y, 20.0);
        QCOMPARE(job.findText(QStringLiteral("Aluno5 Teste"))->y, 74.0);
        QVERIFY(!job.findText(QStringLiteral("Aluno4 Teste")));
    }

    // The message: its table made with one blank row, typing cut at 102 characters, the text
    // kept; back in the batch window, the batch and its codes are still there.
    void mensagem() {
        maria();
        const QString longo(120, QLatin1Char('x'));
        abre(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            montaLote(w, kTurma, QStringLiteral("05"));
            qv::FormsSeam::leaveControl(caixa(w, "txtCodBarras"));   // an empty code for row 01
            DataGridSeam::typeInto(grade(w), 0, 4, QStringLiteral("7777"));
            qv::FormsSeam::onModal(QStringLiteral("frmMenBol"), [&](qv::FormWindow *m) {
                QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Mens")).toInt(), 1);
                QVERIFY(fx->scalar(QStringLiteral("Select Texto From Mens")).toString().isEmpty());
                auto *texto = controle<QPlainTextEdit>(m, QStringLiteral("Text1"));
                QVERIFY(texto->toPlainText().isEmpty());
                texto->setFocus();
                QTest::keyClicks(texto, longo);
                QCOMPARE(texto->toPlainText().size(), 102);
                m->close();
            });
            acao(w, "mnuMens")->trigger();
            QCOMPARE(DataGridSeam::rowCount(grade(w)), 1);
            QCOMPARE(linha(w, 0), (QStringList{"121", "Maria Da Silva", "01", "350,10", "7777"}));
            qv::FormsSeam::onModal(QStringLiteral("frmMenBol"), [&](qv::FormWindow *m) {
                QCOMPARE(controle<QPlainTextEdit>(m, QStringLiteral("Text1"))->toPlainText(), longo.left(102));
                m->close();
            });
            acao(w, "mnuMens")->trigger();
            w->unload();
        });
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Mens")).toInt(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select Texto From Mens")).toString(), longo.left(102));
    }

    // Two copies open the message at once: the other adds the row after this one has read the
    // empty table and before it shows it. One row stays, and this copy shows and keeps its text.
    void mensagemDeDuasCopiasAoMesmoTempo() {
        qv::FormWindow *m = qv::Forms::load(QStringLiteral("frmMenBol"));
        QVERIFY(m);
        QVERIFY(m->formLoad());
        qv::DatabasePtr outra = qv::DatabaseSeam::openAsAnotherCopy(fx->databasePath());
        outra->execute(QStringLiteral("Insert Into Mens (Texto) Values (?)"), {QStringLiteral("Pague em dia!")});
        outra->close();
        m->formActivate();
        QVERIFY(MessageBoxSeam::texts().isEmpty());
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Mens")).toInt(), 1);
        QCOMPARE(controle<QPlainTextEdit>(m, QStringLiteral("Text1"))->toPlainText(), QStringLiteral("Pague em dia!"));
        m->unload();
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Mens")).toInt(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select Texto From Mens")).toString(), QStringLiteral("Pague em dia!"));
    }

    // Two running copies on one file: each builds its own batch; neither sees nor empties the
    // other's, and each batch goes when its window closes. A batch left by a copy that ended is
    // dropped by the next one.
    void duasCopias() {
        maria();
        pagante(*fx, {130, QStringLiteral("Pedro"), QStringLiteral("Lima"), rotulo(4, QStringLiteral("6ª Série A"))});
        const QString morta = QSysInfo::machineHostName().left(40) + QStringLiteral("|2147000000|1");
        qv::RunningCopySeam::setId(morta);
        fx->exec(QStringLiteral("Create Table %1 (RM Varchar(5))").arg(Boletos::tabelaDoLote()));

        qv::RunningCopySeam::setId(QStringLiteral("copia-a"));
        auto *a = new frmServicos;
        QVERIFY(a->formLoad());
        montaLote(a, kTurma, QStringLiteral("05"));
        qv::RunningCopySeam::setId(QStringLiteral("copia-b"));
        auto *b = new frmServicos;
        QVERIFY(b->formLoad());
        QCOMPARE(tabelasDeLote(), 2);
        montaLote(b, rotulo(4, QStringLiteral("6ª Série A")), QStringLiteral("05"));
        QCOMPARE(DataGridSeam::rowCount(grade(b)), 1);
        QCOMPARE(linha(b, 0).at(0), QStringLiteral("130"));
        grade(a)->refresh();
        QCOMPARE(DataGridSeam::rowCount(grade(a)), 1);
        QCOMPARE(linha(a, 0).at(0), QStringLiteral("121"));
        b->mnuTroca_Click();
        grade(a)->refresh();
        QCOMPARE(DataGridSeam::rowCount(grade(a)), 1);
        b->formUnload();
        delete b;
        QCOMPARE(tabelasDeLote(), 1);
        grade(a)->refresh();
        QCOMPARE(linha(a, 0).at(0), QStringLiteral("121"));
        a->formUnload();
        delete a;
        QCOMPARE(tabelasDeLote(), 0);
    }

    // From the main window, as the office works: class and day, codes scanned, slips printed
    // (a PDF without a printer), the message typed, and back to the same batch.
    void comoOUsuario() {
        maria();
        pagante(*fx, {140, QStringLiteral("Rui"), QStringLiteral("Alves"), kTurma, QStringLiteral("02")});
        PrinterSeam::enable(true);
        Principal *p = abrePrincipal();
        QVERIFY(p);
        QVERIFY(acao(p, "mnuBoleto")->isEnabled());
        QStringList codigos;
        qv::FormsSeam::onModal(QStringLiteral("frmServicos"), [&](qv::FormWindow *w) {
            QCOMPARE(w->windowTitle(), QStringLiteral(" - Detalhes do Boleto Bancário"));
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            montaLote(w, kTurma, QStringLiteral("05"), QStringLiteral("4"));
            QLineEdit *cod = caixa(w, "txtCodBarras");
            for (const QString &c : {QStringLiteral("03399000000001"), QStringLiteral("03399000000002")}) {
                QTest::keyClicks(cod, c);
                QTest::keyClick(cod, Qt::Key_Return);
            }
            qv::FormsSeam::leaveControl(cod);
            QVERIFY(botao(w, "cmdImprime")->hasFocus());
            QTest::keyClick(botao(w, "cmdImprime"), Qt::Key_Return);
            qv::FormsSeam::onModal(QStringLiteral("frmMenBol"), [&](qv::FormWindow *m) {
                QTest::keyClicks(controle<QPlainTextEdit>(m, QStringLiteral("Text1")), QStringLiteral("Pague em dia!"));
                m->close();
            });
            acao(w, "mnuMens")->trigger();
            for (int i = 0; i < DataGridSeam::rowCount(grade(w)); ++i) codigos << linha(w, i).at(4);
            acao(w, "mnuFecha")->trigger();
        });
        acao(p, "mnuBoleto")->trigger();
        QCOMPARE(codigos, (QStringList{"03399000000001", "03399000000002"}));
        QCOMPARE(PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = PrinterSeam::lastJob();
        QVERIFY(QFileInfo::exists(job.pdfPath));
        QVERIFY(job.findText(QStringLiteral("4ª Mensalidade")));
        QVERIFY(job.findText(QStringLiteral("Rui Alves")));
        QCOMPARE(fx->scalar(QStringLiteral("Select Texto From Mens")).toString(), QStringLiteral("Pague em dia!"));
        QVERIFY(MessageBoxSeam::texts().isEmpty());
        QCOMPARE(tabelasDeLote(), 0);
    }
};

QTEST_MAIN(TestFrmServicos)
#include "test_frmservicos.moc"
