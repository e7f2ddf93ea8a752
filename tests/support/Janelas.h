#pragma once
// Driving the program's windows in tests: controls found by name, modal windows shown through
// the seam with an action, the student window searched, the login and the main window.
#include "common/Padrao.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "shell/Principal.h"
#include "students/Aluno.h"
#include "support/Escola.h"
#include "support/EstadoDosControles.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <functional>

namespace qvtest {

// --- Controls -------------------------------------------------------------------------------

// A control of a window by name; a missing one stops the test run, naming it.
template <class T> T *controle(QWidget *janela, const QString &nome) {
    T *c = janela ? janela->findChild<T *>(nome) : nullptr;
    if (!c) qFatal("controle %s não encontrado", qPrintable(nome));
    return c;
}

inline QLineEdit *caixa(QWidget *j, const QString &nome) { return controle<QLineEdit>(j, nome); }
inline QComboBox *lista(QWidget *j, const QString &nome) { return controle<QComboBox>(j, nome); }
inline QRadioButton *opcao(QWidget *j, const QString &nome) { return controle<QRadioButton>(j, nome); }
inline QAction *acao(QWidget *j, const QString &nome) { return controle<QAction>(j, nome); }
inline QPushButton *botao(QWidget *j, const QString &nome) { return controle<QPushButton>(j, nome); }
inline QLabel *rotulo(QWidget *j, const QString &nome) { return controle<QLabel>(j, nome); }

// The text of a box or combo box, or a marker naming the missing control.
inline QString textoDe(QWidget *janela, const QString &nome) {
    if (auto *box = janela->findChild<QLineEdit *>(nome)) return box->text();
    if (auto *combo = janela->findChild<QComboBox *>(nome)) return combo->currentText();
    return QStringLiteral("<sem controle %1>").arg(nome);
}

inline void poeTexto(QWidget *janela, const QString &nome, const QString &texto) {
    if (auto *box = janela->findChild<QLineEdit *>(nome)) box->setText(texto);
    else if (auto *combo = janela->findChild<QComboBox *>(nome)) combo->setEditText(texto);
}

// The text of the label that stands `linhas` rows and `colunas` columns from a control in its
// grid (-1, 0: the label above it; 0, -1: the one before it); a marker when none stands there.
inline QString legendaJunto(QWidget *controle, int linhas, int colunas) {
    auto *grade = controle->parentWidget() ? qobject_cast<QGridLayout *>(controle->parentWidget()->layout())
                                           : nullptr;
    if (!grade || grade->indexOf(controle) < 0) return QStringLiteral("<fora de uma grade>");
    int linha = 0, coluna = 0, altura = 0, largura = 0;
    grade->getItemPosition(grade->indexOf(controle), &linha, &coluna, &altura, &largura);
    QLayoutItem *item = grade->itemAtPosition(linha + linhas, coluna + colunas);
    auto *l = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
    return l ? l->text() : QStringLiteral("<sem legenda>");
}

// --- Windows --------------------------------------------------------------------------------

// Shows a window modally (under the test seam, with the action queued before).
inline bool mostraModal(const QString &nome) { return qv::Forms::showModal(nome); }

// Shows `nome` modally; `acao` runs inside it and leaves it open or closes it.
inline bool abre(const QString &nome, std::function<void(qv::FormWindow *)> acao) {
    qv::FormsSeam::onModal(nome, std::move(acao));
    return qv::Forms::showModal(nome);
}

// Closes the window by its frame, as the user would.
inline void fecha(qv::FormWindow *w) { w->close(); }

inline void descarregaTudo() {
    for (qv::FormWindow *w : qv::Forms::loadedForms())
        if (w) w->unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// --- The student window ---------------------------------------------------------------------

// The student window, loaded and not shown.
inline Aluno *abre() { return qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno"))); }

// Searches as the office does: criterion chosen, text typed, "&OK". A name criterion opens the
// name search first; it is closed here without a pick, so the typed text is sought itself.
inline void pesquisa(Aluno *w, const QString &criterio, const QString &texto) {
    opcao(w, criterio)->setChecked(true);
    caixa(w, QStringLiteral("txtPesq"))->setText(texto);
    if (criterio != QLatin1String("optRm"))
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) { p->unload(); });
    w->cmdOk_Click();
}

// Loads the student window and shows the student of that RM, as a search by RM leaves it.
inline Aluno *mostraAluno(int rm) {
    Aluno *w = abre();
    if (w) pesquisa(w, QStringLiteral("optRm"), QString::number(rm));
    return w;
}

// Picks a class in the class picker as the user does.
inline void escolheTurma(Aluno *w, const QString &rotuloTurma) {
    QComboBox *c = lista(w, QStringLiteral("cboTurma"));
    c->setCurrentIndex(c->findText(rotuloTurma));
    w->cboTurma_Click();
}

// --- Login and main window ------------------------------------------------------------------

// Hashing fast enough for tests; the stored form still carries its own count.
inline void iteracoesRapidas() {
    qv::Settings::setValue(QStringLiteral("Cadastro/Iteracoes"), 1000);
}

inline void digita(QWidget *logon, const QString &usuario, const QString &senha) {
    caixa(logon, QStringLiteral("txtUsuario"))->setText(usuario);
    caixa(logon, QStringLiteral("txtSenha"))->setText(senha);
}

inline void clicaOk(QWidget *logon) { botao(logon, QStringLiteral("cmdOK"))->click(); }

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

}  // namespace qvtest
