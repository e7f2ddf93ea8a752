/*
 * Lays out report cards on the shared printer: a heading with logo and student line, a ruled table
 * with one row per subject, and a lower part of legend, observation lines and tear-off stub,
 * listed as steps (Passo). imprime splits the rows over pages, repeating the heading on each one,
 * and prints the lower part only after the last page's rows. The file-level Y1 is the last
 * horizontal rule, so the verticals drawn by quadra and quadra2 reach down to it; Cabec resets it,
 * and LinhaAtual from Padrao is the y at which text is written. notaComDecimal and numeroSimples
 * turn grades into cell text.
 */
#include "reportcards/LayoutBoletim.h"

#include "common/Padrao.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"

#include <algorithm>
#include <cmath>

using Padrao::ImprimeEm;
using Padrao::LinhaAtual;

namespace LayoutBoletim {

namespace {

const QString kFonte = QStringLiteral("MS Sans Serif");
// Columns of a subject row: the subject, four bimesters (grade, absences), the final column.
constexpr int kColunas[10] = {50, 67, 85, 102, 118, 133, 152, 167, 183, 193};
constexpr int kCabecTabela = 61;   // the rule under the column heads
constexpr int kPasso = 8;          // height of a subject row

const QString kLegenda = QStringLiteral(
    "Legendas: MB=Média bimestral    -    FB=Faltas no bimestre    -    MF=Média Final    -   TF=Total faltas");
const QString kAssinatura = QStringLiteral("Assinatura do pai ou responsável");

// The last rule drawn; the verticals run down to it.
int Y1 = 45;

qv::Printer &impressora() { return qv::Printer::instance(); }

// Every text size change goes through here, so name, size and weight are always set together.
void fonte(double tamanho, bool negrito) {
    qv::Printer &p = impressora();
    p.setFontName(kFonte);
    p.setFontSize(tamanho);
    p.setFontBold(negrito);
}

// Steps with empty text only move LinhaAtual down and print nothing.
void imprimeSe(int y, int x, const QString &texto) {
    if (!texto.isEmpty()) ImprimeEm(y, x, texto);
}

// Moves Y1 down one row height before drawing the full-width rule; the first call after Cabec
// moves it from 45 to 53.
void linha() {
    Y1 += kPasso;
    impressora().line(200, Y1, 0, Y1);
}

void impLogo(const QImage &logo) {
    if (!logo.isNull()) impressora().paintPicture(logo, 0, 1, -1, -1, QStringLiteral("logo.gif"));
}

// LinhaAtual goes 10 for the logo, 22 for the title and 37 for the student line, and ends at 63
// for the first subject row.
void Cabec(const Cabecalho &c, const QImage &logo) {
    fonte(12, true);
    Y1 = 45;
    LinhaAtual = 10;
    impLogo(logo);
    LinhaAtual += 12;
    ImprimeEm(LinhaAtual, 72, QStringLiteral("Boletim escolar - ") + c.bimestre + QStringLiteral(" bimestre"));
    LinhaAtual += 15;
    fonte(10, true);
    ImprimeEm(LinhaAtual, 5, QStringLiteral("RM: "));
    ImprimeEm(LinhaAtual, 30, QStringLiteral("Nome: "));
    impressora().setFontBold(false);
    if (!c.rm.isEmpty()) ImprimeEm(LinhaAtual, 15, c.rm, 14.5);
    if (!c.nomes.isEmpty()) ImprimeEm(LinhaAtual, 44, c.nomes, 110.5);
    // Drops the first three characters of the class, the same text turmaDoCanhoto builds for the
    // stub.
    ImprimeEm(LinhaAtual, 155, c.turma.mid(3) + QStringLiteral(" - Nº: ") + c.numOrdem, 45);
    linha();
    LinhaAtual = 63;
}

// The bimester heads start at 50, 85, 118 and 152, which are the grade columns of kColunas; the
// box runs from x 45 to 178 and down to Y1.
void quadra() {
    fonte(10, true);
    const int bimestres[4] = {50, 85, 118, 152};
    for (int k = 0; k < 4; ++k)
        ImprimeEm(48, bimestres[k], QStringLiteral("%1º Bimestre").arg(k + 1));
    ImprimeEm(55, 12, QStringLiteral("Disciplina"));
    for (int x : bimestres) ImprimeEm(55, x, QStringLiteral("MB      FB"));
    ImprimeEm(55, 183, QStringLiteral("MF   TF"));
    qv::Printer &p = impressora();
    p.line(178, 45, 45, 45);
    p.line(45, 45, 45, Y1);
    p.line(178, 45, 178, Y1);
}

// The outer verticals start at 52.7, below the bimester heads; the inner ones at 78, 112 and 145
// part the bimesters.
void quadra2() {
    qv::Printer &p = impressora();
    p.line(0, 52.7, 0, Y1);
    for (int x : {78, 112, 145}) p.line(x, 45, x, Y1);
    p.line(200, 52.7, 200, Y1);
}

// The room of a value printed from column x of a row: up to the next column or rule.
double largura(int x) {
    static const int limites[] = {45, 50, 67, 78, 85, 102, 112, 118, 133, 145, 152, 167, 178, 183, 193, 200};
    // Uses the first boundary right of x, less half a unit: x 67 gets 78 - 67 - 0.5 = 10.5, the
    // subject at x 3 gets 41.5, and x 193 gets 6.5.
    for (int limite : limites)
        if (limite > x) return limite - x - 0.5;
    return 200 - x;
}

void imprimeCelula(int y, int x, const QString &texto) {
    if (!texto.isEmpty()) ImprimeEm(y, x, texto, largura(x));
}

void imprimeLinha(const Linha &l) {
    imprimeCelula(LinhaAtual, 3, l.disciplina);
    for (int i = 0; i < 10; ++i) imprimeCelula(LinhaAtual, kColunas[i], l.celula[i]);
}

// How far below the last subject row the lower part reaches, its last text included.
double alturaInferior(const QList<Passo> &inferior) {
    double altura = 0;
    for (const Passo &p : inferior) altura += p.avanco;
    // Sets the bold size-10 font as a side effect, so the text height measured is that of the
    // lower part's text.
    fonte(10, true);
    return altura + impressora().textHeight();
}

}  // namespace

QString turmaDoCanhoto(const QString &turma, const QString &numOrdem) {
    return turma.mid(3) + QStringLiteral(" - Nº: ") + numOrdem;
}

namespace {
// The steps every lower part ends with, from the tear-off line down.
QList<Passo> canhoto(const Canhoto &c, int avancoCanhoto, bool recuada) {
    // The name and class share a line, since the class step advances 0; the signature caption sits
    // 5 below the rule at x 68 with four spaces when recuada, otherwise at x 72.
    return {{15, 2, QString(200, QLatin1Char('-'))},
            {avancoCanhoto, 10, c.nome},
            {0, 130, c.turma},
            {25, 68, QString(38, QLatin1Char('_'))},
            recuada ? Passo{5, 68, QStringLiteral("    ") + kAssinatura} : Passo{5, 72, kAssinatura}};
}
const QString kObservacoes = QStringLiteral("Observações: ") + QString(89, QLatin1Char('_'));
const QString kSegundaLinha = QLatin1Char(' ') + QString(102, QLatin1Char('_'));
// The year's outcome with its caption, so a family reads what it is; nothing without one.
QString resultadoFinal(const QString &resultado) {
    // A blank result gives empty text, which imprimeSe then skips.
    return resultado.trimmed().isEmpty() ? QString() : QStringLiteral("Resultado final: ") + resultado.trimmed();
}
}  // namespace

QList<Passo> inferiorDaTurma(bool ultimo, bool quartoBimestre, const QString &resultado,
                             const Canhoto &c) {
    // The observations step advances 0, so it prints on the line the preceding spacer reached.
    QList<Passo> out{{5, 0, kLegenda}};
    if (ultimo) out.append({10, 0, QString()});
    if (quartoBimestre) out << Passo{9, 5, resultadoFinal(resultado)} << Passo{4, 0, QString()};
    else out.append({10, 0, QString()});
    out << Passo{0, 5, kObservacoes} << Passo{10, 5, kSegundaLinha};
    return out + canhoto(c, 10, ultimo);
}

QList<Passo> inferiorAvulso(bool quartoBimestre, const QString &resultado, const Canhoto &c) {
    // A single card always has the spacer after the legend, and in the fourth bimester gets one
    // more writing line.
    QList<Passo> out{{5, 1, kLegenda}, {10, 0, QString()}};
    if (quartoBimestre) out << Passo{9, 5, resultadoFinal(resultado)} << Passo{4, 0, QString()};
    else out.append({10, 0, QString()});
    out << Passo{0, 5, kObservacoes} << Passo{10, 5, kSegundaLinha};
    if (quartoBimestre) out.append({15, 5, kSegundaLinha});
    return out + canhoto(c, 10, true);
}

QList<Passo> inferiorDaPrevia(const Canhoto &c) {
    QList<Passo> out{{5, 0, kLegenda}, {10, 5, kObservacoes}, {5, 5, kSegundaLinha}};
    return out + canhoto(c, 10, true);
}

void imprime(const Cabecalho &cabecalho, const QList<Linha> &linhas, const QList<Passo> &inferior,
             const QImage &logo) {
    const double altura = qv::Printer::printableSize(qv::Orientation::Portrait).height();
    // Rows a page holds: with the lower part after them, and without it.
    const int cabeNaUltima = int(std::floor((altura - 63 - alturaInferior(inferior)) / kPasso));
    const int cabe = std::max(1, int(std::floor((altura - kCabecTabela) / kPasso)));

    qsizetype feitas = 0;
    for (bool primeira = true;; primeira = false) {
        if (!primeira) impressora().newPage();
        Cabec(cabecalho, logo);
        const qsizetype restantes = linhas.size() - feitas;
        // A negative fit counts as none, so the page becomes the last only when at most one row
        // remains.
        const bool ultima = restantes <= std::max(cabeNaUltima, 0) || restantes <= 1;
        // A page that is not the last keeps back at least one row. With 20 rows and the numbers
        // above, the first page prints 19 and the second prints 1 with the lower part; with 30
        // rows it prints 27, then 3.
        const qsizetype nestaPagina = ultima ? restantes : std::min<qsizetype>(cabe, restantes - 1);
        for (qsizetype i = 0; i < nestaPagina; ++i) {
            // The rule drawn after each row lies 2 above its text: the first, at 61, is the one
            // under the column heads, over the row printed at 63.
            imprimeLinha(linhas[feitas + i]);
            LinhaAtual += kPasso;
            linha();
        }
        feitas += nestaPagina;
        // Closes the last row; the heads and verticals come after the rows so they reach the final
        // Y1.
        linha();
        quadra();
        quadra2();
        if (ultima) break;
    }
    // The lower part follows the last page's rows only, each step moving LinhaAtual by its
    // advance.
    for (const Passo &p : inferior) {
        LinhaAtual += p.avanco;
        imprimeSe(LinhaAtual, p.x, p.texto);
    }
}

QString notaComDecimal(const QVariant &v) {
    // A null grade gives an empty cell, which imprimeCelula skips.
    return v.isNull() ? QString() : qv::formatNumber(v.toDouble(), QStringLiteral("0.0"));
}

QString numeroSimples(const QVariant &v) {
    if (v.isNull()) return QString();
    // Grades are single precision: seven significant digits show them as typed.
    QString t = QString::number(v.toDouble(), 'g', 7);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace LayoutBoletim
