#pragma once
// Small helpers the windows share for their boxes: a field shown in a box, a typed whole number
// read back, a box limited to digits, and the window designs' measures in twips.
#include <QVariant>

class QLineEdit;

// Twips (1/1440 inch) of the window designs to pixels at 96 dots per inch (15 twips a pixel),
// to the nearest pixel, so a measure that is no whole number of pixels (100, 700, 10600) lands
// within half a pixel of its design. Pictures are measured the same way: 870 twips are 58 pixels.
constexpr int twips(int t) { return t >= 0 ? (t + 7) / 15 : -((-t + 7) / 15); }

// A field into a box: Null leaves the box as it is; a date shows in the short form; the box's
// length limit cuts a longer text.
void mostraTexto(QLineEdit *caixa, const QVariant &valor);
// A yes/no field as a check box shows it: Null is not ticked.
bool marcado(const QVariant &valor);
// The whole number typed in a box (a fraction to the nearest, a half to the even one); Null when
// the box is empty.
QVariant numeroDaCaixa(const QLineEdit *caixa);
// Limits a box to digits.
void aceitaSoDigitos(QLineEdit *caixa);
