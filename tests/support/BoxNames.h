#pragma once
// The names a window's data controls give its bound boxes in messages.
#include "platform/windows/DataControl.h"
#include "platform/windows/DataControlSeam.h"

#include <QSet>
#include <QStringList>

namespace qvtest {

// Every box name of the window's data controls, and those given to more than one box.
struct BoxNames {
    QSet<QString> all;
    QStringList repeated;
};

inline BoxNames boxNames(const QWidget *window) {
    BoxNames names;
    for (const qv::DataControl *dc : qv::DataControlSeam::controlsOf(window))
        for (const auto &b : dc->bindings()) {
            if (names.all.contains(b->captionText())) names.repeated.append(b->captionText());
            names.all.insert(b->captionText());
        }
    return names;
}

}  // namespace qvtest
