// The student window's layout: its frames, boxes, menus and toolbar, built once when the window
// is made. What the window does with them is in Aluno.cpp.
#include "students/Aluno.h"

#include "common/EstadoCivil.h"
#include "common/Numeracao.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "common/Sexo.h"
#include "platform/windows/CodeList.h"
#include "platform/windows/FormHelpers.h"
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

namespace {

// Declared ahead of figuraDoBotao, which calls it before its body appears below.
QIcon figuraNova(QStyle *estilo, const QString &key);

// The picture of each captioned toolbar button, made once per style and kept with it: an icon
// keeps the pictures it has decoded, and decoding them again took a third of every opening.
QIcon figuraDoBotao(QStyle *estilo, const QString &key) {
    // Each key gets its own dynamic property on the style; for key "B" the property is
    // "qvFiguraDoAlunoB", so the icons of different keys never share a slot.
    const QByteArray nome = "qvFiguraDoAluno" + key.toLatin1();
    // A property never set comes back as an invalid QVariant. That happens only the first time a
    // key is asked of this style object; every later window using the same style reuses the stored
    // icon.
    QVariant feita = estilo->property(nome.constData());
    if (!feita.isValid()) {
        feita = QVariant::fromValue(figuraNova(estilo, key));
        // The icon is stored on the style object itself, so it lives as long as that style does,
        // not as long as this window.
        estilo->setProperty(nome.constData(), feita);
    }
    // QIcon is a registered Qt metatype, so the stored QVariant converts straight back to the
    // icon.
    return feita.value<QIcon>();
}

QIcon figuraNova(QStyle *estilo, const QString &key) {
    // The static table is built once, on the first call, and maps each toolbar key to one of the
    // style's standard pictures.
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
    // A key missing from the table falls back to the file picture, the same one key "A" gets.
    return estilo->standardIcon(figuras.value(key, QStyle::SP_FileIcon));
}

// An option button of the guardian choice, placed in its frame.
QRadioButton *opcao(QHBoxLayout *l, const QString &legenda, const QString &nome) {
    // The button has no parent here; addWidget reparents it to the frame that owns the layout. Qt
    // makes radio buttons exclusive among siblings of the same parent widget, so the options
    // placed in one frame exclude only each other.
    auto *o = new QRadioButton(legenda);
    o->setObjectName(nome);
    l->addWidget(o);
    return o;
}

}  // namespace

// --- Layout ---------------------------------------------------------------------------------

QLineEdit *Aluno::caixa(QGridLayout *g, int linha, int coluna, const QString &rot,
                        const QString &nome, int limite, int largura) {
    // The label and the box are unparented until addWidget reparents them to the frame that owns
    // `g`.
    auto *l = new QLabel(rot);
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    // A limit of 0 or less leaves the box without a maximum length. txtMens is built with 0, so it
    // takes any length and is widened for 10 characters.
    if (limite > 0) e->setMaxLength(limite);
    // Wide enough for as many letters as the box takes.
    qv::widenForCharacters(e, limite > 0 ? limite : 10);
    // The buddy links the label to the box, so focus moved through the label lands in the box.
    l->setBuddy(e);
    g->addWidget(l, linha, coluna);
    // The box starts one column right of its label and spans `largura` columns. With `largura` 3
    // and the label in column 0, the box covers columns 1 to 3 and leaves column 4 free for the
    // next label.
    g->addWidget(e, linha, coluna + 1, 1, largura);
    return e;
}

// Built like caixa: the label goes in `coluna`, the combo in the next column, spanning `largura`
// columns.
QComboBox *Aluno::combo(QGridLayout *g, int linha, int coluna, const QString &rot,
                        const QString &nome, bool editavel, int largura) {
    auto *l = new QLabel(rot);
    auto *c = new QComboBox;
    c->setObjectName(nome);
    c->setEditable(editavel);
    // With NoInsert, text typed into an editable combo is never added to its list as a new item
    // when Enter is pressed.
    if (editavel) c->setInsertPolicy(QComboBox::NoInsert);
    l->setBuddy(c);
    g->addWidget(l, linha, coluna);
    g->addWidget(c, linha, coluna + 1, 1, largura);
    return c;
}

