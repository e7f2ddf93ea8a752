/*
 * Cancels a posted batch: the user types its number and picks or types its year, and the single OK
 * button, which is wired to cmdCancela_Click, reads both, asks for confirmation, and deletes
 * through Cancelamento::cancela on the shared database. The count deleted is reported and the
 * dialog unloads; a refused input, a "No" or an error leaves it open for another try.
 */
#include "grades/cancelaLote.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "grades/Cancelamento.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(cancelaLote)

cancelaLote::cancelaLote() {
    setWindowTitle(QStringLiteral(" - Cancelamento de lotes"));
    auto *grade = new QGridLayout(this);
    auto *Label1 = new QLabel(QStringLiteral("Lote:"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Número do lote (9999)"));
    Label1->setBuddy(Text1);
    auto *Label2 = new QLabel(QStringLiteral("Ano:"));
    Label2->setObjectName(QStringLiteral("Label2"));
    cboAno = new QComboBox;
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    // The year list is filled once, at construction; the box is editable so a year missing from
    // the list can still be typed.
    AnoLetivo::preencheLista(cboAno);
    Label2->setBuddy(cboAno);
    auto *cmdCancela = new QPushButton(QStringLiteral("&OK"));
    cmdCancela->setObjectName(QStringLiteral("cmdCancela"));
    cmdCancela->setAutoDefault(true);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(Text1, 0, 1);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(cboAno, 1, 1);
    grade->addWidget(cmdCancela, 2, 0, 1, 2);
    setTabOrder(Text1, cboAno);
    setTabOrder(cboAno, cmdCancela);
    connect(cmdCancela, &QPushButton::clicked, this, &cancelaLote::cmdCancela_Click);
}

void cancelaLote::cmdCancela_Click() {
    const auto busca = Caixas::loteEAno(Text1->text(), cboAno->currentText());
    // Without a value from Caixas::loteEAno nothing is asked or deleted and the dialog stays open.
    if (!busca) return;
    const auto [lote, ano] = *busca;
    if (MsgBox(QStringLiteral(" Tem Certeza?"), qv::mb::YesNo | qv::mb::Question) != qv::mb::Yes) return;
    int apagadas = 0;
    try {
        qv::WaitCursor ampulheta;
        // The shared database is opened here only when it is missing or closed.
        if (!Banco || !Banco->isOpen()) AbreBanco();
        apagadas = Cancelamento::cancela(*Banco, lote, ano);
    } catch (const qv::Error &e) {
        // Nothing was deleted.
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    MsgBox(QStringLiteral("Eliminado(s) ") + QString::number(apagadas) + QStringLiteral(" registro(s)."));
    // Reached only after a successful deletion; the error path above returns first and keeps the
    // dialog open.
    unload();
}
