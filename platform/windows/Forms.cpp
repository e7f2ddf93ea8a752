#include "platform/windows/Forms.h"

#include "platform/printing/Fonts.h"
#include "platform/windows/Larguras.h"

#include <QAction>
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
#include <QThreadPool>
#include <QToolBar>
#include <QTimer>
#include <QtGlobal>

#include <memory>

namespace qv {

void useWindowFont();

namespace {

QString key(const QString &name) { return name.toLower(); }

const char *const kEnterButton = "qvEnterButton";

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
            r.ready.insert(k, w);
        }
    });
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

FormWindow *formOf(QObject *obj) {
    for (auto *w = qobject_cast<QWidget *>(obj); w; w = w->parentWidget())
        if (auto *f = qobject_cast<FormWindow *>(w)) return f;
    return nullptr;
}

bool usable(const QAbstractButton *b) { return b && b->isEnabled() && b->isVisible(); }

// The characters of the codes 128 to 255 typed with Alt on the keypad: the office keyboards'
// code page 850, or Windows-1252 when the code starts with 0 (from 160 on it is Latin-1).
const char16_t kPagina850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
const char16_t kPagina1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// The character of a code typed with Alt; none for a control code.
QChar charOfAltCode(int code, bool windowsPage) {
    const int c = code % 256;
    if (c < 32 || c == 127) return {};
    if (c < 128) return QChar(c);
    if (windowsPage) return c < 160 ? QChar(kPagina1252[c - 128]) : QChar(c);
    return QChar(kPagina850[c - 128]);
}

// The digit of a keypad key, with Num Lock on or off; -1 for any other key.
int keypadDigit(const QKeyEvent *ke) {
    if (!(ke->modifiers() & Qt::KeypadModifier)) return -1;
    const int k = ke->key();
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return k - Qt::Key_0;
    switch (k) {
    case Qt::Key_Insert: return 0;
    case Qt::Key_End: return 1;
    case Qt::Key_Down: return 2;
    case Qt::Key_PageDown: return 3;
    case Qt::Key_Left: return 4;
    case Qt::Key_Clear: return 5;
    case Qt::Key_Right: return 6;
    case Qt::Key_Home: return 7;
    case Qt::Key_Up: return 8;
    case Qt::Key_PageUp: return 9;
    default: return -1;
    }
}

// The keyboard of every window of the program, as its users expect it: Enter on a focused
// button presses it; Enter in a box tied to a button presses that button; Enter moves on as Tab
// in the windows that ask for it; Enter elsewhere presses the window's default button; Escape
// closes a window that has no buttons to close it with.
class KeyboardRules : public QObject {
public:
    static KeyboardRules *instance() {
        static KeyboardRules *f = [] {
            auto *filter = new KeyboardRules;
            qApp->installEventFilter(filter);
            return filter;
        }();
        return f;
    }
    QList<QPointer<QWidget>> enterAsTab;

    bool eventFilter(QObject *obj, QEvent *e) override {
        if (altCode(obj, e)) return true;
        if (e->type() != QEvent::KeyPress) return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->modifiers() & ~Qt::KeypadModifier) return false;
        auto *target = qobject_cast<QWidget *>(obj);
        if (!target || !target->isEnabled()) return false;
        // An open list (a drop-down's, a menu) keeps its keys: Enter picks the item there.
        if (target->window()->windowType() == Qt::Popup) return false;
        if (ke->key() == Qt::Key_Escape) return escape(target);
        if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;

