/*
 * Keeps one registry of window factories, loaded windows, their load order, named commands and the
 * stack of modal windows, all looked up by case-insensitive name. Forms::load builds a window
 * through its factory, and ensureLoaded enters it in the registry before running formLoad. unload
 * runs formUnload, takes the window out of the registry and deletes it later. showModal runs a
 * nested event loop that ends when the window hides, is unloaded or is destroyed; with the seam
 * enabled, each modal opening takes a prepared action from the queue and then closes whatever that
 * action left open. Enter moves the focus like Tab in the windows given to enableEnterAsTab.
 */
#include "platform/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QtGlobal>

namespace qv {

namespace {

// "Cadastro" and "CADASTRO" are one key.
QString key(const QString &name) { return name.toLower(); }

struct Registry {
    QHash<QString, Forms::Factory> factories;
    QHash<QString, QString> spelling;   // key -> name as registered
    // QPointer entries read as null once their window is deleted; forget also clears those.
    QHash<QString, QPointer<FormWindow>> loaded;
    QList<QPointer<FormWindow>> loadOrder;
    QHash<QString, std::function<void()>> commands;
    // The innermost modal window is last.
    QList<QPointer<FormWindow>> modalStack;
    QPointer<QWidget> mdiHost;
    QPointer<FormWindow> lastActive;   // the last window shown or given the focus
    bool watchingFocus = false;
};

// Function-local static: windows register while the library loads, before any other static.
Registry &reg() {
    static Registry r;
    return r;
}

struct SeamState {
    bool enabled = false;
    // Actions in the order onModal queued them; showModal takes the first whose name matches.
    QList<QPair<QString, std::function<void(FormWindow *)>>> queue;
    QStringList shown;
};

SeamState &seam() {
    static SeamState s;
    return s;
}

QString formName(const FormWindow *w) {
    // The object name wins; otherwise the class name without its namespace, so "ns::Win" gives
    // "Win".
    if (!w->objectName().isEmpty()) return w->objectName();
    QString cls = QString::fromLatin1(w->metaObject()->className());
    int colon = cls.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? cls.mid(colon + 1) : cls;
}

void forget(FormWindow *w) {
    Registry &r = reg();
    for (auto it = r.loaded.begin(); it != r.loaded.end();) {
        if (it.value().isNull() || it.value() == w)
            it = r.loaded.erase(it);
        else
            ++it;
    }
    r.loadOrder.removeIf([w](const QPointer<FormWindow> &p) { return p.isNull() || p == w; });
}

// The window that is active for the program: the top modal window, else the active MDI child,
// else the application's active window.
FormWindow *activeForm() {
    // Destroyed windows are popped off the top first, so a modal window returned is always a live
    // one.
    Registry &r = reg();
    while (!r.modalStack.isEmpty() && r.modalStack.last().isNull()) r.modalStack.removeLast();
    if (!r.modalStack.isEmpty()) return r.modalStack.last();
    if (auto *area = qobject_cast<QMdiArea *>(r.mdiHost.data())) {
        if (QMdiSubWindow *sub = area->activeSubWindow())
            if (auto *f = qobject_cast<FormWindow *>(sub->widget()))
                if (f->loaded() && f->isVisible()) return f;
    }
    if (r.lastActive && r.lastActive->loaded() && r.lastActive->isVisible()) return r.lastActive;
    auto *active = qobject_cast<FormWindow *>(QApplication::activeWindow());
    return active && active->loaded() && active->isVisible() ? active
                                                                                   : nullptr;
}

// Follows the window the user brings to the front, so a modal window knows its opener.
void watchFocus() {
    Registry &r = reg();
    // Connects only once, and only after a QApplication exists.
    if (r.watchingFocus || !qApp) return;
    r.watchingFocus = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (!now) return;
        // Walks up from the focused widget to its nearest FormWindow; focus outside any form, or
        // in one not loaded, leaves lastActive as it was.
        for (QWidget *w = now; w; w = w->parentWidget()) {
            if (auto *f = qobject_cast<FormWindow *>(w)) {
                if (f->loaded()) reg().lastActive = f;
                return;
            }
        }
    });
}

