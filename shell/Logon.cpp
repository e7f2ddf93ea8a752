#include "shell/Logon.h"

#include "common/Padrao.h"
#include "platform/basics/Text.h"
#include "platform/database/DatabaseUpgrade.h"
#include "shell/Configuracao.h"
#include "shell/PasswordHash.h"
#include "shell/Principal.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Padrao;

namespace {
// Installation settings: what typed as name and password arms the registration of a user.
QString codigoCadastro() {
    return qv::Settings::value(QStringLiteral("Cadastro/Codigo"), configuracao::kCodigoCadastro)
        .toString();
}
QString fraseCadastro() {
    return qv::Settings::value(QStringLiteral("Cadastro/Frase"), configuracao::kFraseCadastro)
        .toString();
}

const QString kAjudaCadastro = QStringLiteral(
    "Redigite os dados do Usuário\r\n"
    "---------------------------------------------\r\n"
    "\r"
    "a) Senha  -> Até 07 caracteres;\r\n\r\n"
    "b) Novo usuário  -> Até 10 caracteres.");
// A typed name without what cannot be seen: characters of no width (format and control
// characters) and the blanks around it and between its words beyond one. Empty for a blank name.
QString nomeVisivel(const QString &nome) {
    QString visivel;
    for (const QChar c : nome)
        if (c.category() != QChar::Other_Format && c.category() != QChar::Other_Control) visivel += c;
    return visivel.simplified();
}
// A user's name as the login tells users apart: letter case, accents and blanks do not count
// ("  João " and "joao" are one user). The same rule finds a user at the login and keeps a
// second one of that name out.
QString chaveDoNome(const QString &nome) {
    return qv::withoutAccents(nomeVisivel(nome)).toCaseFolded();
}
// The login has nothing typed to keep and no "Gravar": another program holding the file ends it,
// saying which program, when the system shows it, and what to do.
QString arquivoPreso() {
    const QStringList programas = qv::programsHolding(qv::ProgramFolder::databasePath());
    return QStringLiteral("O banco de dados quorvantis.mdb está em uso por outro programa%1, que não deixa o "
                          "sistema abri-lo. Feche esse programa (ou espere que ele termine o que está fazendo no "
                          "banco de dados) e abra o sistema de novo. O sistema será encerrado agora; nada foi "
                          "alterado no banco de dados.")
        .arg(programas.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(programas.join(QStringLiteral("; "))));
}
}  // namespace

Logon::Logon() {
    setObjectName(QStringLiteral("Logon"));

    Frame1 = new QGroupBox(QStringLiteral("   Identificação do usuário"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Label3 = new QLabel(QStringLiteral("Usuário"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label2 = new QLabel(QStringLiteral("Senha "), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));

    txtUsuario = new QLineEdit(Frame1);
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    // A registration code or phrase set longer than a name or password can still be typed.
    txtUsuario->setMaxLength(qMax(10, int(codigoCadastro().size())));
    txtUsuario->setToolTip(QStringLiteral("Digite até 10 letras ou números"));
    txtUsuario->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    txtSenha = new QLineEdit(Frame1);
    txtSenha->setObjectName(QStringLiteral("txtSenha"));
    txtSenha->setEchoMode(QLineEdit::Password);
    txtSenha->setMaxLength(qMax(10, int(fraseCadastro().size())));
    txtSenha->setToolTip(QStringLiteral("Digite até 7 letras ou números"));

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setAutoDefault(false);
    cmdCancelar = new QPushButton(QStringLiteral("&Sair"), this);
    cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
    cmdCancelar->setAutoDefault(false);

    auto *grade = new QGridLayout(Frame1);
    grade->addWidget(Label3, 0, 0);
    grade->addWidget(txtUsuario, 0, 1);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(txtSenha, 1, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancelar);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(botoes);

    setTabOrder(txtUsuario, txtSenha);
    setTabOrder(txtSenha, cmdOK);
    setTabOrder(cmdOK, cmdCancelar);
    txtUsuario->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &Logon::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &Logon::cmdCancelar_Click);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        if (antes == txtSenha && agora && agora != cmdOK && isAncestorOf(agora))
            txtSenha_Lostfocus();
    });
    qv::enableEnterAsTab(this);
    setFixedWidth(360);
}

