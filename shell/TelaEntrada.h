#pragma once
// The entry window: the entry picture, and the login over it.
#include "platform/windows/Forms.h"

class QLabel;

class TelaEntrada : public qv::FormWindow {
    Q_OBJECT
public:
    TelaEntrada();
    bool formLoad() override;
    void formActivate() override;

private:
    QLabel *imgLogo1;
    bool m_loginMostrado = false;
};
