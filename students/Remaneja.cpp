#include "students/Remaneja.h"

#include "common/Padrao.h"
#include "registers/RotuloTurma.h"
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

// A refusal found while the move is under way: everything written so far is undone.
struct Recusa {
    QString texto;
};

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
        if (rsTurmas && rsTurmas->recordCount() > 0) {
            for (rsTurmas->moveFirst(); !rsTurmas->eof(); rsTurmas->moveNext())
                cboDestino->addItem(RotuloTurma(rsTurmas->value(QStringLiteral("TurCodigo")).toInt(),
                                                rsTurmas->value(QStringLiteral("TurNome")).toString()));
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
    if (cboDestino->count() > 0) cboDestino->setCurrentIndex(0);
    txtData->setText(qv::shortDate(qv::Clock::today()));
    return true;
}

void Remaneja::cboDestino_Click() { cmdRema->setEnabled(true); }

void Remaneja::cmdRema_Click() {
    const QString destino = cboDestino->currentText();
    const int codigo = CodigoDaTurma(destino);
    bool temRm = false;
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
    const int origem = CodigoDaTurma(AlunoAtual::texto(QStringLiteral("cboTurma")));

    // The history row, the student's class and number and the class's last number are written
    // together or not at all.
    QString rotulo, numero;
    if (!Banco || !Banco->isOpen()) AbreBanco();
    if (!Banco) return;
    try {
        Banco->transaction([&] {
            RecordsetPtr turmas = Banco->openRecordset(QStringLiteral("tblTurmas"), qv::RecordsetKind::Table);
            turmas->setIndex(QStringLiteral("Turmas"));
            turmas->seek(QStringLiteral("="), {codigo});
            if (codigo <= 0 || turmas->noMatch()) throw Recusa{QStringLiteral("Turma não cadastrada !")};
            const int ultimo = turmas->value(QStringLiteral("UltNum")).toInt();   // empty counts as 0
            if (ultimo + 1 > Remaneja::MaiorNumero)
                throw Recusa{QStringLiteral("A turma de destino já tem o número de ordem 99: "
                                            "o aluno não pode ser remanejado para ela.")};
            rotulo = RotuloTurma(codigo, turmas->value(QStringLiteral("TurNome")).toString());
            numero = QStringLiteral("%1").arg(ultimo + 1, 2, 10, QLatin1Char('0'));

            RecordsetPtr cadastro = Banco->openRecordset(QStringLiteral("tblCadastro"), qv::RecordsetKind::Table);
            cadastro->setIndex(QStringLiteral("RM"));
            cadastro->seek(QStringLiteral("="), {rm});
            if (cadastro->noMatch()) throw Recusa{QStringLiteral("Aluno não localizado.")};

            RecordsetPtr historico = Banco->openRecordset(QStringLiteral("Remanejamento"), qv::RecordsetKind::Table);
            historico->addNew();
            historico->setValue(QStringLiteral("Rm"), rm);
            historico->setValue(QStringLiteral("Origem"), origem);
            historico->setValue(QStringLiteral("Destino"), codigo);
            historico->setValue(QStringLiteral("DataReman"), qv::shortDate(data));
            historico->update();

            cadastro->edit();
            cadastro->setValue(QStringLiteral("Turma"), destino);
            cadastro->setValue(QStringLiteral("numOrdem"), numero);
            cadastro->update();

            turmas->edit();
            turmas->setValue(QStringLiteral("UltNum"), ultimo + 1);
            turmas->update();
        });
    } catch (const Recusa &r) {
        MsgBox(r.texto, qv::mb::Critical);
        return;
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    AlunoAtual::defineTurma(rotulo);
    AlunoAtual::defineNumOrdem(numero);
    unload();
}

void Remaneja::cmdConsulta_Click() { qv::Forms::showModal(QStringLiteral("ConsultaRem")); }

QV_REGISTER_FORM(Remaneja)
