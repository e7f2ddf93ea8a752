/*
 * Reads a window and its controls when constructed and writes that state back on restore(). The
 * constructor keeps a ControlState for each child widget except separate windows, the editors
 * inside lists and spin boxes, and scroll bars, plus an ActionState for each QAction. Each is held
 * by QPointer, so one destroyed since is skipped. restore() blocks the controls' signals for its
 * whole run, sets buttons' checks in two passes, writes the rest of each control, then the
 * actions. Only after unblocking does it clear the focus and scroll every scroll area to its
 * start.
 */
#include "platform/windows/FirstState.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include <optional>
#include <vector>

namespace qv {

namespace {

// Which fields count depends on the widget's type, as read() fills them. current holds a list's
// index, a tab's page or a slider's value alike. cells is flat, row by row: with 3 columns, cell
// (1, 2) sits at 5, and nullopt marks a cell that had no item.
struct ControlState {
    QPointer<QWidget> w;
    bool disabled = false;
    bool hidden = false;
    std::optional<QPalette> palette;
    QString styleSheet;
    QString text;             // box, label, group box title, list's typed text
    bool readOnly = false;
    int maxLength = 0;
    QString inputMask;
    bool checked = false;
    int current = -1;         // list item, tab page, slider value
    QStringList items;        // a list's item texts
    QVariantList itemData;    // a list's item data
    int rows = 0, columns = 0;
    std::vector<std::optional<QString>> cells;   // a grid's cell texts, row by row
};

struct ActionState {
    QPointer<QAction> a;
    bool enabled, checked, visible;
    QString text;
};

// The line edit inside a list or a spin box belongs to it and goes back with it.
bool partOfAnother(const QWidget *w) {
    const QWidget *p = w->parentWidget();
    return p && (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p));
}

ControlState read(QWidget *w) {
    ControlState s;
    s.w = w;
    // Only a control disabled or hidden on its own is recorded, not one that is off through its
    // parent. A palette is kept only when set on the control itself, so restoring does not pin an
    // inherited one.
    s.disabled = w->testAttribute(Qt::WA_ForceDisabled);
    s.hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    if (w->testAttribute(Qt::WA_SetPalette)) s.palette = w->palette();
    s.styleSheet = w->styleSheet();
    // The first cast that matches decides which fields are read; write() tests the types in the
    // same order, so both sides agree.
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        s.text = e->text();
        s.readOnly = e->isReadOnly();
        s.maxLength = e->maxLength();
        s.inputMask = e->inputMask();
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        s.text = b->text();
        s.checked = b->isChecked();
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        for (int i = 0; i < c->count(); ++i) {
            s.items.append(c->itemText(i));
            s.itemData.append(c->itemData(i));
        }
        s.current = c->currentIndex();
        s.text = c->currentText();
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        s.text = l->text();
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        s.text = g->title();
        s.checked = g->isChecked();
    } else if (auto *sl = qobject_cast<QAbstractSlider *>(w)) {
        s.current = sl->value();
    } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
        s.current = t->currentIndex();
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        s.text = p->toPlainText();
        s.readOnly = p->isReadOnly();
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        s.text = te->toPlainText();
        s.readOnly = te->isReadOnly();
    } else if (auto *g = qobject_cast<QTableWidget *>(w)) {
        s.rows = g->rowCount();
        s.columns = g->columnCount();
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c) {
                const QTableWidgetItem *i = g->item(r, c);
                s.cells.push_back(i ? std::optional<QString>(i->text()) : std::nullopt);
            }
    }
    return s;
}

void setChecked(QAbstractButton *b, bool on) {
    // A button already in the wanted state is left untouched.
    if (b->isChecked() == on) return;
    // An exclusive button is only unchecked with its group's rule lifted.
    const bool exclusive = b->autoExclusive();
    if (!on && exclusive) b->setAutoExclusive(false);
    b->setChecked(on);
    if (!on && exclusive) b->setAutoExclusive(true);
}

