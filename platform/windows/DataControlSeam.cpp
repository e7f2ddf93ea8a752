#include "platform/windows/DataControlSeam.h"

#include "platform/windows/DataControl.h"

#include <QPointer>
#include <QWidget>

namespace qv {

namespace {
bool g_recording = false;
QList<DataControlSeam::Write> g_writes;
QList<QPointer<DataControl>> g_controls;
}  // namespace

void DataControlSeam::record(bool on) {
    g_recording = on;
    g_writes.clear();
}

bool DataControlSeam::recording() { return g_recording; }
QList<DataControlSeam::Write> DataControlSeam::writes() { return g_writes; }

void DataControlSeam::clear() {
    g_recording = false;
    g_writes.clear();
}

QList<DataControl *> DataControlSeam::controlsOf(const QWidget *window) {
    QList<DataControl *> found;
    for (const QPointer<DataControl> &c : g_controls) {
        if (!c) continue;
        for (const auto &b : c->bindings()) {
            if (b->control() && b->control()->window() == window) {
                found.append(c);
                break;
            }
        }
    }
    return found;
}

void DataControlSeam::registerControl(DataControl *control) {
    g_controls.removeIf([](const QPointer<DataControl> &c) { return c.isNull(); });
    g_controls.append(control);
}

void DataControlSeam::recordWrite(const Write &write) {
    if (g_recording) g_writes.append(write);
}

}  // namespace qv
