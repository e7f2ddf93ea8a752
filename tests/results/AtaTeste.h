#pragma once
// Helpers of the class-minutes tests: subjects, students, grades and outcomes in the fixture
// database, a minutes window run with its pickers set, and the items of the printed job.
#include "common/Padrao.h"
#include "platform/database/DatabaseBuilder.h"
#include "platform/basics/Environment.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "support/Escola.h"
#include "support/Fixture.h"
#include "support/Pages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace ata {

const QString kTurma = QStringLiteral("03 - 5ª Série A");

inline void disciplina(qvtest::ProgramFolderFixture &fx, int codigo, const QString &resumido) {
    fx.exec(QStringLiteral("Insert Into tblDisciplinas (discodigo, disNomeResumido, Sequencia, Nome) "
                           "Values (?, ?, ?, ?)"),
            {codigo, resumido, codigo, resumido});
}

inline void alunoNaTurma(qvtest::ProgramFolderFixture &fx, int rm, const QString &nome, const QString &sobrenome,
                  const QVariant &numOrdem, const QString &status = QStringLiteral("Ativo"),
                  const QString &turma = kTurma) {
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status) "
                           "Values (?, ?, ?, ?, ?, ?)"),
            {rm, nome, sobrenome, turma, numOrdem, status});
}

// A grade row: bimester 1 to 4 goes to Notas, 0 to NotasFinais.
struct Nota {
    int rm;
    int disciplina;
    QVariant nota;
    QVariant falta = 1;
    QVariant aulas = 40;
    QVariant lote = 1;
    int ano = 2004;
    int bimestre = 1;
};

inline void nota(qvtest::ProgramFolderFixture &fx, const Nota &n) {
    if (n.bimestre > 0)
        fx.exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, "
                               "notFalta, Aulas, Lote) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {n.rm, n.disciplina, n.bimestre, n.ano, n.nota, n.falta, n.aulas, n.lote});
    else
        fx.exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, "
                               "Aulas, Lote, Situacao) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                {n.rm, n.disciplina, n.ano, n.nota, n.falta, n.aulas, n.lote, QStringLiteral("Aprovado")});
}

inline void situacao(qvtest::ProgramFolderFixture &fx, int rm, int ano, const QString &texto) {
    fx.exec(QStringLiteral("Insert Into Situacao (Rm, Ano, Situacao, Motivo) Values (?, ?, ?, ?)"),
            {rm, ano, texto, QString()});
}

// The school logo in the fixture's program folder.
inline void copiaLogo(qvtest::ProgramFolderFixture &fx) {
    QDir(fx.path()).mkpath(QStringLiteral("imagens"));
    QFile::copy(QStringLiteral(QV_SOURCE_DIR "/imagens/logo.gif"), fx.path() + QStringLiteral("/imagens/logo.gif"));
}

inline void escolhe(QWidget *w, const QString &nome, const QString &texto) {
    auto *c = w->findChild<QComboBox *>(nome);
    QVERIFY2(c, qPrintable(nome));
    const int i = c->findText(texto);
    if (i >= 0) c->setCurrentIndex(i);
    else c->setEditText(texto);
}

inline void confirma(QWidget *w) {
    auto *b = w->findChild<QPushButton *>(QStringLiteral("cmdConfirma"));
    QVERIFY(b);
    b->click();
}

// Items of a job on one page.
inline QList<qv::PrintItem> textos(const qv::PrintJob &job, int pagina = 0) {
    QList<qv::PrintItem> out;
    for (const qv::PrintItem &it : job.items)
        if (it.kind == qv::PrintItem::Text && (pagina == 0 || it.page == pagina)) out << it;
    return out;
}

// The text printed with its top-left at (x, y) on a page, or a marker naming the place.
inline QString textoEm(const qv::PrintJob &job, int pagina, double x, double y) {
    for (const qv::PrintItem &it : textos(job, pagina))
        if (qAbs(it.x - x) < 0.01 && qAbs(it.y - y) < 0.01) return it.text;
    return QStringLiteral("<nada em %1, %2>").arg(x).arg(y);
}

// Whether a line runs from (x1, y1) to (x2, y2) on a page, within `tol` mm.
inline bool haLinha(const qv::PrintJob &job, int pagina, double x1, double y1, double x2, double y2,
                    double tol = 0.2) {
    for (const qv::PrintItem &it : job.items)
        if (it.kind == qv::PrintItem::Line && it.page == pagina && qAbs(it.x - x1) <= tol &&
            qAbs(it.y - y1) <= tol && qAbs(it.x2 - x2) <= tol && qAbs(it.y2 - y2) <= tol)
            return true;
    return false;
}

}  // namespace ata
