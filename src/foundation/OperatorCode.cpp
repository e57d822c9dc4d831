/*
 * Derives the stored form of a sign-on code from the code and a salt kept in TBL_CONFIG. hashFor()
 * fetches the salt, creating it on first use, and passes it to hash().
 */
#include "foundation/OperatorCode.h"

#include "foundation/Sql.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

QByteArray OperatorCode::salt(const QSqlDatabase& db) {
    const QString stored =
        Sql::scalar(db, QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"),
                    {QStringLiteral("CodeSalt")})
            .toString();
    if (!stored.isEmpty())
        return QByteArray::fromHex(stored.toLatin1());
    // 16 random bytes from the system generator, stored as 32 hex digits and decoded again on
    // later calls.
    QByteArray fresh(16, '\0');
    for (auto& b : fresh)
        b = char(QRandomGenerator::system()->bounded(256));
    Sql::insertRow(db, QStringLiteral("TBL_CONFIG"),
                   {{QStringLiteral("Setting"), QStringLiteral("CodeSalt")},
                    {QStringLiteral("Value"), QString::fromLatin1(fresh.toHex())}});
    return fresh;
}

// The same code and salt give the same text, which allows lookup by equality. Changing the
// iterations, key length or prefix would stop existing hashes from matching. The result has 71
// characters: 7 for the prefix and 64 hex digits.
QString OperatorCode::hash(const QString& code, const QByteArray& salt) {
    const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256,
                                                              code.toUtf8(), salt, kIterations, 32);
    return QStringLiteral("pbkdf2$") + QString::fromLatin1(key.toHex());
}

QString OperatorCode::hashFor(const QSqlDatabase& db, const QString& code) {
    return hash(code, salt(db));
}
