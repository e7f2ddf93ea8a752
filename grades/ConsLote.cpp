/*
 * Shows one posted batch on the window. The batch number and year typed are checked, and the
 * batch's rows are fetched from Notas, or from NotasFinais when Notas gives none. Each row is
 * drawn in millimetre columns between the yellow lines. Every 13 rows the CtrlListagem window asks
 * whether to go on, and a zero answer closes this window. The shared LinhaAtual and Contador hold
 * the drawing row and the rows drawn so far, and the drawing ends with the count.
 */
#include "grades/ConsLote.h"

#include "common/AnoLetivo.h"
#include "common/Padrao.h"
#include "grades/Caixas.h"
#include "grades/Manutencao.h"
#include "platform/windows/FormHelpers.h"
#include "platform/basics/Text.h"
#include "platform/windows/WindowDrawing.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Padrao;

QV_REGISTER_FORM(ConsLote)

namespace {

const QColor Amarelo(255, 255, 0);
const QColor AmareloClaro(255, 255, 128);
// The drawing's width in millimetres is both the window's width and the right limit of the last
// columns.
constexpr double LarguraDesenho = 209.6;   // mm

// A number as the old print statement wrote it: the sign position, the digits and a blank.
QString numero(const QVariant &v) {
    if (v.isNull()) return QString();
    const qint64 n = v.toLongLong();
    // For example, 5 becomes " 5 ", -3 becomes "-3 " and a null value becomes an empty string.
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + QLatin1Char(' ');
}

}  // namespace

ConsLote::ConsLote() {
    setWindowTitle(QStringLiteral(" - Consulta"));
    desenho = new qv::WindowDrawing(this);
    const double k = desenho->pixelsPerMm();
    // Design sizes are in millimetres, turned into pixels and rounded to the nearest pixel; at 4
    // pixels per mm, 2.1 mm gives 8.
    const auto mm = [k](double v) { return int(v * k + 0.5); };
    setFixedSize(mm(LarguraDesenho), mm(111.7));
    QPalette cores = palette();
    cores.setColor(QPalette::Window, QColor(64, 64, 64));
    cores.setColor(QPalette::WindowText, Amarelo);
    setPalette(cores);
    setAutoFillBackground(true);
    desenho->setForeColor(Amarelo);

    const auto rotulo = [&](const char *nome, const QString &texto, double x, double y, double w, double h,
                            const QString &fonte, double tamanho) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(Caixas::negrito(fonte, tamanho));
        l->setGeometry(mm(x), mm(y), mm(w), mm(h));
        return l;
    };
    rotulo("Label15", QStringLiteral("Nº do Lote:"), 2.1, 1.1, 27.3, 6.4, QStringLiteral("Times New Roman"), 15.75);
    rotulo("lblAno", QStringLiteral("Ano Letivo:"), 2.1, 9.5, 28.3, 6.4, QStringLiteral("Times New Roman"), 15.75);
    const QString calisto = QStringLiteral("Calisto MT");
    rotulo("Label9", QStringLiteral("Turma"), 88.4, 3.2, 14.3, 5.0, calisto, 12);
    rotulo("Label3", QStringLiteral("Bimestre"), 141.3, 3.2, 18.3, 5.0, calisto, 12);
    rotulo("Label4", QStringLiteral("Disciplina"), 163.0, 3.2, 21.7, 5.0, calisto, 12);
    rotulo("Label1", QStringLiteral("Aluno"), 2.6, 17.5, 13.0, 5.0, calisto, 12);
    rotulo("Label5", QStringLiteral("Nota"), 99.5, 18.0, 10.6, 5.0, calisto, 12);
    rotulo("Label6", QStringLiteral("Faltas"), 131.8, 17.5, 12.7, 5.0, calisto, 12);
    rotulo("Label8", QStringLiteral("Nº Aulas "), 159.8, 17.5, 20.1, 5.0, calisto, 12);
    rotulo("Label7", QStringLiteral("RM"), 194.2, 18.0, 8.2, 5.0, calisto, 12);
    const auto linha = [&](const char *nome, double x1, double y1, double x2, double y2, const QColor &cor) {
        auto *l = new QFrame(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, cor);
        l->setPalette(p);
        // A horizontal line has equal y values, so its height would be 0 pixels; the floor of 1
        // keeps it visible, and does the same for a vertical line's width.
        l->setGeometry(mm(x1), mm(y1), qMax(1, mm(x2) - mm(x1)), qMax(1, mm(y2) - mm(y1)));
    };
    linha("Line2", 2.1, 17.5, 208.0, 17.5, Amarelo);
    linha("Line1", 2.1, 22.8, 207.4, 22.8, Amarelo);
    linha("Line3", 95.8, 17.5, 95.8, 111.1, AmareloClaro);
    linha("Line4", 122.8, 18.0, 122.8, 111.1, AmareloClaro);
    linha("Line5", 151.9, 18.0, 151.9, 111.7, AmareloClaro);
    linha("Line6", 185.7, 18.0, 185.7, 111.7, AmareloClaro);

    const QFont caixas = Caixas::negrito(QStringLiteral("MS Sans Serif"), 12);
    txtLote = new QLineEdit(this);
    txtLote->setObjectName(QStringLiteral("txtLote"));
    txtLote->setFont(caixas);
    txtLote->setGeometry(mm(30.7), mm(1.6), mm(21.4), mm(6.6));
    cboAno = new QComboBox(this);
    cboAno->setObjectName(QStringLiteral("cboAno"));
    cboAno->setEditable(true);
    AnoLetivo::preencheLista(cboAno);
    cboAno->setFont(caixas);
    cboAno->setGeometry(mm(30.7), mm(9.0), mm(22.0), mm(7.4));
    auto *cmdConfirma = new QPushButton(QStringLiteral("&OK"), this);
    cmdConfirma->setObjectName(QStringLiteral("cmdConfirma"));
    cmdConfirma->setFont(Caixas::negrito(QStringLiteral("MS Serif"), 8.25));
    cmdConfirma->setGeometry(mm(55.0), mm(2.1), mm(10.3), mm(5.6));
    cmdConfirma->setDefault(true);
    setTabOrder(txtLote, cboAno);
    setTabOrder(cboAno, cmdConfirma);
    connect(cmdConfirma, &QPushButton::clicked, this, &ConsLote::cmdConfirma_Click);
}

