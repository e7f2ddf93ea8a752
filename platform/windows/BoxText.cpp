// What a box of any window takes from the keyboard, the clipboard or the program: only what can
// be seen and stored (see Forms.h, guardBoxText).
#include "platform/windows/Forms.h"

#include "platform/basics/Text.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace qv {

namespace {

// Sits before the box's own validator, if it had one, and hands it the cleaned text. A box's
// length limit is applied before any validator sees the text: an emoji typed or pasted at the
// limit arrives as its first half alone, which goes here, so the box keeps its text as it was.
class VisibleTextValidator : public QValidator {
public:
    VisibleTextValidator(const QValidator *own, QObject *parent) : QValidator(parent), m_own(own) {}

    State validate(QString &input, int &pos) const override {
        input = visibleText(input, &pos);
        return m_own ? m_own->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override {
        if (m_own) m_own->fixup(input);
    }

private:
    QPointer<const QValidator> m_own;
};

}  // namespace

void guardBoxText(QLineEdit *box) {
    if (!box || dynamic_cast<const VisibleTextValidator *>(box->validator())) return;
    // A number or date box of Qt's own keeps its own rules (it takes digits only).
    if (qobject_cast<QAbstractSpinBox *>(box->parentWidget())) return;
    box->setValidator(new VisibleTextValidator(box->validator(), box));
    // What the program put into it before it was first shown.
    const QString visible = visibleText(box->text());
    if (visible != box->text()) box->setText(visible);
}

}  // namespace qv
