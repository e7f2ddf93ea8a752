// The code tables as other windows read them: by field position, and by their indexes.
#include "support/Fixture.h"

#include "platform/database/Database.h"

#include <QtTest>
#include <memory>

// Qt calls init before and cleanup after each test function and each data row, so every row reads
// a freshly opened connection to a new fixture's database.
class TestTabelas : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // Opened in init from the fixture's database path and closed in cleanup.
    qv::DatabasePtr db;

private slots:
    void init()
    {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        db = qv::Database::open(fx->databasePath());
    }
    void cleanup()
    {
        // The connection is closed and released before the fixture is reset, so nothing still
        // holds the database file when the fixture goes.
        db->close();
        db.reset();
        fx.reset();
    }

    // Each row pairs a table with a zero-based field position, the field name expected there and
    // its type. For example, row "disciplina: quinto" expects position 4, the fifth field of
    // tblDisciplinas, to be Nome of Text type.
    void camposPorPosicao_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<int>("posicao");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tipo");
        QTest::newRow("turma: código") << "tblTurmas" << 0 << "TurCodigo" << int(qv::FieldType::Counter);
        QTest::newRow("turma: nome") << "tblTurmas" << 1 << "TurNome" << int(qv::FieldType::Text);
        QTest::newRow("disciplina: código") << "tblDisciplinas" << 0 << "discodigo" << int(qv::FieldType::Counter);
        // Grade entry shows the fifth field as the subject's text.
        QTest::newRow("disciplina: quinto") << "tblDisciplinas" << 4 << "Nome" << int(qv::FieldType::Text);
        QTest::newRow("bairro: nome") << "tblBairros" << 1 << "baiNome" << int(qv::FieldType::Text);
        QTest::newRow("profissão: nome") << "tblProfissoes" << 1 << "proDescricao" << int(qv::FieldType::Text);
        QTest::newRow("feriado: data") << "Feriados" << 0 << "FerData" << int(qv::FieldType::Date);
    }
    void camposPorPosicao()
    {
        QFETCH(QString, tabela);
        QFETCH(int, posicao);
        QFETCH(QString, campo);
        QFETCH(int, tipo);
        const QList<qv::FieldInfo> campos = db->fields(tabela);
        // The size is checked first, so a table with too few fields fails here instead of indexing
        // past the end of the list.
        QVERIFY(campos.size() > posicao);
        // Names are compared lower-cased, so "discodigo" matches the field whatever capitals the
        // file stores it with.
        QCOMPARE(campos[posicao].name.toLower(), campo.toLower());
        // Compared as int because the data column holds int(qv::FieldType) values.
        QCOMPARE(int(campos[posicao].type), tipo);
    }

    // Expected sizes of text fields. For example, disNomeResumido holds 4 characters while the
    // subject's Nome holds 30.
    void tamanhos_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<int>("tamanho");
        QTest::newRow("turma") << "tblTurmas" << "TurNome" << 20;
        QTest::newRow("disciplina") << "tblDisciplinas" << "Nome" << 30;
        QTest::newRow("abreviação") << "tblDisciplinas" << "disNomeResumido" << 4;
        QTest::newRow("bairro") << "tblBairros" << "baiNome" << 20;
        QTest::newRow("profissão") << "tblProfissoes" << "proDescricao" << 20;
        QTest::newRow("feriado") << "Feriados" << "FerComemora" << 20;
    }
    void tamanhos()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, campo);
        QFETCH(int, tamanho);
        // The field is found by its name without regard to case. The first match is checked and
        // the test returns, so QFAIL is reached only when no field of the table has that name.
        for (const qv::FieldInfo &f : db->fields(tabela))
            if (f.name.compare(campo, Qt::CaseInsensitive) == 0) {
                QCOMPARE(f.size, tamanho);
                return;
            }
        QFAIL("campo ausente");
    }

    // tblDisciplinas has two rows, so both of its indexes must exist.
    void indices_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("indice");
        QTest::newRow("turmas") << "tblTurmas" << "Turmas";
        QTest::newRow("disciplinas") << "tblDisciplinas" << "Disciplinas";
        QTest::newRow("sequência") << "tblDisciplinas" << "Sequencia";
        QTest::newRow("bairros") << "tblBairros" << "Bairros";
        QTest::newRow("feriados") << "Feriados" << "Feriados";
    }
    void indices()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, indice);
        // Index names are matched without regard to case.
        QVERIFY(db->indexNames(tabela).contains(indice, Qt::CaseInsensitive));
    }

    void feriadosRepetidosAceitos()
    {
        // The register checks nothing, so the date index must take a date twice and no date.
        const QDate natal(2026, 12, 25);
        // The same date goes in twice, with different texts.
        db->execute(QStringLiteral("Insert Into Feriados (FerData, FerComemora) Values (?, ?)"), {natal, "Natal"});
        db->execute(QStringLiteral("Insert Into Feriados (FerData, FerComemora) Values (?, ?)"), {natal, "Outro"});
        // A third row with no date at all.
        db->execute(QStringLiteral("Insert Into Feriados (FerData) Values (?)"), {QVariant()});
        // Three rows mean neither the repeated date nor the missing one was refused.
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From Feriados")).toInt(), 3);
    }
};

QTEST_MAIN(TestTabelas)
#include "test_tabelas.moc"
