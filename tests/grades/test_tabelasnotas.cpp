// The grade tables as delivered: fields and types, the unique keys, the batch counter's row, the
// typing work table.
#include "support/Fixture.h"

#include "platform/database/Database.h"

#include <QtTest>

using qv::FieldType;

// Checks the grade tables of a freshly prepared program folder, one data-driven test at a time,
// each run on a new fixture and its own connection to the fixture's database file.
class TestTabelasNotas : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    // Opened in init on the fixture's database path, closed and dropped in cleanup.
    qv::DatabasePtr db;

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        db = qv::Database::open(fx->databasePath());
    }
    // The connection is closed and released before the fixture goes, so nothing still holds the
    // database file when its folder is removed.
    void cleanup() {
        db->close();
        db.reset();
        fx.reset();
    }

    void camposNaOrdem_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QStringList>("campos");
        QTest::addColumn<QList<int>>("tipos");
        // Turns a list of FieldType values into ints so the expected types fit a QList<int>
        // column; {Integer, Text} becomes the two enum values in the same order.
        const auto t = [](std::initializer_list<FieldType> l) {
            QList<int> r;
            for (FieldType f : l) r << int(f);
            return r;
        };
        QTest::newRow("Notas")
            << "Notas"
            << QStringList{"Rm", "Disciplina", "notBimestre", "notAnoLetivo", "notNota", "notFalta", "Aulas", "Lote"}
            << t({FieldType::Integer, FieldType::Byte, FieldType::Integer, FieldType::Integer, FieldType::Single,
                  FieldType::Integer, FieldType::Byte, FieldType::Long});
        QTest::newRow("NotasFinais")
            << "NotasFinais"
            << QStringList{"Rm", "Disciplina", "notAnoLetivo", "notNota", "notFalta", "Aulas", "Lote", "Situacao"}
            << t({FieldType::Integer, FieldType::Byte, FieldType::Integer, FieldType::Single, FieldType::Integer,
                  FieldType::Byte, FieldType::Long, FieldType::Text});
        QTest::newRow("ControleLote")
            << "ControleLote" << QStringList{"Lote", "Turma", "Disciplina", "Bimestre", "Ano"}
            << t({FieldType::Long, FieldType::Integer, FieldType::Integer, FieldType::Text, FieldType::Integer});
        // UltLote holds the batch counter: a single Long field.
        QTest::newRow("UltLote") << "UltLote" << QStringList{"Lote"} << t({FieldType::Long});
        QTest::newRow("digitacao")
            << "digitacao" << QStringList{"Rm", "Nome", "Numero", "Num", "Media", "Faltas", "Copia"}
            << t({FieldType::Integer, FieldType::Text, FieldType::Byte, FieldType::Text, FieldType::Single,
                  FieldType::Integer, FieldType::Text});
    }
    // The field count is compared first, so a missing or extra field fails before the loop indexes
    // past either list; then each name and type must match at the same position.
    void camposNaOrdem() {
        QFETCH(QString, tabela);
        QFETCH(QStringList, campos);
        QFETCH(QList<int>, tipos);
        const QList<qv::FieldInfo> f = db->fields(tabela);
        QCOMPARE(f.size(), campos.size());
        for (int i = 0; i < f.size(); ++i) {
            QCOMPARE(f[i].name, campos[i]);
            QCOMPARE(int(f[i].type), tipos[i]);
        }
    }

    // Text widths by position: the last field of NotasFinais (Situacao), the fourth of
    // ControleLote (Bimestre), the fourth of digitacao (Num) and its second (Nome).
    void larguraDosTextos() {
        QVERIFY(db->fields(QStringLiteral("NotasFinais")).last().size >= 11);   // "Recuperação"
        QCOMPARE(db->fields(QStringLiteral("ControleLote"))[3].size, 1);
        QCOMPARE(db->fields(QStringLiteral("digitacao"))[3].size, 2);
        QVERIFY(db->fields(QStringLiteral("digitacao"))[1].size >= 46);   // 25 + blank + 20
    }

    // Batch numbers beyond 16 bits are kept whole.
    void loteDe32Bits() {
        // 100000 is past the signed 16-bit limit of 32767, so getting it back whole shows Lote is
        // kept as a Long.
        db->execute(QStringLiteral("Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) Values (?, 3, 7, '1', 2002)"),
                    {100000});
        QCOMPARE(db->scalar(QStringLiteral("Select Lote From ControleLote")).toInt(), 100000);
    }

    // A second row with a key already held is refused: one grade per key, one register row per
    // batch number and per class, subject, bimester and year.
    void chavesUnicas_data() {
        QTest::addColumn<QString>("insere");
        QTest::addColumn<QVariantList>("primeira");
        QTest::addColumn<QVariantList>("repetida");
        QTest::addColumn<QVariantList>("outra");
        // The repeated row differs only in Lote (2 to 4), so Lote is outside the key; the other
        // row changes notBimestre from 1 to 2 and is accepted.
        QTest::newRow("Notas")
            << "Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, Lote) Values (?, ?, ?, ?, ?)"
            << QVariantList{7, 3, 1, 2002, 2} << QVariantList{7, 3, 1, 2002, 4} << QVariantList{7, 3, 2, 2002, 4};
        QTest::newRow("NotasFinais")
            << "Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, Lote) Values (?, ?, ?, ?)"
            << QVariantList{7, 3, 2002, 2} << QVariantList{7, 3, 2002, 4} << QVariantList{7, 3, 2003, 4};
        // Lote 12 again with a different Turma is refused, so the batch number alone is a key;
        // Lote 14 goes in.
        QTest::newRow("ControleLote número")
            << "Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) Values (?, ?, ?, ?, ?)"
            << QVariantList{12, 3, 7, "1", 2002} << QVariantList{12, 4, 7, "1", 2002} << QVariantList{14, 4, 7, "1", 2002};
        // A new Lote with the same Turma, Disciplina, Bimestre and Ano is refused; changing
        // Bimestre from "1" to "F" makes the row acceptable.
        QTest::newRow("ControleLote turma e disciplina")
            << "Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) Values (?, ?, ?, ?, ?)"
            << QVariantList{12, 3, 7, "1", 2002} << QVariantList{14, 3, 7, "1", 2002} << QVariantList{14, 3, 7, "F", 2002};
    }
    // The last insert differs from the first in one key field only, showing the refusal came from
    // the key and not from the table turning away every second row.
    void chavesUnicas() {
        QFETCH(QString, insere);
        QFETCH(QVariantList, primeira);
        QFETCH(QVariantList, repetida);
        QFETCH(QVariantList, outra);
        db->execute(insere, primeira);
        try {
            db->execute(insere, repetida);
            // Reached only when the repeated key did not throw.
            QFAIL("a chave repetida foi aceita");
        } catch (const qv::Error &e) {
            QCOMPARE(e.number(), qv::err::DuplicateKey);
        }
        db->execute(insere, outra);
    }

    // Rows go in as Rm 9, 5, 8; through the index ordem the Numero 1 row comes first, and of the
    // two Numero 2 rows Rm 5 comes before Rm 9 although it was added after it.
    void indiceOrdemDaDigitacao() {
        QVERIFY(db->indexNames(QStringLiteral("digitacao")).contains(QStringLiteral("ordem"), Qt::CaseInsensitive));
        db->execute(QStringLiteral("Insert Into digitacao (Rm, Numero) Values (?, ?)"), {9, 2});
        db->execute(QStringLiteral("Insert Into digitacao (Rm, Numero) Values (?, ?)"), {5, 2});
        db->execute(QStringLiteral("Insert Into digitacao (Rm, Numero) Values (?, ?)"), {8, 1});
        auto rs = db->openRecordset(QStringLiteral("digitacao"), qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("ordem"));
        QList<int> rms;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) rms << rs->value(QStringLiteral("Rm")).toInt();
        QCOMPARE(rms, (QList<int>{8, 5, 9}));
    }

    // The grade and work tables start empty, while UltLote ships with exactly one row, the
    // counter's.
    void linhasIniciais() {
        for (const char *t : {"Notas", "NotasFinais", "ControleLote", "digitacao"})
            QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(t))).toInt(), 0);
        QCOMPARE(db->scalar(QStringLiteral("Select Count(*) From UltLote")).toInt(), 1);
    }

    // The grade of one student, subject, bimester and year is found by its whole key.
    void chaveDisciplina_data() {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("insere");
        QTest::addColumn<QVariantList>("linha");
        QTest::addColumn<QVariantList>("chave");
        QTest::addColumn<QVariantList>("outraChave");
        QTest::newRow("Notas")
            << "Notas"
            << "Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota) Values (?, ?, ?, ?, ?)"
            << QVariantList{7, 3, 2, 2003, 8.5} << QVariantList{7, 3, 2, 2003} << QVariantList{7, 3, 1, 2003};
        QTest::newRow("NotasFinais")
            << "NotasFinais"
            << "Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota) Values (?, ?, ?, ?)"
            << QVariantList{7, 3, 2003, 8.5} << QVariantList{7, 3, 2003} << QVariantList{7, 3, 2004};
    }
    // Seeks the whole key through the index Disciplina and reads the grade, then seeks a key that
    // differs in one field (bimester for Notas, year for NotasFinais) and expects no match.
    void chaveDisciplina() {
        QFETCH(QString, tabela);
        QFETCH(QString, insere);
        QFETCH(QVariantList, linha);
        QFETCH(QVariantList, chave);
        QFETCH(QVariantList, outraChave);
        db->execute(insere, linha);
        auto rs = db->openRecordset(tabela, qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Disciplina"));
        rs->seek(QStringLiteral("="), chave);
        QVERIFY(!rs->noMatch());
        // 8.5 is exact in single precision, so the float comparison needs no tolerance.
        QCOMPARE(rs->value(QStringLiteral("notNota")).toFloat(), 8.5f);
        rs->seek(QStringLiteral("="), outraChave);
        QVERIFY(rs->noMatch());
    }
};

QTEST_MAIN(TestTabelasNotas)
#include "test_tabelasnotas.moc"
