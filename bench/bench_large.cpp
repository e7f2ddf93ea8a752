// The large school (qv_bench --school=large): ten years of grades of a 2,000-student school,
// about 1.2 million rows in Notas and a quarter of a million in NotasFinais, tried as the grade
// windows use them; and a register of 20,000 students for the text indexes.
#include "Bench.h"
#include "platform/database/Database.h"
#include "students/Pesquisa.h"

#include <QCoreApplication>
#include <QProcess>
#include <QVariant>
#include <cstdio>

using namespace qvbench;

namespace {

constexpr int Students = 2000;
constexpr int Classes = 44;
constexpr int Subjects = 12;
constexpr int Bimesters = 5;   // four and the recovery
constexpr int FirstYear = 2016;
constexpr int Years = 10;
constexpr int Seeks = 10000;
constexpr int RowsOfStudentYear = Subjects * Bimesters;   // 60
const char *const Group = "Escola grande (2.000 alunos, dez anos de notas)";
const char *const Group20k = "Cadastro de 20.000 alunos (índices de texto)";
constexpr int BigRegister = 20000;

// Grades are posted a class, subject and bimester at a time, year after year, so one student's
// rows lie spread over the whole table, as in a school's file.
void setup(const QString &path) {
    buildSchool(path, Students, Classes);
    Plain c(path);
    c.exec("PRAGMA synchronous=OFF");
    c.exec("BEGIN");
    for (int d = 1; d <= Subjects; ++d) {
        PlainStmt s(c, "INSERT INTO tblDisciplinas (disNomeResumido, Sequencia, Nome) VALUES (?, ?, ?)");
        s.bind(1, QStringLiteral("D%1").arg(d)).bind(2, qint64(d)).bind(3, QStringLiteral("Disciplina %1").arg(d));
        s.step();
    }
    PlainStmt nota(c, "INSERT INTO Notas VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    PlainStmt finalNota(c, "INSERT INTO NotasFinais VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    PlainStmt lote(c, "INSERT INTO ControleLote VALUES (?, ?, ?, ?, ?)");
    qint64 batch = 0;   // batch numbers are 32-bit and unique in the register
    for (int y = 0; y < Years; ++y)
        for (int b = 1; b <= Bimesters + 1; ++b)
            for (int t = 1; t <= Classes; ++t)
                for (int d = 1; d <= Subjects; ++d) {
                    ++batch;
                    if (b <= Bimesters) {
                        lote.bind(1, batch).bind(2, qint64(t)).bind(3, qint64(d));
                        lote.bind(4, QString::number(b)).bind(5, qint64(FirstYear + y));
                        lote.step();
                        lote.reset();
                    }
                    for (int rm = t; rm <= Students; rm += Classes) {
                        PlainStmt &s = b <= Bimesters ? nota : finalNota;
                        // Notas has the bimester third; NotasFinais has the situation last.
                        const int shift = b <= Bimesters ? 1 : 0;
                        s.bind(1, qint64(rm)).bind(2, qint64(d));
                        if (shift) s.bind(3, qint64(b));
                        s.bind(3 + shift, qint64(FirstYear + y)).bind(4 + shift, double(4 + (rm + d + b + y) % 7));
                        s.bind(5 + shift, qint64((rm + d) % 3)).bind(6 + shift, qint64(40)).bind(7 + shift, batch);
                        if (!shift) s.bind(8, QStringLiteral("Aprovado"));
                        s.step();
                        s.reset();
                    }
                }
    PlainStmt last(c, "UPDATE UltLote SET Lote = ?");
    last.bind(1, batch);
    last.step();
    c.exec("COMMIT");
    if (registerSize() > Students) addFormerStudents(path, Students + 1, registerSize() - Students);
}

}  // namespace

namespace qvbench {

// Each padded year is a copy of the school's first, with batch numbers of its own, so a batch's
// rows stay those the batch cases read.
void padYears(const QString &path) {
    constexpr int Padding = 20;
    Plain c(path);
    c.exec("PRAGMA synchronous=OFF");
    c.exec("BEGIN");
    PlainStmt notas(c, "INSERT INTO Notas SELECT Rm, Disciplina, notBimestre, ?, notNota, notFalta, Aulas, Lote + ? "
                       "FROM Notas WHERE notAnoLetivo = ?");
    PlainStmt finais(c, "INSERT INTO NotasFinais SELECT Rm, Disciplina, ?, notNota, notFalta, Aulas, Lote + ?, Situacao "
                        "FROM NotasFinais WHERE notAnoLetivo = ?");
    PlainStmt situacao(c, "INSERT INTO Situacao (Rm, Ano, Situacao) SELECT Rm, ?, 'Aprovado' FROM tblCadastro");
    for (int k = 1; k <= Padding; ++k) {
        const qint64 year = FirstYear - k, batchShift = qint64(k) * 1000000;
        notas.bind(1, year).bind(2, batchShift).bind(3, qint64(FirstYear)).step();
        notas.reset();
        finais.bind(1, year).bind(2, batchShift).bind(3, qint64(FirstYear)).step();
        finais.reset();
        situacao.bind(1, year).step();
        situacao.reset();
    }
    c.exec("COMMIT");
}

int gradeYears(const QString &path) {
    Plain c(path);
    PlainStmt s(c, "SELECT min(notAnoLetivo), max(notAnoLetivo) FROM NotasFinais");
    if (!s.step() || sqlite3_column_type(s.s, 0) == SQLITE_NULL) qFatal("anos de notas");
    return int(s.integer(1) - s.integer(0) + 1);
}

}  // namespace qvbench

namespace {

int rmOf(int i) { return 1 + (i * 7919) % Students; }

// Another running program commits (the plain sqlite3 shell, in a process of its own).
void otherProgramWrites(const QString &path) {
    QProcess::execute(QStringLiteral("sqlite3"), {path, QStringLiteral("UPDATE UltLote SET Lote = Lote + 1")});
}

// A grade changed by a connection of its own, as another program would: each side reads after it.
void anotherConnectionWritesAGrade(const QString &path) {
    static int k = 0;
    ++k;
    Plain c(path);
    PlainStmt s(c, "UPDATE Notas SET notNota = ? WHERE rowid = ?");
    s.bind(1, double(k % 10)).bind(2, qint64(1 + k * 1013 % 1000000));
    s.step();
}

// One student's grades through a table recordset in the order of the index "Disciplina".
double studentGradesLayer(const QString &path, bool afterWrite) {
    static int k = 0;
    if (afterWrite) anotherConnectionWritesAGrade(path);
    const int rm = rmOf(++k);
    const int rows = RowsOfStudentYear * gradeYears(path);
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Disciplina"));
        rs->seek(QStringLiteral("="), {rm});
        int n = 0;
        for (; !rs->eof() && rs->value(QStringLiteral("Rm")).toInt() == rm; rs->moveNext())
            n += rs->value(QStringLiteral("notNota")).toDouble() >= 0;
        if (n != rows) qFatal("notas do aluno: %d", n);
        db->close();
    });
}

