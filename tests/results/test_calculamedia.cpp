// The class averages: the work table Apuracao filled for the active students of one class.
#include "ResultadosTeste.h"

#include "platform/database/DatabaseSeam.h"
#include "platform/basics/Environment.h"
#include "platform/basics/Text.h"
#include "platform/database/Query.h"
#include "support/OutroPrograma.h"

using namespace qvtest;
using namespace resultados;

class TestCalculaMedia : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;
    // The class as the register stores it: number, dash, name.
    const QString kTurma = QStringLiteral("03 - 5ª Série A");

    // Every row of Apuracao as "rm/disciplina/notas/bimestres/media/faltas", in stored order.
    QStringList linhas() {
        QStringList out;
        qv::DatabasePtr db = qv::Database::open(fx->databasePath());
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Apuracao"), qv::RecordsetKind::Table);
        for (; !rs->eof(); rs->moveNext()) {
            // Notas prints with QString::number and a dot (8.5), Media with the "0.00" format,
            // which gives a comma (6,67); a null Media prints as <nulo>.
            const QVariant media = rs->value(QStringLiteral("Media"));
            out << QStringLiteral("%1/%2/%3/%4/%5/%6")
                       .arg(rs->value(QStringLiteral("Rm")).toString(), rs->value(QStringLiteral("Disciplina")).toString(),
                            QString::number(rs->value(QStringLiteral("Notas")).toDouble()),
                            rs->value(QStringLiteral("Bimestres")).toString(),
                            media.isNull() ? QStringLiteral("<nulo>") : qv::formatNumber(media.toDouble(), QStringLiteral("0.00")),
                            rs->value(QStringLiteral("Faltas")).toString());
        }
        db->close();
        return out;
    }
    QStringList indices(const QString &tabela) {
        qv::DatabasePtr db = qv::Database::open(fx->databasePath());
        QStringList n = db->indexNames(tabela);
        db->close();
        // Sorted case-insensitively so the checks don't depend on the order the database lists the
        // names.
        n.sort(Qt::CaseInsensitive);
        return n;
    }

    void escola() {
        turma(*fx, 3, QStringLiteral("5ª Série A"), 0);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 0);
        // Sequencia puts subject 5 first.
        for (int d = 1; d <= 6; ++d) disciplina(*fx, d, QStringLiteral("Disciplina %1").arg(d), d == 5 ? 1 : d + 1);
        // Beto is enrolled before Ana; the expected rows list him first although his register
        // number is higher.
        matricula(*fx, 302, QStringLiteral("Beto"), kTurma, QStringLiteral("02"));
        matricula(*fx, 301, QStringLiteral("Ana"), kTurma, QStringLiteral("01"));
        // Caio is not active and Dora is in class 4, so neither gets rows; Eva is active but has
        // no grades, so she gets none either.
        matricula(*fx, 303, QStringLiteral("Caio"), kTurma, QStringLiteral("03"), QStringLiteral("Transf"));
        matricula(*fx, 401, QStringLiteral("Dora"), QStringLiteral("04 - 5ª Série B"));
        matricula(*fx, 305, QStringLiteral("Eva"), kTurma, QStringLiteral("04"));
        nota(*fx, 301, 1, 1, 2004, 7.5);
        nota(*fx, 301, 1, 2, 2004, 6.5);
        nota(*fx, 301, 2, 1, 2004, 8.5);
        nota(*fx, 301, 3, 1, 2004, 9.5);
        nota(*fx, 301, 4, 1, 2004, 8);
        nota(*fx, 301, 4, 2, 2004, 6);
        // A null grade counts neither in the sum nor in the bimesters: subject 4 gives 8 + 6 = 14
        // over 2, 7.00.
        nota(*fx, 301, 4, 3, 2004, QVariant());
        // Subject 5: 6 + 7 + 7 = 20 over three bimesters, 6.67, with absences 2 + 3 + 1 = 6.
        nota(*fx, 301, 5, 1, 2004, 6, 2);
        nota(*fx, 301, 5, 2, 2004, 7, 3);
        nota(*fx, 301, 5, 3, 2004, 7, 1);
        // Grades of 2003 stay out of a 2004 run, here and in Beto's subject 1.
        nota(*fx, 301, 6, 1, 2003, 9);
        nota(*fx, 302, 1, 1, 2003, 5);
        nota(*fx, 302, 2, 1, 2004, 5);
        nota(*fx, 303, 1, 1, 2004, 5);
        nota(*fx, 401, 1, 1, 2004, 5);
    }

    // What the window shows after the confirmation: whether it is still visible and the texts of
    // its two counter labels.
    struct Fim {
        bool aberta = false;
        QString contador, quantidade;
    };
    Fim calcula(const QString &ano, const std::function<void()> &antes = {}) {
        Fim f;
        abre(QStringLiteral("CalculaMedia"), [&](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("cboAno"), ano);
            QComboBox *turmas = lista(w, QStringLiteral("cboTurma"));
            turmas->setCurrentIndex(turmas->findText(kTurma));
            // antes runs with the pickers set and before the click, so a test can change the
            // database at the last moment.
            if (antes) antes();
            botao(w, QStringLiteral("cmdConfirma"))->click();
            f.aberta = w->isVisible();
            f.contador = qvtest::rotulo(w, QStringLiteral("lblContador"))->text();
            f.quantidade = qvtest::rotulo(w, QStringLiteral("lblqtde"))->text();
        });
        return f;
    }

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        escola();
    }
    void cleanup() {
        descarregaTudo();
        // Clears injected write failures so one test's failure doesn't reach the next.
        qv::DatabaseSeam::clear();
        fx.reset();
    }

    void averagesAreExact_data() {
        QTest::addColumn<bool>("semIndice");
        QTest::newRow("com o índice entregue") << false;
        QTest::newRow("sem o índice (arquivo ainda não atualizado)") << true;
    }
    void averagesAreExact() {
        QFETCH(bool, semIndice);
        const Fim f = calcula(QStringLiteral("2004"), [&] {
            // The index is dropped while the window is already open, just before the run.
            if (semIndice) fx->exec(QStringLiteral("Drop Index Turmas on tblCadastro"));
        });
        // Beto first, then Ana's subjects in Sequencia order starting with 5.
        QCOMPARE(linhas(), QStringList({QStringLiteral("302/2/5/1/5,00/0"),
                                        QStringLiteral("301/5/20/3/6,67/6"),
                                        QStringLiteral("301/1/14/2/7,00/0"),
                                        QStringLiteral("301/2/8.5/1/8,50/0"),
                                        QStringLiteral("301/3/9.5/1/9,50/0"),
                                        QStringLiteral("301/4/14/2/7,00/0")}));
        QVERIFY(!f.aberta);
        // Both labels show 5, the count of every register row, Caio and Dora included; quantidade
        // is padded to five digits, contador to four.
        QCOMPARE(f.quantidade, QStringLiteral("00005"));
        QCOMPARE(f.contador, QStringLiteral("0005"));
        // A single message with the elapsed time and the plain icon.
        QCOMPARE(qv::MessageBoxSeam::texts(), QStringList({QStringLiteral("Tempo decorrido: 00:00:00")}));
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        // The run makes and drops no index: each table keeps the ones it had.
        QCOMPARE(indices(QStringLiteral("tblCadastro")).contains(QStringLiteral("Turmas"), Qt::CaseInsensitive), !semIndice);
        QVERIFY(indices(QStringLiteral("tblTurmas")).contains(QStringLiteral("Turmas"), Qt::CaseInsensitive));
        qv::DatabasePtr db = qv::Database::open(fx->databasePath());
        qv::RecordsetPtr turmas = db->openRecordset(QStringLiteral("tblTurmas"), qv::RecordsetKind::Table);
        // The Turmas index of tblTurmas still seeks after the run: class 4 is found with its name.
        turmas->setIndex(QStringLiteral("Turmas"));
        turmas->seek(QStringLiteral("="), {4});
        QVERIFY(!turmas->noMatch());
        QCOMPARE(turmas->value(QStringLiteral("TurNome")).toString(), QStringLiteral("5ª Série B"));
        db->close();
    }

    // Only the class's rows are read: the students walked are those a walk of the whole register
    // meets, in its order, beside labels that differ in letter case or a blank, labels that begin
    // alike, and labels another program stored (after a byte-order mark, as bytes, with bytes
    // that are no UTF-8).
    void walksTheStudentsTheWholeRegisterGives() {
        // Labels that differ from kTurma by letter case (306), a trailing blank (307), a longer
        // text that begins alike (308) and a number without its zero (309), then a status in lower
        // case (310).
        matricula(*fx, 306, QStringLiteral("Fábio"), QStringLiteral("03 - 5ª série a"));
        matricula(*fx, 307, QStringLiteral("Gil"), kTurma + QLatin1Char(' '));
        matricula(*fx, 308, QStringLiteral("Hugo"), kTurma + QStringLiteral(" Integral"));
        matricula(*fx, 309, QStringLiteral("Ivo"), QStringLiteral("3 - 5ª Série A"));
        matricula(*fx, 310, QStringLiteral("Juca"), kTurma, QStringLiteral("05"), QStringLiteral("ativo"));
        matricula(*fx, 311, QStringLiteral("Lia"), kTurma, QStringLiteral("06"));
        // The script stores three labels directly: 312 with a byte-order mark before the text, 313
        // as bytes, and 314 as bytes that are no valid UTF-8, then cast to text.
        qvtest::python(fx->databasePath(),
                       QStringLiteral("t = '%1'\n"
                                      "for rm, turma in ((312, chr(0xFEFF) + t), (313, t.encode()), (314, b'03 - 5\\xc2\\xaa S\\xc3rie A')):\n"
                                      "    c.execute('insert into tblCadastro (Rm, Nome, Turma, status) values (?, ?, ?, ?)', (rm, 'X', turma, 'Ativo'))\n"
                                      "c.execute(\"update tblCadastro set Turma = CAST(Turma AS TEXT) where Rm = 314\")\n").arg(kTurma));
        // Every student from 301 to 314 gets a 2004 grade, so only the class and status decide who
        // gets rows.
        for (int rm = 301; rm <= 314; ++rm) nota(*fx, rm, 1, 4, 2004, 5);
        QStringList esperados;
        {
            qv::DatabasePtr db = qv::Database::open(fx->databasePath());
            // The reference walk: the whole register ordered by Turma and then Rowid, keeping rows
            // whose text equals kTurma and whose status is exactly "Ativo".
            qv::Query todos(*db, QStringLiteral("Select Rm, Turma, status From tblCadastro Order By Turma, Rowid"));
            while (todos.next())
                if (todos.value(1).toString() == kTurma && todos.value(2).toString() == QLatin1String("Ativo"))
                    esperados << todos.value(0).toString();
            db->close();
        }
        // The reference keeps 312 and 313, whose labels came from the script, and drops the case,
        // blank, prefix, number and status variants.
        QCOMPARE(esperados, QStringList({"302", "301", "305", "311", "312", "313"}));
        const Fim f = calcula(QStringLiteral("2004"));
        QStringList andados;
        // Each student gives one row per subject, so consecutive repeats collapse into one
        // register number.
        for (const QString &l : linhas()) {
            const QString rm = l.section(QLatin1Char('/'), 0, 0);
            if (andados.isEmpty() || andados.last() != rm) andados << rm;
        }
        QCOMPARE(andados, esperados);
        // The counter shows all fourteen register rows, of the class or not.
        QCOMPARE(f.contador, QStringLiteral("0014"));
    }

    void cancelKeepsTableAndIndex() {
        calcula(QStringLiteral("2004"));
        const QStringList antes = linhas();
        // Cancelling writes nothing to Apuracao and leaves the index in place.
        abre(QStringLiteral("CalculaMedia"), [](qv::FormWindow *w) { botao(w, QStringLiteral("cmdCancela"))->click(); });
        QCOMPARE(linhas(), antes);
        QVERIFY(indices(QStringLiteral("tblCadastro")).contains(QStringLiteral("Turmas"), Qt::CaseInsensitive));
        qv::MessageBoxSeam::clear();
        // A run after the cancel gives the same rows and again a single message.
        QVERIFY(!calcula(QStringLiteral("2004")).aberta);
        QCOMPARE(linhas(), antes);
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 1);
    }

    void refusalsWriteNothing_data() {
        QTest::addColumn<QString>("ano");
        QTest::addColumn<bool>("falhaEscrita");
        QTest::addColumn<QString>("mensagem");
        // A year that isn't a number is refused with a message.
        QTest::newRow("20x4") << "20x4" << false << "Ano inválido.";
        QTest::newRow("segunda escrita falha") << "2004" << true << "";
    }
    void refusalsWriteNothing() {
        QFETCH(QString, ano);
        QFETCH(bool, falhaEscrita);
        QFETCH(QString, mensagem);
        // Apuracao accepts one write and fails the next.
        if (falhaEscrita) qv::DatabaseSeam::failWriteAfter(QStringLiteral("Apuracao"), 1);
        QVERIFY(calcula(ano).aberta);
        // Nothing stays in Apuracao, not even the row written before the failure, and the window
        // stays open.
        QCOMPARE(linhas(), QStringList());
        QCOMPARE(qv::MessageBoxSeam::texts().size(), 1);
        if (!mensagem.isEmpty()) QCOMPARE(qv::MessageBoxSeam::last().text, mensagem);
    }
};

QTEST_MAIN(TestCalculaMedia)
#include "test_calculamedia.moc"
