#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Writes stored receipts (TBL_BESTELLUNGEN heads and TBL_VWAREN lines) straight into a test
// database, for the reports that read them.
class StoredReceipts {
public:
    explicit StoredReceipts(const QSqlDatabase& db) : m_db(db) {}

    struct Head {
        QString operatorId = QStringLiteral("2");
        QDateTime datum;
        qint64 zabschlag = 0;
        bool eingabe = false;
        bool ausgabe = false;
        QString artikel = QStringLiteral(" ");
        QString cashmode = {};   // Cashmode, the payment method's name
        QString kundenText = {}; // KundenText
        QString kassenId = QStringLiteral("1");
    };
    // The new receipt's ID, or -1.
    qint64 addReceipt(const Head& head);
    // Shorthand: an unclosed sale of operator op at the given time.
    qint64 addSale(const QString& op, const QDateTime& datum);

    struct Line {
        QString plu = QStringLiteral("LG");
        QString name = QStringLiteral("Mehrweg 0,15");
        double price = 0.15;
        double quantity = 1;
        double rate = 19;
        int storno = 0;
        bool nullName = false;
        QString ean = {};    // prodEAN; "" leaves it NULL
        QDateTime date = {}; // the line's time; invalid leaves it NULL
        QString kassenId = QStringLiteral("1");
    };
    bool addLine(qint64 receipt, const Line& line);

    // A daily closing whose period ends at datumBis.
    bool addClosing(int nr, const QDateTime& datumBis);
    // An empties ledger row of a deposit kind.
    bool addStock(qint64 kind, double quantity);
    // An empties ledger row as the booking of a sale writes it.
    bool addIntake(qint64 kind, const QString& name, double price, double quantity);

private:
    QSqlDatabase m_db;
    int m_number = 0;
};
