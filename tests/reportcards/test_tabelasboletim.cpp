// The report cards' work tables as delivered and as the program keeps them: fields, indexes, the
// outcome table they read, the single card's table made on first use, and two running copies on
// one file.
#include "BoletimTeste.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/RunningCopy.h"
#include "reportcards/TabelasBoletim.h"

using namespace boletim;

class TestTabelasBoletim : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    qv::DatabasePtr db;

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        db = qv::Database::open(fx->databasePath());
    }
    void cleanup() {
        qv::RunningCopySeam::release();
        db->close();
        db.reset();
        fx.reset();
    }

    void entregues() {
        QStringList campos;
        for (const qv::FieldInfo &f : db->fields(QStringLiteral("tblBoletim"))) campos << f.name;
        QCOMPARE(campos.mid(0, 15),
                 (QStringList{"notCliente", "notDisciplina", "numOrdem", "Num", "Ordena", "notNota1", "notNota2",
                              "notNota3", "notNota4", "notfalta1", "notfalta2", "notfalta3", "notfalta4", "Ano",
                              "Bimestre"}));
        const QStringList indices = db->indexNames(QStringLiteral("tblBoletim"));
        for (const char *i : {"Boletim", "Ordena", "Visual"}) QVERIFY2(indices.contains(QString::fromLatin1(i)), i);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From tblBoletim")).toInt(), 0);
        for (const char *t : {"Indice", "Avulsos"}) {
            QVERIFY2(db->hasTable(QString::fromLatin1(t)), t);
            QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From %1").arg(QString::fromLatin1(t))).toInt(), 0);
        }
        // The outcome table: one row per student and year.
        QVERIFY(db->indexNames(QStringLiteral("Situacao")).contains(QStringLiteral("Situacao")));
        situacao(*fx, 105, 2003, QStringLiteral("Reprovado"));
        QVERIFY_THROWS_EXCEPTION(qv::Error, situacao(*fx, 105, 2003, QStringLiteral("Aprovado")));
    }

    // Each copy sees, prints and empties only its own cards.
    void duasCopias() {
        escola(*fx);
        qvtest::novoAluno(*fx, 201, QStringLiteral("Rui"), QStringLiteral("Paz"), QStringLiteral("04 - 6ª Série B"),
                          QStringLiteral("01"));
        nota(*fx, 201, 2, 1, 2003, 6, 0);
        qv::RunningCopySeam::setId(QStringLiteral("outra"));
        TabelasBoletim::preparaTurma(*db);
        TabelasBoletim::montaTurma(*db, QStringLiteral("04 - 6ª Série B"), 2003, 1);
        qv::RunningCopySeam::release();
        TabelasBoletim::preparaTurma(*db);
        TabelasBoletim::montaTurma(*db, kTurma, 2003, 1);
        QCOMPARE(TabelasBoletim::cartoes(*db).size(), 1);
        QCOMPARE(TabelasBoletim::cartoes(*db).first().rm, 105);
        QVERIFY(TabelasBoletim::restringe(*db, 5, 5));
        QVERIFY(!TabelasBoletim::restringe(*db, 1, 1));
        TabelasBoletim::preparaTurma(*db);
        QCOMPARE(TabelasBoletim::cartoes(*db).size(), 0);
        qv::RunningCopySeam::setId(QStringLiteral("outra"));
        QCOMPARE(TabelasBoletim::cartoes(*db).size(), 1);
        QCOMPARE(TabelasBoletim::cartoes(*db).first().rm, 201);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Indice Where Copia = ?"), {qv::RunningCopy::id()}).toInt(), 1);
    }

    void avulsosNoPrimeiroUso() {
        escola(*fx);
        // Rows of a class run are there when Avulsos is first made: none is copied into it.
        TabelasBoletim::preparaTurma(*db);
        TabelasBoletim::montaTurma(*db, kTurma, 2003, 1);
        TabelasBoletim::preparaAvulsos(*db);
        QVERIFY(db->hasTable(QStringLiteral("Avulsos")));
        QCOMPARE(db->fields(QStringLiteral("Avulsos")).size(), db->fields(QStringLiteral("tblBoletim")).size());
        const QStringList indices = db->indexNames(QStringLiteral("Avulsos"));
        QVERIFY(indices.contains(QStringLiteral("AVULSOS"), Qt::CaseInsensitive));
        QVERIFY(indices.contains(QStringLiteral("Ordem"), Qt::CaseInsensitive));
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Avulsos")).toInt(), 0);
        QCOMPARE(TabelasBoletim::preencheAvulsos(*db, 105, QStringLiteral("05"), 2003), 3);
        TabelasBoletim::preparaAvulsos(*db);   // later uses pass over the table and its indexes
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Avulsos")).toInt(), 0);
    }

    // The run's students are sought through an index of the class label, not by reading the whole
    // register; the label is matched exactly, so a class told apart only by letter case stays out.
    void classStudentsAreSoughtByTheirLabel() {
        escola(*fx);
        const QString outraCaixa = kTurma.toUpper();
        qvtest::novoAluno(*fx, 301, QStringLiteral("Ivo"), QStringLiteral("Reis"), outraCaixa, QStringLiteral("01"));
        nota(*fx, 301, 2, 1, 2003, 6, 0);
        TabelasBoletim::preparaTurma(*db);
        QStringList planos;
        qv::DatabaseSeam::tracePlans([&](const QString &sql, const QString &plano) { planos << sql + QStringLiteral(" => ") + plano; });
        TabelasBoletim::montaTurma(*db, kTurma, 2003, 1);
        qv::DatabaseSeam::tracePlans({});
        QStringList rms;
        for (const TabelasBoletim::Cartao &c : TabelasBoletim::cartoes(*db)) rms << QString::number(c.rm);
        QCOMPARE(rms, QStringList{QStringLiteral("105")});
        bool lida = false;
        for (const QString &p : std::as_const(planos)) {
            if (!p.contains(QStringLiteral("From tblCadastro"), Qt::CaseInsensitive)) continue;
            lida = true;
            QVERIFY2(p.contains(QStringLiteral("SEARCH tblCadastro USING")) && p.contains(QStringLiteral("(Turma=?")), qPrintable(p));
        }
        QVERIFY2(lida, qPrintable(planos.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestTabelasBoletim)
#include "test_tabelasboletim.moc"
