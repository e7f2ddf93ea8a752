// Applying the year's plan to the student register, and its report.
#include "EscolaRemanejamento.h"

#include "common/Numeracao.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/printing/Printer.h"
#include "support/Pages.h"

#include <QtTest>

using namespace qvtest;

// Tests of the "Constituicao" window, which applies a year's plan from RemGeral to tblCadastro and
// prints a report. Each test starts from escola2004, with class 05 planned into 7 and class 08
// into 99.
class TestConstituicao : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Opens the window, answers the questions in order and presses "Confirma"; whether the
    // window closed.
    bool aplica(std::initializer_list<int> respostas, const QString &ano = QString()) {
        bool fechou = false;
        // MessageBoxSeam answers the window's Yes/No questions in the order they are queued. An
        // empty list suits tests where the window refuses before asking anything.
        qv::MessageBoxSeam::queue(respostas);
        abre(QStringLiteral("Constituicao"), [&](qv::FormWindow *w) {
            // A QPointer becomes null if the window is deleted when the plan is confirmed, and a
            // null pointer counts as closed.
            QPointer<qv::FormWindow> janela(w);
            // The window proposes 2004 because escola2004 fixes the clock in December 2004. A null
            // ano keeps that proposal.
            QCOMPARE(caixa(w, QStringLiteral("txtAno"))->text(), QStringLiteral("2004"));
            if (!ano.isNull()) caixa(w, QStringLiteral("txtAno"))->setText(ano);
            botao(w, QStringLiteral("cmdConf"))->click();
            fechou = !janela || !janela->isVisible();
        });
        return fechou;
    }

    // The texts of the last print job, which is the constitution report.
    static QStringList textos() { return qv::PrinterSeam::lastJob().texts(); }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // escola2004 creates the students, and planeja stores the plans in the same way the
        // planning window would.
        escola2004(*fx);
        planeja(T05, 7);
        planeja(T08, 99);
        // Messages from setup are cleared, so each test sees only the messages it causes.
        qv::MessageBoxSeam::clear();
    }
    void cleanup() { fx.reset(); }

    void appliesThePlanAndRenumbersTheNewClasses() {
        // Both questions are answered Yes: all classes were processed, and the backup was made.
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 (QStringList{QStringLiteral(" Você já processou e atualizou todas as turmas? "),
                              QStringLiteral("Você já fez a cópia de segurança?"), QStringLiteral("Fim do Processo.")}));
        QCOMPARE(turmaDe(*fx, 12), T07);
        // Carla, Gil and Hugo keep the plan's order and get 01, 02 and 03. The class's UltNum then
        // holds the last number used, 3.
        QCOMPARE(numeroDe(*fx, 12), QStringLiteral("01"));
        QCOMPARE(numeroDe(*fx, 364), QStringLiteral("02"));
        QCOMPARE(numeroDe(*fx, 15), QStringLiteral("03"));
        QCOMPARE(ultNum(*fx, 7), 3);
        // Destination 99 becomes the graduates' label, which carries the plan's year.
        for (int rm : {50, 51, 52}) QCOMPARE(turmaDe(*fx, rm), QStringLiteral("99 - Formandos 2004"));
        // Held back and transferred students stay where they were.
        QCOMPARE(turmaDe(*fx, 21), T05);
        QCOMPARE(turmaDe(*fx, 30), T05);
        // plano lists rows by Ano, Destino and NumOrdem, and its last column is Aplicado. After
        // applying, the first row's Aplicado reads 1.
        QVERIFY(plano(*fx).first().endsWith(QStringLiteral(" 1")));

        const QStringList t = textos();
        QVERIFY(t.contains(QStringLiteral("* Situação de Constituição *")));
        QVERIFY(t.contains(QStringLiteral("Turma anterior :> 5-6ª Série A  -  Turma Constituída:> 7-7ª Série A")));
        QVERIFY(t.contains(QStringLiteral("Turma anterior :> 8-8ª Série A  -  Turma Constituída:> 99-Formandos 2004")));
        // Six students moved: three from class 05 and three from class 08, shown zero-padded to
        // five digits.
        QVERIFY(t.contains(QStringLiteral("    Transferidos....: 00006 alunos.")));
        QVERIFY(t.contains(QStringLiteral("    Não Transferidos: 00000")));

        // A second application is refused before any question and changes nothing.
        const QStringList registro = cadastro(*fx);
        qv::MessageBoxSeam::clear();
        qv::PrinterSeam::clear();
        // A second application of the same year gets one refusal message and asks no question.
        QVERIFY(!aplica({}));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{QStringLiteral("O remanejamento de 2004 já foi aplicado.")});
        QCOMPARE(cadastro(*fx), registro);
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    void aStudentNoLongerActiveInTheOriginStays() {
        // Gil is made inactive and Mário is moved out of class 08 before applying. Both stay where
        // they are, and Hugo takes 02 because only Carla and Hugo move into class 7.
        status(*fx, 364, QStringLiteral("Transf"));
        fx->exec(QStringLiteral("Update tblCadastro Set Turma = ? Where Rm = ?"), {T03, 51});
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        QCOMPARE(turmaDe(*fx, 364), T05);
        QCOMPARE(turmaDe(*fx, 51), T03);
        QCOMPARE(numeroDe(*fx, 15), QStringLiteral("02"));
        const QStringList t = textos();
        QVERIFY(t.contains(QStringLiteral("Aluno(a) Gil Ramos não está mais ativo(a) na turma de origem.")));
        QVERIFY(t.contains(QStringLiteral("Aluno(a) Mário Neves não está mais ativo(a) na turma de origem.")));
        // Applied and not applied add up to the plan's six rows.
        QVERIFY(t.contains(QStringLiteral("    Transferidos....: 00004 alunos.")));
        QVERIFY(t.contains(QStringLiteral("    Não Transferidos: 00002")));
    }

    // A line of the report longer than the page goes on below it, every word printed.
    void aLongLineWrapsInsideThePage_data() {
        // Three cases: a short name, a name of 46 letters, and two runs of W with no blank inside
        // either name.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("sobrenome");
        QTest::newRow("curto") << "Rui" << "Sá";
        QTest::newRow("46 letras") << QStringLiteral("Maria Aparecida Conceição") << QStringLiteral("Albuquerque Bragança");
        QTest::newRow("sem espaços") << QString(25, QLatin1Char('W')) << QString(20, QLatin1Char('W'));
    }
    void aLongLineWrapsInsideThePage() {
        QFETCH(QString, nome);
        QFETCH(QString, sobrenome);
        // The student is added to class 03, planned into 7, then made inactive. The report must
        // therefore print the "not active" sentence with this name in column x 10.
        novoAluno(*fx, 2000, nome, sobrenome, T03, QStringLiteral("01"));
        planeja(T03, 7);
        status(*fx, 2000, QStringLiteral("Transf"));
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        // layoutFaults checks that no printed item breaks the page layout.
        QCOMPARE(layoutFaults(job), QStringList());
        QStringList linhas;
        for (const qv::PrintItem &it : job.items)
            if (it.kind == qv::PrintItem::Text && it.x == 10) linhas << it.text;
        const QString frase = QStringLiteral("Aluno(a) ") + nome + ' ' + sobrenome +
                              QStringLiteral(" não está mais ativo(a) na turma de origem.");
        // The sentence is accepted if the lines joined by blanks contain it. When a word was split
        // across lines, it is also accepted if the lines run together contain it with every blank
        // removed.
        QVERIFY2(linhas.join(' ').contains(frase) || linhas.join(QString()).contains(QString(frase).remove(' ')),
                 qPrintable(linhas.join('|')));
    }

    void aWriteFailureLeavesStudentsAndPlanAsBefore() {
        const QStringList registro = cadastro(*fx), antes = plano(*fx);
        // The second write to tblCadastro fails after the first one succeeded. The window must
        // show a critical message and stay open, the register and the plan must read as before (so
        // the first write is undone as well), and no report may be printed.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("tblCadastro"), 1);
        QVERIFY(!aplica({qv::mb::Yes, qv::mb::Yes}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(cadastro(*fx), registro);
        QCOMPARE(plano(*fx), antes);
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    void twoOriginsIntoOneClassEndAsOneRun() {
        // Class 7 ends as one run: Ana, Beto, Carla, Gil and Hugo get 01 to 05, and UltNum is 5.
        planeja(T03, 7);   // Ana 1, Beto 2 beside Carla 1, Gil 2, Hugo 3
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        QCOMPARE(numeroDe(*fx, 40), QStringLiteral("01"));
        QCOMPARE(numeroDe(*fx, 41), QStringLiteral("02"));
        QCOMPARE(numeroDe(*fx, 12), QStringLiteral("03"));
        QCOMPARE(numeroDe(*fx, 364), QStringLiteral("04"));
        QCOMPARE(numeroDe(*fx, 15), QStringLiteral("05"));
        QCOMPARE(ultNum(*fx, 7), 5);
    }

    void refusalsChangeNothing_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mensagem");
        // 2005 has no plan. A year must be all digits, and a two-digit year is refused.
        QTest::newRow("sem plano") << "2005" << "Não há remanejamento de 2005.";
        QTest::newRow("ano com letras") << "20a4" << "Ano inválido.";
        QTest::newRow("dois dígitos") << "04" << "Ano inválido.";
    }
    void refusalsChangeNothing() {
        QFETCH(QString, ano);
        QFETCH(QString, mensagem);
        const QStringList registro = cadastro(*fx);
        // Each year is refused before any question is asked, so no answers are queued. The window
        // stays open and the register is unchanged.
        QVERIFY(!aplica({}, ano));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList{mensagem});
        QCOMPARE(cadastro(*fx), registro);
    }

    void noToTheFirstQuestionClosesWithoutChange() {
        const QStringList registro = cadastro(*fx);
        // After No to the first question, only that question has been shown. The window closes,
        // nothing changes and nothing is printed.
        QVERIFY(aplica({qv::mb::No}));
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 1);
        QCOMPARE(cadastro(*fx), registro);
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    void noBackupOpensTheBackupInCopyModeThenApplies() {
        // Flag is set before applying. The Backup window, opened modally after No to the backup
        // question, records whether Flag is false at that moment and unloads itself, after which
        // the plan is still applied.
        Padrao::Flag = true;
        bool modoCopia = false;
        qv::FormsSeam::onModal(QStringLiteral("Backup"), [&](qv::FormWindow *w) {
            modoCopia = !Padrao::Flag;
            w->unload();
        });
        QVERIFY(aplica({qv::mb::Yes, qv::mb::No}));
        QVERIFY(modoCopia);
        QCOMPARE(turmaDe(*fx, 12), T07);
    }

    void aPrinterFailureIsToldOnceAndTheDataStays() {
        qv::PrinterSeam::failNext(true);
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        // The failure message must appear exactly once. The students stay moved, and the plan
        // stays marked as applied.
        QCOMPARE(qv::MessageBoxSeam::texts().count(QStringLiteral("Impressora desligada/off-line. Ligue por favor.")), 1);
        QCOMPARE(turmaDe(*fx, 12), T07);
        QVERIFY(plano(*fx).first().endsWith(QStringLiteral(" 1")));
    }

    // The graduates' label is no class: two final-year classes of 60 graduate together, each
    // student keeping the roll number he or she had, also through the renumbering afterwards.
    void moreThan99GraduatesKeepTheirNumbers() {
        // Two final-year classes, codes 10 and 11, with 60 students each (Rm 3000 onward and 3100
        // onward). Their roll numbers run from 60 down to 1, so roll order differs from name
        // order.
        QHash<int, QString> numeros;
        for (int t = 0; t < 2; ++t) {
            turma(*fx, 10 + t, QStringLiteral("9º Ano %1").arg(QChar('A' + t)), 60);
            const QString rotulo = RotuloTurma(10 + t, QStringLiteral("9º Ano %1").arg(QChar('A' + t)));
            for (int i = 0; i < 60; ++i) {
                const int rm = 3000 + 100 * t + i;
                numeros.insert(rm, Numeracao::textoNumOrdem(60 - i));   // not in name order
                novoAluno(*fx, rm, QStringLiteral("Aluno %1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Silva"),
                          rotulo, numeros.value(rm));
            }
            planeja(rotulo, 99);
        }
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Fim do Processo."));
        // 126 students moved: the 120 new graduates plus the three from class 05 and the three
        // from class 08.
        QVERIFY(textos().contains(QStringLiteral("    Transferidos....: 00126 alunos.")));
        const auto confere = [&] {
            for (auto it = numeros.cbegin(); it != numeros.cend(); ++it) {
                QCOMPARE(turmaDe(*fx, it.key()), QStringLiteral("99 - Formandos 2004"));
                QCOMPARE(numeroDe(*fx, it.key()), it.value());
            }
            // Nina, who graduated from class 08 as 03, keeps her number too.
            QCOMPARE(numeroDe(*fx, 52), QStringLiteral("03"));
        };
        confere();

        // mnuOrdena renumbers the classes. The graduates must keep every number, while class 7 is
        // renumbered.
        abre(QStringLiteral("MenuTurmas"), [](qv::FormWindow *w) { acao(w, QStringLiteral("mnuOrdena"))->trigger(); });
        QCOMPARE(qv::MessageBoxSeam::last().text, QStringLiteral("Fim da Organização."));
        confere();
        QCOMPARE(numeroDe(*fx, 12), QStringLiteral("01"));   // a class is still renumbered
    }

    void aLongReportBreaksPages() {
        // Eighty planned students who left the school meanwhile: one problem line each.
        for (int i = 0; i < 80; ++i)
            novoAluno(*fx, 2000 + i, QStringLiteral("Aluno%1").arg(i), QStringLiteral("Silva"), T03, QString());
        // The eighty students are planned, then deleted from tblCadastro, so each planned row
        // finds no student and prints one problem line.
        planeja(T03, 7);
        fx->exec(QStringLiteral("Delete From tblCadastro Where Rm >= 2000"));
        QVERIFY(aplica({qv::mb::Yes, qv::mb::Yes}));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        // The report runs past one page, with every item inside the printable area, and counts all
        // eighty as not moved.
        QVERIFY(job.pages > 1);
        QCOMPARE(itemsOutsidePrintableArea(job), QStringList());
        QVERIFY(job.texts().contains(QStringLiteral("    Não Transferidos: 00080")));
    }
};

QTEST_MAIN(TestConstituicao)
#include "test_constituicao.moc"