double studentGradesBaseline(const QString &path, bool afterWrite) {
    static int k = 0;
    if (afterWrite) anotherConnectionWritesAGrade(path);
    const int rm = rmOf(++k);
    const int rows = RowsOfStudentYear * gradeYears(path);
    return timeMs([&] {
        const Plain &c = keptPlain(path);
        PlainStmt s(c, "SELECT * FROM Notas WHERE Rm = ? ORDER BY Rm, Disciplina, notBimestre, notAnoLetivo, rowid");
        s.bind(1, qint64(rm));
        int n = 0;
        while (s.step()) n += s.readRow() >= 0;
        if (n != rows) qFatal("notas do aluno: %d", n);
    });
}

// A window holds a table recordset on Notas; something else writes; then the window seeks.
double seekAfterWriteLayer(const QString &path, bool otherProgram) {
    static int k = 0;
    qv::DatabasePtr db = qv::Database::open(path);
    qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Table);
    rs->setIndex(QStringLiteral("Disciplina"));
    rs->seek(QStringLiteral("="), {rmOf(++k), 1, 1, FirstYear});
    if (otherProgram) {
        otherProgramWrites(path);
    } else {
        qv::DatabasePtr other = qv::Database::open(path);
        other->execute(QStringLiteral("Update UltLote Set Lote = Lote + 1"));
    }
    const int rm = rmOf(++k);
    const double ms = timeMs([&] {
        rs->seek(QStringLiteral("="), {rm, 2, 3, FirstYear + 4});
        if (rs->noMatch() || rs->value(QStringLiteral("notNota")).isNull()) qFatal("seek");
    });
    qv::Database::closeAll();
    return ms;
}

