// The database layer against plain SQLite, on a school of 2,000 students.
#include "Bench.h"
#include "platform/database/Database.h"

#include <QRandomGenerator>
#include <QVariant>

using namespace qvbench;

namespace {

// RMs run from 1 to 2000, and each student gets 8 subjects × 4 bimesters = 32 grade rows, so Notas
// holds 64,000 rows.
constexpr int Students = 2000;
constexpr int Seeks = 10000;
constexpr int Finds = 200;
constexpr int Edits = 1000;

// Label shared by the group and every case in this file, so they are reported together.
const char *const Group = "Banco de dados (escola de 2.000 alunos)";

using qvbench::firstNames;
using qvbench::lastNames;

QString nameOf(int i) { return firstNames[i % firstNames.size()]; }
// The i/400 suffix makes students 0–399 end in "0" and 400–799 end in "1"; the last-name index
// moves up one for each full cycle through the first names.
QString surnameOf(int i) { return lastNames[(i / firstNames.size()) % lastNames.size()] + QString::number(i / 400); }

// Creates the schema, then inserts every student and grade row inside a single transaction rather
// than committing row by row.
void setup(const QString &path) {
    qv::DatabasePtr db = qv::Database::create(path);
    db->execute(QStringLiteral(
        "Create Table tblCadastro (Rm smallint, Turma varchar(30), numOrdem varchar(2), status varchar(7), "
        "Nome varchar(25), SobreNome varchar(20), Data_Nasc datetime, Sexo varchar(1), endereco varchar(40), "
        "Numero varchar(4), Bairro varchar(50), CEP varchar(10), Cidade varchar(25), Telefone varchar(14), "
        "Pai varchar(30), Mae varchar(30), RespFin varchar(46), Cpf_fin varchar(14), Mensalidade single, "
        "Vcto varchar(2), emitebol bit, Observ varchar(250))"));
    // RM is unique and serves the seek and edit cases; the two-field Nome index gives the order
    // the walk cases follow.
    db->execute(QStringLiteral("Create Unique Index RM on tblCadastro(Rm)"));
    db->execute(QStringLiteral("Create Index Nome on tblCadastro(Nome, SobreNome)"));
    db->execute(QStringLiteral(
        "Create Table Notas (notRm smallint, notDisciplina byte, notBimestre byte, notAno smallint, "
        "notNota single, notFaltas byte, notAulas smallint, notLote long)"));
    db->execute(QStringLiteral("Create Index Aluno on Notas(notRm, notDisciplina, notBimestre, notAno)"));
    db->transaction([&] {
        for (int i = 0; i < Students; ++i) {
            const int rm = i + 1;
            // Turma cycles through "01 - Turma" to "20 - Turma" by i % 20, and numOrdem is 1 + (i
            // / 20) % 99: for i = 45 that gives "06 - Turma" and "03". Birth dates run one day
            // apart from 2010-01-01.
            db->execute(QStringLiteral(
                            "Insert Into tblCadastro (Rm, Turma, numOrdem, status, Nome, SobreNome, Data_Nasc, "
                            "Sexo, endereco, Numero, Bairro, CEP, Cidade, Telefone, Pai, Mae, RespFin, Cpf_fin, "
                            "Mensalidade, Vcto, emitebol, Observ) Values (?, ?, ?, 'Ativo', ?, ?, ?, 'M', "
                            "'Rua das Flores', '100', 'Centro', '12.345-678', 'São Paulo', '(11) 5555-0000', "
                            "'Pai', 'Mãe', 'Responsável', '123.456.789-00', 350.5, '10', 1, '')"),
                        {rm, QStringLiteral("%1 - Turma").arg(1 + i % 20, 2, 10, QLatin1Char('0')),
                         QStringLiteral("%1").arg(1 + i / 20 % 99, 2, 10, QLatin1Char('0')), nameOf(i),
                         surnameOf(i), QDate(2010, 1, 1).addDays(i)});
            // Grades are 5 + (i + d + b) % 6, so every grade lies between 5 and 10.
            for (int d = 1; d <= 8; ++d)
                for (int b = 1; b <= 4; ++b)
                    db->execute(QStringLiteral("Insert Into Notas Values (?, ?, ?, 2025, ?, 0, 40, 1)"),
                                {rm, d, b, 5 + (i + d + b) % 6});
        }
    });
    db->close();
}

// The fixed seed 42 gives the layer and the baseline the same RMs in the same order;
// bounded(Students) yields 0..1999, so RMs fall in 1..2000, and repeats are possible.
QVector<int> randomRms(int n) {
    QRandomGenerator gen(42);
    QVector<int> out;
    for (int i = 0; i < n; ++i) out.append(1 + int(gen.bounded(Students)));
    return out;
}

double walkLayer(const QString &path, bool afterChange) {
    // The change is written outside the timing, so only the walk that follows it is measured.
    if (afterChange) {
        static int k = 0;
        qv::DatabasePtr db = qv::Database::open(path);
        // ++k % 28 + 1 gives 2, 3 … 28, then 1, so each call writes a value different from the one
        // before.
        db->execute(QStringLiteral("Update tblCadastro Set Vcto = ? Where Rm = 1"), {QString::number(++k % 28 + 1)});
        db->close();
    }
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("Nome"));
        int n = 0;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            // Each row adds up to 2, so a full walk with valid fields yields 2 × Students = 4000.
            n += rs->value(QStringLiteral("Rm")).toInt() > 0;
            n += rs->value(QStringLiteral("Nome")).toString().size() > 0;
        }
        if (n != 2 * Students) qFatal("walk");
        db->close();
    });
}

