#pragma once
#include "receipts/LineRecord.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

// Test helpers around the receipt in progress: writes TBL_TEMP lines the way the deposit keys
// do and reads them back as the 24-cell line records that booking takes (plain lines only; the
// register's list adds its derived rows on top).
namespace TempLines {
struct Line {
    QString plu = QStringLiteral("LG");
    QString name;
    double price = 0;
    double quantity = 1;
    double rate = 19;
    QString ean; // "LG": the deposit kind's ID
    QString taxId = QStringLiteral("1");
    QString taxId2;
    double rate2 = -1; // < 0: empty
    int taxMode = 0;
    QString serial;
    QString option1;
    QString leergut = QStringLiteral("0");
};

// A new TBL_ORDERS row for the operator; its OID, or -1.
qint64 openOrder(const QSqlDatabase& db, const QString& operatorId, const QDateTime& now);
// Adds one TBL_TEMP line; its ID, or -1.
qint64 add(const QSqlDatabase& db, qint64 bonId, const QString& operatorId, const Line& line,
           const QDateTime& when);
// The lines of the receipt in progress in list order (tpDate, ID) as line records.
LineList load(const QSqlDatabase& db, qint64 bonId, const QString& operatorId);
// One record built directly (for display-only rows and cases without TBL_TEMP lines).
LineRecord record(const Line& line, const QString& key = QStringLiteral("1"));
} // namespace TempLines
