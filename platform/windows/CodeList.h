#pragma once
// A combo box that offers a list of codes (states, sexes, classes, installments) and takes only
// an item of it or nothing. Typing picks the item: each key continues what was typed since the
// box got the focus when an item begins so, otherwise starts it over with that key; the item is
// completed, its untyped rest selected so the next key replaces it. A key no item allows is
// refused with a beep and a tip beside the box saying why; the text stays an item (or its
// beginning). Whatever else reaches the
// box (pasted, an item's beginning left) is refused when read, by codeListRefusal.
#include <QString>

class QComboBox;

namespace qv {

// Makes `combo` editable under the rule above; `length` limits its text (its field's length;
// 0: the longest item).
void acceptOnlyListItems(QComboBox *combo, int length = 0);
// The item of the combo's list its text names (any case), the empty text for an empty box, or a
// null QString when the text names no item.
QString listItemOf(const QComboBox *combo);
// The message for a box whose text names no item ("Valor inválido em \"UF\": ACMG (aceita um item
// da lista ou a caixa vazia)"); empty when the text is accepted.
QString codeListRefusal(const QComboBox *combo, const QString &caption);

}  // namespace qv
