#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class Database;

// The lines of one operator's receipt in progress (TBL_TEMP) and their fiscal rows (Bonpos).
// Every change of more than one statement runs here in one write transaction: a statement
// that fails rolls the whole change back, and the change reports false.
class ReceiptInProgressStore {
public:
    // What a line of the receipt in progress links to.
    struct Line {
        double quantity = 0;
        QString code;          // tpPLU
        qint64 companion = 0;  // tpKeyID: its deposit line, 0 for none
        qint64 discounted = 0; // tpRabattID: the article line a discount line belongs to
    };
    // A row of the monitoring log (TBL_MONITORING) written with a change.
    struct Monitoring {
        int mode = 0;
        QString name;
        double amount = 0;
        double quantity = 0;
        QString registerId;
        QDateTime time;
    };

    ReceiptInProgressStore(Database& database, qint64 receipt, const QString& operatorId)
        : m_database(database), m_receipt(receipt), m_operator(operatorId) {}

    // The operator's open (not parked) receipt in progress that has lines; 0 when there is
    // none.
    static qint64 openReceiptOf(const QSqlDatabase& db, const QString& operatorId);
    // The newest not parked receipt in progress of the operator with that order number; 1
    // when there is none.
    static qint64 newestReceiptInProgress(const QSqlDatabase& db, const QString& operatorId,
                                          int orderNumber = 0);

    // The line with that ID in this receipt; nullopt when there is none or on an error.
    std::optional<Line> line(qint64 lineId) const;
    // Sets the quantity of the line and of its companion deposit line (0: none), each with
    // its Bonpos row.
    bool setQuantity(qint64 lineId, double quantity, qint64 companion = 0);
    // Deletes the line, its companion deposit line and its discount lines, takes the discount
    // mark off the article line it discounted, and writes the monitoring row. False when the
    // line is not in this receipt.
    bool deleteLine(qint64 lineId, const Monitoring& monitoring);
    // Makes the gift voucher valid again, deletes this receipt's lines that carry its code and
    // voids the fiscal row of lineId (0: none); with monitoring, writes that row too.
    bool rebookGiftVoucher(const QString& code, qint64 lineId, const QDateTime& now,
                           const std::optional<Monitoring>& monitoring = std::nullopt);
    // Writes one monitoring row on its own.
    bool writeMonitoring(const Monitoring& monitoring);

private:
    bool run(const QString& sql, const QVariantList& args) const;
    bool monitor(const Monitoring& m) const;
    bool rebook(const QString& code, qint64 lineId, const QDateTime& now) const;

    Database& m_database;
    qint64 m_receipt;
    QString m_operator;
};
