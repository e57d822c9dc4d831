#pragma once
#include "BenchSupport.h"
#include "foundation/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <utility>

// The data of a busy shop, made day by day in large transactions: 4 registers, opening hours
// 8:00 to 20:00, receipts of 1 to 30 deposit lines (about 10 on average) of the deposit kinds of
// a new database with their empties ledger rows, two protocol rows per receipt (booked,
// printed), a daily closing at the end of every day but the last, and an empties return to a
// supplier every week. Heads are written by bound multi-row inserts; lines, ledger rows and
// totals are derived from them by the engine (INSERT ... SELECT), so the fill stays fast on
// both engines.
class YearData {
public:
    struct Shape {
        int days = 365;
        int receiptsPerDay = 4000;
        int registers = 4;
        QDate firstDay;
    };

    YearData(BenchSupport::Home& home, FixedClock& clock, const Shape& shape);

    // The helper tables, the suppliers. Once, before the first day.
    bool prepare();
    // Fills the days [from, to): the days before `to - 1` are closed, the last stays open.
    bool fillDays(int from, int to);
    // For a bulk fill: the layout's indexes and the ledger's triggers go ...
    bool dropForBulk();
    // ... and come back as an upgrade builds them (the stock balance computed anew).
    bool rebuildAfterBulk();
    // Drops the helper tables (and on PostgreSQL the bench schema).
    void finish();

    QDateTime at(int day, const QTime& time) const {
        return QDateTime(m_shape.firstDay.addDays(day), time);
    }
    const Shape& shape() const { return m_shape; }
    // The first and last head ID of a day.
    qint64 firstHead(int day) const { return m_days.value(day).first; }
    qint64 lastHead(int day) const { return m_days.value(day).second; }

private:
    bool fillHeads(int day);
    bool fillLinesAndLedger(int day, qint64 lastLineBefore);
    bool closeDay(int day);
    bool emptiesReturn(int day);
    void writeProtocol(int day);
    bool run(const QString& sql, const QVariantList& args = {});
    QSqlDatabase db() const;

    BenchSupport::Home& m_home;
    FixedClock& m_clock;
    Shape m_shape;
    QList<int> m_numbers;                    // last receipt number per register
    QList<std::pair<qint64, qint64>> m_days; // head IDs per day
    int m_closings = 0;
    int m_returns = 0;
};
