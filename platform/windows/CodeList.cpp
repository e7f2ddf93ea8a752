#include "platform/windows/CodeList.h"

#include "platform/windows/Forms.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

namespace qv {

namespace {

class CodeListKeys : public QObject {
public:
    explicit CodeListKeys(QComboBox *combo) : QObject(combo), m_combo(combo) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        Q_UNUSED(watched);
        if (event->type() == QEvent::FocusIn) m_startOver = true;
        if (event->type() != QEvent::KeyPress) return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        if (typed.isEmpty() || !typed.at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;   // editing and moving keys, shortcuts: the box's own
        QLineEdit *line = m_combo->lineEdit();
        if (!line) return false;
        // What was typed so far: the text before the cursor, or before the completed rest.
        const int cursor = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
        const QString before = m_startOver ? QString() : line->text().left(cursor);
        if (!complete(before + typed) && !complete(typed)) refuse(before + typed);
        return true;
    }

private:
    // A refused key says why beside the box, not with a beep alone.
    void refuse(const QString &typed) {
        beep();
        QToolTip::showText(m_combo->mapToGlobal(QPoint(0, m_combo->height())),
                           QStringLiteral("Nenhum item da lista começa com \"%1\": escolha um item da lista "
                                          "(Alt+Seta para baixo a abre) ou deixe a caixa vazia.").arg(typed.toUpper()),
                           m_combo);
    }

    bool complete(const QString &start) {
        QLineEdit *line = m_combo->lineEdit();
        for (int i = 0; i < m_combo->count(); ++i) {
            const QString item = m_combo->itemText(i);
            if (!item.startsWith(start, Qt::CaseInsensitive) || item.size() > line->maxLength()) continue;
            m_combo->setCurrentIndex(i);
            line->setText(item);
            line->setSelection(item.size(), start.size() - item.size());   // the rest, cursor after the typed
            m_startOver = false;
            return true;
        }
        return false;
    }

    QComboBox *m_combo;
    bool m_startOver = true;   // the box has just got the focus: the first key starts over
};

}  // namespace

void acceptOnlyListItems(QComboBox *combo, int length) {
    if (!combo) return;
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr);   // the keys below complete; a second completion would fight them
    if (length <= 0)
        for (int i = 0; i < combo->count(); ++i) length = qMax(length, int(combo->itemText(i).size()));
    if (length > 0) combo->lineEdit()->setMaxLength(length);
    auto *keys = new CodeListKeys(combo);
    combo->installEventFilter(keys);
    combo->lineEdit()->installEventFilter(keys);
}

QString listItemOf(const QComboBox *combo) {
    const QString text = combo ? combo->currentText().trimmed() : QString();
    if (text.isEmpty()) return QStringLiteral("");
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i).trimmed().compare(text, Qt::CaseInsensitive) == 0) return combo->itemText(i);
    return QString();
}

QString codeListRefusal(const QComboBox *combo, const QString &caption) {
    if (!listItemOf(combo).isNull()) return QString();
    return QStringLiteral("Valor inválido em \"%1\": %2 (aceita um item da lista ou a caixa vazia)")
        .arg(caption, combo->currentText());
}

}  // namespace qv
