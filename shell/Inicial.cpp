/*
 * Shows the splash, frameless and centred on the primary screen. formLoad opens the database and
 * the Empresa table, then fills in the product name, the version, the school's name in capitals
 * and a greeting for the shared Usuario. After that it starts two timers. Timer2 lengthens the
 * read-only progress box, and Timer1 fires once after six seconds. It stops both timers, unloads
 * the splash and shows the main window through Principal::mostra.
 */
#include "shell/Inicial.h"

#include "common/Padrao.h"
#include "shell/Principal.h"

#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

using namespace Padrao;

Inicial::Inicial() {
    setObjectName(QStringLiteral("Inicial"));
    setWindowTitle(QString());
    setWindowFlag(Qt::FramelessWindowHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xf4, 0xf1, 0xe6));
    setPalette(p);

    // Makes a named label with its own point size and weight, parented to the window so the form
    // owns it.
    auto rotulo = [this](const QString &nome, const QString &texto, int pontos, bool negrito) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(nome);
        QFont f = l->font();
        f.setPointSize(pontos);
        f.setBold(negrito);
        l->setFont(f);
        return l;
    };
    lblProduto = rotulo(QStringLiteral("lblProduto"), QString(), 18, true);
    // The label's text is the prefix that formLoad appends the version numbers to.
    lblVersao = rotulo(QStringLiteral("lblVersão"), QStringLiteral("Versão"), 10, false);
    lblEmpresa = rotulo(QStringLiteral("lblEmpresa"), QString(), 12, true);
    lblUsuario = rotulo(QStringLiteral("lblUsuario"), QString(), 10, false);
    // Hidden until formLoad has a user to greet.
    lblUsuario->setVisible(false);
    lblWarning = rotulo(QStringLiteral("lblWarning"), QStringLiteral("Aguarde...."), 9, false);

    txtCarga = new QLineEdit(this);
    txtCarga->setObjectName(QStringLiteral("txtCarga"));
    txtCarga->setReadOnly(true);
    txtCarga->setFocusPolicy(Qt::NoFocus);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // At 6000 ms against Timer2's 25 ms, the box gets about 240 ticks, roughly 480 characters,
    // before the splash closes.
    Timer1->setInterval(6000);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(25);
    connect(Timer1, &QTimer::timeout, this, &Inicial::Timer1_Timer);
    connect(Timer2, &QTimer::timeout, this, &Inicial::Timer2_Timer);

    auto *topo = new QHBoxLayout;
    topo->addWidget(Image1, 0, Qt::AlignTop);
    auto *textos = new QVBoxLayout;
    textos->addWidget(lblProduto);
    textos->addWidget(lblVersao);
    textos->addSpacing(12);
    textos->addWidget(lblEmpresa);
    textos->addWidget(lblUsuario);
    topo->addLayout(textos, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addLayout(topo);
    layout->addStretch();
    layout->addWidget(lblWarning);
    layout->addWidget(txtCarga);
    // The size is fixed before moving, so rect() already has its final size when centring: 480×260
    // gives a centre of (239,129).
    setFixedSize(480, 260);
    if (QScreen *tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
}

QString Inicial::saudacao(const QTime &hora) {
    const QTime t(hora.hour(), hora.minute(), hora.second());
    // Given 11:59:59 this returns "Bom dia", 12:00:00 returns "Boa tarde" and 18:00:00 returns
    // "Boa noite".
    if (t < QTime(12, 0, 0)) return QStringLiteral("Bom dia");
    if (t < QTime(18, 0, 0)) return QStringLiteral("Boa tarde");
    return QStringLiteral("Boa noite");
}

bool Inicial::formLoad() {
    AbreBanco();
    // Whether the table opened is kept in TabelaAberta.
    TabelaAberta = AbreTabela(rsEmpresa, QStringLiteral("Empresa"), 3);
    {
        // The wait cursor lasts only for this block and goes back when ampulheta leaves scope.
        qv::WaitCursor ampulheta;
        lblProduto->setText(QStringLiteral("Sistema Quorvantis"));
        lblVersao->setText(QStringLiteral("%1 %2.%3")
                               .arg(lblVersao->text())
                               .arg(qv::versionMajor())
                               .arg(qv::versionMinor()));
        QString escola;
        try {
            // With no current row, escola stays empty and the school label is blank.
            if (rsEmpresa && rsEmpresa->isOpen() && !rsEmpresa->noCurrent())
                escola = rsEmpresa->value(QStringLiteral("Nome")).toString();
        } catch (const qv::Error &) {
            // Without the school record the splash still greets.
        }
        lblEmpresa->setText(escola.toUpper());
        QString nome = Usuario;
        while (nome.endsWith(QLatin1Char(' '))) nome.chop(1);
        lblUsuario->setVisible(true);
        lblUsuario->setText(saudacao(qv::Clock::time()) + QLatin1Char(' ') + nome +
                            QStringLiteral(" bem-vindo(a)."));
    }
    const QImage icone = qv::Pictures::image(QStringLiteral("logo.gif"));
    if (!icone.isNull()) Image1->setPixmap(QPixmap::fromImage(icone));
    // The timers start only after every label is filled.
    Timer1->start();
    Timer2->start();
    return true;
}

// Each tick adds two characters; only Timer1 stopping it ends the growth.
void Inicial::Timer2_Timer() { txtCarga->setText(txtCarga->text() + QStringLiteral("@@")); }

void Inicial::Timer1_Timer() {
    // Both timers are stopped before the unload, so no tick reaches a window that has closed.
    Timer1->stop();
    Timer2->stop();
    unload();
    Principal::mostra();
}

QV_REGISTER_FORM(Inicial)
