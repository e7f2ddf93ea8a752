/*
 * Builds and runs the program's main window, a QMainWindow embedded in a FormWindow. It carries an
 * MDI area with a centred picture, a menu bar and toolbar built from static tables, and a
 * seven-panel status bar refreshed each second. Each menu item and button opens a window
 * registered with qv::Forms by name, and is disabled when that name is not registered. Shutdown
 * goes through encerra, which releases the shared recordsets and the database and can copy the
 * database file before endProgram. formUnload takes a shorter path, and both set m_encerrando so
 * that the cleanup runs once.
 */
#include "shell/Principal.h"

#include "common/Padrao.h"
#include "platform/windows/LockKeys.h"
#include "platform/printing/Printer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

using namespace Padrao;

namespace {

// The MDI area with the background picture in its middle.
class AreaComFundo : public QMdiArea {
public:
    explicit AreaComFundo(QWidget *parent) : QMdiArea(parent) {}
    void setFigura(const QPixmap &p) {
        m_figura = p;
        viewport()->update();
    }

protected:
    // The base class paints the background colour first; the picture then goes over it, offset so
    // its centre meets the viewport's. A 400-pixel picture in a 1000-pixel viewport starts at x =
    // 300; a picture larger than the viewport gets a negative offset and is clipped evenly on both
    // sides.
    void paintEvent(QPaintEvent *e) override {
        QMdiArea::paintEvent(e);
        if (m_figura.isNull()) return;
        QPainter p(viewport());
        const QRect r = viewport()->rect();
        p.drawPixmap((r.width() - m_figura.width()) / 2, (r.height() - m_figura.height()) / 2,
                     m_figura);
    }

private:
    QPixmap m_figura;
};

// One toolbar button. chave is both the action's data and the key passed to tlbMOp_ButtonClick,
// and janela is the form name whose registration enables the button.
struct BotaoBarra {
    const char *chave;
    const char *texto;
    const char *dica;
    const char *figura;
    const char *janela;  // nullptr: always enabled
};

// The order here is the left-to-right order of the toolbar. Each chave must have a matching branch
// in tlbMOp_ButtonClick, or the button does nothing.
const BotaoBarra kBotoes[] = {
    {"A", "&Alunos", "Cadastro de Alunos", "tb_alunos.png", "Aluno"},
    {"B", "Professores", "Cadastro de professores", "tb_professores.png", "Professor"},
    {"C", "Turmas", "Cadastro das turmas", "tb_turmas.png", "Turmas"},
    {"D", "Disciplinas", "Cadastro das disciplinas", "tb_disciplinas.png", "Disciplinas"},
    {"E", "Dig. Notas", "Digitação de notas", "tb_notas.png", "AtualizaNotas"},
    {"F", "Cons.Lote", "Consulta de lotes de digitação", "tb_lote.png", "ConsLote"},
    {"G", "Empresa", "Cadastro do Colégio", "tb_empresa.png", "Empresa"},
    {"H", "Reman. Geral", "Remanejamento Geral - Novas Turmas", "tb_remanejamento.png",
     "MenuTurmas"},
    {"I", "Sair", "Encerra Atividades", "tb_sair.png", nullptr},
};

bool registrada(const char *janela) { return qv::Forms::isRegistered(QString::fromUtf8(janela)); }

}  // namespace

