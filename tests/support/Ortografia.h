#pragma once
// The spell check of what a test met on the screen and on paper: the texts of windows, message
// boxes and print jobs go through Debian's hunspell with the pt_BR dictionary, as the sources'
// texts do in tests/scripts/test_ortografia.sh, with the same lists of accepted words and of
// words that lost their accent.
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace qvtest {

// One line per misspelled word: `"palavra" em "texto"`. Accelerators ("&") and markup are taken
// out first, and paths; every other word counts, whatever its shape (a table's name, a file's).
// Whole words of `dados` (the values the test stored: names, classes) pass; a piece of one does
// not (a value printed cut in its cell or broken across lines is checked whole, as the print
// job records it).
QStringList errosDeOrtografia(const QStringList &textos, const QSet<QString> &dados = {});

// Every text a window shows: its title, labels, buttons, frames, tool tips, menu items and tool
// buttons, list items and the headers of its grids.
QStringList textosDaJanela(QWidget *janela);

// The words of every text value stored in the database file (the test's own data).
QSet<QString> palavrasGuardadas(const QString &arquivo);

// From now on (what was kept before is forgotten) every message box and print job the seams record is kept for the check below,
// whatever a test clears meanwhile: the boxes' texts and titles, the printed texts whole (as
// asked for, where the page cut them), cancelled jobs too.
void vigiaMensagensEImpressos();

// The misspelled words of the texts kept since the last call (which forgets them); words stored
// in the database file `arquivo` (the test's own data) pass. The file is read only when some
// word fails the dictionary.
QStringList errosDoQueSeViu(const QString &arquivo = QString());

// Fails the running test with errosDoQueSeViu(arquivo), when there are any.
void confereOrtografiaDoQueSeViu(const QString &arquivo = QString());

}  // namespace qvtest
