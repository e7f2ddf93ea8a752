/*
 * Edits the pedagogical guardian row of RespPed for the student shown in the student window. The
 * constructor builds a disabled frame of length-limited boxes and editable lists and binds each
 * one to a column and a caption. formLoad opens the record and loads the neighbourhood list.
 * formActivate finds the student's row by RM, enables the frame and copies in the person marked in
 * the student window. formUnload writes pending edits and then runs the case pass over every row
 * of the table.
 */
#include "students/RespPedag.h"

#include "common/NomeCompleto.h"
#include "common/Padrao.h"
#include "platform/basics/Text.h"
#include "students/AlunoAtual.h"
#include "students/Cadastro.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <tuple>

using namespace Padrao;

namespace {
// The form with nines, as the school record's tips show it: no one region's area code.
const QString TelefoneDica = QStringLiteral("Código de área entre parênteses e o número: (99) 9999-9999");
}

RespPedag::RespPedag() {
    setWindowTitle(QStringLiteral(" - Responsável pedagógico"));
    fraPedagogico = new QGroupBox(this);
    fraPedagogico->setObjectName(QStringLiteral("fraPedagogico"));
    fraPedagogico->setEnabled(false);
    auto *grade = new QGridLayout(fraPedagogico);
    int linha = 0;
    // Each call adds one label and box on the next grid row, because linha is captured by
    // reference. The call order below is therefore the order on screen. The length limit is the
    // column width, and the box is sized to show that many characters.
    auto caixa = [&](const char *nome, const QString &rotulo, int largura) {
        auto *box = new QLineEdit(fraPedagogico);
        box->setObjectName(QString::fromLatin1(nome));
        box->setMaxLength(largura);
        qv::widenForCharacters(box, largura);
        grade->addWidget(new QLabel(rotulo, fraPedagogico), linha, 0);
        grade->addWidget(box, linha, 1);
        ++linha;
        return box;
    };
    // The lists are editable but use NoInsert, so typed text is kept without being added to the
    // choices. The length limit sits on the list's line edit.
    auto combo = [&](const char *nome, const QString &rotulo, int largura) {
        auto *c = new QComboBox(fraPedagogico);
        c->setObjectName(QString::fromLatin1(nome));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->lineEdit()->setMaxLength(largura);   // what the column holds
        grade->addWidget(new QLabel(rotulo, fraPedagogico), linha, 0);
        grade->addWidget(c, linha, 1);
        ++linha;
        return c;
    };
    txtPed = caixa("txtPed", QStringLiteral("Nome"), 30);
    cboPed = combo("cboPed", QStringLiteral("Parentesco"), 30);
    cboPed->addItems({QStringLiteral("Aluno"), QStringLiteral("Avó"), QStringLiteral("Avô"),
                      QStringLiteral("Irmã"), QStringLiteral("Irmão"), QStringLiteral("Mãe"),
                      QStringLiteral("Pai"), QStringLiteral("Tia"), QStringLiteral("Tio")});
    txtRgPed = caixa("txtRgPed", QStringLiteral("RG"), 15);
    txtCpfPed = caixa("txtCpfPed", QStringLiteral("CPF"), 14);
    txtCpfPed->setToolTip(QStringLiteral("CPF com onze dígitos"));
    txtOrgPed = caixa("txtOrgPed", QStringLiteral("Órgão exp.:"), 6);
    txtEndPed = caixa("txtEndPed", QStringLiteral("Logradouro"), 50);
    txtComplPed = caixa("txtComplPed", QStringLiteral("Complemento"), 20);
    cboBairroPed = combo("cboBairroPed", QStringLiteral("Bairro:"), 50);
    txtCidadePed = caixa("txtCidadePed", QStringLiteral("Cidade"), 32);
    txtFonePed = caixa("txtFonePed", QStringLiteral("Telefone"), 15);
    txtFonePed->setToolTip(TelefoneDica);
    txtCelPed = caixa("txtCelPed", QStringLiteral("Celular"), 15);
    txtCelPed->setToolTip(TelefoneDica);
    txtEMailPed = caixa("txtEMailPed", QStringLiteral("E-mail"), 40);

    // Pairs each control with its RespPed column and a caption. preencheDoAluno uses that caption
    // to name a value that did not fit. Column names are plain ASCII, while captions are read as
    // UTF-8 because several of them are accented.
    const std::initializer_list<std::tuple<QWidget *, const char *, const char *>> campos = {
        {txtPed, "Nome", "Nome"},           {cboPed, "Parentesco", "Parentesco"},
        {txtRgPed, "Rg", "RG"},           {txtCpfPed, "Cpf", "CPF"},
        {txtOrgPed, "OrgExp", "Órgão exp."},  {txtEndPed, "Endereco", "Logradouro"},
        {txtComplPed, "Compl", "Complemento"}, {cboBairroPed, "Bairro", "Bairro"},
        {txtCidadePed, "Cidade", "Cidade"}, {txtFonePed, "Fone", "Telefone"},
        {txtCelPed, "Celular", "Celular"},  {txtEMailPed, "Email", "E-mail"}};
    for (const auto &[controle, campo, nome] : campos)
        Data1.bind(controle, QString::fromLatin1(campo)).caption(QString::fromUtf8(nome));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraPedagogico);
}

