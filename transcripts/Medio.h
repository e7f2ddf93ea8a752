#pragma once
// The two transcript windows of the Ensino Médio: layouts to type into, which nothing reads,
// prints or keeps (closing them discards what was typed).
#include "platform/windows/Forms.h"

class Histo1Medio : public qv::FormWindow {
    Q_OBJECT
public:
    Histo1Medio();
};

class Histo2Medio : public qv::FormWindow {
    Q_OBJECT
public:
    Histo2Medio();
};