double walkBaseline(const QString &path) {
    return timeMs([&] {
        Plain c(path);
        // rowid as the last key orders rows with equal names the same way on every run.
        PlainStmt q(c, "SELECT * FROM tblCadastro ORDER BY Nome COLLATE PT_BR, SobreNome COLLATE PT_BR, rowid");
        int n = 0;
        while (q.step()) n += q.readRow() > 0;
        if (n != Students) qFatal("walk");
    });
}

QV_BENCH_REGISTER(qvbench::Group{QString::fromUtf8(Group), setup, false, {}, 0})

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("tabela aberta na ordem do índice Nome e percorrida"),
    [](const QString &p) { return walkLayer(p, false); }, walkBaseline})

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("  a mesma, logo após uma alteração (ordem refeita)"),
    [](const QString &p) { return walkLayer(p, true); }, walkBaseline})

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("10.000 Seeks por RM"),
    [](const QString &path) {
        const QVector<int> rms = randomRms(Seeks);
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("RM"));
            for (int rm : rms) {
                // An exact match on the RM index; a miss or an empty name aborts the run.
                rs->seek(QStringLiteral("="), {rm});
                if (rs->noMatch() || rs->value(QStringLiteral("Nome")).toString().isEmpty()) qFatal("seek");
            }
            db->close();
        });
    },
    [](const QString &path) {
        const QVector<int> rms = randomRms(Seeks);
        return timeMs([&] {
            Plain c(path);
            // ORDER BY rowid LIMIT 1 returns a single row per RM, in the way a seek stops on one
            // record.
            PlainStmt q(c, "SELECT * FROM tblCadastro WHERE Rm = ? ORDER BY rowid LIMIT 1");
            for (int rm : rms) {
                q.bind(1, qint64(rm));
                if (!q.step() || q.readRow() == 0) qFatal("select");
                q.reset();
            }
        });
    }});

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("200 FindFirst por nome e sobrenome (dynaset)"),
    [](const QString &path) {
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Dynaset);
            for (int i = 0; i < Finds; ++i) {
                // i * 37 mod 2000 spreads the picks across the table: i = 1 gives 37, and i = 55
                // wraps around to 35.
                const int s = (i * 37) % Students;
                // The name is passed upper-cased while the baseline binds it as stored; the
                // noMatch check requires the layer to find the student either way.
                rs->findFirst(QStringLiteral("Nome = ? And SobreNome = ?"), {nameOf(s).toUpper(), surnameOf(s)});
                if (rs->noMatch()) qFatal("find");
            }
            db->close();
        });
    },
    [](const QString &path) {
        return timeMs([&] {
            Plain c(path);
            PlainStmt q(c, "SELECT * FROM tblCadastro WHERE Nome = ? COLLATE PT_BR AND SobreNome = ? COLLATE PT_BR "
                           "ORDER BY rowid LIMIT 1");
            for (int i = 0; i < Finds; ++i) {
                const int s = (i * 37) % Students;
                q.bind(1, nameOf(s)).bind(2, surnameOf(s));
                if (!q.step()) qFatal("select");
                q.readRow();
                q.reset();
            }
        });
    }});

double editLayer(const QString &path, bool inTransaction) {
    // Same seed as the baseline, so both sides edit the same rows in the same order.
    const QVector<int> rms = randomRms(Edits);
    return timeMs([&] {
        qv::DatabasePtr db = qv::Database::open(path);
        qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
        rs->setIndex(QStringLiteral("RM"));
        auto work = [&] {
            int k = 0;
            for (int rm : rms) {
                rs->seek(QStringLiteral("="), {rm});
                rs->edit();
                // Fees cycle from 300 to 399: k = 0 gives 300, k = 99 gives 399, and k = 100 gives
                // 300 again.
                rs->setValue(QStringLiteral("Mensalidade"), 300 + (k++ % 100));
                rs->update();
            }
        };
        // The same work runs either inside one transaction or with each update standing alone,
        // which is the difference between the two cases.
        if (inTransaction) db->transaction(work);
        else work();
        db->close();
    });
}

