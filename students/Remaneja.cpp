/*
 * Moves the student shown in the student window to another class. The constructor lays out the
 * current class (read only), a destination list and a date, and leaves the Remanejar button
 * disabled until a destination is chosen. formLoad fills the list from rsTurmas with its signals
 * blocked and then selects a class, which enables the button. cmdRema_Click checks the RM and the
 * date, has Numeracao::remaneja record the move, writes the new class and roll number back to the
 * student window and closes.
 */
#include "students/Remaneja.h"
#include "platform/windows/FormHelpers.h"

#include "common/Numeracao.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "students/AlunoAtual.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Padrao;

namespace {

// Opens tblTurmas only when it is not open yet, so TabelaAberta changes only then. The "Turmas"
// index is set on every call, including when the table was already open.
void abreTurmas() {
    if (!rsTurmas || !rsTurmas->isOpen())
        TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
    if (rsTurmas) rsTurmas->setIndex(QStringLiteral("Turmas"));
}

}  // namespace

Remaneja::Remaneja() {
    setWindowTitle(QStringLiteral(" - Remanejamento do aluno"));
    auto *Frame1 = new QGroupBox(QStringLiteral("Turmas"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *Label1 = new QLabel(QStringLiteral("Origem"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    txtTurmaAtual = new QLineEdit(Frame1);
    txtTurmaAtual->setObjectName(QStringLiteral("txtTurmaAtual"));
    txtTurmaAtual->setReadOnly(true);
    auto *Label2 = new QLabel(QStringLiteral("Destino "), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    cboDestino = new QComboBox(Frame1);
    cboDestino->setObjectName(QStringLiteral("cboDestino"));
    auto *Label3 = new QLabel(QStringLiteral("Data:"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    txtData = new QLineEdit(Frame1);
    txtData->setObjectName(QStringLiteral("txtData"));
    aceitaData(txtData);
    auto *grade = new QGridLayout(Frame1);
    grade->addWidget(Label1, 0, 0);
    grade->addWidget(txtTurmaAtual, 0, 1);
    grade->addWidget(Label2, 1, 0);
    grade->addWidget(cboDestino, 1, 1);
    grade->addWidget(Label3, 2, 0);
    grade->addWidget(txtData, 2, 1);

    cmdRema = new QPushButton(QStringLiteral("Remanejar"), this);
    cmdRema->setObjectName(QStringLiteral("cmdRema"));
    cmdRema->setEnabled(false);
    cmdConsulta = new QPushButton(QStringLiteral("Consultar"), this);
    cmdConsulta->setObjectName(QStringLiteral("cmdConsulta"));
    auto *botoes = new QVBoxLayout;
    botoes->addWidget(cmdRema);
    botoes->addWidget(cmdConsulta);
    botoes->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(botoes);

    // A cleared list reports index -1, as formLoad's setCurrentIndex(-1) does. Only a real choice
    // enables the Remanejar button.
    connect(cboDestino, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i >= 0) cboDestino_Click();
    });
    connect(cmdRema, &QPushButton::clicked, this, &Remaneja::cmdRema_Click);
    connect(cmdConsulta, &QPushButton::clicked, this, &Remaneja::cmdConsulta_Click);
}

bool Remaneja::formLoad() {
    TabelaAberta = AbreTabela(rsRemanejamento, QStringLiteral("Remanejamento"), 1);
    txtTurmaAtual->setText(AlunoAtual::texto(QStringLiteral("cboTurma")));
    try {
        abreTurmas();
        // Filling selects nothing by itself; the choice below does.
        const QSignalBlocker calado(cboDestino);
        // An empty table is skipped, so moveFirst is never called on it. The list then stays empty
        // and the button stays disabled.
        if (rsTurmas && rsTurmas->recordCount() > 0) {
            for (rsTurmas->moveFirst(); !rsTurmas->eof(); rsTurmas->moveNext())
                cboDestino->addItem(RotuloTurma(rsTurmas->value(QStringLiteral("TurCodigo")).toInt(),
                                                rsTurmas->value(QStringLiteral("TurNome")).toString()));
        }
    } catch (const qv::Error &e) {
        // A read error is reported and loading goes on with whatever classes were added before it.
        MsgBox(e.description());
    }
    // The first class other than the student's own is offered: a move into the class the
    // student is in is refused.
    cboDestino->setCurrentIndex(-1);
    // Classes are compared by the code CodigoDaTurma reads from each label, not by the whole text.
    const int atual = CodigoDaTurma(txtTurmaAtual->text());
    for (int i = 0; i < cboDestino->count(); ++i) {
        if (CodigoDaTurma(cboDestino->itemText(i)) != atual) {
            cboDestino->setCurrentIndex(i);
            break;
        }
    }
    // The date box starts at the clock's day.
    txtData->setText(qv::fullDate(qv::Clock::today()));
    return true;
}

void Remaneja::cboDestino_Click() { cmdRema->setEnabled(true); }

void Remaneja::cmdRema_Click() {
    bool temRm = false;
    // temRm stays false when the student window has no usable RM. In that case no move is tried.
    const int rm = AlunoAtual::rm(&temRm);
    if (!temRm) {
        MsgBox(QStringLiteral("RM inválido."), qv::mb::Critical);
        return;
    }
    // The date is kept as dd/mm/yy whatever form was typed.
    const QDate data = qv::parseDate(txtData->text().trimmed());
    if (!data.isValid()) {
        MsgBox(QStringLiteral("Data inválida."), qv::mb::Critical);
        return;
    }
    if (!Banco || !Banco->isOpen()) AbreBanco();
    // If AbreBanco could not open a database, the click ends without a message.
    if (!Banco) return;
    Numeracao::Remanejamento feito;
    try {
        // The origin is the student window's class label as it stands, and the destination is the
        // code read from the chosen label. If this throws, nothing is written back and the window
        // stays open for another try.
        feito = Numeracao::remaneja(*Banco, rm, AlunoAtual::texto(QStringLiteral("cboTurma")),
                                    CodigoDaTurma(cboDestino->currentText()), data);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // The class and roll number Numeracao::remaneja returns are shown in the student window before
    // this window closes.
    AlunoAtual::defineTurma(feito.turma);
    AlunoAtual::defineNumOrdem(feito.numOrdem);
    unload();
}

void Remaneja::cmdConsulta_Click() { qv::Forms::showModal(QStringLiteral("ConsultaRem")); }

QV_REGISTER_FORM(Remaneja)
