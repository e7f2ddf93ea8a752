#include "students/Cadastro.h"

#include "common/Padrao.h"
#include "platform/Error.h"
#include "platform/Text.h"
#include "registers/RotuloTurma.h"
#include "students/Aluno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <algorithm>

namespace Cadastro {

namespace {
// Marks the entries that only carry a stored text the list does not hold.
constexpr int PapelDePassagem = Qt::UserRole + 71;
}  // namespace

QStringList estadosCivisMasculinos() {
    return {QStringLiteral("Solteiro"), QStringLiteral("Casado"), QStringLiteral("Separado"),
            QStringLiteral("Desquitado"), QStringLiteral("Divorciado"), QStringLiteral("Amasiado")};
}

QStringList estadosCivisFemininos() {
    return {QStringLiteral("Solteira"), QStringLiteral("Casada"), QStringLiteral("Separada"),
            QStringLiteral("Desquitada"), QStringLiteral("Divorciada"), QStringLiteral("Amasiada")};
}

QStringList parentescos() {
    return {QStringLiteral("Aluno"), QStringLiteral("Avó"), QStringLiteral("Avô"),
            QStringLiteral("Irmã"),  QStringLiteral("Irmão"), QStringLiteral("Mãe"),
            QStringLiteral("Pai"),   QStringLiteral("Tia"),  QStringLiteral("Tio")};
}

QStringList sexos() { return {QStringLiteral("Masculino"), QStringLiteral("Feminino")}; }

void removeItensDePassagem(QComboBox *combo) {
    for (int i = combo->count() - 1; i >= 0; --i)
        if (combo->itemData(i, PapelDePassagem).toBool()) combo->removeItem(i);
}

void mostraNaLista(QComboBox *combo, const QString &texto) {
    if (!combo) return;
    const QSignalBlocker calado(combo);
    removeItensDePassagem(combo);
    if (combo->isEditable()) {
        const int i = combo->findText(texto, Qt::MatchExactly);
        if (i >= 0 && !texto.isEmpty())
            combo->setCurrentIndex(i);
        combo->setEditText(texto);
        return;
    }
    if (texto.isEmpty()) {
        combo->setCurrentIndex(-1);
        return;
    }
    int i = combo->findText(texto, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0) {
        combo->addItem(texto);
        i = combo->count() - 1;
        combo->setItemData(i, true, PapelDePassagem);
    }
    combo->setCurrentIndex(i);
}

void desmarca(std::initializer_list<QRadioButton *> opcoes) {
    for (QRadioButton *o : opcoes) {
        if (!o) continue;
        const bool exclusivo = o->autoExclusive();
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(exclusivo);
    }
}

QString mascara(const QString &texto, const QString &mascara) {
    if (texto.size() == mascara.size()) {
        bool jaFormatado = true;
        for (int i = 0; i < mascara.size() && jaFormatado; ++i)
            if (mascara[i] != QLatin1Char('@') && texto[i] != mascara[i]) jaFormatado = false;
        if (jaFormatado) return texto;
    }
    return qv::applyMask(texto, mascara);
}

bool mesmoValor(const QVariant &guardado, const QVariant &novo) {
    if (guardado.isNull() || novo.isNull()) return guardado.isNull() && novo.isNull();
    switch (guardado.typeId()) {
    case QMetaType::QString: return novo.typeId() == QMetaType::QString && guardado.toString() == novo.toString();
    case QMetaType::QDate: return guardado.toDate() == novo.toDate();
    case QMetaType::Bool: return guardado.toBool() == novo.toBool();
    case QMetaType::Float:
    case QMetaType::Double: return float(guardado.toDouble()) == float(novo.toDouble());
    default: break;
    }
    bool a = false, b = false;
    const qlonglong x = guardado.toLongLong(&a), y = novo.toLongLong(&b);
    if (a && b) return x == y;
    return guardado == novo;
}

int rmParaGravar(qv::Database &db, int proposto) {
    const QVariant ult = db.scalar(QStringLiteral("Select UltNum From ControleRm"));
    const int contador = ult.isNull() ? 0 : ult.toInt();
    int rm = proposto;
    if (contador >= rm) rm = contador + 1;
    auto ocupado = [&db](int n) {
        return !db.scalar(QStringLiteral("Select Rm From tblCadastro Where Rm = ?"), {n}).isNull();
    };
    while (rm <= 32767 && ocupado(rm)) ++rm;
    if (rm > 32767)
        throw qv::Error(qv::err::Overflow, QStringLiteral("Não há mais números de RM livres."));
    return rm;
}

}  // namespace Cadastro

