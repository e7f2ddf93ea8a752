#include "registers/RegisterWindow.h"

#include <QHBoxLayout>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>

RegisterWindow::RegisterWindow(QWidget *parent) : qv::FormWindow(parent) {}

void RegisterWindow::limpa()
{
    for (QLineEdit *caixa : findChildren<QLineEdit *>()) {
        // The edit line inside a combo box is the combo's text, which limpa keeps.
        if (qobject_cast<QComboBox *>(caixa->parentWidget())
            || qobject_cast<QAbstractSpinBox *>(caixa->parentWidget()))
            continue;
        caixa->clear();
    }
    for (QCheckBox *chk : findChildren<QCheckBox *>()) chk->setChecked(false);
}

bool RegisterWindow::semRegistroAtual() const
{
    auto &rs = const_cast<RegisterWindow *>(this)->registros();
    return !rs || !rs->isOpen() || rs->recordCount() == 0 || rs->noCurrent();
}

void RegisterWindow::mostraAtual()
{
    limpa();
    if (!semRegistroAtual()) mostra();
}

qv::DataControl &RegisterWindow::dados()
{
    // The shared variable may have been reopened (by this window or a pick list) since.
    if (m_dados.recordset() != registros()) m_dados.setRecordset(registros());
    return m_dados;
}

qv::Binding &RegisterWindow::liga(QWidget *controle, const QString &campo)
{
    return m_dados.bind(controle, campo).keepControlOnNull().empty(qv::EmptyBox::Text);
}

void RegisterWindow::mostra() { dados().show(); }

bool RegisterWindow::Grava() { return gravaRegistro(); }

bool RegisterWindow::gravaRegistro()
{
    if (inclusao()) {
        // Closing the window tells the new record is stored: one whose addition never started
        // says so instead.
        dados().submitNew();
        unload();
        return true;
    }
    // An empty table shows nothing, so there is nothing to save.
    if (semRegistroAtual()) return true;
    // Only the boxes the user changed are written, so what another running copy changed in the
    // others is kept.
    dados().submit();
    return true;
}

void RegisterWindow::descartaInclusao()
{
    dados().cancelNew();
    qv::RecordsetPtr &rs = registros();
    if (rs && rs->isOpen() && rs->adding()) rs->cancelUpdate();
}

void RegisterWindow::protege(const std::function<void()> &acao)
{
    try {
        acao();
    } catch (const qv::Error &e) {
        Padrao::MsgBox(e.description(), qv::mb::Critical);
    }
}

void RegisterWindow::cmdNova_Click()
{
    protege([this] {
        if (!podeIncluir()) return;
        if (txtCod) txtCod->setEnabled(false);
        if (cmdAnt) cmdAnt->setEnabled(false);
        if (cmdProx) cmdProx->setEnabled(false);
        inclusao() = true;
        dados().release();   // limpa empties the boxes of the record shown: nothing to save
        limpa();
        if (cmdGrava) cmdGrava->setEnabled(true);
        dados().addNew(qv::DataControl::NewRow::KeepControls);
        if (cmdNova) cmdNova->setEnabled(false);
        aoIncluir();
    });
}

void RegisterWindow::cmdGrava_Click()
{
    protege([this] { Grava(); });
}

void RegisterWindow::cmdAnt_Click() { anda(true); }
void RegisterWindow::cmdProx_Click() { anda(false); }

void RegisterWindow::anda(bool paraTras)
{
    protege([this, paraTras] {
        if (semRegistroAtual()) return;
        if (!salvaAntesDeMover()) return;
        qv::RecordsetPtr &rs = registros();
        QPushButton *este = paraTras ? cmdAnt : cmdProx;
        QPushButton *outro = paraTras ? cmdProx : cmdAnt;
        if (paraTras)
            rs->movePrevious();
        else
            rs->moveNext();
        if (paraTras ? rs->bof() : rs->eof()) {
            // Past the end: stay on the end record, whose display is still on screen.
            if (este) este->setEnabled(false);
            if (paraTras)
                rs->moveNext();
            else
                rs->movePrevious();
            return;
        }
        if (outro) outro->setEnabled(true);
        limpa();
        mostra();
    });
}

void RegisterWindow::txtNome_LostFocus()
{
    if (txtNome) qv::setBoxText(txtNome, qv::properCase(txtNome->text()));
}

bool RegisterWindow::eventFilter(QObject *obj, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && txtNome && obj == txtNome.data()) txtNome_LostFocus();
    return qv::FormWindow::eventFilter(obj, e);
}

QLineEdit *RegisterWindow::caixa(const QString &nome, int maximo)
{
    auto *c = new QLineEdit(this);
    c->setObjectName(nome);
    if (maximo > 0) {
        c->setMaxLength(maximo);
        qv::widenForCharacters(c, maximo);   // as wide as the letters it takes
    }
    return c;
}

QPushButton *RegisterWindow::botao(const QString &nome, const QString &legenda)
{
    auto *b = new QPushButton(legenda, this);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout *RegisterWindow::botoesPadrao(const QString &legendaNova)
{
    cmdNova = botao(QStringLiteral("cmdNova"), legendaNova);
    cmdGrava = botao(QStringLiteral("cmdGrava"), QStringLiteral("Gravar "));
    cmdAnt = botao(QStringLiteral("cmdAnt"), QStringLiteral("<< Anterior "));
    cmdProx = botao(QStringLiteral("cmdProx"), QStringLiteral("Próximo >>"));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {cmdNova.data(), cmdGrava.data(), cmdAnt.data(), cmdProx.data()})
        botoes->addWidget(b);
    return botoes;
}

QCheckBox *RegisterWindow::marca(const QString &nome, const QString &legenda)
{
    auto *c = new QCheckBox(legenda, this);
    c->setObjectName(nome);
    return c;
}

void RegisterWindow::ligaPadrao()
{
    if (cmdNova) connect(cmdNova, &QPushButton::clicked, this, [this] { cmdNova_Click(); });
    if (cmdGrava) connect(cmdGrava, &QPushButton::clicked, this, [this] { cmdGrava_Click(); });
    if (cmdAnt) connect(cmdAnt, &QPushButton::clicked, this, [this] { cmdAnt_Click(); });
    if (cmdProx) connect(cmdProx, &QPushButton::clicked, this, [this] { cmdProx_Click(); });
    if (txtNome) txtNome->installEventFilter(this);
    if (cmdGrava) cmdGrava->setEnabled(false);
}
