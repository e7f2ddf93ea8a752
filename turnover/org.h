#pragma once
// Rewrites every roll number with two digits ("7" becomes "07"), keeping its value and class.
#include "platform/windows/Forms.h"

class QLabel;
class QProgressBar;
class QPushButton;

class org : public qv::FormWindow {
    Q_OBJECT
public:
    org();

public slots:
    void Command1_Click();

private:
    QPushButton *Command1;
    QLabel *Label1;
    QProgressBar *barra;
};
