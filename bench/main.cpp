// Runs the registered benchmark cases:
//     qv_bench [--school=large [--padded] [--alunos=N] [--sem-tela]] [part of a case name]
// The default run times the small school; --school=large times the large one (generated once
// into a file beside the program, and copied for each run so the cases' writes do not pile up).
// --alunos=N gives the large school's register N rows (2,000 unless told; up to 32,767, the
// largest RM): its 2,000 students and former ones, in a file of its own.
#include "Bench.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/database/DatabaseSchema.h"

#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace qvbench {
std::vector<Case> &cases() {
    static std::vector<Case> c;
    return c;
}
std::vector<Group> &groups() {
    static std::vector<Group> g;
    return g;
}

static int g_registerSize = SchoolStudents;
int registerSize() { return g_registerSize; }
void setRegisterSize(int students) { g_registerSize = students; }

QString schoolFileName(const QString &cacheName) {
    const QString school = QStringLiteral("escola-grande");
    if (g_registerSize == SchoolStudents || !cacheName.startsWith(school)) return cacheName;
    return school + QStringLiteral("-%1-alunos").arg(g_registerSize) + cacheName.mid(school.size());
}
}  // namespace qvbench

namespace {

using qvbench::Repetitions;

struct Stats {
    double min = 0, median = 0;
};

Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty()) return {};
    const size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2};
}

// A school file kept from an earlier build gets the tables and indexes it lacks, as the login
// does, before either side reads it.
void bringUpToDate(const QString &path) {
    qv::DatabasePtr db = qv::Database::open(path);
    qv::addMissingSchema(*db, qv::schemaFolder());
    db->close();
    qv::Database::closeAll();
}

// The group's data file: built now (small), or taken from the cache and copied (large). A padded
// run also copies the unpadded school into `unpadded`, for the per-year cases to compare.
QString dataFile(const qvbench::Group &g, const QTemporaryDir &dir, bool padded, QString *unpadded) {
    const QString path = dir.filePath(QStringLiteral("bench.mdb"));
    if (!g.large) {
        const double ms = qvbench::timeMs([&] { g.setup(path); });
        std::printf("   (dados gerados em %.0f ms)\n", ms);
        return path;
    }
    const QString cached = QDir(QCoreApplication::applicationDirPath()).filePath(qvbench::schoolFileName(g.cacheName));
    if (!QFileInfo::exists(cached)) {
        std::printf("   (gerando %s uma vez; demora um pouco)\n", qPrintable(cached));
        std::fflush(stdout);
        const QString building = cached + QStringLiteral(".novo");
        QFile::remove(building);
        const double ms = qvbench::timeMs([&] { g.setup(building); });
        QFile::rename(building, cached);
        std::printf("   (dados gerados em %.0f ms)\n", ms);
    }
    if (padded && g.cacheName == QLatin1String("escola-grande.mdb")) {
        const QString paddedFile = QDir(QCoreApplication::applicationDirPath())
                                       .filePath(qvbench::schoolFileName(QStringLiteral("escola-grande-30-anos.mdb")));
        if (!QFileInfo::exists(paddedFile)) {
            std::printf("   (gerando %s uma vez; demora um pouco)\n", qPrintable(paddedFile));
            std::fflush(stdout);
            const QString building = paddedFile + QStringLiteral(".novo");
            QFile::remove(building);
            QFile::copy(cached, building);
            const double ms = qvbench::timeMs([&] { qvbench::padYears(building); });
            QFile::rename(building, paddedFile);
            std::printf("   (dados gerados em %.0f ms)\n", ms);
        }
        QFile::copy(paddedFile, path);
        *unpadded = dir.filePath(QStringLiteral("bench-10-anos.mdb"));
        QFile::copy(cached, *unpadded);
        bringUpToDate(path);
        bringUpToDate(*unpadded);
        qvbench::settleCopy(path);
        qvbench::settleCopy(*unpadded);
        return path;
    }
    QFile::copy(cached, path);
    bringUpToDate(path);
    qvbench::settleCopy(path);
    return path;
}

