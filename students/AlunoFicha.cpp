// The student window's record: the map of its boxes to the columns of tblCadastro, showing a
// student and saving one.
#include "students/Aluno.h"

#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/Text.h"
#include "students/Cadastro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>

using namespace Padrao;

namespace {

QVariant proprio(const QVariant &v) { return qv::properCase(v.toString()); }
QVariant maiuscula(const QVariant &v) { return v.toString().toUpper(); }
// A number typed in a two-digit box, stored as two digits ("7" is "07").
QVariant doisDigitos(const QVariant &v) {
    const QString t = v.toString();
    return t.isEmpty() ? QVariant() : QVariant(qv::formatNumber(t, QStringLiteral("00")));
}
// Whose data a box holds, by its frame.
QString deQuem(const QWidget *c) {
    for (const QWidget *w = c; w; w = w->parentWidget()) {
        const QString f = w->objectName();
        if (f == QLatin1String("fraPai")) return QStringLiteral(" do pai");
        if (f == QLatin1String("fraMae")) return QStringLiteral(" da mãe");
        if (f == QLatin1String("fraFinanceiro")) return QStringLiteral(" do responsável financeiro");
        if (f == QLatin1String("fraAluno") || f == QLatin1String("fraEndereco")) return QStringLiteral(" do aluno");
    }
    return QString();
}
void naLista(QWidget *c, const QVariant &v) {
    Cadastro::mostraNaLista(static_cast<QComboBox *>(c), v.isNull() ? QString() : v.toString());
}

}  // namespace

void Aluno::limpa() {
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        // The editable combo boxes' own edit lines belong to the combos, which keep their text.
        if (qobject_cast<QComboBox *>(box->parentWidget())) continue;
        box->setText(QString());
        if (box == txtMens) box->setText(QStringLiteral("0,00"));
    }
}

