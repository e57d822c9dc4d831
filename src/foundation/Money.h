#pragma once
#include <QString>
#include <QtGlobal>
#include <optional>

// The one place that rounds and formats money. Amounts are stored as doubles (euros); sums
// are added in whole cents after each line is rounded, so a total never depends on the order
// in which rows arrive.
namespace Money {
// The range of an amount: below a trillion euros, so that every cent is exact in a double
// and no sum of amounts can wrap around. NaN and infinity are no amounts.
inline constexpr qint64 kMaxCents = 99'999'999'999'999; // 999.999.999.999,99
bool isAmount(double euros);
// The text shown for a value that is no amount (never a number, so parse() refuses it).
inline const char* const kInvalidText = "ungültig";

// Rounds to whole cents, halves to the even cent (2,345 -> 2,34; 2,355 -> 2,36). nullopt
// for what is no amount.
std::optional<qint64> centsOf(double euros);
// As centsOf(), for callers that have checked the value: NaN gives 0, values beyond the
// range give -kMaxCents or kMaxCents (never a wrapped-around number).
qint64 toCents(double euros);
// sum += cents, checked: false (sum unchanged) when the result would leave the range.
bool addCents(qint64* sum, qint64 cents);
double fromCents(qint64 cents);
double round2(double euros); // fromCents(toCents(x))
// "#,##0.00;" in the German locale: 1.234,56 / 0,25 / -0,25. Rounds half to even first.
// What is no amount is shown as kInvalidText.
QString format(double euros);
QString formatCents(qint64 cents);
// Parses "1.234,56", "1234,56", "0,25", "-3" and also "12.5" (a single dot followed by one or
// two digits is a decimal point). False for anything else, and for a number beyond the
// range of an amount.
bool parse(const QString& text, double* euros);
// Rounds any double half to even at the given number of decimals (quantities, rates).
double roundHalfEven(double value, int decimals);
// A plain number for quantities and rates: rounded half to even at `decimals` decimals,
// trailing zeros dropped, German decimal comma, no thousands dots: "12", "2,5", "10,7", "0".
QString formatNumber(double value, int decimals);
} // namespace Money
