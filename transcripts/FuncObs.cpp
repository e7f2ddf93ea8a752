/*
 * Builds a help dialog listing the entry windows' keys as three bulleted labels, named Label1 to
 * Label3, in a "Funções" group, all in one bold serif font. Its Confirma button unloads the dialog
 * rather than hiding it.
 */
#include "transcripts/FuncObs.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QV_REGISTER_FORM(FuncObs)

FuncObs::FuncObs() {
    setWindowTitle(QStringLiteral(" - Teclas de Funções"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont fonte(QStringLiteral("MS Serif"));
    fonte.setPointSizeF(9.75);
    fonte.setBold(true);
    setFont(fonte);
    auto *quadro = new QGroupBox(QStringLiteral("Funções"), this);
    auto *linhas = new QVBoxLayout(quadro);
    int n = 0;
    for (const QString &t :
         {QStringLiteral("Tecle F2 - Para Inserir Decretos ou Resoluções no anverso do Histórico."),
          QStringLiteral("Tecle F10 - Para Inserir Observações no verso do Histórico."),
          QStringLiteral("Tecle Alt + 166 - Para Inserir ª nas séries.")}) {
        auto *l = new QLabel(QStringLiteral("\u2022 ") + t, quadro);
        // The names come from the pre-incremented counter, so they run from 1.
        l->setObjectName(QStringLiteral("Label%1").arg(++n));
        linhas->addWidget(l);
    }
    auto *cmdConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(quadro);
    layout->addWidget(cmdConfirma, 0, Qt::AlignHCenter);
    // Nothing in this dialog needs to outlast the click, so it is unloaded, not hidden.
    connect(cmdConfirma, &QPushButton::clicked, this, [this] { unload(); });
}
