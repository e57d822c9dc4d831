#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// An operator of the till (a row of TBL_PERSONAL) without the secrets.
struct Operator {
    qint64 id = 0;    // PersonalID
    QString userName; // UserName, shown by the register
    QString login;    // Login, printed on receipts when "BedienerName" = 1
    bool active = true;
    int status = 0; // 1: opens the back office
};

// Reads operators. An operator ID that is not a whole number names no operator.
class OperatorStore {
public:
    explicit OperatorStore(const QSqlDatabase& db) : m_db(db) {}

    // Operators marked active ("aktiv" <> 0), in ID order; empty (and *ok false) on an error.
    QList<Operator> activeOperators(bool* ok = nullptr) const;
    // The operator with that ID; nullopt when there is none or the statement failed.
    std::optional<Operator> find(const QString& operatorId) const;
    QString userName(const QString& operatorId) const;
    QString login(const QString& operatorId) const;
    // Right n (1..21: column UserSetting<n>) of the operator; 0 for another n, an unknown
    // operator or any error.
    int right(const QString& operatorId, int n) const;

private:
    QSqlDatabase m_db;
};
