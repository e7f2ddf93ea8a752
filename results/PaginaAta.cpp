#include "results/PaginaAta.h"

#include "common/Padrao.h"
#include "common/RotuloTurma.h"
#include "platform/printing/PrintRun.h"
#include "platform/printing/Printer.h"

#include <QStringList>
#include <algorithm>

namespace Ata {

namespace {

const QString Fonte = QStringLiteral("Ms Serif");
constexpr double MmPorPixel = 25.4 / 96;

// The X of a grid column and of the column after the last one.
int xColuna(int k) { return 59 + 13 * k; }
int xSituacaoCelula(int n) { return 61 + 13 * n; }
int xMotivo(int n) { return 81 + 13 * n; }
int yLinha(int r) { return 29 + 7 * r; }

void fonte(double tamanho, bool negrito) {
    qv::Printer &p = qv::Printer::instance();
    p.setFontName(Fonte);
    p.setFontSize(tamanho);
    p.setFontBold(negrito);
}

// Drawing inside a tile whose top-left stands at (x, y) mm, in the tile's pixels.
class Tile {
public:
    Tile(double x, double y) : m_x(x), m_y(y) {}
    void caixa(int x1, int y1, int x2, int y2) const {
        qv::Printer::instance().box(mmX(x1), mmY(y1), mmX(x2), mmY(y2));
    }
    void linha(int x1, int y1, int x2, int y2) const {
        qv::Printer::instance().line(mmX(x1), mmY(y1), mmX(x2), mmY(y2));
    }
    void texto(int x, int y, const QString &t) const {
        qv::Printer &p = qv::Printer::instance();
        p.setCurrentX(mmX(x));
        p.setCurrentY(mmY(y));
        p.print(t);
    }
    // A text kept inside `largura` pixels of the tile.
    void texto(int x, int y, const QString &t, int largura) const {
        qv::Printer &p = qv::Printer::instance();
        p.setCurrentX(mmX(x));
        p.setCurrentY(mmY(y));
        p.printFitted(t, largura * MmPorPixel);
    }

private:
    double mmX(int px) const { return m_x + px * MmPorPixel; }
    double mmY(int px) const { return m_y + px * MmPorPixel; }
    double m_x, m_y;
};

// Subject head: box, a line across its middle, the lower half parted into "P" and "F".
void cabecaDisciplina(double x, double y) {
    const Tile t(x, y);
    t.caixa(2, 3, 48, 39);
    t.linha(2, 21, 48, 21);
    t.linha(30, 21, 30, 39);
    t.texto(13, 23, QStringLiteral("P"));
    t.texto(36, 23, QStringLiteral("F"));
}

// Grade cell: a wider grade part and a narrower absences part.
void celulaNota(double x, double y) {
    const Tile t(x, y);
    t.caixa(2, 1, 48, 20);
    t.linha(31, 1, 31, 20);
}

void celulaNome(double x, double y) { Tile(x, y).caixa(2, 1, 215, 19); }
void celulaSituacao(double x, double y) { Tile(x, y).caixa(1, 1, 65, 20); }
void celulaRodape(double x, double y) { Tile(x, y).caixa(2, 1, 48, 19); }
void celulaMotivo(double x, double y, int largura) { Tile(x, y).caixa(0, 0, largura - 1, 19); }

// The "Motivo" column is 65 pixels wide; with many subjects it would reach past the page, so it
// ends at the page's edge instead.
int larguraMotivo(int n) {
    const double resta = qv::Printer::printableSize(qv::Orientation::Landscape).width() - xMotivo(n);
    return std::min(65, int(resta / MmPorPixel));
}

// A head: a box with a bold word inside; the row font comes back afterwards.
void cabecaComTexto(const Tile &t, int xTexto, const QString &texto) {
    qv::Printer::instance().setFontBold(true);
    t.texto(xTexto, 4, texto);
    qv::Printer::instance().setFontBold(false);
}

void cabecaSituacao(double x, double y) {
    const Tile t(x, y);
    t.caixa(1, 1, 65, 20);
    cabecaComTexto(t, 14, QStringLiteral("Situação"));
}

// Along the picture's edges, 66 x 20 pixels.
void cabecaMotivo(double x, double y, int largura) {
    const Tile t(x, y);
    t.caixa(0, 0, largura, 19);
    qv::Printer::instance().setFontBold(true);
    const int xTexto = std::clamp(largura - 48, 1, 17);
    t.texto(xTexto, 4, QStringLiteral("Motivo"), largura - xTexto - 1);
    qv::Printer::instance().setFontBold(false);
}

// A value inside its cell of the line at row y: on one line when it fits there in a size no
// smaller than printFitted goes; otherwise over two or more lines of a smaller size that the
// cell's height holds, so that no name or outcome is cut.
void textoNaCelula(int y, int x, const QString &texto, double largura) {
    qv::Printer &p = qv::Printer::instance();
    const double pedido = p.fontSize();
    const double menor = std::max(6.0, pedido * 0.6);
    p.setFontSize(menor);
    const bool cabe = p.textWidth(texto) <= largura + 1e-6;
    p.setFontSize(pedido);
    if (cabe) {
        Padrao::ImprimeEm(y, x, texto, largura);
        return;
    }
    // The cell stands from 1 to 20 pixels below the line's row less one millimetre.
    const double topo = y - 1 + 1 * MmPorPixel, altura = 19 * MmPorPixel;
    double tamanho = menor;
    QStringList linhas;
    for (;; tamanho -= 0.25) {
        p.setFontSize(tamanho);
        linhas = p.wrapped(texto, largura);
        if (linhas.size() * p.textHeight() <= altura + 1e-6 || tamanho <= 3) break;
    }
    for (int i = 0; i < linhas.size(); ++i) {
        p.setCurrentX(x);
        p.setCurrentY(topo + i * p.textHeight());
        p.print(linhas[i], texto);
    }
    p.setFontSize(pedido);
}

class Impressao {
public:
    explicit Impressao(const Cabecalho &c) : m_c(c), m_n(c.colunas.QtdeColunas) {}

