/*
 * Lets the user correct a posted batch's grades and absences. The flow goes in three steps, load,
 * check and write, and each button is enabled only once the step before it has passed.
 * cmdAbreLote_Click reads the batch from Notas or NotasFinais, fills the typing source through
 * Digitacao and binds the grid to it, then keeps the batch in m_carregado. Checar bounds each
 * row's absences by that row's classes given. Command1_Click writes back to the batch's table only
 * the grades and absences that differ.
 */
#include "grades/frmAlteraNotas.h"

#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "grades/Checagem.h"
#include "grades/Digitacao.h"
#include "grades/Manutencao.h"
#include "platform/windows/DataGrid.h"
#include "platform/windows/FormHelpers.h"
#include "platform/database/Query.h"
#include "platform/basics/Text.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(frmAlteraNotas)

frmAlteraNotas::frmAlteraNotas() {
    setWindowTitle(QStringLiteral(" - Alteração de Notas ( Por Lote )"));
    auto *raiz = new QVBoxLayout(this);
    auto *Frame1 = new QGroupBox;
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *topo = new QGridLayout(Frame1);
    optNN = new QRadioButton(QStringLiteral("Notas"));
    optNN->setObjectName(QStringLiteral("optNN"));
    optNN->setChecked(true);
    optNF = new QRadioButton(QStringLiteral("Notas Finais"));
    optNF->setObjectName(QStringLiteral("optNF"));
    QPalette azul;
    azul.setColor(QPalette::Text, Qt::blue);
    auto *Label2 = new QLabel(QStringLiteral("Lote:"));
    Label2->setObjectName(QStringLiteral("Label2"));
    Text1 = new QLineEdit;
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPalette(azul);
    Label2->setBuddy(Text1);
    auto *Label1 = new QLabel(QStringLiteral("Disciplina:"));
    Label1->setObjectName(QStringLiteral("Label1"));
    Text2 = new QLineEdit;
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setReadOnly(true);
    // The discipline is only shown here; it is filled from the loaded batch.
    Text2->setEnabled(false);
    Text2->setPalette(azul);
    qv::widenForCharacters(Text2, 30);
    auto *cmdAbreLote = new QPushButton(QStringLiteral("C&onfirma"));
    cmdAbreLote->setObjectName(QStringLiteral("cmdAbreLote"));
    cmdCheca = new QPushButton(QStringLiteral("&Checar"));
    cmdCheca->setObjectName(QStringLiteral("cmdCheca"));
    cmdCheca->setEnabled(false);
    Command1 = new QPushButton(QStringLiteral("&Gravar"));
    Command1->setObjectName(QStringLiteral("Command1"));
    // Gravar starts disabled; only a check with no errors enables it.
    Command1->setEnabled(false);
    for (QPushButton *b : {cmdAbreLote, cmdCheca, Command1}) b->setAutoDefault(true);
    topo->addWidget(optNN, 0, 0);
    topo->addWidget(optNF, 1, 0);
    topo->addWidget(Label2, 0, 1);
    topo->addWidget(Text1, 0, 2);
    topo->addWidget(Label1, 1, 1);
    topo->addWidget(Text2, 1, 2);
    topo->addWidget(cmdAbreLote, 0, 3);
    raiz->addWidget(Frame1);
    grade = Checagem::novaGrade();
    grade->setMinimumHeight(220);
    raiz->addWidget(grade, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdCheca);
    botoes->addWidget(Command1);
    raiz->addLayout(botoes);
    resize(twips(10600), twips(6850));
    optNN->setFocus();
    connect(cmdAbreLote, &QPushButton::clicked, this, &frmAlteraNotas::cmdAbreLote_Click);
    connect(cmdCheca, &QPushButton::clicked, this, &frmAlteraNotas::cmdCheca_Click);
    connect(Command1, &QPushButton::clicked, this, &frmAlteraNotas::Command1_Click);
}