void Aluno::LimpaFram() {
    for (QLineEdit *box : {txtFinanceiro, txtRgFinanceiro, txtOrgFin, txtCpfFinanceiro, txtEndFin,
                           txtComplFin, txtCidadeFin, txtFoneFin, txtCelFin, txtEMailFin})
        box->setText(QString());
    for (QComboBox *c : {cboParentesco, cboBairroFin}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

void Aluno::aplicaMascara(QLineEdit *box, const QString &m) {
    if (!m_novo) return;
    qv::setBoxText(box, Cadastro::mascara(box->text(), m));
}

void Aluno::txtCpfAluno_LostFocus() { aplicaMascara(txtCpfAluno, Cadastro::MascaraCpf); }
void Aluno::txtCpfPai_LostFocus() { aplicaMascara(txtCpfPai, Cadastro::MascaraCpf); }
void Aluno::txtCpfMae_Lostfocus() { aplicaMascara(txtCpfMae, Cadastro::MascaraCpf); }
void Aluno::txtCep_LostFocus() { aplicaMascara(txtCep, Cadastro::MascaraCep); }

// Texts are stored as typed (an emptied box as the empty text), names and addresses in proper
// case, dates only when the box holds one. Case is applied to what the user typed: a student
// only looked at keeps his texts as stored.
void Aluno::ligaCampos() {
    auto texto = [this](QWidget *c, const QByteArray &campo) -> qv::Binding & {
        return m_ficha.bind(c, QString::fromLatin1(campo)).caption(rotulo(c)).empty(qv::EmptyBox::Text);
    };
    auto nome = [&](QWidget *c, const QByteArray &campo) -> qv::Binding & {
        return texto(c, campo).toColumn(proprio);
    };
    auto lista = [&](QComboBox *c, const QByteArray &campo) -> qv::Binding & {
        return texto(c, campo).toControl(naLista);
    };
    auto data = [this](QLineEdit *c, const QByteArray &campo) {
        m_ficha.bind(c, QString::fromLatin1(campo)).caption(rotulo(c)).empty(qv::EmptyBox::KeepStored);
    };

    // Student.
    nome(txtNomeAluno, "Nome");
    nome(txtSobrenomeAluno, "SobreNome");
    data(txtDtNasctoAluno, "Data_Nasc");
    texto(cboSexoAluno, "Sexo")
        .toControl([](QWidget *c, const QVariant &v) {
            static_cast<QComboBox *>(c)->setCurrentIndex(v.toString() == QLatin1String("M") ? 0 : 1);
        })
        .toColumn([](const QVariant &v) { return QVariant(v.toString().left(1).toUpper()); });
    lista(cboEstCivilAluno, "Estciv").toColumn(proprio);
    lista(cboProfissaoaluno, "Profissao").toColumn(proprio);
    nome(txtNacionalAluno, "Nacionalid");
    nome(txtNatural, "natural");
    lista(cboEstado, "UF").toColumn(maiuscula);
    texto(txtCertidao, "Certidao");
    texto(txtFLS, "FLS");
    texto(txtCpfAluno, "Cpf");
    texto(txtRgAluno, "Rg");
    texto(txtOrgExpaluno, "Org_Esped").toColumn(maiuscula);
    data(txtEmissaoRgAluno, "emissao");
    texto(txtRgEscolar, "Rg_Escolar");

    // Address.
    nome(txtLogradouro, "endereco");
    texto(txtNumero, "Numero");
    texto(txtCompl, "complemento");
    lista(cboBairro, "Bairro").toColumn(proprio);
    texto(txtCep, "CEP");
    nome(txtCidade, "Cidade");
    texto(txtFone, "Telefone");
    texto(txtCel, "celular").empty(qv::EmptyBox::KeepStored);
    texto(txtMail, "Email");

    // Number and class.
    // The RM keys the student's rows in other tables (health, guardian, grades, moves,
    // transfers): it is given when the student is stored and never retyped afterwards.
    texto(txtRm, "Rm")
        .fixedOnceStored()
        .toColumn([](const QVariant &v) {
            bool ok = false;
            const int rm = v.toString().trimmed().toInt(&ok);
            if (!ok) throw qv::Error(qv::err::TypeMismatch, v.toString());
            return QVariant(rm);
        })
        .wholeNumber(1, 9999);
    lista(cboTurma, "Turma");
    texto(txtNumOrd, "numOrdem").toColumn(doisDigitos).empty(qv::EmptyBox::KeepStored).wholeNumber(1, 99);
    nome(txtStatus, "status");
    data(txtTransf, "DataTransf");

    // Father and mother: the same boxes, their columns named after them ("Rg_Pai", "Rg_Mae").
    auto genitor = [&](const char *quem, QLineEdit *nomeBox, QLineEdit *rg, QLineEdit *cpf, QComboBox *profissao,
                       QLineEdit *empresa, QLineEdit *fone, QLineEdit *nascimento, QComboBox *estCivil,
                       QLineEdit *nacional, QLineEdit *secao, QLineEdit *ramal) {
        const QByteArray q(quem);
        auto c = [&q](const char *prefixo) { return QByteArray(prefixo) + q; };
        nome(nomeBox, q);
        texto(rg, c("Rg_"));
        texto(cpf, c("Cpf_"));
        lista(profissao, c("Prof_")).toColumn(proprio);
        nome(empresa, c("Empr_"));
        texto(fone, c("Fone_"));
        data(nascimento, c("Nasc_"));
        lista(estCivil, c("Estciv_")).toColumn(proprio);
        nome(nacional, c("Nacion_"));
        texto(secao, c("Secao_"));
        texto(ramal, c("Ramal_"));
    };
    genitor("Pai", txtNomePai, txtRGPai, txtCpfPai, cboProfissaoPai, txtEmpresaPai, txtFonePai, txtDtNasctoPai,
            cboEstCivilPai, txtNacionalPai, txtSecaoPai, txtRamalPai);
    genitor("Mae", txtMae, txtRgMae, txtCpfMae, cboProfmae, txtEmpresaMae, txtFoneMae, txtDtNasctoMae,
            cboEstCivilMae, txtNacionalMae, txtSecaoMae, txtRamalMae);

    // The financial guardian: a stored field shows over what the guardian option copied, a
    // Null one leaves the copy (see mostra). The frame is written only when its name is filled;
    // otherwise the save stores the guardian it derives (responsavelDerivado).
    auto guardiao = [&](QWidget *c, const QByteArray &campo) -> qv::Binding & {
        return texto(c, campo).keepControlOnNull().writtenWhen([this] { return !txtFinanceiro->text().isEmpty(); });
    };
    guardiao(txtFinanceiro, "RespFin").toColumn(proprio);
    guardiao(cboParentesco, "Parentesco").toControl(naLista).toColumn(proprio);
    guardiao(txtRgFinanceiro, "Rg_fin");
    guardiao(txtOrgFin, "orgexpFin");
    guardiao(txtCpfFinanceiro, "Cpf_fin");
    guardiao(txtEndFin, "EndFin").toColumn(proprio);
    guardiao(txtComplFin, "ComplFin");
    guardiao(cboBairroFin, "BairroFin").toControl(naLista).toColumn(proprio);
    guardiao(txtCidadeFin, "CidadeFin").toColumn(proprio);
    guardiao(txtFoneFin, "FoneFin");
    guardiao(txtCelFin, "CelularFin");
    guardiao(txtEMailFin, "Emailfin");

    // Fees.
    texto(txtMens, "Mensalidade")
        .toControl([](QWidget *c, const QVariant &v) {
            // An older file keeps the fee in single precision: read to the nearest cent.
            const qv::Money fee = v.isNull()                          ? qv::Money()
                                  : v.userType() == qMetaTypeId<qv::Money>() ? v.value<qv::Money>()
                                                                       : qv::Money::fromDouble(v.toDouble());
            qv::setBoxText(static_cast<QLineEdit *>(c), qv::formatNumber(fee.toDouble(), QStringLiteral("0.00")));
        })
        .toColumn([](const QVariant &v) {
            bool ok = false;
            const qv::Money fee = qv::Money::fromText(v.toString().trimmed(), &ok);
            if (!ok) throw qv::Error(qv::err::TypeMismatch, v.toString());
            return QVariant::fromValue(fee);
        })
        .amount(qv::Money::fromCents(0), qv::Money::fromCents(9999999));
    texto(txtVcto, "Vcto").toColumn(doisDigitos).empty(qv::EmptyBox::KeepStored).wholeNumber(1, 31);
    m_ficha.bind(chkBoleto, QStringLiteral("emitebol")).caption(chkBoleto->text()).toControl([](QWidget *c, const QVariant &v) {
        static_cast<QCheckBox *>(c)->setChecked(v.isNull() || v.toBool());   // a slip unless told otherwise
    }).rewriteConverted();

    // Messages name a box by its label; a label that several frames repeat takes the person its
    // frame is about ("Nascimento do pai", "Nome do responsável financeiro").
    QHash<QString, int> vezes;
    for (const auto &b : m_ficha.bindings()) ++vezes[b->captionText()];
    for (const auto &b : m_ficha.bindings())
        if (vezes.value(b->captionText()) > 1) b->caption(b->captionText() + deQuem(b->control()));
}

qv::DataControl &Aluno::ficha() {
    if (m_ficha.recordset() != m_cadastro) m_ficha.setRecordset(m_cadastro);
    return m_ficha;
}

void Aluno::mostra() {
    // 1. A fee never stored reads 0 from now on.
    if (m_cadastro->value(QStringLiteral("Mensalidade")).isNull()) {
        m_cadastro->edit();
        m_cadastro->setValue(QStringLiteral("Mensalidade"), 0.0);
        m_cadastro->update();
    }
    // 2. Every box from its field.
    ficha().show();
    m_rmMostrado = m_cadastro->value(QStringLiteral("Rm"));

    // 3. The guardian option, whose behaviour fills the frame from the boxes above.
    const QVariant parentesco = m_cadastro->value(QStringLiteral("Parentesco"));
    const QString qual = parentesco.isNull() ? QString() : parentesco.toString();
    if (qual == QLatin1String("Pai")) {
        optPai->setChecked(true);
        optPai_Click();
    } else if (qual == QStringLiteral("Mãe")) {
        optMae->setChecked(true);
        optMae_Click();
    } else if (qual == QLatin1String("Aluno")) {
        optAluno->setChecked(true);
        optAluno_Click();
    } else {
        optOutro->setChecked(true);
        optOutro_Click();
    }

    // 4. The stored guardian over what the option copied.
    for (QWidget *c : std::initializer_list<QWidget *>{txtFinanceiro, cboParentesco, txtRgFinanceiro, txtOrgFin,
                                                       txtCpfFinanceiro, txtEndFin, txtComplFin, cboBairroFin,
                                                       txtCidadeFin, txtFoneFin, txtCelFin, txtEMailFin}) {
        const QVariant v = m_cadastro->value(m_ficha.binding(c)->column());
        if (v.isNull()) continue;
        if (auto *box = qobject_cast<QLineEdit *>(c)) qv::setBoxText(box, v.toString());
        else naLista(c, v);
    }
}

// The financial guardian a save stores when its frame is left empty: the father, else the
// mother, else the student.
Cadastro::Campos Aluno::responsavelDerivado() const {
    if (!txtFinanceiro->text().isEmpty()) return {};
    auto p = [](const QString &t) { return qv::properCase(t); };
    if (!txtNomePai->text().isEmpty())
        return {{QStringLiteral("RespFin"), p(txtNomePai->text())},
                {QStringLiteral("Parentesco"), QStringLiteral("Pai")},
                {QStringLiteral("Rg_fin"), txtRGPai->text()},
                {QStringLiteral("Cpf_fin"), txtCpfPai->text()}};
    if (!txtMae->text().isEmpty())
        return {{QStringLiteral("RespFin"), p(txtMae->text())},
                {QStringLiteral("Parentesco"), QStringLiteral("Mãe")},
                {QStringLiteral("Rg_fin"), txtRgMae->text()},
                {QStringLiteral("Cpf_fin"), txtCpfMae->text()}};
    return {{QStringLiteral("RespFin"), p(txtNomeAluno->text() + QLatin1Char(' ') + txtSobrenomeAluno->text()).left(30)},
            {QStringLiteral("Parentesco"), QStringLiteral("Aluno")},
            {QStringLiteral("Rg_fin"), txtRgAluno->text()},
            {QStringLiteral("orgexpFin"), txtOrgExpaluno->text()},
            {QStringLiteral("Cpf_fin"), txtCpfAluno->text()},
            {QStringLiteral("EndFin"), p(txtLogradouro->text())},
            {QStringLiteral("ComplFin"), txtCompl->text()},
            {QStringLiteral("BairroFin"), p(cboBairro->currentText())},
            {QStringLiteral("CidadeFin"), p(txtCidade->text())},
            {QStringLiteral("FoneFin"), txtFone->text()},
            {QStringLiteral("CelularFin"), txtCel->text()},
            {QStringLiteral("Emailfin"), txtMail->text()}};
}

// The pedagogical guardian's row of a new student.
Cadastro::Campos Aluno::responsavelPedagogico() const {
    Cadastro::Campos row;
    auto p = [](const QString &t) { return qv::properCase(t); };
    if (optPedPai->isChecked()) {
        row = {{QStringLiteral("Nome"), p(txtNomePai->text())},
               {QStringLiteral("Fone"), txtFonePai->text()},
               {QStringLiteral("Rg"), txtRGPai->text()},
               {QStringLiteral("Parentesco"), QStringLiteral("Pai")},
               {QStringLiteral("Cpf"), txtCpfPai->text()}};
    } else if (optPedaMae->isChecked()) {
        row = {{QStringLiteral("Nome"), p(txtMae->text())},
               {QStringLiteral("Fone"), txtFoneMae->text()},
               {QStringLiteral("Rg"), txtRgMae->text()},
               {QStringLiteral("Parentesco"), QStringLiteral("Mãe")},
               {QStringLiteral("Cpf"), txtCpfMae->text()}};
    }
    row.append({QStringLiteral("Endereco"), p(txtLogradouro->text())});
    row.append({QStringLiteral("Compl"), txtCompl->text()});
    row.append({QStringLiteral("Bairro"), p(cboBairro->currentText())});
    row.append({QStringLiteral("Cidade"), p(txtCidade->text())});
    return row;
}

bool Aluno::Grava() {
    if (txtNomeAluno->text().isEmpty()) return false;
    if (m_novo) return gravaNovo();
    // Only what differs from the row as shown is written; a student left unchanged costs no
    // write at all, so browsing stays quick.
    ficha().submit(responsavelDerivado());
    return true;
}

// A new student: the student, its numbers and its companion rows are stored together or not at
// all. The RM and roll number shown are confirmed there, against what other running copies may
// have taken since they were proposed.
bool Aluno::gravaNovo() {
    const QString rotuloTurma = cboTurma->currentText();
    if (rotuloTurma.isEmpty()) {
        MsgBox(QStringLiteral("Turma inválida !"));
        return false;
    }
    const int codigo = CodigoDaTurma(rotuloTurma);
    if (m_banco->scalar(QStringLiteral("Select TurCodigo From tblTurmas Where TurCodigo = ?"), {codigo}).isNull()) {
        MsgBox(QStringLiteral("Turma não localizada."), qv::mb::Critical);
        return false;
    }
    if (!m_saude || !m_respPed)
        throw qv::Error(qv::err::ObjectNotFound, QStringLiteral("Tabelas da ficha de saúde ou do responsável pedagógico não abertas."));

    Cadastro::NovoAluno novo;
    novo.rmMostrado = txtRm->text().trimmed().toInt();
    novo.numOrdem = txtNumOrd->text();
    novo.numOrdemProposto = m_numOrdemProposto;
    novo.codigoTurma = codigo;
    novo.derivados = responsavelDerivado();
    novo.responsavelPedagogico = responsavelPedagogico();
    const Cadastro::NumerosDoAluno gravado = Cadastro::gravaNovo(*m_banco, ficha(), *m_saude, *m_respPed, novo);

    qv::setBoxText(txtRm, QString::number(gravado.rm));
    qv::setBoxText(txtNumOrd, gravado.numOrdem);
    // The office writes the number on the student's papers: say so when it is not the one shown.
    if (gravado.rm != novo.rmMostrado)
        MsgBox(QStringLiteral("O RM %1 já foi dado a outro aluno. Este aluno foi gravado com o RM %2.")
                   .arg(novo.rmMostrado)
                   .arg(gravado.rm),
               qv::mb::Information);
    MsgBox(QStringLiteral("Gravado com sucesso."));
    unload();
    return true;
}
