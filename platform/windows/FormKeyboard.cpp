// The keyboard and the focus mark of every window of the program: Enter and Escape as its users
// expect them, characters typed with Alt on the keypad, what a text box takes, the focused
// control's mark.
#include "platform/windows/Forms.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTextDocument>
#include <QCloseEvent>
#include <QDataStream>
#include <QEventLoop>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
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
#include <QWheelEvent>
#include <QWindow>
#include <QPushButton>
#include <QStyleOption>
#include <QTextEdit>
#include <QTextLayout>
#include <QThreadPool>
#include <QToolBar>
#include <QTimer>
#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <utility>

namespace qv {

namespace {

const char *const kEnterButton = "qvEnterButton";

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
        if (e->type() == QEvent::Polish) {
            if (auto *box = qobject_cast<QLineEdit *>(obj)) guardBoxText(box);
            return false;
        }
        if (altCode(obj, e)) return true;
        if (e->type() == QEvent::Wheel) {
            auto *we = static_cast<QWheelEvent *>(e);
            if (auto *window = qobject_cast<QWindow *>(obj)) return wheelAtWindow(window, we);
            return wheelAtControl(obj, we);
        }
        if (ownAccelerator(obj, e)) return true;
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

    // A window shown inside the main window (the bimester minutes) shares the main window's
    // keyboard: Qt finds Alt+C both on its "&Confirma" and on the menu "&Cadastros" and opens the
    // menu. While such a window has the focus, a letter one of its own controls carries is that
    // control's: the menu bar is not asked (the key is taken as the focused control's own), and
    // the control is pressed when the key comes. A window of its own needs none of this.
    bool ownAccelerator(QObject *obj, QEvent *e) {
        const QEvent::Type t = e->type();
        if (t != QEvent::ShortcutOverride && t != QEvent::KeyPress) return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->modifiers() != Qt::AltModifier || ke->isAutoRepeat()) return false;
        auto *target = qobject_cast<QWidget *>(obj);
        if (!target || target != QApplication::focusWidget()) return false;
        if (QApplication::activePopupWidget()) return false;
        FormWindow *form = formOf(target);
        if (!form || form->isWindow() || !form->isVisible()) return false;
        const QList<QWidget *> owners = acceleratorOwners(form, QKeySequence(ke->keyCombination()));
        if (owners.isEmpty()) return false;
        if (t == QEvent::ShortcutOverride) {
            e->accept();
            return true;
        }
        pressAccelerator(owners, target);
        return true;
    }

