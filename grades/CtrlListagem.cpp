/*
 * Asks whether the listing should go on and leaves the answer in Resposta: 1 for "Sim", 0 for
 * "Não" or Esc. The caller reads Resposta after the window has unloaded.
 */
#include "grades/CtrlListagem.h"

#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "platform/windows/FormHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(CtrlListagem)

CtrlListagem::CtrlListagem() {
    setWindowTitle(QStringLiteral("- Controle listagem"));
    auto *raiz = new QVBoxLayout(this);
    auto *Label1 = new QLabel(QStringLiteral("Continuar listando?"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(Caixas::negrito(QStringLiteral("MS Serif"), 13.5));
    QPalette azul = Label1->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    Label1->setPalette(azul);
    raiz->addWidget(Label1, 0, Qt::AlignCenter);
    auto *cmdOk = new QPushButton(QStringLiteral("Sim"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    auto *Command1 = new QPushButton(QStringLiteral("Não"));
    Command1->setObjectName(QStringLiteral("Command1"));
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdOk);
    botoes->addWidget(Command1);
    raiz->addLayout(botoes);
    // Esc clicks "Não", so leaving by key gives the same answer 0 and the same beep as the button.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, Command1, &QPushButton::click);
    connect(cmdOk, &QPushButton::clicked, this, &CtrlListagem::cmdOk_Click);
    connect(Command1, &QPushButton::clicked, this, &CtrlListagem::Command1_Click);
}

bool CtrlListagem::formLoad() {
    // Set before the window shows, so the answer defaults to continuing; only Command1_Click
    // changes it, and "Sim" just closes.
    Resposta = 1;
    return true;
}

void CtrlListagem::cmdOk_Click() { unload(); }

void CtrlListagem::Command1_Click() {
    Resposta = 0;
    qv::beep();
    unload();
}