    void Cabec() const {
        qv::Printer &p = qv::Printer::instance();
        fonte(10, true);
        if (!m_c.logo.isNull())
            p.paintPicture(m_c.logo, 5, 0, -1, -1, QStringLiteral("logo.gif"));
        if (m_c.tipo == Tipo::Bimestral)
            Padrao::ImprimeEm(10, 115, QStringLiteral("* * Ata Bimestral * *"));
        else
            Padrao::ImprimeEm(10, 100, QStringLiteral(" ** Ata de resultados finais **"));
        fonte(7, false);
        for (int k = 0; k < m_n; ++k) {
            const int codigo = m_c.colunas.ColDisciplina[k];
            cabecaDisciplina(xColuna(k), 18);
            // A subject missing from the register heads as its code alone.
            Padrao::ImprimeEm(20, 61 + 13 * k,
                              QStringLiteral("%1-").arg(codigo, 2, 10, QLatin1Char('0')) +
                                  m_c.nomesResumidos.value(codigo));
        }
        cabecaSituacao(xSituacaoCelula(m_n), 23);
        if (m_c.tipo == Tipo::Final) cabecaMotivo(xMotivo(m_n), 24, larguraMotivo(m_n));
        for (int r = 0; r < LinhasPorPagina; ++r) {
            celulaNome(0, yLinha(r));
            for (int k = 0; k < m_n; ++k) celulaNota(xColuna(k), yLinha(r));
            celulaSituacao(xSituacaoCelula(m_n), yLinha(r));
            if (m_c.tipo == Tipo::Final) celulaMotivo(xMotivo(m_n), yLinha(r), larguraMotivo(m_n));
        }
        for (int y : {169, 176}) {
            celulaNome(0, y);
            for (int k = 0; k < m_n; ++k) celulaRodape(xColuna(k), y);
        }
    }

    void linha(int r, const Linha &l) const {
        fonte(7, false);
        const int y = 30 + 7 * r;
        // Each value inside its cell of the grid (cells measured in the grid's pixels).
        textoNaCelula(y, 2, l.texto, 215 * MmPorPixel - 2.5);
        const int xSit = xSituacao(m_c.tipo, m_n);
        textoNaCelula(y, xSit, l.situacao, xSituacaoCelula(m_n) + 65 * MmPorPixel - xSit - 0.3);
        for (const Celula &c : l.celulas) {
            const int x = xColuna(c.coluna);
            Padrao::ImprimeEm(y, x + 2, c.nota, 31 * MmPorPixel - 2.3);
            Padrao::ImprimeEm(y, x + 9, c.falta, 48 * MmPorPixel - 9.3);
        }
    }

