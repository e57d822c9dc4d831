#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A payment method (a row of TBL_ZAHLUNG).
struct PaymentMethod {
    qint64 id = 0; // ZMID
    QString name;  // ZMNAME, what a stored receipt's Cashmode names
    QString text;  // ZMTEXT, printed on the receipt
    bool active = true;
    bool cash = false;        // ZMBAR
    bool opensDrawer = false; // ZMDRAWER
    QString message;          // ZMMESSAGE
    QString type;             // ZAHLART_TYP
};

// Reads the payment methods.
class PaymentMethodStore {
public:
    explicit PaymentMethodStore(const QSqlDatabase& db) : m_db(db) {}

    // Every payment method in ZMID order; empty (and *ok false) on an error.
    QList<PaymentMethod> all(bool* ok = nullptr) const;
    std::optional<PaymentMethod> byId(qint64 id) const;
    std::optional<PaymentMethod> byName(const QString& name) const;
    // ZMTEXT of the method with that ZMID or ZMNAME; "" when there is none.
    QString textOf(qint64 id) const;
    QString textOfName(const QString& name) const;

private:
    QList<PaymentMethod> read(const QString& where, const QVariantList& args, bool* ok) const;

    QSqlDatabase m_db;
};
