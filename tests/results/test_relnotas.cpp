// The grades listing of a range of classes.
#include "ResultadosTeste.h"

#include "common/RotuloTurma.h"
#include "platform/basics/Environment.h"
#include "platform/database/Query.h"
#include "support/OutroPrograma.h"
#include "support/Teclado.h"

using namespace qvtest;
using namespace resultados;

// Each test builds its own database in the fixture, drives the RelNotas window through lista or
// abre, then reads what was printed from PrinterSeam and what was shown from MessageBoxSeam; init
// makes a fresh fixture and cleanup unloads every window before dropping it, so no state crosses
// tests.
class TestRelNotas : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Picks and confirms; returns whether the window stayed open.
    bool lista(const QString &inicio, const QString &fim, const QString &bimestre = QStringLiteral("1º "),
               const QString &ano = QStringLiteral("2004"), int vezes = 1) {
        // Starts false so that, if the callback never runs, lista reports the window as closed.
        bool aberta = false;
        abre(QStringLiteral("RelNotas"), [&](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("cboAno"), ano);
            // Picks the first entry whose text begins with the given text, so "03" selects the
            // entry "03 - 5ª Série A" and "1º " the first bimester; with no match findText gives
            // -1 and the box is left with no current entry.
            const auto escolhe = [w](const QString &nome, const QString &texto) {
                QComboBox *c = qvtest::lista(w, nome);
                c->setCurrentIndex(c->findText(texto, Qt::MatchStartsWith));
            };
            escolhe(QStringLiteral("cboBimestre"), bimestre);
            escolhe(QStringLiteral("cboTurmaInicial"), inicio);
            escolhe(QStringLiteral("cboTurmaFinal"), fim);
            // vezes above 1 confirms again in the same window; longStudentGoesOnNextPage uses two
            // clicks and expects two jobs.
            for (int i = 0; i < vezes; ++i) botao(w, QStringLiteral("cmdConfirma"))->click();
            // Read after the clicks and still inside the callback, so it tells whether confirming
            // closed the window.
            aberta = w->isVisible();
        });
        return aberta;
    }

    // The texts of a row of a page, with their columns: "x:text".
    static QStringList linha(const qv::PrintJob &job, int pagina, double y) {
        QStringList out;
        // Items are kept in the job's own order, not sorted by x, which is why the header row
        // compares its labels first and its values after them.
        for (const qv::PrintItem &i : job.onPage(pagina))
            if (i.kind == qv::PrintItem::Text && qAbs(i.y - y) < 0.01)
                out << QStringLiteral("%1:%2").arg(i.x).arg(i.text);
        return out;
    }
    static bool regua(const qv::PrintJob &job, int pagina, double y) {
        // The rule is cut at the page's right edge.
        const QStringList l = linha(job, pagina, y);
        // True only when the row at y holds a single text starting at x 0 with at least 80 dashes.
        return l.size() == 1 && l[0].startsWith(QStringLiteral("0:") + QString(80, QLatin1Char('-')));
    }

    // Three classes, two subjects and six students; Beto is added before Ana but has roll number
    // 06 against her 05, so a listing in roll order shows Ana first.
    void escola() {
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 0);
        turma(*fx, 5, QStringLiteral("6ª Série A"), 0);
        disciplina(*fx, 1, QStringLiteral("Português"));
        disciplina(*fx, 2, QStringLiteral("Matemática"));
        matricula(*fx, 302, QStringLiteral("Beto"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("06"),
              QStringLiteral("ativo"));
        matricula(*fx, 301, QStringLiteral("Ana"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("05"));
        // A transferred student: the listing must leave him out.
        matricula(*fx, 303, QStringLiteral("Caio"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("07"),
              QStringLiteral("Transf"));
        matricula(*fx, 401, QStringLiteral("Dora"), QStringLiteral("04 - 5ª Série B"), QStringLiteral("01"),
              QStringLiteral("ATIVO"));
        matricula(*fx, 402, QStringLiteral("Edu"), QStringLiteral("04 - 5ª Série B"), QStringLiteral("02"));
        matricula(*fx, 403, QStringLiteral("Fábio"), QStringLiteral("04 - 5ª Série B"), QStringLiteral("03"));
        // Arguments after the year are grade, absences and batch: Ana's Português row prints 7,50,
        // 2 and 11.
        nota(*fx, 301, 1, 1, 2004, 7.5, 2, 11);
        nota(*fx, 301, 2, 1, 2004, 6, 0, 12);
        nota(*fx, 301, 2, 2, 2004, 9, 0, 13);
        nota(*fx, 302, 1, 1, 2004, 8, 1, 11);
        // A 2003 grade for Beto, which the 2004 listing must not show.
        nota(*fx, 302, 1, 1, 2003, 3, 1, 9);
        nota(*fx, 303, 1, 1, 2004, 5, 1, 11);
        nota(*fx, 401, 1, 1, 2004, 5, 1, 21);
        nota(*fx, 403, 1, 1, 2004, 6, 1, 21);
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        // Fixed so the issue date printed at the top is known: 14/12/2026.
        qv::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void classesStudentsAndRows() {
        escola();
        // Classes 03 to 05 give one page each, three in all, even though class 05 has no students.
        QVERIFY(lista(QStringLiteral("03"), QStringLiteral("05")));
        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 3);
        const auto em = [&](const QString &texto, double x, double y) { verificaTexto(job, texto, x, y); };
        em(QStringLiteral("Emitido em: 14/12/2026"), 151, 8);
        em(QStringLiteral("RELATÓRIO DE NOTAS - POR TURMAS"), 70, 16);
        em(QStringLiteral("Instituição: Nome do Colégio "), 5, 24);
        em(QStringLiteral("Pág.:001"), 175, 24);
        QCOMPARE(linha(job, 1, 49), QStringList({"5:Nº", "10:Nome", "76:RM", "90:Disciplina", "150:Nota",
                                                 "165:Falta", "185:Lote"}));
        // y 39 is the class header row: the three labels, then the class name, the year and the
        // bimester.
        QCOMPARE(linha(job, 1, 39), QStringList({"10:Turma: ", "110:Ano: ", "150:Bimestre: ", "30:5ª Série A",
                                                 "123:2004", "175:1º "}));
        QCOMPARE(linha(job, 1, 60), QStringList({"4:05", "10:Ana", "75:301", "90:Português", "150:7,50",
                                                 "167:2", "186:11"}));
        // A student's further subjects sit 5 mm lower and repeat neither number, name nor roll.
        QCOMPARE(linha(job, 1, 65), QStringList({"90:Matemática", "150:6,00", "167:0", "186:12"}));
        // After Ana's rows at 60 and 65 the rule falls at 75, and Beto starts 5 mm below it at 80.
        QVERIFY(regua(job, 1, 75));
        QCOMPARE(linha(job, 1, 80), QStringList({"4:06", "10:Beto", "75:302", "90:Português", "150:8,00",
                                                 "167:1", "186:11"}));
        QVERIFY(regua(job, 1, 90));
        QVERIFY(!job.findText(QStringLiteral("Caio")));
        // Class 04 on page 2: Edu has no rows, his rules 10 mm apart.
        QCOMPARE(linha(job, 2, 39).mid(3), QStringList({"30:5ª Série B", "123:2004", "175:1º "}));
        QVERIFY(job.findText(QStringLiteral("Pág.:002")));
        QCOMPARE(linha(job, 2, 60).mid(0, 3), QStringList({"4:01", "10:Dora", "75:401"}));
        // Dora's single row at 60 puts her rule at 70; Edu, with no grades, adds only a rule at
        // 80, and Fábio starts at 85.
        QVERIFY(regua(job, 2, 70));
        QVERIFY(regua(job, 2, 80));
        QCOMPARE(linha(job, 2, 85).mid(0, 3), QStringList({"4:03", "10:Fábio", "75:403"}));
        // Class 05 has no student: its values, nothing below.
        QCOMPARE(linha(job, 3, 39).mid(3), QStringList({"30:6ª Série A", "123:2004", "175:1º "}));
        QVERIFY(linha(job, 3, 60).isEmpty());
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
        // Each printed item must lie inside the page's printable area; the failing items are shown
        // on error.
        const QStringList fora = itemsOutsidePrintableArea(job);
        QVERIFY2(fora.isEmpty(), qPrintable(fora.join('\n')));
    }

    // Only the rows of the classes printed are read: each class lists the students a read of the
    // whole register gives it, in its order, among labels that give the same code written
    // otherwise ("3", " 3", "+3", after a no-break space or a tab), codes that begin alike (13,
    // 30), the same label in other letter case or roll number, and labels another program stored
    // (after a byte-order mark, as bytes).
    void classesListWhatTheWholeRegisterGives_data() {
        // Each row is a range of class codes; the rows include one class alone, a range stopping
        // at 13, every class, and only the two-digit codes.
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("fim");
        QTest::newRow("uma turma") << "03" << "03";
        QTest::newRow("03 a 13") << "03" << "13";
        QTest::newRow("todas") << "03" << "30";
        QTest::newRow("só as de dois algarismos") << "13" << "30";
    }
    void classesListWhatTheWholeRegisterGives() {
        QFETCH(QString, inicio);
        QFETCH(QString, fim);
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 0);
        turma(*fx, 13, QStringLiteral("Décima terceira"), 0);
        turma(*fx, 30, QStringLiteral("Trigésima"), 0);
        disciplina(*fx, 1, QStringLiteral("Português"));
        // Label and roll number for each student; the students get roll numbers 301 upward in this
        // order.
        const QList<std::pair<QString, QString>> rotulos = {
            {QStringLiteral("03 - 5ª Série A"), QStringLiteral("02")}, {QStringLiteral("3 - antiga"), QStringLiteral("01")},
            {QStringLiteral(" 3 - espaço"), QStringLiteral("03")},     {QStringLiteral("+3 mais"), QStringLiteral("04")},
            {QStringLiteral("\u00A03 fixo"), QStringLiteral("05")},    {QStringLiteral("03 - 5ª série a"), QStringLiteral("02")},
            {QStringLiteral("30 - Trigésima"), QStringLiteral("01")},  {QStringLiteral("13 - Décima"), QStringLiteral("01")},
            {QStringLiteral("3"), QStringLiteral("09")},               {QStringLiteral("3\t- tab"), QStringLiteral("08")},
            {QStringLiteral("\u20033 largo"), QStringLiteral("07")},   {QStringLiteral("0x3"), QStringLiteral("01")},
            {QStringLiteral("03 - 5ª Série A"), QStringLiteral("02")}, {QStringLiteral("04 - 5ª Série B"), QStringLiteral("01")},
            {QStringLiteral("31 - sem turma"), QStringLiteral("01")},  {QStringLiteral("13"), QStringLiteral("02")}};
        int rm = 300;
        for (const auto &[rotulo, numero] : rotulos) {
            ++rm;
            matricula(*fx, rm, QStringLiteral("Aluno %1").arg(rm), rotulo, numero);
            nota(*fx, rm, 1, 1, 2004, 7);
        }
        // A transferred student in the class: the status filter below drops him.
        matricula(*fx, 399, QStringLiteral("Aluno 399"), QStringLiteral("03 - 5ª Série A"), QStringLiteral("01"), QStringLiteral("Transf"));
        nota(*fx, 399, 1, 1, 2004, 7);
        // Writes three more students directly into the tables: two labels start with a byte-order
        // mark, and one is stored as encoded bytes.
        qvtest::python(fx->databasePath(),
                       QStringLiteral("t = '03 - 5ª Série A'\n"
                                      "for rm, turma in ((401, chr(0xFEFF) + t), (402, t.encode()), (403, chr(0xFEFF) + '30 x')):\n"
                                      "    c.execute('insert into tblCadastro (Rm, Nome, Turma, numOrdem, status) values (?, ?, ?, ?, ?)', (rm, 'Aluno %d' % rm, turma, '06', 'Ativo'))\n"
                                      "    c.execute('insert into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) values (?, 1, 1, 2004, 7, 0, 40, 1)', (rm,))\n"));
        // The old read: the whole register in roll order, each class's listed students picked.
        const int de = CodigoDaTurma(inicio), ate = CodigoDaTurma(fim);
        QStringList esperados;
        {
            qv::DatabasePtr db = qv::Database::open(fx->databasePath());
            QList<QStringList> todos;
            // Ordered by label and then roll number, so each class keeps its roll order once the
            // students are grouped by code.
            qv::Query rs(*db, QStringLiteral("Select Rm, Turma, numOrdem, Nome, status From tblCadastro Order By Turma, numOrdem"));
            while (rs.next())
                if (!rs.value(1).toString().isEmpty() && rs.value(4).toString().toUpper() == QLatin1String("ATIVO"))
                    todos << QStringList{rs.value(1).toString(), rs.value(3).toString()};
            // The codes are walked in ascending order, so the expected names are grouped by class
            // in print order; for "03 a 13" classes 3, 4 and 13 are included and 30 is not.
            for (const int codigo : {3, 4, 13, 30})
                if (codigo >= de && codigo <= ate)
                    for (const QStringList &a : std::as_const(todos))
                        if (CodigoDaTurma(a[0]) == codigo) esperados << a[1];
            db->close();
        }
        // At least three expected names, so an empty listing cannot pass the comparison.
        QVERIFY(esperados.size() >= 3);
        QVERIFY(lista(inicio, fim));
        QStringList listados;
        for (const qv::PrintItem &i : qv::PrinterSeam::lastJob().items)
            if (i.kind == qv::PrintItem::Text && i.x == 10 && i.y >= 60) listados << i.text;
        QCOMPARE(listados, esperados);
    }

    // A school record without a name leaves the listing's own institution.
    void schoolWithoutNamePrintsTheListingsOwn() {
        escola();
        // Empties the school name so the listing has to print its own institution name.
        fx->exec(QStringLiteral("Update Empresa Set Nome = ?"), {QString()});
        QVERIFY(lista(QStringLiteral("03"), QStringLiteral("03")));
        verificaTexto(qv::PrinterSeam::lastJob(), QStringLiteral("Instituição: Colégio Pelvarindo "), 5, 24);
    }

    // Long class, subject and student names: the page must show no layout fault, and each long
    // value must appear in full.
    void valoresLongosFicamNasSuasColunas() {
        turma(*fx, 3, QStringLiteral("5ª Série A Integral"), 0);
        disciplina(*fx, 1, QStringLiteral("Língua Estrangeira Mod. Inglês"));
        matricula(*fx, 301, QStringLiteral("Maria Da Conceição Aparec"));
        nota(*fx, 301, 1, 1, 2004, 7.5, 2, 11);
        QVERIFY(lista(QStringLiteral("03"), QStringLiteral("03")));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(layoutFaults(job), QStringList());
        for (const QString &inteiro : {QStringLiteral("Maria Da Conceição Aparec"),
                                       QStringLiteral("Língua Estrangeira Mod. Inglês"), QStringLiteral("7,50")})
            QVERIFY2(job.findText(inteiro), qPrintable(inteiro));
    }

    void longStudentGoesOnNextPage() {
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        matricula(*fx, 301, QStringLiteral("Ana"));
        // Forty subjects for one student, 5 mm apart starting at y 60: subject 39 lands at 60 + 38
        // × 5 = 250, and subject 40 goes on page 2.
        for (int d = 1; d <= 40; ++d) {
            disciplina(*fx, d, QStringLiteral("Disciplina %1").arg(d));
            nota(*fx, 301, d, 1, 2004, 7);
        }
        lista(QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("1º "), QStringLiteral("2004"), 2);
        QCOMPARE(qv::PrinterSeam::jobs().size(), 2);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 2);
        QVERIFY(job.findText(QStringLiteral("Pág.:001")));
        QCOMPARE(job.findText(QStringLiteral("Disciplina 39"))->y, 250.0);
        const qv::PrintItem *ultima = job.findText(QStringLiteral("Disciplina 40"));
        QCOMPARE(ultima->page, 2);
        QCOMPARE(ultima->y, 60.0);
        // Page 2 repeats the class header before the remaining row.
        QCOMPARE(linha(job, 2, 39).mid(3), QStringList({"30:5ª Série A", "123:2004", "175:1º "}));
    }

    void finalGradesAndUnknownSubject() {
        escola();
        // Final grades also take classes held, outcome and batch: Ana's Português row prints 7,50,
        // 3 and 31.
        notaFinal(*fx, 301, 1, 2004, 7.5, 3, 40, QStringLiteral("Aprovado"), 31);
        // Subject 99 is not in the subject table: its row prints the code in place of a name, and
        // one critical message is shown.
        notaFinal(*fx, 301, 99, 2004, 4, 1, 40, QVariant(), 32);
        // A final grade from 2003, whose batch 33 must not appear on the 2004 listing.
        notaFinal(*fx, 301, 2, 2003, 9, 1, 40, QVariant(), 33);
        lista(QStringLiteral("03"), QStringLiteral("03"), QStringLiteral("Final"));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QVERIFY(emPosicao(job.findText(QStringLiteral("Final")), 175, 39));
        QCOMPARE(linha(job, 1, 60), QStringList({"4:05", "10:Ana", "75:301", "90:Português", "150:7,50",
                                                 "167:3", "186:31"}));
        QCOMPARE(linha(job, 1, 65), QStringList({"90:99", "150:4,00", "167:1", "186:32"}));
        QVERIFY(!job.findText(QStringLiteral("33")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({QStringLiteral(" Nota não localizada! ")}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
    }

    void refusals_data() {
        QTest::addColumn<QString>("inicio");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<bool>("impressoraFalha");
        QTest::addColumn<QString>("mensagem");
        // Each case leaves the window open with exactly one message: a start class after the end
        // class, a year that is not a number, and a print that fails.
        QTest::newRow("05 a 03") << "05" << "2004" << false << "A turma inicial deve vir antes da final.";
        QTest::newRow("20x4") << "03" << "20x4" << false << "Ano inválido.";
        QTest::newRow("impressora") << "03" << "2004" << true << "Impressora desligada.";
    }
    void refusals() {
        QFETCH(QString, inicio);
        QFETCH(QString, ano);
        QFETCH(bool, impressoraFalha);
        QFETCH(QString, mensagem);
        escola();
        if (impressoraFalha) qv::PrinterSeam::failNext();
        QVERIFY(lista(inicio, QStringLiteral("03"), QStringLiteral("1º "), ano));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({mensagem}));
        // Any job that was started must have been cancelled; with no jobs the loop checks nothing.
        for (const qv::PrintJob &j : qv::PrinterSeam::jobs()) QVERIFY(j.cancelled);
    }

    // Picking the bimester in its open list with Down and Enter picks it and prints nothing;
    // Enter with the list closed confirms.
    void enterInTheOpenListOnlyPicks() {
        escola();
        abre(QStringLiteral("RelNotas"), [&](qv::FormWindow *w) {
            // The window must be active before keys are sent, or they would go elsewhere.
            QVERIFY(QTest::qWaitForWindowActive(w));
            poeTexto(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
            for (const char *nome : {"cboTurmaInicial", "cboTurmaFinal"}) {
                QComboBox *c = qvtest::lista(w, QLatin1String(nome));
                c->setCurrentIndex(c->findText(QStringLiteral("03"), Qt::MatchStartsWith));
            }
            QComboBox *bimestre = qvtest::lista(w, QStringLiteral("cboBimestre"));
            bimestre->setFocus();
            // F4 opens the bimester list; three Down presses then reach 4º.
            tecla(Qt::Key_F4);
            for (int i = 0; i < 3; ++i) tecla(Qt::Key_Down);
            tecla(Qt::Key_Return);
            QCOMPARE(bimestre->currentText(), QStringLiteral("4º"));
            // Return inside the open list only changes the choice: no job and no message yet.
            QVERIFY(qv::PrinterSeam::jobs().isEmpty());
            QVERIFY(qv::MessageBoxSeam::texts().isEmpty());
            // With the list now closed, Return confirms the window and prints.
            tecla(Qt::Key_Return);
            QVERIFY(!qv::PrinterSeam::jobs().isEmpty());
        });
    }

    void noClassNoPage() {
        // Empty texts pick no class, so confirming keeps the window open and prints nothing.
        QVERIFY(lista(QString(), QString()));
        QVERIFY(qv::PrinterSeam::jobs().isEmpty());
    }

    void mainWindowOpensResultsWindows_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("janela");
        // Each row pairs a main-menu action's name with the window it opens.
        QTest::newRow("apuração") << "mnuApuracao" << "Apuracao";
        QTest::newRow("fechamento") << "mnuFecha" << "Fechamento";
        QTest::newRow("médias") << "mnuCalcMedia" << "CalculaMedia";
        QTest::newRow("notas por turmas") << "mnuRelNotas" << "RelNotas";
    }
    void mainWindowOpensResultsWindows() {
        QFETCH(QString, item);
        QFETCH(QString, janela);
        Principal *p = abrePrincipal();
        QVERIFY(p);
        QAction *a = acao(p, item);
        QVERIFY(a->isEnabled());
        bool aberta = false;
        // When the window is shown modally, the hook records it and unloads the window so the
        // trigger call returns.
        qv::FormsSeam::onModal(janela, [&](qv::FormWindow *w) {
            aberta = w->isModalShown();
            w->unload();
        });
        a->trigger();
        QVERIFY(aberta);
    }
};

// Runs every slot of the class in order; the moc include is needed because the QObject class is
// declared in this source file.
QTEST_MAIN(TestRelNotas)
#include "test_relnotas.moc"
