#pragma once
// The teacher card: one teacher at a time written over the blank card picture, browsed in name
// order and printed as the image of the window.
#include "platform/windows/DataControl.h"
#include "platform/windows/Forms.h"

#include <QList>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class RelProfessor : public qv::FormWindow {
    Q_OBJECT
public:
    explicit RelProfessor(QWidget *parent = nullptr);

    bool formLoad() override;       // Form_Load
    void formActivate() override;   // Form_Activate
    bool formUnload() override;

public slots:
    void cmdImprime_Click();
    // Runs before every move of the navigation bar; the card writes nothing back.
    void dtaProf_Validate();

private:
    enum class Movimento { Primeiro, Anterior, Proximo, Ultimo };
    void move(Movimento m);
    void mostraRegistro();
    void mostraPercentual();
    QLabel *dado(const QString &nome, int left, int top);

    QLabel *imgCadastro = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *lblEmp = nullptr;
    QFrame *Shape1 = nullptr;
    QLabel *lblNome = nullptr, *lblEstCivil = nullptr, *Label3 = nullptr, *lblRg = nullptr,
           *lblOrgExp = nullptr, *lblCpf = nullptr, *lblFone = nullptr, *lblCel = nullptr,
           *lblEnd = nullptr, *lblBairro = nullptr, *lblCep = nullptr, *lblCidade = nullptr,
           *lnlEmail = nullptr;
    QWidget *dtaProf = nullptr;
    QLabel *lblPerc = nullptr;
    QLabel *lblSimbol = nullptr;
    QPushButton *cmdImprime = nullptr;

    // The data control behind the navigation bar: its own connection, the teachers' table.
    qv::DataControl m_dados;
};
