#pragma once
// A small registry of timed cases. Each case belongs to a group; a group builds its data once
// (into a file) and its cases time the same work on the program's database layer and, as the
// baseline, on plain SQLite through its C API with prepared statements. Each side of a case times
// one repetition with its own open and prepare inside the timed region; the runner repeats both,
// alternating which goes first, and prints the minimum and median. Add a case with
// QV_BENCH_REGISTER in any bench/*.cpp.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace qvbench {

// Each side of a case is timed this many times; a case timed in a child copy hands back as many
// samples.
constexpr int Repetitions = 9;

// The goals on the large school: a window or a lookup within one frame; bulk work within this
// ratio to plain SQLite doing the same reads and writes; an interactive lookup (a seek, a query
// answering one question) within LookupRatio of it, its answer also within the frame.
constexpr double FrameMs = 16;
constexpr double BulkRatio = 1.5;
constexpr double LookupRatio = 2.0;

// The samples of a case, each one run; the runs made before them to warm up, printed apart.
struct Samples {
    std::vector<double> layer, base, layerUnpadded, baseUnpadded, warmUps;
};

struct Case {
    QString group;
    QString name;
    // Each returns the milliseconds of one repetition of the work measured (setting-up excluded).
    std::function<double(const QString &dbPath)> layer;
    std::function<double(const QString &dbPath)> baseline;
    // A figure that is not a time (memory in MB): printed once, checked against 20 MB.
    bool isFigure = false;
    // Set when the case is knowingly outside its group's goal: the reason is printed, and the case
    // is held to the limit the reason states instead (exceptionLimit: ms, or MB for a figure),
    // failing past it like any other.
    QString exception = {};
    double exceptionLimit = 0;
    // Bulk work in a group of lookups: held to the ratio, not to the frame.
    bool bulk = false;
    // The ratio to plain SQLite the case is held to (0: BulkRatio) and its time limit in ms (0:
    // the group's); with firstIncluded the first sample is printed and held to the limit as well.
    double ratio = 0;
    double limitMs = 0;
    bool firstIncluded = false;
    // The work of one school year: with --padded its program side is timed on the padded and the
    // unpadded school alike, sample by sample, and held to PaddedRatio between them.
    bool perYear = false;
    // A case timed in a child copy hands back all its samples at once (layer and baseline unset),
    // each sample one run, the two sides and the two schools alternating as in the runner.
    std::function<Samples(const QString &dbPath, const QString &unpadded)> samples = {};
    // A case with no plain side says why.
    QString noPlain = {};
    // Timed offscreen inside the program: printed as indicative and left out of the verdict (the
    // screen bench times the window as the user sees it).
    bool indicative = false;
};

// A year's work costs what the year's rows cost, whatever other years the file holds.
constexpr double PaddedRatio = 1.3;
inline Case perYear(Case c) {
    c.perYear = true;
    return c;
}
inline Case withoutPlain(Case c, const QString &why) {
    c.noPlain = why;
    return c;
}
// Timed offscreen in a child copy: no plain side, out of the verdict.
inline Case indicative(Case c) {
    c.indicative = true;
    c.noPlain = QStringLiteral("janela offscreen, indicativo: fora do veredito");
    return c;
}
inline Case exception(Case c, const QString &reason, double limit) {
    c.exception = reason;
    c.exceptionLimit = limit;
    return c;
}
inline Case bulk(Case c) {
    c.bulk = true;
    return c;
}
// An interactive lookup: within the frame and LookupRatio times plain SQLite.
inline Case lookup(Case c) {
    c.ratio = LookupRatio;
    return c;
}
// A goal of its own: under `ms`, the first sample included (not taken as a warm-up).
inline Case within(Case c, double ms) {
    c.limitMs = ms;
    c.firstIncluded = true;
    return c;
}

struct Group {
    QString name;
    std::function<void(const QString &dbPath)> setup;   // builds the data into a new file
    bool large = false;       // run only with --school=large
    QString cacheName;        // large groups: the generated file, kept beside the program
    // Large groups: the time a case must stay under (FrameMs for windows and lookups). A case of
    // a bulk group, or one whose plain side itself takes the time, is held to BulkRatio instead;
    // a bulk group's case with no plain side to the time.
    double goalMs = 0;
    bool bulk = false;
};

std::vector<Case> &cases();
std::vector<Group> &groups();

struct Registration {
    Registration(const Group &g) { groups().push_back(g); }
    Registration(const Case &c) { cases().push_back(c); }
};

// Names for the generated schools: each first name and surname appears often, with accents and
// an apostrophe, so searches meet many near rows and the Portuguese order is exercised.
inline const QStringList firstNames = {
    "Ana", "Álvaro", "Bruno", "Beatriz", "Carlos", "Cecília", "Davi", "Débora", "Eduardo", "Érica",
    "Fábio", "Flávia", "Gustavo", "Helena", "Ícaro", "Joana", "José", "Lúcia", "Marcos", "Natália",
    "Otávio", "Paula", "Rafael", "Sônia", "Tiago", "Úrsula", "Vítor", "Zé"};
