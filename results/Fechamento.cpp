/*
 * Closes a school year. The window reads the year, counts its final grades and asks before going
 * on when some lack a tally word. It then calls fecha, which counts each student's recovery words
 * and rewrites that year's Situacao rows in one transaction. The window closes only after a
 * successful run.
 */
#include "results/Fechamento.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "platform/windows/FormHelpers.h"
#include "platform/database/Query.h"
#include "results/CaixaComRotulo.h"

#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProgressBar>
#include <QPushButton>

using namespace Padrao;

namespace FechamentoAno {

namespace {

// More recoveries than this hold the student back; exactly this many send him to recovery.
constexpr int LimiteRecuperacoes = 3;

// A Null word is not recovery; otherwise surrounding spaces and letter case are ignored, so "
// recuperação " counts.
bool emRecuperacao(const QVariant &palavra) {
    return !palavra.isNull() &&
           palavra.toString().trimmed().compare(QStringLiteral("Recuperação"), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Worked cases: 4 recoveries give Reprovado and 3 give Recuperação, both with reason "Nota"; 0 to
// 2 give Aprovado with a Null reason.
Desfecho desfecho(int recuperacoes) {
    if (recuperacoes > LimiteRecuperacoes) return {QStringLiteral("Reprovado"), QStringLiteral("Nota")};
    if (recuperacoes == LimiteRecuperacoes) return {QStringLiteral("Recuperação"), QStringLiteral("Nota")};
    return {QStringLiteral("Aprovado"), QVariant()};
}

int notasDoAno(qv::Database &db, int ano) {
    return db.scalar(QStringLiteral("Select Count(*) From NotasFinais Where notAnoLetivo = ?"), {ano})
        .toInt();
}

int notasSemApuracao(qv::Database &db, int ano) {
    return db.scalar(QStringLiteral("Select Count(*) From NotasFinais Where notAnoLetivo = ? "
                                    "And (Situacao Is Null Or Trim(Situacao) = '')"),
                     {ano})
        .toInt();
}

int fecha(qv::Database &db, int ano, const std::function<void(int)> &progresso) {
    int escritas = 0;
    db.transaction([&] {
        escritas = 0;
        // The year's old outcomes go first, so a rerun replaces them instead of adding to them;
        // rows of other years are untouched.
        db.execute(QStringLiteral("Delete From Situacao Where Ano = ?"), {ano});
        // One pass over the table in stored order: much faster than walking the student index
        // across every year; the students are put in order here.
        QMap<int, int> recuperacoes;
        qv::Query rs(db, QStringLiteral("Select Rm, Situacao From NotasFinais Where notAnoLetivo = ? And Rm Is Not Null"),
                     {ano});
        int lidas = 0;
        while (rs.next()) {
            // operator[] creates a 0 entry on a student's first grade, so a student with no
            // recovery still gets an Aprovado row, and the rows are added in ascending RM.
            int &n = recuperacoes[rs.value(0).toInt()];
            if (emRecuperacao(rs.value(1))) ++n;
            // Called once per grade row, with 1, 2, 3 and so on.
            if (progresso) progresso(++lidas);
        }
        qv::RecordsetPtr situacao = db.openRecordset(QStringLiteral("Situacao"), qv::RecordsetKind::Table);
        for (auto r = recuperacoes.cbegin(); r != recuperacoes.cend(); ++r) {
            const Desfecho d = desfecho(r.value());
            situacao->addNew();
            // Fields are set by position (RM, year, outcome, reason), so the Situacao table's
            // columns must stand in this order.
            situacao->setValue(0, r.key());
            situacao->setValue(1, ano);
            situacao->setValue(2, d.situacao);
            situacao->setValue(3, d.motivo);
            situacao->update();
            ++escritas;
        }
        situacao->close();
    });
    return escritas;
}

}  // namespace FechamentoAno

Fechamento::Fechamento() {
    setObjectName(QStringLiteral("Fechamento"));
    setWindowTitle(QStringLiteral(" - Fechamento geral das notas"));
    setFixedSize(twips(4200), twips(2000));

    txtAno = caixaComRotulo(this, QStringLiteral("txtAno"), QStringLiteral("Ano Letivo"), 16, 14, 80);

    cmdConfirma = new QPushButton(QStringLiteral("Confirma"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setGeometry(twips(4200) - 136, 32, 120, 30);
    cmdConfirma->setDefault(true);
    connect(cmdConfirma, &QPushButton::clicked, this, &Fechamento::cmdConfirma_Click);

    barra = new QProgressBar(this);
    barra->setObjectName(QStringLiteral("barra"));
    barra->setGeometry(16, 84, twips(4200) - 32, 20);
    barra->setTextVisible(false);
}

bool Fechamento::formLoad() {
    // The other windows' connection stays open: the closing works on the same one.
    if (!Banco || !Banco->isOpen()) AbreBanco();
    // Reuses an open connection; the result tells whether one is open after the attempt.
    return Banco && Banco->isOpen();
}

void Fechamento::cmdConfirma_Click() {
    const std::optional<int> ano = AnoLetivo::lido(txtAno->text());
    if (!ano) return;
    int total = 0;
    try {
        total = FechamentoAno::notasDoAno(*Banco, *ano);
        if (total == 0) {
            MsgBox(QStringLiteral("Não há registro(s) no arquivo."));
            return;
        }
        // Any answer but Yes leaves the year as it was.
        if (FechamentoAno::notasSemApuracao(*Banco, *ano) > 0 &&
            MsgBox(QStringLiteral("Há notas finais de %1 sem apuração. Deseja continuar?").arg(*ano),
                   qv::mb::YesNo | qv::mb::Question) != qv::mb::Yes)
            return;
        barra->setRange(1, total + 10);
        barra->setValue(1);
        qv::WaitCursor ampulheta;
        // The bar moves in hundredths: setting it for each of thousands of grades costs more than
        // reading them.
        const int passo = qMax(1, total / 100);
        // Worked example: 2500 grades give a range of 1 to 2510 and a step of 25, so the bar moves
        // every 25th row; under 100 grades the step is 1.
        int lidas = 0;
        FechamentoAno::fecha(*Banco, *ano, [this, passo, &lidas](int n) {
            lidas = n;
            if (n % passo == 0) barra->setValue(1 + n);
        });
        // Sets the last count, which the step may have skipped: with step 25, a run of 2510 rows
        // last drew at 2500.
        barra->setValue(1 + lidas);
    } catch (const qv::Error &) {
        // fecha runs in one transaction, so a failure leaves Situacao unchanged; the bar goes back
        // to its start and the window stays open.
        barra->setValue(1);
        MsgBox(QStringLiteral("Erro no fechamento: nada foi alterado."), qv::mb::Critical);
        return;
    }
    unload();
}

QV_REGISTER_FORM(Fechamento)
