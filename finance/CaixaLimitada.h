#pragma once
// A box whose length limit stops typing only: what the program puts into it (an amount
// formatted on leaving it, a stored value shown) is shown whole.
class QLineEdit;

void limitaDigitacao(QLineEdit *caixa, int caracteres);
