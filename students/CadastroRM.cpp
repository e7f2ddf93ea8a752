/*
 * Lets the office set the RM counter. Each time the window is activated it rereads the ControleRM
 * row through a connection of its own and shows its UltNum. Confirma checks the typed number and
 * passes it to Numeracao::defineUltimoRm, which refuses a number a student already has. The
 * connection opened in formLoad is closed in formUnload, and the other methods check that it
 * opened before using it.
 */
#include "students/CadastroRM.h"

#include "common/Numeracao.h"
#include "common/Numero.h"
#include "common/Padrao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(CadastroRM)

CadastroRM::CadastroRM() {
    setWindowTitle(QStringLiteral(" - Controle de RM"));
    auto *raiz = new QVBoxLayout(this);
    auto *Frame1 = new QGroupBox;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *l = new QHBoxLayout(Frame1);
    auto *Label1 = new QLabel(QStringLiteral("       Último Número    "));
    Label1->setObjectName(QStringLiteral("Label1"));
    txtRm = new QLineEdit;
    txtRm->setObjectName(QStringLiteral("txtRm"));
    // The length only limits typing; the range is checked again by Numero::inteiro when Confirma
    // is pressed.
    txtRm->setMaxLength(5);
    txtRm->setAlignment(Qt::AlignRight);
    Label1->setBuddy(txtRm);
    Command1 = new QPushButton(QStringLiteral("Confirma"));
    Command1->setObjectName(QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &CadastroRM::Command1_Click);
    l->addWidget(Label1);
    l->addWidget(txtRm);
    l->addWidget(Command1);
    raiz->addWidget(Frame1);
}

bool CadastroRM::formLoad() {
    try {
        // Opened straight from the menu, the shared connection may not be open yet.
        if (!Banco || !Banco->isOpen()) AbreBanco();
        m_data1 = qv::Database::open(qv::ProgramFolder::databasePath());
        m_contador = m_data1->openRecordset(QStringLiteral("ControleRM"), qv::RecordsetKind::Table);
        TabelaAberta = AbreTabela(rsCadastro, QStringLiteral("tblCadastro"), 1);
        if (TabelaAberta) rsCadastro->setIndex(QStringLiteral("Rm"));
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    // Returns true even after an error, so the window still opens. formActivate and Command1_Click
    // then find the connection missing and do nothing.
    return true;
}

void CadastroRM::formActivate() {
    if (!m_contador || !m_contador->isOpen()) return;
    try {
        // Read afresh: another running copy may have given numbers since.
        m_contador->requery();
        if (!m_contador->eof()) txtRm->setText(m_contador->value(QStringLiteral("UltNum")).toString());
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void CadastroRM::Command1_Click() {
    // A text that is not an integer from 0 to Numeracao::MaiorRm gives no value, and the window
    // stays open for another try.
    const std::optional<qint32> numero = Numero::inteiro(txtRm->text(), 0, Numeracao::MaiorRm);
    if (!numero) {
        MsgBox(QStringLiteral("Digite um número inteiro de 0 a 32767."), qv::mb::Critical);
        return;
    }
    if (!m_data1) return;
    try {
        // Checked and written through the window's own connection, in one transaction, so
        // another running copy cannot give that number to a student in between.
        if (!Numeracao::defineUltimoRm(*m_data1, *numero)) {
            MsgBox(QStringLiteral("Já existe um RM com este número"), qv::mb::Critical);
            return;
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // The window closes only after the counter was written. On a refusal or an error the typed
    // number stays in the box.
    unload();
}

bool CadastroRM::formUnload() {
    // The counter's recordset is closed before the connection it came from. Both pointers are then
    // cleared, so nothing later uses a closed connection.
    if (m_contador) m_contador->close();
    if (m_data1) m_data1->close();
    m_contador.reset();
    m_data1.reset();
    return true;
}
