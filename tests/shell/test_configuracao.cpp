// The settings file written on the first start: every setting the README names, at its default,
// and never over a file the office already has.
#include "finance/Boletos.h"
#include "platform/basics/Environment.h"
#include "shell/Configuracao.h"
#include "support/Fixture.h"

#include <QFile>
#include <QtTest>

class TestConfiguracao : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;

private slots:
    void init() { fx = std::make_unique<qvtest::ProgramFolderFixture>(false); }
    void cleanup() { fx.reset(); }

    void firstStartWritesTheDefaults() {
        QVERIFY(!QFile::exists(qv::Settings::fileName()));
        QVERIFY(configuracao::escrevePadroes());
        QVERIFY(QFile::exists(qv::Settings::fileName()));
        QCOMPARE(qv::Settings::value("Cadastro/Codigo").toString(), QString("6402"));
        QCOMPARE(qv::Settings::value("Cadastro/Frase").toString(), QString("Lume Cravo"));
        QCOMPARE(qv::Settings::value("Cadastro/Iteracoes").toInt(), 120000);
        QCOMPARE(qv::Settings::value("Impressao/PastaPdf").toString(), QString("impressos"));
        QCOMPARE(qv::Settings::value("Impressao/AbrirPdf").toBool(), true);
        QCOMPARE(qv::Settings::value("Boleto/Passo").toInt(), Boletos::kPassoPadrao);
        // Folders that depend on the user stay unset, so the program works them out.
        QVERIFY(!qv::Settings::value("Copia/Destino").isValid());
        QVERIFY(!qv::Settings::value("Backup/PastaRestauracao").isValid());
    }

    void anExistingFileIsKept() {
        QFile f(qv::Settings::fileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Cadastro]\nCodigo=1234\n");
        f.close();
        QVERIFY(!configuracao::escrevePadroes());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("[Cadastro]\nCodigo=1234\n"));
    }
};

QTEST_MAIN(TestConfiguracao)
#include "test_configuracao.moc"
