// Opening a grade batch of 45 students on a school of 2,000 students in 44 classes with ten years
// of posted batches in the register (26,400 rows): the duplicate check, the number, the class's
// students and the filled work table read back as the grid reads it. The mean of many openings.
//
// The grid itself is a widget; the case times the work behind it (its source opened and read).
#include "Bench.h"

#include "grades/Digitacao.h"
#include "grades/Lotes.h"
#include "platform/Database.h"
#include "platform/DatabaseBuilder.h"
#include "platform/RunningCopy.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

using namespace qvbench;

namespace {

constexpr int Students = 2000;
constexpr int Classes = 44;
constexpr int Subjects = 12;
constexpr int Years = 10;
constexpr int Runs = 40;
constexpr int FirstYear = 2002;
const QStringList Bimesters = {"1", "2", "3", "4", "F"};

const char *const GroupName = "Lote de notas (2.000 alunos, 26.400 lotes registrados)";

QString classLabel(int t) { return QStringLiteral("%1 - %2ª Série").arg(t, 2, 10, QLatin1Char('0')).arg(t); }

void setup(const QString &path) {
    qv::buildDatabase(qv::schemaFolder(), path);
    qv::DatabasePtr db = qv::Database::open(path);
    db->transaction([&] {
        for (int t = 1; t <= Classes; ++t)
            db->execute(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) Values (?, ?, ?, ?)"),
                        {t, QStringLiteral("%1ª Série").arg(t), QStringLiteral("Manhã"), 46});
        for (int i = 0; i < Students; ++i) {
            const int turma = 1 + i % Classes;
            db->execute(QStringLiteral("Insert Into tblCadastro (Rm, Turma, numOrdem, status, Nome, SobreNome) "
                                       "Values (?, ?, ?, ?, ?, ?)"),
                        {i + 1, classLabel(turma), QStringLiteral("%1").arg(1 + i / Classes, 2, 10, QLatin1Char('0')),
                         i % 50 == 7 ? QStringLiteral("Transf") : QStringLiteral("Ativo"),
                         firstNames[i % firstNames.size()], lastNames[i % lastNames.size()]});
        }
        int lote = 0;
        for (int y = 0; y < Years; ++y)
            for (const QString &b : Bimesters)
                for (int t = 1; t <= Classes; ++t)
                    for (int d = 1; d <= Subjects; ++d)
                        db->execute(QStringLiteral("Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) "
                                                   "Values (?, ?, ?, ?, ?)"),
                                    {lote += 2, t, d, b, FirstYear + y});
        db->execute(QStringLiteral("Update UltLote Set Lote = ?"), {lote});
    });
    db->close();
}

// Each run opens a batch of class 3 for a year still free, so the duplicate check misses.
Lotes::Chave keyOf(int run) { return {3, 1 + run % Subjects, QStringLiteral("1"), FirstYear + Years + run / Subjects}; }

double openLayer(const QString &path) {
    qv::RunningCopySeam::setId(QStringLiteral("bench"));
    qv::DatabasePtr db = qv::Database::open(path);
    qv::DatabasePtr gridConnection = qv::Database::open(path);
    double total = 0;
    int rows = 0;
    for (int k = 0; k < Runs; ++k) {
        total += timeMs([&] {
            const QList<Digitacao::Aluno> alunos = Digitacao::alunosDaTurma(*db, classLabel(3));
            bool digitado = false;
            db->transaction([&] {
                digitado = Lotes::loteDigitado(*db, keyOf(k)).has_value();
                if (digitado) return;
                Lotes::proximoLote(*db, 1);
                Digitacao::preenche(*db, alunos);
            });
            if (digitado) return;
            qv::RecordsetPtr rs = gridConnection->openRecordset(Digitacao::fonte(), qv::RecordsetKind::Dynaset,
                                                                Digitacao::parametros());
            for (rows = 0; !rs->eof(); rs->moveNext(), ++rows) rs->value(QStringLiteral("Nome"));
            rs->close();
        });
    }
    Q_ASSERT(rows > 40);
    db->close();
    gridConnection->close();
    qv::RunningCopySeam::release();
    return total / Runs;
}

double openBaseline(const QString &path) {
    const QString name = QStringLiteral("bench_notas_baseline");
    double total = 0;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        c.setDatabaseName(path);
        c.open();
        QSqlQuery q(c);
        for (int k = 0; k < Runs; ++k) {
            const Lotes::Chave key = keyOf(k);
            total += timeMs([&] {
                q.prepare(QStringLiteral("SELECT Rm, Nome, SobreNome, numOrdem, status FROM tblCadastro WHERE Turma = ? "
                                         "ORDER BY numOrdem"));
                q.addBindValue(classLabel(3));
                q.exec();
                QList<QVariantList> students;
                while (q.next())
                    if (q.value(4).toString() == QLatin1String("Ativo"))
                        students.append({q.value(0), q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString(),
                                         q.value(3).toInt()});
                q.exec(QStringLiteral("BEGIN IMMEDIATE"));
                q.prepare(QStringLiteral("SELECT Lote FROM ControleLote WHERE Turma = ? AND Disciplina = ? AND "
                                         "Bimestre = ? AND Ano = ?"));
                q.addBindValue(key.turma);
                q.addBindValue(key.disciplina);
                q.addBindValue(key.bimestre);
                q.addBindValue(key.ano);
                q.exec();
                if (q.next()) {
                    q.exec(QStringLiteral("COMMIT"));
                    return;
                }
                q.exec(QStringLiteral("SELECT Lote FROM UltLote"));
                q.next();
                qint64 n = q.value(0).toLongLong() + 2;
                for (;; n += 2) {
                    q.prepare(QStringLiteral("SELECT COUNT(*) FROM ControleLote WHERE Lote = ?"));
                    q.addBindValue(n);
                    q.exec();
                    q.next();
                    if (q.value(0).toInt() == 0) break;
                }
                q.prepare(QStringLiteral("UPDATE UltLote SET Lote = ?"));
                q.addBindValue(n);
                q.exec();
                q.prepare(QStringLiteral("DELETE FROM digitacao WHERE Copia = ?"));
                q.addBindValue(QStringLiteral("base"));
                q.exec();
                q.prepare(QStringLiteral("INSERT INTO digitacao (Rm, Nome, Numero, Num, Faltas, Copia) VALUES (?, ?, ?, ?, 0, ?)"));
                for (const QVariantList &s : students) {
                    q.addBindValue(s[0]);
                    q.addBindValue(s[1]);
                    q.addBindValue(s[2]);
                    q.addBindValue(QStringLiteral("%1").arg(s[2].toInt(), 2, 10, QLatin1Char('0')));
                    q.addBindValue(QStringLiteral("base"));
                    q.exec();
                }
                q.exec(QStringLiteral("COMMIT"));
                q.prepare(QStringLiteral("SELECT * FROM digitacao WHERE Copia = ? ORDER BY Numero, Rm"));
                q.addBindValue(QStringLiteral("base"));
                q.exec();
                while (q.next()) q.value(1);
            });
        }
        q.finish();
        c.close();
    }
    QSqlDatabase::removeDatabase(name);
    return total / Runs;
}

}  // namespace

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(GroupName), setup})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(GroupName), QStringLiteral("abrir um lote de 45 alunos"),
                                openLayer, openBaseline})
