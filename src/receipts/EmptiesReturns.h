#pragma once
#include "receipts/ReportRow.h"
#include "receipts/TakingsOverview.h"

#include <QDateTime>
#include <QList>
#include <QString>

struct Session;

// The empties stock and its returns to suppliers: the pending return (tbl_leergutTemp, shared
// by every workplace and kept until it is booked), the booking of a return into the empties
// ledger tbl_leergut, and the returns booked before.
//
// Booking a return is one write transaction: its ledger rows (negative quantities), its number
// and the removal of the pending rows it took are stored together or not at all. The number is
// drawn while the pending list and the stock balance are locked (PostgreSQL; SQLite's write
// transaction holds the whole file), so two workplaces never get the same number, and it
// continues from the highest number ever booked (also after ledger rows were deleted): the
// last one is kept in TBL_CONFIG ("LeergutAbgabeNr") beside the ledger's own highest number.
class EmptiesReturns {
public:
    struct Pending {
        qint64 id = 0;
        qint64 kindId = 0;
        QString name;
        double price = 0;
        double quantity = 0;
    };
    struct Head {
        qint64 number = 0;
        QDateTime time;
        qint64 supplierId = 0;
    };
    struct Row {
        QString name;
        double price = 0;
        double quantity = 0; // as stored: negative for returned containers
    };
    enum class Outcome { Booked, NothingPending, Failed };
    struct Booking {
        Outcome outcome = Outcome::Failed;
        Head head;
        QList<Row> rows;
        QString error;
    };

    // The largest quantity one pending row may carry.
    static constexpr int kMaxQuantity = 99999;

    explicit EmptiesReturns(Session& session) : m_session(session) {}

    // The stock list: every deposit kind with its balance (the same read as the takings
    // overview's).
    QList<TakingsOverview::StockRow> stock() const;
    double stockOf(qint64 kindId) const;

    // The pending return in Pf_ID order.
    QList<Pending> pending() const;
    // Adds a pending row for the kind with name and price of its first ledger row. False when
    // the kind has no stock (nothing to return) or no ledger row, or the quantity is outside
    // 1..kMaxQuantity. The quantity is not checked against the stock.
    bool addPending(qint64 kindId, int quantity);
    bool removePending(qint64 pendingId);

    // "Auftrag drucken": books every pending row as a return to the supplier (0 = none) at the
    // clock's now. NothingPending books nothing.
    Booking book(qint64 supplierId);

    // The returns booked, by number.
    QList<Head> history() const;
    // The ledger rows of one return in ID order.
    QList<Row> rows(qint64 number) const;

    // Whole number of containers from 1 to kMaxQuantity; false for anything else.
    static bool parseQuantity(const QString& text, int* quantity);
    // The return's total: the negated sum of quantity x price, each row rounded to the cent.
    static qint64 totalCents(const QList<Row>& rows);
    // The rows of the delivery note: running number, name, price, quantity as a positive count;
    // an empty row and "Gesamt: " with the total and the currency.
    static ReportRows noteRows(const QList<Row>& rows, const QString& currency);
    // The details list of a return: running number, name, price, quantity as stored; a row of
    // dashes and "Gesamt: " with the total, the currency in the last column.
    static ReportRows detailRows(const QList<Row>& rows, const QString& currency);

private:
    Session& m_session;
};
