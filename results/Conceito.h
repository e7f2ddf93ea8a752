#pragma once
// The outcome editor: one row of `Situacao` (the student shown in the student window, a typed
// year) shown and corrected.
#include "platform/windows/Forms.h"

#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

class Conceito : public qv::FormWindow {
    Q_OBJECT
public:
    Conceito();
    bool formLoad() override;

public slots:
    void cmdConf_Click();
    void cmdGrava_Click();

private:
    struct Chave {
        int rm;
        int ano;
    };
    void esquece();

    QLineEdit *txtAno;
    QPushButton *cmdConf;
    QGroupBox *fraDados;
    QLineEdit *txtSituacao, *txtMotivo;
    QPushButton *cmdGrava;
    // The row found by the last search; "Gravar" writes only to it.
    std::optional<Chave> m_linha;
};