// Builds the widget tree before any form can open. The MDI area must be the host before buildAhead
// and the menus, because windows shown from here are placed in it.
Principal::Principal() {
    setObjectName(QStringLiteral("Principal"));
    resize(1000, 700);

    // A main window inside this one: QMainWindow makes itself a window of its own unless told.
    m_main = new QMainWindow(this);
    m_main->setWindowFlags(Qt::Widget);
    m_main->setObjectName(QStringLiteral("PrincipalJanela"));
    m_main->setContextMenuPolicy(Qt::PreventContextMenu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_main);
    m_main->show();

    auto *area = new AreaComFundo(m_main);
    area->setObjectName(QStringLiteral("mdiArea"));
    area->setBackground(QColor(0x8a, 0x9b, 0xad));
    m_mdi = area;
    m_main->setCentralWidget(m_mdi);
    qv::Forms::setMdiHost(m_mdi);
    // The office's busiest window, and the one with the most controls: made while the program
    // waits, so it opens at once.
    qv::Forms::buildAhead(QStringLiteral("Aluno"));
    // Its list of names, opened at each search from it.
    qv::Forms::buildAhead(QStringLiteral("Pesquisa"));

    montaMenus();
    montaBarra();
    montaStatus();

    // The notifier finds the window by name instead of capturing this, and the destructor clears
    // it, so a PDF printed while no Principal exists only checks for an open modal window.
    qv::Printer::setPdfNotifier([](const QString &arquivo) {
        if (auto *p = qv::Forms::find<Principal>(QStringLiteral("Principal")))
            p->setPanelText(2, QStringLiteral("Impressão gravada em ") + arquivo);
        // A window shown modally (the student window and what it opens) covers the status bar:
        // the office is told in a box as well.
        const QList<qv::FormWindow *> abertas = qv::Forms::loadedForms();
        if (std::any_of(abertas.cbegin(), abertas.cend(),
                        [](const qv::FormWindow *w) { return w && w->isModalShown() && w->isVisible(); }))
            MsgBox(QStringLiteral("Impressão gravada em ") + arquivo + QLatin1Char('.'), qv::mb::Information);
    });
}

// Clears the PDF notifier so the printer no longer calls back into this window.
Principal::~Principal() { qv::Printer::setPdfNotifier({}); }

