/*
 * Turns TBL_PERSONAL rows into Operator values and writes changes back, one statement at a time
 * through Sql::exec or Sql::insert. Look-ups by a text ID first pass it through idOf, so text that
 * is no number never reaches the database; userName and login go on through find. The aktiv column
 * decides who is listed or matched by code hash, with NULL counting as active, while look-ups by
 * ID return inactive operators too. Updates report success only when the statement ran and hit a
 * row, so an unknown ID counts as a failure.
 */
#include "receipts/OperatorStore.h"

#include "foundation/Sql.h"

#include <QSqlQuery>

#include <algorithm>

namespace {
// operatorOf reads these columns by position, so a change to the order here must be made there as
// well.
const QString kColumns = QStringLiteral("PersonalID, UserName, Login, aktiv, Status, TrainingMode");

// Surrounding blanks are tolerated: " 12 " gives 12, while "", "abc" and "12a" give nullopt.
std::optional<qint64> idOf(const QString& operatorId) {
    bool ok = false;
    const qint64 id = operatorId.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// Expects q to stand on a row selected with kColumns.
Operator operatorOf(const QSqlQuery& q) {
    Operator o;
    o.id = q.value(0).toLongLong();
    o.userName = q.value(1).toString();
    o.login = q.value(2).toString();
    // A NULL in aktiv means active, the same rule as COALESCE(aktiv, 1) in the queries; the two
    // must stay in step.
    o.active = q.value(3).isNull() || q.value(3).toInt() != 0;
    o.status = q.value(4).toInt();
    // Only exactly 1 means training; NULL reads as 0 and so means no training.
    o.training = q.value(5).toInt() == 1;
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
    // After a failed statement the loop is skipped, and the caller can tell that empty list from a
    // table without active operators only by *ok.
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
    // Keeps n within the existing columns before it becomes part of the SQL text; a column name
    // cannot be bound as a value.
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
    // A right stored as NULL also comes out as 0.
    return ran && q.next() ? q.value(0).toInt() : 0;
}

bool OperatorStore::codeHashInUse(const QString& codeHash, qint64 exceptId, bool* ok) const {
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT COUNT(*) FROM TBL_PERSONAL WHERE PersonalID "
                                           "<> ? AND Password = ?"),
                            {exceptId, codeHash}, &ran);
    // COUNT(*) yields one row even when nothing matches, so a missing row is treated as a failed
    // look-up too.
    ran = ran && q.next();
    if (ok)
        *ok = ran;
    // The order matters: q.value is read only when a row was fetched, and a failure answers "in
    // use".
    return !ran || q.value(0).toLongLong() > 0;
}

// Runs one query per hash and merges the results.
QList<qint64> OperatorStore::activeWithCodeHash(const QStringList& hashes) const {
    QList<qint64> out;
    for (const QString& h : hashes) {
        QSqlQuery q = Sql::exec(m_db,
                                QStringLiteral("SELECT PersonalID FROM TBL_PERSONAL WHERE "
                                               "Password = ? AND COALESCE(aktiv, 1) <> 0 "
                                               "ORDER BY PersonalID"),
                                {h});
        // The same hash may be given twice, so an ID already collected is skipped.
        while (q.next())
            if (!out.contains(q.value(0).toLongLong()))
                out.append(q.value(0).toLongLong());
    }
    // ORDER BY sorts only within one hash: results 3, 7 and then 5 become 3, 5, 7 here.
    std::sort(out.begin(), out.end());
    return out;
}

// Builds the statement in pieces; args must grow in the same order as the placeholders.
// TrainingMode, LoginKasse and the rights are left alone.
bool OperatorStore::update(qint64 id, const Change& c) const {
    QString sql = QStringLiteral("UPDATE TBL_PERSONAL SET Login = ?, UserName = ?, "
                                 "Checkprotocol = ?, Status = ?, aktiv = 1");
    QVariantList args{c.login, c.userName, c.checkValue, c.status};
    // The optional Password placeholder has to come before the WHERE clause, and its value before
    // the ID.
    if (!c.codeHash.isEmpty()) {
        sql += QStringLiteral(", Password = ?");
        args << c.codeHash;
    }
    sql += QStringLiteral(" WHERE PersonalID = ?");
    args << id;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db, sql, args, &ran);
    return ran && q.numRowsAffected() > 0;
}

