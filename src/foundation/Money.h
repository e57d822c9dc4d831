#pragma once
#include <QString>
#include <QtGlobal>

// The one place that rounds and formats money. Amounts are stored as doubles (euros); sums
// are added in whole cents after each line is rounded, so a total never depends on the order
// in which rows arrive.
namespace Money {
// Rounds to whole cents, halves to the even cent (2,345 -> 2,34; 2,355 -> 2,36).
qint64 toCents(double euros);
double fromCents(qint64 cents);
double round2(double euros); // fromCents(toCents(x))
// "#,##0.00;" in the German locale: 1.234,56 / 0,25 / -0,25. Rounds half to even first.
QString format(double euros);
QString formatCents(qint64 cents);
// Parses "1.234,56", "1234,56", "0,25", "-3" and also "12.5" (a single dot followed by one or
// two digits is a decimal point). False for anything else.
bool parse(const QString& text, double* euros);
// Rounds any double half to even at the given number of decimals (quantities, rates).
double roundHalfEven(double value, int decimals);
} // namespace Money