RespPedag::~RespPedag() = default;

bool RespPedag::formLoad() {
    // A false result from abreFicha is passed on unchanged.
    if (!AlunoAtual::abreFicha(Data1, QStringLiteral("RespPed"))) return false;
    // The neighbourhoods the student window read, kept in alphabetical order.
    QStringList bairros;
    try {
        // Neighbourhoods are read only when rsBairros is already open. Otherwise the list stays
        // empty and the box still accepts typed text.
        if (rsBairros && rsBairros->isOpen() && rsBairros->recordCount() > 0) {
            for (rsBairros->moveFirst(); !rsBairros->eof(); rsBairros->moveNext())
                bairros.append(rsBairros->value(QStringLiteral("baiNome")).toString());
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    qv::sortPortuguese(bairros);
    cboBairroPed->addItems(bairros);
    // No neighbourhood is preselected. The row's value or the copied one is set later.
    cboBairroPed->setCurrentIndex(-1);
    return true;
}

void RespPedag::formActivate() {
    bool temRm = false;
    const int rm = AlunoAtual::rm(&temRm);
    bool achou = false;
    try {
        // findFirst is skipped when there is no RM, so an RM that is not a number counts as not
        // found.
        achou = temRm && Data1.findFirst(QStringLiteral("Rm = ?"), {rm});
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    if (!achou) {
        // Discards any pending edit. With the frame disabled, this window can neither change nor
        // show another student's row.
        Data1.release();
        MsgBox(QStringLiteral("Responsável pedagógico não localizado."), qv::mb::Critical);
        fraPedagogico->setEnabled(false);
        return;
    }
    fraPedagogico->setEnabled(true);
    // Copying happens only after the row was found, so the copied values land on this student's
    // row.
    preencheDoAluno();
}

// The guardian chosen in the student window fills the boxes; what is filled counts as typed. A
// value longer than its box is not copied (a cut name is a wrong name): the box keeps what it
// had and one message says what to abbreviate.
void RespPedag::preencheDoAluno() {
    using AlunoAtual::texto;
    QStringList naoCouberam;
    auto poe = [&](QLineEdit *box, const QString &valor) {
        // The length is checked on the visible, trimmed text. For example, 18 characters against a
        // 15-character phone box gives "Telefone: "…" tem 18 caracteres; o campo aceita até 15."
        // and leaves the box as it was. A maxLength of 0 means no limit is checked.
        const QString visivel = qv::visibleText(valor).trimmed();
        if (box->maxLength() > 0 && visivel.size() > box->maxLength()) {
            const auto *ligacao = Data1.binding(box);
            const QString rotulo = ligacao ? ligacao->captionText() : box->objectName();
            naoCouberam.append(QStringLiteral("%1: \"%2\" tem %3 caracteres; o campo aceita até %4.")
                                   .arg(rotulo, visivel)
                                   .arg(visivel.size())
                                   .arg(box->maxLength()));
            return;
        }
        qv::setBoxText(box, visivel);
    };
    // Only the first marked option is used. When none is marked, nothing is copied and no message
    // is shown.
    if (AlunoAtual::marcado(QStringLiteral("optPedAluno"))) {
        poe(txtCelPed, texto(QStringLiteral("txtCel")));
        poe(txtCidadePed, texto(QStringLiteral("txtCidade")));
        poe(txtComplPed, texto(QStringLiteral("txtCompl")));
        poe(txtCpfPed, texto(QStringLiteral("txtCpfAluno")));
        poe(txtEMailPed, texto(QStringLiteral("txtMail")));
        // Street and number are joined with ", ". For example, "Rua A" and "12" become "Rua A,
        // 12".
        poe(txtEndPed, texto(QStringLiteral("txtLogradouro")) + QStringLiteral(", ") +
                           texto(QStringLiteral("txtNumero")));
        poe(txtFonePed, texto(QStringLiteral("txtFone")));
        poe(txtOrgPed, texto(QStringLiteral("txtOrgExpaluno")));
        poe(txtPed, Padrao::nomeCompleto(texto(QStringLiteral("txtNomeAluno")),
                                         texto(QStringLiteral("txtSobrenomeAluno"))));
        poe(txtRgPed, texto(QStringLiteral("txtRgAluno")));
        // The lists are set directly, without poe's length check.
        cboBairroPed->setCurrentText(texto(QStringLiteral("cboBairro")));
        cboPed->setCurrentText(QStringLiteral("Aluno"));
    } else if (AlunoAtual::marcado(QStringLiteral("optPedaMae"))) {
        poe(txtPed, texto(QStringLiteral("txtMae")));
        poe(txtCpfPed, texto(QStringLiteral("txtCpfMae")));
        poe(txtFonePed, texto(QStringLiteral("txtFoneMae")));
        poe(txtRgPed, texto(QStringLiteral("txtRgMae")));
        cboPed->setCurrentText(QStringLiteral("Mãe"));
    } else if (AlunoAtual::marcado(QStringLiteral("optPedPai"))) {
        poe(txtPed, texto(QStringLiteral("txtNomePai")));
        poe(txtCpfPed, texto(QStringLiteral("txtCpfPai")));
        poe(txtFonePed, texto(QStringLiteral("txtFonePai")));
        poe(txtRgPed, texto(QStringLiteral("txtRGPai")));
        cboPed->setCurrentText(QStringLiteral("Pai"));
    }
    // A single value gets a singular message. Several values share one message, one per line.
    if (naoCouberam.size() == 1)
        MsgBox(QStringLiteral("Não coube no responsável pedagógico e não foi copiado (digite-o abreviado):\n") +
               naoCouberam.first());
    else if (!naoCouberam.isEmpty())
        MsgBox(QStringLiteral("Não couberam no responsável pedagógico e não foram copiados (digite-os abreviados):\n") +
               naoCouberam.join(QLatin1Char('\n')));
}

// Names and addresses of every row in proper case, the RG issuer in upper case. Only those
// columns are written, and only where they change, so other columns that another running copy
// changed are kept.
void RespPedag::acertaMaiusculas() {
    qv::RecordsetPtr rs = Data1.recordset();
    // Without an open recordset the pass is skipped.
    if (!rs || !rs->isOpen()) return;
    static const QStringList nomes = {QStringLiteral("Nome"), QStringLiteral("Endereco"),
                                      QStringLiteral("Compl"), QStringLiteral("Bairro"),
                                      QStringLiteral("Cidade")};
    Data1.database()->transaction([&] {
        // The requery brings in rows written since the recordset was opened, including this
        // window's own submit.
        rs->requery();
        if (rs->recordCount() == 0) return;   // an empty table is passed over
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            QList<QPair<QString, QString>> mudancas;
            auto acerta = [&](const QString &campo, bool maiuscula) {
                const QVariant v = rs->value(campo);
                if (v.isNull()) return;
                const QString antes = v.toString();
                // OrgExp is upper-cased, so "ssp" becomes "SSP". The other columns go through
                // qv::properCase. Null values are left as they are.
                const QString depois = maiuscula ? antes.toUpper() : qv::properCase(antes);
                if (depois != antes) mudancas.append({campo, depois});
            };
            for (const QString &campo : nomes) acerta(campo, false);
            acerta(QStringLiteral("OrgExp"), true);
            // A row with nothing to change is neither edited nor updated.
            if (mudancas.isEmpty()) continue;
            rs->edit();
            for (const auto &m : mudancas) rs->setValue(m.first, m.second);
            rs->update();
        }
    });
}

bool RespPedag::formUnload() {
    qv::WaitCursor ampulheta;
    try {
        // The submit runs before the case pass, so the pass requeries and corrects this window's
        // own edits too. If the submit throws, the case pass does not run.
        Data1.submit();
        Data1.release();
        acertaMaiusculas();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    Data1.release();   // written above, or refused and reported: nothing is left to write
    Data1.close();
    return true;
}

QV_REGISTER_FORM(RespPedag)