// The action's key also picks its icon from the per-style cache and is stored as the action's
// data.
QAction *Aluno::botao(const QString &legenda, const QString &chave, const QString &dica,
                      const QString &nome) {
    QAction *a = tlbControles->addAction(legenda);
    a->setIcon(figuraDoBotao(style(), chave));
    a->setObjectName(nome);
    a->setData(chave);
    a->setToolTip(dica);
    // The handler receives the button's key letter, not its place on the toolbar. Moving a button
    // therefore leaves its click unchanged, while positions used by other calls do shift.
    connect(a, &QAction::triggered, this, [this, chave] { tlbControles_ButtonClick(chave); });
    // m_botoes records buttons and separators in the order they are added, so a position counts
    // both.
    m_botoes.append(a);
    return a;
}

// The window, frame by frame. A frame's boxes reach the window's focus chain when montaJanela
// places the frame, so the Tab order follows the placing order below, not the building order.
void Aluno::montaJanela() {
    // Giving the layout `this` installs it as the window's layout; the frames and rows added below
    // become the window's children.
    auto *raiz = new QVBoxLayout(this);
    montaMenus();
    // setMenuBar keeps the menu bar above every item of the layout rather than as one of its rows.
    raiz->setMenuBar(m_menu);
    montaTlbControles();
    raiz->addWidget(tlbControles);

    // The search row, the guardian row and the frames are only built here. They are placed below
    // in a different order, and that placing order decides the Tab order.
    QHBoxLayout *linhaPesq = montaPesquisa();
    montaFraStatus();
    montaFraAluno();
    montaFraEndereco();
    montaFraPai();
    montaFraMae();
    montaFraFinanceiro();
    QHBoxLayout *linhaResp = montaResponsaveis();
    // Boxes of numbers are as wide as their digits; the others as wide as a name in capitals.
    for (QLineEdit *numero : {txtRm, txtNumOrd, txtCpfAluno, txtCertidao, txtFLS, txtNumero, txtCep, txtFone, txtCel,
                              txtCpfPai, txtRamalPai, txtFonePai, txtCpfMae, txtRamalMae, txtFoneMae, txtCpfFinanceiro,
                              txtFoneFin, txtCelFin, txtVcto})
        qv::widenForDigits(numero, numero->maxLength());

    // Boxes share each row's width; labels keep theirs.
    for (QGroupBox *f : {fraStatus, fraAluno, fraEndereco, fraPai, fraMae, fraFinanceiro})
        if (auto *g = qobject_cast<QGridLayout *>(f->layout()))
            for (int c = 1; c < g->columnCount(); c += 2) g->setColumnStretch(c, 1);

    // One frame under another: with its boxes as wide as the capitals they take, no two frames
    // fit side by side on a laptop's screen; the window scrolls downwards.
    auto *corpo = new QVBoxLayout;
    // fraStatus is left out of this column because it is placed on its own, above the guardian
    // row.
    for (QGroupBox *f : {fraAluno, fraEndereco, fraPai, fraMae, fraFinanceiro}) corpo->addWidget(f);

    // Placing order from top to bottom: search row, status, guardian choice, then the data frames
    // in the column.
    raiz->addLayout(linhaPesq);
    raiz->addWidget(fraStatus);
    raiz->addLayout(linhaResp);
    raiz->addLayout(corpo);

    // The criteria are reached by Tab as first name, surname, RM.
    setTabOrder(optNome, optSobrenome);
    // Without these two calls, Tab would follow the layout order RM, Nome, Sobrenome set in
    // montaFraCriterio.
    setTabOrder(optSobrenome, optRm);

    // Opening state: data frames and status locked, only "&Novo" and "&Sair" usable.
    for (QGroupBox *f : {fraAluno, fraEndereco, fraFinanceiro, fraPai, fraMae, fraStatus})
        f->setEnabled(false);
    // Positions count from the toolbar as montaTlbControles fills it, separators included.
    // Position 1 is "&Novo" and position 16 is "&Sair".
    ligaBotao(1, true);
    ligaBotao(16, true);
    ligaMenus(false);
    ligaCheck(false);
}

