#pragma once
// The function keys of the transcript's entry windows, shown before the transcript window.
#include "platform/windows/Forms.h"

class FuncObs : public qv::FormWindow {
    Q_OBJECT
public:
    FuncObs();
};
