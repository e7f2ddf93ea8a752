#include "students/Aluno.h"

#include "common/Numeracao.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/CodeList.h"
#include "students/AlunoFicha.h"
#include "students/Cadastro.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(Aluno)

const QString Aluno::ComandoImprimeCheckList = QStringLiteral("ImprimeCheckList");

namespace {

// The windows behind the toolbar keys.
QString janelaDoBotao(const QString &key) {
    if (key == QLatin1String("C")) return QStringLiteral("Saude");
    if (key == QLatin1String("D")) return QStringLiteral("Remaneja");
    if (key == QLatin1String("E")) return QStringLiteral("DecTransf");
    if (key == QLatin1String("F")) return QStringLiteral("DemoNota");
    if (key == QLatin1String("G")) return QStringLiteral("DefHistorico");
    if (key == QLatin1String("H")) return QStringLiteral("Observacoes");
    if (key == QLatin1String("I")) return QStringLiteral("RespPedag");
    return QString();
}

QIcon figuraNova(QStyle *estilo, const QString &key);

// The picture of each captioned toolbar button, made once per style and kept with it: an icon
// keeps the pictures it has decoded, and decoding them again took a third of every opening.
QIcon figuraDoBotao(QStyle *estilo, const QString &key) {
    const QByteArray nome = "qvFiguraDoAluno" + key.toLatin1();
    QVariant feita = estilo->property(nome.constData());
    if (!feita.isValid()) {
        feita = QVariant::fromValue(figuraNova(estilo, key));
        estilo->setProperty(nome.constData(), feita);
    }
    return feita.value<QIcon>();
}

QIcon figuraNova(QStyle *estilo, const QString &key) {
    static const QHash<QString, QStyle::StandardPixmap> figuras = {
        {QStringLiteral("A"), QStyle::SP_FileIcon},
        {QStringLiteral("B"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("C"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("D"), QStyle::SP_ArrowRight},
        {QStringLiteral("E"), QStyle::SP_ArrowForward},
        {QStringLiteral("F"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("G"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("H"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("I"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("J"), QStyle::SP_DialogCloseButton}};
    return estilo->standardIcon(figuras.value(key, QStyle::SP_FileIcon));
}

// Conversion failures and values the database refuses: what the search reports as incompatible.
bool ehIncompativel(const qv::Error &e) {
    return e.isAnyOf({qv::err::TypeMismatch, qv::err::Overflow, qv::err::FieldTooLong,
                      qv::err::InvalidUseOfNull});
}

// An option button of the guardian choice, placed in its frame.
QRadioButton *opcao(QHBoxLayout *l, const QString &legenda, const QString &nome) {
    auto *o = new QRadioButton(legenda);
    o->setObjectName(nome);
    l->addWidget(o);
    return o;
}

// Goes to the first row; an empty table just reads as ended.
void primeiro(const RecordsetPtr &rs) {
    if (rs->bof() && rs->eof()) return;
    rs->moveFirst();
}

}  // namespace

Aluno::Aluno() {
    setWindowTitle(QStringLiteral(" - Cadastro do aluno"));
    for (int i = 0; i < 16; ++i) m_botaoLigado.append(false);
    montaJanela();
    m_ficha = std::make_unique<AlunoFicha>(this);
}

Aluno::~Aluno() = default;

// --- Layout ---------------------------------------------------------------------------------

QLineEdit *Aluno::caixa(QGridLayout *g, int linha, int coluna, const QString &rot,
                        const QString &nome, int limite, int largura) {
    auto *l = new QLabel(rot);
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    if (limite > 0) e->setMaxLength(limite);
    // Wide enough for as many letters as the box takes.
    qv::widenForCharacters(e, limite > 0 ? limite : 10);
    l->setBuddy(e);
    g->addWidget(l, linha, coluna);
    g->addWidget(e, linha, coluna + 1, 1, largura);
    return e;
}

QComboBox *Aluno::combo(QGridLayout *g, int linha, int coluna, const QString &rot,
                        const QString &nome, bool editavel, int largura) {
    auto *l = new QLabel(rot);
    auto *c = new QComboBox;
    c->setObjectName(nome);
    c->setEditable(editavel);
    if (editavel) c->setInsertPolicy(QComboBox::NoInsert);
    l->setBuddy(c);
    g->addWidget(l, linha, coluna);
    g->addWidget(c, linha, coluna + 1, 1, largura);
    return c;
}

QAction *Aluno::botao(const QString &legenda, const QString &chave, const QString &dica,
                      const QString &nome) {
    QAction *a = tlbControles->addAction(legenda);
    a->setIcon(figuraDoBotao(style(), chave));
    a->setObjectName(nome);
    a->setData(chave);
    a->setToolTip(dica);
    connect(a, &QAction::triggered, this, [this, chave] { tlbControles_ButtonClick(chave); });
    m_botoes.append(a);
    return a;
}

// The window, frame by frame. A frame's boxes reach the window's focus chain when montaJanela
// places the frame, so the Tab order follows the placing order below, not the building order.
void Aluno::montaJanela() {
    auto *raiz = new QVBoxLayout(this);
    montaMenus();
    raiz->setMenuBar(m_menu);
    montaTlbControles();
    raiz->addWidget(tlbControles);

    QHBoxLayout *linhaPesq = montaPesquisa();
    montaFraStatus();
    montaFraAluno();
    montaFraEndereco();
    montaFraPai();
    montaFraMae();
    montaFraFinanceiro();
    QHBoxLayout *linhaResp = montaResponsaveis();

    // Boxes share each row's width; labels keep theirs.
    for (QGroupBox *f : {fraStatus, fraAluno, fraEndereco, fraPai, fraMae, fraFinanceiro})
        if (auto *g = qobject_cast<QGridLayout *>(f->layout()))
            for (int c = 1; c < g->columnCount(); c += 2) g->setColumnStretch(c, 1);

    auto *corpo = new QGridLayout;
    corpo->addWidget(fraAluno, 0, 0);
    corpo->addWidget(fraEndereco, 0, 1);
    corpo->addWidget(fraPai, 1, 0);
    corpo->addWidget(fraMae, 1, 1);
    corpo->addWidget(fraFinanceiro, 2, 0, 1, 2);

    raiz->addLayout(linhaPesq);
    raiz->addWidget(fraStatus);
    raiz->addLayout(linhaResp);
    raiz->addLayout(corpo);

    // The criteria are reached by Tab as first name, surname, RM.
    setTabOrder(optNome, optSobrenome);
    setTabOrder(optSobrenome, optRm);

    // Opening state: data frames and status locked, only "&Novo" and "&Sair" usable.
    for (QGroupBox *f : {fraAluno, fraEndereco, fraFinanceiro, fraPai, fraMae, fraStatus})
        f->setEnabled(false);
    ligaBotao(1, true);
    ligaBotao(16, true);
    ligaMenus(false);
    ligaCheck(false);
}

void Aluno::montaMenus() {
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mnuBarra"));
    mnuDeb = m_menu->addMenu(QStringLiteral("Débitos"));
    mnuDeb->setObjectName(QStringLiteral("mnuDeb"));
    mnuLanca = mnuDeb->addAction(QStringLiteral("Lançamentos"));
    mnuLanca->setObjectName(QStringLiteral("mnuLanca"));
    mnuDeb->addSeparator()->setObjectName(QStringLiteral("traco1"));
    mnuExtrado = mnuDeb->addAction(QStringLiteral("Extrato"));
    mnuExtrado->setObjectName(QStringLiteral("mnuExtrado"));
    QAction *mnuPrest = mnuDeb->addAction(QStringLiteral("Mensalidades"));
    mnuPrest->setObjectName(QStringLiteral("mnuPrest"));
    connect(mnuPrest, &QAction::triggered, this, [this] { abreJanela(QStringLiteral("Prestacoes")); });
    mnuDoc = m_menu->addMenu(QStringLiteral("Documentos"));
    mnuDoc->setObjectName(QStringLiteral("mnuDoc"));
    mnuCheck = mnuDoc->addAction(QStringLiteral("Check-list"));
    mnuCheck->setObjectName(QStringLiteral("mnuCheck"));
    mnuDoc->addSeparator()->setObjectName(QStringLiteral("traco2"));
    mnuImprimeCheck = mnuDoc->addAction(QStringLiteral("Imprime check-list"));
    mnuImprimeCheck->setObjectName(QStringLiteral("mnuImprimeCheck"));
    mnuConceito = m_menu->addAction(QStringLiteral("Conceito Final"));
    mnuConceito->setObjectName(QStringLiteral("mnuConceito"));
    mnuRel = m_menu->addMenu(QStringLiteral("Relatórios"));
    mnuRel->setObjectName(QStringLiteral("mnuRel"));
    mnuBol = mnuRel->addAction(QStringLiteral("Boletim Avulso"));
    mnuBol->setObjectName(QStringLiteral("mnuBol"));
    mnuBol->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    mnuBol->setShortcutContext(Qt::WindowShortcut);
    addAction(mnuBol);
    connect(mnuLanca, &QAction::triggered, this, &Aluno::mnuLanca_Click);
    connect(mnuExtrado, &QAction::triggered, this, &Aluno::mnuExtrado_Click);
    connect(mnuCheck, &QAction::triggered, this, &Aluno::mnuCheck_Click);
    connect(mnuImprimeCheck, &QAction::triggered, this, &Aluno::mnuImprimeCheck_Click);
    connect(mnuConceito, &QAction::triggered, this, &Aluno::mnuConceito_Click);
    connect(mnuBol, &QAction::triggered, this, &Aluno::mnuBol_Click);
}

// 16 positions, separators included.
void Aluno::montaTlbControles() {
    tlbControles = new QToolBar(this);
    tlbControles->setObjectName(QStringLiteral("tlbControles"));
    tlbControles->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto separador = [this] { m_botoes.append(tlbControles->addSeparator()); };
    botao(QStringLiteral("&Novo"), QStringLiteral("A"), QStringLiteral("Cadastra novos alunos"),
          QStringLiteral("tlbNovo"));
    separador();
    botao(QStringLiteral("&Gravar"), QStringLiteral("B"), QStringLiteral("Gravar dados "),
          QStringLiteral("tlbGravar"));
    separador();
    botao(QStringLiteral("&Ficha Saúde"), QStringLiteral("C"), QStringLiteral("Ficha de saúde do aluno"),
          QStringLiteral("tlbSaude"));
    botao(QStringLiteral("&Remanejo"), QStringLiteral("D"), QStringLiteral("Remanejamento do aluno  "),
          QStringLiteral("tlbRemanejo"));
    botao(QStringLiteral("&Transferir"), QStringLiteral("E"), QStringLiteral("Transfere o aluno"),
          QStringLiteral("tlbTransferir"));
    botao(QStringLiteral("&Notas"), QStringLiteral("F"), QStringLiteral("Consulta as notas do aluno"),
          QStringLiteral("tlbNotas"));
    botao(QStringLiteral("&Histórico"), QStringLiteral("G"), QStringLiteral("Emite do histórico escolar"),
          QStringLiteral("tlbHistorico"));
    botao(QStringLiteral("&Observação"), QStringLiteral("H"), QStringLiteral("Observações sobre o aluno"),
          QStringLiteral("tlbObservacao"));
    separador();
    separador();
    botao(QStringLiteral("Resp.Pedag."), QStringLiteral("I"), QStringLiteral("Responsável pedagógico"),
          QStringLiteral("tlbRespPedag"));
    separador();
    separador();
    botao(QStringLiteral("&Sair"), QStringLiteral("J"), QStringLiteral("Sair do cadastro de alunos"),
          QStringLiteral("tlbSair"));
}

// The search row: the search box, its criteria and "&OK".
QHBoxLayout *Aluno::montaPesquisa() {
    auto *linhaPesq = new QHBoxLayout;
    auto *Label1 = new QLabel(QStringLiteral("Pesquisa"));
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPesq = new QLineEdit;
    txtPesq->setObjectName(QStringLiteral("txtPesq"));
    txtPesq->installEventFilter(this);
    Label1->setBuddy(txtPesq);
    montaFraCriterio();
    cmdOk = new QPushButton(QStringLiteral("&OK"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, &Aluno::cmdOk_Click);
    // Enter in the search box runs the search.
    qv::setEnterButton(txtPesq, cmdOk);
    linhaPesq->addWidget(Label1);
    linhaPesq->addWidget(txtPesq, 1);
    linhaPesq->addWidget(fraCriterio);
    linhaPesq->addWidget(cmdOk);
    return linhaPesq;
}

void Aluno::montaFraCriterio() {
    fraCriterio = new QGroupBox(QStringLiteral("Critério"));
    fraCriterio->setObjectName(QStringLiteral("fraCriterio"));
    auto *lc = new QHBoxLayout(fraCriterio);
    optNome = new QRadioButton(QStringLiteral("Nome"));
    optNome->setObjectName(QStringLiteral("optNome"));
    optSobrenome = new QRadioButton(QStringLiteral("Sobrenome"));
    optSobrenome->setObjectName(QStringLiteral("optSobrenome"));
    optRm = new QRadioButton(QStringLiteral("RM"));
    optRm->setObjectName(QStringLiteral("optRm"));
    lc->addWidget(optRm);
    lc->addWidget(optNome);
    lc->addWidget(optSobrenome);
    connect(optNome, &QRadioButton::clicked, this, &Aluno::optNome_Click);
    connect(optSobrenome, &QRadioButton::clicked, this, &Aluno::optSobrenome_Click);
}

void Aluno::montaFraStatus() {
    fraStatus = new QGroupBox;
    fraStatus->setObjectName(QStringLiteral("fraStatus"));
    auto *gs = new QGridLayout(fraStatus);
    txtRm = caixa(gs, 0, 0, QStringLiteral("RM"), QStringLiteral("txtRm"), 4);
    txtNumOrd = caixa(gs, 0, 2, QStringLiteral("Nº"), QStringLiteral("txtNumOrd"), 2);
    cboTurma = combo(gs, 0, 4, QStringLiteral("Turma"), QStringLiteral("cboTurma"), false);
    cboTurma->setMinimumContentsLength(22);
    txtStatus = caixa(gs, 0, 6, QStringLiteral("Situação"), QStringLiteral("txtStatus"), 7);
    txtTransf = caixa(gs, 0, 8, QStringLiteral("Data Transf."), QStringLiteral("txtTransf"), qv::DateBoxLength);
    txtTransf->installEventFilter(this);
    connect(cboTurma, &QComboBox::activated, this, [this](int) { cboTurma_Click(); });
}

void Aluno::montaFraAluno() {
    fraAluno = new QGroupBox(QStringLiteral("Dados do Aluno"));
    fraAluno->setObjectName(QStringLiteral("fraAluno"));
    auto *ga = new QGridLayout(fraAluno);
    txtNomeAluno = caixa(ga, 0, 0, QStringLiteral("Nome"), QStringLiteral("txtNomeAluno"), 25);
    txtSobrenomeAluno = caixa(ga, 0, 2, QStringLiteral("Sobrenome"), QStringLiteral("txtSobrenomeAluno"), 20);
    txtDtNasctoAluno = caixa(ga, 0, 4, QStringLiteral("Nascimento"), QStringLiteral("txtDtNasctoAluno"), qv::DateBoxLength);
    cboSexoAluno = combo(ga, 1, 0, QStringLiteral("Sexo"), QStringLiteral("cboSexoAluno"), true);
    cboEstCivilAluno = combo(ga, 1, 2, QStringLiteral("Estado civil"), QStringLiteral("cboEstCivilAluno"), false);
    cboProfissaoaluno = combo(ga, 1, 4, QStringLiteral("Profissão"), QStringLiteral("cboProfissaoaluno"), true);
    txtNacionalAluno = caixa(ga, 2, 0, QStringLiteral("Nacionalidade"), QStringLiteral("txtNacionalAluno"), 15);
    txtNatural = caixa(ga, 2, 2, QStringLiteral("Natural de"), QStringLiteral("txtNatural"), 25);
    cboEstado = combo(ga, 2, 4, QStringLiteral("UF"), QStringLiteral("cboEstado"), true);
    txtCertidao = caixa(ga, 3, 0, QStringLiteral("Certidão (livro)"), QStringLiteral("txtCertidao"), 4);
    txtFLS = caixa(ga, 3, 2, QStringLiteral("Fls."), QStringLiteral("txtFLS"), 3);
    txtCpfAluno = caixa(ga, 3, 4, QStringLiteral("CPF"), QStringLiteral("txtCpfAluno"), 14);
    txtRgAluno = caixa(ga, 4, 0, QStringLiteral("RG"), QStringLiteral("txtRgAluno"), 15);
    txtOrgExpaluno = caixa(ga, 4, 2, QStringLiteral("Órgão exp."), QStringLiteral("txtOrgExpaluno"), 6);
    txtEmissaoRgAluno = caixa(ga, 4, 4, QStringLiteral("Emissão"), QStringLiteral("txtEmissaoRgAluno"), qv::DateBoxLength);
    txtRgEscolar = caixa(ga, 5, 0, QStringLiteral("R.G. Escolar"), QStringLiteral("txtRgEscolar"), 15);
    txtCpfAluno->setToolTip(QStringLiteral("Digite os 11 números do CPF"));
    txtCpfAluno->installEventFilter(this);

    cboSexoAluno->addItems(Cadastro::sexos());
    cboEstCivilAluno->addItems(Cadastro::estadosCivisMasculinos());
    for (QComboBox *c : {cboSexoAluno, cboEstCivilAluno}) c->setCurrentIndex(-1);
    // Codes: only an item of the list is stored (the states' list is filled when the window loads).
    qv::acceptOnlyListItems(cboSexoAluno);
    qv::acceptOnlyListItems(cboEstado, 20);
    txtNacionalAluno->setText(QStringLiteral("Brasileiro"));
}

void Aluno::montaFraEndereco() {
    fraEndereco = new QGroupBox(QStringLiteral("Endereço"));
    fraEndereco->setObjectName(QStringLiteral("fraEndereco"));
    auto *ge = new QGridLayout(fraEndereco);
    txtLogradouro = caixa(ge, 0, 0, QStringLiteral("Logradouro"), QStringLiteral("txtLogradouro"), 40, 3);
    txtNumero = caixa(ge, 0, 4, QStringLiteral("Número"), QStringLiteral("txtNumero"), 4);
    txtCompl = caixa(ge, 1, 0, QStringLiteral("Complemento"), QStringLiteral("txtCompl"), 20);
    cboBairro = combo(ge, 1, 2, QStringLiteral("Bairro"), QStringLiteral("cboBairro"), true);
    txtCep = caixa(ge, 1, 4, QStringLiteral("C.E.P."), QStringLiteral("txtCep"), 10);
    txtCidade = caixa(ge, 2, 0, QStringLiteral("Cidade"), QStringLiteral("txtCidade"), 25);
    txtFone = caixa(ge, 2, 2, QStringLiteral("Telefone"), QStringLiteral("txtFone"), 15);
    txtCel = caixa(ge, 2, 4, QStringLiteral("Celular"), QStringLiteral("txtCel"), 15);
    txtMail = caixa(ge, 3, 0, QStringLiteral("E-mail"), QStringLiteral("txtMail"), 35, 3);
    txtFone->setToolTip(QStringLiteral("Telefone com o código de área"));
    txtCep->installEventFilter(this);
}

void Aluno::montaFraPai() {
    fraPai = montaGenitor(QStringLiteral("Pai"), QStringLiteral("fraPai"), true);
}

void Aluno::montaFraMae() {
    fraMae = montaGenitor(QStringLiteral("Mãe"), QStringLiteral("fraMae"), false);
}

// The father's and the mother's frames hold the same boxes, each named after whose it is.
QGroupBox *Aluno::montaGenitor(const QString &titulo, const QString &nomeFra, bool pai) {
    auto *fra = new QGroupBox(titulo);
    fra->setObjectName(nomeFra);
    auto *g = new QGridLayout(fra);
    QLineEdit *nome = caixa(g, 0, 0, QStringLiteral("Nome"), pai ? QStringLiteral("txtNomePai") : QStringLiteral("txtMae"), 30, 3);
    QLineEdit *rg = caixa(g, 1, 0, QStringLiteral("RG"), pai ? QStringLiteral("txtRGPai") : QStringLiteral("txtRgMae"), 15);
    QLineEdit *cpf = caixa(g, 1, 2, QStringLiteral("CPF"), pai ? QStringLiteral("txtCpfPai") : QStringLiteral("txtCpfMae"), 14);
    QComboBox *prof = combo(g, 2, 0, QStringLiteral("Profissão"), pai ? QStringLiteral("cboProfissaoPai") : QStringLiteral("cboProfmae"), true);
    QLineEdit *empr = caixa(g, 2, 2, QStringLiteral("Empresa"), pai ? QStringLiteral("txtEmpresaPai") : QStringLiteral("txtEmpresaMae"), 30);
    QLineEdit *secao = caixa(g, 3, 0, QStringLiteral("Seção"), pai ? QStringLiteral("txtSecaoPai") : QStringLiteral("txtSecaoMae"), 10);
    QLineEdit *ramal = caixa(g, 3, 2, QStringLiteral("Ramal"), pai ? QStringLiteral("txtRamalPai") : QStringLiteral("txtRamalMae"), 4);
    QLineEdit *fone = caixa(g, 4, 0, QStringLiteral("Telefone"), pai ? QStringLiteral("txtFonePai") : QStringLiteral("txtFoneMae"), 15);
    QLineEdit *nasc = caixa(g, 4, 2, QStringLiteral("Nascimento"), pai ? QStringLiteral("txtDtNasctoPai") : QStringLiteral("txtDtNasctoMae"), qv::DateBoxLength);
    QComboBox *civ = combo(g, 5, 0, QStringLiteral("Estado civil"), pai ? QStringLiteral("cboEstCivilPai") : QStringLiteral("cboEstCivilMae"), false);
    QLineEdit *nac = caixa(g, 5, 2, QStringLiteral("Nacionalidade"), pai ? QStringLiteral("txtNacionalPai") : QStringLiteral("txtNacionalMae"), 15);
    cpf->setToolTip(QStringLiteral("Digite os 11 números do CPF"));
    cpf->installEventFilter(this);
    civ->addItems(pai ? Cadastro::estadosCivisMasculinos() : Cadastro::estadosCivisFemininos());
    civ->setCurrentIndex(-1);
    nac->setText(pai ? QStringLiteral("Brasileiro") : QStringLiteral("Brasileira"));
    if (pai) {
        txtNomePai = nome; txtRGPai = rg; txtCpfPai = cpf; cboProfissaoPai = prof;
        txtEmpresaPai = empr; txtSecaoPai = secao; txtRamalPai = ramal; txtFonePai = fone;
        txtDtNasctoPai = nasc; cboEstCivilPai = civ; txtNacionalPai = nac;
    } else {
        txtMae = nome; txtRgMae = rg; txtCpfMae = cpf; cboProfmae = prof;
        txtEmpresaMae = empr; txtSecaoMae = secao; txtRamalMae = ramal; txtFoneMae = fone;
        txtDtNasctoMae = nasc; cboEstCivilMae = civ; txtNacionalMae = nac;
    }
    return fra;
}

// The financial guardian and the fees.
void Aluno::montaFraFinanceiro() {
    fraFinanceiro = new QGroupBox(QStringLiteral("Responsável financeiro"));
    fraFinanceiro->setObjectName(QStringLiteral("fraFinanceiro"));
    auto *gf = new QGridLayout(fraFinanceiro);
    txtFinanceiro = caixa(gf, 0, 0, QStringLiteral("Nome"), QStringLiteral("txtFinanceiro"), 46, 3);
    cboParentesco = combo(gf, 0, 4, QStringLiteral("Parentesco"), QStringLiteral("cboParentesco"), true);
    txtRgFinanceiro = caixa(gf, 1, 0, QStringLiteral("RG"), QStringLiteral("txtRgFinanceiro"), 15);
    txtOrgFin = caixa(gf, 1, 2, QStringLiteral("Órgão exp."), QStringLiteral("txtOrgFin"), 6);
    txtCpfFinanceiro = caixa(gf, 1, 4, QStringLiteral("CPF"), QStringLiteral("txtCpfFinanceiro"), 14);
    txtEndFin = caixa(gf, 2, 0, QStringLiteral("Endereço"), QStringLiteral("txtEndFin"), 50, 3);
    txtComplFin = caixa(gf, 2, 4, QStringLiteral("C.E.P:"), QStringLiteral("txtComplFin"), 20);
    cboBairroFin = combo(gf, 3, 0, QStringLiteral("Bairro"), QStringLiteral("cboBairroFin"), true);
    txtCidadeFin = caixa(gf, 3, 2, QStringLiteral("Cidade"), QStringLiteral("txtCidadeFin"), 25);
    txtFoneFin = caixa(gf, 3, 4, QStringLiteral("Telefone"), QStringLiteral("txtFoneFin"), 15);
    txtCelFin = caixa(gf, 4, 0, QStringLiteral("Celular"), QStringLiteral("txtCelFin"), 15);
    txtEMailFin = caixa(gf, 4, 2, QStringLiteral("E-mail"), QStringLiteral("txtEMailFin"), 40, 3);
    txtMens = caixa(gf, 5, 0, QStringLiteral("Mensalidade"), QStringLiteral("txtMens"), 0);
    txtVcto = caixa(gf, 5, 2, QStringLiteral("Vencimento"), QStringLiteral("txtVcto"), 2);
    chkBoleto = new QCheckBox(QStringLiteral("Boleto Bancário"));
    chkBoleto->setObjectName(QStringLiteral("chkBoleto"));
    gf->addWidget(chkBoleto, 5, 4, 1, 2);

    cboParentesco->addItems(Cadastro::parentescos());
    cboParentesco->setCurrentIndex(-1);
    txtMens->setText(QStringLiteral("0,00"));
}

// The guardian choice row: who pays (Frame2) and who answers for the schooling (fraPedag).
QHBoxLayout *Aluno::montaResponsaveis() {
    auto *linhaResp = new QHBoxLayout;
    auto *Label64 = new QLabel(QStringLiteral("Responsáveis-->"));
    Label64->setObjectName(QStringLiteral("Label64"));
    montaFrame2();
    montaFraPedag();
    linhaResp->addWidget(Label64);
    linhaResp->addWidget(Frame2);
    linhaResp->addWidget(fraPedag);
    linhaResp->addStretch();
    return linhaResp;
}

void Aluno::montaFrame2() {
    Frame2 = new QGroupBox(QStringLiteral("Financeiro"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *l2 = new QHBoxLayout(Frame2);
    optPai = opcao(l2, QStringLiteral("Pai"), QStringLiteral("optPai"));
    optMae = opcao(l2, QStringLiteral("Mãe"), QStringLiteral("optMae"));
    optOutro = opcao(l2, QStringLiteral("Outro "), QStringLiteral("optOutro"));
    optAluno = opcao(l2, QStringLiteral("Aluno"), QStringLiteral("optAluno"));
    connect(optPai, &QRadioButton::clicked, this, &Aluno::optPai_Click);
    connect(optMae, &QRadioButton::clicked, this, &Aluno::optMae_Click);
    connect(optOutro, &QRadioButton::clicked, this, &Aluno::optOutro_Click);
    connect(optAluno, &QRadioButton::clicked, this, &Aluno::optAluno_Click);
}

void Aluno::montaFraPedag() {
    fraPedag = new QGroupBox(QStringLiteral("Pedagógico"));
    fraPedag->setObjectName(QStringLiteral("fraPedag"));
    auto *lp = new QHBoxLayout(fraPedag);
    optPedAluno = opcao(lp, QStringLiteral("Aluno"), QStringLiteral("optPedAluno"));
    optPedaoutro = opcao(lp, QStringLiteral("Outro "), QStringLiteral("optPedaoutro"));
    optPedaMae = opcao(lp, QStringLiteral("Mãe"), QStringLiteral("optPedaMae"));
    optPedPai = opcao(lp, QStringLiteral("Pai"), QStringLiteral("optPedPai"));
}

bool Aluno::eventFilter(QObject *obj, QEvent *e) {
    if (e->type() == QEvent::KeyPress && obj == txtPesq) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        if (!t.isEmpty()) txtPesq_KeyPress(t.at(0).unicode());
    } else if (e->type() == QEvent::FocusOut) {
        if (obj == txtTransf) txtTransf_LostFocus();
        else if (obj == txtCpfAluno) txtCpfAluno_LostFocus();
        else if (obj == txtCpfPai) txtCpfPai_LostFocus();
        else if (obj == txtCpfMae) txtCpfMae_Lostfocus();
        else if (obj == txtCep) txtCep_LostFocus();
    }
    return qv::FormWindow::eventFilter(obj, e);
}

// --- Enabling -------------------------------------------------------------------------------

void Aluno::ligaBotao(int posicao, bool ligado) {
    m_botaoLigado[posicao - 1] = ligado;
    aplicaLigacoes();
}

void Aluno::ligaMenus(bool ligados) {
    m_menusLigados = ligados;
    m_checkLigado = ligados;
    aplicaLigacoes();
}

void Aluno::ligaCheck(bool ligado) {
    m_checkLigado = ligado;
    aplicaLigacoes();
}

// A button or item whose window is not part of the program yet stays disabled.
void Aluno::aplicaLigacoes() {
    for (int i = 0; i < m_botoes.size(); ++i) {
        QAction *a = m_botoes[i];
        if (a->isSeparator()) continue;
        const QString janela = janelaDoBotao(a->data().toString());
        a->setEnabled(m_botaoLigado[i] && (janela.isEmpty() || qv::Forms::isRegistered(janela)));
    }
    if (!mnuDeb) return;
    mnuDeb->menuAction()->setEnabled(m_menusLigados);
    mnuDoc->menuAction()->setEnabled(m_menusLigados);
    mnuRel->menuAction()->setEnabled(m_menusLigados);
    mnuLanca->setEnabled(m_menusLigados && qv::Forms::isRegistered(QStringLiteral("Debitos")));
    mnuExtrado->setEnabled(m_menusLigados && qv::Forms::isRegistered(QStringLiteral("frmExtSdoDev")));
    if (auto *mnuPrest = mnuDeb->findChild<QAction *>(QStringLiteral("mnuPrest")))
        mnuPrest->setEnabled(m_menusLigados && qv::Forms::isRegistered(QStringLiteral("Prestacoes")));
    mnuCheck->setEnabled(m_checkLigado && qv::Forms::isRegistered(QStringLiteral("CheckList")));
    mnuImprimeCheck->setEnabled(m_menusLigados && qv::Forms::hasCommand(ComandoImprimeCheckList));
    mnuConceito->setEnabled(m_menusLigados && qv::Forms::isRegistered(QStringLiteral("Conceito")));
    mnuBol->setEnabled(m_menusLigados && qv::Forms::isRegistered(QStringLiteral("BoletimAvulso")));
}

void Aluno::defineEstado(bool flag, bool novo) {
    m_flag = flag;
    m_novo = novo;
    // The module flags mirror ours for windows that look at them; ours are never read back
    // from them, since a window opened from here may change them.
    Padrao::Flag = flag;
    Padrao::Novo = novo;
}

void Aluno::Trava() {
    for (QGroupBox *f : {fraAluno, fraEndereco, fraFinanceiro, fraPai, fraMae, fraPedag}) f->setEnabled(false);
    for (int p : {5, 6, 7, 8, 9, 10, 13, 16}) m_botaoLigado[p - 1] = false;
    m_menusLigados = false;
    m_checkLigado = false;
    aplicaLigacoes();
}

void Aluno::Destrava() {
    for (QGroupBox *f : {fraAluno, fraEndereco, fraFinanceiro, fraPai, fraMae, fraPedag}) f->setEnabled(true);
    for (int p : {5, 6, 7, 8, 9, 10, 13, 16}) m_botaoLigado[p - 1] = true;
    m_menusLigados = true;
    m_checkLigado = true;
    aplicaLigacoes();
}

// --- Loading ----------------------------------------------------------------------------------

void Aluno::preencheLista(QComboBox *c, QStringList itens) {
    qv::sortPortuguese(itens);
    const QSignalBlocker calado(c);
    c->addItems(itens);
    c->setCurrentIndex(-1);
    c->setEditText(QString());
}

bool Aluno::formLoad() {
    try {
        AbreBanco();
        // Without the database file the program is ending; the window is not shown.
        if (!Banco || !Banco->isOpen()) return false;

        // A table that cannot be opened leaves its shared variable as it was: this window
        // keeps only what it opened itself.
        auto abre = [](RecordsetPtr &rs, const QString &nome) {
            TabelaAberta = AbreTabela(rs, nome, 1);
            return TabelaAberta ? rs : RecordsetPtr();
        };
        m_cadastro = abre(rsCadastro, QStringLiteral("tblCadastro"));
        m_ficha->defineCadastro(m_cadastro);
        m_turmas = abre(rsTurmas, QStringLiteral("tblTurmas"));
        const RecordsetPtr profissoes = abre(rsProfissoes, QStringLiteral("tblProfissoes"));
        const RecordsetPtr bairros = abre(rsBairros, QStringLiteral("tblbairros"));
        abre(rsControleRm, QStringLiteral("ControleRm"));
        m_saude = abre(rsSaude, QStringLiteral("tblsaude"));
        m_respPed = abre(rsRespPed, QStringLiteral("RespPed"));
        const RecordsetPtr estados = abre(rsEstados, QStringLiteral("Estados"));
        m_banco = Banco;
        // Read when the window loads, not when it was made (perhaps long before, ahead of its
        // opening): the school record may have changed or been restored since.
        txtNatural->setText(CidadeDaEscola(CidadeSemCadastro));
        if (m_turmas) m_turmas->setIndex(QStringLiteral("Turmas"));
        if (estados) estados->setIndex(QStringLiteral("Estados"));

        if (m_turmas) {
            const QSignalBlocker calado(cboTurma);
            for (primeiro(m_turmas); !m_turmas->eof(); m_turmas->moveNext())
                cboTurma->addItem(RotuloTurma(m_turmas->value(0).toInt(), m_turmas->value(1).toString()));
            cboTurma->setCurrentIndex(-1);
        }

        if (profissoes) {
            QStringList lista;
            for (primeiro(profissoes); !profissoes->eof(); profissoes->moveNext())
                lista << qv::properCase(profissoes->value(1).toString());
            preencheLista(cboProfissaoaluno, lista);
            preencheLista(cboProfissaoPai, lista);
            preencheLista(cboProfmae, lista);
            if (cboProfissaoaluno->count() > 0) cboProfissaoaluno->setCurrentIndex(0);
        }

        if (bairros) {
            QStringList lista;
            for (primeiro(bairros); !bairros->eof(); bairros->moveNext())
                lista << qv::properCase(bairros->value(1).toString());
            preencheLista(cboBairro, lista);
            preencheLista(cboBairroFin, lista);
        }

        if (estados) {
            QStringList lista;
            for (primeiro(estados); !estados->eof(); estados->moveNext())
                lista << estados->value(0).toString();
            preencheLista(cboEstado, lista);
            if (cboEstado->count() > 0) cboEstado->setCurrentIndex(0);
        }

        cboEstCivilAluno->setCurrentIndex(0);
        cboEstCivilPai->setCurrentIndex(1);
        cboEstCivilMae->setCurrentIndex(1);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    defineEstado(false, false);
    return true;
}

// --- Search -----------------------------------------------------------------------------------

void Aluno::txtPesq_KeyPress(int keyAscii) {
    if (keyAscii >= 48 && keyAscii <= 57) {
        Cadastro::desmarca({optNome, optSobrenome});
        optRm->setChecked(true);
    } else if (keyAscii >= 65 && keyAscii <= 122) {
        Cadastro::desmarca({optRm});
        optNome->setChecked(true);
    }
}

void Aluno::optNome_Click() { txtPesq->setFocus(); }
void Aluno::optSobrenome_Click() { txtPesq->setFocus(); }

// Saves the student shown. Returns false when the save failed and the user keeps the window.
bool Aluno::salvaMostrado(bool fechando) {
    try {
        Grava();
        return true;
    } catch (const qv::Error &e) {
        if (!fechando) throw;
        const int r = MsgBox(QStringLiteral("Os dados do aluno não puderam ser gravados:\n") + e.description() +
                                 QStringLiteral("\n\nFechar sem gravar as alterações?"),
                             qv::mb::YesNo);
        return r == qv::mb::Yes;
    }
}

void Aluno::cmdOk_Click() {
    if (!m_cadastro) return;   // the student table could not be opened
    if (!optRm->isChecked()) {
        qv::Forms::showModal(QStringLiteral("Pesquisa"));
        txtPesq->setFocus();
    }
    try {
        if (m_flag) salvaMostrado(false);
    } catch (const qv::Error &e) {
        MsgBox(ehIncompativel(e) ? QStringLiteral("Dados incompatíveis na pesquisa.") : e.description());
        return;
    }
    if (txtPesq->text().isEmpty()) return;

    QString indice = QStringLiteral("RM");
    if (optRm->isChecked()) indice = QStringLiteral("RM");
    else if (optNome->isChecked()) indice = QStringLiteral("Nome");
    else if (optSobrenome->isChecked()) indice = QStringLiteral("SobreNome");

    try {
        if (m_cadastro->editing()) m_cadastro->cancelUpdate();
        m_cadastro->setIndex(indice);
        QVariant chave = txtPesq->text();
        if (indice == QLatin1String("RM")) {
            const QString t = txtPesq->text().trimmed();
            bool ok = false;
            const int n = t.toInt(&ok);
            if (!ok || n < -32768 || n > 32767) {
                MsgBox(QStringLiteral("Dados incompatíveis na pesquisa."));
                return;
            }
            chave = n;
        }
        m_cadastro->seek(QStringLiteral("="), {chave});
        if (m_cadastro->noMatch()) {
            m_ficha->controle().release();
            MsgBox(QStringLiteral("Falha na pesquisa."));
            m_ficha->limpa();
            Trava();
            defineEstado(false, m_novo);
            return;
        }
        Destrava();
        m_ficha->limpa();
        try {
            mostra();
        } catch (const qv::Error &e) {
            // A student shown only in part is never saved over its row.
            m_ficha->controle().release();
            MsgBox(e.description());
            m_ficha->limpa();
            Trava();
            defineEstado(false, m_novo);
            return;
        }
        defineEstado(true, m_novo);
        fraStatus->setEnabled(true);
        txtRm->setEnabled(true);
    } catch (const qv::Error &e) {
        if (ehIncompativel(e)) MsgBox(QStringLiteral("Dados incompatíveis na pesquisa."));
    }
}

// --- Showing and saving the student ------------------------------------------------------

void Aluno::mostra() {
    m_ficha->mostraCampos();
    m_rmMostrado = m_cadastro->value(QStringLiteral("Rm"));

    // The guardian option, whose behaviour fills the frame from the boxes just shown.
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

    m_ficha->mostraResponsavel();
}

bool Aluno::Grava() {
    if (txtNomeAluno->text().trimmed().isEmpty()) return false;
    if (m_novo) return gravaNovo();
    m_ficha->gravaMostrado();
    return true;
}

// A new student: the student, its numbers and its companion rows are stored together or not at
// all.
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

    const int rmMostrado = txtRm->text().trimmed().toInt();
    const Cadastro::NumerosDoAluno gravado =
        m_ficha->gravaNovo(*m_banco, *m_saude, *m_respPed, codigo, m_numOrdemProposto);
    // The office writes the number on the student's papers: say so when it is not the one shown.
    if (gravado.rm != rmMostrado)
        MsgBox(QStringLiteral("O RM %1 já foi dado a outro aluno. Este aluno foi gravado com o RM %2.")
                   .arg(rmMostrado)
                   .arg(gravado.rm),
               qv::mb::Information);
    MsgBox(QStringLiteral("Gravado com sucesso."));
    unload();
    return true;
}

// The masks apply only to a student being added; an existing student's boxes are saved as typed.
void Aluno::aplicaMascara(QLineEdit *box, const QString &m) {
    if (!m_novo) return;
    qv::setBoxText(box, Cadastro::mascara(box->text(), m));
}

void Aluno::txtCpfAluno_LostFocus() { aplicaMascara(txtCpfAluno, Cadastro::MascaraCpf); }
void Aluno::txtCpfPai_LostFocus() { aplicaMascara(txtCpfPai, Cadastro::MascaraCpf); }
void Aluno::txtCpfMae_Lostfocus() { aplicaMascara(txtCpfMae, Cadastro::MascaraCpf); }
void Aluno::txtCep_LostFocus() { aplicaMascara(txtCep, Cadastro::MascaraCep); }

// --- Class picker -----------------------------------------------------------------------------

void Aluno::cboTurma_Click() {
    const QString rotuloTurma = cboTurma->currentText();
    if (rotuloTurma.isEmpty()) {
        MsgBox(QStringLiteral("Turma inválida !"));
        return;
    }
    if (!m_turmas || !m_banco) {
        MsgBox(QStringLiteral("Turma não localizada."), qv::mb::Critical);
        return;
    }
    try {
        m_turmas->setIndex(QStringLiteral("Turmas"));
        m_turmas->seek(QStringLiteral("="), {CodigoDaTurma(rotuloTurma)});
        if (m_turmas->noMatch()) {
            MsgBox(QStringLiteral("Turma não localizada."), qv::mb::Critical);
            return;
        }
        if (m_novo) {
            for (QGroupBox *f : {fraAluno, fraEndereco, fraFinanceiro, fraPai, fraMae}) f->setEnabled(true);
            // A class that has given 99 proposes nothing; its refusal is said now and again at
            // the save.
            m_numOrdemProposto = -1;
            txtNumOrd->clear();
            m_numOrdemProposto = Numeracao::proximoNumOrdem(*m_banco, CodigoDaTurma(rotuloTurma));
            qv::setBoxText(txtNumOrd, QString::number(m_numOrdemProposto));
        }
    } catch (const Numeracao::Recusa &e) {
        MsgBox(e.description(), qv::mb::Critical);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

// --- Financial guardian -----------------------------------------------------------------------

void Aluno::selecionaParentesco(const QString &item) {
    const int i = cboParentesco->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        cboParentesco->setCurrentIndex(i);
    else
        cboParentesco->setEditText(item);
}

void Aluno::optAluno_Click() {
    m_ficha->LimpaFram();
    qv::setBoxText(txtFinanceiro, txtNomeAluno->text() + QLatin1Char(' ') + txtSobrenomeAluno->text());
    qv::setBoxText(txtRgFinanceiro, txtRgAluno->text());
    qv::setBoxText(txtCpfFinanceiro, txtCpfAluno->text());
    qv::setBoxText(txtFoneFin, txtFone->text());
    selecionaParentesco(QStringLiteral("Aluno"));
    qv::setBoxText(txtOrgFin, txtOrgExpaluno->text());
    qv::setBoxText(txtEndFin, txtLogradouro->text());
    qv::setBoxText(txtComplFin, txtCep->text());
    cboBairroFin->setEditText(cboBairro->currentText());
    qv::setBoxText(txtCidadeFin, txtCidade->text());
    qv::setBoxText(txtCelFin, txtCel->text());
    qv::setBoxText(txtEMailFin, txtMail->text());
}

void Aluno::optMae_Click() {
    m_ficha->LimpaFram();
    qv::setBoxText(txtFinanceiro, txtMae->text());
    qv::setBoxText(txtRgFinanceiro, txtRgMae->text());
    qv::setBoxText(txtCpfFinanceiro, txtCpfMae->text());
    qv::setBoxText(txtFoneFin, txtFoneMae->text());
    selecionaParentesco(QStringLiteral("Mãe"));
    qv::setBoxText(txtEndFin, txtLogradouro->text());
    qv::setBoxText(txtComplFin, txtCep->text());
    cboBairroFin->setEditText(cboBairro->currentText());
    qv::setBoxText(txtCidadeFin, txtCidade->text());
}

void Aluno::optPai_Click() {
    m_ficha->LimpaFram();
    qv::setBoxText(txtFinanceiro, txtNomePai->text());
    qv::setBoxText(txtRgFinanceiro, txtRGPai->text());
    qv::setBoxText(txtCpfFinanceiro, txtCpfPai->text());
    qv::setBoxText(txtFoneFin, txtFonePai->text());
    selecionaParentesco(QStringLiteral("Pai"));
    qv::setBoxText(txtEndFin, txtLogradouro->text());
    qv::setBoxText(txtComplFin, txtCep->text());
    cboBairroFin->setEditText(cboBairro->currentText());
    qv::setBoxText(txtCidadeFin, txtCidade->text());
}

void Aluno::optOutro_Click() { m_ficha->LimpaFram(); }

void Aluno::txtTransf_LostFocus() {
    if (txtNomeAluno->isEnabled() && txtNomeAluno->isVisible()) txtNomeAluno->setFocus();
}

// --- Toolbar and menus ------------------------------------------------------------------------

// A window that fails while opening tells why; the student shown stays as it was.
void Aluno::abreJanela(const QString &nome) {
    try {
        qv::Forms::showModal(nome);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void Aluno::novoAluno() {
    if (!m_cadastro || !m_banco) return;
    // The number proposed: one past the counter, passing over numbers a student already holds
    // (the counter may have been set back); the save confirms it.
    int proposto = 0;
    try {
        proposto = Numeracao::rmLivre(*m_banco);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }

    ligaBotao(1, false);
    m_botaoLigado[2] = true;
    for (int p : {5, 6, 7, 8, 9, 10, 13, 16}) m_botaoLigado[p - 1] = false;
    aplicaLigacoes();
    Cadastro::desmarca({optPai, optMae, optOutro, optAluno});
    fraPedag->setEnabled(false);
    ligaCheck(false);
    m_ficha->limpa();
    txtNacionalPai->setText(QStringLiteral("Brasileiro"));
    txtNacionalMae->setText(QStringLiteral("Brasileira"));
    txtNacionalAluno->setText(QStringLiteral("Brasileiro"));
    txtCidade->setText(CidadeDaEscola(CidadeSemCadastro));
    txtPesq->setEnabled(false);
    cmdOk->setEnabled(false);
    fraCriterio->setEnabled(false);
    fraStatus->setEnabled(true);
    txtRm->setEnabled(false);
    txtStatus->setText(QStringLiteral("Ativo"));
    defineEstado(false, true);
    m_numOrdemProposto = -1;
    cboTurma->setFocus();
    qv::setBoxText(txtRm, QString::number(proposto));
    try {
        // Changes typed for a student shown before are dropped; the boxes set above are the new
        // student's starting values.
        if (m_cadastro->editing()) m_cadastro->cancelUpdate();
        m_ficha->controle().release();
        m_ficha->controle().addNew(qv::DataControl::NewRow::KeepControls);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void Aluno::gravar() {
    if (!m_cadastro) return;
    // A student without a name is not stored: say so rather than leave the user guessing.
    if (txtNomeAluno->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Digite o nome do aluno."), qv::mb::Critical);
        txtNomeAluno->setFocus();
        return;
    }
    try {
        Grava();
    } catch (const qv::Error &e) {
        MsgBox(QStringLiteral("Não foi possível gravar o aluno:\n") + e.description(), qv::mb::Critical);
    }
}

void Aluno::tlbControles_ButtonClick(const QString &key) {
    if (key == QLatin1String("A")) {
        novoAluno();
    } else if (key == QLatin1String("B")) {
        gravar();
    } else if (key == QLatin1String("D")) {
        abreJanela(QStringLiteral("Remaneja"));
        unload();
    } else if (key == QLatin1String("J")) {
        unload();
    } else {
        const QString janela = janelaDoBotao(key);
        if (!janela.isEmpty()) abreJanela(janela);
    }
}

void Aluno::mnuLanca_Click() { abreJanela(QStringLiteral("Debitos")); }
void Aluno::mnuExtrado_Click() { abreJanela(QStringLiteral("frmExtSdoDev")); }
void Aluno::mnuCheck_Click() { abreJanela(QStringLiteral("CheckList")); }
void Aluno::mnuImprimeCheck_Click() {
    try {
        qv::Forms::runCommand(ComandoImprimeCheckList);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}
void Aluno::mnuConceito_Click() { abreJanela(QStringLiteral("Conceito")); }
void Aluno::mnuBol_Click() { abreJanela(QStringLiteral("BoletimAvulso")); }

// --- Closing ----------------------------------------------------------------------------------

void Aluno::formActivate() {
    // Readers of the shared student recordset find it on the student shown, even after a
    // window opened from here reopened the table or moved this recordset elsewhere.
    if (!m_cadastro) return;
    if (rsCadastro != m_cadastro) rsCadastro = m_cadastro;
    if (!m_flag || m_novo) return;
    try {
        if (!m_cadastro->isOpen() || m_cadastro->adding()) return;
        const QVariant rm = m_rmMostrado;
        if (rm.isNull()) return;
        if (!m_cadastro->noCurrent() && m_cadastro->value(QStringLiteral("Rm")).toInt() == rm.toInt()) return;
        if (m_cadastro->editing()) m_cadastro->cancelUpdate();
        m_cadastro->setIndex(QStringLiteral("RM"));
        m_cadastro->seek(QStringLiteral("="), {rm});
        if (!m_cadastro->noMatch()) m_ficha->controle().continueOn(m_cadastro);
    } catch (const qv::Error &) {
        // The next save reports what went wrong.
    }
}

bool Aluno::formUnload() {
    if (m_flag && !salvaMostrado(true)) return false;
    if (m_novo) {
        // A student being added is dropped: no row, no number taken.
        try {
            m_ficha->controle().cancelNew();
            if (m_cadastro && m_cadastro->isOpen() && m_cadastro->adding()) m_cadastro->cancelUpdate();
        } catch (const qv::Error &) {
        }
    } else if (m_flag) {
        try {
            if (m_cadastro && m_cadastro->isOpen() && m_cadastro->editing()) m_cadastro->cancelUpdate();
        } catch (const qv::Error &) {
        }
    }
    m_ficha->controle().release();
    defineEstado(false, false);
    return true;
}
