#pragma once
// Students who pay by bank slip, and the slip batch window driven as the office drives it.
#include "platform/windows/DataGrid.h"
#include "support/Janelas.h"

#include <QVariant>

namespace boletos {

using namespace qvtest;

const QString kTurma = QStringLiteral("03 - 5ª Série A");

struct Pagante {
    int rm;
    QString nome, sobrenome;
    QString turma = kTurma;
    QString numOrdem = QStringLiteral("01");
    QString status = QStringLiteral("Ativo");
    bool boleto = true;
    QString vcto = QStringLiteral("5");
    double mensalidade = 350.1;
};

inline void pagante(ProgramFolderFixture &fx, const Pagante &p) {
    fx.exec(QStringLiteral("Insert Into tblCadastro (Rm, Nome, SobreNome, Turma, numOrdem, status, emitebol, "
                           "Vcto, Mensalidade, RespFin, Cpf_fin, Rg_fin) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {p.rm, p.nome, p.sobrenome, p.turma, p.numOrdem, p.status, p.boleto, p.vcto, p.mensalidade,
             QStringLiteral("João Souza"), QStringLiteral("123.456.789-01"), QStringLiteral("12.345.678-9")});
}

inline qv::DataGrid *grade(QWidget *w) { return controle<qv::DataGrid>(w, QStringLiteral("grade")); }

inline QStringList linha(QWidget *w, int i) { return qv::DataGridSeam::rowTexts(grade(w), i); }

// Picks the class, the day and the installment number, as the user does, and presses "&OK".
inline void montaLote(QWidget *w, const QString &turma, const QString &dia,
                      const QString &mensalidade = QStringLiteral("1")) {
    QComboBox *t = lista(w, QStringLiteral("cboTurma"));
    const int i = t->findText(turma);
    if (i >= 0) t->setCurrentIndex(i); else t->setEditText(turma);
    QComboBox *d = lista(w, QStringLiteral("cboDia"));
    d->setCurrentIndex(d->findText(dia));
    lista(w, QStringLiteral("cboMensN"))->setEditText(mensalidade);
    botao(w, QStringLiteral("cmdInsere"))->click();
}

}  // namespace boletos
