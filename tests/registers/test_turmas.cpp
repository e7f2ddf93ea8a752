// The class register: workload table set-up, slots, workloads, moves, new class, the reserved
// code and the empty table.
#include "support/Janelas.h"
#include "support/Fixture.h"

#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/database/DatabaseSeam.h"
#include "platform/database/DatabaseUpgrade.h"
#include "platform/windows/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace qvtest;

// init creates a new fixture for each test, so the classes, subjects and workloads inserted by the
// helpers last for that test only.
class TestTurmas : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Inserts a class with the given code and name, always with period Manhã. ultNum defaults to a
    // null QVariant, so UltNum is bound as null unless a number is given.
    void turma(int codigo, const QString &nome, const QVariant &ultNum = QVariant())
    {
        fx->exec(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) "
                                "Values (?, ?, ?, ?)"),
                 {codigo, nome, QStringLiteral("Manhã"), ultNum});
    }
    // Adds one subject per short name, with "Disciplina " followed by that short name as its full
    // name. The slots show subjects in this insertion order, as cincoDisciplinasOcupamCincoVagas
    // checks.
    void disciplinas(const QStringList &curtos)
    {
        for (const QString &c : curtos)
            fx->exec(QStringLiteral("Insert Into tblDisciplinas (Nome, disNomeResumido) Values (?, ?)"),
                     {QStringLiteral("Disciplina ") + c, c});
    }
    // Workload rows are keyed by class code and the subject's short name. A missing row gives a
    // null QVariant, which the tests check with isNull.
    QVariant carga(int codigo, const QString &disciplina)
    {
        return fx->scalar(QStringLiteral("Select Carga From Carga Where CodTur = ? And Disciplina = ?"),
                          {codigo, disciplina});
    }
    // Counts the Carga rows of one class.
    int linhasDeCarga(int codigo)
    {
        return fx->scalar(QStringLiteral("Select Count(*) From Carga Where CodTur = ?"), {codigo}).toInt();
    }
    int turmas() { return fx->scalar(QStringLiteral("Select Count(*) From tblTurmas")).toInt(); }
    // The edit box of slot k, named txtDisc_ followed by k. The tests use slots 0 to 17.
    static QLineEdit *vaga(QWidget *w, int k) { return caixa(w, QStringLiteral("txtDisc_%1").arg(k)); }
    // The caption of slot k: the short name of the subject in that slot, or "Livre" when no
    // subject fills it.
    static QLabel *legenda(QWidget *w, int k) { return rotulo(w, QStringLiteral("lblDisc_%1").arg(k)); }

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() { fx.reset(); }

    // A file of an older version without the workloads gets them at the login.
    void primeiraAberturaCriaCarga()
    {
        turma(1, QStringLiteral("1ª Série A"));
        // Without Carga the file has the older shape; the check below confirms the drop took
        // effect before the upgrade runs.
        fx->exec(QStringLiteral("Drop Table Carga"));
        {
            auto db = qv::Database::open(fx->databasePath());
            QVERIFY(!db->hasTable(QStringLiteral("Carga")));
            db->close();
        }
        // The upgrade runs first, then the window opens on the upgraded file without any message.
        qv::upgradeDatabase(fx->databasePath());
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) { fecha(w); }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        // A second opening must also be silent and must show the class, so the upgrade leaves the
        // window nothing to report.
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("1ª Série A"));
            fecha(w);
        }));
        QVERIFY2(qv::MessageBoxSeam::shown().isEmpty(), "a segunda abertura é silenciosa");

        auto db = qv::Database::open(fx->databasePath());
        QVERIFY(db->hasTable(QStringLiteral("Carga")));
        QVERIFY(db->indexNames(QStringLiteral("Carga")).contains(QStringLiteral("Carga"), Qt::CaseInsensitive));
        QStringList campos;
        for (const qv::FieldInfo &f : db->fields(QStringLiteral("Carga"))) campos << f.name.toLower();
        // The new table's fields in order, lower-cased so the capitals stored in the file do not
        // matter.
        QCOMPARE(campos, QStringList({"codtur", "disciplina", "carga", "periodo"}));
        db->close();
    }

    void codigoNaCaixaERotulo()
    {
        turma(7, QStringLiteral("1ª Série B"));
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("7"));
            // The expected label pads the code to two digits: code 7 with name "1ª Série B" gives
            // "07 - 1ª Série B".
            QCOMPARE(RotuloTurma(caixa(w, QStringLiteral("txtCod"))->text().toInt(),
                                 caixa(w, QStringLiteral("txtNome"))->text()),
                     QStringLiteral("07 - 1ª Série B"));
            QCOMPARE(controle<QComboBox>(w, QStringLiteral("cboPeriodo"))->currentText(),
                     QStringLiteral("Manhã"));
            fecha(w);
        }));
    }

    // Five subjects fill slots 0 to 4 with their short names and a workload of 0. Slots 5 to 17
    // show "Livre" with an empty box.
    void cincoDisciplinasOcupamCincoVagas()
    {
        turma(1, QStringLiteral("1ª Série A"));
        disciplinas({"Port", "Mat", "Hist", "Geo", "Cien"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            const QStringList curtos{"Port", "Mat", "Hist", "Geo", "Cien"};
            for (int k = 0; k < 5; ++k) {
                QCOMPARE(legenda(w, k)->text(), curtos[k]);
                QCOMPARE(vaga(w, k)->text(), QStringLiteral("0"));
            }
            for (int k = 5; k < 18; ++k) {
                QCOMPARE(legenda(w, k)->text(), QStringLiteral("Livre"));
                QVERIFY(vaga(w, k)->text().isEmpty());
            }
            vaga(w, 7)->setText(QStringLiteral("12"));   // a free slot is never stored
            // Moving to the next class saves this one. Five rows prove that the 12 typed in slot 7
            // wrote nothing, and no row carries the name Livre.
            botao(w, QStringLiteral("cmdProx"))->click();
            fecha(w);
        }));
        QCOMPARE(linhasDeCarga(1), 5);
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Carga Where Disciplina = 'Livre'")).toInt(), 0);
    }

    // Neither class has Carga rows at first. Class 1 is saved by moving on and class 2 by closing,
    // and each gets one row per subject with workload 0.
    void turmaSemCargaGravaUmaLinhaPorDisciplina()
    {
        turma(1, QStringLiteral("1ª Série A"));
        turma(2, QStringLiteral("2ª Série A"));
        disciplinas({"Port", "Mat", "Hist"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("2"));
            fecha(w);
        }));
        QCOMPARE(linhasDeCarga(1), 3);
        for (const char *d : {"Port", "Mat", "Hist"}) QCOMPARE(carga(1, d).toInt(), 0);
        // Closing saved the second class too.
        QCOMPARE(linhasDeCarga(2), 3);
    }

    void cargaDigitadaGravadaEMostrada()
    {
        turma(1, QStringLiteral("1ª Série A"));
        turma(2, QStringLiteral("2ª Série A"));
        disciplinas({"Port", "Mat"});
        QVERIFY(abre(QStringLiteral("Turmas"), [this](qv::FormWindow *w) {
            vaga(w, 1)->setText(QStringLiteral("40"));
            botao(w, QStringLiteral("cmdProx"))->click();
            // Moving on has already written class 1, so the 40 can be read while the window is
            // still open.
            QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), 40);
            // Going back reloads class 1 and shows the stored 40.
            botao(w, QStringLiteral("cmdAnt"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("1"));
            QCOMPARE(vaga(w, 1)->text(), QStringLiteral("40"));
            vaga(w, 1)->setText(QStringLiteral("35"));
            fecha(w);
        }));
        // Closing stores 35 over that same row.
        QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), 35);
        QCOMPARE(linhasDeCarga(1), 2);   // updated in place, never a second row
    }

    // A workload write failing midway keeps every workload of the class as it was (new slots
    // get no row); the class stays on screen, the user is told, and the next save stores all.
    void falhaNoMeioDaCargaMantemAAnterior_data()
    {
        // gravacoesAntes is how many Carga writes succeed before the simulated failure. Values 1
        // and 2 fail on slots that already have rows; 3 fails on the fourth slot, Geo, which has
        // none.
        QTest::addColumn<int>("gravacoesAntes");
        QTest::newRow("na segunda vaga") << 1;
        QTest::newRow("na terceira vaga") << 2;
        QTest::newRow("na vaga nova") << 3;
    }
    void falhaNoMeioDaCargaMantemAAnterior()
    {
        QFETCH(int, gravacoesAntes);
        turma(1, QStringLiteral("1ª Série A"));
        turma(2, QStringLiteral("2ª Série A"));
        disciplinas({"Port", "Mat", "Hist"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            // The first session stores 10, 20 and 30 for Port, Mat and Hist when the window
            // closes.
            for (int k = 0; k < 3; ++k) vaga(w, k)->setText(QString::number(10 * (k + 1)));
            fecha(w);
        }));
        // Geo is added afterwards, so class 1 has no row for it.
        disciplinas({"Geo"});
        QVERIFY(abre(QStringLiteral("Turmas"), [&](qv::FormWindow *w) {
            // The second session types 15, 25, 35 and 45.
            for (int k = 0; k < 4; ++k) vaga(w, k)->setText(QString::number(10 * (k + 1) + 5));
            qv::DatabaseSeam::failWriteAfter(QStringLiteral("Carga"), gravacoesAntes);
            botao(w, QStringLiteral("cmdProx"))->click();
            // If the failure were never reached, the rest of the test would pass without
            // exercising it.
            QVERIFY2(!qv::DatabaseSeam::pending(), "a falha simulada não foi alcançada");
            QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("1"));
            // With gravacoesAntes 2, Port and Mat were written before the failure, yet all three
            // rows still read 10, 20 and 30. The workloads are rolled back together, and Geo stays
            // absent.
            QCOMPARE(linhasDeCarga(1), 3);
            QCOMPARE(carga(1, QStringLiteral("Port")).toInt(), 10);
            QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), 20);
            QCOMPARE(carga(1, QStringLiteral("Hist")).toInt(), 30);
            QVERIFY(carga(1, QStringLiteral("Geo")).isNull());
            // What was typed is still there, and goes in whole on leaving.
            QCOMPARE(vaga(w, 0)->text(), QStringLiteral("15"));
            fecha(w);
        }));
        // Closing then writes all four typed values, including a new row for Geo.
        QCOMPARE(linhasDeCarga(1), 4);
        QCOMPARE(carga(1, QStringLiteral("Port")).toInt(), 15);
        QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), 25);
        QCOMPARE(carga(1, QStringLiteral("Hist")).toInt(), 35);
        QCOMPARE(carga(1, QStringLiteral("Geo")).toInt(), 45);
    }

    // Rows are keyed by short name. After Mat is renamed Matm, slot 1 finds no row and shows 0,
    // while the old Mat row keeps its 40.
    void abreviacaoRenomeadaVoltaAZero()
    {
        turma(1, QStringLiteral("1ª Série A"));
        disciplinas({"Port", "Mat"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            vaga(w, 1)->setText(QStringLiteral("40"));
            fecha(w);
        }));
        fx->exec(QStringLiteral("Update tblDisciplinas Set disNomeResumido = ? Where disNomeResumido = ?"),
                 {QStringLiteral("Matm"), QStringLiteral("Mat")});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QCOMPARE(legenda(w, 1)->text(), QStringLiteral("Matm"));
            QCOMPARE(vaga(w, 1)->text(), QStringLiteral("0"));
            fecha(w);
        }));
        QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), 40);   // the old row stays
    }

    // Two subjects share the short name Port and so share one Carga row. The single row ends up
    // holding slot 1's 30.
    void mesmaAbreviacaoCompartilhaALinha()
    {
        turma(1, QStringLiteral("1ª Série A"));
        disciplinas({"Port", "Port"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            vaga(w, 0)->setText(QStringLiteral("20"));
            vaga(w, 1)->setText(QStringLiteral("30"));
            fecha(w);
        }));
        QCOMPARE(linhasDeCarga(1), 1);
        QCOMPARE(carga(1, QStringLiteral("Port")).toInt(), 30);
    }

    // At the first class, cmdAnt is disabled and the unsaved name edit stays on screen. At the
    // last class, cmdProx is disabled. Each opposite move enables the button again.
    void fimDaTabela()
    {
        turma(1, QStringLiteral("1ª Série A"));
        turma(2, QStringLiteral("2ª Série A"));
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QPushButton *ant = botao(w, QStringLiteral("cmdAnt"));
            QPushButton *prox = botao(w, QStringLiteral("cmdProx"));
            QLineEdit *nome = caixa(w, QStringLiteral("txtNome"));
            nome->setText(QStringLiteral("1ª série a editada"));
            ant->click();
            QVERIFY(!ant->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("1"));
            QCOMPARE(nome->text(), QStringLiteral("1ª série a editada"));   // display unchanged
            prox->click();
            QVERIFY(ant->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("2"));
            prox->click();
            QVERIFY(!prox->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("2"));
            ant->click();
            QVERIFY(prox->isEnabled());
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("1"));
            fecha(w);
        }));
        // The edit made on class 1 is stored with each word capitalised: "1ª série a editada"
        // becomes "1ª Série A Editada".
        QCOMPARE(fx->scalar(QStringLiteral("Select TurNome From tblTurmas Where TurCodigo = 1")).toString(),
                 QStringLiteral("1ª Série A Editada"));
    }

    void novaTurmaEmCaixaPropriaFechaAJanela()
    {
        turma(1, QStringLiteral("1ª Série A"));
        bool fechou = false;
        QVERIFY(abre(QStringLiteral("Turmas"), [&fechou](qv::FormWindow *w) {
            QPointer<qv::FormWindow> janela(w);
            QPushButton *grava = botao(w, QStringLiteral("cmdGrava"));
            // cmdNova enables cmdGrava and disables navigation, the code box and cmdNova itself;
            // it also empties the name.
            QVERIFY(!grava->isEnabled());
            botao(w, QStringLiteral("cmdNova"))->click();
            QVERIFY(grava->isEnabled());
            QVERIFY(!botao(w, QStringLiteral("cmdNova"))->isEnabled());
            QVERIFY(!botao(w, QStringLiteral("cmdAnt"))->isEnabled());
            QVERIFY(!botao(w, QStringLiteral("cmdProx"))->isEnabled());
            QVERIFY(!caixa(w, QStringLiteral("txtCod"))->isEnabled());
            QVERIFY(caixa(w, QStringLiteral("txtNome"))->text().isEmpty());
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("3ª série c"));
            grava->click();
            // The QPointer turns null if the window was deleted. Either that or loaded() returning
            // false counts as closed.
            fechou = !janela || !janela->loaded();
        }));
        QVERIFY(fechou);
        QCOMPARE(turmas(), 2);
        // The new class gets code 2, and its typed name "3ª série c" is stored as "3ª Série C".
        QCOMPARE(fx->scalar(QStringLiteral("Select TurNome From tblTurmas Where TurCodigo = 2")).toString(),
                 QStringLiteral("3ª Série C"));
        QCOMPARE(fx->scalar(QStringLiteral("Select TurPeriodo From tblTurmas Where TurCodigo = 2")).toString(),
                 QStringLiteral("Manhã"));   // the period list kept the class shown before
    }

    // Closing in the middle of adding a class stores nothing; the one existing class keeps its
    // name.
    void fecharDuranteInclusaoNaoInclui()
    {
        turma(1, QStringLiteral("1ª Série A"));
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Nova"));
            fecha(w);
        }));
        QCOMPARE(turmas(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select TurNome From tblTurmas")).toString(),
                 QStringLiteral("1ª Série A"));
    }

    // Clearing UltNum on class 1 and moving on keeps the stored 12. Typing 9 on class 2 and
    // closing stores 9.
    void ultNumVazioMantemOGuardado()
    {
        turma(1, QStringLiteral("1ª Série A"), 12);
        turma(2, QStringLiteral("2ª Série A"), 3);
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtUltNum"))->text(), QStringLiteral("12"));
            caixa(w, QStringLiteral("txtUltNum"))->clear();
            botao(w, QStringLiteral("cmdProx"))->click();
            caixa(w, QStringLiteral("txtUltNum"))->setText(QStringLiteral("9"));
            fecha(w);
        }));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = 1")).toInt(), 12);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = 2")).toInt(), 9);
    }

    // Another running copy enrols a student (Últ.Num 6 becomes 7) and changes a workload while
    // this copy shows the class: moving on without typing writes neither back.
    void oQueOutraCopiaGravouSobreviveAoProximo()
    {
        turma(1, QStringLiteral("1ª Série A"), 6);
        turma(2, QStringLiteral("2ª Série A"), 3);
        disciplinas({"Port", "Mat"});
        // This first opening creates the Carga rows, each with workload 0.
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) { fecha(w); }));   // Carga rows
        QVERIFY(abre(QStringLiteral("Turmas"), [this](qv::FormWindow *w) {
            QCOMPARE(caixa(w, QStringLiteral("txtUltNum"))->text(), QStringLiteral("6"));
            // A second connection raises UltNum to 7 and sets Port to 30 while the window still
            // shows 6 and 0.
            auto outra = qv::Database::open(fx->databasePath());
            outra->execute(QStringLiteral("Update tblTurmas Set UltNum = 7 Where TurCodigo = 1"));
            outra->execute(QStringLiteral("Update Carga Set Carga = 30 Where CodTur = 1 And Disciplina = 'Port'"));
            outra->close();
            vaga(w, 1)->setText(QStringLiteral("4"));   // what this user typed is written
            // Only what was typed is written back: Mat becomes 4, while UltNum 7 and Port 30 from
            // the other connection stay.
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("2"));
            caixa(w, QStringLiteral("txtUltNum"))->setText(QStringLiteral("5"));
            fecha(w);
        }));
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = 1")).toInt(), 7);
        QCOMPARE(carga(1, QStringLiteral("Port")).toInt(), 30);
        QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), 4);
        QCOMPARE(fx->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = 2")).toInt(), 5);
    }

    // What a box held replaced by a text typed key by key.
    static void digitaEm(QLineEdit *caixa, const QString &texto)
    {
        // Key events, unlike setText, emit QLineEdit::textEdited, so the window receives the
        // change as the user's typing.
        caixa->setFocus();
        caixa->selectAll();
        QTest::keyClick(caixa, Qt::Key_Delete);
        QTest::keyClicks(caixa, texto);
    }

    // Another running copy restores a saved copy while this one shows a class: a workload typed
    // over it, alone or with the name, is not stored on the restored rows whether the user moves
    // on or closes; the user is told once. Moving on shows the class as restored, and what is
    // typed over that is stored.
    void restauracaoDeOutraCopiaNaoRecebeOQueFoiDigitado_data()
    {
        // An empty nome means only the workload is typed. fechando chooses closing the window
        // instead of moving on.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<bool>("fechando");
        QTest::newRow("carga, próximo") << QString() << false;
        QTest::newRow("carga e nome, próximo") << QStringLiteral("turma nova") << false;
        QTest::newRow("carga, fechar") << QString() << true;
        QTest::newRow("carga e nome, fechar") << QStringLiteral("turma nova") << true;
    }
    void restauracaoDeOutraCopiaNaoRecebeOQueFoiDigitado()
    {
        QFETCH(QString, nome);
        QFETCH(bool, fechando);
        turma(1, QStringLiteral("1ª Série A"));
        turma(2, QStringLiteral("2ª Série A"));
        disciplinas({"Port", "Mat"});
        // This opening creates the Carga rows with workload 0, which the backup below then holds.
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) { fecha(w); }));   // Carga rows
        QTemporaryDir outra;
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        {
            auto db = qv::Database::open(fx->databasePath());
            db->backupTo(copia);
            db->close();
        }
        QVERIFY(abre(QStringLiteral("Turmas"), [&](qv::FormWindow *w) {
            QCOMPARE(vaga(w, 1)->text(), QStringLiteral("0"));
            // The database is restored in place while the window shows class 1, with a safety copy
            // kept in the temporary folder.
            qv::restoreInPlace(copia, fx->databasePath(),
                               QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
            digitaEm(vaga(w, 1), QStringLiteral("40"));
            if (!nome.isEmpty()) digitaEm(caixa(w, QStringLiteral("txtNome")), nome);
            if (fechando) {
                fecha(w);
                return;
            }
            botao(w, QStringLiteral("cmdProx"))->click();
            // Exactly one message is shown by the time of the first move.
            QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
            // The class as restored, ready to be typed over.
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("1"));
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("1ª Série A"));
            QCOMPARE(vaga(w, 1)->text(), QStringLiteral("0"));
            // Once the restored class is reloaded, typing over it is stored: Mat becomes 35 on the
            // next move.
            digitaEm(vaga(w, 1), QStringLiteral("35"));
            botao(w, QStringLiteral("cmdProx"))->click();
            QCOMPARE(caixa(w, QStringLiteral("txtCod"))->text(), QStringLiteral("2"));
            fecha(w);
        }));
        const QList<qv::ShownBox> avisos = qv::MessageBoxSeam::shown();
        // Only one message over the whole run, on both the closing path and the moving-on path.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].text.startsWith(QStringLiteral("Os dados foram substituídos pela restauração")),
                 qPrintable(avisos[0].text));
        // The name typed over the restored rows never reached class 1.
        QCOMPARE(fx->scalar(QStringLiteral("Select TurNome From tblTurmas Where TurCodigo = 1")).toString(),
                 QStringLiteral("1ª Série A"));
        // Closing stores nothing, so Mat keeps the restored 0. Moving on stores the 35 typed after
        // the reload.
        QCOMPARE(carga(1, QStringLiteral("Mat")).toInt(), fechando ? 0 : 35);
        // Still two rows, so no duplicate row was added.
        QCOMPARE(linhasDeCarga(1), 2);
    }

    // The workloads typed for a new class are stored with it: the slots typed get a row each.
    void turmaNovaGravaACargaDigitada()
    {
        turma(1, QStringLiteral("1ª Série A"));
        disciplinas({"Port", "Mat", "Hist"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            // A new class starts with every subject's slot empty.
            for (int k = 0; k < 3; ++k) QVERIFY(vaga(w, k)->text().isEmpty());
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("3ª série c"));
            vaga(w, 0)->setText(QStringLiteral("40"));
            vaga(w, 2)->setText(QStringLiteral("20"));
            botao(w, QStringLiteral("cmdGrava"))->click();
        }));
        QCOMPARE(turmas(), 2);
        // Only the two typed slots, 0 and 2, get rows; Mat was left empty and has none.
        QCOMPARE(linhasDeCarga(2), 2);
        QCOMPARE(carga(2, QStringLiteral("Port")).toInt(), 40);
        QCOMPARE(carga(2, QStringLiteral("Hist")).toInt(), 20);
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
    }

    // A workload that cannot be written keeps the new class out too; the window stays with what
    // was typed, and the next "Gravar " stores both.
    void falhaNaCargaDaTurmaNovaNaoGravaATurma()
    {
        turma(1, QStringLiteral("1ª Série A"));
        disciplinas({"Port", "Mat"});
        QVERIFY(abre(QStringLiteral("Turmas"), [this](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Nova"));
            vaga(w, 0)->setText(QStringLiteral("40"));
            vaga(w, 1)->setText(QStringLiteral("30"));
            // The first Carga write succeeds and the second fails.
            qv::DatabaseSeam::failWriteAfter(QStringLiteral("Carga"), 1);
            botao(w, QStringLiteral("cmdGrava"))->click();
            QVERIFY(!qv::DatabaseSeam::pending());
            QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
            // The window stays open with the class and its workloads unsaved.
            QVERIFY(w->loaded());
            QCOMPARE(turmas(), 1);
            // Neither the class nor any workload row is stored, so the class and its workloads go
            // in together or not at all.
            QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Carga")).toInt(), 0);
            QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Nova"));
            QCOMPARE(vaga(w, 1)->text(), QStringLiteral("30"));
            // The second click on cmdGrava stores the class with both workloads.
            botao(w, QStringLiteral("cmdGrava"))->click();
        }));
        QCOMPARE(turmas(), 2);
        const int codigo = fx->scalar(QStringLiteral("Select TurCodigo From tblTurmas Where TurNome = 'Nova'")).toInt();
        QCOMPARE(carga(codigo, QStringLiteral("Port")).toInt(), 40);
        QCOMPARE(carga(codigo, QStringLiteral("Mat")).toInt(), 30);
    }

    void caixasDeNumeroSoAceitamDigitos()
    {
        turma(1, QStringLiteral("1ª Série A"));
        disciplinas({"Port"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QLineEdit *c = vaga(w, 0);
            c->clear();
            // Non-digit keys are dropped: "4x,5" leaves "45", which closing stores.
            QTest::keyClicks(c, QStringLiteral("4x,5"));
            QCOMPARE(c->text(), QStringLiteral("45"));
            fecha(w);
        }));
        QCOMPARE(carga(1, QStringLiteral("Port")).toInt(), 45);
    }

    void codigoReservadoRecusado_data()
    {
        // maior is the highest existing code, and a new class takes the next one. So 97 gives 98,
        // which is accepted, while 98 would give 99, which is refused.
        QTest::addColumn<int>("maior");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("97 dá 98") << 97 << true;
        QTest::newRow("98 daria 99") << 98 << false;
    }
    void codigoReservadoRecusado()
    {
        QFETCH(int, maior);
        QFETCH(bool, aceita);
        turma(maior, QStringLiteral("Última"));
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QPointer<qv::FormWindow> janela(w);
            botao(w, QStringLiteral("cmdNova"))->click();
            // When the code is refused, cmdGrava stays disabled after cmdNova and the name box
            // still shows the existing class "Última".
            if (botao(w, QStringLiteral("cmdGrava"))->isEnabled()) {
                caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Mais uma"));
                botao(w, QStringLiteral("cmdGrava"))->click();
            } else {
                QCOMPARE(caixa(w, QStringLiteral("txtNome"))->text(), QStringLiteral("Última"));
                fecha(w);
            }
        }));
        QCOMPARE(turmas(), aceita ? 2 : 1);
        if (aceita) {
            QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        } else {
            // A refusal shows one critical message that mentions 99.
            QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
            QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("99")));
            QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        }
        // Either way, no class reaches code 99.
        QVERIFY(fx->scalar(QStringLiteral("Select Max(TurCodigo) From tblTurmas")).toInt() < 99);
    }

    void contadorQueChegariaA99()
    {
        // The counter never reuses a code: a class 98 that no longer exists still moves it on.
        turma(98, QStringLiteral("Apagada"));
        // Deleting class 98 leaves the counter past it, so the next code would be 99.
        fx->exec(QStringLiteral("Delete From tblTurmas Where TurCodigo = 98"));
        turma(5, QStringLiteral("5ª Série A"));
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("Mais uma"));
            botao(w, QStringLiteral("cmdGrava"))->click();
        }));
        // Only class 5 remains: the new class is refused with a message mentioning 99.
        QCOMPARE(turmas(), 1);
        QVERIFY(fx->scalar(QStringLiteral("Select Max(TurCodigo) From tblTurmas")).toInt() < 99);
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
        QVERIFY(qv::MessageBoxSeam::last().text.contains(QStringLiteral("99")));
    }

    void nomeEmCaixaPropriaAoSairDaCaixa()
    {
        turma(1, QStringLiteral("1ª Série A"));
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QLineEdit *nome = caixa(w, QStringLiteral("txtNome"));
            nome->setText(QStringLiteral("JARDIM II-b"));
            QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
            // The focus-out event rewrites the name word by word: "JARDIM II-b" becomes "Jardim
            // II-B".
            QCoreApplication::sendEvent(nome, &saida);
            QCOMPARE(nome->text(), QStringLiteral("Jardim II-B"));
            fecha(w);
        }));
    }

    void maisDeDezoitoDisciplinas()
    {
        turma(1, QStringLiteral("1ª Série A"));
        QStringList curtos;
        // Twenty subjects, D01 to D20, for only eighteen slots; slot 17 shows D18.
        for (int i = 1; i <= 20; ++i) curtos << QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
        disciplinas(curtos);
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            QCOMPARE(legenda(w, 17)->text(), QStringLiteral("D18"));
            vaga(w, 17)->setText(QStringLiteral("7"));
            fecha(w);
        }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(linhasDeCarga(1), 18);   // the 19th and 20th subjects have no slot
        QCOMPARE(carga(1, QStringLiteral("D18")).toInt(), 7);
        // D19 has no slot and therefore no row.
        QVERIFY(carga(1, QStringLiteral("D19")).isNull());
    }

    void erroInesperadoNaAberturaDizOQueFalhou()
    {
        turma(1, QStringLiteral("1ª Série A"));
        // A Carga of another shape: it has no index of its own.
        fx->exec(QStringLiteral("Drop Table Carga"));
        fx->exec(QStringLiteral("Create Table Carga (Outro integer)"));
        // The callback is registered for the Turmas window, and showModal then reports false
        // because opening failed.
        qv::FormsSeam::onModal(QStringLiteral("Turmas"), [](qv::FormWindow *w) { fecha(w); });
        QVERIFY(!qv::Forms::showModal(QStringLiteral("Turmas")));
        qv::FormsSeam::clear();
        QCOMPARE(qv::MessageBoxSeam::shown().size(), 1);
        bool numero = false;
        // The message must not be a bare number. It starts with a sentence followed by CR LF, with
        // the failure's details after it.
        qv::MessageBoxSeam::last().text.toInt(&numero);
        QVERIFY(!numero);
        QVERIFY2(qv::MessageBoxSeam::last().text.startsWith(QStringLiteral("Não foi possível abrir o cadastro de turmas.\r\n")),
                 qPrintable(qv::MessageBoxSeam::last().text));
        QCOMPARE(qv::MessageBoxSeam::last().icon, 0);
        QCOMPARE(qv::MessageBoxSeam::last().buttons, qv::mb::OkOnly);
    }

    void tabelaVaziaAbreUsavel()
    {
        disciplinas({"Port"});
        QVERIFY(abre(QStringLiteral("Turmas"), [](qv::FormWindow *w) {
            // With no classes, the code box is empty, and moving back or forward raises no
            // message.
            QVERIFY(caixa(w, QStringLiteral("txtCod"))->text().isEmpty());
            botao(w, QStringLiteral("cmdProx"))->click();
            botao(w, QStringLiteral("cmdAnt"))->click();
            botao(w, QStringLiteral("cmdNova"))->click();
            caixa(w, QStringLiteral("txtNome"))->setText(QStringLiteral("primeira"));
            botao(w, QStringLiteral("cmdGrava"))->click();
        }));
        QVERIFY(qv::MessageBoxSeam::shown().isEmpty());
        QCOMPARE(turmas(), 1);
        QCOMPARE(fx->scalar(QStringLiteral("Select TurNome From tblTurmas")).toString(), QStringLiteral("Primeira"));
        // The first class is stored as "Primeira", and no Carga row is written because no slot was
        // typed.
        QCOMPARE(fx->scalar(QStringLiteral("Select Count(*) From Carga")).toInt(), 0);
    }
};

QTEST_MAIN(TestTurmas)
#include "test_turmas.moc"
