#pragma once
// Rows of a small school in the fixture's database: classes, students, the RM counter and users.
#include "shell/PasswordHash.h"
#include "support/Fixture.h"

#include <QString>
#include <QVariant>

namespace qvtest {

// The class label as the program shows and stores it: "03 - 5ª Série A".
inline QString rotulo(int codigo, const QString &nome) {
    return QStringLiteral("%1 - %2").arg(codigo, 2, 10, QLatin1Char('0')).arg(nome);
}

// A class with a given code (codes come from the database; tests ask for fixed ones).
inline void turma(ProgramFolderFixture &fx, int codigo, const QString &nome, const QVariant &ultNum) {
    fx.exec(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) Values (?, ?, ?, ?)"),
            {codigo, nome, QStringLiteral("Manhã"), ultNum});
}

// A class with the next code the database gives; returns the code.
inline int novaTurma(ProgramFolderFixture &fx, const QString &nome, const QVariant &ultNum) {
    fx.exec(QStringLiteral("Insert Into tblTurmas (TurNome, TurPeriodo, UltNum) Values (?, ?, ?)"),
            {nome, QStringLiteral("Manhã"), ultNum});
    return fx.scalar(QStringLiteral("Select Max(TurCodigo) From tblTurmas")).toInt();
}

// An active student with only the record's numbers and names (no fee data).
inline void novoAluno(ProgramFolderFixture &fx, int rm, const QString &nome, const QString &sobrenome,
                      const QString &turma = QString(), const QString &numOrdem = QString()) {
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) "
                           "Values (?, ?, ?, ?, ?, ?)"),
            {rm, nome, sobrenome, turma, numOrdem, QStringLiteral("Ativo")});
}

// An active student as the student window stores one, fee data included.
inline void aluno(ProgramFolderFixture &fx, int rm, const QString &nome, const QString &sobrenome,
                  const QString &turma = QStringLiteral("03 - 5ª Série A"),
                  const QString &numOrdem = QStringLiteral("01")) {
    novoAluno(fx, rm, nome, sobrenome, turma, numOrdem);
    fx.exec(QStringLiteral("Update tblCadastro Set Mensalidade = ?, emitebol = ? Where Rm = ?"), {250.5, true, rm});
}

// The RM counter's last number.
inline void contador(ProgramFolderFixture &fx, int ultNum) {
    fx.exec(QStringLiteral("Update ControleRm Set UltNum = ?"), {ultNum});
}

// A user of the login; the password stored hashed unless `comoDigitada`.
inline void adicionaUsuario(ProgramFolderFixture &fx, const QString &nome, const QString &senha,
                            bool comoDigitada = false) {
    fx.exec(QStringLiteral("Insert Into Usuarios (Nome, senha) Values (?, ?)"),
            {nome, comoDigitada ? senha : qv::password::hash(senha)});
}

}  // namespace qvtest
