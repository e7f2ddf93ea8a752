/*
 * Builds the about window's widgets once in the constructor and fills their texts each time the
 * window loads. The title comes from the executable's name in proper case, the version from its
 * major and minor numbers, and the logo from a picture file when one is found. The OK button ends
 * the window through unload, and activation gives OK the keyboard focus.
 */
#include "shell/Sobre.h"

#include "platform/basics/Environment.h"
#include "platform/windows/FormHelpers.h"
#include "platform/basics/Text.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Sobre::Sobre() {
    setObjectName(QStringLiteral("Sobre"));
    setWindowTitle(QStringLiteral("Sobre"));

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont grande = lblTitle->font();
    grande.setPointSize(14);
    grande.setBold(true);
    lblTitle->setFont(grande);
    Label2 = new QLabel(QStringLiteral("Sistema Quorvantis"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    lblVersao = new QLabel(this);
    lblVersao->setObjectName(QStringLiteral("lblVersao"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    connect(cmdOK, &QPushButton::clicked, this, &Sobre::cmdOk_Click);

    auto *quadro = new QFrame(this);
    quadro->setObjectName(QStringLiteral("Frame1"));
    quadro->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // Makes the sunken horizontal rules placed above and below the framed box.
    auto linha = [this](const QString &nome) {
        auto *l = new QFrame(this);
        l->setObjectName(nome);
        l->setFrameShape(QFrame::HLine);
        l->setFrameShadow(QFrame::Sunken);
        return l;
    };

    auto *dentro = new QGridLayout(quadro);
    // The icon spans the three text rows in column 0; column 1 stretches, so the texts take any
    // extra width.
    dentro->addWidget(picIcon, 0, 0, 3, 1, Qt::AlignTop);
    dentro->addWidget(lblTitle, 0, 1);
    dentro->addWidget(Label2, 1, 1);
    dentro->addWidget(lblVersao, 2, 1);
    dentro->setColumnStretch(1, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(linha(QStringLiteral("Line1")));
    layout->addWidget(quadro);
    layout->addWidget(linha(QStringLiteral("Line2")));
    layout->addLayout(botoes);
    setMinimumWidth(360);
}

bool Sobre::formLoad() {
    // Twips are turned into pixels by (t + 7) / 15, so this is (233, 200): 3507 / 15 = 233 and
    // 3007 / 15 = 200.
    move(twips(3500), twips(3000));
    setWindowTitle(QStringLiteral("Sobre"));
    lblTitle->setText(QStringLiteral("Sistema ") + qv::properCase(qv::executableName()));
    // With major 2 and minor 5 this reads " Versão 2.5", keeping the leading space.
    lblVersao->setText(
        QStringLiteral(" Versão %1.%2").arg(qv::versionMajor()).arg(qv::versionMinor()));
    const QImage icone = qv::Pictures::image(QStringLiteral("logo.gif"));
    // When the logo is missing, the label stays empty instead of getting a null pixmap.
    if (!icone.isNull()) picIcon->setPixmap(QPixmap::fromImage(icone));
    return true;
}

void Sobre::formActivate() { cmdOK->setFocus(Qt::OtherFocusReason); }

void Sobre::cmdOk_Click() { unload(); }

QV_REGISTER_FORM(Sobre)
