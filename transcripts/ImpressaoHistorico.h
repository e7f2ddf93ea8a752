#pragma once
// The transcript's two printed sides, each a print job of its own, over the blank sheet drawn as
// lines, boxes and its printed words: the front with what the front entry window hands over, the
// back with what the back entry window hands over. Printer failures are raised (qv::Error,
// err::Printer).
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QLabel;

namespace ImpressaoHistorico {

// A subject row as its entry window shows it: its name, its blocks, its boxes left to right.
struct Linha {
    QString nome;
    bool base = false;
    bool div = false;
    QStringList celulas;
};

// The front: a row's boxes are the grades of the 1ª to 8ª série; each array is indexed by série.
struct Frente {
    QList<Linha> linhas;
    std::array<bool, 8> decreto{};          // the column carries a decree text instead of grades
    std::array<QString, 8> textoDecreto;
    std::array<QString, 8> carga;
    std::array<QString, 8> ano;
    std::array<QString, 8> estabelecimento;
    std::array<QString, 8> municipio;
    std::array<QString, 8> estado;
};

// The back: a row's boxes are the four bimesters' grades, the absences and the classes given.
struct Verso {
    QList<Linha> linhas;
    QString ano1, dia, mes, turno, serie1, turma, nChamada;
    QString faltas, diasLetivos;
    QString aluno, serie2, ano2, serie3, ensino;
    QString caderno, num, data, pag;
    std::array<QString, 3> observacoes;     // observation lines 3 to 5
};

// The subject rows each block of the sheet's table holds, on either side: the Base Nacional
// Comum 9, the Parte Diversificada 8. A row marked in both blocks takes a row of each.
inline constexpr int LinhasBase = 9;
inline constexpr int LinhasDiversificada = 8;

// Why a side cannot be printed: a block with more subjects marked than it has rows, which would
// print over the rows below it. Empty when every subject has its row.
QString linhasDemais(const QList<Linha> &linhas, bool frente);

// `logo` receives the school's logo and is hidden.
void frente(const Frente &f, QLabel *logo);
void verso(const Verso &v);

// The blank sheets; a decree column of the front has neither row rules nor grades.
void folhaFrente(const std::array<bool, 8> &colunasDecreto);
void folhaVerso();

// The certificate's first line, with the school's name from its record.
QString linhaDoCertificado();
}  // namespace ImpressaoHistorico
