/*
 * Edits the holidays table one record at a time. The constructor binds the date and name boxes to
 * FerData and FerComemora, formLoad opens the table on its Feriados index and shows the first row,
 * and Grava checks the date before submitting. Cadastra starts a new row that is written only when
 * the window closes. Cancela drops that new row or removes the holiday on show, then closes
 * without saving.
 */
#include "registers/Feriados.h"

#include "platform/windows/FormHelpers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

Feriados::Feriados()
{
    setObjectName(QStringLiteral("Feriados"));
    setWindowTitle(QStringLiteral(" - Cadastro de feriados"));

    txtData = caixa(QStringLiteral("txtData"), qv::DateBoxLength);
    aceitaData(txtData);
    txtCom = caixa(QStringLiteral("txtCom"), 20);
    // An emptied box keeps its field.
    liga(txtData, QStringLiteral("FerData")).caption(QStringLiteral("Data")).empty(qv::EmptyBox::KeepStored);
    liga(txtCom, QStringLiteral("FerComemora")).caption(QStringLiteral("Feriado")).empty(qv::EmptyBox::KeepStored);
    auto *dados = new QGridLayout;
    dados->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    dados->addWidget(txtData, 1, 0);
    dados->addWidget(new QLabel(QStringLiteral("Feriado"), this), 0, 1);
    dados->addWidget(txtCom, 1, 1);
    dados->setColumnStretch(1, 1);

    cmdAnt = botao(QStringLiteral("cmdAnt"), QStringLiteral("<<"));
    cmdProx = botao(QStringLiteral("cmdProx"), QStringLiteral(">>"));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Cadastra"));
    cmdCancela = botao(QStringLiteral("cmdCancela"), QStringLiteral("Cancela"));
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {cmdAnt.data(), cmdProx.data(), Command1, cmdCancela}) botoes->addWidget(b);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(dados);
    tudo->addLayout(botoes);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdCancela, &QPushButton::clicked, this, [this] { cmdCancela_Click(); });
    ligaPadrao();
}

bool Feriados::formLoad()
{
    try {
        AbreBanco();
        if (!Banco) return false;
        TabelaAberta = AbreTabela(rsFeriados, QStringLiteral("Feriados"), 1);
        if (!TabelaAberta || !rsFeriados || !rsFeriados->isOpen()) return false;
        rsFeriados->setIndex(QStringLiteral("Feriados"));
        // Skipped on an empty table, where moveFirst has no row to go to.
        if (rsFeriados->recordCount() > 0) rsFeriados->moveFirst();
        mostraAtual();
        Novo = false;
        Cancelado = false;
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    return true;
}

bool Feriados::Grava()
{
    const QString data = txtData->text().trimmed();
    // An empty box passes, since its binding keeps the stored FerData. Non-empty text that
    // qv::parseDate does not turn into a valid date stops the save before submit, so nothing is
    // written.
    if (!data.isEmpty() && !qv::parseDate(data).isValid()) {
        MsgBox(QStringLiteral("Data inválida. Digite dia/mês/ano, por exemplo 25/12/26."),
               qv::mb::Critical);
        txtData->setFocus();
        return false;
    }
    dados().submit();
    return true;
}

// Moving to another holiday first saves the one shown and passes Grava's refusal back.
bool Feriados::salvaAntesDeMover() { return Grava(); }

void Feriados::Command1_Click()
{
    protege([this] {
        dados().release();   // limpa empties the boxes of the holiday shown: nothing to save
        limpa();
        dados().addNew();
        txtData->setFocus();
        // Navigation and a second Cadastra are disabled while the new row is pending, so it is not
        // left by a move or replaced by another addNew.
        cmdProx->setEnabled(false);
        cmdAnt->setEnabled(false);
        Command1->setEnabled(false);
        Novo = true;
    });
}

void Feriados::cmdCancela_Click()
{
    protege([this] {
        if (Novo && rsFeriados && rsFeriados->isOpen() && rsFeriados->adding()) {
            // The new holiday is not stored yet: dropping it deletes nothing.
            descartaInclusao();
            MsgBox(QStringLiteral("Cancelado!"));
        } else if (!semRegistroAtual()) {
            rsFeriados->remove();
            MsgBox(QStringLiteral("Cancelado!"));
        }
    });
    // Set even when nothing was dropped or removed, so formUnload skips its save on any close
    // through Cancela.
    Cancelado = true;
    unload();
}

bool Feriados::formUnload()
{
    bool fecha = true;
    if (!Cancelado) {
        protege([this, &fecha] {
            if (!Novo) {
                // With no current row there is nothing to save, and the window closes.
                if (semRegistroAtual()) return;
                fecha = Grava();
            } else if (dados().adding()) {
                fecha = Grava();
                // Only a stored new holiday closes the shared rsFeriados. A refused save leaves it
                // open with the row still being added.
                if (fecha) rsFeriados->close();
            }
        });
    }
    // A date that is not a date keeps the window open so it can be mended.
    if (!fecha) return false;
    Novo = false;
    return true;
}

QV_REGISTER_FORM(Feriados)
