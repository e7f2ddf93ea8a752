#pragma once
// Helpers of the report-card tests: a small school with subjects, grades, final grades and
// outcomes in the fixture's database, the school logo, and the printed items read back by
// position.
#include "common/Padrao.h"
#include "platform/windows/Forms.h"
#include "platform/windows/MessageBox.h"
#include "platform/printing/Printer.h"
#include "support/Escola.h"
#include "support/Fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

namespace boletim {

const QString kTurma = QStringLiteral("03 - 5ª Série A");

inline void disciplina(qvtest::ProgramFolderFixture &fx, int codigo, const QString &nome, int sequencia) {
    fx.exec(QStringLiteral("Insert Into tblDisciplinas (discodigo, Nome, disNomeResumido, Sequencia) Values (?, ?, ?, ?)"),
            {codigo, nome, nome.left(4), sequencia});
}

// A bimester grade; `falta` Null leaves the absences empty.
inline void nota(qvtest::ProgramFolderFixture &fx, int rm, int disc, int bim, int ano, double valor,
                 const QVariant &falta = 0) {
    fx.exec(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                           "Values (?, ?, ?, ?, ?, ?, 40, 1)"),
            {rm, disc, bim, ano, valor, falta});
}

inline void notaFinal(qvtest::ProgramFolderFixture &fx, int rm, int disc, int ano, double valor, int falta) {
    fx.exec(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, Aulas, Lote) "
                           "Values (?, ?, ?, ?, ?, 40, 1)"),
            {rm, disc, ano, valor, falta});
}

inline void situacao(qvtest::ProgramFolderFixture &fx, int rm, int ano, const QString &texto) {
    fx.exec(QStringLiteral("Insert Into Situacao (Rm, Ano, Situacao) Values (?, ?, ?)"), {rm, ano, texto});
}

// A 10 x 10 mm picture as the school logo.
inline void logo(qvtest::ProgramFolderFixture &fx) {
    QDir(fx.path()).mkpath(QStringLiteral("imagens"));
    QImage img(38, 38, QImage::Format_RGB32);
    img.fill(Qt::black);
    QVERIFY(img.save(fx.path() + QStringLiteral("/imagens/logo.gif"), "PNG"));
}

// The school of the examples: classes 03 and 04; subjects Português (place 1), Ciências (2),
// História (3) and Matemática (4, code 1); RM 105 "Ana Maria Souza", roll 05 of class 03, with
// 2003 grades in three subjects: Português 6,5/2 (1st), 0/1 (3rd), 8/0 (4th) and final 7,5/12;
// Ciências 7,5/3 (1st); Matemática 10/0 (2nd). Grades of 2002 and a subject all zero besides.
inline void escola(qvtest::ProgramFolderFixture &fx) {
    qvtest::turma(fx, 3, QStringLiteral("5ª Série A"), 45);
    qvtest::turma(fx, 4, QStringLiteral("6ª Série B"), 45);
    disciplina(fx, 1, QStringLiteral("Matemática"), 4);
    disciplina(fx, 2, QStringLiteral("Português"), 1);
    disciplina(fx, 3, QStringLiteral("Ciências"), 2);
    disciplina(fx, 4, QStringLiteral("História"), 3);
    qvtest::novoAluno(fx, 105, QStringLiteral("Ana Maria"), QStringLiteral("Souza"), kTurma, QStringLiteral("05"));
    nota(fx, 105, 2, 1, 2003, 6.5, 2);
    nota(fx, 105, 2, 3, 2003, 0, 1);
    nota(fx, 105, 2, 4, 2003, 8, 0);
    notaFinal(fx, 105, 2, 2003, 7.5, 12);
    nota(fx, 105, 3, 1, 2003, 7.5, 3);
    nota(fx, 105, 1, 2, 2003, 10, 0);
    nota(fx, 105, 4, 1, 2003, 0, 5);     // all zero: no row
    nota(fx, 105, 4, 2, 2002, 9, 0);     // another year
    nota(fx, 105, 1, 1, 2002, 4, 0);
}

// A fresh program folder with the example school and its logo.
inline std::unique_ptr<qvtest::ProgramFolderFixture> escolaComLogo() {
    auto fx = std::make_unique<qvtest::ProgramFolderFixture>();
    escola(*fx);
    logo(*fx);
    return fx;
}

// --- Printed items --------------------------------------------------------------------------

