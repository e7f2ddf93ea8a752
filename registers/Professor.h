#pragma once
// The teacher register: finds a teacher by code, name or nickname, shows and saves the record,
// adds teachers with the next code of ControleProf, browses and deletes.
#include "platform/windows/DataControl.h"
#include "platform/database/Database.h"
#include "platform/windows/Forms.h"

#include <QString>
#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolBar;

class Professor : public qv::FormWindow {
    Q_OBJECT
public:
    explicit Professor(QWidget *parent = nullptr);

    bool formLoad() override;     // Form_Load
    bool formUnload() override;   // Form_QueryUnload

    // Toolbar positions 1 to 11 (separators and blank buttons included).
    QAction *botao(int posicao) const;

public slots:
    void cmdOk_Click();
    void optCod_Click();
    void optNome_Click();
    void optApelido_Click();
    void txtPesq_Change();
    void tlbProf_ButtonClick(const QString &key);
    void txtCep_LostFocus();
    void txtCpf_LostFocus();

    void Destrava();
    void limpa();
    void mostra();
    void Grava();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Enter anywhere in the window presses the default button cmdOk.
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The window's parts, top to bottom.
    QToolBar *montaBarra();
    QHBoxLayout *montaPesquisa();
    QGroupBox *montaDados();
    QGroupBox *montaEndereco();
    QHBoxLayout *montaDisciplinas();

    void novo();
    void proximo();
    void anterior();
    void cancelar();
    // Drops whatever a refused save or an unsaved new teacher left pending.
    void descartaPendente();
    void ligaCampos();
    // The boxes bound to the current record of rsProfessores.
    qv::DataControl &dados();
    bool temProfessorAtual() const;

    QLineEdit *caixa(const QString &nome, int limite);

    QLineEdit *txtPesq = nullptr;
    QPushButton *cmdOk = nullptr;
    QGroupBox *fraCriterio = nullptr;
    QRadioButton *optCod = nullptr, *optNome = nullptr, *optApelido = nullptr;
    QLineEdit *txtCod = nullptr;

    QGroupBox *fraProf = nullptr;
    QLineEdit *txtNome = nullptr, *txtApelido = nullptr, *txtDtNascto = nullptr;
    QComboBox *cboSexo = nullptr, *cboEstCivil = nullptr;
    QLineEdit *txtRg = nullptr, *txtOrgExp = nullptr, *txtCpf = nullptr;

    QGroupBox *fraEndereco = nullptr;
    QLineEdit *txtLogradouro = nullptr;
    QComboBox *cboBairro = nullptr;
    QLineEdit *txtCidade = nullptr, *txtCep = nullptr, *txtTelefone = nullptr,
              *txtCelular = nullptr, *txtEmail = nullptr;

    QGroupBox *Frame1 = nullptr;
    std::array<QCheckBox *, 18> Check{};      // Check1..Check18
    std::array<QLineEdit *, 18> txtCarga{};   // txtCarga1..txtCarga18
    QGroupBox *Frame2 = nullptr;
    QCheckBox *Check34 = nullptr, *Check35 = nullptr, *Check19 = nullptr, *Check36 = nullptr;

    QToolBar *tlbProf = nullptr;
    std::array<QAction *, 12> m_botoes{};     // by position, 1-based
    QList<QLineEdit *> m_caixas;              // every text box, for limpa
    QList<QWidget *> m_semDica;               // toolbar buttons that show no tip
    qv::DataControl m_dados;

    qv::RecordsetPtr rsControleProf;
};