void frmAlteraNotas::cmdAbreLote_Click() {
    const qint32 lote = Caixas::lote(Text1->text());
    if (lote < 0) return;
    const QString tabela = optNF->isChecked() ? QStringLiteral("NotasFinais") : QStringLiteral("Notas");
    // The new batch is built first but stored only at the end, after rows were found, so a failed
    // or empty load keeps the batch loaded before.
    Carregado novo{lote, tabela, {}};
    Manutencao::Lote carregado;
    try {
        qv::WaitCursor ampulheta;
        if (!Banco || !Banco->isOpen()) AbreBanco();
        // The number must be written as the batch's own digits: "012" is not batch 12.
        if (QString::number(lote) == Text1->text()) carregado = Manutencao::carrega(*Banco, lote, tabela);
        novo.aulas = carregado.aulas;
        grade->setEnabled(true);
        Digitacao::preenche(*Banco, carregado.linhas);
        // A dynaset is an updatable recordset, so what the user types in the grid goes to the
        // typing source that Command1_Click reads back.
        grade->bind(qv::ProgramFolder::databasePath(), Digitacao::fonte(), qv::RecordsetKind::Dynaset,
                    Digitacao::parametros());
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    if (carregado.linhas.isEmpty()) {
        MsgBox(QStringLiteral("Nenhum lançamento foi localizado."));
        return;
    }
    Text2->setText(carregado.disciplina);
    grade->setCaption(QStringLiteral("        Alunos da Turma :> ") + carregado.turma);
    cmdCheca->setEnabled(true);
    m_carregado = std::move(novo);
}

int frmAlteraNotas::Checar() {
    // With no batch loaded the map is empty, so no row gets an absence bound.
    const QHash<qint16, QVariant> aulas = m_carregado ? m_carregado->aulas : QHash<qint16, QVariant>();
    // Each row's absences are bounded by the classes given stored with its own grade.
    const int incorretos = Checagem::checa(grade, [&aulas](const QVariant &rm) {
        // The RM is the key. For example, with aulas {57: 40}, RM 57 is bounded by 40; an RM
        // missing from the map, or mapped to Null, gets no bound.
        const QVariant a = aulas.value(qv::toInteger(rm));
        return a.isNull() ? std::optional<int>() : std::optional<int>(a.toInt());
    });
    // A failing check does not disable Gravar here; Command1_Click runs the check again before
    // writing.
    if (incorretos == 0) Command1->setEnabled(true);
    return incorretos;
}

void frmAlteraNotas::cmdCheca_Click() { Checar(); }

void frmAlteraNotas::Command1_Click() {
    if (!m_carregado) return;
    // Nothing is written unless the rows pass the check now.
    if (Checar() != 0) return;
    try {
        qv::WaitCursor ampulheta;
        QHash<qint16, QPair<QVariant, QVariant>> digitadas;
        {
            // The braces close this query before the transaction opens. Column 0 is the RM, and
            // columns 4 and 5 are the new grade and absence; if an RM repeats, the later row wins.
            qv::Query rs(*Banco, Digitacao::fonte(), Digitacao::parametros());
            while (rs.next()) digitadas.insert(qv::toInteger(rs.value(0)), {rs.value(4), rs.value(5)});
        }
        // Every edit of the batch goes through this single transaction call.
        Banco->transaction([&] {
            auto notas = Banco->openRecordset(QStringLiteral("Select Rm, notNota, notFalta From ") + m_carregado->tabela +
                                                  QStringLiteral(" Where Lote = ?"),
                                              qv::RecordsetKind::Dynaset, {m_carregado->lote});
            for (; !notas->eof(); notas->moveNext()) {
                const auto d = digitadas.constFind(qv::toInteger(notas->value(0)));
                // Rows of the table whose RM is not in the typing source are left as they are.
                if (d == digitadas.constEnd()) continue;
                // An empty value on either side is never a difference.
                const auto muda = [&](int campo, const QVariant &novo) {
                    const QVariant atual = notas->value(campo);
                    // The comparison is made at float precision, so 7.5 and 7.5000001 count as
                    // equal and are not rewritten. A field is edited only when its value differs,
                    // and each call writes just that one field.
                    if (atual.isNull() || novo.isNull() || float(atual.toDouble()) == float(novo.toDouble())) return;
                    notas->edit();
                    notas->setValue(campo, novo);
                    notas->update();
                };
                muda(1, d->first);
                muda(2, d->second);
            }
            notas->close();
        });
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // After a successful write, Gravar waits for a new passing check; after an error it stays
    // enabled.
    Command1->setEnabled(false);
}

bool frmAlteraNotas::formUnload() {
    // The grid is unbound before the window closes; returning true lets the close go on.
    grade->unbind();
    return true;
}
