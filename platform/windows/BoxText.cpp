// What a box of any window takes from the keyboard, the clipboard or the program: only what can
// be seen and stored, and never part of a character (see Forms.h, guardBoxText).
#include "platform/windows/Forms.h"

#include "platform/basics/Text.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QValidator>

namespace qv {

namespace {

// Sits before the box's own validator, if it had one, and hands it the cleaned text, composed
// (NFC), so a name pasted with its accents as separate marks is stored as one typed. A box's
// length limit is applied before any validator sees the text; insertions it would cut are taken
// before it (WholeInsertions, below), and half an emoji that still arrives goes here.
class VisibleTextValidator : public QValidator {
public:
    VisibleTextValidator(const QValidator *own, QObject *parent) : QValidator(parent), m_own(own) {}

    State validate(QString &input, int &pos) const override {
        input = visibleText(input, &pos);
        const QString composed = input.normalized(QString::NormalizationForm_C);
        if (composed != input) {
            pos = qMin(int(input.left(pos).normalized(QString::NormalizationForm_C).size()), int(composed.size()));
            input = composed;
        }
        return m_own ? m_own->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override {
        if (m_own) m_own->fixup(input);
    }

private:
    QPointer<const QValidator> m_own;
};

// Puts `text` into the box at its cursor (over its selection) as insertIntoBox fits it to the
// box's limit, as one edit of the box: its undo, its signals and its validators as for a typing.
void insertWhole(QLineEdit *box, const QString &text, bool pasted) {
    const QString now = box->text();
    const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
    const int end = box->hasSelectedText() ? box->selectionEnd() : start;
    const BoxEdit edit = insertIntoBox(now.left(start), text, now.mid(end), box->maxLength(), pasted);
    qsizetype same = 0;
    const qsizetype shorter = qMin(now.size(), edit.text.size());
    while (same < shorter && now[same] == edit.text[same]) ++same;
    qsizetype sameEnd = 0;
    while (sameEnd < shorter - same && now[now.size() - 1 - sameEnd] == edit.text[edit.text.size() - 1 - sameEnd])
        ++sameEnd;
    const int replaced = int(now.size() - same - sameEnd);
    if (replaced > 0) box->setSelection(int(same), replaced);
    else box->setCursorPosition(int(same));
    box->insert(edit.text.mid(same, edit.text.size() - same - sameEnd));
    if (box->text() == edit.text) box->setCursorPosition(edit.cursor);
}

void pasteInto(QLineEdit *box, QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (!text.isEmpty() || box->hasSelectedText()) insertWhole(box, text, true);
}

// The "Colar" of a box's own menu: Qt names it by its text alone ("&Paste" in its translation,
// then a tab and the keys).
QAction *pasteAction(const QMenu *menu) {
    const QString colar = QLineEdit::tr("&Paste");
    for (QAction *a : menu->actions())
        if (a->text().section(QLatin1Char('\t'), 0, 0) == colar) return a;
    return nullptr;
}

// Whether a key would type its text into the box (the keys Qt's boxes take as text).
bool typesText(const QKeyEvent *ke) {
    const QString text = ke->text();
    if (text.isEmpty()) return false;
    const QChar c = text.front();
    if (c.category() == QChar::Other_Format) return true;
    const Qt::KeyboardModifiers m = ke->modifiers() & ~Qt::KeypadModifier;
    if (m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier)) return false;
    return c.isPrint() || c.category() == QChar::Other_PrivateUse ||
           (c.isHighSurrogate() && text.size() > 1 && text[1].isLowSurrogate());
}

// A box's limit counts UTF-16 units and Qt cuts an insertion there, inside a character if it
// falls so: a flag's second half, a skin tone, an accent typed or pasted as a mark of its own.
// Every paste, and each typed text that would not fit as it is, is put in by insertWhole instead,
// which keeps each character whole or leaves it out whole.
class WholeInsertions : public QObject {
public:
    static WholeInsertions *instance() {
        static auto *filter = new WholeInsertions;
        return filter;
    }

    bool eventFilter(QObject *obj, QEvent *e) override {
        auto *box = qobject_cast<QLineEdit *>(obj);
        if (!box || box->isReadOnly() || !box->inputMask().isEmpty() || !box->isEnabled()) return false;
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto *ke = static_cast<QKeyEvent *>(e);
            if (ke->matches(QKeySequence::Paste)) {
                const bool selection = ke->key() == Qt::Key_Insert &&
                                       ke->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
                pasteInto(box, selection ? QClipboard::Selection : QClipboard::Clipboard);
                return true;
            }
            if (!typesText(ke)) return false;
            const int kept = int(box->text().size() - box->selectedText().size());
            if (kept + ke->text().size() <= box->maxLength()) return false;
            insertWhole(box, ke->text(), false);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The X selection pasted with the middle button.
            auto *me = static_cast<QMouseEvent *>(e);
            if (me->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection()) return false;
            box->deselect();
            pasteInto(box, QClipboard::Selection);
            return true;
        }
        case QEvent::ContextMenu: {
            if (box->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
            QMenu *menu = box->createStandardContextMenu();
            if (!menu) return false;
            if (QAction *colar = pasteAction(menu)) {
                disconnect(colar, &QAction::triggered, box, nullptr);
                connect(colar, &QAction::triggered, box, [box] { pasteInto(box, QClipboard::Clipboard); });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent *>(e)->globalPos());
            return true;
        }
        case QEvent::Drop: {
            // Text dragged from elsewhere; a move inside the box is the box's own.
            auto *de = static_cast<QDropEvent *>(e);
            if (de->source() == box || !de->mimeData()->hasText()) return false;
            box->deselect();
            box->setCursorPosition(box->cursorPositionAt(de->position().toPoint()));
            de->acceptProposedAction();
            insertWhole(box, de->mimeData()->text(), true);
            // The box hides the drop's place marker as when the drag leaves it.
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(box, &leave);
            return true;
        }
        default:
            return false;
        }
    }
};

}  // namespace

void guardBoxText(QLineEdit *box) {
    if (!box || dynamic_cast<const VisibleTextValidator *>(box->validator())) return;
    // A number or date box of Qt's own keeps its own rules (it takes digits only).
    if (qobject_cast<QAbstractSpinBox *>(box->parentWidget())) return;
    box->setValidator(new VisibleTextValidator(box->validator(), box));
    box->installEventFilter(WholeInsertions::instance());
    // What the program put into it before it was first shown.
    const QString visible = visibleText(box->text()).normalized(QString::NormalizationForm_C);
    if (visible != box->text()) box->setText(visible);
}

}  // namespace qv
