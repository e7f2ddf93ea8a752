// The backup window as the office meets it: a file dropped through the window goes to the folder
// under the pointer, and a copy that fails in an unforeseen way says in one box what failed and
// what to do.
#include "common/Padrao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "shell/Backup.h"
#include "support/Fixture.h"

#include <QDir>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <new>
#include <stdexcept>

namespace {

qint64 contaTurmas(const QString &dbPath) {
    auto db = qv::Database::open(dbPath);
    const qint64 n = db->scalar("Select Count(*) From tblTurmas").toLongLong();
    db->close();
    return n;
}

}  // namespace

class TestBackupJanela : public QObject {
    Q_OBJECT

    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    std::unique_ptr<QTemporaryDir> outra;

    Backup *abre(bool restauracao) {
        Padrao::Flag = restauracao;
        return qobject_cast<Backup *>(qv::Forms::load("Backup"));
    }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        outra = std::make_unique<QTemporaryDir>();
        QVERIFY(outra->isValid());
        Padrao::AbreBanco();
    }
    void cleanup() {
        qv::RestoreSeam::setAfterSafetyCopy({});
        qv::Forms::unload("Backup");
        fx.reset();
        outra.reset();
    }

    // "Destino" shows one folder selected; the file is dropped on another one's row: it goes
    // there, as the pointer shows, and not to the folder selected before.
    void dropGoesToTheFolderUnderThePointer() {
        QDir(outra->path()).mkdir("selecionada");
        QDir(outra->path()).mkdir("sob-o-ponteiro");
        const QString selecionada = outra->filePath("selecionada");
        const QString sob = outra->filePath("sob-o-ponteiro");

        Backup *w = abre(false);
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(selecionada);
        auto *destino = w->findChild<QTreeView *>("DirDestino");
        auto *pastas = qobject_cast<QFileSystemModel *>(destino->model());
        QVERIFY(destino && pastas);
        // The folders are read in the background: wait for the row to be on screen.
        const QModelIndex linha = pastas->index(sob);
        QVERIFY(linha.isValid());
        QTRY_VERIFY(destino->viewport()->rect().contains(destino->visualRect(linha)));
        const QPoint ponto = destino->viewport()->mapTo(w, destino->visualRect(linha).center());

        // What the file list's drag carries, dropped as the window system hands a drop over: to
        // the window, which passes it to the control under the pointer.
        QMimeData dados;
        dados.setData(QString::fromLatin1(Backup::DragFormat),
                      QDir(fx->path()).filePath("quorvantis.mdb").toUtf8());
        QDragEnterEvent entra(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &entra);
        QVERIFY(entra.isAccepted());
        QDragMoveEvent move(ponto, Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &move);
        QDropEvent solta(QPointF(ponto), Qt::CopyAction, &dados, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w->windowHandle(), &solta);
        QTRY_COMPARE(qv::MessageBoxSeam::texts(), QStringList{"Arquivo(s) Copiado(s) com sucesso."});

        QVERIFY(QFileInfo(QDir(sob).filePath("quorvantis.mdb")).isFile());
        QCOMPARE(QDir(selecionada).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(contaTurmas(QDir(sob).filePath("quorvantis.mdb")), contaTurmas(fx->databasePath()));
    }

    // An unforeseen failure in the middle of a restore: one box with what failed, why in the
    // office's words, and what to do; never a bare error text or number. Nothing was replaced.
    void unforeseenFailureSaysWhatToDo_data() {
        QTest::addColumn<bool>("semMemoria");
        QTest::addColumn<QStringList>("partes");
        QTest::newRow("sem memória")
            << true << QStringList{"Não foi possível restaurar o arquivo.\r\n", "Faltou memória",
                                   "nada foi substituído", "Feche os outros programas abertos e tente de novo."};
        QTest::newRow("outro erro")
            << false << QStringList{"Não foi possível restaurar o arquivo.\r\n", "erro inesperado (disco sumiu)",
                                    "nada foi substituído", "Tente de novo"};
    }
    void unforeseenFailureSaysWhatToDo() {
        QFETCH(bool, semMemoria);
        QFETCH(QStringList, partes);
        fx->exec("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)", {QString("Antes"), QString("Tarde"), 0});
        {
            auto db = qv::Database::open(fx->databasePath());
            db->backupTo(outra->filePath("quorvantis.mdb"));
            db->close();
        }
        qv::Settings::setValue("Backup/PastaRestauracao", outra->path());
        fx->exec("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)", {QString("Depois"), QString("Tarde"), 0});
        const qint64 turmas = contaTurmas(fx->databasePath());
        qv::RestoreSeam::setAfterSafetyCopy([semMemoria] {
            if (semMemoria) throw std::bad_alloc();
            throw std::runtime_error("disco sumiu");
        });

        Backup *w = abre(true);
        QVERIFY(w->selectFile("quorvantis.mdb"));
        w->setDestinationFolder(fx->path());
        qv::MessageBoxSeam::queue(qv::mb::Yes);
        w->DirDestino_DragDrop();

        const QStringList textos = qv::MessageBoxSeam::texts();
        QCOMPARE(textos.size(), 2);   // the question, then one box
        for (const QString &parte : partes) QVERIFY2(textos.last().contains(parte), qPrintable(textos.last()));
        QVERIFY2(!textos.last().contains("std::"), qPrintable(textos.last()));
        QCOMPARE(qv::MessageBoxSeam::last().icon, qv::mb::Critical);
        QVERIFY(qv::Forms::find("Backup"));
        QCOMPARE(contaTurmas(fx->databasePath()), turmas);
    }
};

QTEST_MAIN(TestBackupJanela)
#include "test_backupjanela.moc"
