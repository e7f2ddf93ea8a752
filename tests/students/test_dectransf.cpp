// The transfer declaration of the student shown in the student window.
#include "support/Janelas.h"
#include "support/Pages.h"
#include "support/Teclado.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"

#include <QPushButton>
#include <QtTest>

using namespace qvtest;

// Each test fixes the clock at 10/03/2026 and opens student 42, born 02/05/15 in Salvador, in the
// student window before running the declaration.
class TestDecTransf : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // Set by init; the declaration reads the student's name, birth date, town, state and class
    // from this window.
    Aluno *aluno = nullptr;

    // Opens the declaration, lets `prepara` fill it, confirms with the answer given; returns
    // whether the window was still open afterwards.
    bool confirma(int resposta, const std::function<void(qv::FormWindow *)> &prepara = {}) {
        // Read after the confirm click: a window still visible means the confirmation was refused.
        bool aberta = false;
        qv::FormsSeam::onModal(QStringLiteral("DecTransf"), [&](qv::FormWindow *w) {
            // The window is filled first, then the reply is queued so it answers the box the
            // confirm click raises.
            if (prepara) prepara(w);
            qv::MessageBoxSeam::queue(resposta);
            w->findChild<QPushButton *>(QStringLiteral("cmdConf"))->click();
            // When the declaration closes it is no longer visible, so false means it went through.
            aberta = w->isVisible();
        });
        // Blocks until the window closes or the handler returns; the handler above runs while it
        // is open.
        mostraModal(QStringLiteral("DecTransf"));
        return aberta;
    }

    // The declaration's paragraph as printed: its first line at row 115, column 35, the others
    // at column 15, 10 mm apart from row 125; each line in its place.
    static QStringList paragrafo(const qv::PrintJob &job) {
        QStringList linhas;
        // Row expected for the next continuation line; each one found moves it down 10.
        double y = 125;
        for (const qv::PrintItem &it : job.items) {
            if (it.kind != qv::PrintItem::Text) continue;
            // The first line is indented to column 35 at row 115 and is prepended, so it leads
            // however the items are ordered.
            if (it.x == 35 && it.y == 115) linhas.prepend(it.text);
            if (it.x != 15) continue;
            // A line at column 15 out of sequence replaces the result with one message naming it,
            // so any compare that follows fails and shows it.
            if (it.y != y) return {QStringLiteral("linha fora do lugar: %1 em %2").arg(it.text).arg(it.y)};
            linhas << it.text;
            y += 10;
        }
        return linhas;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // The fixed clock makes "today" 10/03/2026, the date both on the paper and recorded by
        // default.
        qv::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        novoAluno(*fx, 42, QStringLiteral("Ana"), QStringLiteral("Souza"), QStringLiteral("03 - 5ª Série A"),
                  QStringLiteral("07"));
        aluno = mostraAluno(42);
        QVERIFY(aluno);
        poeTexto(aluno, QStringLiteral("txtDtNasctoAluno"), QStringLiteral("02/05/15"));
        poeTexto(aluno, QStringLiteral("txtNatural"), QStringLiteral("Salvador"));
    }
    void cleanup() { fx.reset(); }

    // The abbreviation is typed in either case and the state comes out with the article it takes:
    // da Bahia, do Distrito Federal, de São Paulo.
    void declarationNamesTheBirthStateWithItsArticle_data() {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("linha");
        QTest::newRow("ba") << "ba" << "Estado da Bahia, solicitou sua transferência, tendo direito a matricular-se";
        QTest::newRow("DF") << "DF" << "Estado do Distrito Federal, solicitou sua transferência, tendo direito a matricular-se";
        QTest::newRow("sp") << "sp" << "Estado de São Paulo, solicitou sua transferência, tendo direito a matricular-se";
    }
    void declarationNamesTheBirthStateWithItsArticle() {
        QFETCH(QString, sigla);
        QFETCH(QString, linha);
        poeTexto(aluno, QStringLiteral("cboEstado"), sigla);
        // The class box starts from the student's class "03 - 5ª Série A" without the "03 - "
        // part; answering Yes must close the window and print.
        QVERIFY(!confirma(qv::mb::Yes, [](qv::FormWindow *w) {
            QCOMPARE(textoDe(w, QStringLiteral("txtSerie")), QStringLiteral("5ª Série A"));
            poeTexto(w, QStringLiteral("txtCurso"), QStringLiteral("Ensino Fundamental"));
            poeTexto(w, QStringLiteral("txtMotivo"), QStringLiteral("Mudança"));
        }));
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        const QString texto = paragrafo(job).join(QLatin1Char(' '));
        QVERIFY2(texto.contains(linha), qPrintable(texto));
        QVERIFY2(texto.contains(QStringLiteral("Ana Souza, nascido(a) em 02/05/2015 na cidade de Salvador, Estado ")),
                 qPrintable(texto));
        // Course typed as "Ensino Fundamental" ends the paragraph with "do Ensino Fundamental."
        QVERIFY(texto.endsWith(QStringLiteral("a matricular-se na 5ª Série A do Ensino Fundamental.")));
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Declaração de Transferência"));
        QVERIFY(titulo);
        QCOMPARE(titulo->y, 80.0);
        QCOMPARE(titulo->x, 75.0);
        QVERIFY(titulo->bold && titulo->underline);
        // The place line uses the city from the school record in the fixture, followed by the long
        // form of the fixed date.
        QVERIFY(job.findText(QStringLiteral("Zizidovo, ") + qv::longDate(QDate(2026, 3, 10)) + QStringLiteral(".")));
        // The signature line is 38 underscores.
        QVERIFY(job.findText(QString(38, QLatin1Char('_'))));
        // Printing also records exactly one transfer row holding the reason typed.
        QCOMPARE(fx->scalar("Select Count(*) From Transferencias").toInt(), 1);
        QCOMPARE(fx->scalar("Select Motivo From Transferencias").toString(), QStringLiteral("Mudança"));
    }

    void declarationLayout() {
        qv::PrinterSeam::enable(true);   // pages also rendered below
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("BA"));
        confirma(qv::mb::Yes, [](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtCurso"), QStringLiteral("Ensino Fundamental"));
        });
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        {
            const QStringList fora = qvtest::itemsOutsidePrintableArea(job);
            QVERIFY2(fora.isEmpty(), qPrintable(fora.join('\n')));
            const QStringList tinta =
                qvtest::canRenderPdf() ? qvtest::inkOutsidePrintableArea(job) : QStringList();
            QVERIFY2(tinta.isEmpty(), qPrintable(tinta.join('\n')));
        }
        QCOMPARE(job.pages, 1);

        // The last picture item on the page is taken as the logo; it must exist and sit at the top
        // left, column 5, row 10.
        const qv::PrintItem *logo = nullptr;
        for (const qv::PrintItem &i : job.items)
            if (i.kind == qv::PrintItem::Picture) logo = &i;
        QVERIFY(logo);
        QCOMPARE(logo->x, 5.0);
        QCOMPARE(logo->y, 10.0);

        struct Linha {
            QString texto;
            double y, x;
        };
        // One paragraph, four lines here.
        const QStringList frase = paragrafo(job);
        QCOMPARE(frase.join(QLatin1Char(' ')),
                 QStringLiteral("Declaramos para os devidos fins que o responsável pelo aluno(a) Ana Souza, nascido(a) "
                                "em 02/05/2015 na cidade de Salvador, Estado da Bahia, solicitou sua transferência, "
                                "tendo direito a matricular-se na 5ª Série A do Ensino Fundamental."));
        // Four lines put the paragraph at rows 115, 125, 135 and 145, which is why the last one is
        // checked at 145.
        QCOMPARE(frase.size(), 4);
        const QList<Linha> linhas = {
            {frase.first(), 115, 35},
            {frase.last(), 145, 15},
            {QStringLiteral("Seu histórico será entregue no prazo máximo de 45 dias."), 165, 30},
            {QStringLiteral("Zizidovo, ") + qv::longDate(QDate(2026, 3, 10)) + QStringLiteral("."), 195, 65},
            {QString(38, QLatin1Char('_')), 228, 70},
        };
        for (const Linha &l : linhas) {
            const qv::PrintItem *i = job.findText(l.texto);
            QVERIFY2(i, qPrintable(l.texto));
            QCOMPARE(i->y, l.y);
            QCOMPARE(i->x, l.x);
            // The paragraph and every line under it share bold 11 point Courier with no underline;
            // only the title differs.
            QCOMPARE(i->font, QStringLiteral("Courier"));
            QCOMPARE(i->size, 11.0);
            QVERIFY(i->bold && !i->underline);
        }
        // Under the signature line, centred on it: whose signature it is.
        const qv::PrintItem *linha = job.findText(QString(38, QLatin1Char('_')));
        // The centre of the signature line is the midpoint of the extent's left and right edges.
        const double meio = (qv::Printer::extent(*linha).left() + qv::Printer::extent(*linha).right()) / 2;
        // Holds the row of the line above, so each caption must fall lower than the one before it.
        double abaixo = linha->y;
        for (const QString &legenda : {QStringLiteral("Nome do Colégio"), QStringLiteral("Secretaria Escolar")}) {
            const qv::PrintItem *i = job.findText(legenda);
            QVERIFY2(i, qPrintable(legenda));
            QVERIFY(i->y > abaixo);
            abaixo = i->y;
            const QRectF onde = qv::Printer::extent(*i);
            // Each caption's centre may be at most 1.5 units off the line's centre.
            QVERIFY2(qAbs((onde.left() + onde.right()) / 2 - meio) < 1.5, qPrintable(legenda));
        }
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Declaração de Transferência"));
        QVERIFY(titulo);
        QCOMPARE(titulo->font, QStringLiteral("Times new Roman"));
        QCOMPARE(titulo->size, 14.0);
    }

    // Answering No to the print question prints nothing but still records the transfer and marks
    // the student.
    void answeringNoStillRecordsTheTransfer() {
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("BA"));
        QVERIFY(!confirma(qv::mb::No, [](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtMotivo"), QStringLiteral("Mudança de cidade"));
        }));
        // The answer given is kept in Padrao::Resposta after the box closes.
        QCOMPARE(Padrao::Resposta, quint8(qv::mb::No));
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
        QCOMPARE(fx->scalar("Select Rm From Transferencias").toInt(), 42);
        QCOMPARE(fx->scalar("Select Dttransf From Transferencias").toDate(), QDate(2026, 3, 10));
        QCOMPARE(fx->scalar("Select Motivo From Transferencias").toString(), QStringLiteral("Mudança de cidade"));
        // Only the code part of the class, "03", is recorded as the class.
        QCOMPARE(fx->scalar("Select Turma From Transferencias").toString(), QStringLiteral("03"));
        QCOMPARE(textoDe(aluno, QStringLiteral("txtStatus")), QStringLiteral("Transf"));
        // The transfer date shown in the student window is today's fixed date.
        QCOMPARE(textoDe(aluno, QStringLiteral("txtTransf")), QStringLiteral("10/03/2026"));

        // The student window's save stores the status.
        aluno->unload();
        QCOMPARE(fx->scalar("Select status From tblCadastro Where Rm = 42").toString(), QStringLiteral("Transf"));
    }

    // The class and the course typed in the declaration's boxes, each joined with the article
    // that agrees with it; a name whose article cannot be told goes after "turma" or "curso".
    void enrolmentSentenceAgreesWithClassAndCourse_data() {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("curso");
        QTest::addColumn<QString>("frase");
        QTest::newRow("ano") << "6º Ano A" << "Ensino Fundamental" << "a matricular-se no 6º Ano A do Ensino Fundamental.";
        QTest::newRow("série") << "5ª Série A" << "Educação Infantil" << "a matricular-se na 5ª Série A da Educação Infantil.";
        QTest::newRow("incerta") << "Infantil 4" << "Educação Infantil"
                                 << "a matricular-se na turma Infantil 4 da Educação Infantil.";
        QTest::newRow("sem curso") << "1º Ano B" << "" << "a matricular-se no 1º Ano B.";
    }
    void enrolmentSentenceAgreesWithClassAndCourse() {
        QFETCH(QString, serie);
        QFETCH(QString, curso);
        QFETCH(QString, frase);
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("SP"));
        confirma(qv::mb::Yes, [&](qv::FormWindow *w) {
            // The window must be active before the boxes get focus for apaga and escreve; each box
            // is then checked to hold the text typed.
            QVERIFY(QTest::qWaitForWindowActive(w));
            caixa(w, QStringLiteral("txtSerie"))->setFocus();
            apaga();
            escreve(serie);
            QCOMPARE(textoDe(w, QStringLiteral("txtSerie")), serie);
            caixa(w, QStringLiteral("txtCurso"))->setFocus();
            escreve(curso);
            QCOMPARE(textoDe(w, QStringLiteral("txtCurso")), curso);
        });
        const QString texto = paragrafo(qv::PrinterSeam::lastJob()).join(QLatin1Char(' '));
        // Only the tail after "tendo direito" is compared, so the rest of the paragraph cannot
        // mask a wrong article.
        QVERIFY2(texto.endsWith(QStringLiteral("tendo direito ") + frase), qPrintable(texto));
    }

    // The birth date typed with a two-digit year in the student window is printed with four.
    void birthDatePrintedWithFourDigits_data() {
        QTest::addColumn<QString>("digitada");
        QTest::addColumn<QString>("impressa");
        QTest::newRow("ano 14") << "12/03/14" << "12/03/2014";
        QTest::newRow("ano 98") << "01/10/98" << "01/10/1998";
        QTest::newRow("ano inteiro") << "12/03/2014" << "12/03/2014";
    }
    void birthDatePrintedWithFourDigits() {
        QFETCH(QString, digitada);
        QFETCH(QString, impressa);
        // The student window is shown and awaited so the birth date box can take focus before
        // apaga and escreve.
        aluno->show();
        QVERIFY(QTest::qWaitForWindowActive(aluno));
        caixa(aluno, QStringLiteral("txtDtNasctoAluno"))->setFocus();
        apaga();
        escreve(digitada);
        QCOMPARE(textoDe(aluno, QStringLiteral("txtDtNasctoAluno")), digitada);
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("SP"));
        confirma(qv::mb::Yes);
        const QString texto = paragrafo(qv::PrinterSeam::lastJob()).join(QLatin1Char(' '));
        QVERIFY2(texto.contains(QStringLiteral("Ana Souza, nascido(a) em ") + impressa + QStringLiteral(" na cidade de Salvador,")),
                 qPrintable(texto));
    }

    // A transfer dated 05/03/2026 is recorded and shown with that date, while the place line still
    // carries the fixed today.
    void anotherDayIsRecordedWhileTheDeclarationShowsToday() {
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("PB"));
        confirma(qv::mb::Yes, [](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtData"), QStringLiteral("05/03/2026"));
        });
        QCOMPARE(fx->scalar("Select Dttransf From Transferencias").toDate(), QDate(2026, 3, 5));
        QCOMPARE(textoDe(aluno, QStringLiteral("txtTransf")), QStringLiteral("05/03/2026"));
        QVERIFY(qv::PrinterSeam::lastJob().findText(QStringLiteral("Zizidovo, ") +
                                                     qv::longDate(QDate(2026, 3, 10)) + QStringLiteral(".")));
    }

    // Dated in the city of the school record.
    void datedInTheSchoolsCity() {
        // With the school's city set to São Carlos, the place line uses it at the same spot,
        // column 65, row 195.
        fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {QStringLiteral("São Carlos")});
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("BA"));
        confirma(qv::mb::Yes);
        const qv::PrintItem *data = qv::PrinterSeam::lastJob().findText(
            QStringLiteral("São Carlos, ") + qv::longDate(QDate(2026, 3, 10)) + QStringLiteral("."));
        QVERIFY(data);
        QCOMPARE(QPointF(data->x, data->y), QPointF(65, 195));
    }

    // Every word of the sentence is printed inside the page, in its order, whatever the lengths
    // of the name, the birthplace and the class; what follows the sentence stays below it.
    void longSentenceWrapsInsideThePage_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sobrenome");
        QTest::addColumn<QString>("natural");
        QTest::addColumn<QString>("curso");
        QTest::addColumn<QString>("cidade");
        QTest::newRow("nome de 45") << QStringLiteral("Maria Aparecida Conceição") << QStringLiteral("Albuquerque Bragança")
                                    << "Campinas" << "Ensino Fundamental" << "";
        QTest::newRow("tudo longo") << QStringLiteral("Anastácio Bartolomeu Dias") << QStringLiteral("Vasconcelos Monteiro")
                                    << QStringLiteral("São José do Rio Pardo Sul") << QStringLiteral("Ensino Fundamental de Nove Anos Regular")
                                    << QStringLiteral("Santa Bárbara d'Oeste Sul");
    }
    void longSentenceWrapsInsideThePage() {
        QFETCH(QString, nome);
        QFETCH(QString, sobrenome);
        QFETCH(QString, natural);
        QFETCH(QString, curso);
        QFETCH(QString, cidade);
        // An empty city in the row keeps the fixture's own city, so the place line starts with
        // Zizidovo.
        if (!cidade.isEmpty()) fx->exec(QStringLiteral("Update Empresa Set Cidade = ?"), {cidade});
        poeTexto(aluno, QStringLiteral("txtNomeAluno"), nome);
        poeTexto(aluno, QStringLiteral("txtSobrenomeAluno"), sobrenome);
        // 29/02/12 must print as 29/02/2012, a real leap day.
        poeTexto(aluno, QStringLiteral("txtDtNasctoAluno"), QStringLiteral("29/02/12"));
        poeTexto(aluno, QStringLiteral("txtNatural"), natural);
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("RN"));
        confirma(qv::mb::Yes, [&](qv::FormWindow *w) { poeTexto(w, QStringLiteral("txtCurso"), curso); });
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        // layoutFaults must report nothing for the whole job.
        QCOMPARE(qvtest::layoutFaults(job), QStringList());

        // One paragraph: no line left with a single word before the last.
        const QStringList linhas = paragrafo(job);
        // Row just below the last paragraph line: with four lines the last sits at 145, so y is
        // 155 and the deadline line must be at 165 or lower.
        const double y = 115 + 10 * linhas.size();
        const QString frase = QStringLiteral("Declaramos para os devidos fins que o responsável pelo aluno(a) ") + nome +
                              ' ' + sobrenome + QStringLiteral(", nascido(a) em 29/02/2012 na cidade de ") + natural +
                              QStringLiteral(", Estado do Rio Grande do Norte, solicitou sua transferência, tendo direito") +
                              QStringLiteral(" a matricular-se na 5ª Série A do ") + curso + '.';
        QCOMPARE(linhas.join(' '), frase);
        QVERIFY(linhas.size() > 3);
        // Every line but the last must hold at least two words after trimming, so no line carries
        // a lone word.
        for (qsizetype i = 0; i + 1 < linhas.size(); ++i)
            QVERIFY2(linhas[i].trimmed().contains(QLatin1Char(' ')), qPrintable(linhas[i]));

        // The rest follows the sentence in its order, each line below the one before.
        const QString data = (cidade.isEmpty() ? QStringLiteral("Zizidovo") : cidade) + QStringLiteral(", ") +
                             qv::longDate(QDate(2026, 3, 10)) + '.';
        const qv::PrintItem *prazo = job.findText(QStringLiteral("Seu histórico será entregue no prazo máximo de 45 dias."));
        const qv::PrintItem *assinatura = job.findText(QString(38, QLatin1Char('_')));
        QVERIFY(prazo && assinatura);
        QVERIFY(prazo->y >= y + 10);
        QStringList local;
        double yLocal = 0;
        // The place line may wrap; all its pieces at column 65 below the deadline are joined in
        // order, and the last one's row is kept.
        for (const qv::PrintItem &it : job.items)
            if (it.kind == qv::PrintItem::Text && it.x == 65 && it.y > prazo->y) {
                local << it.text;
                yLocal = it.y;
            }
        QCOMPARE(local.join(' '), data);
        // The signature line must sit more than 10 below the last piece of the place line.
        QVERIFY(assinatura->y > yLocal + 10);
    }

    // A birth state that is none, as an older file may hold it (the box takes only listed states).
    void unknownBirthStateRecordsNothing() {
        fx->exec(QStringLiteral("Update tblCadastro Set UF = 'XX' Where Rm = 42"));
        // Searching RM 42 reloads the student from the database, so the window shows the stored XX
        // the list would not offer.
        pesquisa(aluno, QStringLiteral("optRm"), QStringLiteral("42"));
        QCOMPARE(textoDe(aluno, QStringLiteral("cboEstado")), QStringLiteral("XX"));
        // The declaration must stay open and say why, with an error box.
        QVERIFY(confirma(qv::mb::Yes));
        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QStringLiteral("O estado natal \"XX\" não está cadastrado: escolha a \"UF\" do aluno na lista da "
                                "janela do aluno e confirme de novo."));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        // Either no print job was made or the one made was cancelled.
        QVERIFY(qv::PrinterSeam::jobs().isEmpty() || qv::PrinterSeam::lastJob().cancelled);
        QCOMPARE(fx->scalar("Select Count(*) From Transferencias").toInt(), 0);
        // The student stays Ativo and no transfer row is written.
        QCOMPARE(textoDe(aluno, QStringLiteral("txtStatus")), QStringLiteral("Ativo"));
    }

    // No state chosen: the declaration asks for it rather than print a state nobody chose.
    void noBirthStateAsksForIt() {
        // An empty state must keep the window open with a request to pick one, and record nothing.
        poeTexto(aluno, QStringLiteral("cboEstado"), QString());
        QVERIFY(confirma(qv::mb::Yes));
        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QStringLiteral("O estado natal do aluno não foi informado: escolha a \"UF\" na janela do aluno e "
                                "confirme de novo."));
        QCOMPARE(fx->scalar("Select Count(*) From Transferencias").toInt(), 0);
    }

    void aDateThatIsNoDateIsRefused() {
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("SP"));
        // The No queued here is never used: the bad date must be refused before the print question
        // is asked.
        QVERIFY(confirma(qv::mb::No, [](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtData"), QStringLiteral("32/13/26"));
        }));
        QCOMPARE(qv::MessageBoxSeam::last().text,
                 QStringLiteral("Data inválida: \"32/13/26\" não é uma data. Digite a data da transferência como "
                                "10/03/2026."));
        QVERIFY(!qv::MessageBoxSeam::texts().contains(QStringLiteral("Deseja imprimir declaração?")));
        QCOMPARE(fx->scalar("Select Count(*) From Transferencias").toInt(), 0);
    }

    void printerOffRecordsNothing() {
        poeTexto(aluno, QStringLiteral("cboEstado"), QStringLiteral("SP"));
        // The failed print keeps the window open, reports the printer and writes no transfer row.
        qv::PrinterSeam::failNext();
        QVERIFY(confirma(qv::mb::Yes));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Impressora desligada."));
        QCOMPARE(fx->scalar("Select Count(*) From Transferencias").toInt(), 0);
    }

    void reasonTakesAtMost20Characters() {
        qv::FormsSeam::onModal(QStringLiteral("DecTransf"), [](qv::FormWindow *w) {
            auto *motivo = w->findChild<QLineEdit *>(QStringLiteral("txtMotivo"));
            // Twenty-five characters are typed, and the box keeps only 20 of them.
            QTest::keyClicks(motivo, QString(25, QLatin1Char('m')));
            QCOMPARE(motivo->text().size(), 20);
        });
        mostraModal(QStringLiteral("DecTransf"));
    }
};

QTEST_MAIN(TestDecTransf)
#include "test_dectransf.moc"