// Plain SQLite as the window: its statement prepared and stepped once, then the same write (by
// another program, or on its own connection, as the layer's second opening shares the first's),
// then the step timed, so that both sides meet the file and the machine's caches as that write
// left them.
double seekAfterWriteBaseline(const QString &path, bool otherProgram) {
    static int k = 0;
    Plain c(path);
    PlainStmt s(c, "SELECT * FROM Notas WHERE Rm = ? AND Disciplina = ? AND notBimestre = ? AND notAnoLetivo = ? "
                   "ORDER BY rowid LIMIT 1");
    const auto seek = [&](int rm, int subject, int bimester, int year) {
        s.bind(1, qint64(rm)).bind(2, qint64(subject)).bind(3, qint64(bimester)).bind(4, qint64(year));
        if (!s.step() || s.readRow() == 0) qFatal("select");
        s.reset();
    };
    seek(rmOf(++k), 1, 1, FirstYear);
    if (otherProgram) otherProgramWrites(path);
    else c.exec("UPDATE UltLote SET Lote = Lote + 1");
    const int rm = rmOf(++k);
    return timeMs([&] { seek(rm, 2, 3, FirstYear + 4); });
}

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(Group), setup, true, QStringLiteral("escola-grande.mdb"), FrameMs})

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("Notas: abre, índice Disciplina, Seek, 600 linhas, após gravação"),
    [](const QString &p) { return studentGradesLayer(p, true); },
    [](const QString &p) { return studentGradesBaseline(p, true); }}))

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("  o mesmo, com o arquivo inalterado"),
    [](const QString &p) { return studentGradesLayer(p, false); },
    [](const QString &p) { return studentGradesBaseline(p, false); }}))

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("Seek após esta cópia gravar UltLote"),
    [](const QString &p) { return seekAfterWriteLayer(p, false); },
    [](const QString &p) { return seekAfterWriteBaseline(p, false); }}))

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("Seek após outro programa gravar (processo sqlite3)"),
    [](const QString &p) { return seekAfterWriteLayer(p, true); },
    [](const QString &p) { return seekAfterWriteBaseline(p, true); }}))

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("abrir dynaset: Notas de um aluno num ano (60 linhas)"),
    [](const QString &path) {
        static int k = 0;
        const int rm = rmOf(++k);
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Select * From Notas Where Rm = ? And notAnoLetivo = ?"),
                                                    qv::RecordsetKind::Dynaset, {rm, FirstYear + 3});
            if (rs->recordCount() != Subjects * Bimesters) qFatal("dynaset");
            db->close();
        });
    },
    [](const QString &path) {
        static int k = 0;
        const int rm = rmOf(++k);
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt s(c, "SELECT rowid, * FROM Notas WHERE Rm = ? AND notAnoLetivo = ?");
            s.bind(1, qint64(rm)).bind(2, qint64(FirstYear + 3));
            int n = 0;
            while (s.step()) n += s.readRow() >= 0;
            if (n != Subjects * Bimesters) qFatal("select");
        });
    }}))

// Posting a batch of grades: for each student of a class, Seek his row, add it.
QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("45 × (Seek + AddNew + Update) numa transação"),
    [](const QString &path) {
        static int year = 3000;
        ++year;
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Disciplina"));
            db->transaction([&] {
                for (int i = 0; i < 45; ++i) {
                    const int rm = 1 + i * Classes;
                    rs->seek(QStringLiteral("="), {rm, 3, 1, year});
                    if (!rs->noMatch()) qFatal("lote");
                    rs->addNew();
                    rs->setValue(QStringLiteral("Rm"), rm);
                    rs->setValue(QStringLiteral("Disciplina"), 3);
                    rs->setValue(QStringLiteral("notBimestre"), 1);
                    rs->setValue(QStringLiteral("notAnoLetivo"), year);
                    rs->setValue(QStringLiteral("notNota"), 7.5);
                    rs->setValue(QStringLiteral("notFalta"), 2);
                    rs->setValue(QStringLiteral("Aulas"), 40);
                    rs->setValue(QStringLiteral("Lote"), 1);
                    rs->update();
                }
            });
            db->close();
        });
    },
    [](const QString &path) {
        static int year = 5000;
        ++year;
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt find(c, "SELECT * FROM Notas WHERE Rm = ? AND Disciplina = ? AND notBimestre = ? AND "
                              "notAnoLetivo = ? ORDER BY rowid LIMIT 1");
            PlainStmt add(c, "INSERT INTO Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, "
                             "Lote) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            c.exec("BEGIN IMMEDIATE");
            for (int i = 0; i < 45; ++i) {
                const qint64 rm = 1 + i * Classes;
                find.bind(1, rm).bind(2, qint64(3)).bind(3, qint64(1)).bind(4, qint64(year));
                if (find.step()) qFatal("lote");
                find.reset();
                add.bind(1, rm).bind(2, qint64(3)).bind(3, qint64(1)).bind(4, qint64(year)).bind(5, 7.5);
                add.bind(6, qint64(2)).bind(7, qint64(40)).bind(8, qint64(1));
                add.step();
                add.reset();
            }
            c.exec("COMMIT");
        });
    },
    false, {}, 0, true})

