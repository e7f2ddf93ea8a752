#pragma once
// The student window: finds a student by RM, first name or surname, shows and edits the record,
// enrols a new student, and is the current student for the windows opened from it.
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"
#include "students/AlunoFicha.h"

#include <QList>
#include <QVariant>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QToolBar;

class Aluno : public qv::FormWindow {
    Q_OBJECT
public:
    Aluno();
    ~Aluno() override;

    bool formLoad() override;      // Form_Load
    bool formUnload() override;    // Form_QueryUnload: saves the student shown
    void formActivate() override;  // back from a window opened here
    bool formReset() override;     // closed: ready to open again as made

    // Handlers.
    void txtPesq_KeyPress(int keyAscii);
    void optNome_Click();
    void optSobrenome_Click();
    void cmdOk_Click();
    void cboTurma_Click();
    void optPai_Click();
    void optMae_Click();
    void optAluno_Click();
    void optOutro_Click();
    void txtTransf_LostFocus();
    void txtCpfAluno_LostFocus();
    void txtCpfPai_LostFocus();
    void txtCpfMae_Lostfocus();
    void txtCep_LostFocus();
    void tlbControles_ButtonClick(const QString &key);
    void mnuLanca_Click();
    void mnuExtrado_Click();
    void mnuCheck_Click();
    void mnuImprimeCheck_Click();
    void mnuConceito_Click();
    void mnuBol_Click();

    // Procedures of the window.
    void Trava();
    void Destrava();
    void mostra();
    // Writes the boxes the user changed into the current row of rsCadastro; for a new student
    // also takes its numbers and adds its companion rows, all in one transaction. Returns false
    // when nothing was written (empty first name, or a new student without a valid class).
    // Throws qv::Error, naming the box, when the save fails; then nothing of it reached the
    // database.
    bool Grava();

    // The window's own state (not the module flags, which other windows change).
    bool adicionando() const { return m_novo; }
    bool mostrando() const { return m_flag; }

    // The command that prints the missing documents, registered by the window that owns it.
    static const QString ComandoImprimeCheckList;

protected:
    bool eventFilter(QObject *obj, QEvent *e) override;

private:
    void montaJanela();
    void montaMenus();
    void montaTlbControles();
    QHBoxLayout *montaPesquisa();
    void montaFraCriterio();
    void montaFraStatus();
    void montaFraAluno();
    void montaFraEndereco();
    void montaFraPai();
    void montaFraMae();
    QGroupBox *montaGenitor(const QString &titulo, const QString &nomeFra, bool pai);
    void montaFraFinanceiro();
    QHBoxLayout *montaResponsaveis();
    void montaFrame2();
    void montaFraPedag();
    QLineEdit *caixa(QGridLayout *g, int linha, int coluna, const QString &rotulo,
                     const QString &nome, int limite, int largura = 1);
    QComboBox *combo(QGridLayout *g, int linha, int coluna, const QString &rotulo,
                     const QString &nome, bool editavel, int largura = 1);
    QAction *botao(const QString &legenda, const QString &chave, const QString &dica,
                   const QString &nome);
    void novoAluno();
    void gravar();
    void abreJanela(const QString &nome);
    void ligaBotao(int posicao, bool ligado);
    void ligaMenus(bool ligados);
    void ligaCheck(bool ligado);
    void aplicaLigacoes();
    void defineEstado(bool flag, bool novo);
    void selecionaParentesco(const QString &item);
    void preencheLista(QComboBox *c, QStringList itens);
    void listasDoNovo();
    void aplicaMascara(QLineEdit *box, const QString &mascara);
    bool gravaNovo();
    bool salvaMostrado(bool fechando);

    // Controls.
    QMenuBar *m_menu = nullptr;
    QToolBar *tlbControles = nullptr;
    QList<QAction *> m_botoes;   // positions 1..16 at 0..15
    QMenu *mnuDeb = nullptr, *mnuDoc = nullptr, *mnuRel = nullptr;
    QAction *mnuLanca = nullptr, *mnuExtrado = nullptr, *mnuCheck = nullptr,
            *mnuImprimeCheck = nullptr, *mnuConceito = nullptr, *mnuBol = nullptr;

    QLineEdit *txtPesq = nullptr;
    QGroupBox *fraCriterio = nullptr;
    QRadioButton *optNome = nullptr, *optSobrenome = nullptr, *optRm = nullptr;
    QPushButton *cmdOk = nullptr;

