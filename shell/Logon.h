#pragma once
// The login window: checks a user name and password against Usuarios and registers new users.
#include "platform/windows/Forms.h"

class QLineEdit;
class QPushButton;
class QGroupBox;
class QLabel;

class Logon : public qv::FormWindow {
    Q_OBJECT
public:
    Logon();
    ~Logon() override;
    bool formLoad() override;
    bool formUnload() override;

    void cmdOk_Click();
    void cmdCancelar_Click();

    quint8 tentativas() const { return Tentativas; }

private:
    enum class Busca { NaoExiste, OutraSenha, Encontrado };
    // `guardado` receives the name as the found row holds it.
    Busca procuraPar(const QString &nome, const QString &senha, QString *guardado = nullptr);
    void cadastra(const QString &nome, const QString &senhaGuardada);
    void entra(const QString &nome);
    void txtSenha_Lostfocus();

    QLineEdit *txtUsuario;
    QLineEdit *txtSenha;
    QPushButton *cmdOK;
    QPushButton *cmdCancelar;
    QGroupBox *Frame1;
    QLabel *Label3;
    QLabel *Label2;
    quint8 Tentativas = 0;
    bool m_entrou = false;
    bool m_saindo = false;
};