// The grade statement's "&Confirma" through its window (the student window's child copy): whether
// the table has a row, the student's rows of the year and bimester in stored order, each subject's
// name sought; plain SQLite reads the same there, sample by sample, on a connection kept open as
// the window's is. Its answer is awaited at the desk: under ConfirmaMs, the first click included.
constexpr double ConfirmaMs = 5;
QV_BENCH_REGISTER(qvbench::within(qvbench::lookup(childCase(QString::fromUtf8(Group), QStringLiteral("\"Confirma\" do demonstrativo de notas (janela)"),
                            AlunoChild, "confirma")), ConfirmaMs))

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("percorrer 1.000 linhas de Notas na ordem do índice"),
    [](const QString &path) {
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Disciplina"));
            rs->seek(QStringLiteral(">="), {Students / 2});
            int n = 0;
            for (; n < 1000 && !rs->eof(); rs->moveNext()) n += rs->value(QStringLiteral("notNota")).toDouble() >= 0;
            if (n != 1000) qFatal("percorrer");
            db->close();
        });
    },
    [](const QString &path) {
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt s(c, "SELECT * FROM Notas WHERE Rm >= ? ORDER BY Rm, Disciplina, notBimestre, notAnoLetivo, rowid "
                           "LIMIT 1000");
            s.bind(1, qint64(Students / 2));
            int n = 0;
            while (s.step()) n += s.readRow() >= 0;
            if (n != 1000) qFatal("percorrer");
        });
    }}))

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("10.000 Seeks por RM em tblCadastro"),
    [](const QString &path) {
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("RM"));
            for (int i = 0; i < Seeks; ++i) {
                rs->seek(QStringLiteral("="), {rmOf(i)});
                if (rs->noMatch() || rs->value(QStringLiteral("Nome")).isNull()) qFatal("seek");
            }
            db->close();
        });
    },
    [](const QString &path) {
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt s(c, "SELECT * FROM tblCadastro WHERE Rm = ? ORDER BY rowid LIMIT 1");
            for (int i = 0; i < Seeks; ++i) {
                s.bind(1, qint64(rmOf(i)));
                if (!s.step() || s.readRow() == 0) qFatal("select");
                s.reset();
            }
        });
    }})

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("FindFirst por nome e sobrenome (dynaset de tblCadastro)"),
    [](const QString &path) {
        static int k = 0;
        const int i = (++k * 37) % Students;
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Dynaset);
            rs->findFirst(QStringLiteral("Nome = ? And SobreNome = ?"),
                          {QStringLiteral("%1%2").arg(firstNames[i % firstNames.size()].toUpper()).arg(i / 200),
                           QStringLiteral("%1%2").arg(lastNames[(i / firstNames.size()) % lastNames.size()]).arg(i)});
            if (rs->noMatch()) qFatal("find");
            db->close();
        });
    },
    [](const QString &path) {
        static int k = 0;
        const int i = (++k * 37) % Students;
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt s(c, "SELECT rowid, * FROM tblCadastro WHERE Nome = ? COLLATE PT_BR AND SobreNome = ? "
                           "COLLATE PT_BR ORDER BY rowid LIMIT 1");
            s.bind(1, QStringLiteral("%1%2").arg(firstNames[i % firstNames.size()]).arg(i / 200));
            s.bind(2, QStringLiteral("%1%2").arg(lastNames[(i / firstNames.size()) % lastNames.size()]).arg(i));
            if (!s.step()) qFatal("select");
            s.readRow();
        });
    }}))