// The machine's load average (1, 5 and 15 minutes), printed beside the figures it may sway.
QString loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
    return QString::fromLatin1(f.readLine()).section(QLatin1Char(' '), 0, 2);
}

// Cases of this run held to a goal, and those timed only as an indication (the last line counts
// both).
int judged = 0;
int indicativeCases = 0;

// The screen bench's cases, counted as missed when it gives no verdict or no line for them.
const QStringList screenCases = {QStringLiteral("abrir pelo menu Cadastros > Alunos"),
                                 QStringLiteral("lista de nomes após \"&OK\""),
                                 QStringLiteral("aluno escolhido na lista, mostrado")};

// Runs the screen bench (qv_bench_tela, beside this program) and prints what it prints; answers
// how many cases it judged, adding those it missed (or all, when it could not run) to `missed`.
int screenBench(bool run, QStringList &missed) {
    const QStringList arguments = {QStringLiteral("20"), QStringLiteral("--alunos=%1").arg(qvbench::registerSize())};
    const int cases = int(screenCases.size());
    const auto allMissed = [&missed](const QString &why) {
        for (const QString &name : screenCases) missed << QStringLiteral("tela: %1 (%2)").arg(name, why);
    };
    std::printf("== Janela do aluno na tela (qv_bench_tela %s)\n", qPrintable(arguments.join(QLatin1Char(' '))));
    if (!run) {
        std::printf("   não medida (--sem-tela): seus %d casos contam como não atendidos\n", cases);
        allMissed(QStringLiteral("não medida"));
        return cases;
    }
    std::fflush(stdout);
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qv_bench_tela")), arguments);
    p.waitForFinished(1800000);
    QString verdict;
    int lines = 0;   // cases printed with their verdict
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        if (line.startsWith("== ")) continue;
        if (line.startsWith("Tela: ")) verdict = QString::fromUtf8(line);
        else if (!line.isEmpty()) std::printf("%s\n", line.constData());
        if (line.contains(" atende (") || line.contains(" NÃO ATENDE (")) ++lines;
    }
    static const QRegularExpression allMet(QStringLiteral("^Tela: todas as metas atendidas \\((\\d+) casos\\)\\.$"));
    static const QRegularExpression missedCases(QStringLiteral("^Tela: metas não atendidas \\(\\d+ de (\\d+)\\): (.*)\\.$"));
    const auto met = allMet.match(verdict);
    const auto notMet = missedCases.match(verdict);
    const int told = met.hasMatch() ? met.captured(1).toInt() : notMet.hasMatch() ? notMet.captured(1).toInt() : 0;
    // A verdict over fewer cases than the screen has, or cases without their line, counts as none.
    if (told != cases || lines != cases) {
        std::printf("   a tela não deu veredito dos seus %d casos: contam como não atendidos\n", cases);
        allMissed(QStringLiteral("sem veredito"));
        return cases;
    }
    std::printf("   %s\n", qPrintable(verdict));
    if (notMet.hasMatch())
        for (const QString &name : notMet.captured(2).split(QStringLiteral("; "))) missed << QStringLiteral("tela: ") + name;
    return cases;
}

