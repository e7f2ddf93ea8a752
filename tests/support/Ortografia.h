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

// One line per misspelled word: `"palavra" em "texto"`. Accelerators ("&") are taken out first;
// program names inside a text (txtNome, quorvantis.mdb) and names it cites between quotes
// ('Indice') are not words; words of `dados` (the
// values the test stored: names, classes) pass.
QStringList errosDeOrtografia(const QStringList &textos, const QSet<QString> &dados = {});

// Every text a window shows: its title, labels, buttons, frames, tool tips, menu items and tool
// buttons, list items and the headers of its grids.
QStringList textosDaJanela(QWidget *janela);

// The words of every text value stored in the database file (the test's own data).
QSet<QString> palavrasGuardadas(const QString &arquivo);

}  // namespace qvtest
