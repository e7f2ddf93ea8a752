#pragma once
// The subjects register: name, short name (the key of the class workloads), the failing rules,
// the teaching levels, the transcript block and the order on the transcript and report cards.
#include "registers/RegisterWindow.h"

class Disciplinas : public RegisterWindow {
    Q_OBJECT
public:
    Disciplinas();
    bool formLoad() override;
    void formActivate() override;
    bool formUnload() override;

    void chkBase_Click();
    void chkDiver_Click();

protected:
    qv::RecordsetPtr &registros() override { return Padrao::rsDisciplinas; }
    bool &inclusao() override { return NovaDisciplina; }
    void aoIncluir() override;

private:
    bool NovaDisciplina = false;
    QLineEdit *txtNomeAbrev = nullptr;
    QLineEdit *txtSeq = nullptr;
    QCheckBox *chkNota = nullptr;
    QCheckBox *chkFalta = nullptr;
    QCheckBox *chkFundamental = nullptr;
    QCheckBox *chkMedio = nullptr;
    QCheckBox *chkBase = nullptr;
    QCheckBox *chkDiver = nullptr;
};