        if (auto *button = qobject_cast<QPushButton *>(target)) {
            if (!formOf(button) || !usable(button)) return false;
            button->click();
            return true;
        }
        if (auto *tied = qobject_cast<QAbstractButton *>(
                target->property(kEnterButton).value<QObject *>())) {
            if (usable(tied)) tied->click();
            return true;
        }
        enterAsTab.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
        for (const QPointer<QWidget> &win : enterAsTab) {
            if (win == target || win->isAncestorOf(target)) {
                // The box does not receive the Enter, unless there is no other control to go to.
                return focusNext(win, target);
            }
        }
        if (qobject_cast<QTextEdit *>(target) || qobject_cast<QPlainTextEdit *>(target))
            return false;
        FormWindow *form = formOf(target);
        if (!form) return false;
        for (QPushButton *b : form->findChildren<QPushButton *>()) {
            if (b->isDefault() && usable(b) && formOf(b) == form) {
                b->click();
                return true;
            }
        }
        return false;
    }

    // Alt held while a code is typed on the keypad types that code's character when Alt is
    // let go, as the office's keyboards always did ("Alt + 166" gives "ª").
    QPointer<QWidget> codeTarget;
    int code = 0, codeDigits = 0;
    bool codeFromZero = false;

    bool altCode(QObject *obj, QEvent *e) {
        const QEvent::Type t = e->type();
        if (t != QEvent::KeyPress && t != QEvent::KeyRelease && t != QEvent::ShortcutOverride) return false;
        // The window system hands each key to the window first, which passes it on to the
        // focused control: the code is taken there, where the character goes.
        if (!obj->isWidgetType()) return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (t == QEvent::KeyRelease && ke->key() == Qt::Key_Alt) {
            if (codeDigits > 0 && codeTarget) {
                const QChar ch = charOfAltCode(code, codeFromZero);
                if (!ch.isNull()) {
                    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                    QCoreApplication::sendEvent(codeTarget, &typed);
                }
            }
            codeTarget = nullptr;
            code = codeDigits = 0;
            return false;
        }
        const int digit = keypadDigit(ke);
        const bool onlyAlt = (ke->modifiers() & ~Qt::KeypadModifier) == Qt::KeyboardModifiers(Qt::AltModifier);
        if (digit < 0 || !onlyAlt) {
            if (t == QEvent::KeyPress && ke->key() != Qt::Key_Alt) code = codeDigits = 0;
            return false;
        }
        if (t == QEvent::ShortcutOverride) {
            e->accept();   // a digit of a code, never a shortcut
            return true;
        }
        if (t == QEvent::KeyPress && !ke->isAutoRepeat()) {
            if (codeDigits == 0) codeFromZero = digit == 0;
            codeTarget = qobject_cast<QWidget *>(obj);
            code = (code * 10 + digit) % 100000;
            ++codeDigits;
        }
        return true;
    }

    static bool escape(QWidget *target) {
        FormWindow *form = formOf(target);
        if (!form || !form->loaded() || !form->isVisible() || !form->isModalShown()) return false;
        for (QPushButton *b : form->findChildren<QPushButton *>())
            if (b->isVisible()) return false;
        form->unload();
        return true;
    }

    // False when no other control can take the focus.
    static bool focusNext(QWidget *win, QWidget *from) {
        QWidget *start = QApplication::focusWidget();
        if (!start || !(win == start || win->isAncestorOf(start))) start = from;
        QWidget *w = start;
        for (int guard = 0; guard < 10000; ++guard) {
            w = w->nextInFocusChain();
            if (!w || w == start) return false;
            if (!win->isAncestorOf(w)) continue;
            if (w->focusProxy()) continue;
            if (!(w->focusPolicy() & Qt::TabFocus)) continue;
            if (!w->isEnabled() || !w->isVisibleTo(win)) continue;
            w->setFocus(Qt::TabFocusReason);
            return true;
        }
        return false;
    }
};

// The focused control always shows its focus mark, however the focus got there (the style
// would show it only after a Tab).
//
// A box's frame is drawn from pieces kept once per look: drawing its rounded outline
// anti-aliased each time took about two fifths of painting a window full of boxes.
class FocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p,
                       const QWidget *w) const override {
        if (pe == PE_FrameLineEdit && drawFrameFromPieces(opt, p, w)) return;
        withMark(opt, [&](const QStyleOption *o) { QProxyStyle::drawPrimitive(pe, o, p, w); });
    }
    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p,
                     const QWidget *w) const override {
        withMark(opt, [&](const QStyleOption *o) { QProxyStyle::drawControl(ce, o, p, w); });
    }