// The name search's reads: the students whose first name begins with "ana", letter case aside,
// in the register's order (every 28th student of the register, whatever its size). Plain SQLite
// reads the same rows through the same index: the ranges of the eight ways of writing "ana" in
// capitals and small letters (told to its planner as rare, as the layer tells it: else it walks
// the whole table), its own Like deciding each row.
double nameListLayer(const QString &path) {
    int n = 0;
    const double ms = timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        PesquisaDeNomes::percorre(*db, QStringLiteral("Nome"), QStringLiteral("ana"),
                                  [&n](const QVariant &rm, const QVariant &nome, const QVariant &sobrenome) {
                                      n += !rm.isNull() && !nome.isNull() && !sobrenome.isNull();
                                  });
        db->close();
    });
    if (n != (registerSize() + 27) / 28) qFatal("lista de nomes: %d", n);
    return ms;
}

double nameListBaseline(const QString &path) {
    static const QByteArray sql = [] {
        QStringList ranges;
        for (int caps = 0; caps < 8; ++caps) {
            QString from = QStringLiteral("ana");
            for (int k = 0; k < 3; ++k)
                if (caps & (1 << k)) from[k] = from[k].toUpper();
            QString to = from;
            to[2] = QChar(to[2].unicode() + 1);
            ranges << QStringLiteral("likelihood(Nome >= '%1', 0.001) AND likelihood(Nome < '%2', 0.001)").arg(from, to);
        }
        return QStringLiteral("SELECT Rm, Nome, SobreNome FROM tblCadastro WHERE (%1) AND Nome LIKE 'ana%' ORDER BY rowid")
            .arg(ranges.join(QStringLiteral(" OR ")))
            .toUtf8();
    }();
    int n = 0;
    const double ms = timeMs([&] {
        const Plain &c = keptPlain(path);
        PlainStmt s(c, sql.constData());
        while (s.step()) n += s.readRow() == 3;
    });
    if (n != (registerSize() + 27) / 28) qFatal("lista de nomes (SQLite): %d", n);
    return ms;
}

QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("lista de nomes após \"ana\": as leituras da janela Pesquisa"),
    nameListLayer, nameListBaseline}))

// The student window drawn offscreen: indicative only, the screen bench (qv_bench_tela) times it
// as the user sees it and its verdict is counted at the end of the run.
QV_BENCH_REGISTER(indicative(childCase(QString::fromUtf8(Group), QStringLiteral("abrir a janela Aluno (offscreen, indicativo)"),
                                       AlunoChild, "abrir")))
QV_BENCH_REGISTER(indicative(childCase(QString::fromUtf8(Group),
                                       QStringLiteral("janela Aluno: \"&OK\" por nome, lista e aluno desenhados (offscreen, indicativo)"),
                                       AlunoChild, "nome")))
QV_BENCH_REGISTER(indicative(childCase(QString::fromUtf8(Group),
                                       QStringLiteral("janela Aluno: \"&OK\" por sobrenome, lista e aluno desenhados (offscreen, indicativo)"),
                                       AlunoChild, "sobrenome")))

// Bulk edits through a table recordset: each student sought by RM, edited and saved, in one
// transaction, against plain SQLite reading the same row (all its fields) and updating it.
QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("1.000 Seek+Edit+Update numa transação (tblCadastro, 68 campos)"),
    [](const QString &path) {
        static int round = 0;
        ++round;
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("RM"));
            db->transaction([&] {
                for (int i = 0; i < 1000; ++i) {
                    rs->seek(QStringLiteral("="), {rmOf(i)});
                    if (rs->noMatch()) qFatal("seek");
                    rs->edit();
                    rs->setValue(QStringLiteral("Vcto"), QString::number(1 + (i + round) % 28));
                    rs->update();
                }
            });
            db->close();
        });
    },
    [](const QString &path) {
        static int round = 0;
        ++round;
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt find(c, "SELECT rowid, * FROM tblCadastro WHERE Rm = ? ORDER BY rowid LIMIT 1");
            PlainStmt set(c, "UPDATE tblCadastro SET Vcto = ? WHERE rowid = ?");
            c.exec("BEGIN IMMEDIATE");
            for (int i = 0; i < 1000; ++i) {
                find.bind(1, qint64(rmOf(i)));
                if (!find.step() || find.readRow() == 0) qFatal("select");
                const qint64 rowid = find.integer(0);
                find.reset();
                set.bind(1, QString::number(1 + (i + round) % 28)).bind(2, rowid);
                set.step();
                set.reset();
            }
            c.exec("COMMIT");
        });
    },
    false, {}, 0, true})