inline bool em(const qv::PrintItem &it, double x, double y) {
    return std::abs(it.x - x) < 0.01 && std::abs(it.y - y) < 0.01;
}
// The text printed at (x, y) on a page of a job, "<nada>" when none.
inline QString textoEm(const qv::PrintJob &job, double x, double y, int pagina = 1) {
    for (const qv::PrintItem &it : job.items)
        if (it.kind == qv::PrintItem::Text && it.page == pagina && em(it, x, y)) return it.text;
    return QStringLiteral("<nada>");
}
// The Y of the first text of a job that is exactly `texto`; -1 when it was not printed.
inline double yDe(const qv::PrintJob &job, const QString &texto) {
    const qv::PrintItem *it = job.findText(texto);
    return it ? it->y : -1;
}
inline double xDe(const qv::PrintJob &job, const QString &texto) {
    const qv::PrintItem *it = job.findText(texto);
    return it ? it->x : -1;
}
// The Y of every horizontal rule across the page, in drawing order.
inline QList<double> regras(const qv::PrintJob &job, int pagina = 1) {
    QList<double> ys;
    for (const qv::PrintItem &it : job.items)
        if (it.kind == qv::PrintItem::Line && it.page == pagina && it.y == it.y2 && std::abs(it.x - it.x2) > 199)
            ys << it.y;
    return ys;
}
inline bool temLinha(const qv::PrintJob &job, double x1, double y1, double x2, double y2) {
    for (const qv::PrintItem &it : job.items)
        if (it.kind == qv::PrintItem::Line && std::abs(it.x - x1) < 0.01 && std::abs(it.y - y1) < 0.01 &&
            std::abs(it.x2 - x2) < 0.01 && std::abs(it.y2 - y2) < 0.01)
            return true;
    return false;
}

// The one job printed (a warning names how many there were otherwise).
inline qv::PrintJob unicoJob() {
    const QList<qv::PrintJob> jobs = qv::PrinterSeam::jobs();
    if (jobs.size() != 1) qWarning("%d trabalhos", int(jobs.size()));
    return jobs.value(0);
}

inline QString legenda() {
    return QStringLiteral("Legendas: MB=Média bimestral    -    FB=Faltas no bimestre    -    MF=Média Final    -   TF=Total faltas");
}
inline QString stub() { return QStringLiteral("    Assinatura do pai ou responsável"); }
// The observation lines run to the right edge, where the printer cuts them: found by their start.
inline QString observacoes() { return QStringLiteral("Observações: ____"); }
inline QString segundaLinha() { return QStringLiteral(" ____"); }
inline double yInicio(const qv::PrintJob &job, const QString &inicio) {
    const qv::PrintItem *it = job.findTextStarting(inicio);
    return it ? it->y : -1;
}

// --- Windows --------------------------------------------------------------------------------

template <class T> T *controle(QWidget *w, const char *nome) {
    T *c = w ? w->findChild<T *>(QString::fromLatin1(nome)) : nullptr;
    if (!c) qFatal("controle %s não encontrado", nome);
    return c;
}
inline QComboBox *lista(QWidget *w, const char *nome) { return controle<QComboBox>(w, nome); }
inline QPushButton *botao(QWidget *w, const char *nome) { return controle<QPushButton>(w, nome); }
inline QLabel *rotulo(QWidget *w, const char *nome) { return controle<QLabel>(w, nome); }

// Chooses class, bimester and year in the selection dialog (empty: as shown).
inline void escolhe(qv::FormWindow *d, const QString &turma, const QString &bimestre, const QString &ano) {
    if (!turma.isEmpty()) lista(d, "cboTurma")->setCurrentIndex(lista(d, "cboTurma")->findText(turma));
    if (!bimestre.isEmpty()) lista(d, "cboBimestre")->setCurrentIndex(lista(d, "cboBimestre")->findText(bimestre));
    if (!ano.isEmpty()) lista(d, "cboAno")->setEditText(ano);
}

// Queues the range dialog: the two boxes typed and "Imprime".
inline void intervalo(const QString &de, const QString &ate) {
    qv::FormsSeam::onModal(QStringLiteral("SelecBol"), [=](qv::FormWindow *s) {
        controle<QLineEdit>(s, "txtN1")->setText(de);
        controle<QLineEdit>(s, "txtN2")->setText(ate);
        botao(s, "Command1")->click();
    });
}

// Opens the preview from "&Boletins": `noDialogo` runs in the selection dialog, `naPrevia` in the
// preview if it stays open.
inline void abrePrevia(const std::function<void(qv::FormWindow *)> &noDialogo,
                       const std::function<void(qv::FormWindow *)> &naPrevia = [](qv::FormWindow *) {}) {
    qv::FormsSeam::onModal(QStringLiteral("emissaoBoletim"), noDialogo);
    qv::FormsSeam::onModal(QStringLiteral("Visualiza"), naPrevia);
    qv::Forms::showModal(QStringLiteral("Visualiza"));
}

// Prints the class's cards: dialog choices, "&Imprimir", Yes, the range.
inline void imprimeTurma(const QString &bimestre, const QString &ano, const QString &de, const QString &ate,
                         const QString &turma = kTurma) {
    qv::MessageBoxSeam::queue(qv::mb::Yes);
    intervalo(de, ate);
    abrePrevia([=](qv::FormWindow *d) {
        escolhe(d, turma, bimestre, ano);
        botao(d, "cmdConfirma")->click();
    });
}

}  // namespace boletim
