#pragma once
#include "receipts/ReceiptHeadRecord.h"
#include "receipts/ReceiptLine.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Reads the stored receipts of one register (TBL_BESTELLUNGEN heads, TBL_VWAREN lines).
// Receipts of other registers are not found.
class StoredReceiptStore {
public:
    StoredReceiptStore(const QSqlDatabase& db, const QString& registerId)
        : m_db(db), m_registerId(registerId) {}

    // The first head with that Rechnungsnr, or the head with that ID (a text that is no whole
    // number finds none). A head that is not found, or a failed statement, gives found false.
    ReceiptHeadRecord headByNumber(const QString& number) const;
    ReceiptHeadRecord headById(const QString& id) const;
    // The lines of a head ordered by prodEAN, then ID; empty (and *ok false) on an error.
    QList<ReceiptLine> lines(const QString& headId, bool* ok = nullptr) const;

private:
    ReceiptHeadRecord head(const QString& where, const QVariant& key) const;

    QSqlDatabase m_db;
    QString m_registerId;
};
