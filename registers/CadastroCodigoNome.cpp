/*
 * Builds one code-and-name register window from a TabelaCodigoNome: window name, caption, title,
 * table, field names, pick list and the shared recordset it points to. The constructor lays out
 * and binds the controls; formLoad opens the table and shows its first record; Cancela discards a
 * pending new record or deletes the shown one and closes the window without saving; Visualizar
 * shows the pick list and comes back to a record. The flags Novo, Flag and TabelaAberta and the
 * value Contador are shared with other windows through Padrao, and formUnload saves or discards
 * unless Cancela ran first.
 */
#include "registers/CadastroCodigoNome.h"

#include "platform/windows/FormHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

CadastroCodigoNome::CadastroCodigoNome(const TabelaCodigoNome &tabela) : m_tabela(tabela)
{
    setObjectName(m_tabela.janela);
    setWindowTitle(m_tabela.legenda);

    auto *titulo = new QLabel(m_tabela.titulo, this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);

    // Read-only: the code is the table's, never typed.
    txtCod = caixa(QStringLiteral("txtCod"), 4);
    txtCod->setReadOnly(true);
    txtNome = caixa(QStringLiteral("txtNome"), 20);
    liga(txtCod, m_tabela.campoCodigo).readOnly();
    // The name is put in proper case both when it is shown and when it goes to the column.
    liga(txtNome, m_tabela.campoNome)
        .caption(QStringLiteral("Nome"))
        .toControl([](QWidget *w, const QVariant &v) {
            qv::setBoxText(static_cast<QLineEdit *>(w), qv::properCase(v.toString()));
        })
        .toColumn([](const QVariant &v) { return QVariant(qv::properCase(v.toString())); })
        .rewriteConverted();
    auto *dados = new QGridLayout;
    dados->addWidget(new QLabel(QStringLiteral("Cód."), this), 0, 0);
    dados->addWidget(txtCod, 1, 0);
    dados->addWidget(new QLabel(QStringLiteral("Nome"), this), 0, 1);
    dados->addWidget(txtNome, 1, 1);
    dados->setColumnStretch(1, 1);

    QHBoxLayout *botoes = botoesPadrao(QStringLiteral("&Novo "));
    cmdCancela = botao(QStringLiteral("cmdCancela"), QStringLiteral("&Cancela"));
    cmdVisual = botao(QStringLiteral("cmdVisual"), QStringLiteral("&Visualizar"));
    botoes->addWidget(cmdCancela);
    botoes->addWidget(cmdVisual);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(titulo);
    tudo->addLayout(dados);
    tudo->addLayout(botoes);

    connect(cmdCancela, &QPushButton::clicked, this, [this] { cmdCancela_Click(); });
    connect(cmdVisual, &QPushButton::clicked, this, [this] { cmdVisual_Click(); });
    ligaPadrao();
}

bool CadastroCodigoNome::formLoad()
{
    try {
        AbreBanco();
        if (!Banco) return false;
        TabelaAberta = AbreTabela(registros(), m_tabela.tabela, 2);
        // Any failure to open returns false without a message; only a thrown qv::Error shows one.
        if (!TabelaAberta || !registros() || !registros()->isOpen()) return false;
        Novo = false;
        Cancelado = false;
        // An empty table is shown with no record moved to.
        if (registros()->recordCount() > 0) registros()->moveFirst();
        mostraAtual();
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    return true;
}

void CadastroCodigoNome::aoIncluir()
{
    // The pick list reopens the table, which would lose the pending record.
    cmdVisual->setEnabled(false);
}

void CadastroCodigoNome::cmdCancela_Click()
{
    protege([this] {
        qv::RecordsetPtr &rs = registros();
        // A pending new record is only discarded; otherwise Cancela deletes the record on display,
        // if there is one.
        if (Novo && rs && rs->isOpen() && rs->adding())
            descartaInclusao();   // nothing stored yet: the record shown before stays
        else if (!semRegistroAtual())
            rs->remove();
    });
    // Set after the deletion so formUnload neither saves nor closes the recordset.
    Cancelado = true;
    unload();
}

void CadastroCodigoNome::voltaAoAnotado(const QVariant &codigo)
{
    qv::RecordsetPtr &rs = registros();
    // An empty table leaves the fields blank.
    if (rs->recordCount() == 0) {
        limpa();
        return;
    }
    if (codigo.isValid() && !codigo.isNull()) {
        rs->findFirst(m_tabela.campoCodigo + QStringLiteral(" = ?"), {codigo});
        if (!rs->noMatch()) {
            m_dados.continueOn(rs);   // the display is that record's, edits included
            return;
        }
    }
    // The noted code is missing or no longer found: the last record is shown.
    rs->moveLast();
    limpa();
    mostra();
}

void CadastroCodigoNome::cmdVisual_Click()
{
    protege([this] {
        qv::RecordsetPtr &rs = registros();
        // The window is moved aside while the pick list is open and moved back afterwards.
        move(twips(570), twips(1500));
        repaint();
        // The code is noted before the list opens, since the recordset is reopened after it.
        const QVariant anotado =
            semRegistroAtual() ? QVariant() : rs->value(m_tabela.campoCodigo);
        qv::Forms::showModal(m_tabela.listaEscolha);
        // The list closed the shared recordset.
        TabelaAberta = AbreTabela(rs, m_tabela.tabela, 2);
        if (rs && rs->isOpen()) {
            bool achou = false;
            // When Flag is set, Contador is looked up as a code; Flag is cleared only when that
            // code is found.
            if (Flag && rs->recordCount() > 0) {
                rs->findFirst(m_tabela.campoCodigo + QStringLiteral(" = ?"), {Contador});
                if (!rs->noMatch()) {
                    limpa();
                    mostra();
                    Flag = false;
                    achou = true;
                }
            }
            // Not flagged or not found: back to the noted record, else the last one.
            if (!achou) voltaAoAnotado(anotado);
        }
        move(twips(3120), twips(2730));
        repaint();
    });
}

bool CadastroCodigoNome::formUnload()
{
    // A cancelled window skips both the save and the closing of the recordset.
    if (!Cancelado) {
        protege([this] {
            if (!Novo)
                Grava();
            else
                descartaInclusao();
        });
        if (registros() && registros()->isOpen()) registros()->close();
    }
    return true;
}