Logon::~Logon() {
    // Deleting the boxes moves the focus: the window is no longer there to follow it.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

bool Logon::formLoad() {
    Tentativas = 0;
    // A missing file is reported by AbreBanco below.
    if (QFileInfo::exists(qv::ProgramFolder::databasePath())) {
        try {
            // Files of older versions get what this one has (tables, fields, indexes, the wider
            // telephones) first.
            qv::upgradeDatabase(qv::ProgramFolder::databasePath());
        } catch (const qv::Error &e) {
            // Nobody works on a file left short of this version, nor on a newer program's file,
            // which could lose what it holds under this one.
            MsgBox(e.is(qv::err::NewerDatabase) ? e.description()
                   : e.is(qv::err::Locked)      ? arquivoPreso()
                                                : QStringLiteral("O banco de dados quorvantis.mdb não pôde ser "
                                                                 "atualizado para esta versão do programa, que será "
                                                                 "encerrado antes de gravar qualquer dado. Motivo: %1")
                                                      .arg(e.description()),
                   qv::mb::Critical);
            m_saindo = true;
            endProgram(1);
            return true;
        }
    }
    try {
        AbreBanco();
        if (!Banco) return true;
        TabelaAberta = AbreTabela(rsUsuarios, QStringLiteral("Usuarios"), 1);
        if (!TabelaAberta || !rsUsuarios) return true;
        rsUsuarios->setIndex(QStringLiteral("Usuarios"));
        setWindowTitle(QStringLiteral("%1- Versão %2.%3")
                           .arg(qv::executableName().toUpper())
                           .arg(qv::versionMajor())
                           .arg(qv::versionMinor()));
        Resposta = qv::mb::No;
    } catch (const std::exception &) {
        // Without the database the window stays up; only "Sair" is of use then.
    }
    return true;
}

bool Logon::formUnload() {
    // Closing the login by its frame leaves the program, as "Sair" does: a fresh login window
    // would start its count of attempts from zero again.
    if (!m_entrou && !m_saindo) {
        m_saindo = true;
        endProgram(0);
    }
    return true;
}

void Logon::cmdCancelar_Click() {
    m_saindo = true;
    endProgram(0);
}

void Logon::txtSenha_Lostfocus() { cmdOK->setFocus(Qt::OtherFocusReason); }

Logon::Busca Logon::procuraPar(const QString &nome, const QString &senha, QString *guardado) {
    if (!rsUsuarios || !rsUsuarios->isOpen())
        throw qv::Error(qv::err::ObjectInvalid, QStringLiteral("O cadastro de usuários não pôde ser aberto."));
    // Every row of the name: a file of an earlier installation may hold it more than once.
    const QString chave = chaveDoNome(nome);
    // Nobody is a blank name, not even a row an earlier installation stored so.
    if (chave.isEmpty()) return Busca::NaoExiste;
    bool nomeExiste = false;
    if (rsUsuarios->recordCount() > 0) rsUsuarios->moveFirst();
    for (; !rsUsuarios->noCurrent(); rsUsuarios->moveNext()) {
        if (chaveDoNome(rsUsuarios->value(QStringLiteral("Nome")).toString()) != chave) continue;
        nomeExiste = true;
        const QString guardada = rsUsuarios->value(QStringLiteral("senha")).toString();
        if (qv::password::verify(guardada, senha)) {
            if (!qv::password::isHashed(guardada)) {
                // A password kept as typed by an earlier installation: keep it one-way from now on.
                rsUsuarios->edit();
                rsUsuarios->setValue(QStringLiteral("senha"), qv::password::hash(senha));
                rsUsuarios->update();
            }
            if (guardado) *guardado = rsUsuarios->value(QStringLiteral("Nome")).toString();
            return Busca::Encontrado;
        }
    }
    return nomeExiste ? Busca::OutraSenha : Busca::NaoExiste;
}

void Logon::cadastra(const QString &nome, const QString &senhaGuardada) {
    rsUsuarios->addNew();
    try {
        rsUsuarios->setValue(QStringLiteral("Nome"), nome);
        rsUsuarios->setValue(QStringLiteral("senha"), senhaGuardada);
        rsUsuarios->update();
    } catch (...) {
        rsUsuarios->cancelUpdate();
        throw;
    }
}

void Logon::cmdOk_Click() {
    // The pressed button takes the focus, as a click on it does.
    if (focusWidget() == txtSenha) cmdOK->setFocus(Qt::OtherFocusReason);
    try {
        if (txtSenha->text().isEmpty()) {
            MsgBox(QStringLiteral("Senha inválida!"), qv::mb::Information);
            txtUsuario->setFocus(Qt::OtherFocusReason);
            return;
        }

        if (txtUsuario->text() == codigoCadastro() &&
            txtSenha->text().toUpper() == fraseCadastro().toUpper()) {
            Resposta = quint8(MsgBox(QStringLiteral("Cadastrar novo usuário?"), qv::mb::YesNo));
            if (Resposta == qv::mb::Yes) {
                txtUsuario->clear();
                txtSenha->clear();
                txtUsuario->setMaxLength(10);
                txtSenha->setMaxLength(7);
                MsgBox(kAjudaCadastro, qv::mb::Information);
                txtUsuario->setFocus(Qt::OtherFocusReason);
                qv::beep();
                return;
            }
            // No: the code and phrase go on as an ordinary attempt.
        } else if (Resposta == qv::mb::Yes) {
            // The name as it is stored and shown.
            const QString nome = qv::properCase(nomeVisivel(txtUsuario->text()));
            if (nome.isEmpty()) {
                // Still armed: the user types the name.
                MsgBox(QStringLiteral("O nome do novo usuário está em branco. Digite um nome de até 10 "
                                      "letras ou números."),
                       qv::mb::Information);
                txtUsuario->setFocus(Qt::OtherFocusReason);
                return;
            }
            Resposta = qv::mb::No;
            const QString senha = txtSenha->text();
            // Without the database nothing can be looked up (the load said nothing either).
            if (!Banco || !Banco->isOpen()) return;
            // Hashed before the write lock is taken: the hash takes a while on purpose.
            const QString guardada = qv::password::hash(senha);
            // Looked up and added under one write lock: another copy registering the same name
            // at the same moment waits, then finds this one.
            Busca achado = Busca::NaoExiste;
            try {
                Banco->transaction([&] {
                    achado = procuraPar(nome, senha);
                    if (achado == Busca::NaoExiste) cadastra(nome, guardada);
                });
            } catch (const qv::Error &e) {
                if (!e.is(qv::err::DuplicateKey)) throw;
                MsgBox(QStringLiteral("Usuário em duplicidade."), qv::mb::Information);
                return;
            }
            switch (achado) {
                case Busca::Encontrado:
                    MsgBox(QStringLiteral("Usuário / Senha já cadastrados."), qv::mb::Information);
                    return;
                case Busca::OutraSenha:
                    // The name belongs to someone else: registering it again would take the
                    // account.
                    MsgBox(QStringLiteral("Usuário em duplicidade."), qv::mb::Information);
                    return;
                case Busca::NaoExiste:
                    break;
            }
            entra(nome);
            return;
        }

        if (Tentativas >= 2) {
            MsgBox(QStringLiteral(" Tempo Esgotado!"), qv::mb::Information);
            m_saindo = true;
            endProgram(0);
            return;
        }
        QString guardado;
        if (procuraPar(txtUsuario->text(), txtSenha->text(), &guardado) != Busca::Encontrado) {
            MsgBox(QStringLiteral("Senha inválida!"), qv::mb::Critical);
            ++Tentativas;
            return;
        }
        entra(guardado);
    } catch (const std::exception &) {
        // Any other failure ends the click quietly.
    }
}

void Logon::entra(const QString &nome) {
    // The name as stored, whatever letter case or blanks were typed.
    Usuario = nome;
    m_entrou = true;
    if (Banco) Banco->close();
    qv::Forms::unload(QStringLiteral("TelaEntrada"));
    unload();
    // The main window opens once the login's own wait has ended, so nothing stays behind it.
    QTimer::singleShot(0, qApp, [] { Principal::mostra(); });
}

QV_REGISTER_FORM(Logon)
