#pragma once
// Helpers of the shell's tests: users in the fixture database, the login driven through the
// modal seam, the main window opened past its splash.
#include "common/Padrao.h"
#include "platform/Forms.h"
#include "platform/MessageBox.h"
#include "shell/PasswordHash.h"
#include "shell/Principal.h"
#include "support/Fixture.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace shelltest {

// Hashing fast enough for tests; the stored form still carries its own count.
inline void iteracoesRapidas() {
    qv::Settings::setValue(QStringLiteral("Cadastro/Iteracoes"), 1000);
}

inline void adicionaUsuario(qvtest::ProgramFolderFixture &f, const QString &nome,
                            const QString &senha, bool comoDigitada = false) {
    f.exec(QStringLiteral("Insert Into Usuarios (Nome, senha) Values (?, ?)"),
           {nome, comoDigitada ? senha : qv::password::hash(senha)});
}

inline QLineEdit *caixa(QWidget *w, const char *nome) {
    return w->findChild<QLineEdit *>(QString::fromLatin1(nome));
}

inline void digita(QWidget *logon, const QString &usuario, const QString &senha) {
    caixa(logon, "txtUsuario")->setText(usuario);
    caixa(logon, "txtSenha")->setText(senha);
}

inline void clicaOk(QWidget *logon) {
    logon->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
}

// Shows the login modally and runs `acao` inside it.
inline void noLogin(const std::function<void(qv::FormWindow *)> &acao) {
    qv::FormsSeam::onModal(QStringLiteral("Logon"), acao);
    qv::Forms::showModal(QStringLiteral("Logon"));
}

// Lets the hand-over after a successful login run: the splash closes at once, the main window
// loads. Returns the main window (nullptr when none was opened).
inline Principal *passaPeloSplash() {
    qv::FormsSeam::onModal(QStringLiteral("Inicial"), [](qv::FormWindow *) {});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    Principal *p = qv::Forms::find<Principal>(QStringLiteral("Principal"));
    if (!p) qv::FormsSeam::clear();
    return p;
}

// The main window opened as after a login, its splash closed at once.
inline Principal *abrePrincipal() {
    qv::FormsSeam::onModal(QStringLiteral("Inicial"), [](qv::FormWindow *) {});
    Principal::mostra();
    return qv::Forms::find<Principal>(QStringLiteral("Principal"));
}

inline void descarregaTudo() {
    for (qv::FormWindow *w : qv::Forms::loadedForms())
        if (w) w->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace shelltest
