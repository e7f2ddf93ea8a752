#pragma once
namespace qv {
// Qt's own texts (context menus, standard buttons, file dialogs) in Portuguese: loads and
// installs Debian's pt_BR translation of Qt (qt6-translations-l10n) once; false when it is not
// installed.
bool installQtTranslation();
// Creates the application, sets the program's title and fonts, and starts the entry window.
int runProgram(int argc, char **argv);
}
