#include "platform/windows/Forms.h"

#include "platform/printing/Fonts.h"
#include "platform/windows/FirstState.h"
#include "platform/windows/Larguras.h"

#include <QAction>
#include <QBackingStore>
#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QTextDocument>
#include <QCloseEvent>
#include <QDataStream>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QScreen>
#include <QSet>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolBar>
#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace qv {

void useWindowFont();

namespace {

QString key(const QString &name) { return name.toLower(); }

struct Registry {
    QHash<QString, Forms::Factory> factories;
    QHash<QString, QString> spelling;   // key -> name as registered
    QHash<QString, QPointer<FormWindow>> loaded;
    QList<QPointer<FormWindow>> loadOrder;
    QHash<QString, std::function<void()>> commands;
    QList<QPointer<FormWindow>> modalStack;
    QPointer<QWidget> mdiHost;
    QPointer<FormWindow> lastActive;   // the last window shown or given the focus
    bool watchingFocus = false;
    QSet<QString> ahead;                        // keys of the windows built ahead
    QHash<QString, QPointer<FormWindow>> ready; // key -> built ahead, not loaded
    QSet<QString> aheadQueued;                  // a build waits for the event loop
};

// Function-local static: windows register while the library loads, before any other static.
Registry &reg() {
    static Registry r;
    return r;
}

struct SeamState {
    bool enabled = false;
    QList<QPair<QString, std::function<void(FormWindow *)>>> queue;
    QStringList shown;
    std::function<void(const QString &)> unqueued;
};

SeamState &seam() {
    static SeamState s;
    return s;
}

QString formName(const FormWindow *w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QString cls = QString::fromLatin1(w->metaObject()->className());
    int colon = cls.lastIndexOf(QLatin1Char(':'));
    return colon >= 0 ? cls.mid(colon + 1) : cls;
}

void fitToRoom(FormWindow *w);
void readyAhead(const QString &k, FormWindow *window, int step);

// Queues the building of the next instance of a window built ahead, once the program is idle
// and none is loaded or ready.
void buildAheadWhenIdle(const QString &k) {
    Registry &r = reg();
    if (!r.ahead.contains(k) || r.aheadQueued.contains(k) || r.ready.value(k)) return;
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
    r.aheadQueued.insert(k);
    QTimer::singleShot(0, qApp, [k] {
        Registry &r = reg();
        r.aheadQueued.remove(k);
        if (r.ready.value(k) || r.loaded.value(k)) return;
        const auto factory = r.factories.constFind(k);
        if (factory == r.factories.cend()) return;
        if (FormWindow *w = factory.value()()) {
            // Styled and laid out now too, as showing it would do first.
            w->ensurePolished();
            if (QLayout *layout = w->layout()) layout->activate();
            w->keepFirstState();
            r.ready.insert(k, w);
            readyAhead(k, w, 0);
        }
    });
}

// Readies a window waiting to be opened as its first showing would, a step each time the program
// is idle: fitted to the screen with its native window made, then painted a strip at a time into
// the memory it is shown from. Making that memory and painting with nothing cached made the
// first opening several times longer than every later one. Nothing is shown; a window opened
// meanwhile is left to its opening. Windows built ahead open as windows of their own.
constexpr int kReadyStrips = 4;

void readyAhead(const QString &k, FormWindow *window, int step) {
    QTimer::singleShot(0, qApp, [k, w = QPointer<FormWindow>(window), step] {
        if (!w || reg().ready.value(k) != w || w->isVisible()) return;
        if (step == 0) {
            // Owned already by the main window, which opens it: giving it its owner at the opening
            // made its native window anew and threw away all readied here.
            QWidget *main = reg().mdiHost ? reg().mdiHost->window() : nullptr;
            if (main && !w->parentWidget()) w->setParent(main, Qt::Dialog);
            fitToRoom(w);
            // Made as showing makes it: winId() would also mark it native, and the controls of a
            // native window get native windows of their own.
            w->createWinId();
        } else {
            QBackingStore *store = w->backingStore();
            if (!store) return;
            const int h = w->height(), top = h * (step - 1) / kReadyStrips;
            const QRect strip(0, top, w->width(), h * step / kReadyStrips - top);
            store->resize(w->size());
            store->beginPaint(strip);
            paintAsActive([&] { w->render(store->paintDevice(), strip.topLeft(), QRegion(strip)); });
            store->endPaint();
        }
        if (step < kReadyStrips) readyAhead(k, w, step + 1);
    });
}

// Lays out now what showing the window asked to lay out (a layout settling may ask once more), so
// the first painting shows the window as it stays: left to the event loop, the last pass came
// after that painting and had part of the window painted and sent to the screen a second time.
void settleLayouts() {
    for (int pass = 0; pass < 3; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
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
    if (r.watchingFocus || !qApp) return;
    r.watchingFocus = true;
    QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
        if (!now) return;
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
    ModalWatcher(FormWindow *w, QEventLoop *loop) : QObject(loop), m_loop(loop) {
        w->installEventFilter(this);
        QObject::connect(w, &QObject::destroyed, loop, &QEventLoop::quit);
    }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Hide) m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

QSize &screenAreaOverride() {
    static QSize area;
    return area;
}

// Room a window frame takes around its client area (title bar and borders).
constexpr int kFrameWidth = 12;
constexpr int kFrameHeight = 40;

// The room a window of the program may take: the MDI area for its children, else the screen's
// available area less the window's frame.
QSize roomFor(FormWindow *w) {
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        if (QMdiArea *area = sub->mdiArea()) return area->viewport()->size() - QSize(kFrameWidth, kFrameHeight);
    QSize avail = screenAreaOverride();
    if (!avail.isValid()) {
        QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!screen) return QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        avail = screen->availableGeometry().size();
    }
    return avail - QSize(kFrameWidth, kFrameHeight);
}

// Captions placed by hand were measured for fonts this system may lack; a caption narrower than
// its text grows to it, from the side its alignment keeps, within its parent.
void sizeCaptionsToTexts(QWidget *w) {
    for (QLabel *l : w->findChildren<QLabel *>()) {
        QWidget *parent = l->parentWidget();
        if (!parent || parent->layout() || l->wordWrap() || l->text().isEmpty() ||
            !l->pixmap().isNull() || Qt::mightBeRichText(l->text()))
            continue;
        const QString text = l->textFormat() == Qt::PlainText || !l->text().contains(QLatin1Char('&'))
                                 ? l->text()
                                 : QString(l->text()).remove(QLatin1Char('&'));
        const QMargins m = l->contentsMargins();
        const int needed = l->fontMetrics().horizontalAdvance(text) + m.left() + m.right() +
                           2 * l->margin() + 1;
        if (needed <= l->width()) continue;
        QRect g = l->geometry();
        const int grow = needed - g.width();
        if (l->alignment() & Qt::AlignRight) g.setLeft(g.left() - grow);
        else if (l->alignment() & Qt::AlignHCenter) g.adjust(-grow / 2, 0, grow - grow / 2, 0);
        else g.setRight(g.right() + grow);
        if (g.right() >= parent->width()) g.moveRight(parent->width() - 1);
        if (g.left() < 0) g.moveLeft(0);
        l->setGeometry(g);
    }
}

// A window keeps the size it was designed with: when that does not fit the room it may take,
// its content scrolls inside it, never squashed below that size. Windows placed by hand, without
// a layout, keep their own sizes.
void fitToRoom(FormWindow *w) {
    sizeCaptionsToTexts(w);
    QLayout *layout = w->layout();
    if (!layout || w->property("qvDesignedSize").isValid()) return;
    w->ensurePolished();
    layout->activate();
    QSize designed = (w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint())
                         .expandedTo(layout->minimumSize());
    const QSize room = roomFor(w);
    // Side to side the content scrolls only when even its least width is wider than the room:
    // a wider preferred width gives way first, leaving room for the bar that scrolls downwards.
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int across = room.width() - (designed.height() > room.height() ? bar : 0);
    if (designed.width() > across) designed.setWidth(qMax(layout->minimumSize().width(), across));
    w->setProperty("qvDesignedSize", designed);
    if (designed.width() <= room.width() && designed.height() <= room.height()) {
        w->resize(designed);
        return;
    }
    // The menu and the toolbars at the top stay above the scroll area, always in reach.
    QWidget *menu = layout->menuBar();
    if (menu) layout->setMenuBar(nullptr);
    QList<QToolBar *> bars;
    while (layout->count() > 0) {
        auto *bar = qobject_cast<QToolBar *>(layout->itemAt(0)->widget());
        if (!bar) break;
        layout->removeWidget(bar);
        bars << bar;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("qvConteudo"));
    QList<QWidget *> loose = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    loose.removeOne(menu);
    for (QToolBar *bar : std::as_const(bars)) loose.removeOne(bar);
    content->setLayout(layout);   // takes the layout and the controls it places
    for (QWidget *c : loose) {
        if (c->isWindow() || c->parentWidget() != w) continue;
        const bool shown = !c->isHidden();
        const QRect place = c->geometry();
        c->setParent(content);
        c->setGeometry(place);
        c->setVisible(shown);
    }
    int above = 0;
    for (QWidget *top : QList<QWidget *>{menu} + QList<QWidget *>(bars.cbegin(), bars.cend()))
        if (top) above += top->sizeHint().height();
    content->setMinimumSize(designed.width(), designed.height() - above);
    auto *scroll = new QScrollArea(w);
    scroll->setObjectName(QStringLiteral("qvRolagem"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The area only holds the controls: the focus goes to the first of them, never to the area
    // (where keys typed on opening went nowhere and the first Tab only reached the first box).
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    // One background under the controls: the content paints it and is opaque, so neither the
    // window nor the scroll area's viewport fills the same pixels first.
    content->setAutoFillBackground(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    if (menu) outer->setMenuBar(menu);
    for (QToolBar *bar : std::as_const(bars)) outer->addWidget(bar);
    outer->addWidget(scroll);
    // A box given the focus, by Tab or otherwise, is scrolled into view.
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [scroll, content](QWidget *, QWidget *now) {
        if (now && content->isAncestorOf(now)) scroll->ensureWidgetVisible(now);
    });
    w->setMinimumSize(0, 0);
    w->resize(QSize(designed.width() + bar, designed.height() + bar).boundedTo(room));
}

}  // namespace

// --- FormWindow ---------------------------------------------------------------------------

FormWindow::FormWindow(QWidget *parent) : QWidget(parent) { installKeyboardRules(); }

FormWindow::~FormWindow() = default;

void FormWindow::keepFirstState() { m_first = std::make_unique<FirstState>(this); }

bool FormWindow::ensureLoaded() {
    if (m_unloaded) return false;
    if (m_loaded) return true;
    Registry &r = reg();
    const QString name = formName(this);
    if (objectName().isEmpty()) setObjectName(name);
    r.loaded.insert(key(name), this);
    r.loadOrder.append(this);
    m_loaded = true;
    QPointer<FormWindow> self(this);
    bool ok = formLoad();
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
    if (m_loaded && !formUnload()) return;
    if (!self || m_unloaded) return;
    m_unloaded = true;
    m_loaded = false;
    forget(this);
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    hide();
    if (m_loop) m_loop->quit();
    // Given back as made, it waits for its next opening; its native window stays.
    Registry &r = reg();
    const QString k = key(formName(this));
    if (m_first && !sub && r.ahead.contains(k) && !r.ready.value(k)) {
        m_first->restore();
        if (formReset()) {
            m_unloaded = false;
            r.ready.insert(k, this);
            return;
        }
    }
    buildAheadWhenIdle(k);
    if (sub) {
        sub->hide();
        sub->deleteLater();
    } else {
        deleteLater();
    }
}

void FormWindow::hideForm() {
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
    if (!w || !w->loaded()) return nullptr;
    return w;
}

FormWindow *Forms::load(const QString &name) {
    if (FormWindow *w = find(name)) return w;
    Registry &r = reg();
    auto it = r.factories.find(key(name));
    if (it == r.factories.end()) return nullptr;
    FormWindow *w = r.ready.take(key(name));
    if (!w) w = it.value()();
    if (!w) return nullptr;
    if (w->objectName().isEmpty()) w->setObjectName(r.spelling.value(key(name), name));
    QPointer<FormWindow> p(w);
    if (!w->ensureLoaded()) return nullptr;
    return p.data();
}

bool Forms::showModal(const QString &name) {
    FormWindow *w = load(name);
    if (!w) return false;
    return showModal(w);
}

bool Forms::showModal(FormWindow *w) {
    if (!w || w->m_modal) return false;   // already shown modally
    QPointer<FormWindow> self(w);
    watchFocus();
    QPointer<FormWindow> opener = activeForm();
    if (opener == w) opener = nullptr;
    if (!w->ensureLoaded() || !self) return false;

    Registry &r = reg();
    const QString name = formName(w);
    seam().shown.append(name);

    std::function<void(FormWindow *)> action;
    if (FormsSeam::enabled()) {
        auto &q = seam().queue;
        int found = -1;
        for (int i = 0; i < q.size(); ++i)
            if (key(q[i].first) == key(name)) { found = i; break; }
        if (found >= 0) {
            action = q.takeAt(found).second;
        } else {
            if (!seam().unqueued)
                qFatal("Janela modal \"%s\" aberta sem ação preparada no teste (FormsSeam::onModal)",
                       qPrintable(name));
            seam().unqueued(name);
            action = [](FormWindow *) {};
        }
    }

    QWidget *parent = opener ? opener->window() : QApplication::activeWindow();
    // Never parent to a window that is closing or hidden: it may be deleted any moment and would
    // take this window with it.
    if (parent) {
        auto *pf = qobject_cast<FormWindow *>(parent);
        if (!parent->isVisible() || (pf && (pf->m_unloaded || !pf->loaded()))) parent = nullptr;
    }
    if (parent == w) parent = nullptr;
    if (w->parentWidget() != parent && !qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        const bool wasVisible = w->isVisible();
        w->setParent(parent, Qt::Dialog);
        if (wasVisible) w->hide();
    }
    w->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    new ModalWatcher(w, &loop);
    w->m_modal = true;
    w->m_loop = &loop;
    r.modalStack.append(w);

    fitToRoom(w);
    // Stacked on top before it is mapped: a window made ahead lay under the main window, and
    // raised once shown it was exposed and sent to the screen twice.
    w->raise();
    w->show();
    w->activateWindow();
    w->formActivate();
    // Active for the program at once, as the window system is about to make it (its notice comes
    // after the window's first painting): that painting already shows the focus in the first
    // box, which was otherwise painted and sent to the screen again a moment later.
    if (self && w->isVisible() && w->loaded()) QApplication::setActiveWindow(w);
    settleLayouts();

    bool runLoop = self && w->isVisible() && w->loaded();
    if (action && self) {
        QTimer::singleShot(0, &loop, [self, action, &loop] {
            if (self && self->loaded()) action(self.data());
            // Whatever the action left open is closed for it.
            if (self && self->isVisible()) {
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
    r.modalStack.removeIf([w, &self](const QPointer<FormWindow> &p) {
        return p.isNull() || (self && p == w);
    });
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
    reg().lastActive = w;
    auto *area = qobject_cast<QMdiArea *>(reg().mdiHost.data());
    if (area) {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (!sub) {
            sub = area->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
        }
        fitToRoom(w);
        sub->show();
        // The sub-window took the window's size from before the fitting: it stays inside the area.
        const QRect room = area->viewport()->rect();
        if (!room.contains(sub->geometry())) {
            QRect g(sub->pos(), sub->size().boundedTo(room.size()));
            g.moveLeft(qBound(0, g.left(), room.width() - g.width()));
            g.moveTop(qBound(0, g.top(), room.height() - g.height()));
            sub->setGeometry(g);
        }
        area->setActiveSubWindow(sub);
    } else {
        fitToRoom(w);
    }
    w->raise();   // on top before it is mapped, not exposed a second time by the raising
    w->show();
    if (!wasVisible && self && w->loaded()) w->formActivate();
    settleLayouts();
    return true;
}

void Forms::unload(const QString &name) {
    if (FormWindow *w = find(name)) w->unload();
}

QList<FormWindow *> Forms::loadedForms() {
    QList<FormWindow *> out;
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

void Forms::buildAhead(const QString &name) {
    reg().ahead.insert(key(name));
    if (!find(name)) buildAheadWhenIdle(key(name));
}

// --- FormsSeam ------------------------------------------------------------------------------

void FormsSeam::enable() { seam().enabled = true; }
void FormsSeam::disable() { seam().enabled = false; }
bool FormsSeam::enabled() { return seam().enabled; }

void FormsSeam::onModal(const QString &name, std::function<void(FormWindow *)> action) {
    seam().queue.append({name, std::move(action)});
}

int FormsSeam::pending() { return seam().queue.size(); }

void FormsSeam::clear() {
    seam().queue.clear();
    seam().shown.clear();
}

void FormsSeam::discardBuiltAhead() {
    const QHash<QString, QPointer<FormWindow>> ready = std::exchange(reg().ready, {});
    for (const QPointer<FormWindow> &w : ready) delete w.data();
}

QStringList FormsSeam::shownModal() { return seam().shown; }

void FormsSeam::setScreenArea(const QSize &available) { screenAreaOverride() = available; }

void FormsSeam::setUnqueuedHandler(std::function<void(const QString &)> handler) {
    seam().unqueued = std::move(handler);
}

QAction *FormsSeam::toolbarButton(QWidget *window, const QString &key) {
    if (!window) return nullptr;
    for (QToolBar *bar : window->findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator() && a->data().toString() == key) return a;
    return nullptr;
}

QStringList FormsSeam::registeredNames() {
    QStringList names = reg().spelling.values();
    names.sort(Qt::CaseInsensitive);
    return names;
}

FormWindow *FormsSeam::make(const QString &name) {
    const auto factory = reg().factories.constFind(key(name));
    return factory == reg().factories.cend() ? nullptr : factory.value()();
}

void FormsSeam::leaveControl(QWidget *control) {
    if (!control) return;
    if (control->hasFocus()) {
        control->clearFocus();
        return;
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(control, &out);
}

// --- Small services -------------------------------------------------------------------------

void useWindowFont() {
    static bool done = false;
    if (done || !qobject_cast<QApplication *>(qApp)) return;
    done = true;
    installFontSubstitutions();
    // The windows were drawn for the old platform's 8-point dialog font; this one has its
    // metrics, so captions and values fit the sizes they were given.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
}

namespace {

// The measure's width and the box's frame and margins around the text.
void widenTo(QWidget *box, int textWidth, const char *measure) {
    box->setMinimumWidth(textWidth + 14);
    box->setProperty("qvMedida", QString::fromLatin1(measure));
}

}  // namespace

void widenForCharacters(QWidget *box, int characters) {
    if (box) widenTo(box, widthForCharacters(box->font(), characters), "maiusculas");
}

void widenForDigits(QWidget *box, int characters) {
    if (box) widenTo(box, widthForDigits(box->font(), characters), "digitos");
}

void widenForText(QWidget *box, int characters) {
    if (box) widenTo(box, widthForText(box->font(), characters), "texto");
}

WaitCursor::WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
WaitCursor::~WaitCursor() { QApplication::restoreOverrideCursor(); }

namespace {
int g_beeps = 0;
}  // namespace

void beep() {
    ++g_beeps;
    QApplication::beep();
}

int beepCount() { return g_beeps; }

}  // namespace qv