private:
    // The frame drawn at a small size is cut into four corners and four edges; a larger frame
    // is the corners in place and the edges repeated between them. Its inside stays untouched.
    static constexpr int Margin = 6;
    struct Pieces {
        QPixmap corner[4];   // top left, top right, bottom left, bottom right
        QPixmap edge[4];     // top, bottom, left, right
    };
    bool drawFrameFromPieces(const QStyleOption *opt, QPainter *p, const QWidget *w) const {
        const QRect r = opt ? opt->rect : QRect();
        if (r.width() < 2 * Margin + 1 || r.height() < 2 * Margin + 1) return false;
        if (!p->device() || p->device()->devicePixelRatioF() != 1.0) return false;
        if (p->worldTransform().type() > QTransform::TxTranslate) return false;
        const QByteArray k = frameKey(opt, w);
        auto found = m_frames.constFind(k);
        if (found == m_frames.cend()) {
            if (m_frames.size() > 64) m_frames.clear();
            found = m_frames.insert(k, framePieces(opt, w));
        }
        const Pieces &f = *found;
        const int l = r.left(), t = r.top(), rr = r.right() - Margin + 1, b = r.bottom() - Margin + 1;
        const int innerW = r.width() - 2 * Margin, innerH = r.height() - 2 * Margin;
        p->drawPixmap(l, t, f.corner[0]);
        p->drawPixmap(rr, t, f.corner[1]);
        p->drawPixmap(l, b, f.corner[2]);
        p->drawPixmap(rr, b, f.corner[3]);
        p->drawTiledPixmap(QRect(l + Margin, t, innerW, Margin), f.edge[0]);
        p->drawTiledPixmap(QRect(l + Margin, b, innerW, Margin), f.edge[1]);
        p->drawTiledPixmap(QRect(l, t + Margin, Margin, innerH), f.edge[2]);
        p->drawTiledPixmap(QRect(rr, t + Margin, Margin, innerH), f.edge[3]);
        return true;
    }
    // Everything the frame's look can depend on but its size.
    static QByteArray frameKey(const QStyleOption *opt, const QWidget *w) {
        QByteArray k;
        QDataStream out(&k, QIODevice::WriteOnly);
        out << quint32(opt->state) << qint32(opt->direction) << quintptr(w ? w->metaObject() : nullptr);
        if (auto *f = qstyleoption_cast<const QStyleOptionFrame *>(opt))
            out << f->lineWidth << f->midLineWidth << quint32(f->features) << qint32(f->frameShape);
        out << qint32(opt->palette.currentColorGroup());
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Disabled, QPalette::Inactive})
            for (int role = 0; role < QPalette::NColorRoles; ++role)
                out << opt->palette.color(group, QPalette::ColorRole(role)).rgba();
        return k;
    }
    Pieces framePieces(const QStyleOption *opt, const QWidget *w) const {
        const int side = 3 * Margin;
        QPixmap whole(side, side);
        whole.fill(Qt::transparent);
        {
            QPainter pp(&whole);
            std::unique_ptr<QStyleOption> small;
            if (auto *fr = qstyleoption_cast<const QStyleOptionFrame *>(opt)) small = std::make_unique<QStyleOptionFrame>(*fr);
            else small = std::make_unique<QStyleOption>(*opt);
            small->rect = QRect(0, 0, side, side);
            withMark(small.get(), [&](const QStyleOption *o) { QProxyStyle::drawPrimitive(PE_FrameLineEdit, o, &pp, w); });
        }
        const int far = side - Margin;
        Pieces f;
        f.corner[0] = whole.copy(0, 0, Margin, Margin);
        f.corner[1] = whole.copy(far, 0, Margin, Margin);
        f.corner[2] = whole.copy(0, far, Margin, Margin);
        f.corner[3] = whole.copy(far, far, Margin, Margin);
        f.edge[0] = whole.copy(Margin, 0, Margin, Margin);
        f.edge[1] = whole.copy(Margin, far, Margin, Margin);
        f.edge[2] = whole.copy(0, Margin, Margin, Margin);
        f.edge[3] = whole.copy(far, Margin, Margin, Margin);
        return f;
    }
    mutable QHash<QByteArray, Pieces> m_frames;

    template <class Draw> static void withMark(const QStyleOption *opt, Draw draw) {
        if (opt && (opt->state & State_HasFocus)) {
            std::unique_ptr<QStyleOption> marked(copyOf(opt));
            if (marked) {
                marked->state |= State_KeyboardFocusChange;
                draw(marked.get());
                return;
            }
        }
        draw(opt);
    }
    static QStyleOption *copyOf(const QStyleOption *opt) {
        if (auto *b = qstyleoption_cast<const QStyleOptionButton *>(opt))
            return new QStyleOptionButton(*b);
        if (auto *f = qstyleoption_cast<const QStyleOptionFocusRect *>(opt))
            return new QStyleOptionFocusRect(*f);
        return nullptr;
    }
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
    const QSize designed = (w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint())
                               .expandedTo(layout->minimumSize());
    w->setProperty("qvDesignedSize", designed);
    const QSize room = roomFor(w);
    if (designed.width() <= room.width() && designed.height() <= room.height()) {
        w->resize(designed);
        return;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("qvConteudo"));
    const QList<QWidget *> loose = w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    content->setLayout(layout);   // takes the layout and the controls it places
    for (QWidget *c : loose) {
        if (c->isWindow() || c->parentWidget() != w) continue;
        const bool shown = !c->isHidden();
        const QRect place = c->geometry();
        c->setParent(content);
        c->setGeometry(place);
        c->setVisible(shown);
    }
    content->setMinimumSize(designed);
    auto *scroll = new QScrollArea(w);
    scroll->setObjectName(QStringLiteral("qvRolagem"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    const int bar = w->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    w->setMinimumSize(0, 0);
    w->resize(QSize(designed.width() + bar, designed.height() + bar).boundedTo(room));
}

void installKeyboardRules() {
    if (!qApp || !qobject_cast<QApplication *>(qApp)) return;
    useWindowFont();
    KeyboardRules::instance();
    // Qt hands every fill taller than about a hundred rows to its thread pool and waits for it;
    // for a window's backgrounds the hand-over to many threads cost more than the painting (a
    // window full of boxes painted in about three quarters of the time with one helper).
    static const bool oneHelper = [] {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        return true;
    }();
    Q_UNUSED(oneHelper);
    if (!dynamic_cast<FocusMarkStyle *>(QApplication::style()))
        QApplication::setStyle(new FocusMarkStyle);
}

}  // namespace

