#pragma once
// The state a window's controls had when it was made, kept so that a window closed by the user
// can be given back as it was made and shown again, keeping its native window and the memory it
// paints into (a new one costs more than the painting itself on an X display).
//
// Kept per control: enabled and explicitly hidden, palette and style sheet set on it; the texts
// of boxes, labels and group boxes; what is checked; a list's items, current item and typed text;
// a slider's or scroll bar's value; a tab page; a grid's size and cell texts; the window's title,
// its actions' enabled, checked and visible states. The focus goes back to no control, as in a
// window never shown, and every scroll area back to its start. Controls made after the capture
// keep their state, but for scroll areas.
#include <memory>

class QWidget;

namespace qv {

class FirstState {
public:
    // Reads the state of `window` and its controls now.
    explicit FirstState(QWidget *window);
    ~FirstState();
    FirstState(const FirstState &) = delete;
    FirstState &operator=(const FirstState &) = delete;

    // Puts it back, with the controls' signals blocked: no handler of the window runs.
    void restore();

private:
    struct Data;
    std::unique_ptr<Data> d;
};

}  // namespace qv
