/*
 * Shows and corrects one row of Situacao for the student selected in the student window and a
 * typed year. Confirma reads the row by RM and year. If found, it fills the two boxes, remembers
 * the key in m_linha and enables the frame. If no row is found or the read fails, esquece clears
 * all of that. Gravar writes the boxes back in proper case to the remembered row only, then closes
 * the window.
 */
#include "results/Conceito.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "platform/windows/FormHelpers.h"
#include "platform/database/Query.h"
#include "platform/basics/Text.h"
#include "results/CaixaComRotulo.h"
#include "students/AlunoAtual.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Padrao;

namespace {

// The outcome and its reason hold up to 20 characters.
constexpr int TamanhoCampo = 20;

// A Null column shows as an empty box.
QString textoDoCampo(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

}  // namespace

Conceito::Conceito() {
    setObjectName(QStringLiteral("Conceito"));
    setWindowTitle(QStringLiteral(" - Manutenção da nota final"));

    txtAno = caixaComRotulo(this, QStringLiteral("txtAno"), QStringLiteral("Ano Letivo"), 16, 12, 80);
    cmdConf = new QPushButton(QStringLiteral("Confirma"), this);
    cmdConf->setObjectName(QStringLiteral("cmdConf"));
    cmdConf->setGeometry(120, 30, 110, 30);
    connect(cmdConf, &QPushButton::clicked, this, &Conceito::cmdConf_Click);
    qv::setEnterButton(txtAno, cmdConf);

    fraDados = new QGroupBox(this);
    fraDados->setObjectName(QStringLiteral("fraDados"));
    // Two boxes of 20 characters side by side inside the frame, each as wide as 20 capitals; the
    // window as wide as they need.
    txtSituacao = caixaComRotulo(fraDados, QStringLiteral("txtSituacao"), QStringLiteral("Situação"), 8, 10, 150);
    txtSituacao->setMaxLength(TamanhoCampo);
    qv::widenForCharacters(txtSituacao, TamanhoCampo);
    // The width is measured after widening, so Motivo starts just past Situação and gets the same
    // width.
    const int caixa = txtSituacao->width();
    txtMotivo = caixaComRotulo(fraDados, QStringLiteral("txtMotivo"), QStringLiteral("Motivo"), 8 + caixa + 8, 10, caixa);
    txtMotivo->setMaxLength(TamanhoCampo);
    qv::widenForCharacters(txtMotivo, TamanhoCampo);
    // The window is the wider of 5200 twips and the two boxes with 8-pixel gaps plus 16 for the
    // frame's margins.
    const int largura = qMax(twips(5200), 8 + caixa + 8 + caixa + 8 + 16);
    setFixedSize(largura, twips(3000));
    fraDados->setGeometry(8, 70, largura - 16, twips(3000) - 80);
    cmdGrava = new QPushButton(QStringLiteral("Gravar"), fraDados);
    cmdGrava->setObjectName(QStringLiteral("cmdGrava"));
    cmdGrava->setGeometry(8, 66, 110, 30);
    cmdGrava->setDefault(true);
    connect(cmdGrava, &QPushButton::clicked, this, &Conceito::cmdGrava_Click);
    // The frame stays locked until a search finds a row, so Gravar cannot run first.
    fraDados->setEnabled(false);
}

bool Conceito::formLoad() {
    if (!Banco || !Banco->isOpen()) AbreBanco();
    return Banco && Banco->isOpen();
}

// Dropping the key makes any later Gravar do nothing until a new search finds a row.
void Conceito::esquece() {
    m_linha.reset();
    txtSituacao->clear();
    txtMotivo->clear();
    fraDados->setEnabled(false);
}

void Conceito::cmdConf_Click() {
    bool ok = false;
    const int rm = AlunoAtual::rm(&ok);
    if (!ok) {
        MsgBox(QStringLiteral("Nenhum aluno selecionado."), qv::mb::Critical);
        return;
    }
    const std::optional<int> ano = AnoLetivo::lido(txtAno->text());
    if (!ano) return;
    try {
        qv::Query rs(*Banco,
            QStringLiteral("Select Situacao, Motivo From Situacao Where Rm = ? And Ano = ?"), {rm, *ano});
        // With no row for this student and year there is nothing to edit; no row is ever inserted
        // here.
        if (!rs.next()) {
            esquece();
            return;
        }
        qv::setBoxText(txtSituacao, textoDoCampo(rs.value(0)));
        qv::setBoxText(txtMotivo, textoDoCampo(rs.value(1)));
    } catch (const qv::Error &e) {
        esquece();
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // The key is kept only after both fields were read.
    m_linha = Chave{rm, *ano};
    fraDados->setEnabled(true);
    txtSituacao->setFocus();
}

void Conceito::cmdGrava_Click() {
    if (!m_linha) return;
    try {
        // The row is addressed by the key found at search time, not by the year now in txtAno,
        // which may have been edited since.
        Banco->execute(QStringLiteral("Update Situacao Set Situacao = ?, Motivo = ? Where Rm = ? And Ano = ?"),
                       {qv::properCase(txtSituacao->text()), qv::properCase(txtMotivo->text()),
                        m_linha->rm, m_linha->ano});
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // The window closes only after a successful write.
    unload();
}

QV_REGISTER_FORM(Conceito)
