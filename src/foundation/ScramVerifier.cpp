/*
 * Checks a password against a stored SCRAM verifier by deriving the keys again with the verifier's
 * own salt and iteration count. The text is taken apart and validated before the costly derivation
 * starts, and any malformed part ends in false. Nothing is kept between calls.
 */
#include "foundation/ScramVerifier.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QPasswordDigestor>
#include <QStringList>

namespace {
// Takes the key first, as the SCRAM formulas do, while Qt's function wants the message first;
// swapping them would give wrong keys without an error.
QByteArray hmac(const QByteArray& key, const QByteArray& message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}
} // namespace

bool ScramVerifier::matches(const QString& verifier, const QString& password) {
    // SCRAM-SHA-256$4096:c2FsdA==$StoredKey:ServerKey
    const QStringList parts = verifier.split(QLatin1Char('$'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("SCRAM-SHA-256"))
        return false;
    const QStringList salting = parts.at(1).split(QLatin1Char(':'));
    const QStringList keys = parts.at(2).split(QLatin1Char(':'));
    if (salting.size() != 2 || keys.size() != 2)
        return false;
    bool ok = false;
    const int iterations = salting.at(0).toInt(&ok);
    // The upper limit keeps a damaged count from holding the program in the derivation for a very
    // long time.
    if (!ok || iterations < 1 || iterations > 10000000)
        return false;
    const auto decode = [](const QString& text, QByteArray* out) {
        auto r = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                QByteArray::AbortOnBase64DecodingErrors);
        *out = r.decoded;
        // Empty text decodes without an error, so emptiness is tested separately.
        return r.decodingStatus == QByteArray::Base64DecodingStatus::Ok && !out->isEmpty();
    };
    QByteArray salt, storedKey, serverKey;
    if (!decode(salting.at(1), &salt) || !decode(keys.at(0), &storedKey) ||
        !decode(keys.at(1), &serverKey))
        return false;
    // The server normalises the password with SASLprep first, which leaves printable ASCII as
    // it is; the shared-database set-up allows no other characters.
    const QByteArray salted = QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, 32);
    // The verifier holds the SHA-256 hash of the client key, not the key itself, hence the extra
    // hash below; the server key is compared directly.
    const QByteArray clientKey = hmac(salted, QByteArrayLiteral("Client Key"));
    return QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256) == storedKey &&
           hmac(salted, QByteArrayLiteral("Server Key")) == serverKey;
}
