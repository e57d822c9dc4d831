#pragma once
#include <QString>
#include <Qt>

class QStandardItemModel;

// Column sorting of the till's lists. Mode 0 compares the texts with NaturalCompare, mode 1
// as decimal numbers (German "1.234,56" or plain "1234.56"); texts that are not numbers come
// after all numbers, among themselves in natural order. Descending order reverses every
// comparison.
namespace ListSort {
enum Mode { Natural = 0, Numeric = 1 };

// Negative, 0 or positive for the two cell texts in ascending order.
int compareTexts(const QString& a, const QString& b, int mode);
// The value of a number text as mode 1 reads it; false when it is no number.
bool parseNumber(const QString& text, double* value);
} // namespace ListSort

// Sorts the rows of the model by the texts of the column (stable: rows with equal texts keep
// their order). Every cell of a row moves with it.
void SortListByColumn(QStandardItemModel& model, int column, Qt::SortOrder order, int mode);
