#pragma once
// The keyboard as the user has it: each key goes to the control that has the focus at that
// moment (a cell's editor once typing has opened it, an open list), and posted work (an edit
// ended by Enter) is done before the next key.
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QtTest>
#include <QtTest/qtestspontaneevent.h>

namespace qvtest {

// The control with the focus, or the active window itself when none of its controls has it.
inline QWidget *foco() {
    QWidget *w = QApplication::focusWidget();
    if (!w) w = QApplication::activeWindow();
    if (!w) qFatal("nenhum controle com o foco");
    return w;
}

inline void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QTest::keyClick(foco(), k, m);
    QCoreApplication::processEvents();
}

inline void digita(const QString &texto) {
    for (const QChar c : texto) {
        QTest::keyClick(foco(), c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// Text typed as the window system delivers it: each character a key pressed and let go on the
// window of the control with the focus, carrying the character as its text, so accented letters,
// "º" and "ª" arrive as typed.
inline void escreve(const QString &texto) {
    for (const QChar c : texto) {
        QWindow *janela = foco()->window()->windowHandle();
        if (!janela) qFatal("janela sem identificador do sistema");
        const int codigo = c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(c.toUpper().unicode());
        const Qt::KeyboardModifiers m = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::simulateEvent(janela, true, codigo, m, QString(c), false);
        QTest::simulateEvent(janela, false, codigo, m, QString(c), false);
        QCoreApplication::processEvents();
    }
}

// `texto` typed into `caixa` key by key as the window system delivers it: each key reaches the
// window's handle first, which hands it to the control with the focus. The window is shown and
// made active first when it is not.
inline void digitaNaJanela(QWidget *caixa, const QString &texto) {
    QWidget *janela = caixa->window();
    if (!janela->isVisible()) {
        janela->show();
        if (!QTest::qWaitForWindowExposed(janela)) qFatal("janela não apareceu");
    }
    if (!janela->isActiveWindow()) {
        janela->activateWindow();
        if (!QTest::qWaitForWindowActive(janela)) qFatal("janela não ficou ativa");
    }
    caixa->setFocus(Qt::OtherFocusReason);
    escreve(texto);
}

// What the control with the focus holds, selected with Ctrl+A on its window and erased.
inline void apaga() {
    QWindow *janela = foco()->window()->windowHandle();
    if (!janela) qFatal("janela sem identificador do sistema");
    QTest::keyClick(janela, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(janela, Qt::Key_Delete);
    QCoreApplication::processEvents();
}

// Keys written as text: the characters typed, and '>' Right, '<' Left, 'v' Down, '^' Up,
// '|' Enter, '\t' Tab.
inline void teclas(const QString &roteiro) {
    for (const QChar c : roteiro) {
        switch (c.unicode()) {
        case '>': tecla(Qt::Key_Right); break;
        case '<': tecla(Qt::Key_Left); break;
        case 'v': tecla(Qt::Key_Down); break;
        case '^': tecla(Qt::Key_Up); break;
        case '|': tecla(Qt::Key_Return); break;
        case '\t': tecla(Qt::Key_Tab); break;
        default: digita(QString(c)); break;
        }
    }
}

// Alt held while `teclasDoCodigo` are pressed on the keypad, then let go, as the X window system
// delivers them to the window: Alt's press without modifiers, each keypad key with Alt and the
// keypad's modifier (its digit as text only with Num Lock on), and Alt's release carrying Alt.
inline void codigoAlt(const QList<int> &teclasDoCodigo) {
    QWindow *janela = foco()->window()->windowHandle();
    if (!janela) qFatal("janela sem identificador do sistema");
    QTest::simulateEvent(janela, true, Qt::Key_Alt, Qt::NoModifier, QString(), false);
    for (const int codigo : teclasDoCodigo) {
        const Qt::Key k = Qt::Key(codigo);
        const QString t = k >= Qt::Key_0 && k <= Qt::Key_9 ? QString(QChar('0' + (k - Qt::Key_0))) : QString();
        QTest::simulateEvent(janela, true, k, Qt::AltModifier | Qt::KeypadModifier, t, false);
        QTest::simulateEvent(janela, false, k, Qt::AltModifier | Qt::KeypadModifier, t, false);
    }
    QTest::simulateEvent(janela, false, Qt::Key_Alt, Qt::AltModifier, QString(), false);
    QCoreApplication::processEvents();
}

// The mouse wheel turned `passos` notches (positive away from the user) with the pointer over
// the middle of `alvo`, as the window system delivers it: to the window's handle, which hands
// it to the control under the pointer, and on to the controls around it while each passes it on.
// It stays a spontaneous event all the way (sendEvent would mark it the program's own), so Qt
// also gives the focus to a control whose focus policy takes the wheel, as it does on a screen.
inline void roda(QWidget *alvo, int passos) {
    QWidget *janela = alvo->window();
    QWindow *identificador = janela->windowHandle();
    if (!identificador) qFatal("janela sem identificador do sistema");
    const QPoint local = alvo->mapTo(janela, alvo->rect().center());
    const QPoint global = janela->mapToGlobal(local);
    QWheelEvent e(local, global, QPoint(), QPoint(0, 120 * passos), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QCoreApplication::instance()->notify(identificador, &e);
    QCoreApplication::processEvents();
}

}  // namespace qvtest
