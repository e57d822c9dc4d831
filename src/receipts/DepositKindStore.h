#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// One row of TBL_PFAND: a deposit kind with its button on the register.
struct DepositKind {
    qint64 id = 0; // 0: not stored yet
    QString name;
    double price = 0;                       // deposit value per piece
    double tax = 0;                         // VAT rate in percent
    bool taxMissing = false;                // Pf_Tax is empty (tax then reads 0)
    int taxId = 0;                          // key of the rate in TBL_TAX (UST_SCHLUESSEL)
    QString country = QStringLiteral("DE"); // Pf_land: the deposit system

    // Button caption: name, line break, value "#,##0.00;".
    QString caption() const;
};

// Reads and writes the deposit kinds. Every value is bound; amounts are stored rounded to
// whole cents.
class DepositKindStore {
public:
    explicit DepositKindStore(const QSqlDatabase& db) : m_db(db) {}

    // All kinds in button order (ascending ID); empty (and *ok false) on an error.
    QList<DepositKind> all(bool* ok = nullptr) const;
    // The kind with this ID; nullopt when it no longer exists or the statement failed.
    std::optional<DepositKind> find(qint64 id) const;
    // Adds the kind (id 0) or changes the row of its ID. The stored ID, or 0 when nothing was
    // stored (a database error, or a row that no longer exists).
    qint64 save(const DepositKind& kind) const;
    // Deletes the row; false on a database error. Empties and sales that name the kind keep
    // their own copy of its name and value.
    bool remove(qint64 id) const;

private:
    QSqlDatabase m_db;
};