void ConsLote::cmdConfirma_Click() {
    const auto busca = Caixas::loteEAno(txtLote->text(), cboAno->currentText());
    // A refused batch or year stops here, and the drawing is left as it was.
    if (!busca) return;
    const auto [lote, ano] = *busca;
    try {
        qv::WaitCursor ampulheta;
        if (!Banco || !Banco->isOpen()) AbreBanco();
        desenho->setFontSize(13);
        desenho->setFontName(QStringLiteral("Ms Serif"));
        desenho->clear();
        // The first row of values is drawn at 25 mm, below the column titles and the lines at 17.5
        // and 22.8.
        LinhaAtual = 25;
        Contador = 0;
        bool finais = false;
        QList<Manutencao::LinhaConsulta> linhas = Manutencao::consulta(*Banco, lote, ano, QStringLiteral("Notas"));
        if (linhas.isEmpty()) {
            // When the batch has no rows in Notas, the whole NotasFinais table is counted. An
            // empty table ends the query here with a message; otherwise the batch is looked up
            // there and its bimester is drawn as "Final". If NotasFinais has rows but none for
            // this batch, nothing is drawn and the count shows 0.
            if (Banco->scalar(QStringLiteral("Select Count(*) From NotasFinais")).toInt() == 0) {
                MsgBox(QStringLiteral("Não há registro(s) no arquivo."), qv::mb::Information);
                return;
            }
            finais = true;
            linhas = Manutencao::consulta(*Banco, lote, ano, QStringLiteral("NotasFinais"));
        }
        // A value drawn in its column, up to `ate` mm: long names are drawn smaller, never over
        // the next column or past the window.
        const auto emColuna = [&](double x, double y, const QString &texto, double ate) {
            desenho->setCurrentX(x);
            desenho->setCurrentY(y);
            desenho->printFitted(texto, ate - x - 1);
        };
        const auto cabecalho = [&](const Manutencao::LinhaConsulta &l, double xBimestre, double xDisciplina) {
            emColuna(xBimestre, 9, finais ? QStringLiteral("Final") : numero(l.bimestre), xDisciplina);
            const QVariant nome = Banco->scalar(QStringLiteral("Select Nome From tblDisciplinas Where discodigo = ?"),
                                                {l.disciplina});
            emColuna(xDisciplina, 9, nome.toString(), LarguraDesenho);
        };
        for (const Manutencao::LinhaConsulta &l : std::as_const(linhas)) {
            // Another line of the batch after a full screen: ask before going on.
            if (Contador > 0 && Contador % LinhasPorTela == 0) {
                qv::Forms::showModal(QStringLiteral("CtrlListagem"));
                if (Resposta == 0) {
                    unload();
                    return;
                }
                desenho->clear();
                // On later screens the header puts the bimester and subject at 152 and 169 for
                // final grades and at 145 and 159 otherwise. The first screen uses 142 and 159,
                // and 155 and 169.
                finais ? cabecalho(l, 152, 169) : cabecalho(l, 145, 159);
                LinhaAtual = 25;
            }
            ++Contador;
            if (Contador == 1) finais ? cabecalho(l, 142, 159) : cabecalho(l, 155, 169);
            // An unregistered student's row is still drawn after the message.
            if (!l.cadastrado) MsgBox(QStringLiteral("Não cadastrado!"), qv::mb::Information);
            // The class is drawn on the top line for each row, in the space up to the bimester
            // title.
            emColuna(88, 9, l.turma, 141.3);
            emColuna(5, LinhaAtual, l.nome, 95.8);
            emColuna(102, LinhaAtual, l.nota.isNull() ? QString() : qv::formatNumber(l.nota.toDouble(), QStringLiteral("0.0")), 122.8);
            emColuna(136, LinhaAtual, numero(l.faltas), 151.9);
            emColuna(165, LinhaAtual, numero(l.aulas), 185.7);
            emColuna(195, LinhaAtual, numero(l.rm), LarguraDesenho);
            // The row step is 5.5 rounded half to even: 25 gives 30.5, which rounds to 30, then
            // 35.5 rounds to 36 and 41.5 to 42. After the first row, rows are therefore 6 apart.
            LinhaAtual = qint16(qv::roundHalfEven(LinhaAtual + 5.5));
        }
        desenho->printAt(5, 105, QStringLiteral("Qtde: ") + QStringLiteral(" ") + QString::number(Contador));
    } catch (const qv::Error &e) {
        // Database errors end the query, and their description is shown in a critical message.
        MsgBox(e.description(), qv::mb::Critical);
    }
}
