/*
 * Shows the state of the Caps, Num and Scroll lock keys and of Insert in status-bar labels. The
 * three lock states are read from the keyboard lights' brightness files, and any lit keyboard
 * counts. Insert has no light, so its state is a toggle counted from the key presses the
 * application sees. A single Watcher holds every panel: it refreshes them once a second while at
 * least one exists, and at once on the relevant keys. Panels join the Watcher in their constructor
 * and leave it in their destructor.
 */
#include "platform/windows/LockKeys.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QTimer>

namespace qv {

namespace {

// Kept in a function-local static so the test seam can point it at another folder.
QString &lightsFolder() {
    static QString folder = QStringLiteral("/sys/class/leds");
    return folder;
}

// The state of a keyboard light, where the system tells it: any keyboard with it lit counts.
LockState light(const QString &name) {
    QDir leds(lightsFolder());
    if (!leds.exists()) return LockState::Unknown;
    // Gives Unknown when no device matches or none can be read, Off when at least one was read and
    // none is lit, and On at the first lit one.
    LockState state = LockState::Unknown;
    const QStringList devices =
        leds.entryList({QStringLiteral("*::") + name}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &device : devices) {
        QFile f(leds.filePath(device) + QStringLiteral("/brightness"));
        if (!f.open(QIODevice::ReadOnly)) continue;
        if (QString::fromLatin1(f.readAll()).trimmed().toInt() > 0) return LockState::On;
        state = LockState::Off;
    }
    return state;
}

// Keeps the panels up to date: every second, and at once when a lock key or Insert is pressed.
class Watcher : public QObject {
public:
    static Watcher &instance() {
        // Created on first use and never deleted, so it outlives panels destroyed at exit. The
        // event filter is installed only if qApp exists at that moment.
        static Watcher *w = new Watcher;
        return *w;
    }
    bool insertOn = false;
    QList<LockKeyPanel *> panels;
    QTimer timer;

    void add(LockKeyPanel *p) {
        panels.append(p);
        // The timer runs only while there are panels: the first one added starts it, and removing
        // the last one stops it.
        if (!timer.isActive()) timer.start();
    }
    void remove(LockKeyPanel *p) {
        panels.removeAll(p);
        if (panels.isEmpty()) timer.stop();
    }
    void refreshAll() {
        for (LockKeyPanel *p : panels) p->refresh();
    }

    bool eventFilter(QObject *obj, QEvent *e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
        // A key goes up the parents it is not taken by: only its first receiver counts.
        if (obj != QApplication::focusObject()) return false;
        auto *ke = static_cast<QKeyEvent *>(e);
        switch (ke->key()) {
        case Qt::Key_Insert:
            // Alt with the keypad's 0 types a code, it does not toggle.
            if (e->type() == QEvent::KeyPress && !ke->isAutoRepeat() && !(ke->modifiers() & Qt::AltModifier)) {
                // Insert starts off and counts only presses this program received, so it can
                // disagree with any other program's idea of insert mode.
                insertOn = !insertOn;
                refreshAll();
            }
            break;
        case Qt::Key_CapsLock:
        case Qt::Key_NumLock:
        case Qt::Key_ScrollLock:
            // The lights are read again when the key is let go, not when it is pressed.
            if (e->type() == QEvent::KeyRelease) refreshAll();
            break;
        default:
            break;
        }
        // Keys are only watched, never taken.
        return false;
    }

private:
    Watcher() {
        timer.setInterval(1000);
        QObject::connect(&timer, &QTimer::timeout, this, [this] { refreshAll(); });
        if (qApp) qApp->installEventFilter(this);
    }
};

QString nameOf(LockKey key) {
    switch (key) {
    case LockKey::CapsLock: return QStringLiteral("CAPS");
    case LockKey::NumLock: return QStringLiteral("NUM");
    case LockKey::Insert: return QStringLiteral("INS");
    case LockKey::ScrollLock: return QStringLiteral("SCRL");
    }
    return {};
}

}  // namespace

LockState lockKeyState(LockKey key) {
    switch (key) {
    case LockKey::CapsLock: return light(QStringLiteral("capslock"));
    case LockKey::NumLock: return light(QStringLiteral("numlock"));
    case LockKey::ScrollLock: return light(QStringLiteral("scrolllock"));
    case LockKey::Insert: return Watcher::instance().insertOn ? LockState::On : LockState::Off;
    }
    return LockState::Unknown;
}

LockKeyPanel::LockKeyPanel(LockKey key, QWidget *parent) : QLabel(parent), m_key(key) {
    Watcher::instance().add(this);
    refresh();
}

LockKeyPanel::~LockKeyPanel() { Watcher::instance().remove(this); }

// A panel is blank both when the key is off and when its state is unknown.
void LockKeyPanel::refresh() { setText(lockKeyState(m_key) == LockState::On ? nameOf(m_key) : QString()); }

void LockKeysSeam::setLightsFolder(const QString &folder) {
    // An empty folder gives back the system's default.
    lightsFolder() = folder.isEmpty() ? QStringLiteral("/sys/class/leds") : folder;
    refreshPanels();
}

void LockKeysSeam::refreshPanels() { Watcher::instance().refreshAll(); }

}  // namespace qv
