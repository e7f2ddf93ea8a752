// The year turnover on a 2,000-student school in 44 classes, with the outcomes of the year closed
// (one student in 23 held back) (qv_bench --school=large remanejamento): the listing of one class,
// the plan of every class stored, the plan applied with the renumbering, and the two-digit roll
// numbers. Each case that writes works on a copy of the school made before its timing starts;
// the baseline does the same work through plain SQLite, in one transaction where the program
// uses one (the plan: one for each class, as each "Processar" stores one class).
#include "Bench.h"

#include "common/RotuloTurma.h"
#include "platform/database/Database.h"
#include "turnover/PlanoTurmas.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QVariant>

using namespace qvbench;

namespace {

constexpr int Students = 2000;
constexpr int Classes = 44;
constexpr int Year = 2004;
constexpr int HeldBackEvery = 23;
const char *const OneClass = "Remanejamento: uma turma (2.000 alunos, 44 turmas)";
const char *const WholeSchool = "Remanejamento: a escola toda (2.000 alunos, 44 turmas)";
const QString CacheName = QStringLiteral("escola-remanejamento.mdb");

QString label(int t) { return QStringLiteral("%1 - %2ª Série").arg(t, 2, 10, QLatin1Char('0')).arg(t); }
// Class t moves into class t + 1; the last one graduates.
int destinationOf(int t) { return t < Classes ? t + 1 : CodigoTurmaReservado; }

void setup(const QString &path) {
    buildSchool(path, Students, Classes);
    Plain c(path);
    c.exec("BEGIN");
    PlainStmt add(c, "INSERT INTO Situacao (Rm, Ano, Situacao, Motivo) VALUES (?, ?, ?, ?)");
    for (int rm = 1; rm <= Students; ++rm) {
        const bool held = rm % HeldBackEvery == 0;
        add.bind(1, qint64(rm)).bind(2, qint64(Year)).bind(3, QString::fromLatin1(held ? "Reprovado" : "Aprovado"));
        add.bind(4, QString::fromLatin1(held ? "Nota" : ""));
        add.step();
        add.reset();
    }
    c.exec("COMMIT");
}

// A copy of the school for one repetition of a case that writes.
struct Copy {
    QTemporaryDir dir;
    QString path;
    explicit Copy(const QString &from) : path(dir.filePath(QStringLiteral("copia.mdb"))) { QFile::copy(from, path); }
};

QString text(const PlainStmt &s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.s, col)));
}

qint64 count(const Plain &c, const char *sql, std::initializer_list<qint64> params) {
    PlainStmt s(c, sql);
    int i = 0;
    for (qint64 p : params) s.bind(++i, p);
    s.step();
    return s.integer(0);
}

// --- The listing of one class -----------------------------------------------------------------

double listLayer(const QString &path) {
    int listed = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        const PlanoTurmas::EstadoDoPlano plano = PlanoTurmas::estado(*db, Year, 7, 8);
        if (plano.aplicado || plano.origemPlanejada || !plano.fechado) qFatal("turma já planejada ou ano sem fechamento");
        listed = int(PlanoTurmas::montaGrade(*db, label(7), Year).listados.size());
        db->close();
    });
    if (listed < 40) qFatal("%d alunos listados", listed);
    return ms;
}

struct Listed {
    qint64 rm;
    QString name;
};

// The active students of a class in name order, less the held-back ones, read as the layer
// reads them.
QList<Listed> plainList(const Plain &c, int t) {
    QList<Listed> out;
    PlainStmt s(c, "SELECT c.Rm, c.Nome, c.SobreNome, c.Turma, c.status, s.Situacao FROM tblCadastro c "
                   "LEFT JOIN Situacao s ON s.Rm = c.Rm AND s.Ano = ? WHERE c.Turma = ? COLLATE PT_BR "
                   "ORDER BY c.Nome COLLATE PT_BR, c.SobreNome COLLATE PT_BR");
    s.bind(1, qint64(Year)).bind(2, label(t));
    QSet<qint64> seen;
    while (s.step()) {
        if (text(s, 3) != label(t) || text(s, 4).trimmed().compare(QLatin1String("Ativo"), Qt::CaseInsensitive) != 0) continue;
        if (seen.contains(s.integer(0))) continue;
        seen.insert(s.integer(0));
        if (text(s, 5).trimmed().compare(QLatin1String("Reprovado"), Qt::CaseInsensitive) != 0)
            out.append({s.integer(0), text(s, 1) + QLatin1Char(' ') + text(s, 2)});
    }
    return out;
}

