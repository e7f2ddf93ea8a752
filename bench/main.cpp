// Runs the registered benchmark cases: qv_bench [part of a case name]
#include "Bench.h"
#include "platform/Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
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
}  // namespace qvbench

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QString filter = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    for (const qvbench::Group &g : qvbench::groups()) {
        std::vector<const qvbench::Case *> mine;
        for (const qvbench::Case &c : qvbench::cases())
            if (c.group == g.name && (filter.isEmpty() || c.name.contains(filter, Qt::CaseInsensitive)
                                      || g.name.contains(filter, Qt::CaseInsensitive)))
                mine.push_back(&c);
        if (mine.empty()) continue;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bench.mdb"));
        std::printf("== %s\n", qPrintable(g.name));
        const double setup = qvbench::timeMs([&] { g.setup(path); });
        std::printf("   (dados gerados em %.0f ms)\n", setup);
        std::printf("   %-58s %12s %12s %8s\n", "caso", "camada ms", "Qt SQL ms", "razão");
        for (const qvbench::Case *c : mine) {
            try {
                // Baseline first: disk writes left over from the set-up then weigh on it, not on us.
                const double base = c->baseline ? c->baseline(path) : 0;
                const double layer = c->layer(path);
                if (base > 0)
                    std::printf("   %-58s %12.3f %12.3f %8.2f\n", qPrintable(c->name), layer, base, layer / base);
                else
                    std::printf("   %-58s %12.3f %12s %8s\n", qPrintable(c->name), layer, "-", "-");
            } catch (const qv::Error &e) {
                std::printf("   %-58s falhou: %s\n", qPrintable(c->name), e.what());
            }
            std::fflush(stdout);
        }
        qv::Database::closeAll();
    }
    return 0;
}
