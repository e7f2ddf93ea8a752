#pragma once
// Windows by name, the way the windows of this program meet: one window opens another by its
// name, finds a loaded window to read or set its controls, and is told when it becomes active
// again. Each window class registers a factory under its name (QV_REGISTER_FORM in its .cpp);
// the main window enables a menu item only when the window behind it is registered.
//
// Test seam: FormsSeam::onModal(name, action) queues an action for the next modal showing of
// that window. The action runs inside the window's own event loop, after its load and first
// activation, and must close the window (or it is closed for it when the action returns). A
// modal window shown under the seam with no queued action is reported to the handler set with
// setUnqueuedHandler (tests/support's fixture fails the running test with the window's name),
// then opens and closes at once; without a handler the run stops with its name.
#include <QEventLoop>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;
class QAction;

namespace qv {

class FirstState;

// Base of the program's windows. Layouts are built in the constructor; the load, activate and
// unload moments are the virtual handlers below, called by Forms at the moments the old run time
// called them.
class FormWindow : public QWidget {
    Q_OBJECT
public:
    explicit FormWindow(QWidget *parent = nullptr);
    ~FormWindow() override;
    // Form_Load: before the window is first shown. Returning false (or calling unload() from
    // inside) cancels the showing.
    virtual bool formLoad() { return true; }
    // Form_Activate: each time the window is shown, and again when a modal window it opened
    // closes. Message boxes do not cause it.
    virtual void formActivate() {}
    // Form_QueryUnload/Unload: return false to keep the window open.
    virtual bool formUnload() { return true; }
    // A window built ahead (Forms::buildAhead) that can be opened again once closed: after its
    // unload, with its controls already back as they were made (see FirstState.h), it sets its
    // own members as its constructor left them and returns true; the next load takes it again,
    // with its native window. The default, false: the closed window is deleted.
    virtual bool formReset() { return false; }
    // Keeps the controls' state as they are now, the state formReset's window is given back in
    // (Forms does it when it builds a window ahead).
    void keepFirstState();
    // Closes and unloads the window (runs formUnload once; the object is deleted later).
    void unload();
    // Hides the window without unloading it (its controls stay readable).
    void hideForm();
    bool isModalShown() const { return m_modal; }
    // Loads the window without showing it (Load statement).
    bool ensureLoaded();
    bool loaded() const { return m_loaded; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    friend class Forms;
    bool m_loaded = false;
    bool m_modal = false;
    bool m_unloaded = false;
    class QEventLoop *m_loop = nullptr;
    std::unique_ptr<FirstState> m_first;   // of a window built ahead
};

class Forms {
public:
    using Factory = std::function<FormWindow *()>;
    static bool registerForm(const QString &name, Factory factory);
    static bool isRegistered(const QString &name);

    // The loaded instance of a window, or nullptr. Windows reach each other's controls through
    // it: find("Aluno")->findChild<QLineEdit *>("txtRm").
    static FormWindow *find(const QString &name);
    template <class T> static T *find(const QString &name) {
        return qobject_cast<T *>(find(name));
    }
    // Loads (when needed) and returns the instance, without showing it.
    static FormWindow *load(const QString &name);

    // Shows a window modally: loads it, runs formLoad, shows it, runs formActivate, waits until
    // it is hidden or unloaded, then runs the opener's formActivate (the window active before).
    // Returns false when it could not be shown (not registered, or its load cancelled).
    static bool showModal(const QString &name);
    static bool showModal(FormWindow *w);
    // Shows a window modeless, inside the main window's MDI area when there is one.
    static bool showModeless(const QString &name);
    static bool showModeless(FormWindow *w);
    // Unloads a loaded window by name (nothing when not loaded).
    static void unload(const QString &name);
    static QList<FormWindow *> loadedForms();

    // Named procedures that a window of one subsystem runs for another (the main window's
    // listings, for instance), so the caller needs no link to the callee. A menu item whose
    // command is not registered stays disabled.
    static bool registerCommand(const QString &name, std::function<void()> fn);
    static bool hasCommand(const QString &name);
    static bool runCommand(const QString &name);   // false when not registered

    // The main window's MDI area host (set by the main window).
    static void setMdiHost(QWidget *mdiArea);
    static QWidget *mdiHost();