double listBaseline(const QString &path) {
    return timeMs([&] {
        Plain c(path);
        c.exec("BEGIN");
        PlainStmt state(c, "SELECT (SELECT Count(*) FROM RemGeral WHERE Ano = ? AND Aplicado <> 0), "
                           "(SELECT Count(*) FROM RemGeral WHERE Ano = ? AND Origem = ?), "
                           "(SELECT Count(*) FROM RemGeral WHERE Ano = ? AND Destino = ?), "
                           "(SELECT Count(*) FROM Situacao WHERE Ano = ?)");
        state.bind(1, qint64(Year)).bind(2, qint64(Year)).bind(3, qint64(7)).bind(4, qint64(Year)).bind(5, qint64(8));
        state.bind(6, qint64(Year)).step();
        if (state.integer(1) || !state.integer(3)) qFatal("turma já planejada ou ano sem fechamento");
        count(c, "SELECT Count(*) FROM tblCadastro", {});
        if (plainList(c, 7).size() < 40) qFatal("poucos alunos");
        c.exec("COMMIT");
    });
}

// --- The plan of every class ------------------------------------------------------------------

void planLayerWork(qv::Database &db) {
    for (int t = 1; t <= Classes; ++t)
        PlanoTurmas::gravaPlano(db, Year, t, destinationOf(t), PlanoTurmas::montaGrade(db, label(t), Year).listados);
}

double planLayer(const QString &path) {
    Copy copy(path);
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(copy.path);
        planLayerWork(*db);
        db->close();
    });
}

// Each class is stored in a transaction of its own, as each "Processar" stores one class.
void planPlainWork(Plain &c) {
    PlainStmt add(c, "INSERT INTO RemGeral (Rm, Nome, Origem, Destino, NumOrdem, Ano, Aplicado) VALUES (?, ?, ?, ?, ?, ?, 0)");
    for (int t = 1; t <= Classes; ++t) {
        const QList<Listed> listed = plainList(c, t);
        c.exec("BEGIN IMMEDIATE");
        if (count(c, "SELECT Count(*) FROM RemGeral WHERE Ano = ? AND Origem = ?", {Year, t})) qFatal("turma já planejada");
        for (int i = 0; i < listed.size(); ++i) {
            add.bind(1, listed[i].rm).bind(2, listed[i].name).bind(3, qint64(t)).bind(4, qint64(destinationOf(t)));
            add.bind(5, qint64(i + 1)).bind(6, qint64(Year));
            add.step();
            add.reset();
        }
        c.exec("COMMIT");
    }
}

double planBaseline(const QString &path) {
    Copy copy(path);
    return timeMs([&] {
        Plain c(copy.path);
        planPlainWork(c);
    });
}

// --- The application with the renumbering -----------------------------------------------------

double applyLayer(const QString &path) {
    Copy copy(path);
    {
        qv::DatabasePtr db = qv::Database::open(copy.path);
        planLayerWork(*db);
        db->close();
    }
    int moved = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(copy.path);
        moved = PlanoTurmas::aplica(*db, Year).transferidos;
        PlanoTurmas::renumeraTudo(*db);
        db->close();
    });
    if (moved < Students - Students / HeldBackEvery) qFatal("%d alunos aplicados", moved);
    return ms;
}

// Numbers the students of one class label 01, 02, ... in name order and sets its last number.
void plainRenumber(const Plain &c, const QString &turma) {
    PlainStmt s(c, "SELECT rowid, Turma, numOrdem FROM tblCadastro WHERE Turma = ? COLLATE PT_BR "
                   "ORDER BY Nome COLLATE PT_BR, SobreNome COLLATE PT_BR, rowid");
    s.bind(1, turma);
    PlainStmt set(c, "UPDATE tblCadastro SET numOrdem = ? WHERE rowid = ?");
    int n = 0;
    while (s.step()) {
        if (text(s, 1) != turma) continue;
        const QString number = QStringLiteral("%1").arg(++n, 2, 10, QLatin1Char('0'));
        if (text(s, 2) == number) continue;
        set.bind(1, number).bind(2, s.integer(0));
        set.step();
        set.reset();
    }
    const int code = CodigoDaTurma(turma);
    if (code > 0 && code != CodigoTurmaReservado) {
        PlainStmt last(c, "UPDATE tblTurmas SET UltNum = ? WHERE TurCodigo = ?");
        last.bind(1, qint64(n)).bind(2, qint64(code));
        last.step();
    }
}

