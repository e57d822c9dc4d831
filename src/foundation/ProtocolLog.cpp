/*
 * Appends activity entries to TBL_AUSWERTUNG, each with a check value made from its time text, the
 * length of its action and the protocol key. write and writeAll hand the same formatted time to
 * the Datum column and to checkValue, so the value can be computed again from the stored row. Both
 * return silently while the protocol database is not open.
 */
#include "foundation/ProtocolLog.h"

#include "foundation/Clock.h"
#include "foundation/Database.h"
#include "foundation/DateFormats.h"
#include "foundation/SettingsCipher.h"
#include "foundation/SettingsStore.h"
#include "foundation/Sql.h"

#include <QSqlQuery>

ProtocolLog::ProtocolLog(Database& db, SettingsStore& settings, const Clock& clock)
    : m_db(db), m_settings(settings), m_clock(clock) {}

QString ProtocolLog::checkValue(const QString& datum, const QString& action, int key) {
    // "dd.mm.yyyy hh:nn:ss" -> ddmmyyyyhhnnss, read as a number.
    QString digits;
    for (QChar c : datum)
        if (c.isDigit())
            digits += c;
    // "03.02.2024 10:15:30" with an action of 5 characters gives 3022024101530 + 5 =
    // 3022024101535; the leading zero is lost in the number.
    const qint64 value = digits.toLongLong() + action.size();
    return SettingsCipher::encipher(QString::number(value), key);
}

int ProtocolLog::key() {
    // Read once: the key is fixed for an installation and the protocol is written often.
    if (m_key < 0)
        m_key = m_settings.protocolKey();
    return m_key;
}

void ProtocolLog::write(const QString& action) {
    const QSqlDatabase db = m_db.protocol();
    if (!db.isOpen())
        return;
    const QString datum = DateFormats::display(m_clock.now());
    Sql::insertRow(db, QStringLiteral("TBL_AUSWERTUNG"),
                   {{QStringLiteral("Datum"), datum},
                    {QStringLiteral("Aktion"), action},
                    {QStringLiteral("Checkprotocol"), checkValue(datum, action, key())}});
}

void ProtocolLog::writeAll(const QStringList& actions) {
    QSqlDatabase db = m_db.protocol();
    if (!db.isOpen() || actions.isEmpty())
        return;
    const QString datum = DateFormats::display(m_clock.now());
    // Without a transaction the rows are still inserted, each on its own, and the commit below is
    // skipped.
    const bool inTransaction = db.transaction();
    QSqlQuery q(db);
    if (q.prepare(QStringLiteral(
            "INSERT INTO TBL_AUSWERTUNG (Datum, Aktion, Checkprotocol) VALUES (?, ?, ?)"))) {
        for (const QString& action : actions) {
            // Values bind by position, so their order must follow the column list of the INSERT.
            q.addBindValue(datum);
            q.addBindValue(action);
            q.addBindValue(checkValue(datum, action, key()));
            q.exec();
        }
    }
    if (inTransaction && !db.commit())
        db.rollback();
}
