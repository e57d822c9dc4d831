#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A VAT rate of TBL_TAX with its accounting keys.
struct TaxRate {
    qint64 id = 0;
    double rate = 0; // percent
    int key = 0;     // UST_SCHLUESSEL
    QString name;    // bez
    QString taxKey;  // TaxKey
    QString account; // Taxkonto
    QString contraAccount;

    // The rate as the lists show it, German notation: "19", "7", "10,7".
    QString text() const;
};

// Reads the VAT rates.
class TaxRateStore {
public:
    explicit TaxRateStore(const QSqlDatabase& db) : m_db(db) {}

    // Every rate ordered by UST_SCHLUESSEL (then ID); empty (and *ok false) on an error.
    QList<TaxRate> all(bool* ok = nullptr) const;
    // The first five of all(): the rates the register and the back office offer.
    QList<TaxRate> offeredRates() const;
    // The rates of keys 1 to 5 in key order: the choice of a deposit kind's rate.
    QList<TaxRate> selectableRates(bool* ok = nullptr) const;
    // The entry of rates to select for a stored rate: the last one of that rate, the first
    // when the rate is missing or matches none (0 also for an empty list).
    static int selectIndex(const QList<TaxRate>& rates, std::optional<double> rate);
    // The distinct rates in ascending order (the receipt's tax summary).
    QList<double> distinctRates() const;
    // UST_SCHLUESSEL of the first row with that rate; 0 for none.
    int keyOfRate(double rate) const;
    // The row of that key (the first by ID); a TaxRate with key 0 and empty accounts for none.
    TaxRate byKey(int key) const;

private:
    QList<TaxRate> read(const QString& whereAndOrder, const QVariantList& args, bool* ok) const;

    QSqlDatabase m_db;
};
