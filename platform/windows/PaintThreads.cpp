// Where Qt's raster engine does its large fills.
//
// Qt 6.4 cuts every fill of more than about a hundred rows (a tall box's edge, a scroll bar's
// gradient, a background under a clip) into slices, hands them to the global thread pool with
// QThreadPool::start and waits for them. On the interface thread each of those waits is two thread
// switches, and a window paints dozens of such fills: measured on the student window on an X
// display, its opening went from 17 to 14 ms (median of 20) with the slices drawn in place.
// So the slices the interface thread hands to the global pool run there and then, as Qt itself
// does when the painting thread is one of the pool's. Every other caller and pool gets Qt's own
// function. Nothing of the program puts work on that pool; what Qt puts there from this thread it
// waits for at once, so running it in place changes only where it runs.
#include "platform/windows/Forms.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>

namespace {

bool onInterfaceThread() {
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

void QThreadPool::start(std::function<void()> functionToRun, int priority) {
    if (this == QThreadPool::globalInstance() && onInterfaceThread()) {
        functionToRun();
        return;
    }
    // Qt's own, found past this library (its ABI: the object first, the function by address).
    using QtStart = void (*)(QThreadPool *, std::function<void()>, int);
    static const auto qtStart =
        reinterpret_cast<QtStart>(dlsym(RTLD_NEXT, "_ZN11QThreadPool5startESt8functionIFvvEEi"));
    if (!qtStart) qFatal("função QThreadPool::start original não encontrada");
    qtStart(this, std::move(functionToRun), priority);
}

namespace qv {

void limitPaintHelperThreads() {
    // Measured on the student window (60 boxes) before its fills were drawn in place: with one
    // helper instead of one per core its first paint took about three quarters of the time, about
    // 100 thread wake-ups a paint fewer. Still so for what other threads hand to the pool. The cap
    // reaches every user of that pool, Qt's own included.
    static const bool oneHelper = [] {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(oneHelper);
}

}  // namespace qv
