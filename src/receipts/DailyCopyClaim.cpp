#include "receipts/DailyCopyClaim.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Sets the time from `from` to `to`; true when this statement changed the row.
bool compareAndSet(const QSqlDatabase& db, const QString& from, const QString& to) {
    bool ran = false;
    const QSqlQuery q = Sql::exec(
        db,
        QStringLiteral(
            "UPDATE TBL_CONFIG SET Value = ? WHERE Setting = ? AND COALESCE(Value, '0') = ?"),
        {to, DailyCopyClaim::settingName(), from}, &ran);
    return ran && q.numRowsAffected() == 1;
}
} // namespace

bool DailyCopyClaim::claim(const QDateTime& now) {
    const QVariant stored = Sql::scalar(
        m_db, QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"), {settingName()});
    if (!stored.isValid()) {
        // The first copy of this database: the row starts with no time, then is claimed like
        // any ("0", not "": a driver may store an empty text as NULL).
        if (!Sql::insertRow(m_db, QStringLiteral("TBL_CONFIG"),
                            {{QStringLiteral("Setting"), settingName()},
                             {QStringLiteral("Value"), QStringLiteral("0")}}))
            return false;
    }
    // Never a null text: it would be bound as NULL, which no comparison matches.
    m_previous = stored.isNull() ? QStringLiteral("0") : stored.toString();
    const QDateTime last = QDateTime::fromString(m_previous, kFormat);
    if (last.isValid() && last > now.addDays(-1) && last <= now)
        return false;
    m_claimed = now.toString(kFormat);
    return compareAndSet(m_db, m_previous, m_claimed);
}

void DailyCopyClaim::release() {
    if (!m_claimed.isEmpty())
        compareAndSet(m_db, m_claimed, m_previous);
    m_claimed.clear();
}