// Memory: a table recordset on Notas, open and walked through one student's rows, then closed.
QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("memória: recordset de tabela em Notas aberto (MB a mais)"),
    [](const QString &path) {
        const int rows = RowsOfStudentYear * gradeYears(path);
        const double before = residentMb();
        qv::DatabasePtr db = qv::Database::open(path);
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Disciplina"));
        rs->seek(QStringLiteral("="), {rmOf(5)});
        for (int n = 0; n < rows; ++n) rs->moveNext();
        const int count = rs->recordCount();
        const double open = residentMb();
        rs->close();
        rs.reset();
        db->close();
        db.reset();
        const double after = residentMb();
        std::printf("   (residente: antes %.1f MB, aberto %.1f MB, depois de fechar %.1f MB; pico %.1f MB; %d linhas;"
                    " devolvida ao fechar: %s)\n",
                    before, open, after, peakResidentMb(), count, after - before < 2 ? "sim" : "NÃO");
        return open - before;
    },
    nullptr, true})

// Snapshots on Notas: the first row of the whole table, and one student's rows. No window opens a
// snapshot of a whole table of grades (theirs are of one student's or one class's rows, timed
// below and with the windows): the whole table's first row costs what opening any snapshot costs
// (the handle, and a read transaction of a connection of its own begun and ended), which plain
// SQLite's one statement on a connection kept open does not. Stated as an exception, held to a
// millisecond and to ten times plain SQLite.
constexpr double WholeSnapshotRatio = 10;
QV_BENCH_REGISTER([] {
    qvbench::Case c = qvbench::exception(
        qvbench::Case{QString::fromUtf8(Group), QStringLiteral("snapshot de Notas inteira: abre e lê a 1ª linha"),
                      [](const QString &path) {
                          return timeMs([&] {
                              qv::DatabasePtr db = qv::Database::open(path);
                              qv::RecordsetPtr rs =
                                  db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Snapshot);
                              if (rs->eof() || rs->value(QStringLiteral("notNota")).isNull()) qFatal("snapshot");
                              db->close();
                          });
                      },
                      [](const QString &path) {
                          return timeMs([&] {
                              const Plain &c = keptPlain(path);
                              PlainStmt s(c, "SELECT rowid, * FROM Notas ORDER BY rowid");
                              if (!s.step() || s.readRow() == 0) qFatal("select");
                          });
                      }},
        QStringLiteral("nenhuma janela abre um snapshot da tabela inteira de notas; o que ele custa é o de abrir "
                       "qualquer snapshot (o banco e uma transação de leitura numa conexão própria), que a "
                       "instrução única do SQLite puro numa conexão já aberta não paga"),
        1);
    c.ratio = WholeSnapshotRatio;
    return c;
}())

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("snapshot das notas de um aluno (600 linhas)"),
    [](const QString &path) {
        static int k = 0;
        const int rm = rmOf(++k);
        const int rows = RowsOfStudentYear * gradeYears(path);
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Select * From Notas Where Rm = ?"),
                                                    qv::RecordsetKind::Snapshot, {rm});
            int n = 0;
            for (; !rs->eof(); rs->moveNext()) n += rs->value(QStringLiteral("notNota")).toDouble() >= 0;
            if (n != rows) qFatal("snapshot do aluno: %d", n);
            db->close();
        });
    },
    [](const QString &path) {
        static int k = 0;
        const int rm = rmOf(++k);
        const int rows = RowsOfStudentYear * gradeYears(path);
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt s(c, "SELECT * FROM Notas WHERE Rm = ?");
            s.bind(1, qint64(rm));
            int n = 0;
            while (s.step()) n += s.readRow() >= 0;
            if (n != rows) qFatal("select");
        });
    }})

