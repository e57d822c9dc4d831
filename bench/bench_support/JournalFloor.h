#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <cstddef>

// The floor of the cash journal: its lines of a period read by the bare bound query and fetched
// whole, and the bare total aggregate of the same lines.
namespace JournalFloor {
// The lines between period[0] and period[1] (receipt dates as stored), sorted by order; the
// number of rows fetched.
std::size_t rows(const QSqlDatabase& db, const QVariantList& period, const QString& order);
double total(const QSqlDatabase& db, const QVariantList& period);
} // namespace JournalFloor