    // A window slow to build is made ahead of its next opening: while the program waits for the
    // user, one instance is built (hidden, not loaded); the next load takes it and runs only its
    // load handler, and closing it has another made. Its constructor must build controls only,
    // reading no data. Nothing is built before the event loop runs. The instance built is then
    // readied as its first showing would, while the program waits, with nothing shown: fitted to
    // the screen as a window of its own, its native window made, painted once offscreen. A window
    // whose formReset() says so is not deleted when closed but given back as made and taken again.
    static void buildAhead(const QString &name);
};

class FormsSeam {
public:
    static void enable();
    static void disable();
    static bool enabled();
    // The next modal showing of `name` runs `action` with the window.
    static void onModal(const QString &name, std::function<void(FormWindow *)> action);
    static int pending();
    static void clear();
    // Deletes the windows made ahead and not yet taken, so a test opens one made for it.
    static void discardBuiltAhead();
    static QStringList shownModal();   // names of the modal windows shown, in order
    // The screen's available area windows are fitted to (an invalid size: the real screen's).
    // A window larger than the area shows its content in a scroll area "qvRolagem".
    static void setScreenArea(const QSize &available);
    // Called with the window's name when a modal window finds no action queued.
    static void setUnqueuedHandler(std::function<void(const QString &)> handler);

    // A toolbar button of a window by the key its toolbar dispatches on ("A", "B"...), or
    // nullptr; trigger() presses it.
    static QAction *toolbarButton(QWidget *window, const QString &key);
    // The control loses the focus as when the user leaves it (its LostFocus handler runs), also
    // when the window is not the active one.
    static void leaveControl(QWidget *control);
    // Every registered window's name, and a new instance of one made as its factory makes it,
    // neither loaded nor shown (the caller deletes it; nullptr for an unknown name): for checks
    // over the controls of every window.
    static QStringList registeredNames();
    static FormWindow *make(const QString &name);
};

// Keyboard rules of every window (installed with the first window): Enter on a focused button
// presses it, and the focused control always shows its focus mark; Enter elsewhere presses the
// window's default button (QPushButton::setDefault); Escape closes a window without buttons.
// An open list (a drop-down's, a menu) keeps its keys: Enter there only picks the item.
// Alt held while a code is typed on the keypad types that code's character (code page 850;
// Windows-1252 when the code starts with 0) when Alt is let go: Alt + 166 gives "ª".
// A window shown inside the main window keeps its own Alt letters: while it has the focus, Alt
// and a letter one of its controls marks presses that control, never the main menu's item.
//
// Enter moves the focus to the control with the next tab index, as Tab does, in a window that
// asks for it (a focused button is still pressed); with no other control to go to, the focused
// control receives the Enter.
void enableEnterAsTab(QWidget *window);
// Enter in `box` presses `button` (a search box and its search button).
void setEnterButton(QWidget *box, QAbstractButton *button);

// The font of every window (set with the first window, or by the program at start).
void useWindowFont();
// A start-up step: Qt's painting helpers limited to one thread, and the fills of the interface
// thread done on it (see PaintThreads.cpp for the measures).
void limitPaintHelperThreads();
// A start-up step on an X display: a window mapped is sent to the server once, not again for the
// server's own notice of what the mapping exposed (see MapExposure.cpp).
void paintMappedWindowsOnce();
// The keyboard rules above and the focus mark, with the windows' font: set up once for the
// application when its first window is made (platform/windows/FormKeyboard.cpp).
void installKeyboardRules();
// Runs `paint` with the program's style drawing every control as in an active window: a window
// readied hidden is painted in the look it will be opened in (FormKeyboard.cpp).
void paintAsActive(const std::function<void()> &paint);

// Text typed, pasted or put into a box keeps only what can be seen and stored (visibleText of
// platform/basics/Text.h: the control characters that part words become a blank, other control
// characters and invisible marks go), composed (NFC), and a box's length limit, which counts
// UTF-16 units, never leaves part of a character in it: a flag, an emoji with its skin tone or a
// letter with its accent is kept whole or left out whole, and a pasted text that does not fit
// loses the blanks at its ends before any letter (insertIntoBox). The keyboard rules give it to
// every text box of every window when the box is first shown; the box's own validator, if any,
// then judges the cleaned text.
void guardBoxText(QLineEdit *box);

// Makes a box at least wide enough to show `characters` characters of its font whole: of its
// widest capital (a name, a word typed in capitals), of its widest digit (a number, a date, a
// CPF, a telephone), or of a line of running text in capitals (platform/windows/Larguras.h).
// Test seam: the box's property "qvMedida" says which ("maiusculas", "digitos", "texto"), so the
// screen tests measure it by what it is meant to show.
void widenForCharacters(QWidget *box, int characters);
void widenForDigits(QWidget *box, int characters);
void widenForText(QWidget *box, int characters);

// The hourglass pointer around long work.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
};

void beep();
// Test seam: how many beeps the program has sounded so far.
int beepCount();

}  // namespace qv

#define QV_REGISTER_COMMAND(Name, Function)                                                \
    static const bool qv_command_##Name =                                                  \
        ::qv::Forms::registerCommand(QStringLiteral(#Name), Function);

#define QV_REGISTER_FORM(Class)                                                            \
    static const bool qv_registered_##Class =                                              \
        ::qv::Forms::registerForm(QStringLiteral(#Class), [] { return new Class(); });