// Ends a modal window's event loop when the window is hidden or destroyed.
class ModalWatcher : public QObject {
public:
    // Parented to the loop, a local of showModal, so the watcher is deleted when showModal
    // returns.
    ModalWatcher(FormWindow *w, QEventLoop *loop) : QObject(loop), m_loop(loop) {
        w->installEventFilter(this);
        QObject::connect(w, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *, QEvent *e) override {
        // Returns false, so the Hide still reaches the window.
        if (e->type() == QEvent::Hide) m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

class EnterAsTabFilter : public QObject {
public:
    static EnterAsTabFilter *instance() {
        // Built and installed on the application at the first call, which needs qApp to exist.
        static EnterAsTabFilter *f = [] {
            auto *filter = new EnterAsTabFilter;
            qApp->installEventFilter(filter);
            return filter;
        }();
        return f;
    }
    QList<QPointer<QWidget>> windows;

    bool eventFilter(QObject *obj, QEvent *e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
        // Only the keypad modifier is allowed: Shift+Enter or Ctrl+Enter pass through unchanged.
        if (ke->modifiers() & ~Qt::KeypadModifier) return false;
        auto *target = qobject_cast<QWidget *>(obj);
        if (!target) return false;
        windows.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
        for (const QPointer<QWidget> &win : windows) {
            // The first registered window containing the target takes the key.
            if (win == target || win->isAncestorOf(target)) {
                focusNext(win, target);
                return true;   // the box does not receive the Enter
            }
        }
        return false;
    }

    static void focusNext(QWidget *win, QWidget *from) {
        QWidget *start = QApplication::focusWidget();
        // Starts at the focused widget when it lies inside the window, else at the widget the key
        // was sent to.
        if (!start || !(win == start || win->isAncestorOf(start))) start = from;
        QWidget *w = start;
        // The walk stops without moving focus at the end of the chain, on coming back to start, or
        // after 10000 steps.
        for (int guard = 0; guard < 10000; ++guard) {
            w = w->nextInFocusChain();
            if (!w || w == start) return;
            if (!win->isAncestorOf(w)) continue;
            // A widget with a focus proxy is skipped.
            if (w->focusProxy()) continue;
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            if (!w->isEnabled() || !w->isVisibleTo(win)) continue;
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
};

}  // namespace

// --- FormWindow ---------------------------------------------------------------------------

FormWindow::FormWindow(QWidget *parent) : QWidget(parent) {}

bool FormWindow::ensureLoaded() {
    // An unloaded window never loads again; forget has removed it, so Forms::load builds a new
    // one.
    if (m_unloaded) return false;
    if (m_loaded) return true;
    Registry &r = reg();
    const QString name = formName(this);
    if (objectName().isEmpty()) setObjectName(name);
    // Entered and marked loaded before formLoad runs, so Forms::find already returns the window
    // from inside its own formLoad.
    r.loaded.insert(key(name), this);
    r.loadOrder.append(this);
    m_loaded = true;
    QPointer<FormWindow> self(this);
    bool ok = formLoad();
    // formLoad may delete or unload the window itself; the QPointer tells if it was deleted.
    if (!self) return false;
    if (m_unloaded) return false;
    if (!ok) {
        // A cancelled load leaves nothing loaded; the window's unload handler does not run.
        m_loaded = false;
        m_unloaded = true;
        forget(this);
        hide();
        deleteLater();
        return false;
    }
    return true;
}

void FormWindow::unload() {
    if (m_unloaded) return;
    QPointer<FormWindow> self(this);
    // A false formUnload cancels the unload and the window stays open; a window never loaded skips
    // the handler.
    if (m_loaded && !formUnload()) return;
    if (!self || m_unloaded) return;
    m_unloaded = true;
    m_loaded = false;
    forget(this);
    // Taken before hiding: inside an MDI area the frame is deleted, and the form goes with it.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    hide();
    // Ends showModal's loop, if the window is modal.
    if (m_loop) m_loop->quit();
    if (sub) {
        sub->hide();
        sub->deleteLater();
    } else {
        deleteLater();
    }
}

void FormWindow::hideForm() {
    // Inside an MDI area the frame is hidden too, or an empty frame would stay on screen.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget())) sub->hide();
    hide();
}

void FormWindow::closeEvent(QCloseEvent *e) {
    // Closing from the frame goes through the unload handlers, which may keep the window open.
    e->ignore();
    unload();
}

// --- Forms ----------------------------------------------------------------------------------

bool Forms::registerForm(const QString &name, Factory factory) {
    Registry &r = reg();
    // Registering a name again replaces its factory and spelling.
    r.factories.insert(key(name), std::move(factory));
    r.spelling.insert(key(name), name);
    return true;
}

bool Forms::isRegistered(const QString &name) { return reg().factories.contains(key(name)); }

FormWindow *Forms::find(const QString &name) {
    Registry &r = reg();
    auto it = r.loaded.find(key(name));
    if (it == r.loaded.end()) return nullptr;
    FormWindow *w = it.value();
    // An entry whose window is no longer loaded counts as not found.
    if (!w || !w->loaded()) return nullptr;
    return w;
}

FormWindow *Forms::load(const QString &name) {
    // One instance per name: a loaded window is returned as it is.
    if (FormWindow *w = find(name)) return w;
    Registry &r = reg();
    auto it = r.factories.find(key(name));
    if (it == r.factories.end()) return nullptr;
    FormWindow *w = it.value()();
    if (!w) return nullptr;
    // Named before ensureLoaded, so the registry keeps the spelling given at registration rather
    // than the class name.
    if (w->objectName().isEmpty()) w->setObjectName(r.spelling.value(key(name), name));
    QPointer<FormWindow> p(w);
    // Null when formLoad cancelled or deleted the window.
    if (!w->ensureLoaded()) return nullptr;
    return p.data();
}

bool Forms::showModal(const QString &name) {
    FormWindow *w = load(name);
    if (!w) return false;
    return showModal(w);
}

bool Forms::showModal(FormWindow *w) {
    // A window already shown modally is refused: one nested loop per window.
    if (!w || w->m_modal) return false;   // already shown modally
    QPointer<FormWindow> self(w);
    watchFocus();
    QPointer<FormWindow> opener = activeForm();
    if (opener == w) opener = nullptr;
    if (!w->ensureLoaded() || !self) return false;

    Registry &r = reg();
    const QString name = formName(w);
    // Every modal opening is recorded in order, whether or not the seam is enabled.
    seam().shown.append(name);

    std::function<void(FormWindow *)> action;
    if (FormsSeam::enabled()) {
        auto &q = seam().queue;
        int found = -1;
        for (int i = 0; i < q.size(); ++i)
            if (key(q[i].first) == key(name)) { found = i; break; }
        // With the seam enabled, a modal window with no prepared action stops the process.
        if (found < 0)
            qFatal("Janela modal \"%s\" aberta sem ação preparada no teste (FormsSeam::onModal)",
                   qPrintable(name));
        action = q.takeAt(found).second;
    }

    QWidget *parent = opener ? opener->window() : QApplication::activeWindow();
    // Never parent to a window that is closing or hidden: it may be deleted any moment and would
    // take this window with it.
    if (parent) {
        auto *pf = qobject_cast<FormWindow *>(parent);
        // A hidden parent, or a form that is unloaded or not loaded, is dropped; the window then
        // has no parent.
        if (!parent->isVisible() || (pf && (pf->m_unloaded || !pf->loaded()))) parent = nullptr;
    }
    if (parent == w) parent = nullptr;
    if (w->parentWidget() != parent && !qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        const bool wasVisible = w->isVisible();
        w->setParent(parent, Qt::Dialog);
        if (wasVisible) w->hide();
    }
    // Application-modal: no other window takes input while it is shown.
    w->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    new ModalWatcher(w, &loop);
    w->m_modal = true;
    w->m_loop = &loop;
    // On the stack, activeForm returns this window while it is shown.
    r.modalStack.append(w);

    w->show();
    w->raise();
    w->activateWindow();
    w->formActivate();

    // If formActivate already closed or hid the window, the loop is skipped and showModal returns
    // at once.
    bool runLoop = self && w->isVisible() && w->loaded();
    if (action && self) {
        // The action is deferred so it runs inside the loop after the window is shown; tied to the
        // loop, it is dropped if the loop is gone.
        QTimer::singleShot(0, &loop, [self, action, &loop] {
            if (self && self->loaded()) action(self.data());
            // Whatever the action left open is closed for it.
            if (self && self->isVisible()) {
                // formUnload may refuse; hideForm then hides the window anyway, and the loop ends
                // either way.
                self->unload();
                if (self && self->isVisible()) self->hideForm();
            }
            loop.quit();
        });
        runLoop = true;
    }
    if (runLoop) loop.exec(QEventLoop::DialogExec);

    if (self) {
        self->m_modal = false;
        self->m_loop = nullptr;
        self->setWindowModality(Qt::NonModal);
        // A hidden window stays loaded on its own, not owned by the window that opened it.
        if (self->loaded() && !self->isVisible() && self->parentWidget() &&
            !qobject_cast<QMdiSubWindow *>(self->parentWidget()))
            self->setParent(nullptr, self->windowFlags());
    }
    // Removes this window and any destroyed ones; a destroyed w is caught by isNull.
    r.modalStack.removeIf([w, &self](const QPointer<FormWindow> &p) {
        return p.isNull() || (self && p == w);
    });
    // The opener gets formActivate again, as on regaining the focus.
    if (opener && opener->loaded()) opener->formActivate();
    return true;
}

bool Forms::showModeless(const QString &name) {
    FormWindow *w = load(name);
    if (!w) return false;
    return showModeless(w);
}

bool Forms::showModeless(FormWindow *w) {
    if (!w) return false;
    QPointer<FormWindow> self(w);
    if (!w->ensureLoaded() || !self) return false;
    watchFocus();
    const bool wasVisible = w->isVisible();
    // Set at once, so activeForm reports this window before any focus change arrives.
    reg().lastActive = w;
    auto *area = qobject_cast<QMdiArea *>(reg().mdiHost.data());
    if (area) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!sub) {
            sub = area->addSubWindow(w);
            // Closing the frame does not delete it; unload deletes the frame and the form with it.
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        sub->show();
        area->setActiveSubWindow(sub);
    }
    w->show();
    w->raise();
    // formActivate runs only when the window was hidden; showing a visible window just raises it.
    if (!wasVisible && self && w->loaded()) w->formActivate();
    return true;
}

void Forms::unload(const QString &name) {
    if (FormWindow *w = find(name)) w->unload();
}

QList<FormWindow *> Forms::loadedForms() {
    QList<FormWindow *> out;
    // Windows in the order they first loaded, leaving out any deleted or unloaded since.
    for (const QPointer<FormWindow> &p : reg().loadOrder)
        if (p && p->loaded()) out.append(p.data());
    return out;
}

bool Forms::registerCommand(const QString &name, std::function<void()> fn) {
    reg().commands.insert(key(name), std::move(fn));
    return true;
}

bool Forms::hasCommand(const QString &name) { return reg().commands.contains(key(name)); }

bool Forms::runCommand(const QString &name) {
    auto it = reg().commands.find(key(name));
    if (it == reg().commands.end()) return false;
    auto fn = it.value();   // a copy: the command may register others
    fn();
    return true;
}

void Forms::setMdiHost(QWidget *mdiArea) { reg().mdiHost = mdiArea; }
QWidget *Forms::mdiHost() { return reg().mdiHost.data(); }

// --- FormsSeam ------------------------------------------------------------------------------

void FormsSeam::enable() { seam().enabled = true; }
void FormsSeam::disable() { seam().enabled = false; }
bool FormsSeam::enabled() { return seam().enabled; }

void FormsSeam::onModal(const QString &name, std::function<void(FormWindow *)> action) {
    seam().queue.append({name, std::move(action)});
}

int FormsSeam::pending() { return seam().queue.size(); }

// Empties the queue and the record of shown windows; whether the seam is enabled stays unchanged.
void FormsSeam::clear() {
    seam().queue.clear();
    seam().shown.clear();
}

QStringList FormsSeam::shownModal() { return seam().shown; }

// --- Small services -------------------------------------------------------------------------

void enableEnterAsTab(QWidget *window) {
    if (!window) return;
    EnterAsTabFilter *f = EnterAsTabFilter::instance();
    // A window given twice is kept once.
    for (const QPointer<QWidget> &p : f->windows)
        if (p == window) return;
    f->windows.append(window);
}

// Override cursors stack, and each WaitCursor restores one, so nested ones balance.
WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

void beep() { QApplication::beep(); }

}  // namespace qv
