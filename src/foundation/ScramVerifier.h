#pragma once
#include <QString>

// PostgreSQL keeps a role's password as a SCRAM-SHA-256 verifier
// ("SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>", RFC 5803). Whether a password
// is the one a verifier was made from can be told without the server: the shared-database
// set-up uses it to leave a role whose password is already right untouched.
namespace ScramVerifier {
// True when password derives the verifier's StoredKey and ServerKey. False for every text
// that is no SCRAM-SHA-256 verifier (an MD5 hash, an empty or damaged text).
bool matches(const QString& verifier, const QString& password);
} // namespace ScramVerifier
