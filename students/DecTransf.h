#pragma once
// The transfer of the student shown in the student window: prints the transfer declaration when
// wanted, records the transfer and marks the student as transferred in the student window.
#include "platform/windows/Forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

class DecTransf : public qv::FormWindow {
    Q_OBJECT
public:
    DecTransf();
    bool formLoad() override;

    // The article that goes between "Estado " and a state's name ("de", "do", "da").
    static QString artigo(const QString &sigla);
    static QString matricula(const QString &serie, const QString &curso);

public slots:
    void cmdConf_Click();

private:
    bool imprimeDeclaracao();

    QLineEdit *txtSerie, *txtCurso, *txtMotivo, *txtData;
    QPushButton *cmdConf;
    QLabel *imgLogo;
};