inline const QStringList lastNames = {"Silva", "Souza", "Oliveira", "Santos", "Lima", "Pereira",
                                      "Costa", "D'Ávila", "Ribeiro", "Almeida", "Gonçalves",
                                      "Araújo", "Melo", "Barbosa"};

template <class F>
double timeMs(F &&f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// Plain SQLite for the baselines: a connection as the program opens one (busy timeout, rollback
// journal, synchronous writes) and prepared statements.
struct Plain {
    sqlite3 *h = nullptr;
    explicit Plain(const QString &path);
    ~Plain();
    Plain(const Plain &) = delete;
    void exec(const char *sql) const;
};

// The collation "PT_BR" on every plain connection: Portuguese order without regard to letter case,
// accents counting, as the layer orders and compares text, so both sides do the same work.
extern const char *const PortugueseCollation;

// A plain connection on `path` kept open until the program ends, as the program keeps its own.
Plain &keptPlain(const QString &path);

struct PlainStmt {
    sqlite3_stmt *s = nullptr;
    PlainStmt(const Plain &c, const char *sql);
    ~PlainStmt();
    PlainStmt(const PlainStmt &) = delete;
    PlainStmt &bind(int i, qint64 v);
    PlainStmt &bind(int i, double v);
    PlainStmt &bind(int i, const QString &v);
    bool step();            // true: a row
    void reset();
    qint64 integer(int col) const { return sqlite3_column_int64(s, col); }
    // Reads every column of the row in SQLite's own types (so both sides pay for the values).
    int readRow() const;
};

// The large school's register (--alunos=N, 2,000 unless told): its 2,000 students and, beyond
// them, the students it had before, graduated or transferred, with no grades (a school keeps
// every student it ever had: ten years of 2,000 students are about 10,000 rows).
constexpr int SchoolStudents = 2000;
int registerSize();
void setRegisterSize(int students);
// The file a large group keeps its school in, for the register's size ("escola-grande.mdb",
// "escola-grande-10000-alunos.mdb").
QString schoolFileName(const QString &cacheName);
// Former students appended to a school's register: `count` of them from RM `first`, each in "99 -
// Formandos <ano>" or, one in five, "99 - Transferidos" with status "Transf".
void addFormerStudents(const QString &path, int first, int count);

// The delivered database with a school of `students` in `classes` (bench_aluno.cpp), and the
// student window's timings on a database file, from a child copy of the bench ("abrir", "rm"...).
void buildSchool(const QString &path, int students, int classes);
extern const char *const AlunoChild;   // the student window's child copy

// Cases that need windows run in a child copy of the bench, which has a widget application. A
// ChildCopy object made before main turns a copy started with `variable` naming a database (and,
// in a padded run, `variable`_10 naming the unpadded school) into that child: it copies each
// database into a program folder of its own, turns the message box and window seams on, runs
// `run` with the first copy's path and ends. `run` times its figures with timeFigure, which
// prints every sample. childCase registers a case that reads a figure of such a copy; the copy
// is started once per set of databases and hands back the samples of all its figures.
using ChildRun = int (*)(const QString &dbPath);
struct ChildCopy {
    ChildCopy(const char *variable, ChildRun run);
};
// One figure of a child copy: `runs` samples, each one run of `program` and of `plain` (none: the
// case has no plain side) on every school of the copy (the program folder switched to it, its
// path given), the sides and the schools alternating which goes first; `warmUps` runs before
// them are printed apart. k is the sample's number (negative for a warm-up). With everySchool
// false the figure is timed on the first school alone (a window holding what it read there).
using ChildSide = std::function<double(const QString &dbPath, int k)>;
void timeFigure(const char *key, int runs, const ChildSide &program, const ChildSide &plain = {}, int warmUps = 0,
                bool everySchool = true);
Case childCase(const QString &group, const QString &name, const char *variable, const char *key);

// The large school padded (--padded): Notas, NotasFinais and Situacao hold 20 more years, before
// the school's ten, so the work of one year can be compared with the unpadded school's.
void padYears(const QString &path);
// The school years whose grades the file holds (ten, or thirty when padded), read through
// NotasFinais' year index, so a case's row-count check follows the years it touches.
int gradeYears(const QString &path);

// Resident memory of this process, in MB: now (VmRSS) and at its peak (VmHWM).
double residentMb();
double peakResidentMb();

// A copied data file written out before any timing: left to the system, the copy's pages reach the
// disk during the first cases, and the first commit of a case waits for the whole copy.
void settleCopy(const QString &file);

}  // namespace qvbench

#define QV_BENCH_CAT2(a, b) a##b
#define QV_BENCH_CAT(a, b) QV_BENCH_CAT2(a, b)
#define QV_BENCH_REGISTER(...) \
    static const qvbench::Registration QV_BENCH_CAT(qvBenchReg_, __LINE__){__VA_ARGS__};