void Aluno::montaMenus() {
    // The bar is created with the window as parent and is then handed to the root layout by
    // montaJanela.
    m_menu = new QMenuBar(this);
    m_menu->setObjectName(QStringLiteral("mnuBarra"));
    mnuDeb = m_menu->addMenu(QStringLiteral("Débitos"));
    mnuDeb->setObjectName(QStringLiteral("mnuDeb"));
    mnuLanca = mnuDeb->addAction(QStringLiteral("Lançamentos"));
    mnuLanca->setObjectName(QStringLiteral("mnuLanca"));
    mnuDeb->addSeparator()->setObjectName(QStringLiteral("traco1"));
    mnuExtrado = mnuDeb->addAction(QStringLiteral("Extrato"));
    mnuExtrado->setObjectName(QStringLiteral("mnuExtrado"));
    // "Mensalidades" is kept only in this local variable. Its click opens the "Prestacoes" window
    // through abreJanela, not through a handler of its own.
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
    // "Conceito Final" is a plain action on the bar, with no menu under it.
    mnuConceito = m_menu->addAction(QStringLiteral("Conceito Final"));
    mnuConceito->setObjectName(QStringLiteral("mnuConceito"));
    mnuRel = m_menu->addMenu(QStringLiteral("Relatórios"));
    mnuRel->setObjectName(QStringLiteral("mnuRel"));
    mnuBol = mnuRel->addAction(QStringLiteral("Boletim Avulso"));
    mnuBol->setObjectName(QStringLiteral("mnuBol"));
    // A WindowShortcut fires while any widget of this window has focus.
    mnuBol->setShortcut(QKeySequence(QStringLiteral("Ctrl+B")));
    mnuBol->setShortcutContext(Qt::WindowShortcut);
    // The action is also added to the window itself, so its shortcut belongs to a widget that is
    // shown whenever the window is, not only to the Relatórios menu.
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
    // The toolbar is created with the window as parent; montaJanela places it right under the menu
    // bar.
    tlbControles = new QToolBar(this);
    tlbControles->setObjectName(QStringLiteral("tlbControles"));
    tlbControles->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Separators are appended to m_botoes like buttons, so they take up positions too.
    auto separador = [this] { m_botoes.append(tlbControles->addSeparator()); };
    // Each button passes a caption, an icon key, a tooltip and an object name, in that order.
    botao(QStringLiteral("&Novo"), QStringLiteral("A"), QStringLiteral("Cadastra novos alunos"),
          QStringLiteral("tlbNovo"));
    // Taking position 2, this separator puts "&Gravar" at position 3.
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
    botao(QStringLiteral("&Histórico"), QStringLiteral("G"), QStringLiteral("Emite o histórico escolar"),
          QStringLiteral("tlbHistorico"));
    botao(QStringLiteral("&Observação"), QStringLiteral("H"), QStringLiteral("Observações sobre o aluno"),
          QStringLiteral("tlbObservacao"));
    // Two separators in a row take positions 11 and 12, so "Resp.Pedag." lands at 13.
    separador();
    separador();
    botao(QStringLiteral("Resp.Pedag."), QStringLiteral("I"), QStringLiteral("Responsável pedagógico"),
          QStringLiteral("tlbRespPedag"));
    // Positions 14 and 15 go to these two separators, which leaves "&Sair" at 16, the last
    // position.
    separador();
    separador();
    botao(QStringLiteral("&Sair"), QStringLiteral("J"), QStringLiteral("Sair do cadastro de alunos"),
          QStringLiteral("tlbSair"));
}

