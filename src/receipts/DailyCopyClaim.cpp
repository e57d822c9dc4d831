#include "receipts/DailyCopyClaim.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
const QString kFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss");

// Sets the time from `from` to `to`; true when this statement changed the row.
bool compareAndSet(const QSqlDatabase& db, const QString& from, const QString& to) {
    bool ran = false;
    const QSqlQuery q = Sql::exec(
        db, QStringLiteral("UPDATE TBL_CONFIG SET Value = ? WHERE Setting = ? AND Value = ?"),
        {to, DailyCopyClaim::settingName(), from}, &ran);
    return ran && q.numRowsAffected() == 1;
}
} // namespace

bool DailyCopyClaim::claim(const QDateTime& now) {
    const QVariant stored = Sql::scalar(
        m_db, QStringLiteral("SELECT Value FROM TBL_CONFIG WHERE Setting = ?"), {settingName()});
    if (!stored.isValid()) {
        // The first copy of this database: the row starts empty, then is claimed like any.
        if (!Sql::insertRow(
                m_db, QStringLiteral("TBL_CONFIG"),
                {{QStringLiteral("Setting"), settingName()}, {QStringLiteral("Value"), QString()}}))
            return false;
    }
    m_previous = stored.toString();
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
