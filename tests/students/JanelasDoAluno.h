#pragma once
// Test helpers for the windows opened from the student window: classes, students and the
// student window showing one of them, as a search by RM leaves it.
#include "platform/Forms.h"
#include "students/Aluno.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace qvtest {

// Adds a class and returns its code.
inline int novaTurma(ProgramFolderFixture &fx, const QString &nome, const QVariant &ultNum) {
    fx.exec(QStringLiteral("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)"),
            {nome, QStringLiteral("Manhã"), ultNum});
    return fx.scalar(QStringLiteral("Select Max(TurCodigo) From tblTurmas")).toInt();
}

inline QString rotulo(int codigo, const QString &nome) {
    return QStringLiteral("%1 - %2").arg(codigo, 2, 10, QLatin1Char('0')).arg(nome);
}

inline void novoAluno(ProgramFolderFixture &fx, int rm, const QString &nome,
                      const QString &sobrenome, const QString &turma = QString(),
                      const QString &numOrdem = QString()) {
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) "
                           "Values (?, ?, ?, ?, ?, ?)"),
            {rm, nome, sobrenome, turma, numOrdem, QStringLiteral("Ativo")});
}

// Loads the student window and shows the student of that RM.
inline Aluno *mostraAluno(int rm) {
    auto *w = qobject_cast<Aluno *>(qv::Forms::load(QStringLiteral("Aluno")));
    if (!w) return nullptr;
    w->findChild<QRadioButton *>(QStringLiteral("optRm"))->setChecked(true);
    w->findChild<QLineEdit *>(QStringLiteral("txtPesq"))->setText(QString::number(rm));
    w->cmdOk_Click();
    return w;
}

// Shows a window modally (under the test seam).
inline bool mostraModal(const QString &nome) { return qv::Forms::showModal(nome); }

inline QString textoDe(QWidget *janela, const QString &nome) {
    if (auto *box = janela->findChild<QLineEdit *>(nome)) return box->text();
    if (auto *combo = janela->findChild<QComboBox *>(nome)) return combo->currentText();
    return QStringLiteral("<sem controle %1>").arg(nome);
}

inline void poeTexto(QWidget *janela, const QString &nome, const QString &texto) {
    if (auto *box = janela->findChild<QLineEdit *>(nome)) box->setText(texto);
    else if (auto *combo = janela->findChild<QComboBox *>(nome)) combo->setEditText(texto);
}

}  // namespace qvtest