    // The form's enabled, shown controls whose caption marks `key` (Alt and a letter): buttons,
    // check boxes and options, and the labels that lead to a box.
    static QList<QWidget *> acceleratorOwners(FormWindow *form, const QKeySequence &key) {
        QList<QWidget *> owners;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (formOf(w) != form || !w->isEnabled() || !w->isVisibleTo(form)) continue;
            QString caption;
            if (auto *b = qobject_cast<QAbstractButton *>(w)) caption = b->text();
            else if (auto *l = qobject_cast<QLabel *>(w); l && l->buddy()) caption = l->text();
            if (!caption.isEmpty() && QKeySequence::mnemonic(caption) == key) owners.append(w);
        }
        return owners;
    }

    // As Qt does with a window's own accelerators: one control is pressed (a label gives its box
    // the focus); several sharing the letter take the focus in turn, none pressed.
    static void pressAccelerator(const QList<QWidget *> &owners, QWidget *focused) {
        if (owners.size() > 1) {
            const int at = owners.indexOf(focused);
            owners.at((at + 1) % owners.size())->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        QWidget *w = owners.first();
        if (auto *l = qobject_cast<QLabel *>(w)) {
            l->buddy()->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        auto *b = static_cast<QAbstractButton *>(w);
        if (b->isCheckable()) b->setFocus(Qt::ShortcutFocusReason);
        b->click();
    }

    // A wheel turned over a list box or a number or date box changes nothing, with or without
    // the focus: it scrolls the window under the box. A secretary scrolling a tall window passes
    // over such boxes, and a value changed so was stored with the record.
    //
    // The window system hands the wheel to the window first; Qt then gives the box under the
    // pointer the focus (its focus policy takes the wheel) before the box itself sees the
    // event. Taken at the window, the wheel reaches neither the box nor its focus.
    static bool wheelAtWindow(QWindow *window, QWheelEvent *we) {
        // An open list (a drop-down's, a menu) is scrolled by Qt's own rules.
        if (QApplication::activePopupWidget()) return false;
        QWidget *root = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) root = top;
        if (!root || !root->isEnabled()) return false;
        // A window another modal window blocks gets no wheel: Qt drops it itself.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && !modalOwns(modal, root))
            return false;
        QWidget *under = root->childAt(we->position().toPoint());
        QWidget *box = boxAround(under);
        if (!box) return false;
        passToScrollArea(box, we);
        return true;
    }

    // The same for a wheel sent straight to a control (a window scrolling its content passes
    // the wheel on so).
    static bool wheelAtControl(QObject *obj, QWheelEvent *we) {
        QWidget *box = boxAround(qobject_cast<QWidget *>(obj));
        if (!box) return false;
        passToScrollArea(box, we);
        return true;
    }

    // The list box or number box `w` belongs to (its text box, its arrows), if any.
    static QWidget *boxAround(QWidget *w) {
        for (; w && !w->isWindow(); w = w->parentWidget())
            if (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)) return w;
        return nullptr;
    }

    static bool modalOwns(QWidget *modal, QWidget *window) {
        for (QWidget *w = window; w; w = w->parentWidget())
            if (w == modal) return true;
        return false;
    }

    static void passToScrollArea(QWidget *box, QWheelEvent *we) {
        for (QWidget *w = box->parentWidget(); w; w = w->parentWidget()) {
            auto *area = qobject_cast<QAbstractScrollArea *>(w);
            if (!area) continue;
            QWidget *viewport = area->viewport();
            const QPointF at = viewport->mapFromGlobal(we->globalPosition());
            QWheelEvent passed(at, we->globalPosition(), we->pixelDelta(), we->angleDelta(),
                               we->buttons(), we->modifiers(), we->phase(), we->inverted(),
                               we->source(), we->pointingDevice());
            QCoreApplication::sendEvent(viewport, &passed);
            break;
        }
        we->accept();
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
//
// A scroll bar is drawn from a picture of it kept per look, size and position: the style fills
// its length with gradients, which the raster engine hands in slices to a helper thread and waits
// for; a window's tall scroll bar took about 4 ms of its opening so, and was drawn again with
// every change elsewhere in the window. A group box's frame likewise (see drawKept).
//
// A caption's text (a label's, a button's, a frame's title, a menu's) is laid out once per text and
// font and kept: laying it out again at every painting took about a quarter of painting a window.
class FocusMarkStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter *p, const QRect &rect, int flags, const QPalette &pal, bool enabled,
                      const QString &text, QPalette::ColorRole role) const override {
        if (!drawTextKept(p, rect, flags, pal, text, role))
            QProxyStyle::drawItemText(p, rect, flags, pal, enabled, text, role);
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex *opt, QPainter *p,
                            const QWidget *w) const override {
        asOpened(opt, [&] {
            if (cc == CC_ScrollBar && drawScrollBarKept(opt, p, w)) return;
            QProxyStyle::drawComplexControl(cc, opt, p, w);
        });
    }
    void drawPrimitive(PrimitiveElement pe, const QStyleOption *opt, QPainter *p,
                       const QWidget *w) const override {
        asOpened(opt, [&] {
            if (pe == PE_FrameLineEdit && drawFrameFromPieces(opt, p, w)) return;
            if ((pe == PE_FrameGroupBox || pe == PE_IndicatorCheckBox) && drawKept(pe, opt, p, w)) return;
            withMark(opt, [&](const QStyleOption *o) { QProxyStyle::drawPrimitive(pe, o, p, w); });
        });
    }
    void drawControl(ControlElement ce, const QStyleOption *opt, QPainter *p,
                     const QWidget *w) const override {
        asOpened(opt, [&] { withMark(opt, [&](const QStyleOption *o) { QProxyStyle::drawControl(ce, o, p, w); }); });
    }
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex *opt, SubControl sc,
                         const QWidget *w) const override {
        return asOpened(opt, [&] {
            if (cc == CC_GroupBox) {
                auto *box = qstyleoption_cast<const QStyleOptionGroupBox *>(opt);
                if (box && w && box->fontMetrics == w->fontMetrics()) return groupBoxPart(box, sc, w);
            }
            return QProxyStyle::subControlRect(cc, opt, sc, w);
        });
    }

    // Set while a window waiting hidden to be opened is readied (paintAsActive). A hidden window
    // paints as an inactive one; it is opened active, and what is kept is looked up by its look.
    static inline bool s_asActive = false;
    template <class Draw> static std::invoke_result_t<Draw> asOpened(const QStyleOption *opt, Draw draw) {
        if (!s_asActive || !opt || (opt->state & State_Active)) return draw();
        // The option is the caller's own, made for this drawing: given back as it came.
        auto *asActive = const_cast<QStyleOption *>(opt);
        asActive->state |= State_Active;
        struct Restore {
            QStyleOption *o;
            ~Restore() { o->state &= ~QStyle::State_Active; }
        } restore{asActive};
        return draw();
    }

