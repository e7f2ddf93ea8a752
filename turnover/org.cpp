/*
 * A one-button form that runs PlanoTurmas::organizaNumOrdem on the database, showing progress in a
 * bar, and then closes itself. The database is opened on a press when it is not already open. On a
 * qv::Error the label is hidden, a message says nothing was altered, and the form stays open.
 */
#include "turnover/org.h"

#include "common/Padrao.h"
#include "turnover/PlanoTurmas.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

org::org() {
    setWindowTitle(QStringLiteral(" organiza números de ordem"));
    Command1 = new QPushButton(QStringLiteral("Executar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setDefault(true);
    Label1 = new QLabel(QStringLiteral("Processando....."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);
    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    // A placeholder range until the first progress call reports the total.
    barra->setRange(0, 1);
    barra->setValue(0);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(barra);
    layout->addWidget(Command1, 0, Qt::AlignHCenter);
    connect(Command1, &QPushButton::clicked, this, &org::Command1_Click);
}

void org::Command1_Click() {
    if (!Banco || !Banco->isOpen()) AbreBanco();
    if (!Banco) return;
    try {
        qv::WaitCursor ampulheta;
        Label1->setVisible(true);
        // Draws the label now, before the long call blocks the event loop.
        Label1->repaint();
        PlanoTurmas::organizaNumOrdem(*Banco, [this](int feitos, int total) {
            // The range is reset only when the total changes. With a total of 40 the maximum is
            // 41, so 40 done shows 40 of 41.
            if (barra->maximum() != total + 1) barra->setRange(0, total + 1);
            barra->setValue(feitos);
        });
    } catch (const qv::Error &e) {
        Label1->setVisible(false);
        MsgBox(QStringLiteral("Os números de ordem não foram organizados; nada foi alterado.\n") + e.description(),
               qv::mb::Critical);
        return;
    }
    MsgBox(QStringLiteral("Fim da Organização."));
    unload();
}

QV_REGISTER_FORM(org)
