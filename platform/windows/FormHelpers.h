#pragma once
// Small helpers the windows share for their boxes: a typed whole number read back, a box limited
// to digits, and the window designs' measures in twips. Boxes bound to a record's columns use the
// data control (platform/windows/DataControl.h).
#include <QVariant>

class QComboBox;
class QLineEdit;

// Twips (1/1440 inch) of the window designs to pixels at 96 dots per inch (15 twips a pixel),
// to the nearest pixel, so a measure that is no whole number of pixels (100, 700, 10600) lands
// within half a pixel of its design. Pictures are measured the same way: 870 twips are 58 pixels.
constexpr int twips(int t) { return t >= 0 ? (t + 7) / 15 : -((-t + 7) / 15); }

// The whole number typed in a box (a fraction to the nearest, a half to the even one); Null when
// the box is empty.
QVariant numeroDaCaixa(const QLineEdit *caixa);
// Limits a box to digits.
void aceitaSoDigitos(QLineEdit *caixa);
// A date box: room for a four-digit year (as wide as its digits), and a date typed with two
// ("12/03/14", read as 1930 to 2029) shown with four once the box is left ("12/03/2014"), as the
// papers print it.
void aceitaData(QLineEdit *caixa);
// A money box: its amount stands at the right, and an amount typed is shown with its thousands
// marks and cents once the box is left ("1234,5" -> "1.234,50"); text that is no amount stays as
// typed, for the check that refuses it.
void aceitaDinheiro(QLineEdit *caixa);
// What aceitaDinheiro does when the box is left, for a window that decides itself when.
void mostraDinheiro(QLineEdit *caixa);
// A list box showing no choice: no item selected and, when it takes typed text, its text empty.
// Its listeners are not told: nobody chose anything.
void semEscolha(QComboBox *caixa);
