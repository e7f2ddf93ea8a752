// Opening a grade batch of 45 students on the large school (qv_bench --school=large): the
// duplicate check against ten years of registered batches, the number, the class's students and
// the filled work table read back as the grid reads it. The grid itself is a widget; the case
// times the work behind it (its source opened and read), and the baseline does the same work on
// plain SQLite. The window works on connections it already holds (the program's own and the
// grid's), so both sides open theirs before the clock starts, with empty caches.
#include "Bench.h"

#include "grades/Digitacao.h"
#include "grades/Cancelamento.h"
#include "grades/Gravacao.h"
#include "grades/Manutencao.h"
#include "grades/Lotes.h"
#include "platform/database/Database.h"
#include "platform/database/RunningCopy.h"

#include <QVariant>

using namespace qvbench;

namespace {

// The large school's group (bench_large.cpp).
const char *const LargeSchool = "Escola grande (2.000 alunos, dez anos de notas)";
// nextKey() cycles the subject through 1 to Subjects, and moves to the next year after each full
// cycle.
constexpr int Subjects = 12;
constexpr int FreeYear = 2030;   // after the school's ten years: the duplicate check misses

// Builds the class label as tblCadastro stores it: t=3 gives "03 - 3ª Série".
QString classLabel(int t) { return QStringLiteral("%1 - %2ª Série").arg(t, 2, 10, QLatin1Char('0')).arg(t); }

// Reads a column of the current row as a UTF-8 QString.
QString text(const PlainStmt &s, int col) {
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.s, col)));
}

// Each repetition opens a batch of class 3 for a combination not yet registered.
Lotes::Chave nextKey() {
    // One counter shared by every caller in this file, layer and baseline alike, so no two calls
    // get the same key within a process. For example k=1 gives subject 2, year 2030; k=11 gives
    // subject 12, year 2030; k=12 gives subject 1, year 2031. Every key is for class 3, bimester
    // "1".
    static int k = 0;
    ++k;
    return {3, 1 + k % Subjects, QStringLiteral("1"), FreeYear + k / Subjects};
}

// Layer side of opening a batch. Both connections, the program's and the grid's, are opened before
// the clock. The timed part reads the class's students, then in one transaction checks the key,
// takes the next number and fills the work table. Last it reads the table back through the grid's
// connection. The running-copy id is set first and released at the end.
double openLayer(const QString &path) {
    qv::RunningCopySeam::setId(QStringLiteral("bench"));
    const Lotes::Chave key = nextKey();
    int rows = 0;
    qv::DatabasePtr db = qv::Database::open(path);
    qv::DatabasePtr grid = qv::Database::open(path);
    const double ms = timeMs([&] {
        const QList<Digitacao::Aluno> alunos = Digitacao::alunosDaTurma(*db, classLabel(3));
        bool posted = false;
        db->transaction([&] {
            posted = Lotes::loteDigitado(*db, key).has_value();
            // Returning here leaves the transaction without taking a number. The qFatal after it
            // then stops the run.
            if (posted) return;
            Lotes::proximoLote(*db, 1);
            Digitacao::preenche(*db, alunos);
        });
        if (posted) qFatal("lote já digitado");
        // Reads through the second connection after the commit, so the grid sees the rows just
        // filled.
        qv::RecordsetPtr rs = grid->openRecordset(Digitacao::fonte(), qv::RecordsetKind::Dynaset, Digitacao::parametros());
        for (; !rs->eof(); rs->moveNext(), ++rows) rs->value(QStringLiteral("Nome"));
        rs->close();
    });
    grid->close();
    db->close();
    // Checked outside the timing: fewer than 40 rows means the class was not loaded into the work
    // table.
    if (rows < 40) qFatal("lote de %d alunos", rows);
    qv::RunningCopySeam::release();
    return ms;
}

