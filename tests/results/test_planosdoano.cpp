// The work of one school year (the tally, the closing, both minutes, the grades listing, the
// averages and the report cards) reads that year's grades and outcomes through an index: its cost
// follows the year's rows, not the years the file holds. SQLite's own plan of every statement the
// program prepares is checked.
#include "ResultadosTeste.h"
#include "support/Escola.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseSeam.h"
#include "reportcards/TabelasBoletim.h"
#include "results/Apuracao.h"
#include "results/CalculaMedia.h"
#include "results/DadosAta.h"
#include "results/Fechamento.h"
#include "results/RelNotas.h"

#include <QRegularExpression>

using namespace qvtest;
using namespace resultados;

namespace {

const QString kTurma = QStringLiteral("03 - 5ª Série A");

// The tables that hold a row per year: none of them may be read whole.
const QStringList kTabelasDoAno = {QStringLiteral("Notas"), QStringLiteral("NotasFinais"), QStringLiteral("Situacao")};

// The names a statement gives the year tables (their own and their aliases), lower case.
QStringList nomesDasTabelasDoAno(const QString &sql) {
    QStringList out;
    static const QRegularExpression tabela(
        QStringLiteral("\\b(?:from|join|update|into)\\s+\"?(NotasFinais|Notas|Situacao)\\b\"?(?:\\s+(?:as\\s+)?(\\w+))?"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList palavras = {"where", "set", "on", "cross", "left", "inner", "join", "order", "group", "values"};
    for (auto m = tabela.globalMatch(sql); m.hasNext();) {
        const QRegularExpressionMatch t = m.next();
        out << t.captured(1).toLower();
        if (!t.captured(2).isEmpty() && !palavras.contains(t.captured(2).toLower())) out << t.captured(2).toLower();
    }
    return out;
}

}  // namespace

class TestPlanosDoAno : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        disciplina(*fx, 7, QStringLiteral("Português"));
        disciplina(*fx, 8, QStringLiteral("Matemática"));
        turma(*fx, 3, QStringLiteral("5ª Série A"), 4);
        for (int rm = 101; rm <= 104; ++rm) {
            matricula(*fx, rm, QStringLiteral("Aluno %1").arg(rm), kTurma, QStringLiteral("%1").arg(rm - 100, 2, 10, QLatin1Char('0')));
            for (int ano = 2003; ano <= 2005; ++ano)
                for (int d = 7; d <= 8; ++d) {
                    notaFinal(*fx, rm, d, ano, 6 + rm % 3, 1, 40, QStringLiteral("Aprovado"));
                    for (int b = 1; b <= 4; ++b) nota(*fx, rm, d, b, ano, 5 + b);
                }
            situacao(*fx, rm, 2003, QStringLiteral("Aprovado"));
        }
    }
    void cleanup() {
        qv::DatabaseSeam::tracePlans({});
        qv::Database::closeAll();
        fx.reset();
    }

