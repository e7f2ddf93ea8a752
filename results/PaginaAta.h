#pragma once
// The landscape page both class minutes print on: logo and title, a row of subject heads, a grid
// of 20 student lines with up to 15 subject columns (grade "P" and absences "F") and a status
// column, and a footer of classes given and batch numbers per column, the class and a legend.
// The grid's cells are drawn as boxes and dividers where the old tiles stood, each tile's
// outlines placed at its pixel positions (96 pixels an inch) from the tile's origin in mm.
//
// Positions are whole millimetres from the top-left of the printable page.
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <array>

namespace Ata {

constexpr int MaxColunas = 15;
constexpr int LinhasPorPagina = 20;

// The subject columns of one run: slot k holds the subject, the classes given and the batch
// number of the grade row that opened the column.
struct Colunas {
    std::array<qint16, MaxColunas> ColDisciplina{};
    std::array<qint32, MaxColunas> ColAulas{};
    std::array<qint32, MaxColunas> ColLote{};
    int QtdeColunas = 0;

    // The slot of a subject, or -1.
    int coluna(int disciplina) const;
    // Opens a column for a subject not seen yet. False when the 15 slots are taken.
    bool abre(int disciplina, qint32 aulas, qint32 lote);
};

enum class Tipo { Bimestral, Final };

// One grade cell of a line: the column and the texts of its P and F parts.
struct Celula {
    int coluna = 0;
    QString nota;
    QString falta;
};

// One student line: "01 - Caio Reis", the cells, the word of the last column.
struct Linha {
    QString texto;
    QList<Celula> celulas;
    QString situacao;
};

struct Cabecalho {
    Tipo tipo = Tipo::Bimestral;
    Colunas colunas;
    QHash<int, QString> nomesResumidos;   // subject code -> short name
    QImage logo;                          // null: no logo
    QString turma;                        // the class label
    QString ano;
    QString bimestre;                     // as shown in its picker (bimester minutes)
};

// X of the text in the last column by the number of columns (1 to 15).
int xSituacao(Tipo tipo, int qtdeColunas);
// X of both footer values of column k (0 to 14).
int xRodape(int coluna);

// Prints the whole job: pages of 20 lines, each page header, grid, lines and footer. Printer
// failures are thrown as qv::Error (err::Printer) with the job cancelled.
void imprime(const Cabecalho &cabecalho, const QList<Linha> &linhas);

}  // namespace Ata
