// Batch numbering and the register lookup, without windows; the typing work table per running
// copy.
#include "NotasDeTeste.h"

#include "grades/Digitacao.h"
#include "grades/Lotes.h"
#include "platform/database/RunningCopy.h"

#include <QCoreApplication>
#include <QSysInfo>

using namespace notas;

class TestLotes : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    qv::DatabasePtr db;

    int linhasDe(const QString &copia) {
        return fx->scalar(QStringLiteral("Select Count(*) From digitacao Where Copia = ?"), {copia}).toInt();
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        db = qv::Database::open(fx->databasePath());
    }
    void cleanup() {
        db->close();
        db.reset();
        fx.reset();
        qv::RunningCopySeam::release();
    }

    // registered: batch numbers already in the register; ult: UltLote (-1: no row).
    void proximoLote_data() {
        QTest::addColumn<QList<int>>("registrados");
        QTest::addColumn<int>("ult");
        QTest::addColumn<int>("contagem");
        QTest::addColumn<QList<int>>("esperados");
        QTest::addColumn<int>("ultDepois");
        QTest::newRow("registro vazio: a contagem do diálogo") << QList<int>{} << 0 << 1 << QList<int>{1, 1} << 0;
        QTest::newRow("terceira confirmação") << QList<int>{} << 0 << 3 << QList<int>{3} << 0;
        QTest::newRow("de 2 em 2") << QList<int>{40} << 40 << 1 << QList<int>{42, 44} << 44;
        QTest::newRow("pula os registrados") << QList<int>{40, 42, 44, 48} << 40 << 1 << QList<int>{46, 50} << 50;
        QTest::newRow("sem a linha de UltLote") << QList<int>{7, 31, 12} << -1 << 1 << QList<int>{33, 35} << 35;
        QTest::newRow("acima de 16 bits") << QList<int>{2} << 40000 << 1 << QList<int>{40002} << 40002;
    }
    void proximoLote() {
        QFETCH(QList<int>, registrados);
        QFETCH(int, ult);
        QFETCH(int, contagem);
        QFETCH(QList<int>, esperados);
        QFETCH(int, ultDepois);
        int disciplina = 1;
        for (int n : registrados) lotePostado(*fx, n, 3, disciplina++);
        if (ult < 0)
            fx->exec(QStringLiteral("Delete From UltLote"));
        else
            ultLote(*fx, ult);
        for (int esperado : esperados) QCOMPARE(Lotes::proximoLote(*db, contagem), esperado);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From UltLote")).toInt(), 1);
        QCOMPARE(ultLote(*fx), ultDepois);
    }

    // Two running copies on the file never take the same number.
    void duasCopiasNumerosDiferentes() {
        lotePostado(*fx, 40);
        ultLote(*fx, 40);
        auto outra = qv::Database::open(fx->databasePath());
        QList<int> dados;
        for (int i = 0; i < 5; ++i) {
            dados << Lotes::proximoLote(*db, 1);
            dados << Lotes::proximoLote(*outra, 1);
        }
        outra->close();
        QCOMPARE(dados, (QList<int>{42, 44, 46, 48, 50, 52, 54, 56, 58, 60}));
    }

    // While the register is empty the number comes from each copy's dialog count; a number one
    // running copy holds is not handed to another, and the hold goes when the copy takes another
    // number or ends.
    void duasCopiasComRegistroVazio() {
        auto outra = qv::Database::open(fx->databasePath());
        qv::RunningCopySeam::setId(QStringLiteral("A"));
        QCOMPARE(Lotes::proximoLote(*db, 1), 1);
        QCOMPARE(Lotes::proximoLote(*db, 1), 1);   // its own number again
        qv::RunningCopySeam::setId(QStringLiteral("B"));
        QCOMPARE(Lotes::proximoLote(*outra, 1), 2);
        QCOMPARE(Lotes::proximoLote(*outra, 3), 3);   // B lets 2 go
        qv::RunningCopySeam::setId(QStringLiteral("A"));
        QCOMPARE(Lotes::proximoLote(*db, 2), 2);
        // Registered batches: A's number is passed over by the step of 2 too.
        lotePostado(*fx, 40);
        ultLote(*fx, 0);
        qv::RunningCopySeam::setId(QStringLiteral("C"));
        QCOMPARE(Lotes::proximoLote(*outra, 1), 4);
        QCOMPARE(ultLote(*fx), 4);
        // A copy that has ended holds nothing.
        const QString encerrada = QSysInfo::machineHostName().left(40) + QStringLiteral("|999999999|1");
        fx->exec(QStringLiteral("Update LoteReservado Set Copia = ? Where Lote = 2"), {encerrada});
        ultLote(*fx, 0);
        QCOMPARE(Lotes::proximoLote(*db, 1), 2);
        outra->close();
        QCOMPARE(ultLote(*fx), 2);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From UltLote")).toInt(), 1);
    }

    void loteDigitado() {
        lotePostado(*fx, 12, 3, 7, QStringLiteral("1"), 2002);
        lotePostado(*fx, 14, 3, 7, QStringLiteral("F"), 2002);
        fx->exec(QStringLiteral("Insert Into ControleLote (Lote, Turma, Disciplina, Ano) Values (16, 3, 8, 2002)"));
        const auto busca = [this](int turma, int disciplina, const char *bimestre, int ano) {
            return Lotes::loteDigitado(*db, {turma, disciplina, QString::fromLatin1(bimestre), ano});
        };
        QCOMPARE(busca(3, 7, "1", 2002), std::optional<qint32>(12));
        QCOMPARE(busca(3, 7, "F", 2002), std::optional<qint32>(14));
        QCOMPARE(busca(3, 7, "2", 2002), std::nullopt);
        QCOMPARE(busca(3, 7, "1", 2003), std::nullopt);
        QCOMPARE(busca(4, 7, "1", 2002), std::nullopt);
        QCOMPARE(busca(3, 8, "1", 2002), std::nullopt);   // an empty bimester matches nothing
    }

    // --- The work table per running copy ---

    void copiasSeparadas() {
        const QList<Digitacao::Aluno> tres{{1, QStringLiteral("A"), 1, {}, 0}, {2, QStringLiteral("B"), 2, {}, 0}, {3, QStringLiteral("C"), 3, {}, 0}};
        qv::RunningCopySeam::setId(QStringLiteral("A"));
        Digitacao::preenche(*db, tres);
        qv::RunningCopySeam::setId(QStringLiteral("B"));
        Digitacao::preenche(*db, tres.mid(0, 2));
        QCOMPARE(linhasDe(QStringLiteral("A")), 3);
        Digitacao::limpa(*db);
        QCOMPARE(linhasDe(QStringLiteral("B")), 0);
        QCOMPARE(linhasDe(QStringLiteral("A")), 3);
    }

    // Rows left by a copy that has ended go at the next fill; a copy still running keeps its own.
    void copiaEncerradaELimpa() {
        const QString host = QSysInfo::machineHostName().left(40);
        const QString encerrada = host + QStringLiteral("|999999999|1");
        const QString viva = host + QStringLiteral("|1|1");   // process 1 always runs
        for (const QString &c : {encerrada, viva, QStringLiteral("outra-maquina|5|1")})
            fx->exec(QStringLiteral("Insert Into digitacao (Rm, Numero, Copia) Values (1, 1, ?)"), {c});
        fx->exec(QStringLiteral("Insert Into digitacao (Rm, Numero) Values (2, 2)"));
        Digitacao::preenche(*db, {{9, QStringLiteral("Z"), 1, {}, 0}});
        QCOMPARE(linhasDe(encerrada), 0);
        QCOMPARE(linhasDe(viva), 1);
        QCOMPARE(linhasDe(QStringLiteral("outra-maquina|5|1")), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From digitacao Where Copia Is Null")).toInt(), 0);
        QCOMPARE(linhasDe(qv::RunningCopy::id()), 1);
    }
};

QTEST_MAIN(TestLotes)
#include "test_lotes.moc"
