/*
 * Edits one student's planned destination class. Leaving the RM box looks up the student's plan
 * row, fills in the name, order number and destination, and locks the RM box. Leaving the
 * destination box checks the code against the plan and turns the save on or off. Saving writes the
 * new destination and resets the form for the next student. m_ano is the shared state: it is
 * nonzero only while a student is shown, and every handler tests it. The checks run from focus-out
 * events caught in eventFilter, not from signals.
 */
#include "turnover/LotesNTurmas.h"

#include "common/Numeracao.h"
#include "common/Numero.h"
#include "common/Padrao.h"
#include "turnover/PlanoTurmas.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

using namespace Padrao;

namespace {

// RMs from 1 to Numeracao::MaiorRm are accepted; any other value, or text that is not a number,
// gives nothing.
std::optional<int> rmDigitado(const QLineEdit *caixa) { return Numero::inteiro(caixa->text(), 1, Numeracao::MaiorRm); }
// Class codes from 0 to 255 are accepted.
std::optional<int> turmaDigitada(const QLineEdit *caixa) { return Numero::inteiro(caixa->text(), 0, 255); }

const QString RmInvalido = QStringLiteral("RM inválido.");
const QString TurmaInvalida = QStringLiteral("Código de turma inválido.");

}  // namespace

LotesNTurmas::LotesNTurmas() {
    setWindowTitle(QStringLiteral(" - Lote de novas turmas"));
    auto *Label1 = new QLabel(QStringLiteral("Manutenção"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont grande = Label1->font();
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    Label1->setFont(grande);

    auto *Frame1 = new QGroupBox(QStringLiteral("Dados do aluno"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    const auto rotulo = [Frame1](const QString &texto, const QString &nome) {
        auto *l = new QLabel(texto, Frame1);
        l->setObjectName(nome);
        return l;
    };
    // Display-only boxes are read-only and take no focus, so tabbing passes over the name and
    // order number.
    const auto caixa = [Frame1](const QString &nome, int largura, bool soMostra) {
        auto *c = new QLineEdit(Frame1);
        c->setObjectName(nome);
        qv::widenForCharacters(c, largura);
        if (soMostra) {
            c->setReadOnly(true);
            c->setFocusPolicy(Qt::NoFocus);
        }
        return c;
    };
    txtRm = caixa(QStringLiteral("txtRm"), 6, false);
    // At most five digits, in a box six characters wide.
    txtRm->setMaxLength(5);
    txtNome = caixa(QStringLiteral("txtNome"), 46, true);
    txtTurma = caixa(QStringLiteral("txtTurma"), 4, false);
    txtTurma->setMaxLength(3);
    lblTurma = new QLabel(Frame1);
    lblTurma->setObjectName(QStringLiteral("lblTurma"));
    lblTurma->setMinimumWidth(160);
    txtNOrdem = caixa(QStringLiteral("txtNOrdem"), 4, true);

    auto *grade = new QGridLayout(Frame1);
    grade->addWidget(rotulo(QStringLiteral("RM"), QStringLiteral("Label2")), 0, 0);
    grade->addWidget(txtRm, 0, 1, Qt::AlignLeft);
    grade->addWidget(rotulo(QStringLiteral("Nome"), QStringLiteral("Label3")), 1, 0);
    grade->addWidget(txtNome, 1, 1, 1, 2);
    grade->addWidget(rotulo(QStringLiteral("Destino"), QStringLiteral("Label4")), 2, 0);
    grade->addWidget(txtTurma, 2, 1, Qt::AlignLeft);
    grade->addWidget(lblTurma, 2, 2);
    grade->addWidget(rotulo(QStringLiteral("Nº Ordem"), QStringLiteral("Label5")), 3, 0);
    grade->addWidget(txtNOrdem, 3, 1, Qt::AlignLeft);

    Command1 = new QPushButton(QStringLiteral("&Gravar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 0, Qt::AlignHCenter);
    layout->addWidget(Frame1);
    layout->addWidget(Command1, 0, Qt::AlignRight);

    // Tab order runs RM, destination, save.
    setTabOrder(txtRm, txtTurma);
    setTabOrder(txtTurma, Command1);
    // The filter turns leaving these two boxes into their lost-focus checks.
    txtRm->installEventFilter(this);
    txtTurma->installEventFilter(this);
    qv::enableEnterAsTab(this);
    connect(Command1, &QPushButton::clicked, this, &LotesNTurmas::Command1_Click);
    // A refused destination made the save unavailable, and with the number box locked the
    // destination box was the only place left: a changed destination opens the way out again,
    // and leaving the box checks it anew.
    connect(txtTurma, &QLineEdit::textEdited, this, [this] {
        if (m_ano) Command1->setEnabled(true);
    });
}

// Opens the database if needed and starts with no student shown.
bool LotesNTurmas::formLoad() {
    if (!Banco || !Banco->isOpen()) AbreBanco();
    limpa();
    return true;
}

bool LotesNTurmas::eventFilter(QObject *watched, QEvent *event) {
    // Tab or Enter in the destination box with nowhere to go (the save unavailable) checks the
    // destination again, as leaving the box would.
    if (watched == txtTurma && event->type() == QEvent::KeyPress && m_ano && !Command1->isEnabled()) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The key is consumed, so the focus stays in the box after the check.
            txtTurma_LostFocus();
            return true;
        }
    }
    // Leaving the box for another control, not the window losing the focus to a message.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason) {
            // The RM check runs only while its box is enabled, which is before a student is locked
            // in.
            if (watched == txtRm && txtRm->isEnabled()) txtRm_LostFocus();
            else if (watched == txtTurma) txtTurma_LostFocus();
        }
    }
    return qv::FormWindow::eventFilter(watched, event);
}

// Clears the shown student and zeroes m_ano. It leaves the RM box's text and enabled state alone,
// so callers handle those themselves.
void LotesNTurmas::limpa() {
    txtNome->clear();
    txtNOrdem->clear();
    txtTurma->clear();
    lblTurma->clear();
    m_ano = 0;
}

void LotesNTurmas::txtRm_LostFocus() {
    // A blank RM, or no database, leaves everything as it is.
    if (txtRm->text().trimmed().isEmpty() || !Banco) return;
    const std::optional<int> rm = rmDigitado(txtRm);
    // An invalid RM clears what was shown and sends the focus back to the box.
    if (!rm) {
        limpa();
        MsgBox(RmInvalido, qv::mb::Critical);
        txtRm->setFocus();
        return;
    }
    try {
        const std::optional<PlanoTurmas::LinhaPlano> linha = PlanoTurmas::linhaDoAluno(*Banco, *rm);
        if (!linha) {
            limpa();
            MsgBox(QStringLiteral("Aluno não localizado."));
            txtRm->setFocus();
            return;
        }
        // The fields are filled before the destination's name is checked, so they stay visible
        // even when the class is not found.
        txtNOrdem->setText(QString::number(linha->numOrdem));
        txtNome->setText(linha->nome);
        txtTurma->setText(QString::number(linha->destino));
        m_ano = linha->ano;
        const std::optional<QString> nome = PlanoTurmas::nomeDoDestino(*Banco, linha->destino, linha->ano);
        if (!nome) {
            MsgBox(QStringLiteral("Turma não cadastrada!"), qv::mb::Critical);
            // Zeroing m_ano makes the destination check and the save refuse this student; the RM
            // box stays enabled for another RM.
            m_ano = 0;
            return;
        }
        lblTurma->setText(*nome);
        txtRm->setEnabled(false);   // the student stays until a save completes
        txtTurma->setFocus();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void LotesNTurmas::txtTurma_LostFocus() {
    // With no student shown there is nothing to check.
    if (!m_ano || !Banco) return;
    // The save is turned on first; each refusal below turns it off again.
    Command1->setEnabled(true);
    int destino = 0;
    try {
        if (!txtTurma->text().trimmed().isEmpty()) {
            const std::optional<int> digitado = turmaDigitada(txtTurma);
            if (!digitado) {
                Command1->setEnabled(false);
                MsgBox(TurmaInvalida, qv::mb::Critical);
                return;
            }
            destino = *digitado;
            // A typed code must be a planned destination for the student's year before its name is
            // looked up.
            if (!PlanoTurmas::destinoPlanejado(*Banco, m_ano, destino)) {
                Command1->setEnabled(false);
                MsgBox(QStringLiteral("Não há Turma com este código, já remanejada."), qv::mb::Critical);
                return;
            }
        } else {
            // A blank box falls back to the student's current planned destination, or -1 when the
            // plan row cannot be found again.
            const std::optional<PlanoTurmas::LinhaPlano> linha = PlanoTurmas::linhaDoAluno(*Banco, rmDigitado(txtRm).value_or(0));
            destino = linha ? linha->destino : -1;
        }
        const std::optional<QString> nome = PlanoTurmas::nomeDoDestino(*Banco, destino, m_ano);
        if (!nome) {
            Command1->setEnabled(false);
            MsgBox(QStringLiteral("Turma não localizada. Tente novamente."), qv::mb::Critical);
            return;
        }
        lblTurma->setText(*nome);
        // repaint draws the name at once, before the focus moves to the save.
        lblTurma->repaint();
        Command1->setEnabled(true);
        Command1->setFocus();
    } catch (const qv::Error &e) {
        MsgBox(e.description());
    }
}

void LotesNTurmas::Command1_Click() {
    const std::optional<int> rm = rmDigitado(txtRm);
    // Saving needs a shown student and a locked RM box, meaning one that passed txtRm_LostFocus;
    // otherwise it reports an invalid RM.
    if (!m_ano || !rm || txtRm->isEnabled()) {
        MsgBox(RmInvalido, qv::mb::Critical);
        return;
    }
    // The destination is read from the box again here; it is not checked against the plan a second
    // time.
    const std::optional<int> destino = turmaDigitada(txtTurma);
    if (!destino) {
        MsgBox(TurmaInvalida, qv::mb::Critical);
        return;
    }
    if (!Banco) return;
    try {
        PlanoTurmas::mudaDestino(*Banco, *rm, m_ano, *destino);
    } catch (const qv::Error &e) {
        // On failure the student stays shown and locked, ready for another try.
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    MsgBox(QStringLiteral("Aluno remanejado."));
    // After a save the form returns to its starting state, with the RM box unlocked, empty and
    // focused.
    limpa();
    txtRm->setEnabled(true);
    txtRm->clear();
    txtRm->setFocus();
}

QV_REGISTER_FORM(LotesNTurmas)
