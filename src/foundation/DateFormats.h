#pragma once
#include <QDateTime>
#include <QString>

// Date and time texts of the till.
namespace DateFormats {
// "dd.mm.yyyy hh:nn:ss": screens and protocol rows.
QString display(const QDateTime& t);
// "yyyy-mm-ddThh:nn:ss": BON_START and BON_ENDE.
QString isoSeconds(const QDateTime& t);
// How dates are stored in the database: "yyyy-mm-dd hh:nn:ss" (sorts as text on every engine).
QString toDb(const QDateTime& t);
QDateTime fromDb(const QString& text);
// Parses "dd.mm.yyyy hh:nn:ss" or "dd.mm.yyyy hh:nn" or "dd.mm.yyyy".
QDateTime parseDisplay(const QString& text);
} // namespace DateFormats
