#pragma once
// The printed list of the students of a range of classes, class by class in roll-number order,
// through the work table RelTurmas.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <QHash>

class QComboBox;
class QPushButton;

class RelAluTurmas : public qv::FormWindow {
    Q_OBJECT
public:
    RelAluTurmas();
    bool formLoad() override;

public slots:
    void cmdImprime_Click();

private:
    void Cabec();
    void copia();
    void imprime(qv::Recordset &rsRelTurmas);
    void limpaTabela();

    QComboBox *cboTurmaInicial, *cboTurmaFinal;
    QPushButton *cmdImprime;
    QString TurmaAnterior;
    struct Linha {
        QString nome, situacao;
    };
    QHash<int, Linha> m_alunos;   // by RM, the students copied

};