// The verdict of a case of the large school (counting a goal missed). `layer` and `plain` are the
// medians (plain < 0: the case has no plain side), `first` the first sample. A stated exception is
// held to its own limit.
QString judge(const qvbench::Group &g, const qvbench::Case &c, double layer, double plain, double first,
              QStringList &missed) {
    const auto told = [&missed, &c](bool ok, const QString &goal) {
        if (!ok) missed << c.name;
        return (ok ? QStringLiteral("atende") : QStringLiteral("NÃO ATENDE")) + QStringLiteral(" (%1)").arg(goal);
    };
    const QString unit = c.isFigure ? QStringLiteral("MB") : QStringLiteral("ms");
    const double maxRatio = c.ratio > 0 ? c.ratio : qvbench::BulkRatio;
    const QString ratioGoal = QStringLiteral("até %1x o SQLite puro").arg(maxRatio, 0, 'f', 1);
    // A printout held to a time of its own is, with a plain side, also held to the ratio.
    if (!c.exception.isEmpty() && plain > 0)
        return told(c.exceptionLimit > 0 && layer <= c.exceptionLimit && layer / plain <= maxRatio,
                    QStringLiteral("%1; limite %2 %3 e ").arg(c.exception).arg(c.exceptionLimit).arg(unit) + ratioGoal);
    if (!c.exception.isEmpty())
        return told(c.exceptionLimit > 0 && layer <= c.exceptionLimit,
                    QStringLiteral("exceção: %1; limite %2 %3").arg(c.exception).arg(c.exceptionLimit).arg(unit));
    if (c.isFigure) return told(layer < 20, QStringLiteral("< 20 MB"));
    const double limit = c.limitMs > 0 ? c.limitMs : g.goalMs;
    // The time goal: the median, and the first sample too where it counts.
    const bool inTime = layer < limit && (!c.firstIncluded || first < limit);
    const QString timeGoal = c.firstIncluded ? QStringLiteral("< %1 ms, o primeiro também").arg(limit)
                                             : QStringLiteral("< %1 ms").arg(limit);
    if (plain < 0) return told(inTime, timeGoal);
    // Every case with a plain side is held to its ratio; a window or lookup also to its time,
    // unless plain SQLite itself cannot do it within the group's frame.
    const double ratio = plain > 0 ? layer / plain : 0;
    if (g.bulk || c.bulk || (plain >= limit && c.limitMs == 0)) return told(ratio <= maxRatio, ratioGoal);
    return told(inTime && ratio <= maxRatio, timeGoal + QStringLiteral(" e ") + ratioGoal);
}

}  // namespace