    QGroupBox *fraStatus = nullptr, *fraAluno = nullptr, *fraEndereco = nullptr, *fraPai = nullptr,
              *fraMae = nullptr, *fraFinanceiro = nullptr, *Frame2 = nullptr, *fraPedag = nullptr;
    QLineEdit *txtRm = nullptr, *txtNumOrd = nullptr, *txtStatus = nullptr, *txtTransf = nullptr;
    QComboBox *cboTurma = nullptr;

    QLineEdit *txtNomeAluno = nullptr, *txtSobrenomeAluno = nullptr, *txtDtNasctoAluno = nullptr,
              *txtNacionalAluno = nullptr, *txtNatural = nullptr, *txtCertidao = nullptr,
              *txtFLS = nullptr, *txtCpfAluno = nullptr, *txtRgAluno = nullptr,
              *txtOrgExpaluno = nullptr, *txtEmissaoRgAluno = nullptr, *txtRgEscolar = nullptr;
    QComboBox *cboSexoAluno = nullptr, *cboEstCivilAluno = nullptr, *cboProfissaoaluno = nullptr,
              *cboEstado = nullptr;

    QLineEdit *txtLogradouro = nullptr, *txtNumero = nullptr, *txtCompl = nullptr, *txtCep = nullptr,
              *txtCidade = nullptr, *txtFone = nullptr, *txtCel = nullptr, *txtMail = nullptr;
    QComboBox *cboBairro = nullptr;

    QLineEdit *txtNomePai = nullptr, *txtRGPai = nullptr, *txtCpfPai = nullptr,
              *txtEmpresaPai = nullptr, *txtFonePai = nullptr, *txtDtNasctoPai = nullptr,
              *txtNacionalPai = nullptr, *txtSecaoPai = nullptr, *txtRamalPai = nullptr;
    QComboBox *cboProfissaoPai = nullptr, *cboEstCivilPai = nullptr;

    QLineEdit *txtMae = nullptr, *txtRgMae = nullptr, *txtCpfMae = nullptr, *txtEmpresaMae = nullptr,
              *txtFoneMae = nullptr, *txtDtNasctoMae = nullptr, *txtNacionalMae = nullptr,
              *txtSecaoMae = nullptr, *txtRamalMae = nullptr;
    QComboBox *cboProfmae = nullptr, *cboEstCivilMae = nullptr;

    QLineEdit *txtFinanceiro = nullptr, *txtRgFinanceiro = nullptr, *txtOrgFin = nullptr,
              *txtCpfFinanceiro = nullptr, *txtEndFin = nullptr, *txtComplFin = nullptr,
              *txtCidadeFin = nullptr, *txtFoneFin = nullptr, *txtCelFin = nullptr,
              *txtEMailFin = nullptr, *txtMens = nullptr, *txtVcto = nullptr;
    QComboBox *cboParentesco = nullptr, *cboBairroFin = nullptr;
    QCheckBox *chkBoleto = nullptr;

    QRadioButton *optPai = nullptr, *optMae = nullptr, *optOutro = nullptr, *optAluno = nullptr;
    QRadioButton *optPedAluno = nullptr, *optPedaoutro = nullptr, *optPedaMae = nullptr,
                 *optPedPai = nullptr;

    // The connection and recordsets this window works on. The shared variables point at them
    // too, but a window opened from here may reopen those; the student shown is always saved
    // through these.
    qv::DatabasePtr m_banco;
    qv::RecordsetPtr m_cadastro, m_turmas, m_saude, m_respPed;

    // State.
    bool m_flag = false;    // a found student is shown and saved on leaving
    bool m_novo = false;    // a new student is being added
    bool m_menusLigados = false;
    bool m_checkLigado = false;
    QList<bool> m_botaoLigado;
    struct {
        QList<bool> botoes;
        bool menus = false, check = false;
    } m_feita;   // the enabling as the constructor left it
    int m_numOrdemProposto = -1;   // the roll number the class picker proposed while adding
    std::unique_ptr<AlunoFicha> m_ficha;   // the boxes bound to the student's row
    QVariant m_rmMostrado;   // the RM of the student shown, to find the row again
    QList<QComboBox *> m_listasDoNovo;   // the lists a new student starts blank (found once)
};