// The search row: the search box, its criteria and "&OK".
QHBoxLayout *Aluno::montaPesquisa() {
    // The row is returned without a parent; its widgets are reparented when montaJanela adds it to
    // the root layout.
    auto *linhaPesq = new QHBoxLayout;
    auto *Label1 = new QLabel(QStringLiteral("Pesquisa"));
    Label1->setObjectName(QStringLiteral("Label1"));
    txtPesq = new QLineEdit;
    txtPesq->setObjectName(QStringLiteral("txtPesq"));
    // The window filters this box's events, so every key typed in it also reaches txtPesq_KeyPress
    // through eventFilter.
    txtPesq->installEventFilter(this);
    Label1->setBuddy(txtPesq);
    // fraCriterio has to exist before it is added to the row below.
    montaFraCriterio();
    cmdOk = new QPushButton(QStringLiteral("&OK"));
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    connect(cmdOk, &QPushButton::clicked, this, &Aluno::cmdOk_Click);
    // Enter in the search box runs the search.
    qv::setEnterButton(txtPesq, cmdOk);
    linhaPesq->addWidget(Label1);
    // Stretch 1 gives the search box all the row's spare width; the label, the criteria and the
    // button keep their own sizes.
    linhaPesq->addWidget(txtPesq, 1);
    linhaPesq->addWidget(fraCriterio);
    linhaPesq->addWidget(cmdOk);
    return linhaPesq;
}

void Aluno::montaFraCriterio() {
    fraCriterio = new QGroupBox(QStringLiteral("Critério"));
    fraCriterio->setObjectName(QStringLiteral("fraCriterio"));
    // The three criteria share fraCriterio as parent, so they exclude each other only.
    auto *lc = new QHBoxLayout(fraCriterio);
    optNome = new QRadioButton(QStringLiteral("Nome"));
    optNome->setObjectName(QStringLiteral("optNome"));
    optSobrenome = new QRadioButton(QStringLiteral("Sobrenome"));
    optSobrenome->setObjectName(QStringLiteral("optSobrenome"));
    optRm = new QRadioButton(QStringLiteral("RM"));
    optRm->setObjectName(QStringLiteral("optRm"));
    // On screen the order is RM, Nome, Sobrenome; montaJanela then resets the Tab order to Nome,
    // Sobrenome, RM.
    lc->addWidget(optRm);
    lc->addWidget(optNome);
    lc->addWidget(optSobrenome);
    connect(optNome, &QRadioButton::clicked, this, &Aluno::optNome_Click);
    connect(optSobrenome, &QRadioButton::clicked, this, &Aluno::optSobrenome_Click);
}

void Aluno::montaFraStatus() {
    // The status frame has no title, unlike the other frames.
    fraStatus = new QGroupBox;
    fraStatus->setObjectName(QStringLiteral("fraStatus"));
    auto *gs = new QGridLayout(fraStatus);
    txtRm = caixa(gs, 0, 0, QStringLiteral("RM"), QStringLiteral("txtRm"), 4);
    txtNumOrd = caixa(gs, 0, 2, QStringLiteral("Nº"), QStringLiteral("txtNumOrd"), 2);
    cboTurma = combo(gs, 0, 4, QStringLiteral("Turma"), QStringLiteral("cboTurma"), false);
    // The class combo is kept wide enough for 22 characters, however short its items are.
    cboTurma->setMinimumContentsLength(22);
    txtStatus = caixa(gs, 0, 6, QStringLiteral("Situação"), QStringLiteral("txtStatus"), 7);
    txtTransf = caixa(gs, 0, 8, QStringLiteral("Data Transf."), QStringLiteral("txtTransf"), qv::DateBoxLength);
    aceitaData(txtTransf);
    // Watched so that leaving the transfer date runs txtTransf_LostFocus through eventFilter.
    txtTransf->installEventFilter(this);
    // activated fires only when the user picks an item, never when code sets the index. Showing a
    // record therefore does not run cboTurma_Click.
    connect(cboTurma, &QComboBox::activated, this, [this](int) { cboTurma_Click(); });
}

