#include "students/Observacoes.h"

#include "common/Padrao.h"
#include "students/RegistroMostrado.h"
#include "platform/basics/Text.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

using namespace Padrao;

Observacoes::Observacoes() {
    setWindowTitle(QStringLiteral(" - Observações"));
    auto *Label1 = new QLabel(QStringLiteral("Digite o texto aqui:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtObs = new QPlainTextEdit(this);
    txtObs->setObjectName(QStringLiteral("txtObs"));
    txtObs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(txtObs);
    resize(420, 220);
    connect(txtObs, &QPlainTextEdit::textChanged, this, &Observacoes::limitaTexto);
    Data1.bind(txtObs, QStringLiteral("Observ")).caption(QStringLiteral("Observações")).empty(qv::EmptyBox::Text);
}

// The box takes at most 250 characters, typed or pasted, and keeps line breaks and tabs but no
// other control character (a pasted bell or escape would be stored and shown as a square).
void Observacoes::limitaTexto() {
    const QString texto = txtObs->toPlainText();
    QTextCursor cursor = txtObs->textCursor();
    int posicao = cursor.position();
    QString limpo = qv::memoText(texto, &posicao);
    if (limpo.size() > LimiteTexto) limpo = qv::leftWhole(limpo, LimiteTexto);
    if (limpo == texto) return;
    posicao = qMin(posicao, int(limpo.size()));
    txtObs->setPlainText(limpo);
    cursor = txtObs->textCursor();
    cursor.setPosition(posicao);
    txtObs->setTextCursor(cursor);
}

bool Observacoes::formLoad() {
    // Only a stored student shown in the student window has a row to keep the text in; a new
    // student's pending row must not be stored from here.
    if (!RegistroMostrado()) {
        MsgBox(QStringLiteral("Nenhum aluno selecionado."), qv::mb::Information);
        return false;
    }
    try {
        Data1.setRecordset(rsCadastro);
        Data1.show();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        return false;
    }
    return true;
}

bool Observacoes::formUnload() {
    try {
        // Only a text the user changed is written.
        Data1.close();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    return true;
}

QV_REGISTER_FORM(Observacoes)
