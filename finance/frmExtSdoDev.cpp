#include "finance/frmExtSdoDev.h"

#include "common/Frases.h"
#include "common/Padrao.h"
#include "finance/Dinheiro.h"
#include "platform/windows/DisplayGrid.h"
#include "platform/windows/FormHelpers.h"
#include "platform/windows/Larguras.h"
#include "platform/printing/Printer.h"
#include "platform/database/Query.h"
#include "students/AlunoAtual.h"
#include "students/AvisoImpressora.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Padrao;

namespace {

const QString Formato = QStringLiteral(
    "    |              Descrição       |< Valor  |<     Data  |< Saldo  |<      Vencto |< Pago |<    Dt.Pagto | Vr.Pago |>");
const int LinhasDaGrade = 100;

QString dataTexto(const QVariant &v) { return v.isNull() ? QString() : qv::fullDate(v.toDate()); }

void fonteDaGrade(qv::DisplayGrid *g) {
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSizeF(10);
    f.setBold(true);
    g->setFont(f);
}

// Wider where they need it, the columns of the values: the description's 30 letters, the
// largest amount a debit takes, a date with its four-digit year.
void alargaColunas(qv::DisplayGrid *g) {
    QTableView *t = g->table();
    qv::widenColumnForCharacters(t, 1, 30);
    const qv::Money maior = qv::Money::largestStored();
    for (int c : {2, 4, 8}) qv::widenColumnForText(t, c, maior.toString());
    for (int c : {3, 5, 7}) qv::widenColumnForText(t, c, qv::fullDate(QDate(2026, 12, 28)));
    qv::widenColumnForText(t, 6, QStringLiteral("Não"));
}

// The headings and the columns' widths; amounts with their cents right-aligned, as an office
// reads a column of them.
void formataGrade(qv::DisplayGrid *g) {
    g->setFormatString(Formato);
    alargaColunas(g);
    for (int c : {2, 4, 8}) g->setColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

frmExtSdoDev::frmExtSdoDev() {
    auto *titulo = new QLabel(QStringLiteral("Demonstrativo de Débitos"), this);
    titulo->setObjectName(QStringLiteral("Label1"));
    QFont grande(QStringLiteral("Times New Roman"));
    grande.setPointSize(24);
    grande.setBold(true);
    titulo->setFont(grande);
    titulo->setAlignment(Qt::AlignCenter);
    gradcap = new qv::DisplayGrid(this);
    gradcap->setObjectName(QStringLiteral("gradcap"));
    // Columns and styles first, rows last: each cell is then styled once, not once per setting.
    gradcap->setCols(10);
    gradcap->setFixedRows(1);
    gradcap->setFixedCols(1);
    fonteDaGrade(gradcap);
    formataGrade(gradcap);
    gradcap->setRows(LinhasDaGrade);
    gradcap->setMinimumSize(qMax(twips(10335), qv::widthShowingAllColumns(gradcap->table())), twips(3285));
    imgLogo = new QLabel(this);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    cmdImprime = new QPushButton(QStringLiteral("Imprime"), this);
    cmdImprime->setObjectName(QStringLiteral("cmdImprime"));
    cmdImprime->setMinimumSize(twips(1545), twips(345));
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(imgLogo);
    baixo->addStretch();
    baixo->addWidget(cmdImprime, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(gradcap, 1);
    layout->addLayout(baixo);
    connect(cmdImprime, &QPushButton::clicked, this, &frmExtSdoDev::cmdImprime_Click);
}

bool frmExtSdoDev::formLoad() {
    AbreBanco();
    TabelaAberta = AbreTabela(rsDebitos, QStringLiteral("Debitos"), 1);
    return true;
}

bool frmExtSdoDev::formUnload() {
    if (TabelaAberta) {
        if (rsDebitos) rsDebitos->close();
        TabelaAberta = false;
    }
    return true;
}

// The window shows the table as it was when it opened.
void frmExtSdoDev::formActivate() {
    if (m_preenchido) return;
    m_preenchido = true;
    preenche();
}

void frmExtSdoDev::preenche() {
    // A missing logo leaves the picture empty; the statement is filled all the same.
    m_logo = qv::Pictures::image(QStringLiteral("logo.gif"));
    if (!m_logo.isNull()) imgLogo->setPixmap(QPixmap::fromImage(m_logo));
    bool ok = false;
    const int rm = AlunoAtual::rm(&ok);
    if (AlunoAtual::rmTexto().trimmed().isEmpty() || !ok) {
        MsgBox(QStringLiteral("Cadastro do aluno vazio."), qv::mb::Information);
        return;
    }
    if (!rsDebitos || !rsDebitos->isOpen()) return;
    qv::WaitCursor ampulheta;
    fonteDaGrade(gradcap);
    setWindowTitle(QStringLiteral(" - ") + AlunoAtual::rmTexto() + QStringLiteral(" / ") + AlunoAtual::nomeCompleto());
    TotalDevido = qv::Money();
    try {
        if (rsDebitos->recordCount() == 0) {
            MsgBox(QStringLiteral("Não há lançamento(s) no arquivo."), qv::mb::Critical);
            return;
        }
        // The grid is as the window was built with it (it fills once): its headings and styles
        // stand; the columns are widened again for the font the window shows.
        alargaColunas(gradcap);
        LinhasExtrato.clear();
        LinhaAtual = 0;
        // Only this student's rows, in the order they were entered.
        qv::Query rs(*Banco,
            QStringLiteral("Select Historico, Valor, DtLancto, Vcto, Pago, DtPagto, VrPago From Debitos Where Rm = ?"), {rm});
        while (rs.next()) {
            ++LinhaAtual;
            // The grid grows with the debits, the total row one empty row below the last.
            if (gradcap->rows() < LinhaAtual + 3) gradcap->setRows(LinhaAtual + 3);
            LinhaExtrato l;
            l.descricao = rs.value(QStringLiteral("Historico")).toString();
            const QVariant valor = rs.value(QStringLiteral("Valor"));
            l.valor = Dinheiro::de(valor);
            l.dataLancto = dataTexto(rs.value(QStringLiteral("DtLancto")));
            l.vencimento = dataTexto(rs.value(QStringLiteral("Vcto")));
            const QVariant pago = rs.value(QStringLiteral("Pago"));
            const bool quitado = !pago.isNull() && pago.toBool();
            const QString valorTexto = valor.isNull() ? QString() : l.valor.toString();
            gradcap->setTextMatrix(LinhaAtual, 1, l.descricao);
            gradcap->setTextMatrix(LinhaAtual, 2, valorTexto);
            gradcap->setTextMatrix(LinhaAtual, 3, l.dataLancto);
            gradcap->setTextMatrix(LinhaAtual, 5, l.vencimento);
            const QVariant vrPago = rs.value(QStringLiteral("VrPago"));
            if (quitado) {
                gradcap->setTextMatrix(LinhaAtual, 4, qv::Money().toString());
                gradcap->setTextMatrix(LinhaAtual, 6, QStringLiteral("Sim"));
                gradcap->setTextMatrix(LinhaAtual, 7, dataTexto(rs.value(QStringLiteral("DtPagto"))));
                gradcap->setTextMatrix(LinhaAtual, 8, vrPago.isNull() ? QString() : Dinheiro::de(vrPago).toString());
                l.saldo = qv::Money();
                l.pago = QStringLiteral("Sim");
            } else {
                gradcap->setTextMatrix(LinhaAtual, 4, valorTexto);
                gradcap->setTextMatrix(LinhaAtual, 6, QStringLiteral("Não"));
                TotalDevido = TotalDevido + l.valor;
                l.saldo = l.valor;
                l.pago = QStringLiteral("Não");
            }
            const qv::Money vp = Dinheiro::de(vrPago);
            if (vp.cents() > 0) {
                l.valorPago = vp;
                l.dataPagto = dataTexto(rs.value(QStringLiteral("DtPagto")));
            }
            LinhasExtrato.append(l);
        }
    } catch (const qv::Error &) {
        return;   // the filling ends where it stood
    }
    // One empty row after the last debit, or row 1 when none was shown.
    if (LinhaAtual > 0) ++LinhaAtual;
    gradcap->setTextMatrix(LinhaAtual + 1, 1, QStringLiteral("Total:"));
    gradcap->setTextMatrix(LinhaAtual + 1, 4, TotalDevido.toString());
    // Many large debits add up beyond the largest single amount.
    qv::widenColumnForText(gradcap->table(), 4, TotalDevido.toString());
}

void frmExtSdoDev::Cabec() {
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QStringLiteral("Times New Roman"));
    p.setFontSize(12);
    p.setFontBold(true);
    if (!m_logo.isNull()) {
        p.paintPicture(m_logo, 10, 5, -1, -1, QStringLiteral("logo.gif"));
        // The school's name goes beside the logo of the height it was laid out for.
        if (m_logo.height() == twips(870)) {
            const QString nome = NomeDaEscola();
            if (!nome.isEmpty()) ImprimeEm(5, 60, nome);
        }
    }
    ImprimeEm(42, 80, QStringLiteral("EXTRATO DE DÉBITOS"));
    p.setFontSize(11);
    // The full year is wider than the short one: printed smaller rather than past the page.
    ImprimeEm(15, 160, QStringLiteral("Emitido em : ") + qv::fullDate(qv::Clock::today()), 40);
    p.setFontSize(10);
    ImprimeEm(55, 10, QStringLiteral("Aluno(a): ") + AlunoAtual::nomeCompleto(), 109.5);
    ImprimeEm(55, 120, QStringLiteral("RM: ") + AlunoAtual::rmTexto(), 29.5);
    ImprimeEm(55, 150, QStringLiteral("Turma: ") + AlunoAtual::turma(), 50);
    p.box(10, 65, 200, 72);
    ImprimeEm(67, 12, QStringLiteral("Descrição"));
    ImprimeEm(67, 52, QStringLiteral("Valor"));
    ImprimeEm(67, 67, QStringLiteral("Dt.Débito"));
    ImprimeEm(67, 90, QStringLiteral("Saldo"));
    ImprimeEm(67, 110, QStringLiteral("Pago"));
    ImprimeEm(67, 130, QStringLiteral("Dt.Vencto"));
    ImprimeEm(67, 155, QStringLiteral("Dt.Pagto"));
    ImprimeEm(67, 175, QStringLiteral("Vr.Pago"));
    LinhaAtual = 69;
}

// Each page is a print job of its own, with the full header.
void frmExtSdoDev::imprime() {
    qv::Printer &p = qv::Printer::instance();
    Cabec();
    // Only lines of an amount above 0 print, and the printed total is theirs.
    qv::Money totalImpresso;
    for (Contador = 1; Contador <= LinhasExtrato.size() + 1; ++Contador) {
        if (LinhaAtual > 260) {
            p.endDoc();
            Cabec();
        }
        if (Contador > LinhasExtrato.size()) break;
        const LinhaExtrato &l = LinhasExtrato.at(Contador - 1);
        if (l.valor.cents() <= 0) continue;
        LinhaAtual += 4;
        // Each value in its column, up to the next one; a description too long for its column
        // goes on in the lines below it.
        const int linha = LinhaAtual;
        LinhaAtual += 4 * (ImprimeNaColuna(linha, 11, l.descricao, 40.5, 4) - 1);
        ImprimeEm(linha, 52, Dinheiro::doisDecimais(l.valor), 15.5);
        ImprimeEm(linha, 68, qv::fullDateOf(l.dataLancto), 21.5);
        ImprimeEm(linha, 90, Dinheiro::doisDecimais(l.saldo), 19.5);
        ImprimeEm(linha, 110, l.pago, 20.5);
        ImprimeEm(linha, 131, qv::fullDateOf(l.vencimento), 23.5);
        if (!l.dataPagto.isEmpty()) ImprimeEm(linha, 155, qv::fullDateOf(l.dataPagto), 22.5);
        ImprimeEm(linha, 178, Dinheiro::doisDecimais(l.valorPago), 22);
        totalImpresso = totalImpresso + l.saldo;
    }
    LinhaAtual += 8;
    Contador = 0;
    ImprimeEm(LinhaAtual, 68, QStringLiteral("Total:"));
    ImprimeEm(LinhaAtual, 90, Dinheiro::doisDecimais(totalImpresso));
    p.endDoc();
}

void frmExtSdoDev::cmdImprime_Click() {
    bool impresso = false;
    try {
        qv::WaitCursor ampulheta;
        impresso = ImprimeOuAvisa(QStringLiteral("Extrato ") + AlunoAtual::nomeCompleto(),
                                  [this] { imprime(); });
    } catch (const qv::Error &e) {
        MsgBox(e.description(), qv::mb::Critical);
        return;
    }
    if (impresso) unload();
}

QV_REGISTER_FORM(frmExtSdoDev)
