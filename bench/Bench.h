#pragma once
// A small registry of timed cases. Each case belongs to a group; a group builds its data once
// (into a fresh database in a temporary folder) and its cases time the same work on the program's
// database layer and, as the baseline, by plain SQL through Qt SQL. Add a case with QV_BENCH_CASE
// in any bench/*.cpp.
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace qvbench {

struct Case {
    QString group;
    QString name;
    // Each returns the milliseconds of the work measured (setting-up excluded).
    std::function<double(const QString &dbPath)> layer;
    std::function<double(const QString &dbPath)> baseline;
};

struct Group {
    QString name;
    std::function<void(const QString &dbPath)> setup;   // builds the data into a new file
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

}  // namespace qvbench

#define QV_BENCH_CAT2(a, b) a##b
#define QV_BENCH_CAT(a, b) QV_BENCH_CAT2(a, b)
#define QV_BENCH_REGISTER(...) \
    static const qvbench::Registration QV_BENCH_CAT(qvBenchReg_, __LINE__){__VA_ARGS__};
