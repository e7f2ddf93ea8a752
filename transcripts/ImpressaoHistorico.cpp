/*
 * Prints the two sides of the transcript, each as its own job ended by endDoc. Each side first
 * draws its blank sheet, then sets fonts and prints each value at a y and x of the sheet through
 * ImprimeEm. Each value is limited to the width that ate measures up to the next printed rule.
 * Subject rows are placed by linhaDoBloco into a Base Nacional block and a Diversificada block,
 * each with a fixed start, through the shared LinhaAtual, which the decree texts and school rows
 * also step. linhasDemais checks that a side's rows fit.
 */
#include "transcripts/ImpressaoHistorico.h"

#include "common/Padrao.h"
#include "platform/basics/Environment.h"
#include "platform/printing/Printer.h"
#include "platform/basics/Text.h"
#include "students/AlunoAtual.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <initializer_list>

using namespace Padrao;

namespace ImpressaoHistorico {

namespace {

// The room of a value printed from column x: up to the first of the sheet's rules right of it.
double ate(int x, std::initializer_list<double> regras) {
    // Takes the first rule right of x in list order; every list here is ascending, so that rule is
    // the nearest. For example, ate(55, SeriesFrente) = 113.1 - 55 - 0.5 = 57.6. With no rule
    // right of x, it returns 0.
    for (double r : regras)
        if (r > x) return r - x - 0.5;
    return 0;
}

void imprime(int y, int x, const QString &texto, double largura) {
    if (!texto.isEmpty()) ImprimeEm(y, x, texto, largura);
}

// A cell of a subject row; a grade with one decimal first.
void celula(int y, int x, const QString &texto, bool nota, double largura) {
    if (texto.isEmpty()) return;
    // Grades go through the pattern "0.0", so a typed 7 gets one decimal; other cells print as
    // typed. The result is kept in NotaFormatada before printing.
    NotaFormatada = nota ? qv::formatNumber(texto, QStringLiteral("0.0")) : texto;
    ImprimeEm(y, x, NotaFormatada, largura);
}

// The rules of the front's tables: the série columns, and those of the schools attended.
constexpr std::initializer_list<double> SeriesFrente = {113.1, 123.1, 132.9, 143.0, 152.5, 161.5, 171.3, 180.5, 189.8};
constexpr std::initializer_list<double> EscolasFrente = {51.2, 132.9, 171.5, 189.8};
// The back's grade columns.
constexpr std::initializer_list<double> ColunasVerso = {113.1, 126.0, 138.7, 151.4, 164.1, 176.8, 188.5};

// primeira* is the y of a block's first row, base and div say whether the block already has a row,
// and ultima* is the y of its last row.
struct Blocos {
    int primeiraBase, primeiraDiv;
    bool base = false, div = false;
    int ultimaBase = 0, ultimaDiv = 0;
};

// The row of a subject in its block; a row in neither block has none (it is not printed).
bool linhaDoBloco(Blocos &b, bool marcaBase, bool marcaDiv) {
    // Each later row lies 6.6 below the previous one, rounded half to even, which on whole numbers
    // is always 7: the front's base block runs 85, 92, 99 and on. When both marks are set, both
    // blocks advance, and LinhaAtual ends at the Diversificada row, where the caller prints the
    // subject.
    if (marcaBase) {
        LinhaAtual = qint16(b.base ? qv::roundHalfEven(b.ultimaBase + 6.6) : b.primeiraBase);
        b.base = true;
        b.ultimaBase = LinhaAtual;
    }
    if (marcaDiv) {
        LinhaAtual = qint16(b.div ? qv::roundHalfEven(b.ultimaDiv + 6.6) : b.primeiraDiv);
        b.div = true;
        b.ultimaDiv = LinhaAtual;
    }
    return marcaBase || marcaDiv;
}

}  // namespace

QString linhasDemais(const QList<Linha> &linhas, bool frente) {
    // Each bool adds 0 or 1, so a row marked in both blocks counts in both, and a row marked in
    // neither counts in none.
    qsizetype base = 0, div = 0;
    for (const Linha &l : linhas) {
        base += l.base;
        div += l.div;
    }
    const QString lado = frente ? QStringLiteral("A frente") : QStringLiteral("O verso");
    const auto demais = [&](const QString &bloco, const QString &coluna, qsizetype marcadas, int cabem) {
        return QStringLiteral("%1 do histórico tem %2 linhas na %3 e há %4 disciplinas marcadas nela. "
                              "Desmarque em \"%5\" as que não devem sair no histórico e imprima de novo.")
            .arg(lado).arg(cabem).arg(bloco).arg(marcadas).arg(coluna);
    };
    // Only one message is returned, and the base block is checked first; with 10 base rows, it
    // reports 9 lines and 10 subjects.
    if (base > LinhasBase) return demais(QStringLiteral("Base Nacional Comum"), QStringLiteral("Base Nacional"), base, LinhasBase);
    if (div > LinhasDiversificada)
        return demais(QStringLiteral("Parte Diversificada"), QStringLiteral("Diversificada"), div, LinhasDiversificada);
    return QString();
}

void frente(const Frente &f, QLabel *logo) {
    qv::Printer &p = qv::Printer::instance();
    const std::array<bool, 8> &decreto = f.decreto;

    const QImage imagem = qv::Pictures::image(QStringLiteral("logo.gif"));
    if (logo) {
        logo->setPixmap(QPixmap::fromImage(imagem));
        logo->hide();
    }
    if (!imagem.isNull()) p.paintPicture(imagem, 12, 0, -1, -1, QStringLiteral("logo.gif"));
    folhaFrente(decreto);

    p.setFontName(QStringLiteral("Times New Roman"));
    p.setFontSize(13);
    p.setFontBold(true);
    ImprimeEm(44, 54, AlunoAtual::nomeCompleto(), ate(54, {189.8}));
    // roundHalfEven(51.9) is 52, the same line as the state; 59.6 gives 60, the line of the birth
    // date.
    ImprimeEm(qint16(qv::roundHalfEven(51.9)), 67, AlunoAtual::natural(), ate(67, {132.9}));
    ImprimeEm(52, 152, AlunoAtual::estado(), ate(152, {189.8}));
    ImprimeEm(qint16(qv::roundHalfEven(59.6)), 52, AlunoAtual::nacionalidade(), ate(52, {133.4}));
    ImprimeEm(60, 148, qv::fullDateOf(AlunoAtual::dataNascimentoTexto()), ate(148, {189.8}));

    p.setFontName(QStringLiteral("MS Serif"));
    p.setFontSize(10);
    static const int XNota[8] = {115, 124, 134, 144, 153, 163, 172, 181};
    // Base rows start at 85 and take 7 mm each, so the ninth sits at 141 and a tenth would land on
    // 148, the first Diversificada row. Eight Diversificada rows end at 197, above the workload
    // row at 203.
    Blocos blocos{85, 148};
    for (const Linha &linha : f.linhas) {
        if (!linhaDoBloco(blocos, linha.base, linha.div)) continue;
        ImprimeEm(LinhaAtual, 55, linha.nome, ate(55, SeriesFrente));
        // Columns chosen for a decree print no grades. value(k) gives an empty string past the
        // row's cells, and celula skips empty strings.
        for (int k = 0; k < 8; ++k)
            if (!decreto[size_t(k)])
                celula(LinhaAtual, XNota[k], linha.celulas.value(k), true, ate(XNota[k], SeriesFrente));
    }

    // Decree texts run down their blanked column, one character every 2.5 mm.
    static const int XDecreto[8] = {117, 127, 137, 147, 157, 166, 175, 183};
    for (int i = 0; i < 8; ++i) {
        if (!decreto[size_t(i)]) continue;
        ColunaAtual = qint16(XDecreto[i]);
        LinhaAtual = 95;
        for (const QChar c : f.textoDecreto[size_t(i)]) {
            // A typed line break stands for a carriage return and a line feed: two steps.
            const int passos = c == QLatin1Char('\n') ? 2 : 1;
            if (c != QLatin1Char('\n') && c != QLatin1Char('\r')) ImprimeEm(LinhaAtual, ColunaAtual, QString(c));
            // Each step adds 2.5 and rounds half to even, so the text runs 95, 98, 100, 102, 104:
            // after the first step, each character lies 2 below the last. A '\r' prints nothing
            // and takes no step.
            for (int s = 0; s < passos; ++s) LinhaAtual = qint16(qv::roundHalfEven(LinhaAtual + 2.5));
        }
    }

    static const int XCarga[8] = {115, 124, 134, 144, 154, 163, 172, 181};
    for (int i = 0; i < 8; ++i) imprime(203, XCarga[i], f.carga[size_t(i)], ate(XCarga[i], SeriesFrente));

    // 223.3 rounds to 223, and each school row adds 5.8 rounded, which is 6 in whole numbers: 223,
    // 229, 235 and on.
    LinhaAtual = qint16(qv::roundHalfEven(223.3));
    for (size_t i = 0; i < 8; ++i) {
        imprime(LinhaAtual, 37, f.ano[i], ate(37, EscolasFrente));
        imprime(LinhaAtual, 53, qv::properCase(f.estabelecimento[i]), ate(53, EscolasFrente));
        imprime(LinhaAtual, 136, qv::properCase(f.municipio[i]), ate(136, EscolasFrente));
        imprime(LinhaAtual, 178, f.estado[i].toUpper(), ate(178, EscolasFrente));
        LinhaAtual = qint16(qv::roundHalfEven(LinhaAtual + 5.8));
    }
    p.endDoc();
}

void verso(const Verso &v) {
    qv::Printer &p = qv::Printer::instance();
    folhaVerso();

    p.setFontName(QStringLiteral("MS Serif"));
    p.setFontSize(9);
    p.setFontBold(true);
    const int ano = int(qv::roundHalfEven(7.5)), classe = int(qv::roundHalfEven(15.4));
    // Each value on its dotted line of the sheet.
    imprime(ano, 95, v.ano1, ate(95, {112}));
    imprime(ano, 122, v.dia, ate(122, {142}));
    imprime(ano, 150, v.mes, ate(150, {188.5}));
    imprime(classe, 28, v.turno, ate(28, {60}));
    imprime(classe, 77, v.serie1, ate(77, {92}));
    imprime(classe, 110, v.turma, ate(110, {130}));
    imprime(classe, 172, v.nChamada, ate(172, {188.5}));

    static const int XCelula[6] = {117, 130, 142, 155, 168, 179};
    // The back's base rows run from 40 by 7, with the ninth at 96. The Diversificada rows run from
    // 102, with the eighth at 151, above the totals at 159.
    Blocos blocos{40, 102};
    for (const Linha &linha : v.linhas) {
        if (!linhaDoBloco(blocos, linha.base, linha.div)) continue;
        ImprimeEm(LinhaAtual, 35, linha.nome, ate(35, ColunasVerso));
        for (int k = 0; k < 6; ++k)
            celula(LinhaAtual, XCelula[k], linha.celulas.value(k), k < 4, ate(XCelula[k], ColunasVerso));
    }
    const int totais = int(qv::roundHalfEven(158.6));
    imprime(totais, 63, v.faltas, ate(63, {113.6}));
    imprime(totais, 133, v.diasLetivos, ate(133, {188.5}));

    p.setFontName(QStringLiteral("Ms Serif"));
    p.setFontBold(false);
    for (int n = 1; n <= 3; ++n) {
        const QString &obs = v.observacoes[size_t(n - 1)];
        // Observations print as "3 - ", "4 - " and "5 - " at y 186, 192 and 198; an empty one
        // leaves its line blank.
        if (!obs.isEmpty()) ImprimeEm(186 + 6 * (n - 1), 14, QStringLiteral("%1 - ").arg(n + 2) + obs, ate(14, {188.5}));
    }

    p.setFontName(QStringLiteral("MS Serif"));
    p.setFontBold(true);
    // Each value on its rule of the certificate.
    imprime(221, 17, v.aluno, ate(17, {114.9}));
    imprime(221, 135, v.serie2, ate(135, {145}));
    imprime(228, 45, v.ano2, ate(45, {58}));
    imprime(228, 135, v.serie3, ate(135, {142}));
    imprime(228, 164, v.ensino, ate(164, {186.1}));
    ImprimeEm(239, 18, qv::fullDate(qv::Clock::today()));
    imprime(257, 74, v.caderno, ate(74, {94.5}));
    imprime(int(qv::roundHalfEven(261.5)), 65, v.num, ate(65, {94.5}));
    imprime(int(qv::roundHalfEven(265.5)), 69, qv::fullDateOf(v.data), ate(69, {94.5}));
    imprime(271, 72, v.pag, ate(72, {94.5}));
    p.endDoc();
}

}  // namespace ImpressaoHistorico
