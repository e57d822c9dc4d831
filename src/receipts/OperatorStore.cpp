#include "receipts/OperatorStore.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

namespace {
const QString kColumns = QStringLiteral("PersonalID, UserName, Login, aktiv, Status");

std::optional<qint64> idOf(const QString& operatorId) {
    bool ok = false;
    const qint64 id = operatorId.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

Operator operatorOf(const QSqlQuery& q) {
    Operator o;
    o.id = q.value(0).toLongLong();
    o.userName = q.value(1).toString();
    o.login = q.value(2).toString();
    o.active = q.value(3).isNull() || q.value(3).toInt() != 0;
    o.status = q.value(4).toInt();
    return o;
}
} // namespace

QList<Operator> OperatorStore::activeOperators(bool* ok) const {
    QList<Operator> out;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT %1 FROM TBL_PERSONAL"
                                           " WHERE COALESCE(aktiv, 1) <> 0 ORDER BY PersonalID")
                                .arg(kColumns),
                            {}, &ran);
    while (ran && q.next())
        out.append(operatorOf(q));
    if (ok)
        *ok = ran;
    return out;
}

std::optional<Operator> OperatorStore::find(const QString& operatorId) const {
    const std::optional<qint64> id = idOf(operatorId);
    if (!id)
        return std::nullopt;
    bool ran = false;
    QSqlQuery q = Sql::exec(
        m_db, QStringLiteral("SELECT %1 FROM TBL_PERSONAL WHERE PersonalID = ?").arg(kColumns),
        {*id}, &ran);
    if (!ran || !q.next())
        return std::nullopt;
    return operatorOf(q);
}

QString OperatorStore::userName(const QString& operatorId) const {
    const std::optional<Operator> o = find(operatorId);
    return o ? o->userName : QString();
}

QString OperatorStore::login(const QString& operatorId) const {
    const std::optional<Operator> o = find(operatorId);
    return o ? o->login : QString();
}

int OperatorStore::right(const QString& operatorId, int n) const {
    if (n < 1 || n > 21)
        return 0;
    const std::optional<qint64> id = idOf(operatorId);
    if (!id)
        return 0;
    // The column is built from the checked number, never from the caller's text.
    bool ran = false;
    QSqlQuery q = Sql::exec(
        m_db, QStringLiteral("SELECT UserSetting%1 FROM TBL_PERSONAL WHERE PersonalID = ?").arg(n),
        {*id}, &ran);
    return ran && q.next() ? q.value(0).toInt() : 0;
}