void Aluno::montaFraAluno() {
    fraAluno = new QGroupBox(QStringLiteral("Dados do Aluno"));
    fraAluno->setObjectName(QStringLiteral("fraAluno"));
    auto *ga = new QGridLayout(fraAluno);
    txtNomeAluno = caixa(ga, 0, 0, QStringLiteral("Nome"), QStringLiteral("txtNomeAluno"), 25);
    txtSobrenomeAluno = caixa(ga, 0, 2, QStringLiteral("Sobrenome"), QStringLiteral("txtSobrenomeAluno"), 20);
    txtDtNasctoAluno = caixa(ga, 0, 4, QStringLiteral("Nascimento"), QStringLiteral("txtDtNasctoAluno"), qv::DateBoxLength);
    aceitaData(txtDtNasctoAluno);
    cboSexoAluno = combo(ga, 1, 0, QStringLiteral("Sexo"), QStringLiteral("cboSexoAluno"), true);
    cboEstCivilAluno = combo(ga, 1, 2, QStringLiteral("Estado civil"), QStringLiteral("cboEstCivilAluno"), false);
    cboProfissaoaluno = combo(ga, 1, 4, QStringLiteral("Profissão"), QStringLiteral("cboProfissaoaluno"), true);
    // The longest boxes span a row's first two columns, so the frame fits a laptop's screen
    // beside the address.
    txtNatural = caixa(ga, 2, 0, QStringLiteral("Natural de"), QStringLiteral("txtNatural"), 32, 3);
    cboEstado = combo(ga, 2, 4, QStringLiteral("UF"), QStringLiteral("cboEstado"), true);
    txtCpfAluno = caixa(ga, 3, 0, QStringLiteral("CPF"), QStringLiteral("txtCpfAluno"), 14);
    txtCertidao = caixa(ga, 3, 2, QStringLiteral("Certidão (livro)"), QStringLiteral("txtCertidao"), 4);
    txtFLS = caixa(ga, 3, 4, QStringLiteral("Fls."), QStringLiteral("txtFLS"), 3);
    txtRgAluno = caixa(ga, 4, 0, QStringLiteral("RG"), QStringLiteral("txtRgAluno"), 15);
    txtOrgExpaluno = caixa(ga, 4, 2, QStringLiteral("Órgão exp."), QStringLiteral("txtOrgExpaluno"), 6);
    txtEmissaoRgAluno = caixa(ga, 4, 4, QStringLiteral("Emissão"), QStringLiteral("txtEmissaoRgAluno"), qv::DateBoxLength);
    aceitaData(txtEmissaoRgAluno);
    txtNacionalAluno = caixa(ga, 5, 0, QStringLiteral("Nacionalidade"), QStringLiteral("txtNacionalAluno"), 15);
    txtRgEscolar = caixa(ga, 5, 2, QStringLiteral("RG Escolar"), QStringLiteral("txtRgEscolar"), 15);
    // The tooltip asks for 11 digits, while the box itself takes up to 14 characters.
    txtCpfAluno->setToolTip(QStringLiteral("Digite os 11 números do CPF"));
    // Watched so that leaving the student's CPF runs txtCpfAluno_LostFocus.
    txtCpfAluno->installEventFilter(this);

    cboSexoAluno->addItems(Padrao::sexos());
    Padrao::acompanhaSexo(cboSexoAluno, cboEstCivilAluno);
    // Index -1 leaves both combos showing nothing, so a new student does not start with the first
    // item already chosen.
    for (QComboBox *c : {cboSexoAluno, cboEstCivilAluno}) c->setCurrentIndex(-1);
    // Codes: only an item of the list is stored (the states' list is filled when the window loads).
    qv::acceptOnlyListItems(cboSexoAluno);
    qv::acceptOnlyListItems(cboEstado, 20);
    // The nationality box starts filled, unlike the other boxes of this frame.
    txtNacionalAluno->setText(QStringLiteral("Brasileiro"));
}

