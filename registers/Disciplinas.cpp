/*
 * Builds the disciplines register over tbldisciplinas through the shared rsDisciplinas recordset.
 * The constructor creates the text boxes and check boxes, binds each to its column with liga and
 * lays them out in one group with the standard buttons. formLoad opens the table and shows the
 * first record; formUnload saves the shown record, or discards it when NovaDisciplina marks a
 * pending new one, and then closes the recordset. The Base Nacional Comum and Parte Diversificada
 * boxes are kept exclusive only when the user clicks them.
 */
#include "registers/Disciplinas.h"

#include "platform/windows/FormHelpers.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

Disciplinas::Disciplinas()
{
    setObjectName(QStringLiteral("Disciplinas"));
    setWindowTitle(QStringLiteral(" - Cadastro das disciplinas"));

    auto *titulo = new QLabel(QStringLiteral("Disciplinas"), this);
    QFont f = titulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    titulo->setFont(f);

    // Read-only: the code is the table's, never typed.
    txtCod = caixa(QStringLiteral("txtCod"), 2);
    txtCod->setReadOnly(true);
    txtCod->setToolTip(QStringLiteral("Código interno"));
    txtNome = caixa(QStringLiteral("txtNome"), 30);
    txtNomeAbrev = caixa(QStringLiteral("txtNomeAbrev"), 4);
    txtNomeAbrev->setToolTip(QStringLiteral("Máximo de 4 letras"));
    txtSeq = caixa(QStringLiteral("txtSeq"), 2);
    txtSeq->setToolTip(QStringLiteral("Ordem no histórico"));
    chkNota = marca(QStringLiteral("chkNota"), QStringLiteral("Nota"));
    chkFalta = marca(QStringLiteral("chkFalta"), QStringLiteral("Falta"));
    chkFundamental = marca(QStringLiteral("chkFundamental"), QStringLiteral("Fundamental"));
    chkMedio = marca(QStringLiteral("chkMedio"), QStringLiteral("Médio"));
    chkBase = marca(QStringLiteral("chkBase"), QStringLiteral("Base Nacional Comum"));
    chkDiver = marca(QStringLiteral("chkDiver"), QStringLiteral("Parte Diversificada"));

    // Name and abbreviation are written to their columns in proper case.
    const auto proprio = [](const QVariant &v) { return QVariant(qv::properCase(v.toString())); };
    liga(txtCod, QStringLiteral("discodigo")).readOnly();
    liga(txtNome, QStringLiteral("Nome")).caption(QStringLiteral("Nome")).toColumn(proprio).rewriteConverted();
    liga(txtNomeAbrev, QStringLiteral("disNomeResumido"))
        .caption(QStringLiteral("Abreviação"))
        .toColumn(proprio)
        .rewriteConverted();
    // Only the number at the start of the text is kept, rounded by roundHalfEven and stored as a
    // whole number; what follows it is dropped.
    liga(txtSeq, QStringLiteral("Sequencia")).caption(QStringLiteral("Ordem")).toColumn([](const QVariant &v) {
        return QVariant(qlonglong(qv::roundHalfEven(qv::leadingNumber(v.toString()))));
    });
    // Check boxes are bound straight to their columns, with no conversion.
    liga(chkNota, QStringLiteral("repNota"));
    liga(chkFalta, QStringLiteral("repfalta"));
    liga(chkFundamental, QStringLiteral("EFundamental"));
    liga(chkMedio, QStringLiteral("EMedio"));
    liga(chkBase, QStringLiteral("BaseNacional"));
    liga(chkDiver, QStringLiteral("Diversificada"));

    auto *Frame1 = new QGroupBox(QStringLiteral("Dados da disciplina"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g = new QGridLayout(Frame1);
    g->addWidget(new QLabel(QStringLiteral("Cód."), Frame1), 0, 0);
    g->addWidget(txtCod, 1, 0);
    g->addWidget(new QLabel(QStringLiteral("Nome"), Frame1), 0, 1);
    g->addWidget(txtNome, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Abreviação"), Frame1), 0, 2);
    g->addWidget(txtNomeAbrev, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Ordem"), Frame1), 0, 3);
    g->addWidget(txtSeq, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Reprova por:"), Frame1), 2, 0);
    g->addWidget(chkNota, 3, 0);
    g->addWidget(chkFalta, 4, 0);
    g->addWidget(new QLabel(QStringLiteral("Ensinos:"), Frame1), 2, 1);
    g->addWidget(chkFundamental, 3, 1);
    g->addWidget(chkMedio, 4, 1);
    g->addWidget(new QLabel(QStringLiteral("Histórico:"), Frame1), 2, 2);
    g->addWidget(chkBase, 3, 2);
    g->addWidget(chkDiver, 4, 2);

    QHBoxLayout *botoes = botoesPadrao(QStringLiteral("&Nova "));

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(titulo);
    tudo->addWidget(Frame1);
    tudo->addLayout(botoes);

    // Only the user's clicks (not the program's ticks) keep the two blocks apart.
    connect(chkBase, &QCheckBox::clicked, this, [this] { chkBase_Click(); });
    connect(chkDiver, &QCheckBox::clicked, this, [this] { chkDiver_Click(); });
    ligaPadrao();
}

bool Disciplinas::formLoad()
{
    try {
        AbreBanco();
        if (!Banco) return false;
        TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tbldisciplinas"), 1);
        if (!TabelaAberta || !rsDisciplinas || !rsDisciplinas->isOpen()) return false;
        // An empty table is shown with no record moved to.
        if (rsDisciplinas->recordCount() > 0) rsDisciplinas->moveFirst();
        // Both flags start cleared on each load, so no pick or new record carries over from
        // before.
        Flag = false;
        NovaDisciplina = false;
        mostraAtual();
    } catch (const qv::Error &e) {
        // Any qv::Error opening the table is shown with the Critical icon and stops the load.
        MsgBox(e.description(), qv::mb::Critical);
        return false;
    }
    return true;
}

void Disciplinas::formActivate()
{
    // Focus goes to cmdProx only when it is enabled.
    if (cmdProx->isEnabled()) cmdProx->setFocus();
}

// setChecked does not emit clicked, so unticking the other box never calls back here.
void Disciplinas::chkBase_Click() { chkDiver->setChecked(false); }
void Disciplinas::chkDiver_Click() { chkBase->setChecked(false); }

// A new record starts with the cursor in the name.
void Disciplinas::aoIncluir() { txtNome->setFocus(); }

bool Disciplinas::formUnload()
{
    // No cancel flag here: closing the window always saves the shown record, or discards a pending
    // new one.
    protege([this] {
        if (!NovaDisciplina)
            Grava();
        else
            descartaInclusao();
    });
    // The recordset is closed whether or not the save succeeded.
    if (rsDisciplinas && rsDisciplinas->isOpen()) rsDisciplinas->close();
    return true;
}

QV_REGISTER_FORM(Disciplinas)
