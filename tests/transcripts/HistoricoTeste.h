#pragma once
// The transcript in tests: subjects of the Ensino Fundamental, Ana Souza shown in the student
// window, the transcript window opened from its toolbar, and reading the entry windows.
#include "support/Janelas.h"

#include "platform/windows/WindowDrawing.h"
#include "platform/printing/Printer.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QtTest>

namespace qvtest {

// A subject; `fundamental` false keeps it off the transcript. Returns its code.
inline int disciplina(ProgramFolderFixture &fx, const QVariant &nome, int sequencia, bool base, bool div,
                      bool fundamental = true) {
    fx.exec(QStringLiteral("Insert Into tblDisciplinas (Nome, disNomeResumido, Sequencia, EFundamental, "
                           "BaseNacional, Diversificada) Values (?, ?, ?, ?, ?, ?)"),
            {nome, QStringLiteral("D"), sequencia, fundamental, base, div});
    return fx.scalar(QStringLiteral("Select Max(discodigo) From tblDisciplinas")).toInt();
}

// `base` subjects of the Base Nacional, then `div` of the Diversificada, inserted in reverse so
// that only "Sequencia" puts them in order. Returns their codes in that order.
inline QList<int> disciplinas(ProgramFolderFixture &fx, int base, int div) {
    QList<int> codigos;
    for (int i = base + div - 1; i >= 0; --i)
        codigos.prepend(disciplina(fx, QStringLiteral("Disciplina %1").arg(i + 1, 2, 10, QLatin1Char('0')), i + 1,
                                   i < base, i >= base));
    return codigos;
}

// Ana Souza, RM 105, roll number "05", shown in the student window with her birth data.
inline Aluno *anaSouza(ProgramFolderFixture &fx) {
    novoAluno(fx, 105, QStringLiteral("Ana"), QStringLiteral("Souza"), QStringLiteral("03 - 5ª Série A"),
              QStringLiteral("05"));
    Aluno *a = mostraAluno(105);
    poeTexto(a, QStringLiteral("txtNatural"), QStringLiteral("Campinas"));
    poeTexto(a, QStringLiteral("cboEstado"), QStringLiteral("SP"));
    poeTexto(a, QStringLiteral("txtNacionalAluno"), QStringLiteral("Brasileira"));
    poeTexto(a, QStringLiteral("txtDtNasctoAluno"), QStringLiteral("03/04/15"));
    return a;
}

// Presses "&Histórico" in the student window; the help box is confirmed and `acao` runs in the
// transcript window.
inline void noHistorico(Aluno *a, std::function<void(qv::FormWindow *)> acao) {
    qv::FormsSeam::onModal(QStringLiteral("FuncObs"), [](qv::FormWindow *w) {
        botao(w, QStringLiteral("cmdConfirma"))->click();
    });
    qv::FormsSeam::onModal(QStringLiteral("DefHistorico"), std::move(acao));
    QAction *g = qv::FormsSeam::toolbarButton(a, QStringLiteral("G"));
    QVERIFY(g && g->isEnabled());
    g->trigger();
}

// "Carregar" with a level and a side chosen; `acao` runs in the window it opens, which is then
// closed as the user closes it.
inline void carrega(qv::FormWindow *def, const QString &nivel, const QString &lado, const QString &janela,
                    std::function<void(qv::FormWindow *)> acao) {
    opcao(def, nivel)->setChecked(true);
    opcao(def, lado)->setChecked(true);
    qv::FormsSeam::onModal(janela, [acao](qv::FormWindow *w) {
        acao(w);
        w->close();
    });
    botao(def, QStringLiteral("cmdCarrega"))->click();
}
inline void frente(qv::FormWindow *def, std::function<void(qv::FormWindow *)> acao) {
    carrega(def, QStringLiteral("optFundamental"), QStringLiteral("optFrente"), QStringLiteral("Historico"), acao);
}
inline void verso(qv::FormWindow *def, std::function<void(qv::FormWindow *)> acao) {
    carrega(def, QStringLiteral("optFundamental"), QStringLiteral("optVerso"), QStringLiteral("Histo2Parte"), acao);
}

inline QLineEdit *celula(QWidget *w, const QString &array, int r) {
    return caixa(w, QStringLiteral("%1_%2").arg(array).arg(r));
}
inline QCheckBox *marca(QWidget *w, const QString &array, int r) {
    return controle<QCheckBox>(w, QStringLiteral("%1_%2").arg(array).arg(r));
}
inline qv::WindowDrawing *superficie(QWidget *w) {
    return controle<qv::WindowDrawing>(w, QStringLiteral("superficie"));
}
// The names drawn on an entry window as "text@x,y".
inline QStringList desenhados(QWidget *w) {
    QStringList out;
    for (const auto &it : superficie(w)->texts())
        out << QStringLiteral("%1@%2,%3").arg(it.text).arg(it.x).arg(it.y);
    return out;
}

// A printed text as "text@x,y".
inline QString em(const QString &texto, double x, double y) {
    return QStringLiteral("%1@%2,%3").arg(texto).arg(x).arg(y);
}
inline QStringList textos(const qv::PrintJob &job) {
    QStringList out;
    for (const auto &it : job.items)
        if (it.kind == qv::PrintItem::Text) out << em(it.text, it.x, it.y);
    return out;
}
inline const qv::PrintItem *textoEm(const qv::PrintJob &job, double x, double y) {
    for (const auto &it : job.items)
        if (it.kind == qv::PrintItem::Text && qAbs(it.x - x) < 0.01 && qAbs(it.y - y) < 0.01) return &it;
    return nullptr;
}
// Whether a rule runs at X (vertical) or Y (horizontal), within a tenth of a millimetre.
inline bool regraVertical(const qv::PrintJob &job, double x) {
    for (const auto &it : job.items)
        if (it.kind == qv::PrintItem::Line && qAbs(it.x - it.x2) < 0.01 && qAbs(it.x - x) <= 0.1) return true;
    return false;
}
inline bool regraHorizontal(const qv::PrintJob &job, double y) {
    for (const auto &it : job.items)
        if (it.kind == qv::PrintItem::Line && qAbs(it.y - it.y2) < 0.01 && qAbs(it.y - y) <= 0.1) return true;
    return false;
}

}  // namespace qvtest
