// The final tally: the words written into the year's final grades and the printed report.
#include "ResultadosTeste.h"

#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Environment.h"

using namespace qvtest;
using namespace resultados;

class TestApuracao : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    // Types the year and band and confirms; returns whether the window stayed open.
    bool apura(const QString &ano, const QString &minima, const QString &maxima) {
        bool aberta = false;
        abre(QStringLiteral("Apuracao"), [&](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtAno"), ano);
            poeTexto(w, QStringLiteral("txtNotaMin"), minima);
            poeTexto(w, QStringLiteral("txtNotaMax"), maxima);
            botao(w, QStringLiteral("cmdConfirma"))->click();
            aberta = w->isVisible();
        });
        return aberta;
    }

    // The school of the tally's own example: rows a to i.
    void escolaDoExemplo() {
        disciplina(*fx, 7, QStringLiteral("Português"));
        disciplina(*fx, 8, QStringLiteral("Matemática"));
        matricula(*fx, 101, QStringLiteral("Ana"));
        matricula(*fx, 102, QStringLiteral("Beto"));
        matricula(*fx, 103, QStringLiteral("Carla"));
        notaFinal(*fx, 101, 7, 2004, 5, 2, 40);              // a
        notaFinal(*fx, 101, 8, 2004, 10, 10, 40);            // b
        notaFinal(*fx, 102, 7, 2004, 4.5);                   // c
        notaFinal(*fx, 102, 8, 2004, QVariant());            // d
        notaFinal(*fx, 103, 7, 2004, 8, 11, 40);             // e
        notaFinal(*fx, 103, 8, 2004, 7, 3, 0);               // f
        notaFinal(*fx, 999, 7, 2004, 7);                     // g
        notaFinal(*fx, 103, 99, 2004, 7);                    // h
        notaFinal(*fx, 101, 7, 2003, 2, 0, 40, QStringLiteral("Aprovado"));   // i
    }

    QStringList palavras() {
        return {palavraFinal(*fx, 101, 7, 2004), palavraFinal(*fx, 101, 8, 2004),
                palavraFinal(*fx, 102, 7, 2004), palavraFinal(*fx, 102, 8, 2004),
                palavraFinal(*fx, 103, 7, 2004), palavraFinal(*fx, 103, 8, 2004),
                palavraFinal(*fx, 999, 7, 2004), palavraFinal(*fx, 103, 99, 2004),
                palavraFinal(*fx, 101, 7, 2003)};
    }

    static void verificaResumo(const qv::PrintJob &job, const QString &processados,
                               const QString &aprovados, const QString &recuperacao) {
        const QStringList t = job.texts();
        QVERIFY2(t.contains(QStringLiteral("Processados: ") + processados), qPrintable(t.join('|')));
        QVERIFY2(t.contains(QStringLiteral("Aprovados..: ") + aprovados), qPrintable(t.join('|')));
        QVERIFY2(t.contains(QStringLiteral("Recuperação: ") + recuperacao), qPrintable(t.join('|')));
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        qv::Clock::setFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    }
    void cleanup() {
        descarregaTudo();
        qv::DatabaseSeam::clear();
        fx.reset();
    }

    void yearTalliedAndReported() {
        escolaDoExemplo();
        QVERIFY(apura(QStringLiteral("2004"), QStringLiteral("5"), QStringLiteral("10")));

        const QString ap = QStringLiteral("Aprovado"), rec = QStringLiteral("Recuperação");
        QCOMPARE(palavras(), QStringList({ap, ap, rec, rec, rec, ap, QStringLiteral("<nulo>"),
                                          QStringLiteral("<nulo>"), ap}));
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({QStringLiteral("Disciplina  99 aluno Carla não identificada.")}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);

        QCOMPARE(qv::PrinterSeam::jobs().size(), 1);
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, 1);
        const auto em = [&](const QString &texto, double x, double y) { verificaTexto(job, texto, x, y); };
        em(QStringLiteral("Emitido em: 14/12/2026"), 151, 8);
        em(QStringLiteral("RESULTADO DA APURAÇÃO FINAL"), 70, 16);
        em(QStringLiteral("RELATÓRIO DE AVISOS - ALUNOS SEM APURAÇÃO"), 5, 24);
        em(QStringLiteral("Pág.:001"), 170, 24);
        em(QStringLiteral("Instituição: Nome do Colégio"), 5, 34);
        em(QStringLiteral("Nome"), 5, 39);
        em(QStringLiteral("RM"), 170, 39);
        em(QString(50, QLatin1Char('-')), 5, 43);
        em(QStringLiteral("--"), 170, 43);
        em(QStringLiteral("999"), 170, 47);
        verificaResumo(job, QStringLiteral("00008"), QStringLiteral("00003"), QStringLiteral("00003"));
        const qv::PrintItem *titulo = job.findText(QStringLiteral("Resultado do processo"));
        QVERIFY(titulo && titulo->x == 80 && titulo->y > 47);

        // A second run starts its report on page 1 and counts from zero again.
        qv::PrinterSeam::clear();
        qv::MessageBoxSeam::clear();
        apura(QStringLiteral("2004"), QStringLiteral("5"), QStringLiteral("10"));
        const qv::PrintJob segundo = qv::PrinterSeam::lastJob();
        QVERIFY(segundo.findText(QStringLiteral("Pág.:001")));
        verificaResumo(segundo, QStringLiteral("00008"), QStringLiteral("00003"), QStringLiteral("00003"));
    }

    void resultRule_data() {
        QTest::addColumn<QString>("minima");
        QTest::addColumn<QString>("maxima");
        QTest::addColumn<QVariant>("nota");
        QTest::addColumn<QVariant>("falta");
        QTest::addColumn<QVariant>("aulas");
        QTest::addColumn<QString>("palavra");
        const QString ap = QStringLiteral("Aprovado"), rec = QStringLiteral("Recuperação");
        QTest::newRow("mínima 4,5 é 4") << "4,5" << "10" << QVariant(4) << QVariant(0) << QVariant(40) << ap;
        QTest::newRow("mínima 5,5 é 6") << "5,5" << "10" << QVariant(5.6) << QVariant(0) << QVariant(40) << rec;
        QTest::newRow("nota igual à máxima") << "5" << "8" << QVariant(8) << QVariant(0) << QVariant(40) << ap;
        QTest::newRow("acima da máxima") << "5" << "8" << QVariant(8.5) << QVariant(0) << QVariant(40) << rec;
        QTest::newRow("um quarto de faltas") << "5" << "10" << QVariant(9) << QVariant(10) << QVariant(40) << ap;
        QTest::newRow("faltas sem aulas") << "5" << "10" << QVariant(9) << QVariant(30) << QVariant() << ap;
    }
    void resultRule() {
        QFETCH(QString, minima);
        QFETCH(QString, maxima);
        QFETCH(QVariant, nota);
        QFETCH(QVariant, falta);
        QFETCH(QVariant, aulas);
        QFETCH(QString, palavra);
        disciplina(*fx, 7, QStringLiteral("Português"));
        matricula(*fx, 101, QStringLiteral("Ana"));
        notaFinal(*fx, 101, 7, 2004, nota, falta, aulas);
        apura(QStringLiteral("2004"), minima, maxima);
        QCOMPARE(palavraFinal(*fx, 101, 7, 2004), palavra);
    }

    void missingStudentsFillPages_data() {
        QTest::addColumn<int>("faltantes");
        QTest::addColumn<int>("paginas");
        QTest::newRow("29: o último na página 2") << 29 << 2;
        QTest::newRow("28: o resumo na página 2") << 28 << 2;
        QTest::newRow("ano sem notas") << 0 << 1;
    }
    void missingStudentsFillPages() {
        QFETCH(int, faltantes);
        QFETCH(int, paginas);
        disciplina(*fx, 7, QStringLiteral("Português"));
        notaFinal(*fx, 1, 7, 2003, 7);   // the table is not empty
        for (int i = 0; i < faltantes; ++i) notaFinal(*fx, 500 + i, 7, 2004, 7);
        apura(QStringLiteral("2004"), QStringLiteral("5"), QStringLiteral("10"));

        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QCOMPARE(job.pages, paginas);
        const QString total = qv::formatNumber(faltantes, QStringLiteral("00000"));
        verificaResumo(job, total, QStringLiteral("00000"), QStringLiteral("00000"));
        const qv::PrintItem *resumo = job.findTextStarting(QStringLiteral("Processados: "));
        QCOMPARE(resumo->page, paginas);
        if (faltantes == 0) return;
        for (int i = 0; i < qMin(faltantes, 28); ++i)
            QVERIFY2(emPosicao(job.findText(QString::number(500 + i)), 170, 47 + 8 * i), qPrintable(QString::number(i)));
        QVERIFY(job.findText(QStringLiteral("Pág.:002")));
        QCOMPARE(job.findText(QStringLiteral("Pág.:002"))->page, 2);
        if (faltantes == 29) {
            QVERIFY(emPosicao(job.findText(QStringLiteral("528")), 170, 47));
            QCOMPARE(job.findText(QStringLiteral("528"))->page, 2);
            QCOMPARE(textosNaLinha(job, 2, 39), QStringList({QStringLiteral("Nome"), QStringLiteral("RM")}));
        } else {
            QVERIFY(textosNaLinha(job, 2, 39).isEmpty());
        }
    }

    // The year's rows are read through an index in student order; the warnings still come in
    // the table's order, as the rows were posted.
    void warningsKeepTheTableOrder() {
        disciplina(*fx, 7, QStringLiteral("Português"));
        matricula(*fx, 101, QStringLiteral("Ana"));
        matricula(*fx, 103, QStringLiteral("Carla"));
        notaFinal(*fx, 530, 7, 2004, 7);
        notaFinal(*fx, 103, 99, 2004, 7);
        notaFinal(*fx, 510, 7, 2004, 7);
        notaFinal(*fx, 101, 98, 2004, 7);
        notaFinal(*fx, 520, 7, 2004, 7);
        notaFinal(*fx, 101, 7, 2004, 7);
        QVERIFY(apura(QStringLiteral("2004"), QStringLiteral("5"), QStringLiteral("10")));
        QCOMPARE(qv::MessageBoxSeam::texts(),
                 QStringList({QStringLiteral("Disciplina  99 aluno Carla não identificada."),
                              QStringLiteral("Disciplina  98 aluno Ana não identificada.")}));
        const qv::PrintJob job = qv::PrinterSeam::lastJob();
        QVERIFY(emPosicao(job.findText(QStringLiteral("530")), 170, 47));
        QVERIFY(emPosicao(job.findText(QStringLiteral("510")), 170, 55));
        QVERIFY(emPosicao(job.findText(QStringLiteral("520")), 170, 63));
        verificaResumo(job, QStringLiteral("00006"), QStringLiteral("00001"), QStringLiteral("00000"));
        QCOMPARE(palavraFinal(*fx, 101, 7, 2004), QStringLiteral("Aprovado"));
    }

    void emptyTableIsReported() {
        QVERIFY(apura(QStringLiteral("2004"), QStringLiteral("5"), QStringLiteral("10")));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({QStringLiteral("Não há registro(s) no arquivo.")}));
        QCOMPARE(qv::PrinterSeam::jobs().size(), 0);
    }

    void badInputChangesNothing_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("minima");
        QTest::addColumn<QString>("maxima");
        QTest::addColumn<QString>("mensagem");
        const QString ano = QStringLiteral("Ano inválido.");
        const QString faixa = QStringLiteral("Notas mínima e máxima devem estar entre 0 e 10.");
        QTest::newRow("20x4") << "20x4" << "5" << "10" << ano;
        QTest::newRow("ano vazio") << "" << "5" << "10" << ano;
        QTest::newRow("99999") << "99999" << "5" << "10" << ano;
        QTest::newRow("abc") << "2004" << "abc" << "10" << faixa;
        QTest::newRow("11") << "2004" << "5" << "11" << faixa;
        QTest::newRow("máxima vazia") << "2004" << "5" << "" << faixa;
        QTest::newRow("7 a 5") << "2004" << "7" << "5" << QStringLiteral("Valores inconsistentes.");
    }
    void badInputChangesNothing() {
        QFETCH(QString, ano);
        QFETCH(QString, minima);
        QFETCH(QString, maxima);
        QFETCH(QString, mensagem);
        escolaDoExemplo();
        const QStringList antes = palavras();
        QVERIFY(apura(ano, minima, maxima));
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({mensagem}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QCOMPARE(palavras(), antes);
        QCOMPARE(qv::PrinterSeam::jobs().size(), 0);
    }

    void failedWriteKeepsEveryWord() {
        escolaDoExemplo();
        fx->exec(QStringLiteral("Update NotasFinais Set Situacao = 'Antes' Where notAnoLetivo = 2004"));
        const QStringList antes = palavras();
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("NotasFinais"), 2);
        QVERIFY(apura(QStringLiteral("2004"), QStringLiteral("5"), QStringLiteral("10")));
        QCOMPARE(palavras(), antes);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({QStringLiteral("Erro na apuração: nada foi alterado.")}));
        QCOMPARE(qv::PrinterSeam::jobs().size(), 0);
    }
};

QTEST_MAIN(TestApuracao)
#include "test_apuracao.moc"