    void yearWorkReadsThroughAnIndex_data() {
        QTest::addColumn<QString>("trabalho");
        for (const char *t : {"apuração", "fechamento", "ata bimestral", "ata final", "notas por turmas",
                              "notas finais por turmas", "médias", "boletins da turma", "boletim avulso"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void yearWorkReadsThroughAnIndex() {
        QFETCH(QString, trabalho);
        qv::DatabasePtr db = qv::Database::open(fx->databasePath());
        QStringList planos;
        qv::DatabaseSeam::tracePlans([&](const QString &sql, const QString &plano) { planos << sql + QStringLiteral(" => ") + plano; });
        const int ano = 2004;
        if (trabalho == QStringLiteral("apuração")) {
            ApuracaoFinal::linhasDoAno(*db, ano);
            QCOMPARE(ApuracaoFinal::apura(*db, ano, {5, 10}).processados, 8);
        } else if (trabalho == QStringLiteral("fechamento")) {
            FechamentoAno::notasDoAno(*db, ano);
            FechamentoAno::notasSemApuracao(*db, ano);
            QCOMPARE(FechamentoAno::fecha(*db, ano), 4);
        } else if (trabalho.startsWith(QStringLiteral("ata"))) {
            Ata::Consulta c;
            c.tipo = trabalho.endsWith(QStringLiteral("final")) ? Ata::Tipo::Final : Ata::Tipo::Bimestral;
            c.turma = kTurma;
            c.ano = ano;
            c.bimestre = 2;
            QCOMPARE(Ata::coleta(*db, c).size(), 4);
        } else if (trabalho.startsWith(QStringLiteral("notas"))) {
            qv::PrinterSeam::enable();
            const bool finais = trabalho.contains(QStringLiteral("finais"));
            ListagemNotas::imprime(*db, {ano, QString::number(ano), finais ? QStringLiteral("Final") : QStringLiteral("1º ")},
                                   ListagemNotas::turmas(*db), 0, 99);
        } else if (trabalho == QStringLiteral("médias")) {
            QCOMPARE(MediasDaTurma::calcula(*db, kTurma, ano), 8);
        } else if (trabalho == QStringLiteral("boletins da turma")) {
            TabelasBoletim::preparaTurma(*db);
            TabelasBoletim::montaTurma(*db, kTurma, ano, 4);
            QCOMPARE(TabelasBoletim::notasFinaisDaTurma(*db, ano).size(), 8);
            QCOMPARE(TabelasBoletim::resultadosDaTurma(*db, ano).size(), 0);
        } else {
            QCOMPARE(TabelasBoletim::notasFinaisDoAluno(*db, 101, ano).size(), 2);
            TabelasBoletim::resultado(*db, 101, ano);
        }
        qv::DatabaseSeam::tracePlans({});
        int lidas = 0;
        for (const QString &p : std::as_const(planos)) {
            const QString sql = p.section(QStringLiteral(" => "), 0, 0);
            const QStringList nomes = nomesDasTabelasDoAno(sql);
            if (nomes.isEmpty()) continue;
            ++lidas;
            // A page of a table read in its own order (a recordset's first rows) costs the page.
            static const QRegularExpression pagina(QStringLiteral("ORDER BY rowid LIMIT (\\d+|\\?)$"), QRegularExpression::CaseInsensitiveOption);
            if (pagina.match(sql).hasMatch() && !p.contains(QStringLiteral("TEMP B-TREE"))) continue;
            // So does asking whether a table has a row at all (a table recordset opened on it),
            // or whether it still has rowids (a row added), which reads none.
            static const QRegularExpression sonda(QStringLiteral("^SELECT (1|rowid) FROM \\S+ LIMIT [01]$"));
            if (sonda.match(sql).hasMatch()) continue;
            // A whole-table read shows as "SCAN <name>" (with or without an index walked whole).
            for (const QString &linha : p.section(QStringLiteral(" => "), 1).split(QStringLiteral("; "))) {
                const bool varre = linha.startsWith(QStringLiteral("SCAN "));
                if (!varre && !linha.startsWith(QStringLiteral("SEARCH "))) continue;
                const QString lida = linha.section(QLatin1Char(' '), 1, 1).toLower();
                if (!nomes.contains(lida)) continue;
                QVERIFY2(!varre, qPrintable(p));
                // A search by student alone reads every year of the student: the year narrows it.
                static const QRegularExpression ano(QStringLiteral("\\b(notAnoLetivo|Ano)\\b"), QRegularExpression::CaseInsensitiveOption);
                if (ano.match(sql).hasMatch())
                    QVERIFY2(linha.contains(QStringLiteral("notAnoLetivo=")) || linha.contains(QStringLiteral("Ano=")), qPrintable(p));
            }
        }
        QVERIFY2(lidas > 0, qPrintable(planos.join(QLatin1Char('\n'))));
        db->close();
    }
};

QTEST_MAIN(TestPlanosDoAno)
#include "test_planosdoano.moc"
