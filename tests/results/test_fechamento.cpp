// The year closing: the year's rows of Situacao rebuilt from the tallied final grades.
#include "ResultadosTeste.h"

#include "platform/database/DatabaseSeam.h"

#include <QPointer>

using namespace qvtest;
using namespace resultados;

class TestFechamento : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

    struct Fim {
        bool aberta = false;
        int valor = 0, maximo = 0;
        int passos = 0;   // values the bar took during the closing
    };
    // Types the year and confirms; tells whether the window stayed open and where the bar ended.
    Fim fecha(const QString &ano) {
        Fim f;
        abre(QStringLiteral("Fechamento"), [&](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("txtAno"), ano);
            // QPointer turns null if the confirmation deletes the bar, so the reads after the
            // click stay guarded.
            QPointer<QProgressBar> barra = w->findChild<QProgressBar *>(QStringLiteral("barra"));
            // With barra as context the connection goes with the bar; every value change counts as
            // one step.
            if (barra) QObject::connect(barra, &QProgressBar::valueChanged, barra, [&f] { ++f.passos; });
            botao(w, QStringLiteral("cmdConfirma"))->click();
            f.aberta = w->isVisible();
            if (barra) {
                f.valor = barra->value();
                f.maximo = barra->maximum();
            }
        });
        return f;
    }

    // Final grades of a student: `rec` of them in recovery, `ap` approved.
    void notas(int rm, int ano, int rec, int ap, const QString &palavraRec = QStringLiteral("Recuperação")) {
        // Subjects are numbered from 1 per student: the recovery grades of 3 come first, the
        // approved grades of 8 after them.
        int d = 1;
        for (int i = 0; i < rec; ++i) notaFinal(*fx, rm, d++, ano, 3, 0, 40, palavraRec);
        for (int i = 0; i < ap; ++i) notaFinal(*fx, rm, d++, ano, 8, 0, 40, QStringLiteral("Aprovado"));
    }

    void escola() {
        // 201 has four recoveries in 2004; its 2003 row stays as stored.
        notas(201, 2004, 4, 1);
        notaFinal(*fx, 201, 20, 2003, 3, 0, 40, QStringLiteral("Recuperação"));
        // 202 has three recoveries; its hand-edited 2004 row is replaced.
        notas(202, 2004, 3, 2);
        notas(203, 2004, 1, 3);
        // A recovery word in upper case with blanks, as the fifth 2004 grade of 203.
        notaFinal(*fx, 203, 9, 2004, 4, 0, 40, QStringLiteral(" RECUPERAÇÃO "));
        // 204 has grades only in 2003, so a 2004 closing leaves it untouched.
        notas(204, 2003, 4, 0);
        situacao(*fx, 201, 2003, QStringLiteral("Aprovado"));
        situacao(*fx, 204, 2003, QStringLiteral("Reprovado"), QStringLiteral("Nota"));
        situacao(*fx, 202, 2004, QStringLiteral("Editado"), QStringLiteral("À mão"));
    }

    const QStringList antes2003 = {QStringLiteral("201/2003/Aprovado/<nulo>"),
                                   QStringLiteral("204/2003/Reprovado/Nota")};

