/*
 * Writes, on request, a snapshot of where every visible window, control and list row stands on the
 * screen to the file named by QV_GEOMETRIA. SIGUSR1 only writes one byte to a non-blocking pipe; a
 * QSocketNotifier on the pipe's read end then runs report inside the event loop, where touching
 * widgets is allowed, unlike inside a signal handler. reportGeometryOnRequest must be called once
 * the QApplication exists. Each report rewrites the whole file, one tab-separated line per item,
 * built by line from place, inView and textOf.
 */
#include "platform/windows/GeometryReport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QSocketNotifier>
#include <QTextStream>
#include <QWidget>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace qv {

namespace {

// The wake-up pipe: [1] is written by the signal handler, [0] is watched by the notifier. Both
// stay -1 until pipe2 succeeds.
int g_wake[2] = {-1, -1};

extern "C" void askedForReport(int) {
    // The handler may interrupt code that is about to read errno, so errno is given back as it
    // was. If the non-blocking pipe is already full, the write fails and the byte is dropped; the
    // byte already waiting still wakes the notifier.
    const int saved = errno;
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wake[1], &c, 1);
    errno = saved;
}

// Tabs and line breaks become blanks, so a text can never split a field or a line of the report.
QString oneLine(QString s) { return s.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')); }

QString place(const QRect &r) {
    return QStringLiteral("%1\t%2\t%3\t%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The part of a control not cut by its window or an area scrolled around it, on the screen.
QRect inView(const QWidget *w) {
    // Starts from the control's own rectangle on the screen and cuts it by each parent's up to the
    // window, stopping once nothing is left. A control at x 100, 50 wide, inside a viewport ending
    // at x 120, keeps x 100, 20 wide.
    QRect seen(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QWidget *p = w; !p->isWindow() && !seen.isEmpty();) {
        p = p->parentWidget();
        seen &= QRect(p->mapToGlobal(QPoint(0, 0)), p->size());
    }
    return seen.isEmpty() ? QRect() : seen;
}

QString textOf(const QWidget *w) {
    if (auto *c = qobject_cast<const QComboBox *>(w)) return c->currentText();
    if (auto *e = qobject_cast<const QLineEdit *>(w)) return e->text();
    if (auto *b = qobject_cast<const QAbstractButton *>(w)) return b->text();
    if (auto *l = qobject_cast<const QLabel *>(w)) return l->text();
    return {};
}

void line(QTextStream &out, const char *kind, const QRect &at, const QRect &seen, const QWidget *window,
          const QString &name, const char *cls, const QString &flags, const QString &text) {
    out << kind << '\t' << place(at) << '\t' << place(seen) << '\t' << window->objectName() << '\t'
        << name << '\t' << cls << '\t' << flags << '\t' << oneLine(text) << '\n';
}

// The rows a list or tree shows, top to bottom.
void rows(QTextStream &out, const QAbstractItemView *view, const QWidget *window) {
    const QWidget *port = view->viewport();
    for (int y = 0; y < port->height();) {
        // Probes one row at a time at x 2. Where no row stands, y moves on one pixel; after a row,
        // y jumps past its bottom. A row from 0 to 19 sends y to 20.
        const QModelIndex i = view->indexAt(QPoint(2, y));
        const QRect r = i.isValid() ? view->visualRect(i) : QRect();
        if (r.isEmpty() || r.bottom() < y) {
            ++y;
            continue;
        }
        const QRect at(port->mapToGlobal(r.topLeft()), r.size());
        const QRect seen = at.intersected(inView(port));
        line(out, "linha", at, seen, window, view->objectName(), "", {}, i.data().toString());
        y = r.bottom() + 1;
    }
}

void report(const QString &file) {
    // QSaveFile writes to a temporary file and renames it on commit, so a reader never sees half a
    // report. If the file cannot be opened, nothing is written.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly)) return;
    QTextStream out(&f);
    const QWidget *focus = QApplication::focusWidget();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        QString flags = QStringLiteral("x:%1").arg(window->internalWinId());
        if (window == QApplication::activeWindow()) flags += QStringLiteral(" ativa");
        line(out, "janela", window->frameGeometry(), window->frameGeometry(), window, window->objectName(),
             window->metaObject()->className(), flags, window->windowTitle());
        for (QWidget *w : window->findChildren<QWidget *>()) {
            // Children that belong to another top-level window are left for that window's own
            // pass.
            if (!w->isVisible() || w->window() != window) continue;
            QString flags;
            if (w == focus) flags = QStringLiteral("foco");
            // A scroll bar's orientation replaces the focus flag.
            if (auto *bar = qobject_cast<QScrollBar *>(w))
                flags = bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal") : QStringLiteral("vertical");
            line(out, "controle", QRect(w->mapToGlobal(QPoint(0, 0)), w->size()), inView(w), window, w->objectName(),
                 w->metaObject()->className(), flags, textOf(w));
            if (auto *view = qobject_cast<QAbstractItemView *>(w)) rows(out, view, window);
        }
    }
    out.flush();
    f.commit();
}

}  // namespace

void reportGeometryOnRequest() {
    // done is set only after the checks pass, so a call made before the application exists can be
    // made again later. A failing pipe2 still leaves it set.
    static bool done = false;
    const QString file = qEnvironmentVariable("QV_GEOMETRIA");
    if (done || file.isEmpty() || !qApp) return;
    done = true;
    if (::pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto *notifier = new QSocketNotifier(g_wake[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [file] {
        // Reads every waiting byte, so several signals that arrive together give one report and
        // the notifier does not fire again at once.
        char drained[64];
        while (::read(g_wake[0], drained, sizeof drained) > 0) {
        }
        report(file);
    });
    struct sigaction act {};
    act.sa_handler = askedForReport;
    sigemptyset(&act.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing with
    // EINTR.
    act.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &act, nullptr);
}

}  // namespace qv
