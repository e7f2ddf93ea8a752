#pragma once
// Helpers of the grade tests: classes, subjects, students and posted batches in the fixture
// database, and the batch typing window driven through the modal seam.
#include "common/Padrao.h"
#include "grades/AtualizaNotas.h"
#include "platform/windows/DataGrid.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <functional>

namespace notas {

const QString kTurma = QStringLiteral("03 - 5ª Série A");

inline void turma(qvtest::ProgramFolderFixture &fx, int codigo, const QString &nome) {
    fx.exec(QStringLiteral("Insert Into tblTurmas (TurCodigo, TurNome, TurPeriodo, UltNum) Values (?, ?, ?, ?)"),
            {codigo, nome, QStringLiteral("Manhã"), 0});
}

inline void disciplina(qvtest::ProgramFolderFixture &fx, int codigo, const QString &nome) {
    fx.exec(QStringLiteral("Insert Into tblDisciplinas (discodigo, disNomeResumido, Sequencia, Nome) Values (?, ?, ?, ?)"),
            {codigo, nome.left(4), codigo, nome});
}

inline void alunoDaGrade(qvtest::ProgramFolderFixture &fx, int rm, const QString &nome, const QVariant &numOrdem,
                         const QString &turma = kTurma, const QString &status = QStringLiteral("Ativo")) {
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) Values (?, ?, ?, ?, ?, ?)"),
            {rm, nome, QStringLiteral("Souza"), turma, numOrdem, status});
}

inline void lotePostado(qvtest::ProgramFolderFixture &fx, int lote, int turma = 3, int disciplina = 7,
                        const QString &bimestre = QStringLiteral("1"), int ano = 2002) {
    fx.exec(QStringLiteral("Insert Into ControleLote (Lote, Turma, Disciplina, Bimestre, Ano) Values (?, ?, ?, ?, ?)"),
            {lote, turma, disciplina, bimestre, ano});
}

inline void ultLote(qvtest::ProgramFolderFixture &fx, int n) {
    fx.exec(QStringLiteral("Update UltLote Set Lote = ?"), {n});
}
inline int ultLote(qvtest::ProgramFolderFixture &fx) {
    return fx.scalar(QStringLiteral("Select Lote From UltLote")).toInt();
}

// Class 03, subjects 07 and 03, and three active students of the class: RM 681 (roll 01),
// 675 (02) and 700 (03).
inline void escolaPequena(qvtest::ProgramFolderFixture &fx) {
    turma(fx, 3, QStringLiteral("5ª Série A"));
    disciplina(fx, 7, QStringLiteral("Matemática"));
    disciplina(fx, 3, QStringLiteral("Português"));
    alunoDaGrade(fx, 675, QStringLiteral("Ana"), QStringLiteral("02"));
    alunoDaGrade(fx, 681, QStringLiteral("Bruno"), QStringLiteral("01"));
    alunoDaGrade(fx, 700, QStringLiteral("Caio"), QStringLiteral("03"));
}

template <class T> T *controle(QWidget *w, const char *nome) {
    T *c = w->findChild<T *>(QString::fromLatin1(nome));
    if (!c) qFatal("controle %s não encontrado", nome);
    return c;
}
inline QPushButton *botao(QWidget *w, const char *nome) { return controle<QPushButton>(w, nome); }
inline QComboBox *lista(QWidget *w, const char *nome) { return controle<QComboBox>(w, nome); }
inline qv::DataGrid *grade(QWidget *w) { return controle<qv::DataGrid>(w, "grade"); }
inline QLineEdit *aulas(QWidget *w) { return controle<QLineEdit>(w, "Text1"); }
inline QString lote(QWidget *w) { return controle<QLabel>(w, "lblnLote")->text(); }
inline QString luz(QWidget *w) { return qobject_cast<AtualizaNotas *>(w)->luz(); }

// Types into a cell of the grid key by key, as the user does: the first key opens the cell's
// editor, Enter ends it.
inline void digitaNaCelula(qv::DataGrid *g, int linha, int coluna, const QString &texto) {
    auto *view = g->findChild<QTableView *>(QStringLiteral("view"));
    const QModelIndex celula = view->model()->index(linha, coluna);
    view->setCurrentIndex(celula);
    QTest::keyClick(view, texto.at(0).toLatin1());
    QWidget *editor = view->indexWidget(celula);
    QVERIFY2(editor, "a célula não abriu para digitar");
    QTest::keyClicks(editor, texto.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

// Queues the dialog's next showing: picks the class, bimester and year (empty: as shown) and
// confirms.
inline void confirmaParametros(const QString &turma = QString(), const QString &bimestre = QString(),
                               const QString &ano = QString()) {
    qv::FormsSeam::onModal(QStringLiteral("Tela1DigitacaoNotas"), [=](qv::FormWindow *d) {
        if (!turma.isEmpty()) lista(d, "cboTurma")->setCurrentText(turma);
        if (!bimestre.isEmpty()) lista(d, "cboBimestre")->setCurrentText(bimestre);
        if (!ano.isEmpty()) lista(d, "cboAno")->setCurrentText(ano);
        botao(d, "cmdConfirma")->click();
    });
}

// Opens the typing window after the dialog's confirmation and runs `acao` inside it.
inline void naDigitacao(const std::function<void(AtualizaNotas *)> &acao, const QString &turma = QString(),
                        const QString &bimestre = QString(), const QString &ano = QString()) {
    confirmaParametros(turma, bimestre, ano);
    qv::FormsSeam::onModal(QStringLiteral("AtualizaNotas"),
                           [&](qv::FormWindow *w) { acao(qobject_cast<AtualizaNotas *>(w)); });
    qv::Forms::showModal(QStringLiteral("AtualizaNotas"));
}

// Picks the subject by its code, types the classes given afresh (which enables "&Lote") and
// presses "&Lote".
inline void abreLote(AtualizaNotas *w, int disciplina = 7, const QString &aulasDadas = QStringLiteral("40")) {
    QComboBox *c = lista(w, "cboDisciplina");
    for (int i = 0; i < c->count(); ++i)
        if (c->itemText(i).startsWith(QStringLiteral("%1-").arg(disciplina, 2, 10, QLatin1Char('0')))) c->setCurrentIndex(i);
    aulas(w)->clear();
    aulas(w)->setText(aulasDadas);
    botao(w, "cmdAbreLote")->click();
}

}  // namespace notas