// --- FormWindow ---------------------------------------------------------------------------

FormWindow::FormWindow(QWidget *parent) : QWidget(parent) { installKeyboardRules(); }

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
    buildAheadWhenIdle(key(formName(this)));
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    hide();
    if (m_loop) m_loop->quit();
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
    w->show();
    w->raise();
    w->activateWindow();
    w->formActivate();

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
    w->show();
    w->raise();
    if (!wasVisible && self && w->loaded()) w->formActivate();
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

void enableEnterAsTab(QWidget *window) {
    if (!window) return;
    KeyboardRules *f = KeyboardRules::instance();
    for (const QPointer<QWidget> &p : f->enterAsTab)
        if (p == window) return;
    f->enterAsTab.append(window);
}

void setEnterButton(QWidget *box, QAbstractButton *button) {
    if (!box) return;
    KeyboardRules::instance();
    box->setProperty(kEnterButton, QVariant::fromValue<QObject *>(button));
}

void useWindowFont() {
    static bool done = false;
    if (done || !qobject_cast<QApplication *>(qApp)) return;
    done = true;
    installFontSubstitutions();
    // The windows were drawn for the old platform's 8-point dialog font; this one has its
    // metrics, so captions and values fit the sizes they were given.
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 8));
}

void widenForCharacters(QWidget *box, int characters) {
    if (!box) return;
    box->setMinimumWidth(widthForCharacters(box->fontMetrics(), characters) + 14);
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
