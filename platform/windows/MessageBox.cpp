/*
 * Builds a ShownBox from the text, style and title, then either answers it from the test queue or
 * shows a modal QMessageBox and returns the clicked answer. The queue, the record of shown boxes,
 * the handlers and the title live in function-local statics, so every call and every
 * MessageBoxSeam function shares one state. A box takes answers from the queue only after enable()
 * and before disable().
 */
#include "platform/windows/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <cstdio>
#include <cstdlib>

namespace qv {

namespace {
// Queued answers are used front first; shown keeps growing until clear(); either function may be
// empty.
struct SeamState {
    bool enabled = false;
    QQueue<int> answers;
    QList<ShownBox> shown;
    std::function<int(const ShownBox &)> unanswered;
    std::function<void(const ShownBox &)> watcher;
};
SeamState &seam() {
    static SeamState s;
    return s;
}
// The title boxes get while setApplicationTitle has not replaced it.
QString &title() {
    static QString t = QStringLiteral("quorvantis");
    return t;
}

// Declared to return int only to match the handler's shape: it prints the box's text and aborts,
// so it never returns.
int defaultUnanswered(const ShownBox &box) {
    std::fprintf(stderr, "FAIL: caixa de mensagem sem resposta na fila do teste: \"%s\"\n",
                 qUtf8Printable(box.text));
    std::fflush(stderr);
    std::abort();
}
}  // namespace

QString applicationTitle() { return title(); }
void setApplicationTitle(const QString &t) { title() = t; }

int messageBox(const QString &text, int style, const QString &boxTitle) {
    ShownBox box;
    box.text = text;
    // The low three bits pick the buttons, and any value there but 4 gives OK only: style 36 gives
    // 36 & 7 = 4, Yes/No; style 3 gives 3, OK only.
    box.buttons = (style & 7) == mb::YesNo ? mb::YesNo : mb::OkOnly;
    // Bits 4 to 6 pick the icon: 36 & 0x70 = 32, Question; a value matching none of the four named
    // ones, such as 80, shows no icon below.
    box.icon = style & 0x70;
    box.title = boxTitle.isEmpty() ? applicationTitle() : boxTitle;

    SeamState &s = seam();
    if (s.enabled) {
        if (box.buttons == mb::OkOnly) {
            // Only an OK at the head is used up, so with {6, 1} queued an OK box leaves the 6 for
            // the next Yes/No box.
            if (!s.answers.isEmpty() && s.answers.head() == mb::Ok) s.answers.dequeue();
            box.answer = mb::Ok;
        } else if (!s.answers.isEmpty()) {
            // Whatever answer is next is taken as it stands.
            box.answer = s.answers.dequeue();
        } else {
            // The box is recorded before the handler runs, so shown() already lists it during the
            // handler; the stored copy gets the handler's answer afterwards, and the watcher hears
            // the box last.
            s.shown.append(box);
            box.answer = s.unanswered ? s.unanswered(box) : defaultUnanswered(box);
            s.shown.last().answer = box.answer;
            if (s.watcher) s.watcher(box);
            return box.answer;
        }
        s.shown.append(box);
        if (s.watcher) s.watcher(box);
        return box.answer;
    }

    // With no active window the box has no parent and stands alone.
    QMessageBox m(QApplication::activeWindow());
    m.setWindowTitle(box.title);
    m.setText(text);
    switch (box.icon) {
    case mb::Critical: m.setIcon(QMessageBox::Critical); break;
    case mb::Question: m.setIcon(QMessageBox::Question); break;
    case mb::Exclamation: m.setIcon(QMessageBox::Warning); break;
    case mb::Information: m.setIcon(QMessageBox::Information); break;
    default: m.setIcon(QMessageBox::NoIcon); break;
    }
    // Yes is the default and No the escape button; anything but a click on Yes, closing included,
    // answers No.
    if (box.buttons == mb::YesNo) {
        QPushButton *yes = m.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
        QPushButton *no = m.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
        m.setDefaultButton(yes);
        m.setEscapeButton(no);
        m.exec();
        box.answer = m.clickedButton() == yes ? mb::Yes : mb::No;
    } else {
        QPushButton *ok = m.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        m.setDefaultButton(ok);
        // OK is both default and escape, so the answer is OK however the box is closed.
        m.setEscapeButton(ok);
        m.exec();
        box.answer = mb::Ok;
    }
    return box.answer;
}

void MessageBoxSeam::enable() { seam().enabled = true; }
void MessageBoxSeam::disable() { seam().enabled = false; }
bool MessageBoxSeam::enabled() { return seam().enabled; }
void MessageBoxSeam::queue(int answer) { seam().answers.enqueue(answer); }
void MessageBoxSeam::queue(std::initializer_list<int> answers) {
    for (int a : answers) seam().answers.enqueue(a);
}
QList<ShownBox> MessageBoxSeam::shown() { return seam().shown; }
// With nothing shown, an empty ShownBox whose answer is 0.
ShownBox MessageBoxSeam::last() { return seam().shown.isEmpty() ? ShownBox() : seam().shown.last(); }
QStringList MessageBoxSeam::texts() {
    QStringList t;
    for (const ShownBox &b : seam().shown) t << b.text;
    return t;
}
int MessageBoxSeam::pending() { return int(seam().answers.size()); }
// Leaves the enabled flag, the handler and the watcher as they are.
void MessageBoxSeam::clear() {
    seam().answers.clear();
    seam().shown.clear();
}
void MessageBoxSeam::setUnansweredHandler(std::function<int(const ShownBox &)> handler) {
    seam().unanswered = std::move(handler);
}
void MessageBoxSeam::setWatcher(std::function<void(const ShownBox &)> watcher) {
    seam().watcher = std::move(watcher);
}

}  // namespace qv
