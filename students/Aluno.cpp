#include "students/Aluno.h"

#include "common/EstadoDaEscola.h"
#include "common/NomeCompleto.h"
#include "common/Numeracao.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "students/AlunoFicha.h"
#include "students/Cadastro.h"
#include "platform/basics/Text.h"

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

// Conversion failures and values the database refuses: what the search reports as incompatible.
bool ehIncompativel(const qv::Error &e) {
    return e.isAnyOf({qv::err::TypeMismatch, qv::err::Overflow, qv::err::FieldTooLong,
                      qv::err::InvalidUseOfNull});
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
    m_feita = {m_botaoLigado, m_menusLigados, m_checkLigado};
}

Aluno::~Aluno() = default;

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
        }

        listasDoNovo();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    defineEstado(false, false);
    return true;
}

// A new student's list boxes start empty and his state on the school's (when its record holds
// one): nothing is stored for him that nobody chose.
void Aluno::listasDoNovo() {
    if (m_listasDoNovo.isEmpty())
        for (QGroupBox *f : {fraAluno, fraEndereco, fraFinanceiro, fraPai, fraMae})
            for (QComboBox *c : f->findChildren<QComboBox *>())
                if (c != cboTurma) m_listasDoNovo.append(c);
    for (QComboBox *c : std::as_const(m_listasDoNovo)) {
        const QSignalBlocker calado(c);
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->setEditText(QString());
    }
    const QString uf = EstadoDaEscola();
    if (!uf.isEmpty() && cboEstado->findText(uf) >= 0) Cadastro::mostraNaLista(cboEstado, uf);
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

namespace {
// What was searched and how to search again.
QString falhaNaPesquisa(const QString &indice, const QString &texto) {
    if (indice == QLatin1String("RM"))
        return QStringLiteral("Falha na pesquisa: nenhum aluno tem o RM %1. Confira o número digitado.").arg(texto);
    const QString campo = indice == QLatin1String("Nome") ? QStringLiteral("nome") : QStringLiteral("sobrenome");
    return QStringLiteral("Falha na pesquisa: nenhum aluno tem o %1 \"%2\". Digite o %1 inteiro, como foi "
                          "cadastrado, ou escolha na lista de nomes.").arg(campo, texto);
}
}  // namespace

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
                MsgBox(QStringLiteral("Dados incompatíveis na pesquisa: o RM é um número (até 32767). "
                                      "Para pesquisar por nome, marque \"Nome\" ou \"Sobrenome\"."));
                return;
            }
            chave = n;
        }
        m_cadastro->seek(QStringLiteral("="), {chave});
        if (m_cadastro->noMatch()) {
            m_ficha->controle().release();
            MsgBox(falhaNaPesquisa(indice, txtPesq->text().trimmed()));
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
        MsgBox(QStringLiteral("Turma inválida!"));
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
    qv::setBoxText(box, qv::maskedBoxText(box->text(), m));
}

void Aluno::txtCpfAluno_LostFocus() { aplicaMascara(txtCpfAluno, Cadastro::MascaraCpf); }
void Aluno::txtCpfPai_LostFocus() { aplicaMascara(txtCpfPai, Cadastro::MascaraCpf); }
void Aluno::txtCpfMae_Lostfocus() { aplicaMascara(txtCpfMae, Cadastro::MascaraCpf); }
void Aluno::txtCep_LostFocus() { aplicaMascara(txtCep, Cadastro::MascaraCep); }

// --- Class picker -----------------------------------------------------------------------------

void Aluno::cboTurma_Click() {
    const QString rotuloTurma = cboTurma->currentText();
    if (rotuloTurma.isEmpty()) {
        MsgBox(QStringLiteral("Turma inválida!"));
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
    qv::setBoxText(txtFinanceiro, Padrao::nomeCompleto(txtNomeAluno->text(), txtSobrenomeAluno->text()));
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
    listasDoNovo();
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

// After the unload the student shown is saved or dropped and the row let go; what is left of it
// here goes, so the next opening starts as the first.
bool Aluno::formReset() {
    defineEstado(false, false);
    m_botaoLigado = m_feita.botoes;
    m_menusLigados = m_feita.menus;
    m_checkLigado = m_feita.check;
    m_numOrdemProposto = -1;
    m_rmMostrado = QVariant();
    m_ficha->defineCadastro({});
    m_cadastro.reset();
    m_turmas.reset();
    m_saude.reset();
    m_respPed.reset();
    m_banco.reset();
    return true;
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
