/*
 * Edits a single grade row, chosen by student RM, subject, bimester and school year, or adds that
 * row when none exists. Typing an RM looks up the student's name, and only a found name enables
 * "&Confirma". Confirming reads the row from NotasFinais when "Final" is chosen and from Notas
 * otherwise, fills the boxes and keeps the row's key in m_pendente. "&Gravar" checks every box,
 * then inserts or updates under that key and clears the form for the next student. Without a key
 * kept by a confirmation, nothing is written.
 */
#include "grades/AlteraNotas.h"

#include "common/NomeCompleto.h"
#include "common/AnoLetivo.h"
#include "common/Numeracao.h"
#include "common/Numero.h"
#include "common/Padrao.h"
#include "platform/windows/FormHelpers.h"
#include "platform/database/Query.h"
#include "platform/basics/Text.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using namespace Padrao;

QV_REGISTER_FORM(AlteraNotas)

namespace {

// Makes an entry box, named so it can be found by object name, whose typed text is drawn in blue.
QLineEdit *caixa(const QString &nome) {
    auto *e = new QLineEdit;
    e->setObjectName(nome);
    QPalette azul = e->palette();
    azul.setColor(QPalette::Text, Qt::blue);
    e->setPalette(azul);
    return e;
}

// Builds a caption whose mnemonic moves focus to its buddy; a null buddy, as for the name caption,
// leaves it as plain text.
QLabel *rotulo(const QString &nome, const QString &texto, QWidget *para) {
    auto *l = new QLabel(texto);
    l->setObjectName(nome);
    l->setBuddy(para);
    return l;
}

}  // namespace

AlteraNotas::AlteraNotas() {
    setWindowTitle(QStringLiteral(" - Atualização de notas"));
    auto *raiz = new QVBoxLayout(this);
    auto *Frame1 = new QGroupBox(QStringLiteral("Dados do aluno"));
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto *g1 = new QGridLayout(Frame1);
    txtRm = caixa(QStringLiteral("txtRm"));
    lblNome = new QLabel;
    lblNome->setObjectName(QStringLiteral("lblNome"));
    // Half the width of forty 'M' glyphs keeps room for a long full name before the layout
    // squeezes the label.
    lblNome->setMinimumWidth(lblNome->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('M'))) / 2);
    cboDisciplina = new QComboBox;
    cboDisciplina->setObjectName(QStringLiteral("cboDisciplina"));
    cboDisciplina->setMinimumContentsLength(24);
    cboBimestre = new QComboBox;
    cboBimestre->setObjectName(QStringLiteral("cboBimestre"));
    // The first character of each entry is read back as the bimester number, so "1º " gives 1;
    // only "Final" is matched whole.
    cboBimestre->addItems({QStringLiteral("1º "), QStringLiteral("2º"), QStringLiteral("3º"), QStringLiteral("4º"),
                           QStringLiteral("Final")});
    cboAno = new QComboBox;
    cboAno->setObjectName(QStringLiteral("cboAno"));
    // The box is editable, so a year missing from the list can be typed; AnoLetivo::lido checks it
    // when confirming.
    cboAno->setEditable(true);
    cmdConfirma = new QPushButton(QStringLiteral("&Confirma"));
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    g1->addWidget(rotulo(QStringLiteral("Label1"), QStringLiteral("RM"), txtRm), 0, 0);
    g1->addWidget(txtRm, 0, 1);
    g1->addWidget(rotulo(QStringLiteral("Label8"), QStringLiteral("Nome:"), nullptr), 0, 2);
    g1->addWidget(lblNome, 0, 3, 1, 3);
    g1->addWidget(rotulo(QStringLiteral("Label3"), QStringLiteral("Disciplina"), cboDisciplina), 1, 0);
    g1->addWidget(cboDisciplina, 1, 1, 1, 3);
    g1->addWidget(rotulo(QStringLiteral("Label4"), QStringLiteral("Bimestre"), cboBimestre), 2, 0);
    g1->addWidget(cboBimestre, 2, 1);
    g1->addWidget(rotulo(QStringLiteral("Label5"), QStringLiteral("Ano "), cboAno), 2, 2);
    g1->addWidget(cboAno, 2, 3);
    g1->addWidget(cmdConfirma, 2, 5);
    raiz->addWidget(Frame1);

    // The grade boxes stay disabled until a confirmation finds a row or asks whether to add one.
    fraNotas = new QGroupBox;
    fraNotas->setObjectName(QStringLiteral("fraNotas"));
    auto *g2 = new QGridLayout(fraNotas);
    txtNota = caixa(QStringLiteral("txtNota"));
    txtFaltas = caixa(QStringLiteral("txtFaltas"));
    txtAulas = caixa(QStringLiteral("txtAulas"));
    txtLote = caixa(QStringLiteral("txtLote"));
    // Lote can be typed only for a new row; an existing row's batch is shown but cannot be edited.
    txtLote->setEnabled(false);
    cmdGrava = new QPushButton(QStringLiteral("&Gravar"));
    cmdGrava->setObjectName(QStringLiteral("cmdGrava"));
    // Gravar waits for a found row or for an edit of Faltas.
    cmdGrava->setEnabled(false);
    g2->addWidget(rotulo(QStringLiteral("Label6"), QStringLiteral("Nota"), txtNota), 0, 0);
    g2->addWidget(txtNota, 1, 0);
    g2->addWidget(rotulo(QStringLiteral("Label2"), QStringLiteral("Faltas"), txtFaltas), 0, 1);
    g2->addWidget(txtFaltas, 1, 1);
    g2->addWidget(rotulo(QStringLiteral("Label7"), QStringLiteral("Aulas "), txtAulas), 0, 2);
    g2->addWidget(txtAulas, 1, 2);
    g2->addWidget(rotulo(QStringLiteral("Label9"), QStringLiteral("Lote"), txtLote), 0, 3);
    g2->addWidget(txtLote, 1, 3);
    g2->addWidget(cmdGrava, 1, 4);
    fraNotas->setEnabled(false);
    raiz->addWidget(fraNotas);
    for (QPushButton *b : {cmdConfirma, cmdGrava}) b->setAutoDefault(true);

    connect(txtRm, &QLineEdit::textChanged, this, &AlteraNotas::txtRm_Change);
    connect(txtFaltas, &QLineEdit::textChanged, this, &AlteraNotas::txtFaltas_Change);
    connect(cmdConfirma, &QPushButton::clicked, this, &AlteraNotas::cmdConfirma_Click);
    connect(cmdGrava, &QPushButton::clicked, this, &AlteraNotas::cmdGrava_Click);
}