// Plain side of opening a batch, on two connections opened before the clock. Students of class 3
// are kept only when their status is "Ativo". The key check, number, counter update and fill then
// run in one immediate transaction, and the rows are read back on the second connection.
double openBaseline(const QString &path) {
    const Lotes::Chave key = nextKey();
    Plain c(path);
    Plain reader(path);
    return timeMs([&] {
        PlainStmt students(c, "SELECT Rm, Nome, SobreNome, numOrdem, status FROM tblCadastro WHERE Turma = ? ORDER BY numOrdem");
        students.bind(1, classLabel(3));
        struct Row {
            qint64 rm;
            QString name;
            qint64 roll;
        };
        QList<Row> rows;
        while (students.step())
            if (text(students, 4) == QLatin1String("Ativo"))
                rows.append({students.integer(0), text(students, 1) + QLatin1Char(' ') + text(students, 2),
                             text(students, 3).toLongLong()});
        c.exec("BEGIN IMMEDIATE");
        PlainStmt posted(c, "SELECT Lote FROM ControleLote WHERE Turma = ? AND Disciplina = ? AND Bimestre = ? AND Ano = ?");
        posted.bind(1, qint64(key.turma)).bind(2, qint64(key.disciplina)).bind(3, key.bimestre).bind(4, qint64(key.ano));
        if (posted.step()) qFatal("lote já digitado");
        PlainStmt last(c, "SELECT Lote FROM UltLote");
        last.step();
        // Numbers advance by two from the stored last one, skipping every number already in
        // ControleLote. For example, last 500 with 502 taken gives 504.
        qint64 n = last.integer(0) + 2;
        PlainStmt taken(c, "SELECT COUNT(*) FROM ControleLote WHERE Lote = ?");
        for (;; n += 2) {
            taken.bind(1, n);
            taken.step();
            const bool used = taken.integer(0) > 0;
            // Reset before the next bind, so the same count statement can run again for the next
            // candidate number.
            taken.reset();
            if (!used) break;
        }
        PlainStmt advance(c, "UPDATE UltLote SET Lote = ?");
        // Stores the chosen number as the new last one, inside the same transaction as the check.
        advance.bind(1, n).step();
        PlainStmt empty(c, "DELETE FROM digitacao WHERE Copia = ?");
        // The baseline's rows of the work table are tagged 'base', and only those are cleared and
        // filled.
        empty.bind(1, QStringLiteral("base")).step();
        PlainStmt add(c, "INSERT INTO digitacao (Rm, Nome, Numero, Num, Faltas, Copia) VALUES (?, ?, ?, ?, 0, ?)");
        for (const Row &r : rows) {
            add.bind(1, r.rm).bind(2, r.name).bind(3, r.roll);
            add.bind(4, QStringLiteral("%1").arg(r.roll, 2, 10, QLatin1Char('0'))).bind(5, QStringLiteral("base"));
            add.step();
            add.reset();
        }
        c.exec("COMMIT");
        // Read back on the second connection, in the Numero, Rm order the grid's source is read in
        // here.
        PlainStmt grid(reader, "SELECT * FROM digitacao WHERE Copia = ? ORDER BY Numero, Rm");
        grid.bind(1, QStringLiteral("base"));
        while (grid.step()) grid.readRow();
    });
}

// Posting a typed batch of 45: the check's read of the rows, then in one transaction the register
// checked again, one look-up and one insert per row, and the register row.
double postLayer(const QString &path) {
    // Set up before the clock: a number taken and the work table filled for class 3 with Media 7.5
    // and Faltas 1 on every row. Timed: the check's read, then Gravacao::grava. After it, the
    // result must be Gravado with at least 40 grades.
    qv::RunningCopySeam::setId(QStringLiteral("bench"));
    const Lotes::Chave key = nextKey();
    qv::DatabasePtr db = qv::Database::open(path);
    qint32 lote = 0;
    db->transaction([&] {
        lote = Lotes::proximoLote(*db, 1);
        Digitacao::preenche(*db, Digitacao::alunosDaTurma(*db, classLabel(3)));
        // Gives every row a grade and absences within the check's limits, so the timed check
        // passes and every row has something to post.
        db->execute(QStringLiteral("Update digitacao Set Media = 7.5, Faltas = 1 Where Copia = ?"), Digitacao::parametros());
    });
    Gravacao::Resultado r;
    const double ms = timeMs([&] {
        qv::RecordsetPtr rs = db->openRecordset(Digitacao::fonte(), qv::RecordsetKind::Snapshot, Digitacao::parametros());
        for (; !rs->eof(); rs->moveNext())
            if (rs->value(4).isNull() || rs->value(4).toDouble() > 10 || rs->value(5).toInt() > 40) qFatal("checagem");
        rs->close();
        // The baseline stores 40 as Aulas in every row it inserts.
        r = Gravacao::grava(*db, key, lote, 40);
    });
    db->close();
    if (r.situacao != Gravacao::Resultado::Gravado || r.notasGravadas < 40) qFatal("gravou %d notas", r.notasGravadas);
    qv::RunningCopySeam::release();
    return ms;
}

