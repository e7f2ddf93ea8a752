// The blank transcript sheets, drawn on the page as the printed forms lay them out.
#include "transcripts/ImpressaoHistorico.h"

#include "common/Frases.h"
#include "common/Padrao.h"
#include "platform/printing/Printer.h"

#include <QStringList>
#include <initializer_list>

namespace ImpressaoHistorico {

namespace {

// Every word printed on the sheets uses this font.
const char *const FonteFolha = "Arial";

// A printed word of the sheet inside its cell, the font made smaller until it fits.
void palavra(const QString &texto, double x1, double y1, double x2, double y2, double pontos,
             bool negrito = false, bool centrada = true) {
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(QString::fromLatin1(FonteFolha));
    p.setFontBold(negrito);
    p.setFontUnderline(false);
    const double largura = x2 - x1 - 0.6, altura = y2 - y1;
    // Shrinks by 0.25 points until the text fits the cell's width less 0.6 and its height. It
    // stops at 4 points even if the text still overflows; for example, a 12-point heading that is
    // too wide tries 11.75, then 11.5, and so on.
    for (p.setFontSize(pontos); pontos > 4 && (p.textWidth(texto) > largura || p.textHeight(texto) > altura);)
        p.setFontSize(pontos -= 0.25);
    // Centred text starts at the cell's left plus half the spare width. Otherwise it starts 0.6 in
    // from the left, the same margin the fitting width allows for. Vertically, the text is always
    // centred.
    const double x = centrada ? x1 + (x2 - x1 - p.textWidth(texto)) / 2 : x1 + 0.6;
    p.setCurrentX(x);
    p.setCurrentY(y1 + (altura - p.textHeight(texto)) / 2);
    p.print(texto);
}

// Words one under another, centred in a cell.
void palavras(const QStringList &linhas, double x1, double y1, double x2, double y2, double pontos,
              bool negrito = false) {
    // The cell's height is split evenly; four lines between 128 and 144 each get a band of 4.
    const double passo = (y2 - y1) / linhas.size();
    for (int i = 0; i < linhas.size(); ++i)
        palavra(linhas[i], x1, y1 + i * passo, x2, y1 + (i + 1) * passo, pontos, negrito);
}

void horizontais(std::initializer_list<double> ys, double x1, double x2) {
    for (double y : ys) qv::Printer::instance().line(x1, y, x2, y);
}

void verticais(std::initializer_list<double> xs, double y1, double y2) {
    for (double x : xs) qv::Printer::instance().line(x, y1, x, y2);
}

// Nine edges bound the eight série columns: column i lies between ColunasFrente[i] and
// ColunasFrente[i+1].
const double ColunasFrente[9] = {113.1, 123.1, 132.9, 143.0, 152.5, 161.5, 171.3, 180.5, 189.8};

}  // namespace

QString linhaDoCertificado() {
    // This is also the certificate's opening sentence on the back sheet.
    return QStringLiteral("O Diretor ") + Padrao::ComArtigo(QStringLiteral("de"), Padrao::NomeDaEscola(Padrao::EscolaSemCadastro), QStringLiteral("escola")) +
           QStringLiteral(" de acordo com o artigo 24 da Lei nº 9394/96 certifica que");
}

// A true entry for série column i leaves that column without row rules, so a decree can be written
// down it.
void folhaFrente(const std::array<bool, 8> &colunasDecreto) {
    qv::Printer &p = qv::Printer::instance();
    palavra(QStringLiteral("HISTÓRICO ESCOLAR - ENSINO FUNDAMENTAL"), 55.9, 36, 151.4, 41, 12, true);

    // The student data box has three rows; its two inner verticals sit at slightly different x in
    // the middle and bottom rows.
    p.box(12.5, 42.2, 189.8, 65.5);
    horizontais({49.9, 57.6}, 12.5, 189.8);
    verticais({132.9}, 49.9, 57.6);
    verticais({133.4}, 57.6, 65.5);
    palavra(QStringLiteral("NOME DO ALUNO:"), 12.5, 42.2, 52, 49.9, 8, true, false);
    palavra(QStringLiteral("LOCAL DE NASCIMENTO:"), 12.5, 49.9, 66, 57.6, 8, true, false);
    palavra(QStringLiteral("ESTADO:"), 132.9, 49.9, 151, 57.6, 8, true, false);
    palavra(QStringLiteral("NACIONALIDADE:"), 12.5, 57.6, 51, 65.5, 8, true, false);
    palavra(QStringLiteral("DATA:"), 133.4, 57.6, 147, 65.5, 8, true, false);

    // The results table: heading, legal and block columns, série columns and subject rows.
    p.box(12.3, 67.6, 189.8, 207.9);
    palavra(QStringLiteral("RESULTADOS DOS ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL"), 12.3, 67.6, 189.8, 73.2, 9, true);
    horizontais({73.2}, 12.3, 189.8);
    verticais({31.8}, 73.2, 207.9);
    // This vertical stops at 202.6, so the workload label's cell opens from 31.8 across to the
    // grades.
    verticais({51.2}, 73.2, 202.6);
    palavras({QStringLiteral("Lei Federal"), QStringLiteral("Nº 9394/96"), QStringLiteral("Res. CNE/"),
              QStringLiteral("CEB Nº 2/98")},
             12.3, 128, 31.8, 144, 7);
    palavras({QStringLiteral("Base Nacional"), QStringLiteral("Comum")}, 31.8, 108, 51.2, 122, 7, true);
    palavras({QStringLiteral("Parte"), QStringLiteral("Diversificada")}, 31.8, 167, 51.2, 181, 7, true);
    palavra(QStringLiteral("Séries / Notas"), 113.1, 73.2, 189.8, 78.5, 8, true);
    horizontais({78.5}, 113.1, 189.8);
    // The outer edges rise to 73.2 to frame the "Séries / Notas" heading, while the inner ones
    // start under it at 78.5.
    for (int i = 0; i < 9; ++i) p.line(ColunasFrente[i], i == 0 || i == 8 ? 73.2 : 78.5, ColunasFrente[i], 207.9);
    for (int i = 0; i < 8; ++i)
        palavra(QStringLiteral("%1ª").arg(i + 1), ColunasFrente[i], 78.5, ColunasFrente[i + 1], 84.3, 8, true);
    horizontais({84.3, 202.6}, 31.8, 189.8);
    // Row rules; a decree column is left blank from the heads down to the workload row.
    for (double y : {91.2, 98.1, 104.9, 111.8, 118.7, 125.6, 132.4, 139.3, 146.2, 153.1, 160.2, 167.1, 174.5,
                     181.4, 188.5, 195.2}) {
        // The rule at 146.2 starts at 31.8, splitting the Base Nacional block from the Parte
        // Diversificada block. Every other rule starts inside the subject column.
        double inicio = y == 146.2 ? 31.8 : 51.2;
        // Rules are drawn in pieces that skip decree columns. With only column 2 set, the first
        // piece runs from 51.2 to 132.9, and inicio then becomes 143.0.
        for (int i = 0; i < 8; ++i) {
            if (!colunasDecreto[size_t(i)]) continue;
            // The > test skips a zero-length piece when decree columns are adjacent or the first
            // one is set.
            if (ColunasFrente[i] > inicio) p.line(inicio, y, ColunasFrente[i], y);
            inicio = ColunasFrente[i + 1];
        }
        // The remainder runs to the table's right edge; with column 7 set, inicio equals 189.8 and
        // nothing is drawn.
        if (inicio < ColunasFrente[8]) p.line(inicio, y, ColunasFrente[8], y);
    }
    palavra(QStringLiteral("Carga Horária Total do Curso"), 31.8, 202.6, 113.1, 207.9, 8, true);

    // The schools attended, under a double rule.
    p.box(12.3, 208.9, 189.8, 269.8);
    palavra(QStringLiteral("ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL"), 12.3, 208.9, 189.8, 216.3, 9, true);
    horizontais({216.3, 222.4, 228.2, 234.3, 240.1, 246.2, 252.0, 258.1, 263.9}, 12.3, 189.8);
    verticais({31.8, 51.2, 132.9, 171.5}, 216.3, 269.8);
    // There are six edges for five header cells, so header i lies between cabecas[i] and
    // cabecas[i+1].
    const double cabecas[] = {12.3, 31.8, 51.2, 132.9, 171.5, 189.8};
    const QStringList nomes = {"SÉRIE", "ANO", "ESTABELECIMENTO", "MUNICÍPIO", "ESTADO"};
    for (int i = 0; i < nomes.size(); ++i) palavra(nomes[i], cabecas[i], 216.3, cabecas[i + 1], 222.4, 8, true);
    const double linhas[] = {222.4, 228.2, 234.3, 240.1, 246.2, 252.0, 258.1, 263.9, 269.8};
    // The série numbers 1ª to 8ª fill the first column, one per row between consecutive linhas
    // values.
    for (int i = 0; i < 8; ++i) palavra(QStringLiteral("%1ª").arg(i + 1), 12.3, linhas[i], 31.8, linhas[i + 1], 8, true);
}

void folhaVerso() {
    qv::Printer &p = qv::Printer::instance();
    p.box(12.5, 1.1, 188.5, 7.1);
    palavra(QStringLiteral("TRANSFERÊNCIA DURANTE O ANO LETIVO"), 12.5, 1.1, 188.5, 7.1, 10, true);
    // The dotted blanks are cut from one 30-dot string, as 12, 16 or all 30 dots.
    const QString pontos(30, QLatin1Char('.'));
    palavra(QStringLiteral("Rendimento escolar do aluno no ano letivo de"), 12.5, 7.1, 94, 13.5, 8, false, false);
    // The dots' cell starts at 9.5 rather than 7.1, so they are centred lower than the label
    // beside them.
    palavra(pontos.left(12), 94, 9.5, 112, 13.5, 8, false, false);
    palavra(QStringLiteral("até"), 112, 7.1, 121, 13.5, 8, false, false);
    palavra(pontos.left(16), 121, 9.5, 142, 13.5, 8, false, false);
    palavra(QStringLiteral("de"), 142, 7.1, 149, 13.5, 8, false, false);
    palavra(pontos, 149, 9.5, 188.5, 13.5, 8, false, false);
    // Each class field has its label between x1 and x2, followed by dots from x2 to fim.
    const struct { const char *rotulo; double x1, x2, fim; } classe[] = {
        {"Turno", 12.5, 27, 60}, {"Série", 64, 76, 92}, {"Turma", 96, 109, 130}, {"Nº de chamada", 148, 171, 188.5}};
    for (const auto &c : classe) {
        palavra(QString::fromUtf8(c.rotulo), c.x1, 13.5, c.x2, 20.4, 8, false, false);
        palavra(pontos, c.x2, 16.4, c.fim, 20.4, 8, false, false);
    }

    // The grades table.
    p.box(12.3, 22.2, 188.5, 157.2);
    palavra(QStringLiteral("COMPONENTES CURRICULARES"), 31.8, 22.2, 113.1, 38.9, 9, true);
    palavra(QStringLiteral("NOTAS"), 113.1, 22.2, 164.1, 29.6, 8, true);
    palavra(QStringLiteral("5ª a 8ª Séries"), 164.1, 22.2, 188.5, 29.6, 8, true);
    horizontais({29.6}, 113.1, 188.5);
    verticais({113.1, 164.1}, 22.2, 157.2);
    // These inner columns start at 29.6, under the NOTAS and "5ª a 8ª Séries" headings, which span
    // them.
    verticais({126.0, 138.7, 151.4, 176.8}, 29.6, 157.2);
    verticais({31.8}, 38.9, 157.2);
    const double colunas[] = {113.1, 126.0, 138.7, 151.4, 164.1, 176.8, 188.5};
    const QStringList cabecas = {"1º BIM.", "2º BIM.", "3º BIM.", "4º BIM.", "FALTAS", "AULAS DADAS"};
    for (int i = 0; i < cabecas.size(); ++i) palavra(cabecas[i], colunas[i], 29.6, colunas[i + 1], 38.9, 7, true);
    horizontais({38.9, 100.8}, 12.3, 188.5);
    // The subject row rules start at 31.8, leaving the block label column whole. The rules at 38.9
    // and 100.8 cross the full width, one under the headings and one between the two blocks.
    horizontais({45.8, 52.7, 59.5, 66.7, 73.3, 80.2, 87.0, 93.9, 107.7, 114.8, 121.7, 129.1, 136.0, 143.1, 149.8},
                31.8, 188.5);
    palavras({QStringLiteral("Base Nacional"), QStringLiteral("Comum")}, 12.3, 62, 31.8, 76, 7, true);
    palavras({QStringLiteral("Parte"), QStringLiteral("Diversificada")}, 12.3, 122, 31.8, 136, 7, true);

    p.box(12.3, 157.2, 188.5, 164.0);
    // The row for séries 1 to 4 has labels only; their values are written after them.
    palavra(QStringLiteral("1ª a 4ª Séries"), 12.3, 157.2, 40, 164.0, 8, true, false);
    palavra(QStringLiteral("Faltas:"), 52.7, 157.2, 62.5, 164.0, 8, true, false);
    palavra(QStringLiteral("Dias Letivos:"), 113.6, 157.2, 132.5, 164.0, 8, true, false);

    p.box(12.3, 164.0, 188.5, 208.2);
    palavra(QStringLiteral("OBSERVAÇÕES"), 12.3, 164.8, 188.5, 168.6, 8, true);
    palavra(QStringLiteral("1 - Os resultados da avaliação são expressos em notas de 0,0 ( zero ) a 10,0 ( dez ). "
                           "A nota mínima para aprovação é 5 (Cinco )."),
            12.3, 169.6, 188.5, 174.6, 7, false, false);
    palavra(QStringLiteral("2 - Os asteriscos indicam que a promoção do aluno nos respectivos componentes "
                           "curriculares decorre apenas da apuração da assiduidade."),
            12.3, 177.3, 188.5, 183.9, 7, false, false);
    palavra(QStringLiteral("ESTE DOCUMENTO NÃO CONTÉM EMENDA NEM RASURA"), 12.3, 204.8, 188.5, 207.4, 7, true);

    p.box(12.3, 209.0, 188.5, 234.7);
    palavra(QStringLiteral("CERTIFICADO"), 12.3, 209.6, 188.5, 214.6, 9, true);
    palavra(linhaDoCertificado(), 12.3, 215.1, 150, 218.5, 7, false, false);
    // Short rules mark the blanks of the certificate to be filled in by hand.
    horizontais({218.5}, 150, 185.0);
    horizontais({224.9}, 15.2, 114.9);
    palavra(QStringLiteral("concluiu a"), 114.9, 221.5, 130, 224.9, 7, false, false);
    horizontais({224.9}, 130, 145);
    palavra(QStringLiteral("série do Ensino Fundamental"), 145, 221.5, 186, 224.9, 7, false, false);
    palavra(QStringLiteral("no ano letivo de"), 12.3, 228.3, 40, 231.8, 7, false, false);
    horizontais({231.8}, 40, 58);
    palavra(QStringLiteral(", estando apto ao prosseguimento de estudos na"), 58, 228.3, 130, 231.8, 7, false, false);
    horizontais({231.8}, 130, 142);
    palavra(QStringLiteral("série do Ensino"), 142, 228.3, 162, 231.8, 7, false, false);
    horizontais({231.8}, 162, 186.1);

    p.box(12.3, 237.3, 188.5, 249.2);
    // Each signature field is a rule with its caption centred just below.
    horizontais({242.6}, 14.1, 36.3);
    palavra(QStringLiteral("DATA"), 14.1, 243.0, 36.3, 247.6, 7, true);
    horizontais({242.6}, 50, 110);
    palavra(QStringLiteral("SECRETÁRIO REG. OU RG (CARIMBO)"), 50, 243.0, 110, 247.6, 7, true);
    horizontais({242.6}, 122, 182);
    palavra(QStringLiteral("DIRETOR REG. OU RG (CARIMBO)"), 122, 243.0, 182, 247.6, 7, true);

    // The receiving school's box.
    p.box(12.3, 250.3, 188.7, 275.7);
    palavra(QStringLiteral("RESOLUÇÃO SE Nº 25 / 81 - ARTIGO 3º Parágrafo 4º"), 12.3, 250.3, 188.7, 256.4, 8, true);
    horizontais({256.4}, 12.3, 188.7);
    // The receiving school's box splits into five columns; only the D.O.E column gets the four
    // field rows.
    verticais({37.4, 57.2, 94.5, 145.6}, 256.4, 275.7);
    horizontais({261.4, 265.6, 270.1}, 57.2, 94.5);
    palavras({QStringLiteral("Para uso da Escola"), QStringLiteral("receptora no caso de"),
              QStringLiteral("matrícula no 2º Grau")},
             12.3, 257, 37.4, 275, 6);
    palavras({QStringLiteral("D . O . E"), QStringLiteral("Suplemento")}, 37.4, 260, 57.2, 272, 7);
    const double celulas[] = {256.4, 261.4, 265.6, 270.1, 275.7};
    const QStringList campos = {"Caderno:", "Nº", "Data:", "Página:"};
    // The four captions sit in consecutive bands between the celulas edges.
    for (int i = 0; i < campos.size(); ++i) palavra(campos[i], 57.2, celulas[i], 64.5, celulas[i + 1], 7, false, false);
    palavra(QStringLiteral("Observações:"), 94.5, 256.4, 145.6, 261.4, 7, false, false);
    palavra(QStringLiteral("Assinatura"), 145.6, 256.4, 188.7, 261.4, 7, false, false);
}

}  // namespace ImpressaoHistorico
