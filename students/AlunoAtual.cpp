/*
 * Reads and writes the student window's controls by object name, looking the window up through
 * qv::Forms on every call, so nothing here keeps a pointer to it and a closed window just makes
 * readers return empty text, false or an invalid date. A reader tries a line edit of that name
 * before a combo box of that name. The writers change only what the window shows. abreFicha is
 * separate: it points a companion window's data control at a table of the program's database.
 */
#include "students/AlunoAtual.h"

#include "common/NomeCompleto.h"
#include "common/Numeracao.h"
#include "common/Numero.h"
#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/windows/DataControl.h"
#include "platform/windows/Forms.h"
#include "platform/basics/Text.h"
#include "students/Cadastro.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

namespace AlunoAtual {

qv::FormWindow *janela() { return qv::Forms::find(QStringLiteral("Aluno")); }

bool carregado() { return janela() != nullptr; }

QString texto(const QString &controle) {
    qv::FormWindow *w = janela();
    if (!w) return QString();
    // A line edit is tried first, so a combo box sharing its name would never be read.
    if (auto *box = w->findChild<QLineEdit *>(controle)) return box->text();
    if (auto *combo = w->findChild<QComboBox *>(controle)) return combo->currentText();
    return QString();
}

bool marcado(const QString &controle) {
    qv::FormWindow *w = janela();
    if (!w) return false;
    if (auto *b = w->findChild<QAbstractButton *>(controle)) return b->isChecked();
    return false;
}

QString rmTexto() { return texto(QStringLiteral("txtRm")); }

int rm(bool *ok) {
    // An empty optional from Numero::inteiro gives ok false and 0. For example, "12" gives 12 with
    // ok true, and "abc" gives 0 with ok false.
    const std::optional<qint32> n = Numero::inteiro(rmTexto(), 1, Numeracao::MaiorRm);
    if (ok) *ok = n.has_value();
    return n.value_or(0);
}

QString nome() { return texto(QStringLiteral("txtNomeAluno")); }
QString sobrenome() { return texto(QStringLiteral("txtSobrenomeAluno")); }
QString nomeCompleto() { return Padrao::nomeCompleto(nome(), sobrenome()); }
QString numOrdem() { return texto(QStringLiteral("txtNumOrd")); }
QString turma() { return texto(QStringLiteral("cboTurma")); }
QString natural() { return texto(QStringLiteral("txtNatural")); }
QString estado() { return texto(QStringLiteral("cboEstado")); }
QString nacionalidade() { return texto(QStringLiteral("txtNacionalAluno")); }
QString dataNascimentoTexto() { return texto(QStringLiteral("txtDtNasctoAluno")); }
QDate dataNascimento() { return qv::parseDate(dataNascimentoTexto()); }

void defineTurma(const QString &rotulo) {
    qv::FormWindow *w = janela();
    if (!w) return;
    // A missing cboTurma leaves nothing changed, as does a closed window.
    if (auto *combo = w->findChild<QComboBox *>(QStringLiteral("cboTurma")))
        Cadastro::mostraNaLista(combo, rotulo);
}

void defineNumOrdem(const QString &numero) {
    qv::FormWindow *w = janela();
    if (!w) return;
    if (auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtNumOrd")))
        qv::setBoxText(box, numero);
}

void defineTransferencia(const QString &status, const QString &data) {
    qv::FormWindow *w = janela();
    if (!w) return;
    if (auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtStatus")))
        qv::setBoxText(box, status);
    if (auto *box = w->findChild<QLineEdit *>(QStringLiteral("txtTransf"))) {
        // The box shows dates with four-digit years, as the record shows them.
        const QDate d = qv::parseDate(data);
        // A text that parses to no valid date is put in the box unchanged instead of being
        // reformatted.
        qv::setBoxText(box, d.isValid() ? qv::fullDate(d) : data);
    }
}

bool abreFicha(qv::DataControl &dados, const QString &tabela) {
    // The name, source and kind are all set before refresh, which opens the table with them; any
    // qv::Error raised on the way is shown to the user and turned into false.
    try {
        dados.setDatabaseName(qv::ProgramFolder::databasePath());
        dados.setRecordSource(tabela);
        dados.setRecordsetKind(qv::RecordsetKind::Dynaset);
        dados.refresh();
    } catch (const qv::Error &e) {
        Padrao::MsgBox(e.description());
        return false;
    }
    return true;
}

}  // namespace AlunoAtual
