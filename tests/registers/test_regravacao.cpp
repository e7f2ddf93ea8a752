// The windows that bring stored names to proper case or write rows beside their record (the
// registers, the class register's workloads, the school record): a record nobody changed is not
// written, and a record read before another running copy's restore is never written back,
// whatever is pending, and the user is told.
#include "support/Janelas.h"
#include "support/Fixture.h"

#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/windows/DataControlSeam.h"
#include "platform/windows/MessageBox.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace qvtest;

class TestRegravacao : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

    // Each window with two records whose stored names are not in today's proper case.
    void casos() {
        QTest::addColumn<QString>("janela");
        QTest::addColumn<QStringList>("preparo");
        QTest::addColumn<QString>("lido");      // a select of the first record's stored name
        QTest::addColumn<QString>("guardado");  // that name, as stored
        QTest::addColumn<QString>("caixa");     // a box the user types in (not the name)
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("achado");    // a count of rows holding what was typed
        QTest::newRow("Turmas")
            << "Turmas"
            << QStringList{"Insert Into tblDisciplinas (Nome, disNomeResumido) Values ('Português', 'Port')",
                           "Insert Into tblDisciplinas (Nome, disNomeResumido) Values ('Matemática', 'Mat')",
                           "Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo) Values (1, 'Educação De Adultos', 'Noite')",
                           "Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo) Values (2, 'JARDIM I', 'Manhã')",
                           "Insert Into Carga (CodTur, Disciplina, Carga) Values (1, 'Port', 0)",
                           "Insert Into Carga (CodTur, Disciplina, Carga) Values (1, 'Mat', 0)"}
            << "Select TurNome From tblTurmas Where TurCodigo = 1" << "Educação De Adultos"
            << "txtDisc_1" << "40" << "Select Count(*) From Carga Where Carga = 40";
        QTest::newRow("Turmas, o último número")
            << "Turmas"
            << QStringList{"Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo) Values (1, 'Educação De Adultos', 'Noite')",
                           "Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo) Values (2, 'JARDIM I', 'Manhã')"}
            << "Select TurNome From tblTurmas Where TurCodigo = 1" << "Educação De Adultos"
            << "txtUltNum" << "33" << "Select Count(*) From tblTurmas Where UltNum = 33";
        QTest::newRow("Disciplinas")
            << "Disciplinas"
            << QStringList{"Insert Into tblDisciplinas (Nome, disNomeResumido, Sequencia) Values ('LÍNGUA PORTUGUESA', 'PORT', 1)",
                           "Insert Into tblDisciplinas (Nome, disNomeResumido, Sequencia) Values ('matemática', 'mat', 2)"}
            << "Select Nome From tblDisciplinas Where Sequencia = 1" << "LÍNGUA PORTUGUESA"
            << "txtSeq" << "7" << "Select Count(*) From tblDisciplinas Where Sequencia = 7";
        QTest::newRow("Bairros")
            << "Bairros"
            << QStringList{"Insert Into tblBairros (baiNome) Values ('VILA DO SOL')",
                           "Insert Into tblBairros (baiNome) Values ('centro')"}
            << "Select baiNome From tblBairros Where baiCodigo = 1" << "VILA DO SOL"
            << "txtNome" << "Vila Da Lua" << "Select Count(*) From tblBairros Where baiNome = 'Vila da Lua'";
        QTest::newRow("Profissoes")
            << "Profissoes"
            << QStringList{"Insert Into tblProfissoes (proDescricao) Values ('PROFESSORA')",
                           "Insert Into tblProfissoes (proDescricao) Values ('médico')"}
            << "Select proDescricao From tblProfissoes Where proCodigo = 1" << "PROFESSORA"
            << "txtNome" << "Dentista" << "Select Count(*) From tblProfissoes Where proDescricao = 'Dentista'";
        QTest::newRow("Empresa")
            << "Empresa"
            << QStringList{"Update Empresa Set Nome = 'COLÉGIO DO SOL', Cidade = 'são paulo'"}
            << "Select Nome From Empresa" << "COLÉGIO DO SOL"
            << "txtMail" << "escola@exemplo.br" << "Select Count(*) From Empresa Where Email = 'escola@exemplo.br'";
    }
    void prepara(const QStringList &preparo) {
        for (const QString &sql : preparo) fx->exec(sql);
    }
    static bool temProximo(qv::FormWindow *w) { return w->findChild<QPushButton *>(QStringLiteral("cmdProx")); }

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(); }
    void cleanup() {
        qv::DataControlSeam::clear();
        descarregaTudo();
        fx.reset();
    }

    // Opening and closing, or moving past the record, writes nothing of it: its name stays as
    // stored, not in today's proper case.
    void registroIntocadoNaoEGravado_data() { casos(); }
    void registroIntocadoNaoEGravado() {
        QFETCH(QString, janela);
        QFETCH(QStringList, preparo);
        QFETCH(QString, lido);
        QFETCH(QString, guardado);
        prepara(preparo);
        qv::DataControlSeam::record();
        for (bool anda : {false, true}) {
            QVERIFY(abre(janela, [&](qv::FormWindow *w) {
                if (anda && temProximo(w)) botao(w, QStringLiteral("cmdProx"))->click();
                fecha(w);
            }));
        }
        QVERIFY2(qv::MessageBoxSeam::shown().isEmpty(), qPrintable(qv::MessageBoxSeam::texts().join('\n')));
        QCOMPARE(qv::DataControlSeam::writes().size(), 0);
        QCOMPARE(fx->scalar(lido).toString(), guardado);
    }

    // Another running copy restores a saved copy while the record is shown; the user types in
    // a box that is not the name and closes: nothing is stored over the restored rows (neither
    // what was typed nor the name in proper case), and the user is told once.
    void restauracaoNaoRecebeNada_data() { casos(); }
    void restauracaoNaoRecebeNada() {
        QFETCH(QString, janela);
        QFETCH(QStringList, preparo);
        QFETCH(QString, lido);
        QFETCH(QString, guardado);
        QFETCH(QString, caixa);
        QFETCH(QString, digitado);
        QFETCH(QString, achado);
        prepara(preparo);
        QTemporaryDir outra;
        const QString copia = QDir(outra.path()).filePath(QStringLiteral("copia.mdb"));
        {
            auto db = qv::Database::open(fx->databasePath());
            db->backupTo(copia);
            db->close();
        }
        qv::DataControlSeam::record();
        QVERIFY(abre(janela, [&](qv::FormWindow *w) {
            qv::restoreInPlace(copia, fx->databasePath(),
                               QDir(outra.path()).filePath(QStringLiteral("seguranca.mdb.bak")));
            QLineEdit *c = qvtest::caixa(w, caixa);
            c->setFocus();
            c->selectAll();
            QTest::keyClick(c, Qt::Key_Delete);
            QTest::keyClicks(c, digitado);
            fecha(w);
        }));
        const QStringList avisos = qv::MessageBoxSeam::texts();
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos[0].contains(QStringLiteral("substituídos pela restauração")), qPrintable(avisos[0]));
        QCOMPARE(qv::DataControlSeam::writes().size(), 0);
        QCOMPARE(fx->scalar(lido).toString(), guardado);
        QCOMPARE(fx->scalar(achado).toInt(), 0);
    }
};

QTEST_MAIN(TestRegravacao)
#include "test_regravacao.moc"
