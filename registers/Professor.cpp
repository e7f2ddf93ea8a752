#include "registers/Professor.h"

#include "common/EstadoCivil.h"
#include "common/Padrao.h"
#include "common/Sexo.h"
#include "platform/windows/CodeList.h"
#include "platform/windows/FormHelpers.h"
#include "platform/basics/Text.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <functional>

using namespace Padrao;

namespace {

// The engine's data type conversion error: showing skips the control, a search says so.
constexpr int ConversaoDeTipo = 3421;
// The teacher code is an unsigned byte.
constexpr int MaiorCodigo = 255;

const QString MascaraCep = QStringLiteral("@@@@@-@@@");
const QString MascaraCpf = QStringLiteral("@@@.@@@.@@@-@@");

QString campoSlot(QChar letra, int k) {
    return QStringLiteral("%1%2").arg(letra).arg(k, 2, 10, QLatin1Char('0'));
}

// A box's whole number, converted to the field's width, or Null (the field then keeps its value)
// when the box is empty. A text that is no number stays as typed, for the box's whole-number
// rule to refuse it by name: it must never be dropped as if the box were empty. An overflow
// goes on to the caller.
template <class Conversao>
auto numero(Conversao converte) {
    return [converte](const QVariant &caixa) {
        const QString t = caixa.toString();
        if (t.trimmed().isEmpty()) return QVariant();
        double n = 0;
        try {
            n = qv::toNumber(t);
        } catch (const qv::Error &e) {
            if (e.is(qv::err::TypeMismatch)) return QVariant(t);
            throw;
        }
        return QVariant::fromValue(static_cast<int>(converte(QVariant(n))));
    };
}

QVariant proprio(const QVariant &v) { return qv::properCase(v.toString()); }

// A caption and its control side by side in a grid.
void rotulo(QWidget *janela, QGridLayout *g, int linha, int coluna, const QString &legenda,
            QWidget *controle, int largura = 1) {
    g->addWidget(new QLabel(legenda, janela), linha, coluna);
    g->addWidget(controle, linha, coluna + 1, 1, largura);
}

// A list box that also takes a typed text.
QComboBox *combo(const QString &nome, QWidget *pai) {
    auto *c = new QComboBox(pai);
    c->setObjectName(nome);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

qv::Recordset &professores() {
    if (!rsProfessores)
        throw qv::Error(qv::err::ObjectInvalid, QStringLiteral("Tabela de professores não aberta."));
    return *rsProfessores;
}

}  // namespace

Professor::Professor(QWidget *parent) : qv::FormWindow(parent) {
    setObjectName(QStringLiteral("Professor"));
    setWindowTitle(QStringLiteral(" - Cadastro do professor"));

    // Made in the order of the window, which is the order Tab goes through it.
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(montaBarra());
    raiz->addLayout(montaPesquisa());
    raiz->addWidget(montaDados());
    raiz->addWidget(montaEndereco());
    raiz->addLayout(montaDisciplinas());
    txtCep->installEventFilter(this);
    txtCpf->installEventFilter(this);

    txtPesq->setFocus();
    ligaCampos();
}

// Toolbar: positions 1..11, dispatched by key.
QToolBar *Professor::montaBarra() {
    tlbProf = new QToolBar(this);
    tlbProf->setObjectName(QStringLiteral("tlbProf"));
    tlbProf->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    struct Botao {
        int posicao;
        const char *legenda;
        const char *chave;
        const char *dica;
        QStyle::StandardPixmap figura;
        bool separador;
    };
    const Botao botoes[] = {
        {1, "&Novo", "A", "", QStyle::SP_FileIcon, false},
        {2, "", "", "", QStyle::SP_CustomBase, true},
        {3, "", "", "", QStyle::SP_CustomBase, true},
        {4, "&Gravar", "B", "", QStyle::SP_DialogSaveButton, false},
        {5, "", "", "", QStyle::SP_CustomBase, false},
        {6, "&Cancelar", "E", "Cancela o cadastro do professor", QStyle::SP_TrashIcon, false},
        {7, "", "", "", QStyle::SP_CustomBase, false},
        {8, "", "", "", QStyle::SP_CustomBase, true},
        {9, "Próximo", "C", "Próximo professor(a)", QStyle::SP_ArrowForward, false},
        {10, "", "", "", QStyle::SP_CustomBase, true},
        {11, "Anterior", "D", "Volta", QStyle::SP_ArrowBack, false},
    };
    for (const Botao &b : botoes) {
        QAction *a = nullptr;
        if (b.separador) {
            a = tlbProf->addSeparator();
        } else {
            a = tlbProf->addAction(QString::fromUtf8(b.legenda));
            if (b.figura != QStyle::SP_CustomBase) a->setIcon(style()->standardIcon(b.figura));
            const QString dica = QString::fromUtf8(b.dica);
            a->setToolTip(dica);
            a->setData(QString::fromLatin1(b.chave));
            a->setEnabled(b.posicao == 1);
            connect(a, &QAction::triggered, this,
                    [this, a] { tlbProf_ButtonClick(a->data().toString()); });
        }
        a->setObjectName(QStringLiteral("tlbProf_%1").arg(b.posicao));
        m_botoes[b.posicao] = a;
        // A button without a tip of its own would show its caption as one.
        if (!b.separador && !*b.dica) {
            if (QWidget *botao = tlbProf->widgetForAction(a)) {
                botao->installEventFilter(this);
                m_semDica.append(botao);
            }
        }
    }
    return tlbProf;
}

// Search and code.
QHBoxLayout *Professor::montaPesquisa() {
    auto *pesquisa = new QHBoxLayout;
    auto *colPesq = new QVBoxLayout;
    colPesq->addWidget(new QLabel(QStringLiteral("Pesquisa"), this));
    txtPesq = caixa(QStringLiteral("txtPesq"), 0);
    colPesq->addWidget(txtPesq);
    pesquisa->addLayout(colPesq, 2);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setDefault(true);
    pesquisa->addWidget(cmdOk, 0, Qt::AlignBottom);
    fraCriterio = new QGroupBox(QStringLiteral("Critério"), this);
    fraCriterio->setObjectName(QStringLiteral("fraCriterio"));
    auto *crit = new QHBoxLayout(fraCriterio);
    optCod = new QRadioButton(QStringLiteral("Código"), fraCriterio);
    optCod->setObjectName(QStringLiteral("optCod"));
    optNome = new QRadioButton(QStringLiteral("Nome"), fraCriterio);
    optNome->setObjectName(QStringLiteral("optNome"));
    optApelido = new QRadioButton(QStringLiteral("Apelido"), fraCriterio);
    optApelido->setObjectName(QStringLiteral("optApelido"));
    crit->addWidget(optCod);
    crit->addWidget(optNome);
    crit->addWidget(optApelido);
    pesquisa->addWidget(fraCriterio, 2);
    auto *colCod = new QVBoxLayout;
    colCod->addWidget(new QLabel(QStringLiteral("Código"), this));
    txtCod = caixa(QStringLiteral("txtCod"), 0);
    txtCod->setEnabled(false);
    colCod->addWidget(txtCod);
    pesquisa->addLayout(colCod, 1);

    connect(cmdOk, &QPushButton::clicked, this, &Professor::cmdOk_Click);
    connect(txtPesq, &QLineEdit::textChanged, this, &Professor::txtPesq_Change);
    connect(optCod, &QRadioButton::clicked, this, &Professor::optCod_Click);
    connect(optNome, &QRadioButton::clicked, this, &Professor::optNome_Click);
    connect(optApelido, &QRadioButton::clicked, this, &Professor::optApelido_Click);
    return pesquisa;
}

// Teacher data.
QGroupBox *Professor::montaDados() {
    fraProf = new QGroupBox(QStringLiteral("Dados do Professor"), this);
    fraProf->setObjectName(QStringLiteral("fraProf"));
    auto *gProf = new QGridLayout(fraProf);
    txtNome = caixa(QStringLiteral("txtNome"), 45);
    txtApelido = caixa(QStringLiteral("txtApelido"), 15);
    txtDtNascto = caixa(QStringLiteral("txtDtNascto"), qv::DateBoxLength);
    aceitaData(txtDtNascto);
    cboSexo = combo(QStringLiteral("cboSexo"), fraProf);
    cboSexo->addItems(Padrao::sexos());
    qv::acceptOnlyListItems(cboSexo);   // stored as its code: only an item of the list
    cboEstCivil = combo(QStringLiteral("cboEstCivil"), fraProf);
    Padrao::acompanhaSexo(cboSexo, cboEstCivil);
    txtRg = caixa(QStringLiteral("txtRg"), 15);
    txtOrgExp = caixa(QStringLiteral("txtOrgExp"), 6);
    txtCpf = caixa(QStringLiteral("txtCpf"), 14);
    qv::widenForDigits(txtCpf, 14);
    txtCpf->setToolTip(QStringLiteral("Digite os 11 números do CPF"));
    rotulo(this, gProf, 0, 0, QStringLiteral("Nome:"), txtNome, 3);
    rotulo(this, gProf, 0, 4, QStringLiteral("Apelido:"), txtApelido);
    rotulo(this, gProf, 1, 0, QStringLiteral("Data de nascimento:"), txtDtNascto);
    rotulo(this, gProf, 1, 2, QStringLiteral("Sexo:"), cboSexo);
    rotulo(this, gProf, 1, 4, QStringLiteral("Estado civil:"), cboEstCivil);
    rotulo(this, gProf, 2, 0, QStringLiteral("RG:"), txtRg);
    rotulo(this, gProf, 2, 2, QStringLiteral("Órgão exp.:"), txtOrgExp);
    rotulo(this, gProf, 2, 4, QStringLiteral("CPF:"), txtCpf);
    return fraProf;
}

// Address.
QGroupBox *Professor::montaEndereco() {
    fraEndereco = new QGroupBox(QStringLiteral("Endereço"), this);
    fraEndereco->setObjectName(QStringLiteral("fraEndereco"));
    auto *gEnd = new QGridLayout(fraEndereco);
    txtLogradouro = caixa(QStringLiteral("txtLogradouro"), 60);
    cboBairro = combo(QStringLiteral("cboBairro"), fraEndereco);
    txtCidade = caixa(QStringLiteral("txtCidade"), 32);
    txtCep = caixa(QStringLiteral("txtCep"), 9);
    txtTelefone = caixa(QStringLiteral("txtTelefone"), 15);
    txtTelefone->setToolTip(QStringLiteral("Telefone com o código de área"));
    txtCelular = caixa(QStringLiteral("txtCelular"), 15);
    for (QLineEdit *numero : {txtCep, txtTelefone, txtCelular}) qv::widenForDigits(numero, numero->maxLength());
    txtEmail = caixa(QStringLiteral("txtEmail"), 50);
    rotulo(this, gEnd, 0, 0, QStringLiteral("Logradouro:"), txtLogradouro, 3);
    rotulo(this, gEnd, 0, 4, QStringLiteral("Bairro:"), cboBairro);
    rotulo(this, gEnd, 1, 0, QStringLiteral("Cidade:"), txtCidade);
    rotulo(this, gEnd, 1, 2, QStringLiteral("CEP:"), txtCep);
    rotulo(this, gEnd, 1, 4, QStringLiteral("Telefone:"), txtTelefone);
    rotulo(this, gEnd, 2, 0, QStringLiteral("Celular:"), txtCelular);
    rotulo(this, gEnd, 2, 2, QStringLiteral("E-mail:"), txtEmail, 3);
    return fraEndereco;
}

// Subject slots and levels.
QHBoxLayout *Professor::montaDisciplinas() {
    auto *baixo = new QHBoxLayout;
    Frame1 = new QGroupBox(QStringLiteral("Disciplinas/Carga Horária"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *gDisc = new QGridLayout(Frame1);
    for (int k = 1; k <= 18; ++k) {
        auto *chk = new QCheckBox(Frame1);
        chk->setObjectName(QStringLiteral("Check%1").arg(k));
        auto *carga = caixa(QStringLiteral("txtCarga%1").arg(k), 0);
        carga->setParent(Frame1);
        carga->setMaximumWidth(60);
        const int linha = (k - 1) % 6, coluna = ((k - 1) / 6) * 2;
        gDisc->addWidget(chk, linha, coluna);
        gDisc->addWidget(carga, linha, coluna + 1);
        Check[k - 1] = chk;
        txtCarga[k - 1] = carga;
    }
    baixo->addWidget(Frame1, 3);
    Frame2 = new QGroupBox(QStringLiteral("Ensinos"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *gEns = new QVBoxLayout(Frame2);
    auto nivel = [this](const QString &nome, const QString &legenda) {
        auto *c = new QCheckBox(legenda, Frame2);
        c->setObjectName(nome);
        return c;
    };
    Check34 = nivel(QStringLiteral("Check34"), QStringLiteral("Infantil"));
    Check35 = nivel(QStringLiteral("Check35"), QStringLiteral("Fundamental I"));
    Check19 = nivel(QStringLiteral("Check19"), QStringLiteral("Fundamental II"));
    Check36 = nivel(QStringLiteral("Check36"), QStringLiteral("Médio"));
    for (QCheckBox *c : {Check34, Check35, Check19, Check36}) gEns->addWidget(c);
    gEns->addStretch();
    baixo->addWidget(Frame2, 1);
    return baixo;
}

// The field-control map: what mostra shows and Grava writes.
void Professor::ligaCampos() {
    auto texto = [this](QWidget *c, const char *campo, const char *nome) -> qv::Binding & {
        return m_dados.bind(c, QString::fromLatin1(campo))
            .caption(QString::fromUtf8(nome))
            .keepControlOnNull()
            .empty(qv::EmptyBox::Text);
    };
    auto nomeProprio = [&](QWidget *c, const char *campo, const char *nome) {
        texto(c, campo, nome).toColumn(proprio).rewriteConverted();
    };
    auto lista = [this](QComboBox *c, const char *campo, const char *nome) -> qv::Binding & {
        return m_dados.bind(c, QString::fromLatin1(campo)).caption(QString::fromUtf8(nome)).empty(qv::EmptyBox::Text);
    };
    m_dados.bind(txtCod, QStringLiteral("codigo"))
        .caption(QStringLiteral("Código"))
        .keepControlOnNull()
        .empty(qv::EmptyBox::KeepStored)
        .toColumn(numero([](const QVariant &v) { return qv::toByte(v); }));
    nomeProprio(txtNome, "proNome", "Nome");
    nomeProprio(txtApelido, "proApelido", "Apelido");
    // A date that is not one is refused; an emptied box keeps the stored date.
    m_dados.bind(txtDtNascto, QStringLiteral("proDataNascimento"))
        .caption(QStringLiteral("Nascimento"))
        .keepControlOnNull()
        .empty(qv::EmptyBox::KeepStored);
    lista(cboEstCivil, "EstCiv", "Estado civil").toColumn(proprio).rewriteConverted();
    texto(txtCpf, "proCPF", "CPF");
    texto(txtRg, "proRG", "RG");
    texto(txtOrgExp, "OrgExp", "Órgão exp.").toColumn([](const QVariant &v) { return QVariant(v.toString().toUpper()); });
    nomeProprio(txtLogradouro, "proEndereco", "Endereço");
    lista(cboBairro, "Bairro", "Bairro").toColumn(proprio).rewriteConverted();
    texto(txtCep, "proCEP", "CEP");
    nomeProprio(txtCidade, "Cidade", "Cidade");
    texto(txtTelefone, "proTelefone", "Telefone");
    texto(txtCelular, "proTelefone2", "Celular");
    texto(txtEmail, "proEmail", "E-mail");
    lista(cboSexo, "proSexo", "Sexo")
        .toControl([](QWidget *c, const QVariant &v) { Padrao::mostraSexo(static_cast<QComboBox *>(c), v); })
        .toColumn(Padrao::sexoParaGuardar)
        .listItem();
    for (int k = 1; k <= 18; ++k)
        m_dados.bind(txtCarga[k - 1], campoSlot(QLatin1Char('C'), k))
            .caption(QStringLiteral("Carga %1").arg(k))
            .keepControlOnNull()
            .empty(qv::EmptyBox::KeepStored)
            .toColumn(numero([](const QVariant &v) { return qv::toLong(v); }))
            .wholeNumber(0, 32767);
    for (int k = 1; k <= 18; ++k) m_dados.bind(Check[k - 1], campoSlot(QLatin1Char('D'), k));
    m_dados.bind(Check34, QStringLiteral("Curso1"));
    m_dados.bind(Check35, QStringLiteral("Curso2"));
    m_dados.bind(Check19, QStringLiteral("Curso3"));
    m_dados.bind(Check36, QStringLiteral("Curso4"));
}

qv::DataControl &Professor::dados() {
    // The shared variable may have been reopened since the teacher was shown.
    if (m_dados.recordset() != rsProfessores) m_dados.setRecordset(rsProfessores);
    return m_dados;
}

QLineEdit *Professor::caixa(const QString &nome, int limite) {
    auto *box = new QLineEdit(this);
    box->setObjectName(nome);
    if (limite > 0) {
        box->setMaxLength(limite);
        qv::widenForCharacters(box, limite);   // as wide as the letters it takes
    }
    m_caixas.append(box);
    return box;
}

QAction *Professor::botao(int posicao) const {
    return posicao >= 1 && posicao <= 11 ? m_botoes[posicao] : nullptr;
}

bool Professor::formLoad() {
    try {
        AbreBanco();
        // Read at each opening, not when the controls were made: the school record may change.
        txtCidade->setText(CidadeDaEscola(CidadeSemCadastro));
        TabelaAberta = AbreTabela(rsBairros, QStringLiteral("tblBairros"), 1);
        TabelaAberta = AbreTabela(rsProfessores, QStringLiteral("tblprofessores"), 1);
        TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tbldisciplinas"), 1);
        if (!rsDisciplinas || !rsBairros) return true;
        rsDisciplinas->setIndex(QStringLiteral("Disciplinas"));
        qv::RecordsetPtr controle;
        TabelaAberta = AbreTabela(controle, QStringLiteral("ControleProf"), 1);
        if (!controle) return true;
        rsControleProf = controle;

        if (rsBairros->recordCount() > 0) {
            rsBairros->moveFirst();
            while (!rsBairros->eof()) {
                qv::addSorted(cboBairro, qv::properCase(rsBairros->value(1).toString()));
                rsBairros->moveNext();
            }
        }
        // No teacher is shown yet: the lists show nothing either.
        for (QComboBox *c : {cboSexo, cboEstCivil, cboBairro}) semEscolha(c);

        Flag = false;
        Novo = false;

        const QFont fonte(QStringLiteral("Ms Serif"), 10);
        for (QLabel *l : findChildren<QLabel *>()) l->setFont(fonte);

        // Slot k stands for the k-th subject in the index order; slots past the last subject
        // keep no caption.
        rsDisciplinas->moveFirst();
        for (int k = 0; k < 18; ++k) {
            if (rsDisciplinas->noCurrent()) break;
            Check[k]->setText(rsDisciplinas->value(QStringLiteral("disNomeResumido")).toString());
            rsDisciplinas->moveNext();
        }
    } catch (const qv::Error &) {
        // An opening that fails keeps what it did and the window opens anyway.
    }
    return true;
}

bool Professor::formUnload() {
    try {
        if (Flag && temProfessorAtual()) Grava();
        // A new teacher never saved, or a refused save, leaves nothing pending behind.
        descartaPendente();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    return true;
}

bool Professor::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::ToolTip && m_semDica.contains(watched)) return true;
    // Leaving the box for another control of the window, not the window itself losing the
    // focus (another program, a message): a second pass would format the formatted text again.
    const auto saida = [event] {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::FocusOut && saida()) {
        if (watched == txtCep) txtCep_LostFocus();
        else if (watched == txtCpf) txtCpf_LostFocus();
    }
    return qv::FormWindow::eventFilter(watched, event);
}

void Professor::keyPressEvent(QKeyEvent *event) {
    // Boxes, combos and check boxes pass Enter on; it reaches the window as a default button.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (cmdOk->isEnabled()) cmdOk->click();
        event->accept();
        return;
    }
    qv::FormWindow::keyPressEvent(event);
}

bool Professor::temProfessorAtual() const {
    return rsProfessores && rsProfessores->isOpen() && !rsProfessores->noCurrent();
}

void Professor::descartaPendente() {
    dados().release();
    if (rsProfessores && rsProfessores->isOpen() && rsProfessores->editing())
        rsProfessores->cancelUpdate();
}

// --- Search -------------------------------------------------------------------------------

namespace {
// What was searched and how to search again: names and nicknames are found only whole.
QString falhaNaPesquisa(const QString &indice, const QString &texto) {
    if (indice == QLatin1String("Codigo"))
        return QStringLiteral("Falha na pesquisa: nenhum professor tem o código %1. Confira o número "
                              "digitado (a lista de professores mostra os códigos).").arg(texto.trimmed());
    const QString campo = indice == QLatin1String("Nome") ? QStringLiteral("nome") : QStringLiteral("apelido");
    return QStringLiteral("Falha na pesquisa: nenhum professor tem o %1 \"%2\". A pesquisa pede o %1 "
                          "completo, exatamente como foi cadastrado.").arg(campo, texto);
}
}  // namespace

void Professor::cmdOk_Click() {
    try {
        if (Flag && temProfessorAtual()) Grava();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }

    const QString pesquisa = txtPesq->text();
    if (pesquisa.isEmpty()) return;

    try {
        QString indice;
        QVariant chave;
        if (optCod->isChecked()) {
            indice = QStringLiteral("Codigo");
            chave = static_cast<int>(qv::toByte(QVariant(qv::toNumber(pesquisa))));
        } else if (optNome->isChecked()) {
            indice = QStringLiteral("Nome");
            chave = pesquisa;
        } else {
            indice = QStringLiteral("Apelido");
            chave = pesquisa;
        }
        qv::Recordset &rs = professores();
        descartaPendente();
        rs.setIndex(indice);
        rs.seek(QStringLiteral("="), {chave});
        if (rs.noMatch()) {
            MsgBox(falhaNaPesquisa(indice, pesquisa));
            Flag = false;
            limpa();
            return;
        }
        Destrava();
        limpa();
        mostra();
        Flag = true;
        cmdOk->setEnabled(false);
    } catch (const qv::Error &e) {
        if (e.is(ConversaoDeTipo))
            MsgBox(QStringLiteral("Dados incompatíveis na pesquisa."));
        else
            MsgBox(e.description());
    }
}

void Professor::optCod_Click() { txtPesq->setFocus(); }
void Professor::optNome_Click() { txtPesq->setFocus(); }
void Professor::optApelido_Click() { txtPesq->setFocus(); }

void Professor::txtPesq_Change() { cmdOk->setEnabled(true); }

// --- Toolbar ------------------------------------------------------------------------------

void Professor::tlbProf_ButtonClick(const QString &key) {
    try {
        if (key == QLatin1String("A")) novo();
        else if (key == QLatin1String("B")) Grava();
        else if (key == QLatin1String("C")) proximo();
        else if (key == QLatin1String("D")) anterior();
        else if (key == QLatin1String("E")) cancelar();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void Professor::Destrava() {
    fraProf->setEnabled(true);
    fraEndereco->setEnabled(true);
    m_botoes[6]->setEnabled(true);
    m_botoes[9]->setEnabled(true);
    m_botoes[11]->setEnabled(true);
}

void Professor::novo() {
    // Without the teachers' table no code is taken for a teacher that could not be added.
    professores();
    if (!rsControleProf) throw qv::Error(qv::err::ObjectInvalid,
                                         QStringLiteral("O contador de códigos dos professores não pôde ser aberto."));
    // The counter is read inside its edit, so the value advanced is the one stored now.
    rsControleProf->moveFirst();
    rsControleProf->edit();
    const qint64 ultimo = rsControleProf->value(QStringLiteral("codigo")).toLongLong();
    // The code field holds at most 255: refuse before anything changes rather than hand out a
    // code that can never be saved.
    if (ultimo + 2 > MaiorCodigo) {
        rsControleProf->cancelUpdate();
        MsgBox(QStringLiteral("Não há mais códigos livres para professores: o código do professor "
                              "não pode passar de %1. Nenhum professor novo pode ser cadastrado.")
                   .arg(MaiorCodigo),
               qv::mb::Critical);
        return;
    }
    // Codes go up two at a time, as the school's numbering always has; the delivered counter is
    // 0, so the first teacher is 2. Taken and committed at once; a teacher never saved leaves
    // the code unused.
    const qint64 codigo = ultimo + 2;
    rsControleProf->setValue(QStringLiteral("codigo"), codigo);
    rsControleProf->update();

    for (int p : {1, 6, 9, 11}) m_botoes[p]->setEnabled(false);
    m_botoes[4]->setEnabled(true);

    Flag = false;
    descartaPendente();
    limpa();
    txtCidade->setText(CidadeDaEscola(CidadeSemCadastro));

    txtPesq->setEnabled(false);
    cmdOk->setEnabled(false);
    fraCriterio->setEnabled(false);

    // A new teacher's list boxes start empty: nothing is stored for him that nobody chose.
    for (QComboBox *c : {cboSexo, cboEstCivil, cboBairro}) semEscolha(c);
    Novo = true;
    // The check boxes keep what they showed: they are the new teacher's starting values.
    dados().addNew(qv::DataControl::NewRow::KeepControls);
    txtCod->setText(QString::number(codigo));
}

void Professor::proximo() {
    if (!temProfessorAtual()) return;
    Grava();
    qv::Recordset &rs = professores();
    descartaPendente();
    rs.moveNext();
    if (rs.eof()) {
        m_botoes[9]->setEnabled(false);
        rs.moveLast();
        return;
    }
    m_botoes[11]->setEnabled(true);
    limpa();
    mostra();
}

void Professor::anterior() {
    if (!temProfessorAtual()) return;
    Grava();
    qv::Recordset &rs = professores();
    descartaPendente();
    rs.movePrevious();
    if (rs.bof()) {
        m_botoes[11]->setEnabled(false);
        rs.moveFirst();
        return;
    }
    m_botoes[9]->setEnabled(true);
    limpa();
    mostra();
}

void Professor::cancelar() {
    if (!temProfessorAtual()) return;
    Resposta = static_cast<quint8>(
        MsgBox(QStringLiteral(" Tem Certeza?"), qv::mb::YesNo));
    if (Resposta == qv::mb::No) return;
    qv::Recordset &rs = professores();
    dados().deleteCurrent();   // a pending edit of it is dropped
    limpa();
    if (rs.recordCount() == 0) {
        Flag = false;
        return;
    }
    rs.moveFirst();
    mostra();
}

// --- Masks while adding -------------------------------------------------------------------

void Professor::txtCep_LostFocus() {
    if (!Novo) return;
    qv::setBoxText(txtCep, qv::maskedBoxText(txtCep->text(), MascaraCep));
}

void Professor::txtCpf_LostFocus() {
    if (!Novo) return;
    qv::setBoxText(txtCpf, qv::maskedBoxText(txtCpf->text(), MascaraCpf));
}

// --- Record and controls ------------------------------------------------------------------

void Professor::limpa() {
    for (QLineEdit *box : std::as_const(m_caixas)) box->setText(QString());
}

void Professor::mostra() {
    if (temProfessorAtual()) dados().show();
}

void Professor::Grava() {
    if (txtNome->text().isEmpty()) {
        MsgBox(QStringLiteral("Dados impróprios: falta o nome do professor. Digite-o em \"Nome:\" e grave de novo."),
               qv::mb::Critical);
        txtNome->setFocus();
        return;
    }
    try {
        // Only the boxes the user changed are written (a new teacher: every box with a value, and
        // the confirmation below only once he is stored).
        if (Novo) dados().submitNew();
        else dados().submit();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        return;
    }
    if (Novo) {
        MsgBox(QStringLiteral("Gravado com sucesso."));
        unload();
    }
}

QV_REGISTER_FORM(Professor)