QAction *Principal::item(QMenu *menu, const QString &texto, const QString &nome,
                         const QKeySequence &atalho, Handler handler, bool habilitado) {
    auto *a = new QAction(texto, menu);
    a->setObjectName(nome);
    if (!atalho.isEmpty()) a->setShortcut(atalho);
    a->setEnabled(habilitado);
    // The handler is a pointer to member, called on this through the lambda, so one helper serves
    // every item in the table.
    connect(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    menu->addAction(a);
    return a;
}

// Separators are numbered traco1, traco2 and so on across all menus, through m_tracos, so each has
// a distinct object name.
void Principal::separador(QMenu *menu) {
    QAction *s = menu->addSeparator();
    s->setObjectName(QStringLiteral("traco%1").arg(++m_tracos));
}

void Principal::montaMenus() {
    // The menu bar in the order shown, as the toolbar's kBotoes is: each item is enabled when the
    // window (or command) it opens is registered; nullptr: always enabled.
    enum Tipo { Menu, Submenu, FimSubmenu, Item, Marcavel, Comando, Traco, NaBarra };
    struct Linha {
        Tipo tipo;
        const char *texto = "";
        const char *nome = "";
        const char *atalho = "";
        Handler handler = nullptr;
        const char *janela = nullptr;
    };
    static const Linha kMenus[] = {
        {Menu, "&Cadastros", "mnuCadastros"},
        {Item, "Controle de RM", "mnuControle", "", &Principal::mnuControle_Click, "CadastroRM"},
        {Traco},
        {Item, "&Alunos", "mnuAlunos", "Ctrl+A", &Principal::mnuAlunos_Click, "Aluno"},
        {Traco},
        {Item, "&Professores", "mnuprof", "Ctrl+P", &Principal::mnuprof_Click, "Professor"},
        {Traco},
        {Item, "&Turmas", "mnuTurmas", "Ctrl+T", &Principal::mnuTurmas_Click, "Turmas"},
        {Traco},
        {Item, "&Disciplinas", "mnuDisc", "Ctrl+D", &Principal::mnuDisc_Click, "Disciplinas"},
        {Traco},
        {Item, "&Feriados", "mnuFeriados", "Ctrl+F", &Principal::mnuFeriados_Click, "Feriados"},
        {Traco},
        {Item, "Bairr&os", "mnuBairros", "Ctrl+O", &Principal::mnuBairros_Click, "Bairros"},
        {Traco},
        {Item, "Profissões", "mnuProfissoes", "", &Principal::mnuProfissoes_Click, "Profissoes"},
        {Traco},
        {Item, "Organiza Nº Ordem", "mnuOrdem", "", &Principal::mnuOrdem_Click, "org"},
        {Traco},
        {Item, "&Fechar ", "mnuFechar", "F4", &Principal::mnuFechar_Click},

        {Menu, "Digitação", "mnuDigitacao"},
        {Item, "&Lote de Notas (digitação)", "mnuNotas", "Ctrl+L", &Principal::mnuNotas_Click, "AtualizaNotas"},
        {Traco},
        {Item, "Atuali&z. Notas ( Por RM )", "mnuAtualNotas", "Ctrl+Z", &Principal::mnuAtualNotas_Click,
         "AlteraNotas"},
        {Traco},
        {Item, "Cancela lote", "mnuCancela", "Ctrl+X", &Principal::mnuCancela_Click, "cancelaLote"},
        {Traco},
        {Item, "Consulta Lote", "mnuConLote", "F12", &Principal::mnuConLote_Click, "ConsLote"},
        {Traco},
        {Item, "Manutenção de Lote", "mnualtLote", "Shift+F7", &Principal::mnualtLote_Click, "frmAlteraNotas"},
        {Traco},
        {Item, "Boletos Bancários", "mnuBoleto", "", &Principal::mnuBoleto_Click, "frmServicos"},

        {Menu, "Relatórios", "mnuRel"},
        {Item, "&Boletins", "mnuBoletim", "", &Principal::mnuBoletim_Click, "Visualiza"},
        {Traco},
        {Item, "Lotes Digitados", "mnuLotesDigitados", "", &Principal::mnuLotesDigitados_Click, "ConsultaLotes"},
        {Traco},
        {Submenu, "Ata&s", "mnuAtas"},
        {Item, "Bimestral", "mnuAtaBimestral", "", &Principal::mnuAtaBimestral_Click, "EmAtaBimestral"},
        {Traco},
        {Item, "Final", "mnuAtaFinal", "", &Principal::mnuAtaFinal_Click, "EmAtasFinal"},
        {FimSubmenu},
        {Traco},
        {Item, "Notas por Turmas", "mnuRelNotas", "", &Principal::mnuRelNotas_Click, "RelNotas"},
        {Traco},
        {Item, "Ani&versariantes", "mnuAniv", "Ctrl+V", &Principal::mnuAniv_Click, "Aniversario"},
        {Traco},
        {Submenu, "Alunos", "mnuRelAlunos"},
        {Item, "Por Turmas", "mnuRelTurmas", "", &Principal::mnuRelTurmas_Click, "RelAluTurmas"},
        {Traco},
        {Item, "Por Nome", "mnuRelAlfa", "", &Principal::mnuRelAlfa_Click, "RelAlunos"},
        {FimSubmenu},
        {Traco},
        {Item, "Ficha Cadastral - Professor", "mnuFichaProf", "", &Principal::mnuFichaProf_Click, "RelProfessor"},
        {Traco},
        {Item, "Transferências", "mnuTransf", "", &Principal::mnuTransf_Click, "RelTransf"},
        {Traco},
        {Comando, "Bairros", "mnuRelBairros", "", &Principal::mnuRelBairros_Click, "ListaBairros"},
        {Comando, "Profissões", "mnuRelProf", "", &Principal::mnuRelProf_Click, "ListaProfissoes"},

        {Menu, "Processo", "mnuProcesso"},
        {Item, "Cálculo das Médias (Finais)", "mnuCalcMedia", "", &Principal::mnuCalcMedia_Click, "CalculaMedia"},
        {Traco},
        {Item, "Notas Finais ( Apuração )", "mnuApuracao", "", &Principal::mnuApuracao_Click, "Apuracao"},
        {Traco},
        {Item, "Fechamento Geral ( apurações )", "mnuFecha", "", &Principal::mnuFecha_Click, "Fechamento"},

        {Menu, "Barras", "mnuBarras"},
        {Marcavel, "Menu", "mnuMenu", "Shift+F1", &Principal::mnuMenu_Click},
        {Traco},
        {Marcavel, "Status", "mnuStatus", "Shift+F2", &Principal::mnuStatus_Click},

        {Menu, "Segurança", "mnuSeguranca"},
        {Item, "Cópia de Segurança", "mnuCopia", "F11", &Principal::mnuCopia_Click, "Backup"},
        {Traco},
        {Item, "Restaura - Cópia Segurança", "mnuRestaura", "Shift+F12", &Principal::mnuRestaura_Click, "Backup"},

        {NaBarra, "Sobre", "mnuSobre", "", &Principal::mnuSobre_Click, "Sobre"},
    };

    QMenuBar *barra = m_main->menuBar();
    barra->setNativeMenuBar(false);
    const auto nomeia = [](QMenu *m, const char *nome) {
        m->setObjectName(QString::fromLatin1(nome));
        m->menuAction()->setObjectName(QString::fromLatin1(nome));
        return m;
    };
    QMenu *atual = nullptr;
    QMenu *pai = nullptr;
    for (const Linha &l : kMenus) {
        const QString texto = QString::fromUtf8(l.texto);
        // A row with no janela is always enabled. Comando rows are enabled by
        // qv::Forms::hasCommand, and all other rows by whether the form name is registered.
        const bool habilitado = !l.janela || (l.tipo == Comando ? qv::Forms::hasCommand(QString::fromUtf8(l.janela))
                                                                : registrada(l.janela));
        switch (l.tipo) {
        case Menu:
            atual = nomeia(barra->addMenu(texto), l.nome);
            break;
        case Submenu:
            // Only one parent is remembered, so submenus nest a single level. A Submenu inside a
            // Submenu would lose the outer menu when FimSubmenu returns.
            pai = atual;
            atual = nomeia(pai->addMenu(texto), l.nome);
            break;
        case FimSubmenu:
            atual = pai;
            break;
        case Traco:
            separador(atual);
            break;
        case Item:
        case Comando:
        case Marcavel: {
            QAction *a = item(atual, texto, QString::fromLatin1(l.nome), QKeySequence(QString::fromLatin1(l.atalho)),
                              l.handler, habilitado);
            // Checkable items start checked because the toolbar and status bar they toggle start
            // visible.
            if (l.tipo == Marcavel) {
                a->setCheckable(true);
                a->setChecked(true);
            }
            break;
        }
        case NaBarra: {
            auto *a = new QAction(texto, barra);
            a->setObjectName(QString::fromLatin1(l.nome));
            a->setEnabled(habilitado);
            // The handler is connected straight to the member pointer; no helper is involved,
            // since the action lives on the bar and not in a QMenu.
            connect(a, &QAction::triggered, this, l.handler);
            barra->addAction(a);
            break;
        }
        }
    }
    // Kept so the toggle handlers can update the checks. findChild searches recursively, so the
    // actions are found inside their menus under the bar.
    mnuMenu = barra->findChild<QAction *>(QStringLiteral("mnuMenu"));
    mnuStatus = barra->findChild<QAction *>(QStringLiteral("mnuStatus"));
}

void Principal::montaBarra() {
    tlbMOp = new QToolBar(m_main);
    tlbMOp->setObjectName(QStringLiteral("tlbMOp"));
    tlbMOp->setMovable(false);
    tlbMOp->setFloatable(false);
    tlbMOp->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tlbMOp->setIconSize(QSize(32, 32));
    m_main->addToolBar(Qt::TopToolBarArea, tlbMOp);
    for (const BotaoBarra &b : kBotoes) {
        const QString chave = QString::fromLatin1(b.chave);
        auto *a = new QAction(QString::fromUtf8(b.texto), tlbMOp);
        a->setObjectName(QStringLiteral("tlb") + chave);
        a->setData(chave);
        a->setToolTip(QString::fromUtf8(b.dica));
        const QImage figura = qv::Pictures::image(QString::fromLatin1(b.figura));
        // A missing picture leaves the button with its text only, never a blank icon.
        if (!figura.isNull()) a->setIcon(QIcon(QPixmap::fromImage(figura)));
        a->setEnabled(!b.janela || registrada(b.janela));
        connect(a, &QAction::triggered, this, [this, chave] { tlbMOp_ButtonClick(chave); });
        tlbMOp->addAction(a);
    }
}

void Principal::montaStatus() {
    stprinc = new QStatusBar(m_main);
    stprinc->setObjectName(QStringLiteral("stprinc"));
    stprinc->setSizeGripEnabled(false);
    m_main->setStatusBar(stprinc);
    // Stretch factors per panel: panel 2 (messages) gets three shares of the spare width and panel
    // 3 (user) one share. The rest keep their minimum of 60 pixels.
    const int esticar[7] = {0, 3, 1, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) {
        // Panels 5 and 6 follow Num Lock and Caps Lock by themselves.
        auto *l = i == 4   ? new qv::LockKeyPanel(qv::LockKey::NumLock, stprinc)
                  : i == 5 ? new qv::LockKeyPanel(qv::LockKey::CapsLock, stprinc)
                           : new QLabel(stprinc);
        l->setObjectName(QStringLiteral("stprincPanel%1").arg(i + 1));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(60);
        stprinc->addPermanentWidget(l, esticar[i]);
        // Stored 0-based; setPanelText and panelText take the 1-based panel number.
        m_paineis[size_t(i)] = l;
    }
    m_relogio = new QTimer(this);
    m_relogio->setObjectName(QStringLiteral("relogio"));
    m_relogio->setInterval(1000);
    connect(m_relogio, &QTimer::timeout, this, &Principal::atualizaPaineis);
    m_relogio->start();
    // Called once at once so the date and time are not blank during the first second.
    atualizaPaineis();
}

void Principal::setPanelText(int panel, const QString &text) {
    // Numbers outside 1..7 are ignored; panelText returns an empty string for them.
    if (panel >= 1 && panel <= 7) m_paineis[size_t(panel - 1)]->setText(text);
}

QString Principal::panelText(int panel) const {
    return panel >= 1 && panel <= 7 ? m_paineis[size_t(panel - 1)]->text() : QString();
}

void Principal::atualizaPaineis() {
    const QDateTime agora = qv::Clock::now();
    // Panel 4 shows the full date and panel 7 the time as HH:mm, for example 09:05.
    setPanelText(4, qv::fullDate(agora.date()));
    setPanelText(7, agora.time().toString(QStringLiteral("HH:mm")));
}

bool Principal::formLoad() {
    // The opening window is shown modally and blocks here. The status panels, title and picture
    // are set only after it closes.
    qv::Forms::showModal(QStringLiteral("Inicial"));
    setPanelText(1, QStringLiteral("Ativo"));
    setPanelText(3, Usuario);
    setWindowTitle(QStringLiteral(" - %1 - Versão %2.%3")
                       .arg(qv::executableName())
                       .arg(qv::versionMajor())
                       .arg(qv::versionMinor()));
    static_cast<AreaComFundo *>(m_mdi)->setFigura(
        QPixmap::fromImage(qv::Pictures::image(QStringLiteral("TelaPrincipal.gif"))));
    return true;
}

void Principal::formActivate() {
    // The MDI host is set again only when it has been cleared.
    if (!qv::Forms::mdiHost()) qv::Forms::setMdiHost(m_mdi);
}

bool Principal::formUnload() {
    // Closing the main window by its frame ends the program without the shutdown questions.
    if (!m_encerrando) {
        m_encerrando = true;
        // The connections are closed before leaving, so the file is left with no open journal.
        try {
            // Any std::exception from closing is swallowed so that endProgram is always reached.
            LiberaRecordsets();
            qv::Database::closeAll();
        } catch (const std::exception &) {
        }
        endProgram(0);
    }
    return true;
}

void Principal::mostra() {
    qv::FormWindow *w = qv::Forms::load(QStringLiteral("Principal"));
    if (!w) return;
    const bool jaVisivel = w->isVisible();
    w->show();
    w->raise();
    w->activateWindow();
    // formActivate runs only when the window was hidden, so raising an already visible window does
    // not repeat it.
    if (!jaVisivel) w->formActivate();
}

// --- Menu items -----------------------------------------------------------------------------

void Principal::mnuControle_Click() { qv::Forms::showModal(QStringLiteral("CadastroRM")); }
void Principal::mnuAlunos_Click() { qv::Forms::showModal(QStringLiteral("Aluno")); }
void Principal::mnuprof_Click() { qv::Forms::showModal(QStringLiteral("Professor")); }
void Principal::mnuTurmas_Click() { qv::Forms::showModal(QStringLiteral("Turmas")); }
void Principal::mnuDisc_Click() { qv::Forms::showModal(QStringLiteral("Disciplinas")); }
void Principal::mnuFeriados_Click() { qv::Forms::showModal(QStringLiteral("Feriados")); }
void Principal::mnuBairros_Click() { qv::Forms::showModal(QStringLiteral("Bairros")); }
void Principal::mnuProfissoes_Click() { qv::Forms::showModal(QStringLiteral("Profissoes")); }
void Principal::mnuOrdem_Click() { qv::Forms::showModal(QStringLiteral("org")); }
void Principal::mnuFechar_Click() { encerra(false); }
void Principal::mnuNotas_Click() { qv::Forms::showModal(QStringLiteral("AtualizaNotas")); }
void Principal::mnuAtualNotas_Click() { qv::Forms::showModal(QStringLiteral("AlteraNotas")); }
void Principal::mnuCancela_Click() { qv::Forms::showModal(QStringLiteral("cancelaLote")); }
void Principal::mnuConLote_Click() { qv::Forms::showModal(QStringLiteral("ConsLote")); }
void Principal::mnualtLote_Click() { qv::Forms::showModal(QStringLiteral("frmAlteraNotas")); }
void Principal::mnuBoleto_Click() { qv::Forms::showModal(QStringLiteral("frmServicos")); }
void Principal::mnuBoletim_Click() { qv::Forms::showModal(QStringLiteral("Visualiza")); }
void Principal::mnuLotesDigitados_Click() { qv::Forms::showModal(QStringLiteral("ConsultaLotes")); }
void Principal::mnuAtaBimestral_Click() {
    // The only menu item that opens its window modeless; the others block until their window
    // closes.
    qv::Forms::showModeless(QStringLiteral("EmAtaBimestral"));
}
void Principal::mnuAtaFinal_Click() { qv::Forms::showModal(QStringLiteral("EmAtasFinal")); }
void Principal::mnuRelNotas_Click() { qv::Forms::showModal(QStringLiteral("RelNotas")); }
void Principal::mnuAniv_Click() { qv::Forms::showModal(QStringLiteral("Aniversario")); }
void Principal::mnuRelTurmas_Click() { qv::Forms::showModal(QStringLiteral("RelAluTurmas")); }
void Principal::mnuRelAlfa_Click() { qv::Forms::showModal(QStringLiteral("RelAlunos")); }
void Principal::mnuFichaProf_Click() { qv::Forms::showModal(QStringLiteral("RelProfessor")); }
void Principal::mnuTransf_Click() { qv::Forms::showModal(QStringLiteral("RelTransf")); }
void Principal::mnuRelBairros_Click() { qv::Forms::runCommand(QStringLiteral("ListaBairros")); }
void Principal::mnuRelProf_Click() { qv::Forms::runCommand(QStringLiteral("ListaProfissoes")); }
void Principal::mnuCalcMedia_Click() { qv::Forms::showModal(QStringLiteral("CalculaMedia")); }
void Principal::mnuApuracao_Click() { qv::Forms::showModal(QStringLiteral("Apuracao")); }
void Principal::mnuFecha_Click() { qv::Forms::showModal(QStringLiteral("Fechamento")); }

void Principal::mnuMenu_Click() {
    // The same action both hides and shows: a hidden toolbar is shown and the check follows its
    // new state.
    const bool mostrar = tlbMOp->isHidden();
    tlbMOp->setVisible(mostrar);
    mnuMenu->setChecked(mostrar);
}

void Principal::mnuStatus_Click() {
    const bool mostrar = stprinc->isHidden();
    stprinc->setVisible(mostrar);
    mnuStatus->setChecked(mostrar);
}

void Principal::mnuCopia_Click() {
    // Copy and restore open the same Backup window; only Flag differs, false for copy and true for
    // restore.
    Flag = false;
    qv::Forms::showModal(QStringLiteral("Backup"));
}

void Principal::mnuRestaura_Click() {
    Flag = true;
    qv::Forms::showModal(QStringLiteral("Backup"));
}

void Principal::mnuSobre_Click() { qv::Forms::showModal(QStringLiteral("Sobre")); }

void Principal::tlbMOp_ButtonClick(const QString &key) {
    // Keys come from kBotoes; an unknown key does nothing. "I" shuts down with the toolbar's
    // stricter error policy.
    if (key == QLatin1String("A"))
        qv::Forms::showModal(QStringLiteral("Aluno"));
    else if (key == QLatin1String("B"))
        qv::Forms::showModal(QStringLiteral("Professor"));
    else if (key == QLatin1String("C"))
        qv::Forms::showModal(QStringLiteral("Turmas"));
    else if (key == QLatin1String("D"))
        qv::Forms::showModal(QStringLiteral("Disciplinas"));
    else if (key == QLatin1String("E"))
        qv::Forms::showModal(QStringLiteral("AtualizaNotas"));
    else if (key == QLatin1String("F"))
        qv::Forms::showModal(QStringLiteral("ConsLote"));
    else if (key == QLatin1String("G"))
        qv::Forms::showModal(QStringLiteral("Empresa"));
    else if (key == QLatin1String("H"))
        qv::Forms::showModal(QStringLiteral("MenuTurmas"));
    else if (key == QLatin1String("I"))
        encerra(true);
}

// --- Shutdown -------------------------------------------------------------------------------

QString Principal::destinoCopia() {
    // With no Documents location the home folder is used, giving for example <home>/quorvantis.mdb
    // unless "Copia/Destino" is set.
    QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documentos.isEmpty()) documentos = QDir::homePath();
    return qv::Settings::value(QStringLiteral("Copia/Destino"),
                               documentos + QStringLiteral("/quorvantis.mdb"))
        .toString();
}