void Aluno::montaFraEndereco() {
    fraEndereco = new QGroupBox(QStringLiteral("Endereço"));
    fraEndereco->setObjectName(QStringLiteral("fraEndereco"));
    auto *ge = new QGridLayout(fraEndereco);
    // A span of 3 fills columns 1 to 3; txtNumero then takes column 4 for its label and column 5
    // for its box.
    txtLogradouro = caixa(ge, 0, 0, QStringLiteral("Logradouro"), QStringLiteral("txtLogradouro"), 40, 3);
    txtNumero = caixa(ge, 0, 4, QStringLiteral("Número"), QStringLiteral("txtNumero"), 4);
    txtCompl = caixa(ge, 1, 0, QStringLiteral("Complemento"), QStringLiteral("txtCompl"), 20);
    cboBairro = combo(ge, 1, 2, QStringLiteral("Bairro"), QStringLiteral("cboBairro"), true);
    txtCep = caixa(ge, 1, 4, QStringLiteral("CEP:"), QStringLiteral("txtCep"), 10);
    txtCidade = caixa(ge, 2, 0, QStringLiteral("Cidade"), QStringLiteral("txtCidade"), 32, 3);
    txtFone = caixa(ge, 2, 4, QStringLiteral("Telefone"), QStringLiteral("txtFone"), 15);
    txtMail = caixa(ge, 3, 0, QStringLiteral("E-mail"), QStringLiteral("txtMail"), 35, 3);
    txtCel = caixa(ge, 3, 4, QStringLiteral("Celular"), QStringLiteral("txtCel"), 15);
    txtFone->setToolTip(QStringLiteral("Telefone com o código de área"));
    // Watched so that leaving the CEP runs txtCep_LostFocus.
    txtCep->installEventFilter(this);
}

void Aluno::montaFraPai() {
    // Passing true gives the father's box names and the masculine defaults.
    fraPai = montaGenitor(QStringLiteral("Pai"), QStringLiteral("fraPai"), true);
}

void Aluno::montaFraMae() {
    // Passing false gives the mother's box names and the feminine defaults.
    fraMae = montaGenitor(QStringLiteral("Mãe"), QStringLiteral("fraMae"), false);
}