// --- The student window's record procedures ------------------------------------------------

using namespace Padrao;


namespace {

QString texto(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

QString dataCurta(const QVariant &v) {
    if (v.isNull()) return QString();
    const QDate d = v.toDate();
    return d.isValid() ? qv::shortDate(d) : QString();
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

QString Aluno::Fcpf(const QString &texto) { return Cadastro::mascara(texto, Cadastro::MascaraCpf); }

void Aluno::aplicaMascara(QLineEdit *box, const QString &m) {
    if (!m_novo) return;
    qv::setBoxText(box, Cadastro::mascara(box->text(), m));
}

void Aluno::txtCpfAluno_LostFocus() { aplicaMascara(txtCpfAluno, Cadastro::MascaraCpf); }
void Aluno::txtCpfPai_LostFocus() { aplicaMascara(txtCpfPai, Cadastro::MascaraCpf); }
void Aluno::txtCpfMae_Lostfocus() { aplicaMascara(txtCpfMae, Cadastro::MascaraCpf); }
void Aluno::txtCep_LostFocus() { aplicaMascara(txtCep, Cadastro::MascaraCep); }

void Aluno::mostra() {
    // 1. A fee never stored reads 0 from now on.
    if (m_cadastro->value(QStringLiteral("Mensalidade")).isNull()) {
        m_cadastro->edit();
        m_cadastro->setValue(QStringLiteral("Mensalidade"), 0.0);
        m_cadastro->update();
    }
    auto v = [this](const char *campo) { return m_cadastro->value(QString::fromLatin1(campo)); };
    auto caixaTexto = [&v](QLineEdit *box, const char *campo) { qv::setBoxText(box, texto(v(campo))); };
    auto caixaData = [this, &v](QLineEdit *box, const char *campo) {
        qv::setBoxText(box, dataCurta(v(campo)));
        m_datasMostradas.insert(box, box->text());
    };
    auto lista = [&v](QComboBox *c, const char *campo) { Cadastro::mostraNaLista(c, texto(v(campo))); };

    m_mostrados.clear();
    m_datasMostradas.clear();
    for (int i = 0; i < m_cadastro->fieldCount(); ++i)
        m_mostrados.insert(m_cadastro->field(i).name.toLower(), m_cadastro->value(i));

    // 2. Student, address, number and class, parents.
    caixaTexto(txtNomeAluno, "Nome");
    caixaTexto(txtSobrenomeAluno, "SobreNome");
    caixaData(txtDtNasctoAluno, "Data_Nasc");
    cboSexoAluno->setCurrentIndex(texto(v("Sexo")) == QLatin1String("M") ? 0 : 1);
    lista(cboEstCivilAluno, "Estciv");
    lista(cboProfissaoaluno, "Profissao");
    caixaTexto(txtNacionalAluno, "Nacionalid");
    caixaTexto(txtNatural, "natural");
    lista(cboEstado, "UF");
    caixaTexto(txtCertidao, "Certidao");
    caixaTexto(txtFLS, "FLS");
    caixaTexto(txtCpfAluno, "Cpf");
    caixaTexto(txtRgAluno, "Rg");
    caixaTexto(txtOrgExpaluno, "Org_Esped");
    caixaData(txtEmissaoRgAluno, "emissao");
    caixaTexto(txtRgEscolar, "Rg_Escolar");

    caixaTexto(txtLogradouro, "endereco");
    caixaTexto(txtNumero, "Numero");
    caixaTexto(txtCompl, "complemento");
    lista(cboBairro, "Bairro");
    caixaTexto(txtCep, "CEP");
    caixaTexto(txtCidade, "Cidade");
    caixaTexto(txtFone, "Telefone");
    caixaTexto(txtCel, "celular");
    caixaTexto(txtMail, "Email");

    caixaTexto(txtRm, "Rm");
    lista(cboTurma, "Turma");
    caixaTexto(txtNumOrd, "numOrdem");
    caixaTexto(txtStatus, "status");
    caixaData(txtTransf, "DataTransf");

    caixaTexto(txtNomePai, "Pai");
    caixaTexto(txtRGPai, "Rg_pai");
    caixaTexto(txtCpfPai, "Cpf_Pai");
    lista(cboProfissaoPai, "Prof_pai");
    caixaTexto(txtEmpresaPai, "Empr_Pai");
    caixaTexto(txtFonePai, "Fone_Pai");
    caixaData(txtDtNasctoPai, "Nasc_Pai");
    lista(cboEstCivilPai, "Estciv_pai");
    caixaTexto(txtNacionalPai, "Nacion_pai");
    caixaTexto(txtSecaoPai, "Secao_Pai");
    caixaTexto(txtRamalPai, "Ramal_Pai");

    caixaTexto(txtMae, "Mae");
    caixaTexto(txtRgMae, "Rg_Mae");
    caixaTexto(txtCpfMae, "Cpf_Mae");
    lista(cboProfmae, "Prof_Mae");
    caixaTexto(txtEmpresaMae, "Empr_Mae");
    caixaTexto(txtFoneMae, "Fone_Mae");
    caixaData(txtDtNasctoMae, "Nasc_Mae");
    lista(cboEstCivilMae, "Estciv_mae");
    caixaTexto(txtNacionalMae, "Nacion_Mae");
    caixaTexto(txtSecaoMae, "Secao_Mae");
    caixaTexto(txtRamalMae, "Ramal_Mae");

    // 3. The guardian option, whose behaviour fills the frame from the boxes above.
    const QString parentesco = texto(v("Parentesco"));
    if (parentesco == QLatin1String("Pai")) {
        optPai->setChecked(true);
        optPai_Click();
    } else if (parentesco == QStringLiteral("Mãe")) {
        optMae->setChecked(true);
        optMae_Click();
    } else if (parentesco == QLatin1String("Aluno")) {
        optAluno->setChecked(true);
        optAluno_Click();
    } else {
        optOutro->setChecked(true);
        optOutro_Click();
    }

    // 4. The stored guardian over what the option copied.
    auto seTiver = [&v](QLineEdit *box, const char *campo) {
        const QVariant x = v(campo);
        if (!x.isNull()) qv::setBoxText(box, x.toString());
    };
    auto seTiverLista = [&v](QComboBox *c, const char *campo) {
        const QVariant x = v(campo);
        if (!x.isNull()) Cadastro::mostraNaLista(c, x.toString());
    };
    seTiver(txtFinanceiro, "RespFin");
    seTiverLista(cboParentesco, "Parentesco");
    seTiver(txtRgFinanceiro, "Rg_fin");
    seTiver(txtOrgFin, "orgexpFin");
    seTiver(txtCpfFinanceiro, "Cpf_fin");
    seTiver(txtEndFin, "EndFin");
    seTiver(txtComplFin, "ComplFin");
    seTiverLista(cboBairroFin, "BairroFin");
    seTiver(txtCidadeFin, "CidadeFin");
    seTiver(txtFoneFin, "FoneFin");
    seTiver(txtCelFin, "CelularFin");
    seTiver(txtEMailFin, "Emailfin");

    // 5. Fees.
    const QVariant mens = v("Mensalidade");
    qv::setBoxText(txtMens, qv::formatNumber(mens.isNull() ? 0.0 : mens.toDouble(), QStringLiteral("0.00")));
    caixaTexto(txtVcto, "Vcto");
    const QVariant bol = v("emitebol");
    chkBoleto->setChecked(bol.isNull() || bol.toBool());
}

// The controls turned into field values; a box that cannot be converted stops the save before
// anything is written, naming the box.
QList<Aluno::Valor> Aluno::valoresDosControles() {
    QList<Valor> out;
    auto put = [&out](const char *campo, const QVariant &valor) {
        out.append({QString::fromLatin1(campo), valor});
    };
    auto invalido = [this](QWidget *w, const QString &t) {
        return qv::Error(qv::err::TypeMismatch,
                         QStringLiteral("Valor inválido em \"%1\": %2").arg(rotulo(w), t));
    };
    auto data = [&](const char *campo, QLineEdit *box) {
        if (box->text().isEmpty()) return;
        // A date shown and left as it was keeps the stored one (its year may lie outside the
        // two-digit window of the box).
        if (!m_novo && m_datasMostradas.contains(box) && m_datasMostradas.value(box) == box->text()) return;
        const QDate d = qv::parseDate(box->text());
        if (!d.isValid()) throw invalido(box, box->text());
        put(campo, d);
    };
    auto doisDigitos = [&](const char *campo, QLineEdit *box) {
        if (box->text().isEmpty()) return;
        put(campo, qv::formatNumber(box->text(), QStringLiteral("00")));
    };
    auto proprio = [](const QString &t) { return qv::properCase(t); };

    put("Nome", proprio(txtNomeAluno->text()));
    put("SobreNome", proprio(txtSobrenomeAluno->text()));
    data("Data_Nasc", txtDtNasctoAluno);
    put("Sexo", cboSexoAluno->currentText().left(1).toUpper());
    put("Estciv", proprio(cboEstCivilAluno->currentText()));
    put("Profissao", proprio(cboProfissaoaluno->currentText()));
    put("Nacionalid", proprio(txtNacionalAluno->text()));
    put("natural", proprio(txtNatural->text()));
    put("UF", cboEstado->currentText().toUpper());
    put("Certidao", txtCertidao->text());
    put("FLS", txtFLS->text());
    put("Cpf", txtCpfAluno->text());
    put("Rg", txtRgAluno->text());
    put("Org_Esped", txtOrgExpaluno->text().toUpper());
    data("emissao", txtEmissaoRgAluno);
    put("Rg_Escolar", txtRgEscolar->text());

    put("endereco", proprio(txtLogradouro->text()));
    put("Numero", txtNumero->text());
    put("complemento", txtCompl->text());
    put("Bairro", proprio(cboBairro->currentText()));
    put("CEP", txtCep->text());
    put("Cidade", proprio(txtCidade->text()));
    put("Telefone", txtFone->text());
    if (!txtCel->text().isEmpty()) put("celular", txtCel->text());
    put("Email", txtMail->text());

    {
        const QString t = txtRm->text().trimmed();
        bool ok = false;
        const int rm = t.toInt(&ok);
        if (!ok || rm < -32768 || rm > 32767) throw invalido(txtRm, txtRm->text());
        put("Rm", rm);
    }
    put("Turma", cboTurma->currentText());
    doisDigitos("numOrdem", txtNumOrd);
    put("status", proprio(txtStatus->text()));
    data("DataTransf", txtTransf);

    put("Pai", proprio(txtNomePai->text()));
    put("Rg_pai", txtRGPai->text());
    put("Cpf_Pai", txtCpfPai->text());
    put("Prof_pai", proprio(cboProfissaoPai->currentText()));
    put("Empr_Pai", proprio(txtEmpresaPai->text()));
    put("Fone_Pai", txtFonePai->text());
    data("Nasc_Pai", txtDtNasctoPai);
    put("Estciv_pai", proprio(cboEstCivilPai->currentText()));
    put("Nacion_pai", proprio(txtNacionalPai->text()));
    put("Secao_Pai", txtSecaoPai->text());
    put("Ramal_Pai", txtRamalPai->text());

    put("Mae", proprio(txtMae->text()));
    put("Rg_Mae", txtRgMae->text());
    put("Cpf_Mae", txtCpfMae->text());
    put("Prof_Mae", proprio(cboProfmae->currentText()));
    put("Empr_Mae", proprio(txtEmpresaMae->text()));
    put("Fone_Mae", txtFoneMae->text());
    data("Nasc_Mae", txtDtNasctoMae);
    put("Estciv_mae", proprio(cboEstCivilMae->currentText()));
    put("Nacion_Mae", proprio(txtNacionalMae->text()));
    put("Secao_Mae", txtSecaoMae->text());
    put("Ramal_Mae", txtRamalMae->text());

    if (!txtFinanceiro->text().isEmpty()) {
        put("RespFin", proprio(txtFinanceiro->text()));
        put("Parentesco", proprio(cboParentesco->currentText()));
        put("Rg_fin", txtRgFinanceiro->text());
        put("orgexpFin", txtOrgFin->text());
        put("Cpf_fin", txtCpfFinanceiro->text());
        put("EndFin", proprio(txtEndFin->text()));
        put("ComplFin", txtComplFin->text());
        put("BairroFin", proprio(cboBairroFin->currentText()));
        put("CidadeFin", proprio(txtCidadeFin->text()));
        put("FoneFin", txtFoneFin->text());
        put("CelularFin", txtCelFin->text());
        put("Emailfin", txtEMailFin->text());
    } else if (!txtNomePai->text().isEmpty()) {
        put("RespFin", proprio(txtNomePai->text()));
        put("Parentesco", QStringLiteral("Pai"));
        put("Rg_fin", txtRGPai->text());
        put("Cpf_fin", txtCpfPai->text());
    } else if (!txtMae->text().isEmpty()) {
        put("RespFin", proprio(txtMae->text()));
        put("Parentesco", QStringLiteral("Mãe"));
        put("Rg_fin", txtRgMae->text());
        put("Cpf_fin", txtCpfMae->text());
    } else {
        put("RespFin", proprio(txtNomeAluno->text() + QLatin1Char(' ') + txtSobrenomeAluno->text()).left(30));
        put("Parentesco", QStringLiteral("Aluno"));
        put("Rg_fin", txtRgAluno->text());
        put("orgexpFin", txtOrgExpaluno->text());
        put("Cpf_fin", txtCpfAluno->text());
        put("EndFin", proprio(txtLogradouro->text()));
        put("ComplFin", txtCompl->text());
        put("BairroFin", proprio(cboBairro->currentText()));
        put("CidadeFin", proprio(txtCidade->text()));
        put("FoneFin", txtFone->text());
        put("CelularFin", txtCel->text());
        put("Emailfin", txtMail->text());
    }

    {
        const QString t = txtMens->text().trimmed();
        if (!qv::isNumeric(t)) throw invalido(txtMens, txtMens->text());
        put("Mensalidade", qv::toNumber(t));
    }
    doisDigitos("Vcto", txtVcto);
    put("emitebol", chkBoleto->isChecked());
    return out;
}

bool Aluno::Grava() {
    if (txtNomeAluno->text().isEmpty()) return false;
    QList<Valor> valores = valoresDosControles();
    if (m_novo) return gravaNovo(std::move(valores));
    try {
        // Only what differs from the row as shown is written; a student left unchanged costs no
        // write at all, so browsing stays quick.
        QList<const Valor *> escritos;
        for (const Valor &x : valores) {
            const QString chave = x.campo.toLower();
            if (m_mostrados.contains(chave) && Cadastro::mesmoValor(m_mostrados.value(chave), x.valor)) continue;
            m_cadastro->setValue(x.campo, x.valor);
            escritos.append(&x);
        }
        if (escritos.isEmpty()) {
            m_cadastro->cancelUpdate();
        } else {
            m_cadastro->update();
            for (const Valor *x : escritos) m_mostrados.insert(x->campo.toLower(), x->valor);
        }
    } catch (const qv::Error &) {
        // Nothing of this save reaches the row; the next save opens it again.
        if (m_cadastro->editing()) m_cadastro->cancelUpdate();
        throw;
    }
    return true;
}

// A new student: the student, its numbers and its companion rows are stored together or not at
// all. The RM and roll number shown are confirmed here, against what other running copies may
// have taken since they were proposed.
bool Aluno::gravaNovo(QList<Valor> valores) {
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
    // A window opened during the addition may have moved the recordset off the new row.
    if (!m_cadastro->adding()) {
        if (m_cadastro->editing()) m_cadastro->cancelUpdate();
        m_cadastro->addNew();
    }
    const int rmMostrado = txtRm->text().trimmed().toInt();
    int rm = rmMostrado;
    QString numOrdem = txtNumOrd->text();

    try {
        m_banco->transaction([&] {
            // Take the write lock first, so the numbers read below stay ours until the commit.
            m_banco->execute(QStringLiteral("Update ControleRm Set UltNum = UltNum"));
            rm = Cadastro::rmParaGravar(*m_banco, rmMostrado);

            const QVariant u = m_banco->scalar(QStringLiteral("Select UltNum From tblTurmas Where TurCodigo = ?"), {codigo});
            const int ultTurma = u.isNull() ? 0 : u.toInt();
            // The roll number proposed by the class picker follows the class as it stands now;
            // a number the user typed is kept.
            if (numOrdem.isEmpty() || numOrdem.trimmed().toInt() == m_numOrdemProposto)
                numOrdem = QString::number(ultTurma + 1);
            const QString numOrdemGravado = qv::formatNumber(numOrdem, QStringLiteral("00"));

            for (const Valor &x : valores) {
                if (x.campo == QLatin1String("Rm")) m_cadastro->setValue(x.campo, rm);
                else if (x.campo == QLatin1String("numOrdem")) continue;
                else m_cadastro->setValue(x.campo, x.valor);
            }
            m_cadastro->setValue(QStringLiteral("numOrdem"), numOrdemGravado);
            m_cadastro->update();

            if (m_banco->execute(QStringLiteral("Update ControleRm Set UltNum = ?"), {rm}) == 0)
                m_banco->execute(QStringLiteral("Insert Into ControleRm (UltNum) Values (?)"), {rm});
            m_banco->execute(QStringLiteral("Update tblTurmas Set UltNum = ? Where TurCodigo = ?"), {ultTurma + 1, codigo});

            m_saude->addNew();
            m_saude->setValue(QStringLiteral("Rm"), rm);
            for (int i = 0; i < m_saude->fieldCount(); ++i)
                if (m_saude->field(i).type == qv::FieldType::Boolean) m_saude->setValue(i, false);
            m_saude->update();

            m_respPed->addNew();
            m_respPed->setValue(QStringLiteral("Rm"), rm);
            if (optPedPai->isChecked()) {
                m_respPed->setValue(QStringLiteral("Nome"), qv::properCase(txtNomePai->text()));
                m_respPed->setValue(QStringLiteral("Fone"), txtFonePai->text());
                m_respPed->setValue(QStringLiteral("Rg"), txtRGPai->text());
                m_respPed->setValue(QStringLiteral("Parentesco"), QStringLiteral("Pai"));
                m_respPed->setValue(QStringLiteral("Cpf"), txtCpfPai->text());
            } else if (optPedaMae->isChecked()) {
                m_respPed->setValue(QStringLiteral("Nome"), qv::properCase(txtMae->text()));
                m_respPed->setValue(QStringLiteral("Fone"), txtFoneMae->text());
                m_respPed->setValue(QStringLiteral("Rg"), txtRgMae->text());
                m_respPed->setValue(QStringLiteral("Parentesco"), QStringLiteral("Mãe"));
                m_respPed->setValue(QStringLiteral("Cpf"), txtCpfMae->text());
            }
            m_respPed->setValue(QStringLiteral("Endereco"), qv::properCase(txtLogradouro->text()));
            m_respPed->setValue(QStringLiteral("Compl"), txtCompl->text());
            m_respPed->setValue(QStringLiteral("Bairro"), qv::properCase(cboBairro->currentText()));
            m_respPed->setValue(QStringLiteral("Cidade"), qv::properCase(txtCidade->text()));
            m_respPed->update();
            numOrdem = numOrdemGravado;
        });
    } catch (const qv::Error &) {
        // Rolled back: the addition stays open with everything typed, for another try.
        for (const RecordsetPtr &rs : {m_saude, m_respPed})
            if (rs && rs->isOpen() && rs->editing()) rs->cancelUpdate();
        if (m_cadastro->isOpen() && !m_cadastro->adding()) {
            // The row it added was rolled back: read the table afresh before adding again.
            if (m_cadastro->editing()) m_cadastro->cancelUpdate();
            m_cadastro->requery();
            m_cadastro->addNew();
        }
        throw;
    }

    qv::setBoxText(txtRm, QString::number(rm));
    qv::setBoxText(txtNumOrd, numOrdem);
    // The office writes the number on the student's papers: say so when it is not the one shown.
    if (rm != rmMostrado)
        MsgBox(QStringLiteral("O RM %1 já foi dado a outro aluno. Este aluno foi gravado com o RM %2.")
                   .arg(rmMostrado)
                   .arg(rm),
               qv::mb::Information);
    MsgBox(QStringLiteral("Gravado com sucesso."));
    unload();
    return true;
}
