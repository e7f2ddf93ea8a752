#pragma once
// Printing a student list as the office does: the window opened, its boxes set, "Imprime" pressed.
#include "support/Janelas.h"

#include <functional>

namespace qvtest {

// Returns whether the window stayed open afterwards.
inline bool imprimeLista(const QString &janela, const std::function<void(qv::FormWindow *)> &antes = {}) {
    bool aberta = true;
    abre(janela, [&](qv::FormWindow *w) {
        if (antes) antes(w);
        botao(w, QStringLiteral("cmdImprime"))->click();
        aberta = w->isVisible();
    });
    return aberta;
}

}  // namespace qvtest
