// The student tables as delivered: fields, indexes and starting rows.
#include "support/Fixture.h"

#include "platform/database/Database.h"

#include <QtTest>

// Each test gets a fresh program folder built with the delivered database, plus a connection of
// its own opened in `init`.
class TestTabelasAluno : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    qv::DatabasePtr db;

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        db = qv::Database::open(fx->databasePath());
    }
    // The connection is closed and dropped before the fixture is reset, so no handle stays open on
    // the file when the temporary folder is removed.
    void cleanup() {
        db->close();
        db.reset();
        fx.reset();
    }

    // Index names are matched without regard to letter case. Field sizes are checked only as lower
    // bounds, so wider fields also pass.
    void cadastroTemCamposEIndices() {
        const QList<qv::FieldInfo> campos = db->fields(QStringLiteral("tblCadastro"));
        QCOMPARE(campos.size(), 68);
        QStringList indices = db->indexNames(QStringLiteral("tblCadastro"));
        for (const char *i : {"RM", "Nome", "SobreNome", "Ordem", "Org", "Turmas"})
            QVERIFY2(indices.contains(QString::fromLatin1(i), Qt::CaseInsensitive), i);
        auto rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
        QCOMPARE(rs->field(QStringLiteral("Rm")).type, qv::FieldType::Integer);
        QCOMPARE(rs->field(QStringLiteral("Mensalidade")).type, qv::FieldType::Currency);
        QCOMPARE(rs->field(QStringLiteral("emitebol")).type, qv::FieldType::Boolean);
        QCOMPARE(rs->field(QStringLiteral("Data_Nasc")).type, qv::FieldType::Date);
        QVERIFY(rs->field(QStringLiteral("RespFin")).size >= 46);
        QVERIFY(rs->field(QStringLiteral("Observ")).size >= 250);
    }

    // Two students never share a number.
    void rmNaoSeRepete() {
        // RM 5 is inserted twice. The second insert must raise `DuplicateKey`, and reaching
        // `QFAIL` means the repeat was accepted.
        db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (?, ?)"), {5, QStringLiteral("Ana")});
        try {
            db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (?, ?)"), {5, QStringLiteral("Bia")});
            QFAIL("RM repetido aceito");
        } catch (const qv::Error &e) {
            QCOMPARE(e.number(), qv::err::DuplicateKey);
        }
    }

    // The roll-number renumbering drops "Org" and creates it again.
    void indiceOrgPodeSerRecriado() {
        // Written in lower case, the index and table names still match "Org" and "tblCadastro".
        // The check afterwards again ignores case.
        db->execute(QStringLiteral("Drop index org on tblcadastro"));
        db->execute(QStringLiteral("Create Index Org on tblCadastro(Turma, nome, sobrenome)"));
        QVERIFY(db->indexNames(QStringLiteral("tblCadastro")).contains(QStringLiteral("Org"), Qt::CaseInsensitive));
    }

    void linhasIniciais() {
        // The delivered database holds one RM counter row, 27 states and no students. Only the
        // field counts of the health and pedagogical-guardian tables are checked.
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From ControleRm")).toInt(), 1);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Estados")).toInt(), 27);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From tblCadastro")).toInt(), 0);
        QCOMPARE(db->fields(QStringLiteral("tblSaude")).size(), 57);
        QCOMPARE(db->fields(QStringLiteral("RespPed")).size(), 13);
    }

    // The abbreviations are given in three letter cases, and each must still find its state
    // through the index.
    void estadoPorSiglaEmMinusculas_data() {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("estado");
        QTest::newRow("sp") << "sp" << "São Paulo";
        QTest::newRow("Rn") << "Rn" << "Rio Grande do Norte";
        QTest::newRow("DF") << "DF" << "Distrito Federal";
    }
    void estadoPorSiglaEmMinusculas() {
        QFETCH(QString, sigla);
        QFETCH(QString, estado);
        auto rs = db->openRecordset(QStringLiteral("Estados"), qv::RecordsetKind::Table);
        // The seek needs an index to be set first. "=" asks for the row whose key equals the
        // abbreviation.
        rs->setIndex(QStringLiteral("Estados"));
        rs->seek(QStringLiteral("="), {sigla});
        QVERIFY(!rs->noMatch());
        QCOMPARE(rs->value(QStringLiteral("Estado")).toString(), estado);
        // The abbreviation is expected to be the table's first field.
        QCOMPARE(rs->field(0).name, QStringLiteral("Sigla"));
    }
};

QTEST_MAIN(TestTabelasAluno)
#include "test_tabelasaluno.moc"