private slots:
    void init() { fx = std::make_unique<ProgramFolderFixture>(); }
    void cleanup() {
        descarregaTudo();
        qv::DatabaseSeam::clear();
        fx.reset();
    }

    void yearRebuiltOtherYearsKept() {
        escola();
        // Here n is 15, five 2004 grades each for 201, 202 and 203, so the bar ends at 16 of 25.
        const int n = fx->scalar(QStringLiteral("Select Count(*) From NotasFinais Where notAnoLetivo = 2004")).toInt();
        const Fim f = fecha(QStringLiteral("2004"));
        QVERIFY(!f.aberta);
        QCOMPARE(f.valor, n + 1);
        QCOMPARE(f.maximo, n + 10);
        // Four recoveries end in Reprovado and three in Recuperação, both with Motivo "Nota"; 203
        // ends Aprovado with a null Motivo.
        const QStringList esperado = {QStringLiteral("201/2003/Aprovado/<nulo>"),
                                      QStringLiteral("201/2004/Reprovado/Nota"),
                                      QStringLiteral("202/2004/Recuperação/Nota"),
                                      QStringLiteral("203/2004/Aprovado/<nulo>"),
                                      QStringLiteral("204/2003/Reprovado/Nota")};
        QCOMPARE(linhasSituacao(*fx), esperado);
        QVERIFY(qv::MessageBoxSeam::texts().isEmpty());

        // A correction made since is replaced, and closing again gives the same rows.
        fx->exec(QStringLiteral("Update Situacao Set Situacao = 'Aprovado', Motivo = '' Where Rm = 201 And Ano = 2004"));
        fecha(QStringLiteral("2004"));
        // The second closing overwrites the correction and yields the same rows.
        QCOMPARE(linhasSituacao(*fx), esperado);
    }

    // A closing of many grades moves the bar in steps, not once per grade, and ends it full.
    void barMovesInStepsToTheEnd() {
        // Thirty students with ten approved grades each, 300 in all: the bar ends at 301 of 310.
        for (int rm = 301; rm <= 330; ++rm) notas(rm, 2004, 0, 10);
        const Fim f = fecha(QStringLiteral("2004"));
        QVERIFY(!f.aberta);
        QCOMPARE(f.valor, 301);
        QCOMPARE(f.maximo, 310);
        // At most 102 value changes for 300 grades.
        QVERIFY2(f.passos <= 102, qPrintable(QString::number(f.passos)));
    }

    void failedWriteChangesNothing() {
        escola();
        const QStringList antes = linhasSituacao(*fx);
        // Situacao accepts two writes and fails the third.
        qv::DatabaseSeam::failWriteAfter(QStringLiteral("Situacao"), 2);
        const Fim f = fecha(QStringLiteral("2004"));
        // The window stays open and Situacao is as before: the failed closing leaves no row
        // changed.
        QVERIFY(f.aberta);
        QCOMPARE(linhasSituacao(*fx), antes);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({QStringLiteral("Erro no fechamento: nada foi alterado.")}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
    }

    void refusalsChangeNothing_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("20x4") << "20x4" << "Ano inválido.";
        // 2010 has a Situacao row but no final grades.
        QTest::newRow("ano sem notas finais") << "2010" << "Não há registro(s) no arquivo.";
        // 2005 has a final grade with no tally (202's), so the closing asks, and the queued No
        // answers it.
        QTest::newRow("não à pergunta") << "2005" << "Há notas finais de 2005 sem apuração. Deseja continuar?";
    }
    void refusalsChangeNothing() {
        QFETCH(QString, ano);
        QFETCH(QString, mensagem);
        escola();
        notaFinal(*fx, 201, 1, 2005, 7, 0, 40, QStringLiteral("Aprovado"));
        notaFinal(*fx, 202, 1, 2005, 7, 0, 40, QVariant());
        situacao(*fx, 201, 2005, QStringLiteral("Aprovado"));
        situacao(*fx, 210, 2010, QStringLiteral("Aprovado"));
        const QStringList antes = linhasSituacao(*fx);
        // Only the question takes the queued answer; the other cases never read it.
        qv::MessageBoxSeam::queue(qv::mb::No);
        QVERIFY(fecha(ano).aberta);
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({mensagem}));
        QCOMPARE(linhasSituacao(*fx), antes);
    }

    void untalliedYearClosedWhenConfirmed() {
        // A final grade with no tally; once the question is answered Yes, 202 is closed as
        // Aprovado.
        notaFinal(*fx, 202, 1, 2005, 7, 0, 40, QVariant());
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        QVERIFY(!fecha(QStringLiteral("2005")).aberta);
        QCOMPARE(linhasSituacao(*fx), QStringList({QStringLiteral("202/2005/Aprovado/<nulo>")}));
    }
};

QTEST_MAIN(TestFechamento)
#include "test_fechamento.moc"