// A snapshot of the whole of Notas holds its first rows until control returns to the event loop,
// then all of them (so no other program waits on it). The figure is taken once every row is read:
// it is far past the goal, and stated as an exception since no window opens such a snapshot
// (theirs are of one student's or one class's rows).
QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("memória: snapshot de Notas inteira, todas as linhas lidas (MB a mais por milhão de linhas)"),
    [](const QString &path) {
        const double before = residentMb();
        qv::DatabasePtr db = qv::Database::open(path);
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Snapshot);
        const double open = residentMb();
        double readAll = 0;
        const double ms = timeMs([&] {
            QCoreApplication::processEvents();
            readAll = residentMb();
        });
        const int count = rs->recordCount();
        rs.reset();
        db->close();
        db.reset();
        const double after = residentMb();
        std::printf("   (residente: antes %.1f MB, aberto %.1f MB, após voltar ao laço de eventos %.1f MB"
                    " (%d linhas lidas em %.0f ms), depois de fechar %.1f MB)\n",
                    before, open, readAll, count, ms, after);
        return (readAll - before) / (count / 1e6);
    },
    nullptr, true,
    QStringLiteral("nenhuma janela abre um snapshot da tabela inteira; guardar o que ele viu ao abrir "
                   "pede todas as linhas na memória: até 400 MB pelas 1,2 milhão de linhas da escola"),
    400 / 1.2})

// The register with 20,000 students: text indexes kept in Portuguese order.
void setup20k(const QString &path) { buildSchool(path, BigRegister, 440); }

QString name20k(int i) { return firstNames[i % firstNames.size()] + QString::number(i / 200); }

// What happens to the file before a sample of the 20,000 students' search, on both sides.
enum class Before { Nothing, ThisCopyWrites, OtherProgramWrites, OtherProgramRenames, OtherProgramRenamesInWal };

// Another program renames a student: a name other students have too, so every name sought stays.
QString renaming20k(int k) {
    return QStringLiteral("UPDATE tblCadastro SET Nome = '%1' WHERE Rm = %2")
        .arg(name20k(k * 37 % BigRegister))
        .arg(1 + (k * 31) % BigRegister);
}

// In write-ahead-log mode: another program switched the file to it and renames with its
// connection left open (no checkpoint), while this program keeps its own open, as a session does.
void renameInWal(const QString &path, int k) {
    static QProcess *other = nullptr;
    if (!other) {
        other = new QProcess;
        other->start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import sqlite3, sys\n"
                                     "c = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=10)\n"
                                     "for line in sys.stdin:\n"
                                     "    print(c.execute(line).fetchall(), flush=True)\n"),
                      path});
        qAddPostRoutine([] {
            other->closeWriteChannel();
            other->waitForFinished(10000);
            delete other;
        });
    }
    for (const QString &statement : {QStringLiteral("PRAGMA journal_mode=WAL"), renaming20k(k)}) {
        other->write(statement.toUtf8() + '\n');
        while (!other->canReadLine())
            if (!other->waitForReadyRead(20000)) qFatal("outro programa não respondeu");
        other->readLine();
    }
}

// The event before a sample. This copy saves through the layer (the order is then brought up to
// date from what it wrote); plain SQLite has no such write of its own to follow. Another
// program's commits are those of a real second process (the sqlite3 shell, python3).
void happenBefore(const QString &path, Before what, bool layer) {
    static int k = 0;
    ++k;
    switch (what) {
    case Before::Nothing: break;
    case Before::ThisCopyWrites:
        // Plain SQLite's own write would be another program's commit to the layer's next sample.
        if (layer) {
            qv::DatabasePtr db = qv::Database::open(path);
            db->execute(QStringLiteral("Update tblCadastro Set Nome = ? Where Rm = ?"), {name20k(k), 1 + (k * 31) % BigRegister});
            db->close();
        }
        break;
    case Before::OtherProgramWrites: otherProgramWrites(path); break;
    case Before::OtherProgramRenames: QProcess::execute(QStringLiteral("sqlite3"), {path, renaming20k(k)}); break;
    case Before::OtherProgramRenamesInWal: renameInWal(path, k); break;
    }
}

// The search through this program's layer after `what`. In write-ahead-log mode a session holds
// the file open throughout, as the program does while it runs.
double nameSeekLayer(const QString &path, Before what) {
    static int k = 0;
    static qv::DatabasePtr session;
    happenBefore(path, what, true);
    if (what == Before::OtherProgramRenamesInWal && !session) {
        session = qv::Database::open(path);
        qAddPostRoutine([] { session.reset(); });
    }
    const int i = (++k * 7919) % BigRegister;
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        rs->seek(QStringLiteral("="), {name20k(i).toUpper()});
        if (rs->noMatch()) qFatal("seek nome");
        for (int n = 0; n < 50 && !rs->eof(); ++n, rs->moveNext()) rs->value(QStringLiteral("Nome"));
        db->close();
    });
}