double applyBaseline(const QString &path) {
    Copy copy(path);
    {
        Plain c(copy.path);
        planPlainWork(c);
    }
    return timeMs([&] {
        Plain c(copy.path);
        c.exec("BEGIN");
        QHash<qint64, QString> classes;
        PlainStmt cls(c, "SELECT TurCodigo, TurNome FROM tblTurmas");
        while (cls.step()) classes.insert(cls.integer(0), text(cls, 1));
        QHash<qint64, QPair<QString, QString>> students;
        PlainStmt st(c, "SELECT Rm, Turma, status FROM tblCadastro WHERE Rm IS NOT NULL");
        while (st.step()) students.insert(st.integer(0), {text(st, 1), text(st, 2)});
        PlainStmt plan(c, "SELECT Rm, Nome, Origem, Destino, NumOrdem FROM RemGeral WHERE Ano = ? ORDER BY Destino, NumOrdem");
        plan.bind(1, qint64(Year));
        PlainStmt move(c, "UPDATE tblCadastro SET Turma = ?, numOrdem = ? WHERE Rm = ?");
        QStringList destinations;
        while (plan.step()) {
            const auto s = students.find(plan.integer(0));
            const qint64 dest = plan.integer(3);
            if (s == students.end() || CodigoDaTurma(s->first) != plan.integer(2)) continue;
            const QString to = dest == CodigoTurmaReservado ? PlanoTurmas::rotuloFormandos(Year)
                                                            : RotuloTurma(int(dest), classes.value(dest));
            move.bind(1, to).bind(2, QStringLiteral("%1").arg(plan.integer(4), 2, 10, QLatin1Char('0'))).bind(3, plan.integer(0));
            move.step();
            move.reset();
            s->first = to;
            if (!destinations.contains(to)) destinations.append(to);
        }
        PlainStmt done(c, "UPDATE RemGeral SET Aplicado = 1 WHERE Ano = ?");
        done.bind(1, qint64(Year)).step();
        for (const QString &d : destinations) plainRenumber(c, d);
        c.exec("COMMIT");
        // The renumbering of every class: the program's next command, a transaction of its own.
        c.exec("BEGIN");
        PlainStmt transf(c, "UPDATE tblCadastro SET Turma = ? WHERE status = ? COLLATE PT_BR");
        transf.bind(1, PlanoTurmas::rotuloTransferidos()).bind(2, QStringLiteral("Transf")).step();
        QStringList labels;
        PlainStmt all(c, "SELECT Turma FROM tblCadastro");
        while (all.step()) {
            const QString t = text(all, 0);
            if (!t.isEmpty() && t != PlanoTurmas::rotuloTransferidos() && !labels.contains(t)) labels.append(t);
        }
        for (const QString &l : labels) plainRenumber(c, l);
        c.exec("COMMIT");
    });
}

// --- Two-digit roll numbers -------------------------------------------------------------------

// The roll numbers as the application leaves them: plain digits.
QString plainDigitsCopy(Copy &copy) {
    Plain c(copy.path);
    c.exec("UPDATE tblCadastro SET numOrdem = CAST(CAST(numOrdem AS INTEGER) AS TEXT)");
    return copy.path;
}

double orgLayer(const QString &path) {
    Copy copy(path);
    plainDigitsCopy(copy);
    // The window runs on the program's open database, whose tables the layer has already read:
    // this copy's are read before the timing, as the averages case does with its file.
    qv::Database::open(copy.path)->close();
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(copy.path);
        PlanoTurmas::organizaNumOrdem(*db);
        db->close();
    });
}

double orgBaseline(const QString &path) {
    Copy copy(path);
    plainDigitsCopy(copy);
    return timeMs([&] {
        Plain c(copy.path);
        c.exec("BEGIN");
        PlainStmt n(c, "SELECT Count(*) FROM tblCadastro");
        n.step();
        PlainStmt one(c, "UPDATE tblCadastro SET numOrdem = ? || Trim(numOrdem) WHERE Trim(numOrdem) GLOB ?");
        one.bind(1, QStringLiteral("0")).bind(2, QStringLiteral("[0-9]")).step();
        PlainStmt two(c, "UPDATE tblCadastro SET numOrdem = Trim(numOrdem) WHERE Trim(numOrdem) GLOB ? AND Length(numOrdem) <> 2");
        two.bind(1, QStringLiteral("[0-9][0-9]")).step();
        c.exec("COMMIT");
    });
}

}  // namespace

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(OneClass), setup, true, CacheName, FrameMs})
QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(WholeSchool), setup, true, CacheName, 1000, true})

QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(OneClass), QStringLiteral("Montar Grade de uma turma (45 alunos)"),
                                listLayer, listBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(WholeSchool),
                                QStringLiteral("Processar as 44 turmas (sem imprimir)"), planLayer, planBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(WholeSchool),
                                QStringLiteral("Constituição + Ordenar Remanejamento"), applyLayer, applyBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(WholeSchool), QStringLiteral("org: números de ordem com 2 dígitos"),
                                orgLayer, orgBaseline})
