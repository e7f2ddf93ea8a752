/*
 * Turns passwords into salted PBKDF2-SHA256 records and checks typed passwords against such
 * records or against plain stored text. hash draws a fresh salt from the system generator and
 * takes the round count from iterations(). It joins prefix, rounds, salt and key with '$'. verify
 * splits those four fields back out, rederives the key with the stored rounds and salt, and
 * compares byte by byte. Both go through derive, which upper-cases the password first.
 */
#include "shell/PasswordHash.h"

#include "platform/basics/Environment.h"
#include "shell/Configuracao.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace qv::password {

namespace {
constexpr int kDefaultIterations = configuracao::kIteracoes;
// Floor for the setting: a configured 500 gives 1000 rounds.
constexpr int kMinimumIterations = 1000;
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
const QString kPrefix = QStringLiteral("pbkdf2");

// Upper-casing before UTF-8 makes "abc" and "ABC" derive the same 32-byte key.
QByteArray derive(const QString &password, const QByteArray &salt, int rounds) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                              password.toUpper().toUtf8(), salt, rounds, kKeyBytes);
}

// Compares without stopping at the first difference, so the time taken tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
}  // namespace

int iterations() {
    bool ok = false;
    int n =
        qv::Settings::value(QStringLiteral("Cadastro/Iteracoes"), kDefaultIterations).toInt(&ok);
    // An unreadable setting falls back to the default, not to the floor.
    if (!ok) return kDefaultIterations;
    return qMax(n, kMinimumIterations);
}

QString hash(const QString &password) {
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // fillRange writes whole 32-bit words: 16 bytes / 4 = 4 words fill the salt exactly.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          kSaltBytes / int(sizeof(quint32)));
    const int rounds = iterations();
    return QStringList{kPrefix, QString::number(rounds), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, rounds).toBase64())}
        .join(QLatin1Char('$'));
}

bool isHashed(const QString &stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == kPrefix;
}

bool verify(const QString &stored, const QString &typed) {
    if (!isHashed(stored)) return stored.compare(typed, Qt::CaseInsensitive) == 0;
    const QStringList parts = stored.split(QLatin1Char('$'));
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    // The stored round count is used, not the current setting, so records made under another
    // setting still verify.
    if (!ok || rounds < 1) return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // A salt that decodes empty, or a key that is not 32 bytes long, never matches.
    if (salt.isEmpty() || expected.size() != kKeyBytes) return false;
    return sameBytes(derive(typed, salt, rounds), expected);
}

}  // namespace qv::password