void write(const ControlState &s) {
    QWidget *w = s.w;
    // Each setter runs only when the value differs, because setEnabled or setVisible would also
    // change the flags read() tests. An untouched control would otherwise become explicitly
    // enabled or shown.
    if (w->testAttribute(Qt::WA_ForceDisabled) != s.disabled) w->setEnabled(!s.disabled);
    const bool hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden);
    if (hidden != s.hidden) w->setVisible(!s.hidden);
    // With no palette captured, one set on the control since is replaced by a default QPalette.
    if (s.palette) w->setPalette(*s.palette);
    else if (w->testAttribute(Qt::WA_SetPalette)) w->setPalette(QPalette());
    if (w->styleSheet() != s.styleSheet) w->setStyleSheet(s.styleSheet);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        // The mask and length limit go back before the text, so the text is set under the limits
        // it was read with; setModified(false) then marks the box as untouched.
        if (e->inputMask() != s.inputMask) e->setInputMask(s.inputMask);
        if (e->maxLength() != s.maxLength) e->setMaxLength(s.maxLength);
        if (e->text() != s.text) e->setText(s.text);
        e->setModified(false);
        e->setReadOnly(s.readOnly);
    } else if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->text() != s.text) b->setText(s.text);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        // The items are rebuilt only when a text or a data value differs. The index and the typed
        // text are set either way.
        bool same = c->count() == s.items.size();
        for (int i = 0; same && i < c->count(); ++i)
            same = c->itemText(i) == s.items[i] && c->itemData(i) == s.itemData[i];
        if (!same) {
            c->clear();
            for (int i = 0; i < s.items.size(); ++i) c->addItem(s.items[i], s.itemData[i]);
        }
        c->setCurrentIndex(s.current);
        if (c->isEditable() && c->currentText() != s.text) c->setEditText(s.text);
    } else if (auto *l = qobject_cast<QLabel *>(w)) {
        if (l->text() != s.text) l->setText(s.text);
    } else if (auto *g = qobject_cast<QGroupBox *>(w)) {
        if (g->title() != s.text) g->setTitle(s.text);
        if (g->isCheckable()) g->setChecked(s.checked);
    } else if (auto *sl = qobject_cast<QAbstractSlider *>(w)) {
        if (sl->value() != s.current) sl->setValue(s.current);
    } else if (auto *t = qobject_cast<QTabWidget *>(w)) {
        t->setCurrentIndex(s.current);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        if (p->toPlainText() != s.text) p->setPlainText(s.text);
        p->setReadOnly(s.readOnly);
    } else if (auto *te = qobject_cast<QTextEdit *>(w)) {
        if (te->toPlainText() != s.text) te->setPlainText(s.text);
        te->setReadOnly(s.readOnly);
    } else if (auto *g = qobject_cast<QTableWidget *>(w)) {
        // The selection and current cell go first, so no cell is current while the rows are
        // dropped and rebuilt to the captured size; a cell captured without an item ends without
        // one.
        g->clearSelection();
        g->setCurrentCell(-1, -1);
        g->setRowCount(0);   // the rows filled since go with their items
        g->setRowCount(s.rows);
        g->setColumnCount(s.columns);
        size_t k = 0;
        for (int r = 0; r < s.rows; ++r)
            for (int c = 0; c < s.columns; ++c, ++k)
                if (s.cells[k]) g->setItem(r, c, new QTableWidgetItem(*s.cells[k]));
    }
}

}  // namespace

struct FirstState::Data {
    QPointer<QWidget> window;
    QString title;
    std::vector<ControlState> controls;
    std::vector<ActionState> actions;
};

FirstState::FirstState(QWidget *window) : d(std::make_unique<Data>()) {
    d->window = window;
    d->title = window->windowTitle();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // Scroll bars go back to the start below, with their areas following them.
        if (w->isWindow() || partOfAnother(w) || qobject_cast<QScrollBar *>(w)) continue;
        d->controls.push_back(read(w));
    }
    for (QAction *a : window->findChildren<QAction *>())
        d->actions.push_back({a, a->isEnabled(), a->isChecked(), a->isVisible(), a->text()});
}

FirstState::~FirstState() = default;

void FirstState::restore() {
    QWidget *window = d->window;
    if (!window) return;
    if (window->windowTitle() != d->title) window->setWindowTitle(d->title);
    // The blockers live until quiet.clear(), so no control's signal fires during any of the writes
    // below.
    std::vector<std::unique_ptr<QSignalBlocker>> quiet;
    for (const ControlState &s : d->controls)
        if (s.w) quiet.push_back(std::make_unique<QSignalBlocker>(s.w.data()));
    // Buttons unchecked first, so that checking one is never undone by its group.
    for (const ControlState &s : d->controls)
        if (auto *b = qobject_cast<QAbstractButton *>(s.w.data()); b && !s.checked) setChecked(b, false);
    // Say radio A was captured checked and B is checked now. B is unchecked with exclusivity
    // lifted, then A is checked with nothing left to undo. write() never touches a button's check,
    // so these passes alone set it.
    for (const ControlState &s : d->controls)
        if (auto *b = qobject_cast<QAbstractButton *>(s.w.data()); b && s.checked) setChecked(b, true);
    for (const ControlState &s : d->controls)
        if (s.w) write(s);
    for (const ActionState &s : d->actions) {
        if (!s.a) continue;
        const QSignalBlocker calada(s.a.data());
        s.a->setEnabled(s.enabled);
        s.a->setChecked(s.checked);
        s.a->setVisible(s.visible);
        if (s.a->text() != s.text) s.a->setText(s.text);
    }
    // Signals come back before the scroll bars move, so each scroll area follows its bars'
    // valueChanged.
    quiet.clear();
    if (QWidget *f = window->focusWidget()) f->clearFocus();
    // Every scroll area found now is reset, including those made after the capture.
    for (QAbstractScrollArea *area : window->findChildren<QAbstractScrollArea *>()) {
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
    }
}

}  // namespace qv
