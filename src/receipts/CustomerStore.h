#pragma once
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A customer (a row of TBL_KUNDEN).
struct Customer {
    qint64 id = 0;  // KID
    QString number; // KNUMMER
    QString company, name, street, postcode, town, phone;

    // The address for a receipt: the non-empty fields company, name, street (each followed by
    // CR LF), postcode followed by a blank, town (CR LF), "Tel.: " + phone (CR LF).
    QString addressBlock() const;
};

// Reads customers. A customer ID that is not a whole number, or 0, names no customer.
class CustomerStore {
public:
    explicit CustomerStore(const QSqlDatabase& db) : m_db(db) {}

    std::optional<Customer> find(const QString& customerId) const;
    // KNUMMER of the customer; "" for none.
    QString number(const QString& customerId) const;
    // Customer::addressBlock() of the customer; "" for none.
    QString addressBlock(const QString& customerId) const;

private:
    QSqlDatabase m_db;
};