qint64 OperatorStore::add(const Change& c, bool training) const {
    const qint64 id = Sql::insert(m_db, QStringLiteral("TBL_PERSONAL"),
                                  {{QStringLiteral("Login"), c.login},
                                   {QStringLiteral("UserName"), c.userName},
                                   {QStringLiteral("Password"), c.codeHash},
                                   {QStringLiteral("Status"), c.status},
                                   {QStringLiteral("TrainingMode"), training ? 1 : 0},
                                   {QStringLiteral("aktiv"), 1},
                                   {QStringLiteral("LoginKasse"), QStringLiteral("0")},
                                   {QStringLiteral("Checkprotocol"), c.checkValue}},
                                  QStringLiteral("PersonalID"));
    // Folds a negative result into 0, so callers need to test only for 0.
    return qMax<qint64>(0, id);
}

// The row stays in place: find still returns the operator, with active false, and a later update
// sets aktiv back to 1.
bool OperatorStore::deactivate(qint64 id) const {
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("UPDATE TBL_PERSONAL SET aktiv = 0 WHERE "
                                           "PersonalID = ?"),
                            {id}, &ran);
    return ran && q.numRowsAffected() > 0;
}

// Unlike update, this leaves aktiv as it is, and an empty hash is written as given instead of
// keeping the stored code.
bool OperatorStore::setCodeHash(qint64 id, const QString& codeHash) const {
    bool ran = false;
    QSqlQuery q =
        Sql::exec(m_db, QStringLiteral("UPDATE TBL_PERSONAL SET Password = ? WHERE PersonalID = ?"),
                  {codeHash, id}, &ran);
    return ran && q.numRowsAffected() > 0;
}

// Selects UserSetting1 to UserSetting21 in ascending order, so result column n holds right n + 1.
// An unknown operator gives an empty list, as an error does.
QList<int> OperatorStore::rights(qint64 id) const {
    QStringList columns;
    for (int n = 1; n <= OperatorRight::kCount; ++n)
        columns << QStringLiteral("UserSetting%1").arg(n);
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT %1 FROM TBL_PERSONAL WHERE PersonalID = ?")
                                .arg(columns.join(QStringLiteral(", "))),
                            {id}, &ran);
    QList<int> out;
    if (!ran || !q.next())
        return out;
    for (int n = 0; n < OperatorRight::kCount; ++n)
        out << q.value(n).toInt();
    return out;
}

// Builds one assignment per map entry: {5: true, 9: false} becomes "UserSetting5 = ?, UserSetting9
// = ?" with the values 1, 0 and then the ID.
bool OperatorStore::setRights(qint64 id, const QMap<int, bool>& rights) const {
    // Without entries the SET clause would be empty and the SQL invalid; nothing to change counts
    // as success, whether or not the operator exists.
    if (rights.isEmpty())
        return true;
    QStringList sets;
    QVariantList args;
    for (auto it = rights.begin(); it != rights.end(); ++it) {
        // Leaves before the statement is run, so a single number out of range, such as 22, means
        // that none of the rights are written.
        if (it.key() < 1 || it.key() > OperatorRight::kCount)
            return false;
        // The column comes from the checked number, never from text.
        sets << QStringLiteral("UserSetting%1 = ?").arg(it.key());
        args << (it.value() ? 1 : 0);
    }
    args << id;
    bool ran = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("UPDATE TBL_PERSONAL SET %1 WHERE PersonalID = ?")
                                .arg(sets.join(QStringLiteral(", "))),
                            args, &ran);
    return ran && q.numRowsAffected() > 0;
}
