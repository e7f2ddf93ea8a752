#include "registers/Turmas.h"

#include "common/RotuloTurma.h"
#include "platform/windows/FormHelpers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Padrao;

namespace {
const QString Livre = QStringLiteral("Livre");
}

Turmas::Turmas()
{
    setObjectName(QStringLiteral("Turmas"));
    setWindowTitle(QStringLiteral(" - Cadastro de turmas"));

    txtCod = caixa(QStringLiteral("txtCod"), 2);
    txtCod->setReadOnly(true);
    txtNome = caixa(QStringLiteral("txtNome"), 20);
    cboPeriodo = new QComboBox(this);
    cboPeriodo->setObjectName(QStringLiteral("cboPeriodo"));
    cboPeriodo->addItems({QStringLiteral("Manhã"), QStringLiteral("Tarde"), QStringLiteral("Noite")});
    cboPeriodo->setCurrentIndex(-1);
    txtUltNum = caixa(QStringLiteral("txtUltNum"), 2);
    txtUltNum->setToolTip(QStringLiteral("Último número de ordem na turma"));
    aceitaSoDigitos(txtUltNum);

    liga(txtCod, QStringLiteral("TurCodigo")).readOnly();
    liga(txtNome, QStringLiteral("TurNome"))
        .caption(QStringLiteral("Turma"))
        .toColumn([](const QVariant &v) { return QVariant(qv::properCase(v.toString())); })
        .rewriteConverted();
    liga(cboPeriodo, QStringLiteral("TurPeriodo"))
        .caption(QStringLiteral("Período"))
        .toControl([](QWidget *w, const QVariant &v) {
            // A period the list does not hold leaves the list as it is.
            auto *lista = static_cast<QComboBox *>(w);
            const int i = lista->findText(v.toString());
            if (i >= 0 || v.toString().isEmpty()) lista->setCurrentIndex(i);
        });
    // An emptied box keeps the stored number.
    liga(txtUltNum, QStringLiteral("UltNum")).caption(QStringLiteral("Últ.Num")).empty(qv::EmptyBox::KeepStored);

    auto *dados = new QGridLayout;
    dados->addWidget(new QLabel(QStringLiteral("Código"), this), 0, 0);
    dados->addWidget(txtCod, 1, 0);
    dados->addWidget(new QLabel(QStringLiteral("Turma"), this), 0, 1);
    dados->addWidget(txtNome, 1, 1);
    dados->addWidget(new QLabel(QStringLiteral("Período"), this), 0, 2);
    dados->addWidget(cboPeriodo, 1, 2);
    dados->addWidget(new QLabel(QStringLiteral("Últ.Num"), this), 0, 3);
    dados->addWidget(txtUltNum, 1, 3);

    auto *fraDisciplina = new QGroupBox(QStringLiteral("Disciplinas "), this);
    fraDisciplina->setObjectName(QStringLiteral("fraDisciplina"));
    auto *grade = new QGridLayout(fraDisciplina);
    for (int k = 0; k < Vagas; ++k) {
        lblDisc[k] = new QLabel(Livre, fraDisciplina);
        lblDisc[k]->setObjectName(QStringLiteral("lblDisc_%1").arg(k));
        txtDisc[k] = new QLineEdit(fraDisciplina);
        txtDisc[k]->setObjectName(QStringLiteral("txtDisc_%1").arg(k));
        txtDisc[k]->setMaxLength(2);
        aceitaSoDigitos(txtDisc[k]);
        const int linha = (k % 6) * 2, coluna = k / 6;
        grade->addWidget(lblDisc[k], linha, coluna);
        grade->addWidget(txtDisc[k], linha + 1, coluna);
    }

    QHBoxLayout *botoes = botoesPadrao(QStringLiteral("&Nova "));

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(dados);
    tudo->addWidget(fraDisciplina);
    tudo->addLayout(botoes);

    setTabOrder(txtNome, cboPeriodo);
    setTabOrder(cboPeriodo, txtUltNum);
    ligaPadrao();
}

bool Turmas::formLoad()
{
    try {
        AbreBanco();
        if (!Banco) return false;
        if (!AbreTabela(rsCarga, QStringLiteral("Carga"), 1)) return false;
        rsCarga->setIndex(QStringLiteral("Carga"));
        TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
        TabelaAberta = AbreTabela(rsDisciplinas, QStringLiteral("tblDisciplinas"), 1);
        if (!TabelaAberta || !rsTurmas || !rsTurmas->isOpen()) return false;
        if (rsTurmas->recordCount() > 0) rsTurmas->moveFirst();
        Flag = false;
        NovaTurma = false;
        mostraAtual();
    } catch (const qv::Error &e) {
        MsgBoxFalha(QStringLiteral("Não foi possível abrir o cadastro de turmas."), e);
        return false;
    }
    return true;
}

void Turmas::formActivate()
{
    protege([this] {
        for (QLabel *l : lblDisc) l->setText(Livre);
        if (rsDisciplinas && rsDisciplinas->isOpen() && rsDisciplinas->recordCount() > 0) {
            rsDisciplinas->moveFirst();
            for (int k = 0; k < Vagas && !rsDisciplinas->eof(); ++k) {
                const QVariant curto = rsDisciplinas->value(QStringLiteral("disNomeResumido"));
                lblDisc[k]->setText(curto.isNull() ? QString() : curto.toString());
                rsDisciplinas->moveNext();
            }
        }
        // An addition in progress keeps its boxes.
        if (!NovaTurma && !semRegistroAtual()) mostra();
    });
}

