/*
 * Plans moving one class's students into a new class for a school year. formLoad fills both class
 * lists from tblTurmas and appends one extra last item to the destination list, which
 * atualizaFormandos keeps labelled for the year's graduates. Command1_Click checks the plan's
 * state through PlanoTurmas, shows the students in the grid and keeps that listing in members.
 * cmdConfirma_Click stores the kept listing and may print it through imprimeListagem, while
 * cmdLimpa_Click deletes the year's plan. "&Processar" is enabled only while a listing is held and
 * not yet stored.
 */
#include "turnover/RemTurmas.h"

#include "common/AnoLetivo.h"
#include "common/Numeracao.h"
#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"
#include "turnover/ImpressaoCorrida.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

using namespace Padrao;

namespace {

// The three titled columns are filled at grid columns 1, 2 and 3 by Command1_Click, and
// alargaNomes measures column 2.
const QString Cabecalhos = QStringLiteral("| RM  |      NOME                                                    | Nº |");

// Zero-pads to at least the given width without cutting. digitos(7, 2) gives "07", and
// digitos(123, 2) gives "123".
QString digitos(int n, int largura) { return QStringLiteral("%1").arg(n, largura, 10, QLatin1Char('0')); }

}  // namespace

RemTurmas::RemTurmas() {
    setWindowTitle(QStringLiteral(" - Remanejamento de turmas"));
    auto *fraTurmas = new QGroupBox(QStringLiteral("Turmas"), this);
    fraTurmas->setObjectName(QStringLiteral("fraTurmas"));
    auto *Label3 = new QLabel(QStringLiteral("Atual"), fraTurmas);
    Label3->setObjectName(QStringLiteral("Label3"));
    cboTurmaOrigem = new QComboBox(fraTurmas);
    cboTurmaOrigem->setObjectName(QStringLiteral("cboTurmaOrigem"));
    auto *Label1 = new QLabel(QStringLiteral("Nova"), fraTurmas);
    Label1->setObjectName(QStringLiteral("Label1"));
    cboTurmaNova = new QComboBox(fraTurmas);
    cboTurmaNova->setObjectName(QStringLiteral("cboTurmaNova"));
    for (QComboBox *c : {cboTurmaOrigem, cboTurmaNova}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setMinimumContentsLength(24);
    }
    Command1 = new QPushButton(QStringLiteral("&Montar Grade"), fraTurmas);
    Command1->setObjectName(QStringLiteral("Command1"));
    cmdConfirma = new QPushButton(QStringLiteral("&Processar"), fraTurmas);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    // Stays disabled until Command1_Click has listed at least one student.
    cmdConfirma->setEnabled(false);
    auto *quadro = new QGridLayout(fraTurmas);
    quadro->addWidget(Label3, 0, 0);
    quadro->addWidget(Label1, 0, 1);
    quadro->addWidget(cboTurmaOrigem, 1, 0);
    quadro->addWidget(cboTurmaNova, 1, 1);
    quadro->addWidget(Command1, 1, 2);
    quadro->addWidget(cmdConfirma, 1, 3);

    auto *Label2 = new QLabel(QStringLiteral("Ano Letivo"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    txtAno = new QLineEdit(this);
    txtAno->setObjectName(QStringLiteral("txtAno"));
    txtAno->setMaxLength(4);
    txtAno->setToolTip(QStringLiteral("Ano com quatro dígitos: 2004"));
    qv::widenForDigits(txtAno, 6);
    txtAno->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cmdLimpa = new QPushButton(QStringLiteral("&Limpar"), this);
    cmdLimpa->setObjectName(QStringLiteral("cmdLimpa"));
    auto *ano = new QHBoxLayout;
    ano->addWidget(Label2);
    ano->addWidget(txtAno);
    ano->addStretch();
    ano->addWidget(cmdLimpa);

    grade = new qv::DisplayGrid(this);
    grade->setObjectName(QStringLiteral("grade"));
    grade->setMinimumHeight(300);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fraTurmas);
    layout->addLayout(ano);
    layout->addWidget(grade, 1);

    setTabOrder(cboTurmaOrigem, cboTurmaNova);
    setTabOrder(cboTurmaNova, Command1);
    setTabOrder(Command1, cmdConfirma);
    setTabOrder(cmdConfirma, txtAno);
    setTabOrder(txtAno, cmdLimpa);
    connect(Command1, &QPushButton::clicked, this, &RemTurmas::Command1_Click);
    connect(cmdConfirma, &QPushButton::clicked, this, &RemTurmas::cmdConfirma_Click);
    connect(cmdLimpa, &QPushButton::clicked, this, &RemTurmas::cmdLimpa_Click);
    // Connected before formLoad sets the year, so that first change finds the destination list
    // still empty and does nothing.
    connect(txtAno, &QLineEdit::textChanged, this, &RemTurmas::atualizaFormandos);
    limpaGrade();
    // Two rows is also what Command1_Click's n + 2 gives for an empty listing.
    grade->setRows(2);
}

bool RemTurmas::formLoad() {
    txtAno->setText(QString::number(qv::Clock::today().year()));
    try {
        AbreBanco();
        // Failing to open still returns true, so the form opens with empty lists. Command1_Click
        // then refuses because no class is selected or Banco is null.
        if (!Banco) return true;
        TabelaAberta = AbreTabela(rsTurmas, QStringLiteral("tblTurmas"), 1);
        if (!TabelaAberta) return true;
        rsTurmas->setIndex(QStringLiteral("Turmas"));
        if (rsTurmas->recordCount() > 0) {
            for (rsTurmas->moveFirst(); !rsTurmas->eof(); rsTurmas->moveNext()) {
                const QVariant nome = rsTurmas->value(1);
                // Builds the label from the class code in field 0 and the name in field 1, using
                // an empty name when field 1 is null.
                const QString rotulo = RotuloTurma(rsTurmas->value(0).toInt(), nome.isNull() ? QString() : nome.toString());
                cboTurmaOrigem->addItem(rotulo);
                cboTurmaNova->addItem(rotulo);
            }
        }
    } catch (const qv::Error &e) {
        MsgBox(e.description());
        return true;
    }
    // Reached only when loading succeeded. This blank item becomes the graduates' entry that
    // atualizaFormandos relabels.
    cboTurmaNova->addItem(QString());
    atualizaFormandos();
    if (cboTurmaOrigem->count() > 0) {
        cboTurmaOrigem->setCurrentIndex(0);
        cboTurmaNova->setCurrentIndex(0);
    } else {
        // With no classes, the destination list still holds the graduates' item, but nothing is
        // selected, so Command1_Click refuses.
        cboTurmaOrigem->setCurrentIndex(-1);
        cboTurmaNova->setCurrentIndex(-1);
    }
    return true;
}

// The graduates' item names the year of the plan.
void RemTurmas::atualizaFormandos() {
    // The graduates' item is always the last index. An empty list gives -1 and nothing is
    // relabelled.
    const int ultimo = cboTurmaNova->count() - 1;
    if (ultimo < 0) return;
    const std::optional<int> ano = AnoLetivo::doTexto(txtAno->text());
    // When the year does not parse, the label is built from the raw trimmed text instead.
    cboTurmaNova->setItemText(ultimo, ano ? PlanoTurmas::rotuloFormandos(*ano)
                                          : QStringLiteral("99 - Formandos ") + txtAno->text().trimmed());
}

// The name column grows to the longest name listed, so that no name is cut.
void RemTurmas::alargaNomes() {
    // Row 0 is the header, so measuring starts at row 1. Two average character widths are added as
    // margin, and pixels are converted to millimetres. For example, 300 px + 16 at 96 dpi gives
    // 316 × 25.4 / 96 ≈ 83.6 mm. The column only ever widens.
    const QFontMetrics medida(grade->font());
    int maior = 0;
    for (int r = 1; r < grade->rows(); ++r) maior = std::max(maior, medida.horizontalAdvance(grade->textMatrix(r, 2)));
    const double mm = (maior + 2 * medida.averageCharWidth()) * 25.4 / logicalDpiX();
    if (mm > grade->colWidthMm(2)) grade->setColWidthMm(2, mm);
}

void RemTurmas::limpaGrade() {
    grade->clear();
    grade->setFormatString(Cabecalhos);
}

void RemTurmas::Command1_Click() {
    const std::optional<int> lido = AnoLetivo::lido(txtAno->text());
    // A year that cannot be read stops here with nothing changed.
    if (!lido) return;
    const int ano = *lido;
    if (cboTurmaOrigem->currentIndex() < 0 || cboTurmaNova->currentIndex() < 0 || !Banco) {
        MsgBox(QStringLiteral("Escolha a turma atual e a nova turma."), qv::mb::Critical);
        return;
    }
    const QString rotuloOrigem = cboTurmaOrigem->currentText();
    const QString rotuloDestino = cboTurmaNova->currentText();
    const int origem = CodigoDaTurma(rotuloOrigem);
    const int destino = CodigoDaTurma(rotuloDestino);
    PlanoTurmas::Grade lista;
    try {
        // An applied plan or an already moved origin class ends the run. A year without closing,
        // or a destination that already received a class, only asks for confirmation.
        const PlanoTurmas::EstadoDoPlano plano = PlanoTurmas::estado(*Banco, ano, origem, destino);
        if (plano.aplicado) {
            MsgBox(PlanoTurmas::textoJaAplicado(ano), qv::mb::Critical);
            return;
        }
        if (plano.origemPlanejada) {
            MsgBox(QStringLiteral("Turma origem já foi remanejada!"), qv::mb::Critical);
            return;
        }
        if (!plano.fechado) {
            Resposta = quint8(MsgBox(QStringLiteral("Não há fechamento do ano %1. Deseja continuar?").arg(ano), qv::mb::YesNo));
            if (Resposta == qv::mb::No) return;
        }
        if (plano.destinoPlanejado) {
            Resposta = quint8(MsgBox(QStringLiteral("Turma destino já recebeu uma turma. Deseja continuar?"), qv::mb::YesNo));
            if (Resposta == qv::mb::No) return;
        }
        lista = PlanoTurmas::montaGrade(*Banco, rotuloOrigem, ano);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }

    // A shorter list than the last one leaves none of its rows behind.
    limpaGrade();
    const int n = int(lista.listados.size());
    // Rows are only added, never removed. limpaGrade above clears the old contents.
    if (grade->rows() < n + 2) grade->setRows(n + 2);
    for (int i = 0; i < n; ++i) {
        const PlanoTurmas::Listado &l = lista.listados[i];
        grade->setTextMatrix(i + 1, 1, QString::number(l.rm));
        grade->setTextMatrix(i + 1, 2, l.nome);
        // The leading space matches the number column of the printed listing.
        grade->setTextMatrix(i + 1, 3, QLatin1Char(' ') + QString::number(l.numero));
    }
    alargaNomes();
    // The listing and the choices are kept so that "&Processar" stores exactly what was shown,
    // even if the lists or year change afterwards.
    m_lista = lista;
    m_ano = ano;
    m_origem = origem;
    m_destino = destino;
    m_rotuloOrigem = rotuloOrigem;
    m_rotuloDestino = rotuloDestino;
    // An empty listing leaves "&Processar" disabled.
    m_listado = n > 0;
    cmdConfirma->setEnabled(m_listado);
}

void RemTurmas::cmdConfirma_Click() {
    if (!m_listado || !Banco) return;
    try {
        qv::WaitCursor ampulheta;
        PlanoTurmas::gravaPlano(*Banco, m_ano, m_origem, m_destino, m_lista.listados);
    } catch (const Numeracao::Recusa &e) {
        m_listado = false;
        cmdConfirma->setEnabled(false);
        MsgBox(e.description(), qv::mb::Critical);
        return;
    } catch (const qv::Error &e) {
        MsgBox(QStringLiteral("O remanejamento da turma não foi gravado.\n") + e.description(), qv::mb::Critical);
        return;
    }
    // Stored once: a second press would store the class twice.
    m_listado = false;
    cmdConfirma->setEnabled(false);

    Resposta = quint8(MsgBox(QStringLiteral(" Imprimir Resultado do Processo? "), qv::mb::YesNo));
    if (Resposta == qv::mb::Yes) {
        try {
            qv::WaitCursor ampulheta;
            imprimeListagem();
        } catch (const qv::Error &e) {
            // An open print job is cancelled. The return skips clearing the grid and advancing the
            // origin, even though the plan is already stored.
            if (qv::Printer::instance().jobOpen()) qv::Printer::instance().killDoc();
            if (e.is(qv::err::Printer)) MsgBox(QStringLiteral("Impressora desligada."), qv::mb::Information);
            else MsgBox(e.description());
            return;
        }
        MsgBox(QStringLiteral("Fim da impressão."));
    }
    limpaGrade();
    // Moves on to the next origin class but stays put on the last one.
    if (cboTurmaOrigem->currentIndex() + 1 < cboTurmaOrigem->count())
        cboTurmaOrigem->setCurrentIndex(cboTurmaOrigem->currentIndex() + 1);
    cboTurmaOrigem->setFocus();
    MsgBox(QStringLiteral("Fim do processo."));
}

void RemTurmas::cmdLimpa_Click() {
    const std::optional<int> lido = AnoLetivo::lido(txtAno->text());
    if (!lido) return;
    const int ano = *lido;
    if (!Banco) return;
    try {
        // A non-empty text means the deletion is refused, and that text explains why.
        if (const QString recusa = PlanoTurmas::recusaDoPlano(*Banco, ano); !recusa.isEmpty()) {
            MsgBox(recusa, qv::mb::Critical);
            return;
        }
        Resposta = quint8(MsgBox(QStringLiteral("Apagar o remanejamento de %1?").arg(ano), qv::mb::YesNo));
        if (Resposta != qv::mb::Yes) return;
        PlanoTurmas::apagaPlano(*Banco, ano);
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    // The held listing belongs to the plan just deleted, so it can no longer be stored.
    if (m_ano == ano) {
        m_listado = false;
        cmdConfirma->setEnabled(false);
    }
}

// --- The listing ------------------------------------------------------------------------------

void RemTurmas::linha(int row, int column) { qv::Printer::instance().line(column, row, column + 190, row); }

// The headings at y 25 sit just above the first row, which Tit places at 30.
void RemTurmas::Cabec() {
    ImprimeEm(25, 12, QStringLiteral("Nº"));
    ImprimeEm(25, 25, QStringLiteral("Nome"));
    ImprimeEm(25, 185, QStringLiteral("RM"));
}

// Runs on the first page and after each page break, restarting rows at 30 under the class labels.
void RemTurmas::Tit() {
    ImprimeEm(1, 65, QStringLiteral("Listagem dos alunos - Novas Turmas"));
    ImprimeEm(10, 20, QStringLiteral(" Turma Antiga :> ") + m_rotuloOrigem);
    ImprimeEm(10, 100, QStringLiteral("    ==>    Nova turma   :> ") + m_rotuloDestino);
    Cabec();
    LinhaAtual = 30;
}

void RemTurmas::imprimeListagem() {
    qv::Printer &p = qv::Printer::instance();
    qv::PrintRun run(QStringLiteral("Novas turmas ") + m_rotuloOrigem);
    const auto fonte = [&](const char *nome, double tamanho) {
        p.setFontName(QString::fromLatin1(nome));
        p.setFontSize(tamanho);
        p.setFontBold(false);
    };
    // The first page's title is in 9-point Verdana, and later pages use 10-point.
    fonte("Verdana", 9);
    Contador = 0;
    Tit();
    for (const PlanoTurmas::Listado &l : m_lista.listados) {
        // Uses the same 5-unit rows and 260 limit as the body loop, but without page numbers.
        if (LinhaAtual > 260) {
            p.newPage();
            fonte("Verdana", 10);
            Tit();
        }
        fonte("Ms Serif", 10);
        // Widths stop before the next column: 14 + 10.5 ends at 24.5 before the name at 25, and 25
        // + 159.5 ends at 184.5 before the RM at 185.
        ImprimeEm(LinhaAtual, 14, QLatin1Char(' ') + QString::number(l.numero), 10.5);
        ImprimeEm(LinhaAtual, 25, l.nome, 159.5);
        ImprimeEm(LinhaAtual, 185, QString::number(l.rm), 15);
        LinhaAtual += 4;
        linha(LinhaAtual, 10);
        LinhaAtual += 1;
        ++Contador;
    }
    const QString regua = QString(90, QLatin1Char('='));
    ImprimeEm(LinhaAtual, 10, regua);
    LinhaAtual += 5;
    ImprimeEm(LinhaAtual, 14, QStringLiteral("Qtde: ") + digitos(Contador, 2));
    // A footer at or below 255 leaves too little room, so the summary starts a new page with the
    // cursor at the top left.
    if (LinhaAtual >= 255) {
        p.newPage();
        p.setCurrentY(10);
        p.setCurrentX(0);
    }
    // Running text continues from the printer's current position, starting at x 0 unless an x is
    // given.
    const auto corrida = [](const QString &texto, double x = 0) { ImpressaoCorrida::imprime(texto, x); };
    corrida(regua + QString(10, QLatin1Char(' ')));
    p.setFontUnderline(false);
    corrida(QStringLiteral("          Resultado do processo "), 80);
    corrida(QString());
    // The counts are padded to five digits: everyone processed, the listed students, and the ones
    // kept back.
    corrida(QStringLiteral("           Processados: ") + digitos(m_lista.processados, 5) +
            QStringLiteral("                Transferidos: ") + digitos(int(m_lista.listados.size()), 5) +
            QStringLiteral("                    Não Transferidos: ") + digitos(int(m_lista.naoTransferidos.size()), 5));
    corrida(regua + QString(10, QLatin1Char(' ')));
    corrida(QString(80, QLatin1Char(' ')) + QStringLiteral("Relação de Alunos não transferidos"));
    corrida(QString());
    // Each student not moved is printed on its own line, indented by 18 spaces.
    for (const QString &retido : m_lista.naoTransferidos) corrida(QString(18, QLatin1Char(' ')) + retido);
    p.endDoc();
    run.finish();
}

QV_REGISTER_FORM(RemTurmas)