// Plain side of posting. Outside the timing, the 'base' rows are filled straight from tblCadastro
// with Media 7.5 and Faltas 1, and a free batch number is chosen. The timed part reads the rows,
// then in one immediate transaction re-checks the key and the number, looks up each grade, inserts
// the missing ones and registers the batch.
double postBaseline(const QString &path) {
    const Lotes::Chave key = nextKey();
    Plain c(path);
    c.exec("DELETE FROM digitacao WHERE Copia = 'base'");
    {
        PlainStmt fill(c, "INSERT INTO digitacao (Rm, Nome, Numero, Num, Media, Faltas, Copia) "
                          "SELECT Rm, Nome || ' ' || SobreNome, CAST(numOrdem AS INTEGER), numOrdem, 7.5, 1, 'base' "
                          "FROM tblCadastro WHERE Turma = ? AND status = 'Ativo'");
        fill.bind(1, classLabel(3)).step();
    }
    qint64 lote = 0;
    {
        PlainStmt last(c, "SELECT Max(Lote) FROM ControleLote");
        last.step();
        // Adding 1000001 to the highest registered number lands above every number in
        // ControleLote, including those of earlier calls, so the check below misses.
        lote = last.integer(0) + 1000001;
    }
    return timeMs([&] {
        struct Row {
            qint64 rm;
            double media;
            qint64 faltas;
        };
        QList<Row> rows;
        {
            PlainStmt read(c, "SELECT Rm, Media, Faltas FROM digitacao WHERE Copia = 'base' ORDER BY Numero, Rm");
            while (read.step()) rows.append({read.integer(0), sqlite3_column_double(read.s, 1), read.integer(2)});
        }
        c.exec("BEGIN IMMEDIATE");
        PlainStmt posted(c, "SELECT Lote FROM ControleLote WHERE Turma = ? AND Disciplina = ? AND Bimestre = ? AND Ano = ?");
        posted.bind(1, qint64(key.turma)).bind(2, qint64(key.disciplina)).bind(3, key.bimestre).bind(4, qint64(key.ano));
        if (posted.step()) qFatal("lote já digitado");
        PlainStmt taken(c, "SELECT Lote FROM ControleLote WHERE Lote = ?");
        taken.bind(1, lote);
        if (taken.step()) qFatal("número tomado");
        PlainStmt seek(c, "SELECT 1 FROM Notas WHERE Rm = ? AND Disciplina = ? AND notBimestre = ? AND notAnoLetivo = ?");
        PlainStmt add(c, "INSERT INTO Notas (Rm, notAnoLetivo, Disciplina, notBimestre, notNota, notFalta, Aulas, Lote) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (const Row &r : rows) {
            seek.bind(1, r.rm).bind(2, qint64(key.disciplina)).bind(3, qint64(1)).bind(4, qint64(key.ano));
            const bool found = seek.step();
            seek.reset();
            // A grade already present for that student, subject, bimester 1 and year is left as it
            // is and not inserted again.
            if (found) continue;
            add.bind(1, r.rm).bind(2, qint64(key.ano)).bind(3, qint64(key.disciplina)).bind(4, qint64(1));
            add.bind(5, r.media).bind(6, r.faltas).bind(7, qint64(40)).bind(8, lote);
            add.step();
            add.reset();
        }
        PlainStmt reg(c, "INSERT INTO ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) VALUES (?, ?, ?, ?, ?)");
        reg.bind(1, lote).bind(2, qint64(key.turma)).bind(3, qint64(key.disciplina)).bind(4, key.bimestre).bind(5, qint64(key.ano));
        reg.step();
        c.exec("COMMIT");
    });
}

// A posted bimester batch of the school, a different one at each call: its number and year. The
// index on the batch number is made when the cached school predates it.
struct Posted {
    // A posted batch's number and year.
    qint64 lote = 0, ano = 0;
};
Posted postedBatch(const QString &path) {
    // Advances on every call from any case, so successive calls take successive batches of the
    // ordered list.
    static int k = 0;
    qv::DatabasePtr db = qv::Database::open(path);
    // Errors that the index already exists are ignored, so this can run on every call.
    db->executeIgnoring(QStringLiteral("Create Index Lote on Notas(Lote)"), {qv::err::IndexExists});
    db->executeIgnoring(QStringLiteral("Create Index Lote on NotasFinais(Lote)"), {qv::err::IndexExists});
    auto rs = db->openRecordset(QStringLiteral("Select Lote, Ano From ControleLote Where Bimestre = ? And Turma = 3 "
                                               "And Ano < ? Order By Lote"),
                                qv::RecordsetKind::Snapshot, {QStringLiteral("2"), FreeYear});
    // Skips k rows from the first. Running past the end of the list stops the run below.
    rs->move(k++);
    if (rs->eof()) qFatal("sem lote postado");
    const Posted p{rs->value(0).toLongLong(), rs->value(1).toLongLong()};
    rs->close();
    db->close();
    return p;
}

