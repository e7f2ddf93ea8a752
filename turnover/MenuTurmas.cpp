/*
 * The turnover module's main window. The menu bar opens the RemTurmas, LotesNTurmas and
 * Constituicao forms modally, runs the renumbering of the whole plan, or closes the window. A
 * clock box and the status bar panels show the time, the date and the lock keys. A one-second
 * timer refreshes the time and date, and formLoad calls it once so both are filled before the
 * first tick.
 */
#include "turnover/MenuTurmas.h"

#include "common/Padrao.h"
#include "platform/windows/LockKeys.h"
#include "turnover/PlanoTurmas.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

using namespace Padrao;

namespace {

// Adds a named action to the menu; an empty key sequence leaves it without a shortcut.
QAction *item(QMenu *menu, const QString &texto, const QString &nome, const QKeySequence &atalho = {}) {
    auto *a = menu->addAction(texto);
    a->setObjectName(nome);
    if (!atalho.isEmpty()) a->setShortcut(atalho);
    return a;
}

// Separators get object names too, like the menu items.
void traco(QMenu *menu, const QString &nome) { menu->addSeparator()->setObjectName(nome); }

}  // namespace

MenuTurmas::MenuTurmas() {
    setWindowTitle(QStringLiteral(" - Módulo Turmas "));

    auto *barra = new QMenuBar(this);
    auto *mnuOp = barra->addMenu(QStringLiteral("Operações"));
    mnuOp->setObjectName(QStringLiteral("mnuOp"));
    connect(item(mnuOp, QStringLiteral("Remanejamento &Geral"), QStringLiteral("mnuReman"), QKeySequence(Qt::CTRL | Qt::Key_G)),
            &QAction::triggered, this, &MenuTurmas::mnuReman_Click);
    traco(mnuOp, QStringLiteral("traco7"));
    connect(item(mnuOp, QStringLiteral("&Manutenção"), QStringLiteral("mnuManutencao"), QKeySequence(Qt::CTRL | Qt::Key_M)),
            &QAction::triggered, this, &MenuTurmas::mnuManutencao_Click);
    traco(mnuOp, QStringLiteral("traco8"));
    connect(item(mnuOp, QStringLiteral("Ordenar Remanejamento"), QStringLiteral("mnuOrdena")), &QAction::triggered, this,
            &MenuTurmas::mnuOrdena_Click);
    traco(mnuOp, QStringLiteral("trakk"));
    connect(item(mnuOp, QStringLiteral("Fechar"), QStringLiteral("fechar"), QKeySequence(Qt::Key_F4)), &QAction::triggered,
            this, &MenuTurmas::fechar_Click);
    auto *mnuFinal = barra->addMenu(QStringLiteral("Processo Final"));
    mnuFinal->setObjectName(QStringLiteral("mnuFinal"));
    connect(item(mnuFinal, QStringLiteral("Constituição das turmas "), QStringLiteral("mnuConst")), &QAction::triggered,
            this, &MenuTurmas::mnuConst_Click);

    auto *Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *Label2 = new QLabel(QStringLiteral("Turmas"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont titulo(QStringLiteral("Times New Roman"), 48);
    titulo.setBold(true);
    Label2->setFont(titulo);
    Label2->setAlignment(Qt::AlignCenter);
    Text1 = new QLineEdit(Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setAlignment(Qt::AlignCenter);
    qv::widenForCharacters(Text1, 10);
    Label1 = new QLabel(Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    auto *quadro = new QVBoxLayout(Frame1);
    quadro->addWidget(Label2);
    quadro->addWidget(Text1, 0, Qt::AlignHCenter);
    quadro->addWidget(Label1);

    status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("status"));
    status->setSizeGripEnabled(false);
    // An empty panel twice as wide as the others, the date and the keyboard's lock keys, which
    // the panels follow by themselves (Scroll Lock twice).
    const qv::LockKey teclas[] = {qv::LockKey::CapsLock, qv::LockKey::NumLock, qv::LockKey::Insert,
                                  qv::LockKey::ScrollLock, qv::LockKey::ScrollLock};
    // Seven panels. Index 0 is the wide empty panel and index 1 the date; indexes 2 to 6 take
    // teclas[0] to teclas[4], so i = 2 is Caps Lock and i = 5 and 6 both follow Scroll Lock.
    for (int i = 0; i < 7; ++i) {
        auto *p = i < 2 ? new QLabel(status) : new qv::LockKeyPanel(teclas[i - 2], status);
        p->setObjectName(QStringLiteral("statusPanel%1").arg(i + 1));
        p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first panel gets a minimum width of 120 and a stretch of 2; every other panel gets
        // 60 and 1.
        p->setMinimumWidth(i == 0 ? 120 : 60);
        status->addPermanentWidget(p, i == 0 ? 2 : 1);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(barra);
    layout->addWidget(Frame1, 1);
    layout->addWidget(status);

    // The timer is parented to the window, so it goes away with it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &MenuTurmas::Timer1_Timer);
    Timer1->start();
}

bool MenuTurmas::formLoad() {
    // Called once here so the clock and date show before the timer's first tick.
    Timer1_Timer();
    Label1->setText(QStringLiteral("Versão %1.%2").arg(qv::versionMajor()).arg(qv::versionMinor()));
    AbreBanco();
    return true;
}

void MenuTurmas::Timer1_Timer() {
    const QDateTime agora = qv::Clock::now();
    Text1->setText(agora.time().toString(QStringLiteral("HH:mm:ss")));
    // The date panel is found by its object name, "statusPanel2", which is the i = 1 panel built
    // in the constructor.
    if (auto *data = status->findChild<QLabel *>(QStringLiteral("statusPanel2"))) data->setText(qv::fullDate(agora.date()));
}

// Each menu item opens its form modally, and this window waits until that form closes.
void MenuTurmas::mnuReman_Click() { qv::Forms::showModal(QStringLiteral("RemTurmas")); }

void MenuTurmas::mnuManutencao_Click() { qv::Forms::showModal(QStringLiteral("LotesNTurmas")); }

void MenuTurmas::mnuConst_Click() { qv::Forms::showModal(QStringLiteral("Constituicao")); }

void MenuTurmas::fechar_Click() { unload(); }

// Renumbers the whole plan under the hourglass. On an error the message says nothing was changed
// and the menu stays open; on success the menu closes.
void MenuTurmas::mnuOrdena_Click() {
    if (!Banco || !Banco->isOpen()) AbreBanco();
    if (!Banco) return;
    try {
        qv::WaitCursor ampulheta;
        PlanoTurmas::renumeraTudo(*Banco);
    } catch (const qv::Error &e) {
        MsgBox(QStringLiteral("A organização não foi feita; nada foi alterado.\n") + e.description(), qv::mb::Critical);
        return;
    }
    MsgBox(QStringLiteral("Fim da Organização."));
    unload();
}

QV_REGISTER_FORM(MenuTurmas)