int Turmas::vagasUsadas() const
{
    if (!rsDisciplinas || !rsDisciplinas->isOpen()) return 0;
    return qMin(rsDisciplinas->recordCount(), int(Vagas));
}

void Turmas::mostra()
{
    RegisterWindow::mostra();
    lixo();
}

void Turmas::lixo()
{
    m_cargaMostrada.fill(QString());
    if (txtCod->text().isEmpty()) return;
    const int codigo = txtCod->text().toInt();
    for (int k = 0; k < vagasUsadas(); ++k) {
        rsCarga->seek(QStringLiteral("="), {codigo, lblDisc[k]->text()});
        if (rsCarga->noMatch()) {
            txtDisc[k]->setText(QStringLiteral("0"));
        } else {
            const QVariant carga = rsCarga->value(QStringLiteral("Carga"));
            txtDisc[k]->setText(carga.isNull() ? QString() : carga.toString());
        }
        m_cargaMostrada[k] = txtDisc[k]->text();
    }
}

bool Turmas::GravaCarga()
{
    m_cargaGravada.clear();
    if (txtCod->text().isEmpty() || !rsCarga) return false;
    m_cargaGravada = gravaCargaDe(txtCod->text().toInt(), false);
    return !m_cargaGravada.isEmpty();
}

bool Turmas::gravaComCarga()
{
    if (NovaTurma) return Grava();
    // An empty table shows nothing, so there is nothing to save.
    if (semRegistroAtual()) return true;
    // The workloads were typed over what was read with the class: they are stored with its row,
    // all or nothing, and not at all when a restore replaced the rows since they were shown.
    try {
        dados().submitWith(*Banco, [this] { return GravaCarga(); });
    } catch (const qv::Error &e) {
        // The class is read again as stored now, so what the user types next has a base.
        if (e.is(qv::err::ReplacedByRestore)) mostraAtual();
        throw;
    }
    for (int k : std::as_const(m_cargaGravada)) m_cargaMostrada[k] = txtDisc[k]->text();
    return true;
}

QList<int> Turmas::gravaCargaDe(int codigo, bool turmaNova)
{
    QList<int> gravadas;
    for (int k = 0; k < vagasUsadas(); ++k) {
        const QString disciplina = lblDisc[k]->text();
        const QVariant carga = numeroDaCaixa(txtDisc[k]);
        rsCarga->seek(QStringLiteral("="), {codigo, disciplina});
        if (!rsCarga->noMatch()) {
            // Only a workload the user changed is written, so another running copy's stays.
            if (carga.isNull() || txtDisc[k]->text() == m_cargaMostrada[k]) continue;
            rsCarga->edit();
            rsCarga->setValue(QStringLiteral("Carga"), carga);
        } else {
            // A new class gets rows only for the workloads typed.
            if (turmaNova && carga.isNull()) continue;
            rsCarga->addNew();
            rsCarga->setValue(QStringLiteral("CodTur"), codigo);
            rsCarga->setValue(QStringLiteral("Disciplina"), disciplina);
            if (!carga.isNull()) rsCarga->setValue(QStringLiteral("Carga"), carga);
        }
        try {
            rsCarga->update();
        } catch (const qv::Error &) {
            if (rsCarga->editing()) rsCarga->cancelUpdate();
            throw;
        }
        gravadas.append(k);
    }
    return gravadas;
}

int Turmas::maiorCodigo() const
{
    // The last code in the order of the index "Turmas"; 0 without classes.
    return Banco->scalar(QStringLiteral("Select Max(TurCodigo) From tblTurmas")).toInt();
}

void Turmas::recusaCodigoReservado()
{
    MsgBox(QStringLiteral("Limite de turmas atingido: o código 99 é reservado para \"99 - "
                          "Transferidos\" e \"99 - Formandos\". Nenhuma turma foi incluída."),
           qv::mb::Critical);
}

bool Turmas::podeIncluir()
{
    if (maiorCodigo() + 1 >= CodigoTurmaReservado) {
        recusaCodigoReservado();
        return false;
    }
    return true;
}

bool Turmas::Grava()
{
    if (!NovaTurma) return gravaRegistro();

    bool reservado = false;
    // The class and the workloads typed for it are stored together: the database gives the
    // code the workload rows need.
    try {
        Banco->transaction([&] {
            dados().submitNew();
            const int codigo = rsTurmas->value(QStringLiteral("TurCodigo")).toInt();
            // One at or past the reserved code would break the labels.
            if (codigo >= CodigoTurmaReservado) {
                rsTurmas->remove();
                reservado = true;
                return;
            }
            gravaCargaDe(codigo, true);
        });
    } catch (const qv::Error &) {
        // Rolled back: the addition stays open with everything typed, for another try.
        dados().release();
        txtCod->clear();
        try {
            dados().addNew(qv::DataControl::NewRow::KeepControls);
        } catch (const qv::Error &) {
            // The save's own failure is the one told; the next save says the addition is gone.
        }
        throw;
    }
    if (reservado) {
        if (rsTurmas->recordCount() > 0) rsTurmas->moveFirst();
        recusaCodigoReservado();
    }
    unload();
    return true;
}

bool Turmas::salvaAntesDeMover() { return gravaComCarga(); }

void Turmas::aoIncluir() { txtNome->setFocus(); }

bool Turmas::formUnload()
{
    protege([this] {
        if (!NovaTurma) {
            gravaComCarga();
        } else {
            descartaInclusao();
        }
    });
    NovaTurma = false;
    return true;
}

QV_REGISTER_FORM(Turmas)
