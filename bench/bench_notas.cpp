// Opening a grade batch of 45 students on a school of 2,000 students in 44 classes with ten years
// of posted batches in the register (26,400 rows): the duplicate check, the number, the class's
// students and the filled work table read back as the grid reads it. The mean of many openings.
//
// The grid itself is a widget; the case times the work behind it (its source opened and read).
// The baseline does the same work on plain SQLite through its C API.
#include "Bench.h"

#include "grades/Digitacao.h"
#include "grades/Lotes.h"
#include "platform/Database.h"
#include "platform/DatabaseBuilder.h"
#include "platform/RunningCopy.h"

#include <QVariant>
#include <sqlite3.h>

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

// Plain SQLite through its C API, a connection as the program opens one.
struct Plain {
    sqlite3 *h = nullptr;
    explicit Plain(const QString &path) {
        sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 5000);
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
    }
    ~Plain() { sqlite3_close(h); }
    void exec(const char *sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }
};

struct Stmt {
    sqlite3_stmt *s = nullptr;
    Stmt(const Plain &c, const char *sql) { sqlite3_prepare_v2(c.h, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt &bind(int i, qint64 v) {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    Stmt &bind(int i, const QString &v) {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(s, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        return *this;
    }
    bool step() { return sqlite3_step(s) == SQLITE_ROW; }
    void reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    QString text(int col) const { return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, col))); }
};

double openBaseline(const QString &path) {
    Plain c(path);
    double total = 0;
    for (int k = 0; k < Runs; ++k) {
        const Lotes::Chave key = keyOf(k);
        total += timeMs([&] {
            Stmt students(c, "SELECT Rm, Nome, SobreNome, numOrdem, status FROM tblCadastro WHERE Turma = ? "
                             "ORDER BY numOrdem");
            students.bind(1, classLabel(3));
            struct Row { qint64 rm; QString name; qint64 roll; };
            QList<Row> rows;
            while (students.step())
                if (students.text(4) == QLatin1String("Ativo"))
                    rows.append({sqlite3_column_int64(students.s, 0), students.text(1) + QLatin1Char(' ') + students.text(2),
                                 students.text(3).toLongLong()});
            c.exec("BEGIN IMMEDIATE");
            Stmt posted(c, "SELECT Lote FROM ControleLote WHERE Turma = ? AND Disciplina = ? AND Bimestre = ? AND Ano = ?");
            posted.bind(1, key.turma).bind(2, key.disciplina).bind(3, key.bimestre).bind(4, key.ano);
            if (posted.step()) {
                c.exec("COMMIT");
                return;
            }
            Stmt last(c, "SELECT Lote FROM UltLote");
            last.step();
            qint64 n = sqlite3_column_int64(last.s, 0) + 2;
            Stmt taken(c, "SELECT COUNT(*) FROM ControleLote WHERE Lote = ?");
            for (;; n += 2) {
                taken.bind(1, n);
                taken.step();
                const bool used = sqlite3_column_int64(taken.s, 0) > 0;
                taken.reset();
                if (!used) break;
            }
            Stmt advance(c, "UPDATE UltLote SET Lote = ?");
            advance.bind(1, n).step();
            Stmt empty(c, "DELETE FROM digitacao WHERE Copia = ?");
            empty.bind(1, QStringLiteral("base")).step();
            Stmt add(c, "INSERT INTO digitacao (Rm, Nome, Numero, Num, Faltas, Copia) VALUES (?, ?, ?, ?, 0, ?)");
            for (const Row &r : rows) {
                add.bind(1, r.rm).bind(2, r.name).bind(3, r.roll);
                add.bind(4, QStringLiteral("%1").arg(r.roll, 2, 10, QLatin1Char('0'))).bind(5, QStringLiteral("base"));
                add.step();
                add.reset();
            }
            c.exec("COMMIT");
            Stmt grid(c, "SELECT * FROM digitacao WHERE Copia = ? ORDER BY Numero, Rm");
            grid.bind(1, QStringLiteral("base"));
            while (grid.step()) grid.text(1);
        });
    }
    return total / Runs;
}

}  // namespace

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(GroupName), setup})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(GroupName), QStringLiteral("abrir um lote de 45 alunos"),
                                openLayer, openBaseline})
