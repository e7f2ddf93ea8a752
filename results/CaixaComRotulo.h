#pragma once
// A text box under its caption, as the results windows lay out their year, band and outcome boxes.
#include <QString>

class QLineEdit;
class QWidget;

// The caption's top-left at (x, y); the box, named `nome`, just below it.
QLineEdit *caixaComRotulo(QWidget *pai, const QString &nome, const QString &rotulo, int x, int y, int largura);