// The father's and the mother's frames hold the same boxes, each named after whose it is.
QGroupBox *Aluno::montaGenitor(const QString &titulo, const QString &nomeFra, bool pai) {
    auto *fra = new QGroupBox(titulo);
    fra->setObjectName(nomeFra);
    auto *g = new QGridLayout(fra);
    // The object names must match the ones AlunoFicha looks up. Both frames use the same labels,
    // so only the names tell the father's boxes from the mother's.
    QLineEdit *nome = caixa(g, 0, 0, QStringLiteral("Nome"), pai ? QStringLiteral("txtNomePai") : QStringLiteral("txtMae"), 30, 3);
    QLineEdit *rg = caixa(g, 1, 0, QStringLiteral("RG"), pai ? QStringLiteral("txtRGPai") : QStringLiteral("txtRgMae"), 15);
    QLineEdit *cpf = caixa(g, 1, 2, QStringLiteral("CPF"), pai ? QStringLiteral("txtCpfPai") : QStringLiteral("txtCpfMae"), 14);
    QComboBox *prof = combo(g, 2, 0, QStringLiteral("Profissão"), pai ? QStringLiteral("cboProfissaoPai") : QStringLiteral("cboProfmae"), true);
    QLineEdit *empr = caixa(g, 2, 2, QStringLiteral("Empresa"), pai ? QStringLiteral("txtEmpresaPai") : QStringLiteral("txtEmpresaMae"), 30);
    QLineEdit *secao = caixa(g, 3, 0, QStringLiteral("Seção"), pai ? QStringLiteral("txtSecaoPai") : QStringLiteral("txtSecaoMae"), 10);
    QLineEdit *ramal = caixa(g, 3, 2, QStringLiteral("Ramal"), pai ? QStringLiteral("txtRamalPai") : QStringLiteral("txtRamalMae"), 4);
    QLineEdit *fone = caixa(g, 4, 0, QStringLiteral("Telefone"), pai ? QStringLiteral("txtFonePai") : QStringLiteral("txtFoneMae"), 15);
    QLineEdit *nasc = caixa(g, 4, 2, QStringLiteral("Nascimento"), pai ? QStringLiteral("txtDtNasctoPai") : QStringLiteral("txtDtNasctoMae"), qv::DateBoxLength);
    aceitaData(nasc);
    QComboBox *civ = combo(g, 5, 0, QStringLiteral("Estado civil"), pai ? QStringLiteral("cboEstCivilPai") : QStringLiteral("cboEstCivilMae"), false);
    QLineEdit *nac = caixa(g, 5, 2, QStringLiteral("Nacionalidade"), pai ? QStringLiteral("txtNacionalPai") : QStringLiteral("txtNacionalMae"), 15);
    cpf->setToolTip(QStringLiteral("Digite os 11 números do CPF"));
    // The CPF boxes of both frames are watched; eventFilter tells them apart by comparing the
    // object with txtCpfPai and txtCpfMae.
    cpf->installEventFilter(this);
    // The flag passed is true for the mother's frame.
    civ->addItems(Padrao::estadosCivis(!pai));
    civ->setCurrentIndex(-1);
    // The nationality box starts with the word for the frame's parent, masculine for the father
    // and feminine for the mother.
    nac->setText(pai ? QStringLiteral("Brasileiro") : QStringLiteral("Brasileira"));
    // The members are set only after every box exists. The rest of the window reaches these boxes
    // through the members, AlunoFicha through the names.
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
    // A span of 3 fills columns 1 to 3; cboParentesco then takes columns 4 and 5.
    txtFinanceiro = caixa(gf, 0, 0, QStringLiteral("Nome"), QStringLiteral("txtFinanceiro"), 46, 3);
    cboParentesco = combo(gf, 0, 4, QStringLiteral("Parentesco"), QStringLiteral("cboParentesco"), true);
    txtRgFinanceiro = caixa(gf, 1, 0, QStringLiteral("RG"), QStringLiteral("txtRgFinanceiro"), 15);
    txtOrgFin = caixa(gf, 1, 2, QStringLiteral("Órgão exp."), QStringLiteral("txtOrgFin"), 6);
    txtCpfFinanceiro = caixa(gf, 1, 4, QStringLiteral("CPF"), QStringLiteral("txtCpfFinanceiro"), 14);
    txtEndFin = caixa(gf, 2, 0, QStringLiteral("Endereço"), QStringLiteral("txtEndFin"), 50, 3);
    txtComplFin = caixa(gf, 2, 4, QStringLiteral("CEP:"), QStringLiteral("txtComplFin"), 20);
    cboBairroFin = combo(gf, 3, 0, QStringLiteral("Bairro"), QStringLiteral("cboBairroFin"), true);
    txtCidadeFin = caixa(gf, 3, 2, QStringLiteral("Cidade"), QStringLiteral("txtCidadeFin"), 32);
    txtFoneFin = caixa(gf, 3, 4, QStringLiteral("Telefone"), QStringLiteral("txtFoneFin"), 15);
    txtCelFin = caixa(gf, 4, 0, QStringLiteral("Celular"), QStringLiteral("txtCelFin"), 15);
    txtEMailFin = caixa(gf, 4, 2, QStringLiteral("E-mail"), QStringLiteral("txtEMailFin"), 40, 3);
    // Built with limit 0, the fee box has no maximum length and is not among the number boxes
    // montaJanela widens again.
    txtMens = caixa(gf, 5, 0, QStringLiteral("Mensalidade"), QStringLiteral("txtMens"), 0);
    txtVcto = caixa(gf, 5, 2, QStringLiteral("Vencimento"), QStringLiteral("txtVcto"), 2);
    chkBoleto = new QCheckBox(QStringLiteral("Boleto Bancário"));
    chkBoleto->setObjectName(QStringLiteral("chkBoleto"));
    // The check box has no label of its own and spans columns 4 and 5.
    gf->addWidget(chkBoleto, 5, 4, 1, 2);

    cboParentesco->addItems(Cadastro::parentescos());
    // Index -1 leaves the relationship combo showing nothing until one is chosen or a record is
    // shown.
    cboParentesco->setCurrentIndex(-1);
    aceitaDinheiro(txtMens);
    // The fee box starts at "0,00", the same text AlunoFicha::limpa puts back.
    txtMens->setText(QStringLiteral("0,00"));
}

