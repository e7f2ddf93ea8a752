// The program's layers linked as static archives, of which the linker takes only the files
// something references: a write that repeats a unique key still says what repeats in the
// office's words, since the code that opens the database names the keys.
#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/database/Database.h"

#include <QTemporaryDir>
#include <QtTest>

class TestChavesUnicasEstatica : public QObject {
    Q_OBJECT

private slots:
    void palavrasDaChaveComAsCamadasEstaticas() {
        QTemporaryDir pasta;
        QVERIFY(pasta.isValid());
        qv::ProgramFolder::setPath(pasta.path());
        {
            qv::DatabasePtr novo = qv::Database::create(qv::ProgramFolder::databasePath());
            novo->execute(QStringLiteral("Create Table tblCadastro (Rm integer, Nome varchar(30))"));
            novo->execute(QStringLiteral("Create Unique Index RM on tblCadastro(Rm)"));
            novo->close();
        }
        Padrao::AbreBanco();
        QVERIFY(Padrao::Banco);
        const QString insere = QStringLiteral("Insert Into tblCadastro (Rm, Nome) Values (7, 'Ana')");
        Padrao::Banco->execute(insere);
        QString mensagem;
        try {
            Padrao::Banco->execute(insere);
        } catch (const qv::Error &e) {
            mensagem = e.description();
        }
        QCOMPARE(mensagem, QStringLiteral("Nada foi gravado: já existe um aluno com este RM."));
        Padrao::Banco->close();
        Padrao::Banco.reset();
        qv::ProgramFolder::setPath(QString());
    }
};

QTEST_MAIN(TestChavesUnicasEstatica)
#include "estatica_chavesunicas.moc"