int main(int argc, char **argv) {
    // Printouts measure their texts in fonts: a GUI application, with no screen needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    bool large = false, padded = false;
    bool makeOnly = false;   // only generates the large school's files (qv_bench_tela asks for it)
    bool withScreen = true;  // the large school's run ends with the screen bench
    QString filter;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--school=large")) large = true;
        else if (a == QLatin1String("--school=small")) large = false;
        else if (a == QLatin1String("--padded")) padded = true;
        else if (a == QLatin1String("--gerar-escola-grande")) large = makeOnly = true;
        else if (a == QLatin1String("--sem-tela")) withScreen = false;
        else if (a.startsWith(QLatin1String("--alunos="))) {
            bool ok = false;
            const int n = a.mid(9).toInt(&ok);
            if (!ok || n < qvbench::SchoolStudents || n > 32767) {
                std::fprintf(stderr, "--alunos=N: de %d a 32767 alunos no cadastro\n", qvbench::SchoolStudents);
                return 2;
            }
            qvbench::setRegisterSize(n);
        } else filter = a;
    }
    QStringList missed;
    if (!makeOnly) std::printf("carga da máquina no início: %s\n", qPrintable(loadAverage()));
    if (large && !makeOnly) std::printf("cadastro da escola grande: %d alunos\n", qvbench::registerSize());
    for (const qvbench::Group &g : qvbench::groups()) {
        if (g.large != large) continue;
        std::vector<const qvbench::Case *> mine;
        for (const qvbench::Case &c : qvbench::cases())
            if (c.group == g.name && (filter.isEmpty() || c.name.contains(filter, Qt::CaseInsensitive)
                                      || g.name.contains(filter, Qt::CaseInsensitive)))
                mine.push_back(&c);
        if (mine.empty()) continue;
        std::printf("== %s\n", qPrintable(g.name));
        QTemporaryDir dir;
        QString unpadded;
        const QString path = dataFile(g, dir, padded, &unpadded);
        if (makeOnly) continue;
        if (g.large && g.bulk)
            std::printf("   metas: trabalho em massa até %.1fx o SQLite puro (sem lado puro: < %.0f ms)\n",
                        qvbench::BulkRatio, g.goalMs);
        else if (g.large)
            std::printf("   metas: consultas < %.0f ms e até %.1fx o SQLite puro; janelas < %.0f ms (com lado puro, também\n"
                        "   até %.1fx ele); trabalho em massa até %.1fx o SQLite puro; cada caso diz a sua\n",
                        g.goalMs, qvbench::LookupRatio, g.goalMs, qvbench::BulkRatio, qvbench::BulkRatio);
        std::printf("   %-62s %9s %9s %9s %9s %7s %s\n", qPrintable(QStringLiteral("caso (ms: mín / mediana de %1)").arg(Repetitions)), "camada", "", "SQLite",
                    "", "razão", g.large ? "meta" : "");
        for (const qvbench::Case *c : mine) {
            if (g.large) ++(c->indicative ? indicativeCases : judged);
            try {
                if (c->isFigure) {
                    const double mb = c->layer(path);
                    const QString verdict = g.large ? QStringLiteral("  ") + judge(g, *c, mb, -1, mb, missed) : QString();
                    std::printf("   %-62s %9.1f MB%s\n", qPrintable(c->name), mb, qPrintable(verdict));
                    continue;
                }
                std::vector<double> layer, base, layerUnpadded, baseUnpadded;
                const bool compareYears = c->perYear && !unpadded.isEmpty();
                if (c->samples) {
                    qvbench::Samples got = c->samples(path, compareYears ? unpadded : QString());
                    layer = got.layer, base = got.base;
                    layerUnpadded = got.layerUnpadded, baseUnpadded = got.baseUnpadded;
                    if (!got.warmUps.empty()) {
                        QStringList w;
                        for (double ms : got.warmUps) w << QString::number(ms, 'f', 1);
                        std::printf("     (aquecimento, fora das medidas: %s ms)\n", qPrintable(w.join(QStringLiteral("; "))));
                    }
                    if (layer.empty()) throw qv::Error(qv::err::Generic, QStringLiteral("sem medida"));
                }
                for (int r = 0; !c->samples && r < Repetitions; ++r) {
                    // Alternate which side goes first, so neither always meets a cold cache.
                    const bool baseFirst = r % 2 == 0;
                    if (baseFirst && c->baseline) base.push_back(c->baseline(path));
                    if (baseFirst && compareYears) {
                        if (c->baseline) baseUnpadded.push_back(c->baseline(unpadded));
                        layerUnpadded.push_back(c->layer(unpadded));
                    }
                    layer.push_back(c->layer(path));
                    if (!baseFirst && compareYears) {
                        layerUnpadded.push_back(c->layer(unpadded));
                        if (c->baseline) baseUnpadded.push_back(c->baseline(unpadded));
                    }
                    if (!baseFirst && c->baseline) base.push_back(c->baseline(path));
                }
                const Stats l = stats(layer);
                // Printed under the case: the same work on the school of ten years (both sides), and
                // the program's ratio of thirty years to ten; the plain side's, for comparison.
                const auto yearsLine = [&] {
                    if (!compareYears) return;
                    const Stats u = stats(layerUnpadded);
                    const double ratio = u.median > 0 ? l.median / u.median : 0;
                    const bool ok = ratio <= qvbench::PaddedRatio;
                    // A verdict of its own, counted with the cases.
                    if (g.large) ++judged;
                    if (!ok) missed << c->name + QStringLiteral(" (30 anos)");
                    QString plain = QStringLiteral("%1 %2").arg(QStringLiteral("-"), 9).arg(QStringLiteral("-"), 9);
                    QString plainRatio;
                    if (!baseUnpadded.empty()) {
                        const Stats bu = stats(baseUnpadded), b = stats(base);
                        plain = QStringLiteral("%1 %2").arg(bu.min, 9, 'f', 3).arg(bu.median, 9, 'f', 3);
                        if (bu.median > 0)
                            plainRatio = QStringLiteral("; SQLite puro: %1x").arg(b.median / bu.median, 0, 'f', 2);
                    }
                    std::printf("   %-62s %9.3f %9.3f %s %7.2f %s (30 anos até %.1fx os 10 anos%s)\n",
                                qPrintable(QStringLiteral("  o mesmo na escola de 10 anos")), u.min, u.median,
                                qPrintable(plain), ratio, ok ? "atende" : "NÃO ATENDE", qvbench::PaddedRatio,
                                qPrintable(plainRatio));
                };
                // The number of samples, where a case has other than the runner's.
                const QString name = layer.size() == size_t(Repetitions)
                                         ? c->name
                                         : c->name + QStringLiteral(" [%1]").arg(layer.size());
                // A case with no plain side is held to the time alone, and says why it has none.
                if (base.empty()) {
                    const QString verdict = c->indicative ? QStringLiteral("fora do veredito")
                                            : g.large     ? judge(g, *c, l.median, -1, layer.front(), missed)
                                                          : QString();
                    std::printf("   %-62s %9.3f %9.3f %9s %9s %7s %s\n", qPrintable(name), l.min, l.median, "-", "-",
                                "-", qPrintable(verdict));
                    std::printf("     (sem lado puro: %s)\n",
                                qPrintable(c->noPlain.isEmpty() ? QStringLiteral("motivo não dado") : c->noPlain));
                    if (c->firstIncluded) std::printf("     (a primeira vez, incluída nas medidas: %.3f ms)\n", layer.front());
                    yearsLine();
                    continue;
                }
                const Stats b = stats(base);
                const double ratio = b.median > 0 ? l.median / b.median : 0;
                const QString verdict = c->indicative ? QStringLiteral("fora do veredito, para escala")
                                        : g.large     ? judge(g, *c, l.median, b.median, layer.front(), missed)
                                                      : QString();
                std::printf("   %-62s %9.3f %9.3f %9.3f %9.3f %7.2f %s\n", qPrintable(name), l.min, l.median,
                            b.min, b.median, ratio, qPrintable(verdict));
                // The first sample, where it counts, printed apart as well.
                if (c->firstIncluded) std::printf("     (a primeira vez, incluída nas medidas: %.3f ms)\n", layer.front());
                yearsLine();
            } catch (const qv::Error &e) {
                std::printf("   %-62s falhou: %s\n", qPrintable(c->name), e.what());
                missed << c->name;
                // A case that failed counts as missed, an indicative one too.
                if (g.large && c->indicative) --indicativeCases, ++judged;
            }
            std::fflush(stdout);
        }
        qv::Database::closeAll();
    }
    if (!makeOnly) std::printf("carga da máquina no fim: %s\n", qPrintable(loadAverage()));
    // The student window as the user sees it is the screen bench's: its cases count here too.
    int onScreen = 0;
    if (large && !makeOnly && (filter.isEmpty() || QStringLiteral("tela aluno").contains(filter, Qt::CaseInsensitive)))
        onScreen = screenBench(withScreen, missed);
    if (large && !makeOnly) {
        QString counted = QStringLiteral("%1 casos, %2 deles da tela").arg(judged + onScreen).arg(onScreen);
        if (indicativeCases > 0)
            counted += QStringLiteral("; mais %1 indicativos, fora do veredito").arg(indicativeCases);
        std::printf("%s\n", qPrintable(missed.isEmpty() ? QStringLiteral("Todas as metas atendidas (%1).").arg(counted)
                                                         : QStringLiteral("Metas não atendidas (%1 de %2): %3.")
                                                               .arg(missed.size()).arg(counted).arg(missed.join(QStringLiteral("; ")))));
    }
    return 0;
}
