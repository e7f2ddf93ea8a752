// A saved copy restored while the batch typing window is open, in this running copy or in others:
// the rows typed before the restore are never posted afterwards, the office is told once, and
// postings confirmed beside restores are never lost.
#include "NotasDeTeste.h"

#include "grades/Digitacao.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseRestore.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/database/RunningCopy.h"
#include "platform/basics/Text.h"
#include "shell/Backup.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace notas;
using qv::DataGridSeam;
using qv::MessageBoxSeam;

namespace {

const QString kAviso =
    QStringLiteral("Os dados em digitação foram substituídos por uma restauração: abra o lote novamente.");

// Types one grade per row (absences stay 0) and leaves the last row, so every row is stored.
void digitaNotas(AtualizaNotas *w, const QStringList &notas) {
    qv::DataGrid *g = grade(w);
    for (int r = 0; r < notas.size(); ++r) QVERIFY(DataGridSeam::typeInto(g, r, 2, notas[r]));
    QVERIFY(DataGridSeam::moveTo(g, 0));
}

// --- The soak: two running copies posting batches while a third restores ---------------------

const char *const kDigitador = "QV_TESTE_DIGITADOR";   // the program folder of the other copies
const char *const kTurmaDoDigitador = "QV_TESTE_TURMA";
constexpr int kAlunosPorTurma = 4;
constexpr int kDisciplinas = 6;   // codes 11 to 16
const QString kBimestres[] = {QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"),
                              QStringLiteral("4º")};

// Each grade follows from the row's own student, subject, bimester and year, so a batch that
// carries another batch's grades shows.
double notaDe(int rm, int disciplina, int bimestre, int ano) {
    return double((rm * 7 + disciplina * 13 + bimestre * 17 + ano * 3) % 1001) / 100.0;
}

QString rotuloTurma(int codigo) { return QStringLiteral("%1 - Turma %1").arg(codigo, 2, 10, QLatin1Char('0')); }
int rmDe(int turma, int aluno) { return turma * 100 + aluno + 1; }

void montaEscola(qvtest::ProgramFolderFixture &fx, const QList<int> &turmas) {
    for (int d = 11; d < 11 + kDisciplinas; ++d) disciplina(fx, d, QStringLiteral("Disciplina %1").arg(d));
    for (int t : turmas) {
        turma(fx, t, QStringLiteral("Turma %1").arg(t, 2, 10, QLatin1Char('0')));
        for (int a = 0; a < kAlunosPorTurma; ++a)
            alunoDaGrade(fx, rmDe(t, a), QStringLiteral("Aluno %1").arg(rmDe(t, a)),
                         QStringLiteral("%1").arg(a + 1, 2, 10, QLatin1Char('0')), rotuloTurma(t));
    }
}

qint64 agora() { return QDateTime::currentMSecsSinceEpoch(); }

// Another running copy: types and posts batches of its class through the typing window, one
// subject after another, a new bimester or year through "&Turma", until the stop file appears.
// It reports "ok <lote> <turma> <disciplina> <bimestre> <ano> <ms before posting>" for each batch
// confirmed, "aviso <ms>" for each notice that a restore replaced its rows, and "erro <text>" for
// any other message.
int digitaAteParar(const QString &pasta, int codigoTurma) {
    QTextStream out(stdout);
    qvtest::ProgramFolderFixture fx(false);
    qv::ProgramFolder::setPath(pasta);
    qv::MessageBoxSeam::setUnansweredHandler([&](const qv::ShownBox &box) {
        out << "erro pergunta " << box.text << Qt::endl;
        return qv::mb::No;
    });
    qv::FormsSeam::setUnqueuedHandler([&](const QString &nome) { out << "erro janela " << nome << Qt::endl; });
    Padrao::AbreBanco();
    const QString parar = pasta + QStringLiteral("/parar");
    const QString turmaTexto = rotuloTurma(codigoTurma);

    // What the last action showed, the restore notice told apart; false when it was the notice.
    const auto confere = [&](const QStringList &esperadas) {
        bool aviso = false;
        for (const QString &t : MessageBoxSeam::texts()) {
            if (t == kAviso) {
                out << "aviso " << agora() << Qt::endl;
                aviso = true;
            } else if (!esperadas.contains(t)) {
                out << "erro " << t << Qt::endl;
            }
        }
        MessageBoxSeam::clear();
        return !aviso;
    };

    int passo = 0;
    confirmaParametros(turmaTexto, kBimestres[0], QStringLiteral("2000"));
    qv::FormsSeam::onModal(QStringLiteral("AtualizaNotas"), [&](qv::FormWindow *janela) {
        auto *w = qobject_cast<AtualizaNotas *>(janela);
        while (!QFile::exists(parar)) {
            const int bimestre = passo % 4 + 1;
            const int ano = 2000 + passo / 4;
            for (int d = 11; d < 11 + kDisciplinas && !QFile::exists(parar);) {
                abreLote(w, d);
                if (!confere({}) || !w->loteAberto()) continue;
                bool seguiu = true;
                for (int a = 0; a < kAlunosPorTurma && seguiu; ++a) {
                    DataGridSeam::typeInto(grade(w), a, 2,
                                           qv::formatNumber(notaDe(rmDe(codigoTurma, a), d, bimestre, ano),
                                                            QStringLiteral("0.00")));
                    DataGridSeam::typeInto(grade(w), a, 3, QString::number((a + d) % 5));
                    seguiu = confere({});
                }
                if (!seguiu) continue;
                DataGridSeam::moveTo(grade(w), 0);
                if (!confere({})) continue;
                botao(w, "cmdCheca")->click();
                if (!confere({QStringLiteral("Qtde de dados incorretos: 0")})) continue;
                const qint64 antes = agora();
                botao(w, "cmdGrava")->click();
                if (!confere({})) continue;
                if (w->loteAberto()) {
                    out << "erro lote ainda aberto" << Qt::endl;
                    continue;
                }
                out << "ok " << lote(w).toInt() << ' ' << codigoTurma << ' ' << d << ' ' << bimestre << ' ' << ano << ' ' << antes << Qt::endl;
                ++d;
            }
            ++passo;
            confirmaParametros(turmaTexto, kBimestres[passo % 4], QString::number(2000 + passo / 4));
            botao(w, "cmdTroca")->click();
            if (!w->loaded()) break;
        }
    });
    qv::Forms::showModal(QStringLiteral("AtualizaNotas"));
    return 0;
}

struct Postagem {
    int lote, turma, disciplina, bimestre, ano;
    qint64 antes;
};

// Whether `arquivo` holds the posting whole, each grade the one typed for it.
bool guarda(qv::Database &db, const Postagem &p) {
    if (db.scalar(QStringLiteral("Select Count(*) From ControleLote Where Lote = ? And Turma = ? And Disciplina = ? "
                                 "And Bimestre = ? And Ano = ?"),
                  {p.lote, p.turma, p.disciplina, QString::number(p.bimestre), p.ano})
            .toInt() != 1)
        return false;
    auto rs = db.openRecordset(QStringLiteral("Select Rm, notNota From Notas Where Lote = ? And Disciplina = ? And "
                                              "notBimestre = ? And notAnoLetivo = ?"),
                               qv::RecordsetKind::Snapshot, {p.lote, p.disciplina, p.bimestre, p.ano});
    int linhas = 0;
    bool certas = true;
    for (; !rs->eof(); rs->moveNext(), ++linhas)
        certas = certas && std::fabs(rs->value(1).toDouble() -
                                     notaDe(rs->value(0).toInt(), p.disciplina, p.bimestre, p.ano)) < 0.001;
    rs->close();
    return certas && linhas == kAlunosPorTurma;
}

// Grades that are not the ones typed for their own student, subject, bimester and year.
int notasTrocadas(qv::Database &db) {
    auto rs = db.openRecordset(QStringLiteral("Select Rm, Disciplina, notBimestre, notAnoLetivo, notNota From Notas"),
                               qv::RecordsetKind::Snapshot);
    int trocadas = 0;
    for (; !rs->eof(); rs->moveNext())
        if (std::fabs(rs->value(4).toDouble() - notaDe(rs->value(0).toInt(), rs->value(1).toInt(),
                                                       rs->value(2).toInt(), rs->value(3).toInt())) >= 0.001)
            ++trocadas;
    rs->close();
    return trocadas;
}

}  // namespace

