#include "students/AlunoFicha.h"

#include "common/NomeCompleto.h"
#include "common/Sexo.h"
#include "platform/basics/Text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The financial guardian's frame, in the order it is shown.
constexpr const char *kResponsavel[] = {"txtFinanceiro", "cboParentesco", "txtRgFinanceiro", "txtOrgFin",
                                        "txtCpfFinanceiro", "txtEndFin", "txtComplFin", "cboBairroFin",
                                        "txtCidadeFin", "txtFoneFin", "txtCelFin", "txtEMailFin"};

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

AlunoFicha::AlunoFicha(QWidget *janela) : m_janela(janela) {
    for (QLabel *l : m_janela->findChildren<QLabel *>())
        if (l->buddy()) m_rotulos.insert(l->buddy(), l->text());
    ligaCampos();
}

void AlunoFicha::defineCadastro(const qv::RecordsetPtr &cadastro) { m_ficha.setRecordset(cadastro); }

// A box of the map that the window lacks is a fault of the program, found the first time the
// window is built. Each box is looked for once, not through the window's few hundred controls
// at every showing and saving.
QWidget *AlunoFicha::caixa(const char *nome) const {
    QPointer<QWidget> &c = m_caixas[QByteArray(nome)];
    if (!c) c = m_janela->findChild<QWidget *>(QString::fromLatin1(nome));
    if (!c) qFatal("Caixa %s ausente da janela do aluno", nome);
    return c;
}

template <class T> T *AlunoFicha::caixa(const char *nome) const {
    T *c = qobject_cast<T *>(caixa(nome));
    if (!c) qFatal("Caixa %s da janela do aluno de outro tipo", nome);
    return c;
}

QString AlunoFicha::textoDe(const char *nome) const {
    QWidget *c = caixa(nome);
    if (auto *combo = qobject_cast<QComboBox *>(c)) return combo->currentText();
    return caixa<QLineEdit>(nome)->text();
}

bool AlunoFicha::marcado(const char *nome) const { return caixa<QRadioButton>(nome)->isChecked(); }

void AlunoFicha::limpa() {
    QLineEdit *mensalidade = caixa<QLineEdit>("txtMens");
    for (QLineEdit *box : m_janela->findChildren<QLineEdit *>()) {
        // The editable combo boxes' own edit lines belong to the combos, which keep their text.
        if (qobject_cast<QComboBox *>(box->parentWidget())) continue;
        box->setText(QString());
        if (box == mensalidade) box->setText(QStringLiteral("0,00"));
    }
}

void AlunoFicha::LimpaFram() {
    for (const char *nome : kResponsavel) {
        if (auto *c = qobject_cast<QComboBox *>(caixa(nome))) {
            c->setCurrentIndex(-1);
            c->setEditText(QString());
        } else {
            caixa<QLineEdit>(nome)->setText(QString());
        }
    }
}

