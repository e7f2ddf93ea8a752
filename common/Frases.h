#pragma once
// Sentences and values of the papers: a name joined to its preposition with the agreeing
// article, and a text printed over as many lines as it needs rather than cut.
#include <QString>

namespace Padrao {

// A school's, class's or course's name after the preposition "de" or "em", joined with the
// article that agrees with it, as a sentence needs it: "do Colégio Pelvarindo", "na Escola Santa
// Luzia", "no 6º Ano A", "da Educação Infantil". The article is told by the name's first word
// (a noun, an ordinal, an acronym); a name that begins with its own article ("A Escola ...")
// takes that one. When the first word does not tell, the name goes after the noun `seIncerto`
// ("escola", "turma", "curso"), whose article is known: "na turma Infantil II".
QString ComArtigo(const QString &preposicao, const QString &nome, const QString &seIncerto);

// A sentence that may not fit its line: printed from row Y, column X, in lines no wider than
// `Largura` mm (broken at blanks), each `Passo` mm below the one before. Returns the number of
// lines printed.
int ImprimeQuebrado(int Y, int X, const QString &Texto, double Largura, int Passo);

// A value in a column `Largura` mm wide: on its one line when it fits there, printed smaller if
// need be (as ImprimeEm with a width); a value that still would not fit goes on in the lines
// below, `Passo` mm apart, in its own size. Returns the number of lines printed.
int ImprimeNaColuna(int Y, int X, const QString &Texto, double Largura, int Passo);

}  // namespace Padrao
