#pragma once
#include "receipts/TaxRateStore.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class StatementCache;

// What a booking must know before it writes, read in one statement that also locks the
// receipt numbers: the numbers in tbl_BonNr, the mark of the receipt in progress, the time of its
// first line and the tax rows. Against a database server every statement is a round trip, and
// a booking holds the number lock while it waits for them.
struct BookingState {
    QStringList storedNumbers; // BonNr of every row of tbl_BonNr, trimmed (usually one)
    QString mark;              // O_TEXT of the receipt in progress, trimmed; "" when not booked
    QString firstLineTime;     // MIN(tpDate) of its lines; "" when it has none
    QList<TaxRate> taxRates;   // TBL_TAX (rate, key, accounts), lowest ID first

    // Reads the state for the receipt in progress (0: none). With lockNumbers (PostgreSQL) the
    // rows of tbl_BonNr are locked until the transaction ends (SELECT ... FOR UPDATE). False
    // with the driver's text in *error when the statement failed.
    static bool read(StatementCache& statements, const QSqlDatabase& db, qint64 receiptInProgress,
                     bool lockNumbers, BookingState* state, QString* error);

    // The key of the first tax row (lowest ID) with exactly this rate; 0 for rate 0 or none.
    int keyForRate(double rate) const;
    // The first tax row with this key (UST_SCHLUESSEL); empty when there is none.
    TaxRate byKey(int key) const;
};