// Choosing the batch and opening the connection happen before the clock, so only
// Cancelamento::cancela is timed. At least 30 grades must be deleted.
double cancelLayer(const QString &path) {
    const Posted p = postedBatch(path);
    qv::DatabasePtr db = qv::Database::open(path);
    int deleted = 0;
    const double ms = timeMs([&] { deleted = Cancelamento::cancela(*db, qint32(p.lote), int(p.ano)); });
    db->close();
    if (deleted < 30) qFatal("cancelou %d notas", deleted);
    return ms;
}

// Plain side of cancelling, in one immediate transaction. It reads the batch's register row, which
// must exist with the batch's year. It then deletes the batch's grades for that year, subject and
// bimester 2, requires at least 30 of them, and deletes the register row.
double cancelBaseline(const QString &path) {
    const Posted p = postedBatch(path);
    Plain c(path);
    return timeMs([&] {
        c.exec("BEGIN IMMEDIATE");
        PlainStmt reg(c, "SELECT Disciplina, Bimestre, Ano FROM ControleLote WHERE Lote = ?");
        reg.bind(1, p.lote);
        if (!reg.step() || reg.integer(2) != p.ano) qFatal("lote não registrado");
        const qint64 disciplina = reg.integer(0);
        PlainStmt del(c, "DELETE FROM Notas WHERE Lote = ? AND notAnoLetivo = ? AND Disciplina = ? AND notBimestre = ?");
        // The bimester is bound as 2 because postedBatch() only picks bimester-2 batches.
        del.bind(1, p.lote).bind(2, p.ano).bind(3, disciplina).bind(4, qint64(2)).step();
        // Counts the rows removed by the most recent statement on this connection, the grades'
        // DELETE.
        if (sqlite3_changes(c.h) < 30) qFatal("cancelou %d notas", sqlite3_changes(c.h));
        PlainStmt delReg(c, "DELETE FROM ControleLote WHERE Lote = ?");
        delReg.bind(1, p.lote).step();
        c.exec("COMMIT");
    });
}

// Loading a posted batch into maintenance: its rows, students and subject, then the work table
// filled and read back as the grid reads it.
double maintenanceLayer(const QString &path) {
    // Loads a posted batch into maintenance. Carrega and the fill run on the program's connection,
    // and the grid's connection reads the work table back. Both connections are opened before the
    // clock.
    qv::RunningCopySeam::setId(QStringLiteral("bench"));
    const Posted p = postedBatch(path);
    qv::DatabasePtr db = qv::Database::open(path);
    qv::DatabasePtr grid = qv::Database::open(path);
    int rows = 0;
    const double ms = timeMs([&] {
        const Manutencao::Lote lote = Manutencao::carrega(*db, qint32(p.lote), QStringLiteral("Notas"));
        Digitacao::preenche(*db, lote.linhas);
        qv::RecordsetPtr rs = grid->openRecordset(Digitacao::fonte(), qv::RecordsetKind::Dynaset, Digitacao::parametros());
        for (; !rs->eof(); rs->moveNext(), ++rows) rs->value(QStringLiteral("Nome"));
        rs->close();
    });
    grid->close();
    db->close();
    qv::RunningCopySeam::release();
    if (rows < 30) qFatal("carregou %d linhas", rows);
    return ms;
}