// A whole, consistent copy even while another running copy writes: the database's own backup
// into a temporary file beside the target, then a rename over it.
void Principal::copiaBanco() {
    const QString destino = destinoCopia();
    // A fresh account may have no Documents folder yet; the default target is made, a folder
    // the office chose is not (a missing drive must fail, not get a new empty folder).
    if (!qv::Settings::value(QStringLiteral("Copia/Destino")).isValid())
        QDir().mkpath(QFileInfo(destino).absolutePath());
    const QString temporario = destino + QStringLiteral(".copiando");
    // A leftover temporary file from an earlier failed copy is removed so the backup starts from
    // nothing.
    QFile::remove(temporario);
    qv::DatabasePtr origem = qv::Database::open(qv::ProgramFolder::databasePath());
    try {
        origem->backupTo(temporario);
    } catch (...) {
        origem->close();
        QFile::remove(temporario);
        throw;
    }
    origem->close();
    std::error_code erro;
    // The rename replaces the destination only after the backup is complete, so the destination
    // holds either the old copy or the whole new one.
    std::filesystem::rename(QFile::encodeName(temporario).toStdString(),
                            QFile::encodeName(destino).toStdString(), erro);
    if (erro) {
        QFile::remove(temporario);
        // A failed rename removes the temporary file and is reported as a path error naming the
        // destination.
        throw qv::Error(qv::err::PathNotFound,
                        QStringLiteral("Não foi possível gravar ") + destino);
    }
}