class TestRestauracao : public QObject {
    Q_OBJECT
    std::unique_ptr<qvtest::ProgramFolderFixture> fx;
    std::unique_ptr<QTemporaryDir> outra;
    int restauracoes = 0;

    QString salva() {
        const QString copia = QDir(outra->path()).filePath(QStringLiteral("quorvantis.mdb"));
        QFile::remove(copia);
        auto db = qv::Database::open(fx->databasePath());
        db->backupTo(copia);
        db->close();
        return copia;
    }
    // Another running copy restores `copia` over the file this copy works on.
    void restaura(const QString &copia) {
        qv::restoreInPlace(copia, fx->databasePath(),
                           QDir(outra->path()).filePath(QStringLiteral("seguranca-%1.mdb.bak").arg(++restauracoes)));
    }
    int conta(const QString &select) { return fx->scalar(select).toInt(); }

private slots:
    void init() {
        fx = std::make_unique<qvtest::ProgramFolderFixture>();
        outra = std::make_unique<QTemporaryDir>();
        QVERIFY(outra->isValid());
        escolaPequena(*fx);
    }
    void cleanup() {
        fx.reset();
        outra.reset();
    }

    // A batch of subject 03 is typed and checked when a saved copy is put back, taken either
    // before any batch or while this copy typed subject 07's grades. Whatever the office does
    // next, it is told once that its rows were replaced, nothing is posted, and the batch opens
    // again.
    void restauracaoDuranteADigitacao_data() {
        QTest::addColumn<bool>("copiaComLinhas");
        QTest::addColumn<QString>("acao");
        for (bool com : {false, true}) {
            const char *quando = com ? "cópia com as linhas de outro lote" : "cópia sem linhas";
            for (const char *acao : {"digita", "checa", "grava", "lista"})
                QTest::addRow("%s, %s", quando, acao) << com << QString::fromLatin1(acao);
        }
    }
    void restauracaoDuranteADigitacao() {
        QFETCH(bool, copiaComLinhas);
        QFETCH(QString, acao);
        QString copia;
        if (!copiaComLinhas) copia = salva();
        naDigitacao([&](AtualizaNotas *w) {
            abreLote(w, 7);
            digitaNotas(w, {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")});
            if (copiaComLinhas) copia = salva();
            abreLote(w, 3);
            digitaNotas(w, {QStringLiteral("8"), QStringLiteral("8"), QStringLiteral("8")});
            botao(w, "cmdCheca")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Qtde de dados incorretos: 0")});
            QVERIFY(botao(w, "cmdGrava")->isEnabled());

            restaura(copia);
            MessageBoxSeam::clear();
            qv::DataGrid *g = grade(w);
            if (acao == QLatin1String("digita")) {
                for (int r = 0; r < 3; ++r) {
                    DataGridSeam::typeInto(g, r, 2, QStringLiteral("9"));
                    DataGridSeam::typeInto(g, r, 3, QStringLiteral("1"));
                }
                DataGridSeam::moveTo(g, 0);
            } else if (acao == QLatin1String("checa")) {
                botao(w, "cmdCheca")->click();
            } else if (acao == QLatin1String("grava")) {
                botao(w, "cmdGrava")->click();
            } else {
                botao(w, "cmdLista")->click();
            }
            QCOMPARE(MessageBoxSeam::texts(), QStringList{kAviso});
            QCOMPARE(MessageBoxSeam::last().icon, qv::mb::Exclamation);
            QVERIFY(!w->loteAberto());
            QVERIFY(botao(w, "cmdAbreLote")->isEnabled());
            for (const char *b : {"cmdCheca", "cmdLista", "cmdGrava"}) QVERIFY2(!botao(w, b)->isEnabled(), b);
            QVERIFY(!grade(w)->isEnabled());
            QCOMPARE(lote(w), QString());
            if (acao == QLatin1String("lista")) QCOMPARE(qv::PrinterSeam::jobs().size(), 0);

            // The batch opens again, with no grade, and is posted with what is typed now.
            MessageBoxSeam::clear();
            abreLote(w, 3);
            QCOMPARE(grade(w)->rowCount(), 3);
            for (int r = 0; r < 3; ++r) QCOMPARE(DataGridSeam::cellText(grade(w), r, 2), QString());
            digitaNotas(w, {QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10")});
            botao(w, "cmdCheca")->click();
            botao(w, "cmdGrava")->click();
            QCOMPARE(MessageBoxSeam::texts(), QStringList{QStringLiteral("Qtde de dados incorretos: 0")});
            QVERIFY(!w->loteAberto());
        }, kTurma);
        QCOMPARE(conta(QStringLiteral("Select Count(*) From Notas")), 3);
        QCOMPARE(conta(QStringLiteral("Select Count(*) From Notas Where Disciplina = 3 And notNota >= 8")), 3);
        QCOMPARE(conta(QStringLiteral("Select Count(*) From ControleLote")), 1);
    }

    // Two running copies type and post batches while a third restores a copy it saved a moment
    // before, again and again. Every posting confirmed is in the file at the end or in the safety
    // copy of a restore that came after it, each with its own grades; the file is sound after
    // every restore; and a copy is told at most once per restore that its rows were replaced.
    // QV_TESTE_DIGITACAO_RESTAURACOES sets how many restores (a few by default).
    void duasCopiasGravamEnquantoOutraRestaura() {
        const int total = qEnvironmentVariableIntValue("QV_TESTE_DIGITACAO_RESTAURACOES") > 0
                              ? qEnvironmentVariableIntValue("QV_TESTE_DIGITACAO_RESTAURACOES")
                              : 4;
        const QList<int> turmas = {21, 22};
        montaEscola(*fx, turmas);
        qv::Settings::setValue(QStringLiteral("Backup/PastaRestauracao"), outra->path());
        Padrao::AbreBanco();

        std::vector<std::unique_ptr<QProcess>> copias;
        for (int t : turmas) {
            auto p = std::make_unique<QProcess>();
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(kDigitador, fx->path());
            env.insert(kTurmaDoDigitador, QString::number(t));
            p->setProcessEnvironment(env);
            // The windows' own warnings stay out of the report unless the copy fails.
            p->setStandardErrorFile(QDir(outra->path()).filePath(QStringLiteral("copia-%1.err").arg(t)));
            p->start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(p->waitForStarted());
            copias.push_back(std::move(p));
        }

        struct Restauracao {
            QString seguranca;
            qint64 inicio, fim;
        };
        QList<Restauracao> feitas;
        auto *sorte = QRandomGenerator::global();
        QThread::msleep(1500);
        for (int i = 0; i < total; ++i) {
            // A copy saved while the others type, put back a moment later.
            QThread::msleep(100 + sorte->bounded(300));
            const QString copia = QDir(outra->path()).filePath(QStringLiteral("quorvantis.mdb"));
            const QString nova = copia + QStringLiteral(".nova");
            QFile::remove(nova);
            qv::copyDatabaseFile(fx->databasePath(), nova);
            QFile::remove(copia);
            QVERIFY(QFile::rename(nova, copia));
            QThread::msleep(200 + sorte->bounded(600));

            const QStringList antes = QDir(fx->path()).entryList({QStringLiteral("*.bak")}, QDir::Files);
            MessageBoxSeam::clear();
            const qint64 inicio = agora();
            Padrao::Flag = true;
            auto *w = qobject_cast<Backup *>(qv::Forms::load(QStringLiteral("Backup")));
            QVERIFY(w->selectFile(QStringLiteral("quorvantis.mdb")));
            w->setDestinationFolder(fx->path());
            MessageBoxSeam::queue(qv::mb::Yes);
            w->DirDestino_DragDrop();
            QVERIFY2(MessageBoxSeam::texts() ==
                         QStringList({QStringLiteral(" Tem Certeza? "),
                                      QStringLiteral("Arquivo(s) restaurado(s) com sucesso.")}),
                     qPrintable(MessageBoxSeam::texts().join(QStringLiteral(" | "))));
            const qint64 fim = agora();
            QStringList novas = QDir(fx->path()).entryList({QStringLiteral("*.bak")}, QDir::Files);
            for (const QString &b : antes) novas.removeAll(b);
            QCOMPARE(novas.size(), 1);
            feitas.append({QDir(fx->path()).filePath(novas.first()), inicio, fim});
            QVERIFY2(Padrao::Banco->integrityOk(), qPrintable(QString::number(i + 1)));
        }
        QThread::msleep(1000);
        QFile parar(fx->path() + QStringLiteral("/parar"));
        QVERIFY(parar.open(QIODevice::WriteOnly));
        parar.close();

        QList<Postagem> postagens;
        int avisos = 0;
        for (std::size_t c = 0; c < copias.size(); ++c) {
            QProcess *p = copias[c].get();
            QVERIFY(p->waitForFinished(120000));
            if (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
                QFile erros(QDir(outra->path()).filePath(QStringLiteral("copia-%1.err").arg(turmas[int(c)])));
                if (erros.open(QIODevice::ReadOnly)) qWarning("%s", erros.readAll().right(4000).constData());
                QFAIL("uma cópia terminou com erro");
            }
            QList<qint64> avisosDaCopia;
            for (const QByteArray &linha : p->readAllStandardOutput().split('\n')) {
                if (linha.isEmpty()) continue;
                const QList<QByteArray> partes = linha.split(' ');
                if (partes[0] == "ok") {
                    postagens.append({partes[1].toInt(), partes[2].toInt(), partes[3].toInt(), partes[4].toInt(),
                                      partes[5].toInt(), partes[6].toLongLong()});
                } else if (partes[0] == "aviso") {
                    avisosDaCopia.append(partes[1].toLongLong());
                } else {
                    QFAIL(linha.constData());
                }
            }
            avisos += int(avisosDaCopia.size());
            QVERIFY(avisosDaCopia.size() <= feitas.size());
            // One notice per restore at most: between two notices some restore put its copy in place.
            for (int k = 1; k < avisosDaCopia.size(); ++k) {
                bool entre = false;
                for (const Restauracao &r : feitas)
                    entre = entre || (r.inicio < avisosDaCopia[k] && r.fim > avisosDaCopia[k - 1]);
                QVERIFY2(entre, qPrintable(QStringLiteral("dois avisos sem restauração entre eles: %1 e %2")
                                               .arg(avisosDaCopia[k - 1])
                                               .arg(avisosDaCopia[k])));
            }
        }

        // Each confirmed posting, whole and with its own grades, at the end or in the safety
        // copy of a restore that ended after it began.
        Padrao::LiberaRecordsets();
        qv::Database::closeAll();
        std::vector<std::pair<qv::DatabasePtr, qint64>> arquivos;
        arquivos.emplace_back(qv::Database::open(fx->databasePath()), std::numeric_limits<qint64>::max());
        for (const Restauracao &r : feitas) arquivos.emplace_back(qv::Database::open(r.seguranca), r.fim);
        int perdidas = 0;
        for (const Postagem &p : postagens) {
            bool achou = false;
            for (auto &[db, fim] : arquivos)
                if (fim > p.antes && guarda(*db, p)) {
                    achou = true;
                    break;
                }
            if (!achou) {
                ++perdidas;
                qWarning("perdida: lote %d turma %d disciplina %d bimestre %d ano %d", p.lote, p.turma, p.disciplina,
                         p.bimestre, p.ano);
            }
        }
        int trocadas = 0;
        for (auto &[db, fim] : arquivos) {
            QVERIFY(db->integrityOk());
            trocadas += notasTrocadas(*db);
            db->close();
        }
        qInfo("%d restaurações, %d lotes gravados e confirmados, %d perdidos, %d notas de outro lote, %d avisos",
              int(feitas.size()), int(postagens.size()), perdidas, trocadas, avisos);
        QCOMPARE(perdidas, 0);
        QCOMPARE(trocadas, 0);
        QVERIFY(!postagens.isEmpty());
    }
};

// The same executable also plays the other running copies that type while one restores.
int main(int argc, char *argv[]) {
    if (qEnvironmentVariableIsSet(kDigitador)) {
        QApplication app(argc, argv);
        return digitaAteParar(qEnvironmentVariable(kDigitador), qEnvironmentVariableIntValue(kTurmaDoDigitador));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestRestauracao tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "test_restauracao.moc"