// Texts are stored as typed (an emptied box as the empty text), names and addresses in proper
// case, dates only when the box holds one. Case is applied to what the user typed: a student
// only looked at keeps his texts as stored.
void AlunoFicha::ligaCampos() {
    auto texto = [this](const char *qual, const QByteArray &campo) -> qv::Binding & {
        QWidget *c = caixa(qual);
        return m_ficha.bind(c, QString::fromLatin1(campo)).caption(m_rotulos.value(c, c->objectName())).empty(qv::EmptyBox::Text);
    };
    auto nome = [&](const char *qual, const QByteArray &campo) -> qv::Binding & {
        return texto(qual, campo).toColumn(proprio);
    };
    auto lista = [&](const char *qual, const QByteArray &campo) -> qv::Binding & {
        return texto(qual, campo).toControl(naLista);
    };
    auto data = [&](const char *qual, const QByteArray &campo) { texto(qual, campo).empty(qv::EmptyBox::KeepStored); };

    // Student.
    nome("txtNomeAluno", "Nome");
    texto("txtSobrenomeAluno", "SobreNome").toColumn([](const QVariant &v) {
        return QVariant(qv::properCaseSurname(v.toString()));
    });
    data("txtDtNasctoAluno", "Data_Nasc");
    texto("cboSexoAluno", "Sexo")
        .toControl([](QWidget *c, const QVariant &v) { Padrao::mostraSexo(static_cast<QComboBox *>(c), v); })
        .toColumn(Padrao::sexoParaGuardar)
        .listItem();
    lista("cboEstCivilAluno", "Estciv").toColumn(proprio);
    lista("cboProfissaoaluno", "Profissao").toColumn(proprio);
    nome("txtNacionalAluno", "Nacionalid");
    nome("txtNatural", "natural");
    lista("cboEstado", "UF").toColumn(maiuscula).listItem();
    texto("txtCertidao", "Certidao");
    texto("txtFLS", "FLS");
    texto("txtCpfAluno", "Cpf");
    texto("txtRgAluno", "Rg");
    texto("txtOrgExpaluno", "Org_Esped").toColumn(maiuscula);
    data("txtEmissaoRgAluno", "emissao");
    texto("txtRgEscolar", "Rg_Escolar");

    // Address.
    nome("txtLogradouro", "endereco");
    texto("txtNumero", "Numero");
    texto("txtCompl", "complemento");
    lista("cboBairro", "Bairro").toColumn(proprio);
    texto("txtCep", "CEP");
    nome("txtCidade", "Cidade");
    texto("txtFone", "Telefone");
    texto("txtCel", "celular").empty(qv::EmptyBox::KeepStored);
    texto("txtMail", "Email");

    // Number and class.
    // The RM keys the student's rows in other tables (health, guardian, grades, moves,
    // transfers): it is given when the student is stored and never retyped afterwards.
    texto("txtRm", "Rm")
        .fixedOnceStored()
        .toColumn([](const QVariant &v) {
            bool ok = false;
            const int rm = v.toString().trimmed().toInt(&ok);
            if (!ok) throw qv::Error(qv::err::TypeMismatch, v.toString());
            return QVariant(rm);
        })
        .wholeNumber(1, 9999);
    lista("cboTurma", "Turma");
    texto("txtNumOrd", "numOrdem").toColumn(doisDigitos).empty(qv::EmptyBox::KeepStored).wholeNumber(1, 99);
    nome("txtStatus", "status");
    data("txtTransf", "DataTransf");

    // Father and mother: the same boxes, their columns named after them ("Rg_Pai", "Rg_Mae").
    struct Genitor {
        const char *quem, *nome, *rg, *cpf, *profissao, *empresa, *fone, *nascimento, *estCivil, *nacional,
            *secao, *ramal;
    };
    for (const Genitor &g : {Genitor{"Pai", "txtNomePai", "txtRGPai", "txtCpfPai", "cboProfissaoPai", "txtEmpresaPai",
                                     "txtFonePai", "txtDtNasctoPai", "cboEstCivilPai", "txtNacionalPai", "txtSecaoPai",
                                     "txtRamalPai"},
                             Genitor{"Mae", "txtMae", "txtRgMae", "txtCpfMae", "cboProfmae", "txtEmpresaMae",
                                     "txtFoneMae", "txtDtNasctoMae", "cboEstCivilMae", "txtNacionalMae", "txtSecaoMae",
                                     "txtRamalMae"}}) {
        const QByteArray q(g.quem);
        auto c = [&q](const char *prefixo) { return QByteArray(prefixo) + q; };
        nome(g.nome, q);
        texto(g.rg, c("Rg_"));
        texto(g.cpf, c("Cpf_"));
        lista(g.profissao, c("Prof_")).toColumn(proprio);
        nome(g.empresa, c("Empr_"));
        texto(g.fone, c("Fone_"));
        data(g.nascimento, c("Nasc_"));
        lista(g.estCivil, c("Estciv_")).toColumn(proprio);
        nome(g.nacional, c("Nacion_"));
        texto(g.secao, c("Secao_"));
        texto(g.ramal, c("Ramal_"));
    }

    // The financial guardian: a stored field shows over what the guardian option copied, a
    // Null one leaves the copy (see mostraResponsavel). The frame is written only when its name
    // is filled; otherwise the save stores the guardian it derives (responsavelDerivado).
    QLineEdit *financeiro = caixa<QLineEdit>("txtFinanceiro");
    auto guardiao = [&](const char *qual, const QByteArray &campo) -> qv::Binding & {
        return texto(qual, campo).keepControlOnNull().writtenWhen([financeiro] { return !financeiro->text().isEmpty(); });
    };
    guardiao("txtFinanceiro", "RespFin").toColumn(proprio);
    guardiao("cboParentesco", "Parentesco").toControl(naLista).toColumn(proprio);
    guardiao("txtRgFinanceiro", "Rg_fin");
    guardiao("txtOrgFin", "orgexpFin");
    guardiao("txtCpfFinanceiro", "Cpf_fin");
    guardiao("txtEndFin", "EndFin").toColumn(proprio);
    guardiao("txtComplFin", "ComplFin");
    guardiao("cboBairroFin", "BairroFin").toControl(naLista).toColumn(proprio);
    guardiao("txtCidadeFin", "CidadeFin").toColumn(proprio);
    guardiao("txtFoneFin", "FoneFin");
    guardiao("txtCelFin", "CelularFin");
    guardiao("txtEMailFin", "Emailfin");

    // Fees.
    texto("txtMens", "Mensalidade")
        .toControl([](QWidget *c, const QVariant &v) {
            // An older file keeps the fee in single precision: read to the nearest cent.
            const qv::Money fee = v.isNull()                          ? qv::Money()
                                  : v.userType() == qMetaTypeId<qv::Money>() ? v.value<qv::Money>()
                                                                       : qv::Money::fromDouble(v.toDouble());
            qv::setBoxText(static_cast<QLineEdit *>(c), fee.toString());
        })
        .toColumn([](const QVariant &v) {
            bool ok = false;
            const qv::Money fee = qv::Money::fromText(v.toString().trimmed(), &ok);
            if (!ok) throw qv::Error(qv::err::TypeMismatch, v.toString());
            return QVariant::fromValue(fee);
        })
        .amount(qv::Money::fromCents(0), qv::Money::fromCents(9999999));
    texto("txtVcto", "Vcto").toColumn(doisDigitos).empty(qv::EmptyBox::KeepStored).wholeNumber(1, 31);
    auto *chkBoleto = caixa<QCheckBox>("chkBoleto");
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

void AlunoFicha::mostraCampos() {
    const qv::RecordsetPtr cadastro = m_ficha.recordset();
    // A fee never stored reads 0 from now on.
    if (cadastro->value(QStringLiteral("Mensalidade")).isNull()) {
        cadastro->edit();
        cadastro->setValue(QStringLiteral("Mensalidade"), 0.0);
        cadastro->update();
    }
    m_ficha.show();
}

void AlunoFicha::mostraResponsavel() {
    for (const char *nome : kResponsavel) {
        QWidget *c = caixa(nome);
        const QVariant v = m_ficha.recordset()->value(m_ficha.binding(c)->column());
        if (v.isNull()) continue;
        if (auto *box = qobject_cast<QLineEdit *>(c)) qv::setBoxText(box, v.toString());
        else naLista(c, v);
    }
}

// The financial guardian a save stores when its frame is left empty: the father, else the
// mother, else the student. What it copies is stored whole: a value its column cannot hold is
// refused, never cut.
Cadastro::Campos AlunoFicha::responsavelDerivado() const {
    Cadastro::Campos campos = copiasDoResponsavel();
    for (const auto &[coluna, valor] : campos) {
        const int largura = m_ficha.recordset()->field(coluna).size;
        const QString texto = valor.toString();
        if (largura <= 0 || texto.size() <= largura) continue;
        QString rotulo = coluna;
        for (const auto &b : m_ficha.bindings())
            if (b->column().compare(coluna, Qt::CaseInsensitive) == 0) rotulo = b->captionText();
        throw qv::Error(qv::err::FieldTooLong,
                        QStringLiteral("Texto longo demais em \"%1\": \"%2\" tem %3 caracteres e o campo aceita até %4.")
                            .arg(rotulo, texto)
                            .arg(texto.size())
                            .arg(largura));
    }
    return campos;
}

Cadastro::Campos AlunoFicha::copiasDoResponsavel() const {
    if (!textoDe("txtFinanceiro").isEmpty()) return {};
    auto p = [](const QString &t) { return qv::properCase(t); };
    if (!textoDe("txtNomePai").isEmpty())
        return {{QStringLiteral("RespFin"), p(textoDe("txtNomePai"))},
                {QStringLiteral("Parentesco"), QStringLiteral("Pai")},
                {QStringLiteral("Rg_fin"), textoDe("txtRGPai")},
                {QStringLiteral("Cpf_fin"), textoDe("txtCpfPai")}};
    if (!textoDe("txtMae").isEmpty())
        return {{QStringLiteral("RespFin"), p(textoDe("txtMae"))},
                {QStringLiteral("Parentesco"), QStringLiteral("Mãe")},
                {QStringLiteral("Rg_fin"), textoDe("txtRgMae")},
                {QStringLiteral("Cpf_fin"), textoDe("txtCpfMae")}};
    return {{QStringLiteral("RespFin"),
             p(Padrao::nomeCompleto(textoDe("txtNomeAluno"), textoDe("txtSobrenomeAluno")))},
            {QStringLiteral("Parentesco"), QStringLiteral("Aluno")},
            {QStringLiteral("Rg_fin"), textoDe("txtRgAluno")},
            {QStringLiteral("orgexpFin"), textoDe("txtOrgExpaluno")},
            {QStringLiteral("Cpf_fin"), textoDe("txtCpfAluno")},
            {QStringLiteral("EndFin"), p(textoDe("txtLogradouro"))},
            {QStringLiteral("ComplFin"), textoDe("txtCompl")},
            {QStringLiteral("BairroFin"), p(textoDe("cboBairro"))},
            {QStringLiteral("CidadeFin"), p(textoDe("txtCidade"))},
            {QStringLiteral("FoneFin"), textoDe("txtFone")},
            {QStringLiteral("CelularFin"), textoDe("txtCel")},
            {QStringLiteral("Emailfin"), textoDe("txtMail")}};
}

// The pedagogical guardian's row of a new student.
Cadastro::Campos AlunoFicha::responsavelPedagogico() const {
    Cadastro::Campos row;
    auto p = [](const QString &t) { return qv::properCase(t); };
    if (marcado("optPedPai")) {
        row = {{QStringLiteral("Nome"), p(textoDe("txtNomePai"))},
               {QStringLiteral("Fone"), textoDe("txtFonePai")},
               {QStringLiteral("Rg"), textoDe("txtRGPai")},
               {QStringLiteral("Parentesco"), QStringLiteral("Pai")},
               {QStringLiteral("Cpf"), textoDe("txtCpfPai")}};
    } else if (marcado("optPedaMae")) {
        row = {{QStringLiteral("Nome"), p(textoDe("txtMae"))},
               {QStringLiteral("Fone"), textoDe("txtFoneMae")},
               {QStringLiteral("Rg"), textoDe("txtRgMae")},
               {QStringLiteral("Parentesco"), QStringLiteral("Mãe")},
               {QStringLiteral("Cpf"), textoDe("txtCpfMae")}};
    }
    row.append({QStringLiteral("Endereco"), p(textoDe("txtLogradouro"))});
    row.append({QStringLiteral("Compl"), textoDe("txtCompl")});
    row.append({QStringLiteral("Bairro"), p(textoDe("cboBairro"))});
    row.append({QStringLiteral("Cidade"), p(textoDe("txtCidade"))});
    return row;
}

// Only what differs from the row as shown is written; a student left unchanged costs no write
// at all, so browsing stays quick.
void AlunoFicha::gravaMostrado() { m_ficha.submit(responsavelDerivado()); }

// The RM and roll number shown are confirmed in the transaction, against what other running
// copies may have taken since they were proposed.
Cadastro::NumerosDoAluno AlunoFicha::gravaNovo(qv::Database &banco, qv::Recordset &saude, qv::Recordset &respPed,
                                               int codigoTurma, int numOrdemProposto) {
    Cadastro::NovoAluno novo;
    novo.rmMostrado = textoDe("txtRm").trimmed().toInt();
    novo.numOrdem = textoDe("txtNumOrd");
    novo.numOrdemProposto = numOrdemProposto;
    novo.codigoTurma = codigoTurma;
    novo.derivados = responsavelDerivado();
    novo.responsavelPedagogico = responsavelPedagogico();
    const Cadastro::NumerosDoAluno gravado = Cadastro::gravaNovo(banco, m_ficha, saude, respPed, novo);
    qv::setBoxText(caixa<QLineEdit>("txtRm"), QString::number(gravado.rm));
    qv::setBoxText(caixa<QLineEdit>("txtNumOrd"), gravado.numOrdem);
    return gravado;
}
