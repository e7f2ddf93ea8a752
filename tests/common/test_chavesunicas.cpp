// A write refused because it would repeat a unique key says what repeats in the office's words,
// whichever way the row is written (a statement, a recordset's new row).
#include "common/Padrao.h"
#include "support/Fixture.h"

#include <QtTest>

namespace {
QString mensagemDe(const std::function<void()> &escrita) {
    try {
        escrita();
    } catch (const qv::Error &e) {
        return e.is(qv::err::DuplicateKey) ? e.description() : QStringLiteral("outro erro: ") + e.description();
    }
    return QStringLiteral("gravado");
}
}  // namespace

class TestChavesUnicas : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    qv::DatabasePtr db;

    // The database opened as the program opens it, which names the keys; closed when the test
    // ends.
    void abreBanco() {
        Padrao::AbreBanco();
        db = Padrao::Banco;
    }

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() {
        if (db) db->close();
        db.reset();
        Padrao::Banco.reset();
        fx.reset();
    }

    // Each statement is run twice: the second time it repeats the key.
    void repetidaPorInstrucao_data() {
        QTest::addColumn<QString>("instrucao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("RM") << "Insert Into tblCadastro (Rm, Nome) Values (7, 'Ana')"
                            << "Nada foi gravado: já existe um aluno com este RM.";
        QTest::newRow("código da turma") << "Insert Into tblTurmas (TurCodigo, TurNome) Values (3, '5ª Série A')"
                                         << "Nada foi gravado: já existe uma turma com este código.";
        QTest::newRow("nota do bimestre")
            << "Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota) Values (7, 3, 1, 2026, 5)"
            << "Nada foi gravado: já existe nota deste aluno nesta disciplina, neste bimestre e ano letivo.";
        QTest::newRow("turma e disciplina do lote")
            << "Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) Values ((Select Count(*) + 1 From ControleLote), 3, 7, '1', 2026)"
            << "Nada foi gravado: já existe um lote desta turma e disciplina neste bimestre e ano letivo.";
        QTest::newRow("mensalidades do ano") << "Insert Into Mensalidades (RM, ano) Values (7, 2026)"
                                             << "Nada foi gravado: já existe ficha de mensalidades deste aluno neste ano.";
    }
    void repetidaPorInstrucao() {
        QFETCH(QString, instrucao);
        QFETCH(QString, mensagem);
        abreBanco();
        QCOMPARE(mensagemDe([&] { db->execute(instrucao); }), QStringLiteral("gravado"));
        QCOMPARE(mensagemDe([&] { db->execute(instrucao); }), mensagem);
    }

    // A recordset's new row meets the same words; a key the program never named keeps the
    // general message.
    void repetidaPorRecordset() {
        abreBanco();
        if (db->scalar(QStringLiteral("Select Count(*) From Estados Where Sigla = 'MT'")).toInt() == 0)
            db->execute(QStringLiteral("Insert Into Estados (Sigla, Estado) Values ('MT', 'Mato Grosso')"));
        const qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Estados"), qv::RecordsetKind::Dynaset);
        rs->addNew();
        rs->setValue(QStringLiteral("Sigla"), QStringLiteral("MT"));
        rs->setValue(QStringLiteral("Estado"), QStringLiteral("Outro"));
        const QString m = mensagemDe([&] { rs->update(); });
        QCOMPARE(m, QStringLiteral("Nada foi gravado: já existe um estado com esta sigla."));

        db->execute(QStringLiteral("Create Table Rascunho (n Integer)"));
        db->execute(QStringLiteral("Create Unique Index Rascunho on Rascunho(n)"));
        db->execute(QStringLiteral("Insert Into Rascunho (n) Values (1)"));
        QCOMPARE(mensagemDe([&] { db->execute(QStringLiteral("Insert Into Rascunho (n) Values (1)")); }),
                 QStringLiteral("As alterações solicitadas não foram bem-sucedidas porque criariam valores "
                                "duplicados no índice ou chave primária."));
    }
};

QTEST_MAIN(TestChavesUnicas)
#include "test_chavesunicas.moc"
