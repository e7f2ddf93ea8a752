#pragma once
// The one-way form in which user passwords are kept: a random salt per user and PBKDF2-HMAC-SHA256
// of the password in upper case, stored as "pbkdf2$<iterations>$<salt>$<hash>" (base64).
#include <QString>

namespace qv::password {

// Iterations for new hashes: setting "Cadastro/Iteracoes", 120000 unless set.
int iterations();
// The stored form of a password (put in upper case here).
QString hash(const QString &password);
// True when the stored text is in the one-way form (otherwise it is a password as typed by an
// earlier installation).
bool isHashed(const QString &stored);
// Checks a typed password against a stored one, in any letter case. A stored password as typed
// matches when it equals the typed one without regard to letter case.
bool verify(const QString &stored, const QString &typed);

}  // namespace qv::password