    // The footer: the bimester minutes mark a page that a further page follows with bold
    // values and a shorter label; the final minutes print every page alike.
    void rodape(bool ultima) const {
        const bool bimestral = m_c.tipo == Tipo::Bimestral;
        const bool negrito = bimestral && !ultima;
        fonte(7, negrito);
        QString carga = QStringLiteral("Total de aulas dadas........:");
        if (bimestral)
            carga = ultima ? QStringLiteral("Carga horária...................:")
                           : QStringLiteral("Carga horária...............:");
        Padrao::ImprimeEm(170, 5, carga);
        Padrao::ImprimeEm(177, 5, QStringLiteral("Número do Lote..............:"));
        for (int k = 0; k < m_n; ++k) {
            Padrao::ImprimeEm(170, xRodape(k),
                              QStringLiteral("%1").arg(m_c.colunas.ColAulas[k], 2, 10, QLatin1Char('0')));
            Padrao::ImprimeEm(177, xRodape(k),
                              QStringLiteral("%1").arg(m_c.colunas.ColLote[k], 3, 10, QLatin1Char('0')));
        }
        qv::Printer::instance().setFontBold(true);
        Padrao::ImprimeEm(185, 2, QStringLiteral("Turma: ") + m_c.turma);
        QString legenda = QStringLiteral("P=Pontos        F=Faltas                            Ano: ") + m_c.ano;
        if (bimestral) legenda += QStringLiteral("        Bimestre: ") + m_c.bimestre;
        Padrao::ImprimeEm(185, 60, legenda);
    }

private:
    const Cabecalho &m_c;
    const int m_n;
};

}  // namespace

int Colunas::coluna(int disciplina) const {
    for (int k = 0; k < QtdeColunas; ++k)
        if (ColDisciplina[k] == disciplina) return k;
    return -1;
}

bool Colunas::abre(int disciplina, qint32 aulas, qint32 lote) {
    if (QtdeColunas >= MaxColunas) return false;
    ColDisciplina[QtdeColunas] = qint16(disciplina);
    ColAulas[QtdeColunas] = aulas;
    ColLote[QtdeColunas] = lote;
    ++QtdeColunas;
    return true;
}

int xSituacao(Tipo tipo, int qtdeColunas) {
    static const int bimestral[MaxColunas] = {76, 89, 102, 115, 128, 141, 154, 166,
                                             179, 195, 207, 219, 232, 245, 258};
    static const int final[MaxColunas] = {76, 89, 102, 115, 128, 141, 154, 166,
                                         180, 193, 206, 219, 232, 245, 258};
    const int n = qBound(1, qtdeColunas, MaxColunas);
    return (tipo == Tipo::Bimestral ? bimestral : final)[n - 1];
}

int xRodape(int coluna) { return coluna == 8 ? 166 : 63 + 13 * coluna; }

void imprime(const Cabecalho &cabecalho, const QList<Linha> &linhas) {
    qv::Printer &p = qv::Printer::instance();
    const Impressao pagina(cabecalho);
    // Its PDF named after the minutes and their class: "ata-final-5a-serie-a-2026-…".
    const QString turma = NomeDaTurma(cabecalho.turma);
    const QString titulo = cabecalho.tipo == Tipo::Final
                               ? QStringLiteral("Ata final %1 %2").arg(turma, cabecalho.ano)
                               : QStringLiteral("Ata do %1 bimestre %2 %3").arg(cabecalho.bimestre.trimmed(), turma, cabecalho.ano);
    try {
        qv::PrintRun run(titulo);
        p.setOrientation(qv::Orientation::Landscape);
        fonte(7, false);
        pagina.Cabec();
        int naPagina = 0;
        for (const Linha &l : linhas) {
            if (naPagina == LinhasPorPagina) {
                pagina.rodape(false);
                p.newPage();
                pagina.Cabec();
                naPagina = 0;
            }
            pagina.linha(naPagina++, l);
        }
        pagina.rodape(true);
        p.endDoc();
        run.finish();
    } catch (...) {
        // Nothing of a failed job comes out later.
        if (p.jobOpen()) p.killDoc();
        throw;
    }
}

}  // namespace Ata
