#pragma once
// The printed report card, one layout for the class run, the single card and the preview's print:
// the header with the logo, the title and the student line; the grade table with a row per
// subject, four bimester columns and the final column; the lower part with the legend,
// observation lines, the tear-off line and the stub. Millimetres from the top-left of the page.
//
// A card that does not fit its page goes on to the next page of the same job, with the header and
// the column heads again, and the lower part after the last row.
#include <QImage>
#include <QList>
#include <QString>
#include <QVariant>

namespace LayoutBoletim {

struct Cabecalho {
    QString bimestre;   // "1º ", "2º", ... as chosen
    QString rm;
    QString nomes;      // first names and surname as the header shows them
    QString turma;      // the class label; printed from its fourth character
    QString numOrdem;
};

// One subject row: the subject, then grade and absences of bimesters 1 to 4, then the final
// grade and total absences, as printed (empty cells print nothing).
struct Linha {
    QString disciplina;
    QString celula[10];
};

// One step of the lower part: the print row moves down `avanco` mm, then `texto` is printed at
// column `x` (nothing when it is empty).
struct Passo {
    int avanco;
    int x;
    QString texto;
};

// The stub's two texts: the names ("Nome: " ...) and the class with the roll number.
struct Canhoto {
    QString nome;
    QString turma;
};
// The stub's class text: the label from its fourth character, " - Nº: " and the roll number.
QString turmaDoCanhoto(const QString &turma, const QString &numOrdem);

// The lower part of a card of the class run (the last card of the run sits 10 mm lower and signs
// with the indented caption); `resultado` is printed on a fourth-bimester card.
QList<Passo> inferiorDaTurma(bool ultimo, bool quartoBimestre, const QString &resultado,
                             const Canhoto &canhoto);
// The lower part of the single card: a fourth-bimester card has a third observation line.
QList<Passo> inferiorAvulso(bool quartoBimestre, const QString &resultado, const Canhoto &canhoto);
// The lower part of the card printed from the preview.
QList<Passo> inferiorDaPrevia(const Canhoto &canhoto);

// Prints the card on the printer's current job (it does not end the job). Printer failures go up
// as qv::Error 482.
void imprime(const Cabecalho &cabecalho, const QList<Linha> &linhas, const QList<Passo> &inferior,
             const QImage &logo);

// Formats of the cells: a grade with one decimal ("6,5"), any number as the plain conversion
// shows it ("7,5", "10", "12"); Null gives "".
QString notaComDecimal(const QVariant &v);
QString numeroSimples(const QVariant &v);

}  // namespace LayoutBoletim