private:
    // The frame drawn at a small size is cut into four corners and four edges; a larger frame
    // is the corners in place and the edges repeated between them. Its inside stays untouched.
    // A kept picture stands for the style's drawing only where it lands unscaled.
    static bool copiesPixelForPixel(QPainter *p) {
        return p->device() && p->device()->devicePixelRatioF() == 1.0
               && p->worldTransform().type() <= QTransform::TxTranslate;
    }
    static constexpr int Margin = 6;
    // An edge is kept as a strip of its piece repeated, as long as a few hundred pixels (whole
    // pieces): drawn as one copy, where repeating the piece itself across a box took about a
    // third of painting the box.
    static constexpr int StripLength = 85 * Margin;
    struct Pieces {
        QPixmap corner[4];   // top left, top right, bottom left, bottom right
        QPixmap edge[4];     // strips: top, bottom (StripLength wide), left, right (StripLength tall)
    };
    // An edge from `at`, `length` long across (or down), copied from its strip a strip at a time.
    static void drawEdge(QPainter *p, QPoint at, int length, const QPixmap &strip, bool across) {
        for (int done = 0; done < length; done += StripLength) {
            const int n = std::min(StripLength, length - done);
            const QRect from = across ? QRect(0, 0, n, Margin) : QRect(0, 0, Margin, n);
            p->drawPixmap(QRect(at + (across ? QPoint(done, 0) : QPoint(0, done)), from.size()), strip, from);
        }
    }
    bool drawFrameFromPieces(const QStyleOption *opt, QPainter *p, const QWidget *w) const {
        const QRect r = opt ? opt->rect : QRect();
        if (r.width() < 2 * Margin + 1 || r.height() < 2 * Margin + 1) return false;
        if (!copiesPixelForPixel(p)) return false;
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
        drawEdge(p, QPoint(l + Margin, t), innerW, f.edge[0], true);
        drawEdge(p, QPoint(l + Margin, b), innerW, f.edge[1], true);
        drawEdge(p, QPoint(l, t + Margin), innerH, f.edge[2], false);
        drawEdge(p, QPoint(rr, t + Margin), innerH, f.edge[3], false);
        return true;
    }
    // Everything the frame's look can depend on but its size. Its bytes as they lie: this key is
    // made at every box drawn.
    static QByteArray frameKey(const QStyleOption *opt, const QWidget *w) {
        struct Look {
            qint64 palette;
            quintptr type;
            quint32 state;
            qint32 direction, lineWidth, midLineWidth;
            quint32 features;
            qint32 shape, group, unused;
        } look;
        std::memset(&look, 0, sizeof look);
        look.state = quint32(opt->state);
        look.direction = qint32(opt->direction);
        look.type = quintptr(w ? w->metaObject() : nullptr);
        if (auto *f = qstyleoption_cast<const QStyleOptionFrame *>(opt)) {
            look.lineWidth = f->lineWidth;
            look.midLineWidth = f->midLineWidth;
            look.features = quint32(f->features);
            look.shape = qint32(f->frameShape);
        }
        // A palette's key names its colours (windows share the program's palette): reading every
        // colour into the key took longer than drawing the frame from its pieces.
        look.group = qint32(opt->palette.currentColorGroup());
        look.palette = opt->palette.cacheKey();
        return QByteArray(reinterpret_cast<const char *>(&look), sizeof look);
    }
    Pieces framePieces(const QStyleOption *opt, const QWidget *w) const {
        const int side = 3 * Margin;
        QPixmap whole(side, side);
        whole.fill(Qt::transparent);
        {
            QPainter pp(&whole);
            // A copy of the option's own type, on the stack: QStyleOption has no virtual destructor.
            // (A frame carries no focus mark of ours: withMark marks buttons and focus rectangles.)
            const auto drawSmall = [&](QStyleOption &small) {
                small.rect = QRect(0, 0, side, side);
                QProxyStyle::drawPrimitive(PE_FrameLineEdit, &small, &pp, w);
            };
            if (auto *fr = qstyleoption_cast<const QStyleOptionFrame *>(opt)) {
                QStyleOptionFrame small(*fr);
                drawSmall(small);
            } else {
                QStyleOption small(*opt);
                drawSmall(small);
            }
        }
        const int far = side - Margin;
        Pieces f;
        f.corner[0] = whole.copy(0, 0, Margin, Margin);
        f.corner[1] = whole.copy(far, 0, Margin, Margin);
        f.corner[2] = whole.copy(0, far, Margin, Margin);
        f.corner[3] = whole.copy(far, far, Margin, Margin);
        const auto strip = [&](int x, int y, bool across) {
            QPixmap out(across ? QSize(StripLength, Margin) : QSize(Margin, StripLength));
            out.fill(Qt::transparent);
            QPainter sp(&out);
            sp.setCompositionMode(QPainter::CompositionMode_Source);   // the piece's pixels as they are
            sp.drawTiledPixmap(out.rect(), whole.copy(x, y, Margin, Margin));
            return out;
        };
        f.edge[0] = strip(Margin, 0, true);
        f.edge[1] = strip(Margin, far, true);
        f.edge[2] = strip(0, Margin, false);
        f.edge[3] = strip(far, Margin, false);
        return f;
    }
    mutable QHash<QByteArray, Pieces> m_frames;

    // A picture of what the style draws, kept by everything the drawing depends on; drawn with a
    // margin, since the style draws a pixel or two past the rectangle it is given.
    static constexpr int PictureMargin = 4;
    // A kept picture and what drawing it needs: its wholly transparent rows and columns are left
    // out, and a large inside of one colour (a group box's tinted inside) is filled with that
    // colour rather than copied, which blends the same pixels without reading the picture's.
    struct Picture {
        QPixmap pixmap;
        QRect drawn;     // the part of the picture not wholly transparent
        QRect inside;    // within `drawn`, of one colour throughout; empty when none
        QColor colour;   // the inside's colour; transparent when it leaves the inside as it is
    };
    static Picture pictureOf(const QPixmap &pixmap) {
        Picture out{pixmap, {}, {}, {}};
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int width = image.width(), height = image.height();
        const auto row = [&image](int y) { return reinterpret_cast<const QRgb *>(image.constScanLine(y)); };
        const auto clearRow = [&](int y) { return std::all_of(row(y), row(y) + width, [](QRgb v) { return v == 0; }); };
        int top = 0, bottom = height - 1;
        while (top <= bottom && clearRow(top)) ++top;
        if (top > bottom) return out;   // nothing to draw
        while (clearRow(bottom)) --bottom;
        const auto clearColumn = [&](int x) {
            for (int y = top; y <= bottom; ++y)
                if (row(y)[x] != 0) return false;
            return true;
        };
        int left = 0, right = width - 1;
        while (clearColumn(left)) ++left;
        while (clearColumn(right)) --right;
        out.drawn = QRect(QPoint(left, top), QPoint(right, bottom));
        // The inside: as far as the centre's colour reaches along the middle row and column, then
        // checked pixel by pixel.
        const QPoint c = out.drawn.center();
        const QRgb v = row(c.y())[c.x()];
        int l = c.x(), r = c.x(), t = c.y(), b = c.y();
        while (l > left && row(c.y())[l - 1] == v) --l;
        while (r < right && row(c.y())[r + 1] == v) ++r;
        while (t > top && row(t - 1)[c.x()] == v) --t;
        while (b < bottom && row(b + 1)[c.x()] == v) ++b;
        if (r - l < 15 || b - t < 15) return out;
        for (int y = t; y <= b; ++y)
            if (!std::all_of(row(y) + l, row(y) + r + 1, [v](QRgb p) { return p == v; })) return out;
        // Filled as a colour, the inside must blend exactly as its pixels would.
        const QColor colour = QColor::fromRgba(qUnpremultiply(v));
        if (qPremultiply(colour.rgba()) != v) return out;
        out.inside = QRect(QPoint(l, t), QPoint(r, b));
        out.colour = colour;
        return out;
    }
    static void drawPictureAt(QPainter *p, QPoint at, const Picture &pic) {
        if (pic.drawn.isEmpty()) return;
        if (pic.inside.isEmpty() || p->compositionMode() != QPainter::CompositionMode_SourceOver) {
            p->drawPixmap(at + pic.drawn.topLeft(), pic.pixmap, pic.drawn);
            return;
        }
        const QRect &d = pic.drawn, &in = pic.inside;
        const auto copy = [&](const QRect &part) {
            if (!part.isEmpty()) p->drawPixmap(at + part.topLeft(), pic.pixmap, part);
        };
        copy(QRect(QPoint(d.left(), d.top()), QPoint(d.right(), in.top() - 1)));
        copy(QRect(QPoint(d.left(), in.bottom() + 1), QPoint(d.right(), d.bottom())));
        copy(QRect(QPoint(d.left(), in.top()), QPoint(in.left() - 1, in.bottom())));
        copy(QRect(QPoint(in.right() + 1, in.top()), QPoint(d.right(), in.bottom())));
        if (pic.colour.alpha() > 0) p->fillRect(in.translated(at), pic.colour);
    }
    template <class Draw>
    static bool drawPicture(QHash<QByteArray, Picture> &kept, const QStyleOption *opt, QPainter *p, QByteArray k,
                            Draw draw) {
        if (!copiesPixelForPixel(p)) return false;
        const QRect r = opt->rect;
        {
            QDataStream out(&k, QIODevice::Append);
            out << r;
        }
        auto found = kept.constFind(k);
        if (found == kept.cend()) {
            if (kept.size() > 48) kept.clear();
            QPixmap picture(r.size() + QSize(2 * PictureMargin, 2 * PictureMargin));
            picture.fill(Qt::transparent);
            {
                QPainter pp(&picture);
                pp.translate(PictureMargin - r.left(), PictureMargin - r.top());
                draw(&pp);
            }
            found = kept.insert(k, pictureOf(picture));
        }
        drawPictureAt(p, r.topLeft() - QPoint(PictureMargin, PictureMargin), *found);
        return true;
    }
    bool drawScrollBarKept(const QStyleOptionComplex *opt, QPainter *p, const QWidget *w) const {
        auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(opt);
        if (!bar || bar->rect.isEmpty()) return false;
        QByteArray k = frameKey(opt, w);
        {
            QDataStream out(&k, QIODevice::Append);
            out << quint32(bar->subControls) << quint32(bar->activeSubControls)
                << qint32(bar->orientation) << bar->minimum << bar->maximum << bar->sliderPosition
                << bar->sliderValue << bar->singleStep << bar->pageStep << bar->upsideDown;
        }
        return drawPicture(m_scrollBars, opt, p, k,
                           [&](QPainter *pp) { QProxyStyle::drawComplexControl(CC_ScrollBar, bar, pp, w); });
    }
    // A group box's frame: the style reads its picture from the program's resources at every
    // drawing, asking the file's date each time. A check box's mark: the style draws its outline
    // anti-aliased. (A radio button's is not kept: its anti-aliased circle, drawn apart and laid
    // over the window, came out a shade off at its edge.)
    bool drawKept(PrimitiveElement pe, const QStyleOption *opt, QPainter *p, const QWidget *w) const {
        if (!opt || opt->rect.isEmpty()) return false;
        QByteArray k = frameKey(opt, w);
        {
            QDataStream out(&k, QIODevice::Append);
            out << qint32(pe) << opt->fontMetrics.height();
            if (auto *g = qobject_cast<const QGroupBox *>(w)) out << g->isCheckable() << g->title().isEmpty();
        }
        return drawPicture(m_pictures, opt, p, k, [&](QPainter *pp) {
            withMark(opt, [&](const QStyleOption *o) { QProxyStyle::drawPrimitive(pe, o, pp, w); });
        });
    }
    // Apart: a scroll bar is kept anew at each position, and would push the frames out.
    mutable QHash<QByteArray, Picture> m_pictures, m_scrollBars;

    // Where a group box's title, frame and contents lie: the style measures the title's text for
    // each of them, several times at every painting of every box.
    struct GroupBoxKey {
        QString text;
        QFont font;
        QRect rect;
        const QMetaObject *type;
        int part, alignment, subControls, features, lineWidth, midLineWidth, state, direction;
        bool operator==(const GroupBoxKey &o) const {
            return text == o.text && font == o.font && rect == o.rect && type == o.type && part == o.part
                   && alignment == o.alignment && subControls == o.subControls && features == o.features
                   && lineWidth == o.lineWidth && midLineWidth == o.midLineWidth && state == o.state
                   && direction == o.direction;
        }
    };
    friend size_t qHash(const GroupBoxKey &k, size_t seed) {
        return qHashMulti(seed, k.text, k.font, k.rect.width(), k.rect.height(), k.part, k.state);
    }
    QRect groupBoxPart(const QStyleOptionGroupBox *box, SubControl sc, const QWidget *w) const {
        // Whether its window is active moves none of them: measured once for both looks.
        const GroupBoxKey k{box->text, w->font(), box->rect, w->metaObject(), int(sc), int(box->textAlignment),
                            int(box->subControls), int(box->features), box->lineWidth, box->midLineWidth,
                            int(box->state & ~State_Active), int(box->direction)};
        auto found = m_groupBoxParts.constFind(k);
        if (found != m_groupBoxParts.cend()) return *found;
        if (m_groupBoxParts.size() > 512) m_groupBoxParts.clear();
        const QRect part = QProxyStyle::subControlRect(CC_GroupBox, box, sc, w);
        m_groupBoxParts.insert(k, part);
        return part;
    }
    mutable QHash<GroupBoxKey, QRect> m_groupBoxParts;

    // The text drawn as the style draws it (its pen from the role, the text placed in the rectangle
    // by its alignment and clipped to it when it does not fit), from its line laid out once, its
    // shortcut mark ('&') taken out and the next letter underlined when marks are shown. Only a
    // single line on the screen: a text with tabs or line breaks, a wrapped or justified one, a
    // decorated font or a printer's page goes to the style.
    enum class Marks { AsText, Hidden, Underlined };
    struct TextKey {
        QString text;
        QFont font;
        Qt::LayoutDirection direction;
        Marks marks;
        bool operator==(const TextKey &o) const {
            return text == o.text && font == o.font && direction == o.direction && marks == o.marks;
        }
    };
    friend size_t qHash(const TextKey &k, size_t seed) {
        return qHashMulti(seed, k.text, k.font, int(k.direction), int(k.marks));
    }
    bool drawTextKept(QPainter *p, const QRect &r, int flags, const QPalette &pal, const QString &text,
                      QPalette::ColorRole role) const {
        // (Expanding tabs means nothing to a text without tabs: a label asks for it by default.)
        static constexpr int Plain = Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask | Qt::TextSingleLine
                                     | Qt::TextDontClip | Qt::TextShowMnemonic | Qt::TextHideMnemonic
                                     | Qt::TextExpandTabs | Qt::TextForceLeftToRight;
        if (text.isEmpty() || (flags & ~Plain) || (flags & Qt::AlignJustify)) return false;
        if (!baseStyle() || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) return false;
        // "Auto" reads a text as its first letter does; a text read right to left goes to the style
        // below, so "Auto" is left to right here, and kept once with it.
        const Qt::LayoutDirection direction = (flags & Qt::TextForceLeftToRight)
                                                      || p->layoutDirection() == Qt::LayoutDirectionAuto
                                                  ? Qt::LeftToRight
                                                  : p->layoutDirection();
        if (!copiesPixelForPixel(p) || direction == Qt::RightToLeft || text.isRightToLeft()) return false;
        const int device = p->device()->devType();
        if (device != QInternal::Widget && device != QInternal::Pixmap && device != QInternal::Image) return false;
        for (const QChar c : text)
            if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
                || c == QChar(0x9c))
                return false;
        const QFont font = p->font();
        if (font.underline() || font.strikeOut() || font.overline()) return false;
        // A text without a mark is laid out alike whether marks are shown or not: kept once.
        const bool marked = text.contains(QLatin1Char('&'));
        const Marks marks = !marked                        ? Marks::AsText
                            : flags & Qt::TextHideMnemonic ? Marks::Hidden
                            : flags & Qt::TextShowMnemonic ? Marks::Underlined
                                                           : Marks::AsText;
        const QTextLayout &layout = keptLayout(text, font, direction, marks);
        const QTextLine line = layout.lineAt(0);

        const QPen saved = p->pen();
        if (role != QPalette::NoRole) p->setPen(QPen(pal.brush(role), saved.widthF()));
        // Vertically centred on a whole pixel; horizontally as the line's own advance puts it.
        const qreal height = line.ascent() + line.descent();
        qreal top = 0;
        if (flags & Qt::AlignBottom) top = r.height() - height;
        else if (flags & Qt::AlignVCenter) top = -qRound(-(r.height() - height) / 2);
        const Qt::Alignment across = QStyle::visualAlignment(direction, Qt::Alignment(flags));
        const qreal width = line.naturalTextWidth();
        qreal boundsLeft = 0, left = 0;
        if (across & Qt::AlignRight) {
            boundsLeft = r.width() - width;
            left = r.width() - line.horizontalAdvance();
        } else if (across & Qt::AlignHCenter) {
            boundsLeft = qRound((r.width() - width) / 2);
            left = (r.width() - line.horizontalAdvance()) / 2;
        }
        const bool clip = !(flags & Qt::TextDontClip)
                          && !QRectF(r).contains(QRectF(r.x() + boundsLeft, r.y() + top, width, height));
        if (clip) {
            p->save();
            p->setClipRect(r, Qt::IntersectClip);
        }
        line.draw(p, QPointF(r.x() + left, r.y() + top));
        if (clip) p->restore();
        p->setPen(saved);
        return true;
    }
    const QTextLayout &keptLayout(const QString &text, const QFont &font, Qt::LayoutDirection direction,
                                  Marks marks) const {
        const TextKey k{text, font, direction, marks};
        auto found = m_texts.constFind(k);
        if (found != m_texts.cend()) return **found;
        if (m_texts.size() > 2000) m_texts.clear();
        // A mark '&' goes, the letter after it stays (underlined when marks are shown; "&&" is one
        // '&', never underlined); a mark at the very end goes alone.
        QString shown = text;
        QList<QTextLayout::FormatRange> underlined;
        if (marks != Marks::AsText && text.contains(QLatin1Char('&'))) {
            shown.clear();
            for (qsizetype i = 0; i < text.size(); ++i) {
                if (text.at(i) == QLatin1Char('&')) {
                    if (++i == text.size()) break;
                    if (text.at(i) != QLatin1Char('&') && marks == Marks::Underlined) {
                        QTextLayout::FormatRange range;
                        range.start = int(shown.size());
                        range.length = 1;
                        range.format.setFontUnderline(true);
                        underlined.append(range);
                    }
                }
                shown.append(text.at(i));
            }
        }
        auto layout = std::make_shared<QTextLayout>(shown, font);
        if (!underlined.isEmpty()) layout->setFormats(underlined);
        QTextOption option;
        option.setTextDirection(direction);
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        QTextLine line = layout->createLine();
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        layout->endLayout();
        return **m_texts.insert(k, std::move(layout));
    }
    mutable QHash<TextKey, std::shared_ptr<QTextLayout>> m_texts;

    template <class Draw> static void withMark(const QStyleOption *opt, Draw draw) {
        if (opt && (opt->state & State_HasFocus)) {
            if (auto *b = qstyleoption_cast<const QStyleOptionButton *>(opt)) return drawMarked(*b, draw);
            if (auto *f = qstyleoption_cast<const QStyleOptionFocusRect *>(opt)) return drawMarked(*f, draw);
        }
        draw(opt);
    }
    // The option copied as its own type (QStyleOption has no virtual destructor), marked.
    template <class Option, class Draw> static void drawMarked(Option marked, Draw draw) {
        marked.state |= State_KeyboardFocusChange;
        draw(&marked);
    }
};

}  // namespace

void installKeyboardRules() {
    if (!qApp || !qobject_cast<QApplication *>(qApp)) return;
    useWindowFont();
    KeyboardRules::instance();
    limitPaintHelperThreads();   // also for windows made outside the program's start (tests)
    paintMappedWindowsOnce();
    if (!dynamic_cast<FocusMarkStyle *>(QApplication::style()))
        QApplication::setStyle(new FocusMarkStyle);
}

void paintAsActive(const std::function<void()> &paint) {
    struct Scope {
        bool was = std::exchange(FocusMarkStyle::s_asActive, true);
        ~Scope() { FocusMarkStyle::s_asActive = was; }
    } scope;
    paint();
}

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

}  // namespace qv
