#pragma once
// Test helpers for the student register: classes, students and the RM counter of a fresh
// school, and the student window driven through its controls.
#include "platform/Forms.h"
#include "students/Aluno.h"
#include "support/Fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace cadastro {

// A class with a given code (codes come from the database; tests ask for fixed ones).
inline void turma(qvtest::ProgramFolderFixture &fx, int codigo, const QString &nome, int ultNum) {
    fx.exec(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) Values (?, ?, ?, ?)"),
            {codigo, nome, QStringLiteral("Manhã"), ultNum});
}

inline void aluno(qvtest::ProgramFolderFixture &fx, int rm, const QString &nome, const QString &sobrenome,
                  const QString &turma = QStringLiteral("03 - 5ª Série A"), const QString &numOrdem = QStringLiteral("01")) {
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, Mensalidade, emitebol) "
                           "Values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {rm, nome, sobrenome, turma, numOrdem, QStringLiteral("Ativo"), 250.5, true});
}

inline void contador(qvtest::ProgramFolderFixture &fx, int ultNum) {
    fx.exec(QStringLiteral("Update ControleRm Set UltNum = ?"), {ultNum});
}

inline Aluno *abre() { return qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno"))); }

inline QLineEdit *caixa(QWidget *w, const char *nome) {
    return w->findChild<QLineEdit *>(QString::fromLatin1(nome));
}
inline QComboBox *lista(QWidget *w, const char *nome) {
    return w->findChild<QComboBox *>(QString::fromLatin1(nome));
}
inline QRadioButton *opcao(QWidget *w, const char *nome) {
    return w->findChild<QRadioButton *>(QString::fromLatin1(nome));
}
inline QAction *acao(QWidget *w, const char *nome) {
    return w->findChild<QAction *>(QString::fromLatin1(nome));
}

// Searches as the office does: criterion chosen, text typed, "&OK". A name criterion opens the
// name search first; it is closed here without a pick, so the typed text is sought itself.
inline void pesquisa(Aluno *w, const QString &criterio, const QString &texto) {
    opcao(w, criterio.toLatin1().constData())->setChecked(true);
    caixa(w, "txtPesq")->setText(texto);
    if (criterio != QLatin1String("optRm"))
        qv::FormsSeam::onModal(QStringLiteral("Pesquisa"), [](qv::FormWindow *p) { p->unload(); });
    w->cmdOk_Click();
}

// Picks a class in the class picker as the user does.
inline void escolheTurma(Aluno *w, const QString &rotulo) {
    QComboBox *c = lista(w, "cboTurma");
    c->setCurrentIndex(c->findText(rotulo));
    w->cboTurma_Click();
}

}  // namespace cadastro