// Through SQLite's index Nome, as the layer reads through its index "Nome" (the stored index keeps
// bytes' order, so the key is typed as stored), after the same event as the layer's side.
double nameSeekBaseline(const QString &path, Before what) {
    static int k = 0;
    happenBefore(path, what, false);
    const int i = (++k * 7919) % BigRegister;
    return timeMs([&] {
        const Plain &c = keptPlain(path);
        PlainStmt s(c, "SELECT * FROM tblCadastro WHERE Nome >= ? ORDER BY Nome, rowid LIMIT 50");
        s.bind(1, name20k(i));
        int n = 0;
        while (s.step()) n += s.readRow() > 0;
        if (n == 0) qFatal("select nome");
    });
}

// A case of the search after `what`, both sides after it.
qvbench::Case nameSeekCase(const char *name, Before what) {
    return qvbench::lookup(qvbench::Case{QString::fromUtf8(Group20k), QString::fromUtf8(name),
                                         [what](const QString &p) { return nameSeekLayer(p, what); },
                                         [what](const QString &p) { return nameSeekBaseline(p, what); }});
}

// Plain SQLite giving the same Portuguese order: a collation of its own cannot stand in a stored
// index without shutting other programs out of the file, so it sorts at every search.
double nameSeekSameOrderBaseline(const QString &path) {
    static int k = 0;
    const int i = (++k * 7919) % BigRegister;
    return timeMs([&] {
        const Plain &c = keptPlain(path);
        PlainStmt s(c, "SELECT * FROM tblCadastro WHERE Nome >= ? COLLATE PT_BR "
                       "ORDER BY Nome COLLATE PT_BR, rowid LIMIT 50");
        s.bind(1, name20k(i).toUpper());
        int n = 0;
        while (s.step()) n += s.readRow() > 0;
        if (n == 0) qFatal("select nome na ordem portuguesa");
    });
}

// For scale only: beside plain SQLite answering in the same order.
qvbench::Case sameOrderForScale() {
    qvbench::Case c{QString::fromUtf8(Group20k),
                    QStringLiteral("  o mesmo, ao lado do SQLite puro na mesma ordem (ordena a cada busca)"),
                    [](const QString &p) { return nameSeekLayer(p, Before::OtherProgramWrites); },
                    [](const QString &p) {
                        happenBefore(p, Before::OtherProgramWrites, false);
                        return nameSeekSameOrderBaseline(p);
                    }};
    c.indicative = true;
    return c;
}

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(Group20k), setup20k, true, QStringLiteral("cadastro-20000.mdb"), FrameMs})

QV_BENCH_REGISTER(nameSeekCase("abre, índice Nome, Seek por nome, lê 50 alunos", Before::Nothing))
QV_BENCH_REGISTER(nameSeekCase("  o mesmo após esta cópia gravar um aluno", Before::ThisCopyWrites))
QV_BENCH_REGISTER(nameSeekCase("  o mesmo após outro programa gravar (ordem relida da tabela)", Before::OtherProgramWrites))
QV_BENCH_REGISTER(nameSeekCase("  o mesmo após outro programa renomear um aluno", Before::OtherProgramRenames))
QV_BENCH_REGISTER(sameOrderForScale())

// A list of the whole register by name (the birthday list walks it so): the first 1,000 students
// in the order of the index Nome, each one's fields read. Plain SQLite walks its index Nome (bytes'
// order).
QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{
    QString::fromUtf8(Group20k), QStringLiteral("percorrer 1.000 alunos na ordem do índice Nome"),
    [](const QString &path) {
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Nome"));
            int n = 0;
            for (rs->moveFirst(); n < 1000 && !rs->eof(); rs->moveNext()) n += !rs->value(QStringLiteral("Nome")).isNull();
            if (n != 1000) qFatal("percorrer por nome");
            db->close();
        });
    },
    [](const QString &path) {
        return timeMs([&] {
            const Plain &c = keptPlain(path);
            PlainStmt s(c, "SELECT * FROM tblCadastro ORDER BY Nome, rowid LIMIT 1000");
            int n = 0;
            while (s.step()) n += s.readRow() > 0;
            if (n != 1000) qFatal("percorrer por nome");
        });
    }}))
// Last of its group: the file stays in write-ahead-log mode while the other program runs.
QV_BENCH_REGISTER(nameSeekCase("  o mesmo em modo WAL (o outro programa com o arquivo aberto)", Before::OtherProgramRenamesInWal))

}  // namespace
