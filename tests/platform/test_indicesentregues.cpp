// The indexes the pick lists, the professions listing, the class averages and the renumbering
// read by come with the database: using those windows never makes or drops an index, so another
// running copy reading by one at the same moment keeps it under its feet.
#include "platform/database/DatabaseSeam.h"
#include "support/Errors.h"
#include "support/Janelas.h"

#include <QtTest>
#include <sqlite3.h>

using namespace qvtest;

namespace {

// Class text that the students of class 3 carry; the averages window also picks it from its class
// list. Dora is stored under class 4's text instead.
const QString kTurma = QStringLiteral("03 - 5ª Série A");

// What SQLite counts up at every schema change (a table or an index made or dropped).
int versaoDoEsquema(const QString &arquivo) {
    sqlite3 *db = nullptr;
    int versao = -1;
    if (sqlite3_open_v2(QFile::encodeName(arquivo).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            versao = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    // Closed even when the open failed, since SQLite may hand back a handle then; closing a null
    // handle does nothing.
    sqlite3_close(db);
    return versao;
}

// Drives each window as far as it reads by its index. The professions listing runs as a command.
// The averages window picks 2004 and the class, then confirms. The class menu runs its sort
// action. The two list windows are only opened and closed.
void usa(const QString &janela) {
    if (janela == QLatin1String("ListaProfissoes")) {
        QVERIFY(qv::Forms::runCommand(janela));
    } else if (janela == QLatin1String("CalculaMedia")) {
        QVERIFY(abre(janela, [](qv::FormWindow *w) {
            poeTexto(w, QStringLiteral("cboAno"), QStringLiteral("2004"));
            lista(w, QStringLiteral("cboTurma"))->setCurrentText(kTurma);
            botao(w, QStringLiteral("cmdConfirma"))->click();
        }));
    } else if (janela == QLatin1String("MenuTurmas")) {
        QVERIFY(abre(janela, [](qv::FormWindow *w) { acao(w, QStringLiteral("mnuOrdena"))->trigger(); }));
    } else {
        QVERIFY(abre(janela, [](qv::FormWindow *w) { w->close(); }));
    }
}

}  // namespace

class TestIndicesEntregues : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolderFixture> fx;

private slots:
    // Each row gets a fresh folder. Neighbourhoods and professions go in out of alphabetical
    // order, so a read by index can be told apart from one in stored order.
    void init() {
        fx = std::make_unique<ProgramFolderFixture>();
        for (const char *b : {"Vila Nova", "Centro", "Jardim"})
            fx->exec(QStringLiteral("Insert Into tblBairros (baiNome) Values (?)"), {QString::fromUtf8(b)});
        for (const char *p : {"Zelador", "Advogado", "Médico"})
            fx->exec(QStringLiteral("Insert Into tblProfissoes (proDescricao) Values (?)"), {QString::fromUtf8(p)});
        turma(*fx, 3, QStringLiteral("5ª Série A"), 3);
        turma(*fx, 4, QStringLiteral("5ª Série B"), 1);
        // Beto is stored before Ana in the same class. So the class index gives Beto, Ana, Dora,
        // while the name index gives Ana, Beto, Dora.
        novoAluno(*fx, 302, QStringLiteral("Beto"), QStringLiteral("Souza"), kTurma, QStringLiteral("02"));
        novoAluno(*fx, 401, QStringLiteral("Dora"), QStringLiteral("Lima"), QStringLiteral("04 - 5ª Série B"),
                  QStringLiteral("01"));
        novoAluno(*fx, 301, QStringLiteral("Ana"), QStringLiteral("Reis"), kTurma, QStringLiteral("01"));
    }
    void cleanup() {
        descarregaTudo();
        fx.reset();
    }

    void janelaNaoFazNemTiraIndice_data() {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("indice");
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QStringList>("ordem");
        const QStringList bairros{"Centro", "Jardim", "Vila Nova"};
        const QStringList profissoes{"Advogado", "Médico", "Zelador"};
        const QStringList porTurma{"Beto", "Ana", "Dora"};   // class order, then as stored
        const QStringList porNome{"Ana", "Beto", "Dora"};
        QTest::newRow("lista de bairros") << "VisualBairros" << "tblBairros" << "Alfa" << "baiNome" << bairros;
        QTest::newRow("lista de profissões") << "Visualizar" << "tblProfissoes" << "Alfa" << "proDescricao" << profissoes;
        QTest::newRow("listagem de profissões") << "ListaProfissoes" << "tblProfissoes" << "Alfa" << "proDescricao" << profissoes;
        QTest::newRow("médias da turma") << "CalculaMedia" << "tblCadastro" << "Turmas" << "Nome" << porTurma;
        QTest::newRow("ordenar remanejamento") << "MenuTurmas" << "tblCadastro" << "Org" << "Nome" << porNome;
    }
    // Another copy is reading by the index when this one uses the window: the schema stays as it
    // was and the other copy reads on, and reads by it again, in the same order.
    void janelaNaoFazNemTiraIndice() {
        QFETCH(QString, janela);
        QFETCH(QString, tabela);
        QFETCH(QString, indice);
        QFETCH(QString, campo);
        QFETCH(QStringList, ordem);
        qv::DatabasePtr outra = qv::DatabaseSeam::openAsAnotherCopy(fx->databasePath());
        qv::RecordsetPtr lendo = outra->openRecordset(tabela, qv::RecordsetKind::Table);
        // errorOf gives 0 when the block raised nothing. The index is set before the first move,
        // so the first row is already in index order.
        QCOMPARE(errorOf([&] {
                     lendo->setIndex(indice);
                     lendo->moveFirst();
                 }),
                 0);
        QCOMPARE(lendo->value(campo).toString(), ordem.first());
        // Taken after the other copy is positioned on the index, so any index made or dropped
        // while using the window shows as a changed count.
        const int antes = versaoDoEsquema(fx->databasePath());

        usa(janela);
        // A QVERIFY inside usa only leaves usa, so a failure there has to be caught here before
        // the comparisons go on.
        if (QTest::currentTestFailed()) return;

        QCOMPARE(versaoDoEsquema(fx->databasePath()), antes);
        // Starts with the row already read; the loop carries on the same cursor from the second
        // row, which shows the cursor was not lost.
        QStringList lidos{ordem.first()};
        QCOMPARE(errorOf([&] {
                     for (lendo->moveNext(); !lendo->eof(); lendo->moveNext()) lidos << lendo->value(campo).toString();
                 }),
                 0);
        QCOMPARE(lidos, ordem);
        QStringList deNovo;
        QCOMPARE(errorOf([&] {
                     // A fresh recordset on the same connection shows the index is still there and
                     // still gives the same order.
                     qv::RecordsetPtr rs = outra->openRecordset(tabela, qv::RecordsetKind::Table);
                     rs->setIndex(indice);
                     for (rs->moveFirst(); !rs->eof(); rs->moveNext()) deNovo << rs->value(campo).toString();
                 }),
                 0);
        QCOMPARE(deNovo, ordem);
        outra->close();
    }
};

QTEST_MAIN(TestIndicesEntregues)
#include "test_indicesentregues.moc"
