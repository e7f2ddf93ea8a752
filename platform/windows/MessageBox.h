#pragma once
// Message boxes in the shape the windows use: text, buttons, icon, title; answers 1 (OK),
// 6 (Yes) or 7 (No). Buttons read "OK", "Sim", "Não".
//
// Test seam: MessageBoxSeam::enable() makes every box answer from a queue instead of showing.
// Tests queue answers in order and read back every box shown. An OK-only box answers OK by
// itself: it takes a queued answer only when the next one is OK, so an answer queued for a later
// Yes/No box stays for it. A Yes/No box with nothing queued goes to the unanswered handler
// (tests/support's fixture fails the running test with the box's text and answers No); without
// a handler the run stops with the box's text (it never hangs).
#include <QList>
#include <QString>
#include <functional>

namespace qv {

namespace mb {
// Style flags, combined with |: one button set and one icon.
constexpr int OkOnly = 0;
constexpr int YesNo = 4;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int Ok = 1;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace mb

// The program's title, used when a box is given none.
QString applicationTitle();
void setApplicationTitle(const QString &title);

// Shows a box and returns its answer (1, 6 or 7).
int messageBox(const QString &text, int style = mb::OkOnly, const QString &title = QString());

struct ShownBox {
    QString text;
    int buttons = 0;   // mb::OkOnly or mb::YesNo
    int icon = 0;      // 0, mb::Critical, mb::Question, mb::Exclamation, mb::Information
    QString title;     // the title as shown (the program's title when none was given)
    int answer = 0;
};

class MessageBoxSeam {
public:
    static void enable();    // from now on boxes are answered from the queue
    static void disable();
    static bool enabled();
    static void queue(int answer);                  // 1, 6 or 7, used in order
    static void queue(std::initializer_list<int> answers);
    static QList<ShownBox> shown();                 // every box since the last clear()
    static ShownBox last();                         // the last box (empty when none)
    static QStringList texts();                     // just the texts, in order
    static int pending();                           // answers queued and not yet used
    static void clear();                            // forget shown boxes and queued answers
    // Called when a Yes/No box finds nothing queued; the default aborts the test run with a
    // clear message. A test may replace it.
    static void setUnansweredHandler(std::function<int(const ShownBox &)> handler);
    // Also told every box as it is shown, whatever clear() forgets later (empty: nobody).
    static void setWatcher(std::function<void(const ShownBox &)> watcher);
};

}  // namespace qv