double editBaseline(const QString &path, bool inTransaction) {
    const QVector<int> rms = randomRms(Edits);
    return timeMs([&] {
        Plain c(path);
        PlainStmt find(c, "SELECT * FROM tblCadastro WHERE Rm = ? ORDER BY rowid LIMIT 1");
        PlainStmt q(c, "UPDATE tblCadastro SET Mensalidade = ? WHERE rowid = ?");
        // Mirrors the layer's transaction case; without it each UPDATE commits separately.
        if (inTransaction) c.exec("BEGIN IMMEDIATE");
        int k = 0;
        for (int rm : rms) {
            find.bind(1, qint64(rm));
            if (!find.step()) qFatal("select");
            const qint64 rowid = find.integer(0);
            find.reset();
            q.bind(1, double(300 + (k++ % 100))).bind(2, rowid);
            q.step();
            q.reset();
        }
        if (inTransaction) c.exec("COMMIT");
    });
}

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("1.000 Seek+Edit+Update, um a um"),
    [](const QString &p) { return editLayer(p, false); }, [](const QString &p) { return editBaseline(p, false); }})

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("1.000 Seek+Edit+Update numa transação"),
    [](const QString &p) { return editLayer(p, true); }, [](const QString &p) { return editBaseline(p, true); }})

QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("notas: tabela de 64.000 linhas, índice de 4 campos, 1.000 Seeks"),
    [](const QString &path) {
        return timeMs([&] {
            qv::DatabasePtr db = qv::Database::open(path);
            qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("Notas"), qv::RecordsetKind::Table);
            rs->setIndex(QStringLiteral("Aluno"));
            for (int i = 0; i < 1000; ++i) {
                // Keys step through students by 7 and cycle subject and bimester: i = 0 seeks (1,
                // 1, 1, 2025), and i = 9 seeks (64, 2, 2, 2025); 2025 is the year setup wrote.
                rs->seek(QStringLiteral("="), {1 + (i * 7) % Students, 1 + i % 8, 1 + i % 4, 2025});
                if (rs->noMatch() || rs->value(QStringLiteral("notNota")).isNull()) qFatal("seek notas");
            }
            db->close();
        });
    },
    [](const QString &path) {
        return timeMs([&] {
            Plain c(path);
            PlainStmt q(c, "SELECT * FROM Notas WHERE notRm = ? AND notDisciplina = ? AND notBimestre = ? "
                           "AND notAno = ? ORDER BY rowid LIMIT 1");
            for (int i = 0; i < 1000; ++i) {
                q.bind(1, qint64(1 + (i * 7) % Students)).bind(2, qint64(1 + i % 8)).bind(3, qint64(1 + i % 4));
                q.bind(4, qint64(2025));
                if (!q.step()) qFatal("select notas");
                q.readRow();
                q.reset();
            }
        });
    }});

}  // namespace

namespace {

// Almost every window opens a connection and a table when it loads.
QV_BENCH_REGISTER(qvbench::Case{
    QString::fromUtf8(Group), QStringLiteral("100 aberturas: conexão nova + tabela aberta por RM + Seek"),
    [](const QString &path) {
        std::vector<qv::DatabasePtr> keep;   // earlier connections stay open, as in the program
        const double ms = timeMs([&] {
            for (int i = 0; i < 100; ++i) {
                qv::DatabasePtr db = qv::Database::open(path);
                qv::RecordsetPtr rs = db->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
                rs->setIndex(QStringLiteral("RM"));
                rs->seek(QStringLiteral("="), {1 + i});
                if (rs->noMatch()) qFatal("seek");
                // Holding the pointer keeps each connection open for the rest of the loop.
                keep.push_back(db);
            }
        });
        // All 100 connections are closed after the timing, so closing them is not measured.
        qv::Database::closeAll();
        return ms;
    },
    [](const QString &path) {
        // Declared outside the timed lambda, so the 100 connections are destroyed only when the
        // function returns, after the figure is taken.
        std::vector<std::unique_ptr<Plain>> keep;
        return timeMs([&] {
            for (int i = 0; i < 100; ++i) {
                keep.push_back(std::make_unique<Plain>(path));
                PlainStmt q(*keep.back(), "SELECT * FROM tblCadastro WHERE Rm = ? ORDER BY rowid LIMIT 1");
                q.bind(1, qint64(1 + i));
                if (!q.step()) qFatal("select");
                q.readRow();
            }
        });
    }});

}  // namespace
