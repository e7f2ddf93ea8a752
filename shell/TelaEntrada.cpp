#include "shell/TelaEntrada.h"

#include "platform/basics/Environment.h"
#include "platform/windows/FormHelpers.h"

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

TelaEntrada::TelaEntrada() {
    setObjectName(QStringLiteral("TelaEntrada"));
    setWindowTitle(QString());
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xe8, 0xee, 0xf4));
    setPalette(p);
    // Wide enough for the delivered picture to sit in the middle at its own place.
    setFixedSize(twips(15210), twips(6000));

    imgLogo1 = new QLabel(this);
    imgLogo1->setObjectName(QStringLiteral("imgLogo1"));
    imgLogo1->setToolTip(QStringLiteral("Logotipo do Colégio"));
    imgLogo1->move(twips(120), twips(120));

    if (QScreen *tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        move(area.center() - rect().center());
    }
}

bool TelaEntrada::formLoad() {
    const QImage figura = qv::Pictures::image(QStringLiteral("TelaEntrada.gif"));
    imgLogo1->setPixmap(QPixmap::fromImage(figura));
    imgLogo1->adjustSize();
    // The delivered picture has its own place on the window.
    if (figura.height() == twips(4545)) imgLogo1->move(twips(4000), twips(700));
    return true;
}

void TelaEntrada::formActivate() {
    // The login leaves only by logging in (which unloads this window) or by ending the program,
    // so it is shown once.
    if (!loaded() || m_loginMostrado) return;
    m_loginMostrado = true;
    qv::Forms::showModal(QStringLiteral("Logon"));
}

QV_REGISTER_FORM(TelaEntrada)