// Plain side of loading. It reads the batch's grades in order, looks up the subject's name once
// from the first row, and looks up each row's student. It then fills the 'base' rows in one
// transaction and reads them back on the second connection.
double maintenanceBaseline(const QString &path) {
    const Posted p = postedBatch(path);
    Plain c(path);
    Plain reader(path);
    return timeMs([&] {
        struct Row {
            qint64 rm;
            double nota;
            qint64 faltas;
            QString nome;
            qint64 numero;
        };
        QList<Row> rows;
        PlainStmt notas(c, "SELECT Rm, Disciplina, notNota, notFalta, Aulas FROM Notas WHERE Lote = ? "
                           "ORDER BY Rm, Disciplina, notBimestre, notAnoLetivo");
        notas.bind(1, p.lote);
        PlainStmt aluno(c, "SELECT Nome, SobreNome, numOrdem, Turma FROM tblCadastro WHERE Rm = ?");
        PlainStmt disc(c, "SELECT Nome FROM tblDisciplinas WHERE discodigo = ?");
        while (notas.step()) {
            // Only the first row triggers the subject lookup, since every grade of a batch is read
            // with its own Disciplina.
            if (rows.isEmpty()) {
                disc.bind(1, notas.integer(1)).step();
                disc.readRow();
            }
            aluno.bind(1, notas.integer(0));
            // Starts with an empty name and number 0, so a grade whose Rm has no student is still
            // added with those defaults.
            Row r{notas.integer(0), sqlite3_column_double(notas.s, 2), notas.integer(3), QString(), 0};
            if (aluno.step()) {
                r.nome = text(aluno, 0) + QLatin1Char(' ') + text(aluno, 1);
                r.numero = text(aluno, 2).toLongLong();
                aluno.readRow();
            }
            // Reset after every lookup, so the statement can be bound to the next Rm.
            aluno.reset();
            rows.append(r);
        }
        c.exec("BEGIN IMMEDIATE");
        PlainStmt empty(c, "DELETE FROM digitacao WHERE Copia = ?");
        empty.bind(1, QStringLiteral("base")).step();
        PlainStmt add(c, "INSERT INTO digitacao (Rm, Nome, Numero, Num, Media, Faltas, Copia) VALUES (?, ?, ?, ?, ?, ?, ?)");
        for (const Row &r : rows) {
            add.bind(1, r.rm).bind(2, r.nome).bind(3, r.numero);
            add.bind(4, QStringLiteral("%1").arg(r.numero, 2, 10, QLatin1Char('0'))).bind(5, r.nota).bind(6, r.faltas);
            add.bind(7, QStringLiteral("base")).step();
            add.reset();
        }
        c.exec("COMMIT");
        PlainStmt grid(reader, "SELECT * FROM digitacao WHERE Copia = ? ORDER BY Numero, Rm");
        grid.bind(1, QStringLiteral("base"));
        while (grid.step()) grid.readRow();
    });
}

// The batch query's reading: the batch's rows of the year with their students, before the first
// screen is drawn.
double queryLayer(const QString &path) {
    // Reads the batch's rows of the year with their students through Manutencao::consulta and
    // counts them. It then looks up the name of subject 1, as the baseline also does.
    const Posted p = postedBatch(path);
    qv::DatabasePtr db = qv::Database::open(path);
    int rows = 0;
    const double ms = timeMs([&] {
        rows = int(Manutencao::consulta(*db, qint32(p.lote), int(p.ano), QStringLiteral("Notas")).size());
        db->scalar(QStringLiteral("Select Nome From tblDisciplinas Where discodigo = ?"), {1});
    });
    db->close();
    if (rows < 30) qFatal("consultou %d linhas", rows);
    return ms;
}

// Plain side of the query. It reads the batch's grades of the year in rowid order, and for each
// one the student's whole row, then the name of subject 1.
double queryBaseline(const QString &path) {
    const Posted p = postedBatch(path);
    Plain c(path);
    return timeMs([&] {
        PlainStmt notas(c, "SELECT Rm, Disciplina, notBimestre, notNota, notFalta, Aulas FROM Notas "
                           "WHERE Lote = ? AND notAnoLetivo = ? ORDER BY rowid");
        notas.bind(1, p.lote).bind(2, p.ano);
        PlainStmt aluno(c, "SELECT * FROM tblCadastro WHERE Rm = ?");
        while (notas.step()) {
            notas.readRow();
            aluno.bind(1, notas.integer(0));
            if (aluno.step()) aluno.readRow();
            aluno.reset();
        }
        PlainStmt disc(c, "SELECT Nome FROM tblDisciplinas WHERE discodigo = ?");
        disc.bind(1, qint64(1)).step();
    });
}

}  // namespace

// Every case below belongs to the large school's group and pairs a layer function with its plain
// baseline. The query case is wrapped by lookup(), like the statement's reads in the list file.
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Lote de notas: cancelar um lote de 45 alunos"),
                                cancelLayer, cancelBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Lote de notas: carregar um lote na manutenção"),
                                maintenanceLayer, maintenanceBaseline})
QV_BENCH_REGISTER(qvbench::lookup(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Lote de notas: consulta, primeira tela"),
                                queryLayer, queryBaseline}))
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Lote de notas: gravar um lote de 45 alunos"),
                                postLayer, postBaseline})
QV_BENCH_REGISTER(qvbench::Case{QString::fromUtf8(LargeSchool), QStringLiteral("Lote de notas: abrir um lote de 45 alunos"),
                                openLayer, openBaseline})
