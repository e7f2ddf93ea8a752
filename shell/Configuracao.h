#pragma once
// The installation's settings file, quorvantis.ini beside the program: its default values and
// the file written with them on the first start.
#include <QString>

namespace configuracao {

// What typed as name and password at the login arms the registration of a new user.
inline const QString kCodigoCadastro = QStringLiteral("6402");
inline const QString kFraseCadastro = QStringLiteral("Lume Cravo");
// Rounds of the password hash.
constexpr int kIteracoes = 120000;

// Writes quorvantis.ini with every setting at its default, explained, when the program folder
// has none; an existing file is never touched. Returns whether it wrote one.
bool escrevePadroes();

}  // namespace configuracao
