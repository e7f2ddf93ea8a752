#pragma once
// The school record: the one Empresa row, saved whenever the window closes.
#include "platform/Forms.h"

#include <QList>

class QLabel;
class QLineEdit;

class Empresa : public qv::FormWindow {
    Q_OBJECT
public:
    Empresa();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

private:
    struct Campo {
        const char *campo;  // field of Empresa
        QLineEdit *caixa;
        bool nomeProprio;  // stored in proper case
    };
    QList<Campo> m_campos;
    QLabel *Image1;
};