// Subjects are listed as the code formatted to two digits, a dash and the fifth column, so code 7
// gives "07-..."; on an error the message shows and the window still opens, possibly with an empty
// list.
bool AlteraNotas::formLoad() {
    try {
        if (!Banco || !Banco->isOpen()) AbreBanco();
        TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tblDisciplinas"), 1);
        if (TabelaAberta) {
            rsDisciplinas->setIndex(QString());
            if (!rsDisciplinas->eof()) rsDisciplinas->moveFirst();
            for (; !rsDisciplinas->eof(); rsDisciplinas->moveNext())
                cboDisciplina->addItem(qv::formatNumber(rsDisciplinas->value(0).toDouble(), QStringLiteral("00")) +
                                       QLatin1Char('-') + rsDisciplinas->value(4).toString());
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
    }
    if (cboDisciplina->count() > 0) cboDisciplina->setCurrentIndex(0);
    AnoLetivo::preencheLista(cboAno);
    cboBimestre->setCurrentIndex(0);
    // No row is being added when the window opens.
    Novo = false;
    return true;
}

void AlteraNotas::txtRm_Change() {
    // An RM of no student, or not a number, shows no name and cannot be confirmed.
    QString nome;
    // The query runs only when Numero::inteiro yields a value within 1..MaiorRm; a database error
    // is treated like an unknown student.
    if (const auto rm = Numero::inteiro(txtRm->text(), 1, Numeracao::MaiorRm)) {
        try {
            if (!Banco || !Banco->isOpen()) AbreBanco();
            qv::Query rs(*Banco, QStringLiteral("Select Nome, SobreNome From tblCadastro Where Rm = ?"), {*rm});
            if (rs.next()) nome = Padrao::nomeCompleto(rs.value(0).toString(), rs.value(1).toString());
        } catch (const qv::Error &) {
            nome.clear();
        }
    }
    lblNome->setText(nome);
    cmdConfirma->setEnabled(!nome.isEmpty());
}

void AlteraNotas::cmdConfirma_Click() {
    // The earlier key is dropped first, so any refusal below leaves nothing for Gravar to write.
    m_pendente.reset();
    // One to three digits before the dash; a code above 255 is refused, so "07-..." gives 7 while
    // "300-..." fails.
    static const QRegularExpression codigo(QStringLiteral("^(\\d{1,3})-"));
    const QRegularExpressionMatch m = codigo.match(cboDisciplina->currentText());
    const auto rm = Numero::inteiro(txtRm->text(), 1, Numeracao::MaiorRm);
    if (!rm || !m.hasMatch() || m.captured(1).toInt() > 255) {
        MsgBox(QStringLiteral("Dados inválidos."), qv::mb::Critical);
        return;
    }
    const auto ano = AnoLetivo::lido(cboAno->currentText());
    // An unreadable year stops here, with no key kept.
    if (!ano) return;
    Pendente p;
    p.finais = cboBimestre->currentText() == QLatin1String("Final");
    p.rm = *rm;
    p.disciplina = m.captured(1).toInt();
    // Finals have no bimester and store 0; otherwise the first character is the number, so "3º"
    // gives 3.
    p.bimestre = p.finais ? 0 : cboBimestre->currentText().left(1).toInt();
    p.ano = *ano;
    QVariantList achada;
    try {
        qv::Query rs = p.finais
                           ? qv::Query(*Banco, QStringLiteral("Select notNota, notFalta, Aulas, Lote From NotasFinais "
                                                              "Where Rm = ? And Disciplina = ? And notAnoLetivo = ?"),
                                       {p.rm, p.disciplina, p.ano})
                           : qv::Query(*Banco, QStringLiteral("Select notNota, notFalta, Aulas, Lote From Notas Where "
                                                              "Rm = ? And Disciplina = ? And notBimestre = ? And notAnoLetivo = ?"),
                                       {p.rm, p.disciplina, p.bimestre, p.ano});
        // Only the first matching row is read, its four columns in the order the boxes show them.
        if (rs.next())
            for (int i = 0; i < 4; ++i) achada << rs.value(i);
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        return;
    }
    // When no row is found, the frame opens whatever the answer, but only "Yes" keeps a key marked
    // new; after "No", Gravar refuses.
    if (achada.isEmpty()) {
        Resposta = quint8(MsgBox(QStringLiteral("Nota não localizada. Deseja inserir?"), qv::mb::YesNo));
        fraNotas->setEnabled(true);
        txtNota->setFocus();
        // Gravar is not enabled on this path; typing in Faltas enables it.
        if (Resposta == qv::mb::Yes) {
            MsgBox(QStringLiteral("Digite os dados da nota."), qv::mb::Information);
            p.novo = true;
            Novo = true;
            // A new row takes its batch number from what is typed, so Lote becomes editable.
            txtLote->setEnabled(true);
            m_pendente = p;
        }
        return;
    }
    cmdGrava->setEnabled(true);
    fraNotas->setEnabled(true);
    // The boxes show this row only: nothing of an earlier row stays to be written here.
    const auto mostra = [](QLineEdit *e, const QVariant &v) {
        // A null value shows as empty; numbers use a decimal comma, so 7.5 shows as "7,5", which
        // Gravar turns back into 7.5.
        e->setText(v.isNull() ? QString() : QString::number(v.toDouble()).replace(QLatin1Char('.'), QLatin1Char(',')));
    };
    mostra(txtNota, achada[0]);
    mostra(txtFaltas, achada[1]);
    mostra(txtAulas, achada[2]);
    mostra(txtLote, achada[3]);
    // Confirma stays off until the RM box changes again, so the kept key matches the row on
    // screen.
    cmdConfirma->setEnabled(false);
    m_pendente = p;
}

// Any edit to Faltas enables Gravar, which still refuses without a confirmed key.
void AlteraNotas::txtFaltas_Change() { cmdGrava->setEnabled(true); }

void AlteraNotas::limpa() {
    // Clearing a non-empty RM box fires txtRm_Change, which empties the name and disables
    // Confirma.
    for (QLineEdit *e : {txtRm, txtNota, txtFaltas, txtAulas, txtLote}) e->clear();
    lblNome->clear();
}

void AlteraNotas::cmdGrava_Click() {
    // Without a key kept by Confirma there is nothing to write.
    if (!m_pendente) {
        MsgBox(QStringLiteral("Nenhuma nota para gravar: confirme os dados do aluno."));
        return;
    }
    // Every value is checked before anything is written.
    bool ok = false;
    // A decimal comma is accepted, so "7,5" reads as 7.5; only values from 0 to 10 pass.
    const double nota = QString(txtNota->text().trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || nota < 0 || nota > 10) {
        MsgBox(QStringLiteral("Nota inválida."), qv::mb::Critical);
        return;
    }
    // An empty Aulas box is stored as null; any other text must be a whole number from 0 to 254.
    const bool semAulas = txtAulas->text().trimmed().isEmpty();
    const auto aulas = Numero::inteiro(txtAulas->text(), 0, 254);
    if (!semAulas && !aulas) {
        MsgBox(QStringLiteral("Número de aulas inválido."), qv::mb::Critical);
        return;
    }
    // Faltas is required and is capped by Aulas when Aulas is given: with 40 classes, 41 absences
    // fail. With Aulas empty the cap is 32767; an Aulas of 0 caps Faltas at 0, because the
    // optional still holds a value.
    const auto faltas = Numero::inteiro(txtFaltas->text(), 0, aulas ? *aulas : 32767);
    if (!faltas) {
        MsgBox(QStringLiteral("Faltas inválidas."), qv::mb::Critical);
        return;
    }
    // Lote may likewise be empty and stored as null; otherwise it must be from 0 to 999999999.
    const bool semLote = txtLote->text().trimmed().isEmpty();
    const auto lote = Numero::inteiro(txtLote->text(), 0, 999999999);
    if (!semLote && !lote) {
        MsgBox(QStringLiteral("Lote inválido."), qv::mb::Critical);
        return;
    }
    const Pendente &p = *m_pendente;
    const QVariant vAulas = aulas ? QVariant(*aulas) : QVariant();
    const QVariant vLote = lote ? QVariant(*lote) : QVariant();
    try {
        const QString tabela = p.finais ? QStringLiteral("NotasFinais") : QStringLiteral("Notas");
        // A new row gets its full key together with the values; a Notas row also carries the
        // bimester.
        if (p.novo) {
            if (p.finais)
                Banco->execute(QStringLiteral("Insert Into NotasFinais (Rm, Disciplina, notAnoLetivo, notNota, notFalta, "
                                              "Aulas, Lote) Values (?, ?, ?, ?, ?, ?, ?)"),
                               {p.rm, p.disciplina, p.ano, nota, *faltas, vAulas, vLote});
            else
                Banco->execute(QStringLiteral("Insert Into Notas (Rm, Disciplina, notBimestre, notAnoLetivo, notNota, "
                                              "notFalta, Aulas, Lote) Values (?, ?, ?, ?, ?, ?, ?, ?)"),
                               {p.rm, p.disciplina, p.bimestre, p.ano, nota, *faltas, vAulas, vLote});
        } else {
            // The key columns come after the set columns, so the parameters list the four values
            // first and then the key.
            QString onde = QStringLiteral(" Where Rm = ? And Disciplina = ? And notAnoLetivo = ?");
            QVariantList chave{p.rm, p.disciplina, p.ano};
            if (!p.finais) {
                onde += QStringLiteral(" And notBimestre = ?");
                chave << p.bimestre;
            }
            Banco->execute(QStringLiteral("Update ") + tabela +
                               QStringLiteral(" Set notNota = ?, notFalta = ?, Aulas = ?, Lote = ?") + onde,
                           QVariantList{nota, *faltas, vAulas, vLote} + chave);
        }
    } catch (const qv::Error &e) {
        // After a failed write, the key and the boxes are kept, so Gravar can be pressed again.
        MsgBox(e.description());
        return;
    }
    // Novo is cleared only after saving a bimester row; saving a final row leaves it as it was.
    if (!p.finais) Novo = false;
    // The form goes back to waiting for an RM; Gravar stays enabled but refuses until the next
    // confirmation.
    m_pendente.reset();
    limpa();
    txtRm->setFocus();
    fraNotas->setEnabled(false);
}