void Principal::encerra(bool pelaBarra) {
    // pelaBarra changes only the spacing of the question and how errors are treated below.
    Resposta = quint8(MsgBox(pelaBarra ? QStringLiteral(" Encerrar as atividades? ")
                                       : QStringLiteral("Encerrar as atividades?"),
                             qv::mb::YesNo));
    if (Resposta != qv::mb::Yes) return;

    // From the menu every error is passed over; from the toolbar only an object that is no
    // longer valid, any other stops the shutdown and the program goes on.
    auto passo = [pelaBarra](const std::function<void()> &fn) -> bool {
        try {
            fn();
            return true;
        } catch (const qv::Error &e) {
            return !pelaBarra || e.is(qv::err::ObjectInvalid);
        } catch (const std::exception &) {
            return !pelaBarra;
        }
    };

    RecordsetPtr *liberar[] = {&rsCadastro,    &rsEmpresa,      &rsBairros,       &rsControleRm,
                               &rsDisciplinas, &rsEstados,      &rsFeriados,      &rsNotasFinais,
                               &rsNotas,       &rsRespPed,      &rsProfissoes,    &rsRemanejamento,
                               &rsSaude,       &rsProfessores,  &rsTurmas,        &rsUsuarios};
    // Each recordset is closed if open and then reset. A step that returns false stops here, and
    // recordsets already released stay released.
    for (RecordsetPtr *rs : liberar) {
        if (!passo([rs] {
                if (*rs && rs->get()->isOpen()) rs->get()->close();
                rs->reset();
            }))
            return;
    }
    // The shared database is closed after its recordsets, and only if one is open.
    if (!passo([] {
            if (Banco) Banco->close();
        }))
        return;

    Resposta = qv::mb::No;
    Resposta = quint8(MsgBox(QStringLiteral("Deseja fazer cópia de segurança?"), qv::mb::YesNo));
    if (Resposta == qv::mb::Yes) {
        // Copying happens after the database is closed. A copy error from the menu is passed over,
        // and the program ends without the success message.
        if (!passo([] {
                copiaBanco();
                MsgBox(QStringLiteral("Arquivo copiado com sucesso."));
            }))
            return;
    }
    // Marks the shutdown as done before endProgram, so formUnload skips its own cleanup.
    m_encerrando = true;
    endProgram(0);
}

// Registers Principal with qv::Forms, where mostra loads it and the PDF notifier finds it under
// the name "Principal".
QV_REGISTER_FORM(Principal)