// The guardian choice row: who pays (Frame2) and who answers for the schooling (fraPedag).
QHBoxLayout *Aluno::montaResponsaveis() {
    // Frame2 and fraPedag each own their own options, so choosing who pays never clears who
    // answers for the schooling.
    auto *linhaResp = new QHBoxLayout;
    auto *Label64 = new QLabel(QStringLiteral("Responsáveis-->"));
    Label64->setObjectName(QStringLiteral("Label64"));
    montaFrame2();
    montaFraPedag();
    linhaResp->addWidget(Label64);
    linhaResp->addWidget(Frame2);
    linhaResp->addWidget(fraPedag);
    // The trailing stretch keeps the label and both frames packed to the left.
    linhaResp->addStretch();
    return linhaResp;
}

void Aluno::montaFrame2() {
    Frame2 = new QGroupBox(QStringLiteral("Financeiro"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto *l2 = new QHBoxLayout(Frame2);
    // Frame2's options run Pai, Mãe, Outro, Aluno; fraPedag's run in the reverse order.
    optPai = opcao(l2, QStringLiteral("Pai"), QStringLiteral("optPai"));
    optMae = opcao(l2, QStringLiteral("Mãe"), QStringLiteral("optMae"));
    optOutro = opcao(l2, QStringLiteral("Outro "), QStringLiteral("optOutro"));
    optAluno = opcao(l2, QStringLiteral("Aluno"), QStringLiteral("optAluno"));
    // Each option of the paying guardian has its own click handler.
    connect(optPai, &QRadioButton::clicked, this, &Aluno::optPai_Click);
    connect(optMae, &QRadioButton::clicked, this, &Aluno::optMae_Click);
    connect(optOutro, &QRadioButton::clicked, this, &Aluno::optOutro_Click);
    connect(optAluno, &QRadioButton::clicked, this, &Aluno::optAluno_Click);
}

void Aluno::montaFraPedag() {
    fraPedag = new QGroupBox(QStringLiteral("Pedagógico"));
    fraPedag->setObjectName(QStringLiteral("fraPedag"));
    auto *lp = new QHBoxLayout(fraPedag);
    // The object names are the ones the rest of the window and AlunoFicha use to find these
    // options.
    optPedAluno = opcao(lp, QStringLiteral("Aluno"), QStringLiteral("optPedAluno"));
    optPedaoutro = opcao(lp, QStringLiteral("Outro "), QStringLiteral("optPedaoutro"));
    optPedaMae = opcao(lp, QStringLiteral("Mãe"), QStringLiteral("optPedaMae"));
    optPedPai = opcao(lp, QStringLiteral("Pai"), QStringLiteral("optPedPai"));
}

bool Aluno::eventFilter(QObject *obj, QEvent *e) {
    // Only key presses in the search box are handled here; key presses in other watched boxes pass
    // straight on.
    if (e->type() == QEvent::KeyPress && obj == txtPesq) {
        const QString t = static_cast<QKeyEvent *>(e)->text();
        // Keys that produce no text, such as the arrows, are skipped. For the others only the
        // first UTF-16 unit is passed, so a key producing "ab" reaches the handler as 'a'.
        if (!t.isEmpty()) txtPesq_KeyPress(t.at(0).unicode());
    } else if (e->type() == QEvent::FocusOut) {
        if (obj == txtTransf) txtTransf_LostFocus();
        else if (obj == txtCpfAluno) txtCpfAluno_LostFocus();
        else if (obj == txtCpfPai) txtCpfPai_LostFocus();
        else if (obj == txtCpfMae) txtCpfMae_Lostfocus();
        else if (obj == txtCep) txtCep_LostFocus();
    }
    // The event is never consumed here: whatever the box does with it is decided by the base
    // class's filter.
    return qv::FormWindow::eventFilter(obj, e);
}
