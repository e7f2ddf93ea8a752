// The name search: what it lists for a first name or surname, and the pick handed back to the
// student window.
#include "support/Janelas.h"

#include "common/Padrao.h"
#include "platform/database/Query.h"
#include "platform/windows/MessageBox.h"
#include "students/Pesquisa.h"
#include "support/OutroPrograma.h"

#include <QFile>
#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

using namespace qvtest;

// Tests the name search opened from the student window. It covers what the grid lists for a first
// name or surname, that the scratch table pesquisa never lingers in the file, and how a pick fills
// the student window.
class TestPesquisa : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // The names listed by the name search for a criterion and a text, in grid order.
    QStringList listados(const QString &criterio, const QString &texto, QStringList *rms = nullptr) {
        Aluno *w = abre();
        // criterio is the object name of an option button. opcao takes a char pointer, hence the
        // conversion.
        opcao(w, criterio.toLatin1().constData())->setChecked(true);
        caixa(w, "txtPesq")->setText(texto);
        QStringList nomes;
        // The handler only reads the grid and unloads without picking anyone. It is registered
        // before cmdOk_Click, which is what opens the search here.
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [&](qv::FormWindow *p) {
            auto *grade = p->findChild<QTableWidget *>(QStringLiteral("grade"));
            for (int r = 0; r < grade->rowCount(); ++r) {
                QTableWidgetItem *n = grade->item(r, 1);
                QTableWidgetItem *s = grade->item(r, 2);
                // Grid rows with no item in column 1 hold no student and are skipped. Columns 1, 2
                // and 3 are first name, surname and RM.
                if (!n) continue;
                nomes << n->text() + QLatin1Char(' ') + s->text();
                if (rms) *rms << grade->item(r, 3)->text();
            }
            p->unload();
        });
        w->cmdOk_Click();
        w->unload();
        // The names are sorted, so callers compare contents and not grid order. lista sorts its
        // expected list the same way.
        nomes.sort();
        return nomes;
    }

    // The RMs of the grid, in its order.
    QStringList rmsNaOrdem(const QString &criterio, const QString &texto) {
        Aluno *w = abre();
        opcao(w, criterio.toLatin1().constData())->setChecked(true);
        caixa(w, "txtPesq")->setText(texto);
        QStringList rms;
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [&](qv::FormWindow *p) {
            auto *grade = p->findChild<QTableWidget *>(QStringLiteral("grade"));
            for (int r = 0; r < grade->rowCount(); ++r)
                if (QTableWidgetItem *rm = grade->item(r, 3)) rms << rm->text();
            // A student picked: the window then finds him by RM, with no message.
            grade->setCurrentCell(0, 1);
            static_cast<Pesquisa *>(p)->grade_Click();
        });
        w->cmdOk_Click();
        w->unload();
        return rms;
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        turma(*fx, 3, QStringLiteral("5ª Série A"), 6);
        aluno(*fx, 310, QStringLiteral("Ana Paula"), QStringLiteral("Lima"));
        aluno(*fx, 311, QStringLiteral("Mariana"), QStringLiteral("Anastácio"));
        aluno(*fx, 312, QStringLiteral("Bruno"), QStringLiteral("Teixeira"));
        aluno(*fx, 313, QStringLiteral("Ângela"), QStringLiteral("D'Ávila"));
        // This all-lowercase "ana souza" checks that the search ignores letter case.
        aluno(*fx, 314, QStringLiteral("ana"), QStringLiteral("souza"));
        aluno(*fx, 315, QStringLiteral("Rui"), QStringLiteral("Dávila"));
    }
    void cleanup() { fx.reset(); }

    void lista_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("esperados");
        QTest::newRow("ana pelo nome") << "optNome" << "ana"
                                       << QStringList{"Ana Paula Lima", "Ana Souza"};
        QTest::newRow("ana pelo sobrenome") << "optSobrenome" << "ana"
                                            << QStringList{"Mariana Anastácio"};
        QTest::newRow("apóstrofo e acento") << "optSobrenome" << "d'á"
                                            << QStringList{"Ângela D'Ávila"};
        QTest::newRow("maiúsculas com acento") << "optNome" << "ÂNGELA"
                                               << QStringList{"Ângela D'Ávila"};
        // The "*" is a plain character: no name starts with "*a", so nothing is listed.
        QTest::newRow("curinga tomado ao pé da letra") << "optNome" << "*a" << QStringList{};
        QTest::newRow("nada") << "optNome" << "Zé" << QStringList{};
        // Sorting puts "Ângela D'Ávila" last, because QStringList::sort compares UTF-16 code units
        // and Â lies above every ASCII letter.
        QTest::newRow("texto vazio lista todos") << "optNome" << ""
            << QStringList{"Ana Paula Lima", "Ana Souza", "Bruno Teixeira", "Mariana Anastácio",
                           "Rui Dávila", "Ângela D'Ávila"};
    }
    void lista() {
        QFETCH(QString, criterio);
        QFETCH(QString, texto);
        QFETCH(QStringList, esperados);
        QStringList nomes = listados(criterio, texto);
        QStringList esperadosOrdenados = esperados;
        esperadosOrdenados.sort();
        QCOMPARE(nomes, esperadosOrdenados);
        // Besides the names, the search must leave Padrao::Contador at 0 and must not leave the
        // pesquisa table in the file.
        QCOMPARE(Padrao::Contador, 0);
        QVERIFY(!fx->scalar(QStringLiteral("Select Count(*) From tblCadastro")).isNull());
        auto db = qv::Database::open(fx->databasePath());
        QVERIFY(!db->hasTable(QStringLiteral("pesquisa")));
        db->close();
    }

    // Only the names that can match are read: the list is the one a read of the whole register
    // gives, in its order, with names in any letter case, accents that count, characters that
    // fold alike in unlike ways (the Kelvin sign, the long s), and what another program stored:
    // a name opening with a byte-order mark, bytes that are no UTF-8, bytes stored as such.
    void listaComoALeituraDoCadastroInteiro_data() {
        QTest::addColumn<QString>("criterio");
        QTest::addColumn<QString>("texto");
        QTest::newRow("ana") << "optNome" << "ana";
        QTest::newRow("ANA") << "optNome" << "ANA";
        QTest::newRow("án") << "optNome" << "án";
        QTest::newRow("karla") << "optNome" << "karla";
        QTest::newRow("sa") << "optNome" << "sa";
        QTest::newRow("ana maria") << "optNome" << "ana maria";
        QTest::newRow("texto vazio") << "optNome" << "";
        QTest::newRow("sobrenome souza") << "optSobrenome" << "SOUZA";
        QTest::newRow("curinga") << "optNome" << "*";
    }
    void listaComoALeituraDoCadastroInteiro() {
        QFETCH(QString, criterio);
        QFETCH(QString, texto);
        aluno(*fx, 320, QStringLiteral("ANA"), QStringLiteral("SOUZA"));
        aluno(*fx, 321, QStringLiteral("Ána"), QStringLiteral("Souza"));
        aluno(*fx, 322, QStringLiteral("aNa Maria"), QStringLiteral("sOUZA"));
        aluno(*fx, 323, QStringLiteral("Anabela"), QStringLiteral("Lima"));
        aluno(*fx, 324, QStringLiteral("Sara"), QStringLiteral("Souza"));
        aluno(*fx, 325, QStringLiteral("Karla"), QStringLiteral("Souza"));
        // The name "*ana" checks that a leading asterisk is matched only as itself.
        aluno(*fx, 326, QStringLiteral("*ana"), QStringLiteral("Souza"));
        // The Python script stores rows the program itself would not write. These are a name led
        // by a byte-order mark, the Kelvin sign, the long s, a blob name, a Null name, and a text
        // cast from raw bytes.
        qvtest::python(fx->databasePath(),
                       QStringLiteral("for rm, nome in ((330, chr(0xFEFF) + 'Ana Bom'), (331, chr(0x212A) + 'arla'),\n"
                                      "                 (332, chr(0x17F) + 'ara'), (333, b'ana em bytes'), (334, None)):\n"
                                      "    c.execute('insert into tblCadastro (Rm, Nome, SobreNome) values (?, ?, ?)', (rm, nome, 'Souza'))\n"
                                      "c.execute(\"insert into tblCadastro (Rm, Nome, SobreNome) values (335, CAST(X'616E61C3' AS TEXT), 'Souza')\")\n"));
        const QString campo = criterio == QLatin1String("optNome") ? QStringLiteral("Nome") : QStringLiteral("SobreNome");
        QStringList esperados;
        {
            auto db = qv::Database::open(fx->databasePath());
            // The expected RMs come from a plain Like over the whole table with
            // Pesquisa::padraoDoInicio(texto), in the table's own order. The grid must give the
            // same RMs in the same order.
            qv::Query todos(*db, QStringLiteral("Select Rm From tblCadastro Where %1 Like ?").arg(campo),
                            {Pesquisa::padraoDoInicio(texto)});
            while (todos.next()) esperados << todos.value(0).toString();
            db->close();
        }
        // An empty expected list would make the comparison prove nothing.
        QVERIFY(!esperados.isEmpty());
        QCOMPARE(rmsNaOrdem(criterio, texto), esperados);
    }

    // The scratch table is made and dropped outside the file: a search commits nothing to it (the
    // file's change counter, header bytes 24 to 27, stays as it was).
    void pesquisaNaoGravaNoArquivo() {
        const auto contador = [this] {
            QFile f(fx->databasePath());
            // Bytes 24 to 27 of the SQLite header are the file change counter. If the file cannot
            // be opened, an empty array is returned, which the check below rejects.
            return f.open(QIODevice::ReadOnly) ? f.read(28).mid(24) : QByteArray();
        };
        const QByteArray antes = contador();
        QVERIFY(!antes.isEmpty());
        QCOMPARE(listados(QStringLiteral("optNome"), QStringLiteral("bru")), QStringList{"Bruno Teixeira"});
        QCOMPARE(listados(QStringLiteral("optSobrenome"), QStringLiteral("te")), QStringList{"Bruno Teixeira"});
        // Two searches by different criteria must leave the counter exactly as it was.
        QCOMPARE(contador(), antes);
    }

    void tabelaDeRascunhoDeixadaEApagada() {
        // A leftover pesquisa table exists before the search. The search must still list correctly
        // and must drop that table afterwards.
        fx->exec(QStringLiteral("Create Table pesquisa (Nome text(25), Sobre text(20), RM long, Reg long)"));
        QCOMPARE(listados(QStringLiteral("optNome"), QStringLiteral("bru")), QStringList{"Bruno Teixeira"});
        auto db = qv::Database::open(fx->databasePath());
        QVERIFY(!db->hasTable(QStringLiteral("pesquisa")));
        db->close();
    }

    void mesmoNomeDuasLinhasCadaUmaComSeuRm() {
        // This second Bruno Teixeira gives two rows with the same name. Each must carry its own
        // RM.
        aluno(*fx, 316, QStringLiteral("Bruno"), QStringLiteral("Teixeira"));
        QStringList rms;
        const QStringList nomes = listados(QStringLiteral("optNome"), QStringLiteral("bruno"), &rms);
        QCOMPARE(nomes.size(), 2);
        // The RMs are sorted because the order of the two rows is not what is tested.
        rms.sort();
        QCOMPARE(rms, (QStringList{"312", "316"}));
    }

    void escolhaPreencheAJanelaDoAluno() {
        Aluno *w = abre();
        opcao(w, "optSobrenome")->setChecked(true);
        caixa(w, "txtPesq")->setText(QStringLiteral("d'á"));
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) {
            auto *grade = p->findChild<QTableWidget *>(QStringLiteral("grade"));
            // For "d'á" by surname, the only row is Ângela, RM 313.
            QCOMPARE(grade->item(0, 3)->text(), QStringLiteral("313"));
            grade->setCurrentCell(0, 1);
            static_cast<Pesquisa *>(p)->grade_Click();
        });
        w->cmdOk_Click();
        // After the pick, the student window switches to the RM option and shows that student's
        // record.
        QVERIFY(opcao(w, "optRm")->isChecked());
        QVERIFY(w->mostrando());
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("313"));
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QStringLiteral("Ângela"));
        QCOMPARE(caixa(w, "txtSobrenomeAluno")->text(), QStringLiteral("D'Ávila"));
    }

    // A click on the heading row picks the grid's current row.
    void cliqueNoCabecalhoEscolheALinhaAtual() {
        Aluno *w = abre();
        opcao(w, "optNome")->setChecked(true);
        caixa(w, "txtPesq")->setText(QStringLiteral("bruno"));
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) {
            auto *grade = p->findChild<QTableWidget *>(QStringLiteral("grade"));
            // The header click is emitted with no cell made current. Only RM 312 matches "bruno",
            // so that row is the one picked.
            emit grade->horizontalHeader()->sectionClicked(1);
        });
        w->cmdOk_Click();
        QCOMPARE(caixa(w, "txtRm")->text(), QStringLiteral("312"));
    }

    // A pick on a row without a student hands back nothing, and the student window searches nothing.
    void escolhaEmLinhaVaziaNaoPesquisa() {
        Aluno *w = abre();
        opcao(w, "optNome")->setChecked(true);
        caixa(w, "txtPesq")->setText(QStringLiteral("Zé"));
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) {
            // "Zé" matches no one, so grade_Click runs on a grid with no student row.
            static_cast<Pesquisa *>(p)->grade_Click();
        });
        // The message record is cleared first, so any message raised by the handoff would be seen.
        qv::MessageBoxSeam::clear();
        w->cmdOk_Click();
        QVERIFY(opcao(w, "optRm")->isChecked());
        // Nothing was handed back: the search text ends empty and no record is shown.
        QCOMPARE(caixa(w, "txtPesq")->text(), QString());
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QVERIFY(!w->mostrando());
    }

    // Without a criterion the list stays empty and the text is sought as an RM.
    void semCriterioListaVaziaEProcuraRm() {
        // No option button is checked before the search text is set.
        Aluno *w = abre();
        caixa(w, "txtPesq")->setText(QStringLiteral("312"));
        int linhasComAluno = -1;
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [&](qv::FormWindow *p) {
            auto *grade = p->findChild<QTableWidget *>(QStringLiteral("grade"));
            // Only rows with an item in column 1, that is rows holding a student, are counted.
            linhasComAluno = 0;
            for (int r = 0; r < grade->rowCount(); ++r)
                if (grade->item(r, 1)) ++linhasComAluno;
            p->unload();
        });
        w->cmdOk_Click();
        QCOMPARE(linhasComAluno, 0);
        // The text "312" was sought as an RM, which shows Bruno.
        QCOMPARE(caixa(w, "txtNomeAluno")->text(), QStringLiteral("Bruno"));
        // The loading stopped before its end: the scratch table stays until the next search.
        auto db = qv::Database::open(fx->databasePath());
        QVERIFY(db->hasTable(QStringLiteral("pesquisa")));
        // The table left behind is the four-column scratch table.
        QCOMPARE(db->fields(QStringLiteral("pesquisa")).size(), 4);
        db->close();
    }

    void cabecalhoDaGrade() {
        // Constructed directly, not as a modal, just to read its grid header and title.
        Pesquisa p;
        auto *grade = p.findChild<QTableWidget *>(QStringLiteral("grade"));
        QCOMPARE(grade->columnCount(), 4);
        // The header texts are padded with spaces to fixed widths, and the comparison checks them
        // character for character.
        QCOMPARE(grade->horizontalHeaderItem(1)->text(), QStringLiteral("     Nome") + QString(39, QLatin1Char(' ')));
        QCOMPARE(grade->horizontalHeaderItem(3)->text(), QStringLiteral("          RM "));
        QCOMPARE(p.windowTitle(), QStringLiteral(" - Pesquisa de alunos"));
    }
};

// QTEST_MAIN runs every private slot, with init and cleanup around each test.
QTEST_MAIN(TestPesquisa)
#include "test_pesquisa.moc"
