#pragma once
#include "receipts/LineRecord.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Fills a line list from the TBL_TEMP lines of one receipt in progress of one operator: the
// register's list and the receipt history's scratch receipt use the same rows.
//
// Cells hold texts: money in the pattern "#,##0.00;" (cells 4 and 6), other numbers in German
// notation without trailing zeros ("12", "2,5", "19"); Money::parse reads both.
namespace LineListLoader {
struct Options {
    bool optionView = false; // "OptionView" = 1: add an "OPT" row under lines with options
};

// The rows of receipt `receipt` of operator `operatorId`, in list order: every line with a
// name, then its "OPT" row, its discount lines ("ART"), its deposit row ("PF") and its serial
// number row ("SNr"). Empty when the operator is empty or the receipt is 0.
LineList load(const QSqlDatabase& db, qint64 receipt, const QString& operatorId,
              const Options& options = {});

// Sum of the line totals (cell 6) of all rows whose total is a number, each rounded to whole
// cents first.
qint64 totalCents(const LineList& lines);
// The same sum, checked: nullopt when a line's total or quantity is no valid amount (NaN,
// infinity, beyond the range, text) or when the sum would leave the range of an amount.
std::optional<qint64> checkedTotalCents(const LineList& lines);
} // namespace LineListLoader
