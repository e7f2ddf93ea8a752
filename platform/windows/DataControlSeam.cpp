/*
 * Records every row that data controls write, for tests, in one process-wide list. record installs
 * recordRow as DataControl::rowWritten and empties the list, and clear removes the hook.
 * controlsOf scans DataControl::living() for controls with a bound widget on a given window.
 */
#include "platform/windows/DataControlSeam.h"

#include <QWidget>

namespace qv {

namespace {
bool g_recording = false;
QList<DataControlSeam::Write> g_writes;

void recordRow(const QString &recordSource, const QStringList &columns, bool newRow) {
    g_writes.append({recordSource, columns, newRow});
}
}  // namespace

void DataControlSeam::record(bool on) {
    g_recording = on;
    g_writes.clear();
    DataControl::rowWritten = on ? recordRow : nullptr;
}

bool DataControlSeam::recording() { return g_recording; }
QList<DataControlSeam::Write> DataControlSeam::writes() { return g_writes; }

void DataControlSeam::clear() {
    g_recording = false;
    g_writes.clear();
    DataControl::rowWritten = nullptr;
}

QList<DataControl *> DataControlSeam::controlsOf(const QWidget *window) {
    QList<DataControl *> found;
    for (DataControl *c : DataControl::living()) {
        for (const auto &b : c->bindings()) {
            // A control is added once, at its first binding whose widget lies on the window;
            // bindings with no widget are skipped.
            if (b->control() && b->control()->window() == window) {
                found.append(c);
                break;
            }
        }
    }
    return found;
}

}  // namespace qv
