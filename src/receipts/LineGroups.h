#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// Reads stored receipt lines (TBL_VWAREN joined to their TBL_BESTELLUNGEN head) as groups that
// the database adds up, so a report never has to fetch thousands of lines one by one.
//
// Every line is rounded to whole cents on its own before it is added (gross = quantity x price,
// net = gross / (1 + rate/100)). Lines of one rate and one line amount round alike, so the
// database only counts the lines per rate, line kind, void flag, the caller's flags and line
// amount; the caller rounds one line of each group (half to the even cent, by Money) and
// multiplies. The sums never depend on how the database rounds.
class LineGroups {
public:
    enum Kind { Normal = 0, Voucher = 1, Discount = 2, Empties = 3 };

    struct Group {
        double rate = 0;
        Kind kind = Normal;
        bool voided = false;
        int flags = 0;     // the caller's flags expression
        double amount = 0; // gross of each line: quantity x unit price, not rounded
        qint64 lines = 0;
        double quantity = 0; // sum of the quantities
    };

    // Kind of a line by its PLU: "GS", "GSA", "SGS" vouchers; "ZWRT", "ART", "KRT" discounts;
    // "LG" returned empties; anything else (also none) a normal line.
    static Kind kindOf(const QString& plu);

    // Runs the grouped query over "tbl_bestellungen b INNER JOIN tbl_vwaren v" with the given
    // condition. flagsSql is an integer expression over b and v (its "?" values first in
    // flagsArgs; it must be 0 or more), whereSql the condition (values in whereArgs). False when
    // the query failed.
    static bool read(const QSqlDatabase& db, const QString& flagsSql, const QVariantList& flagsArgs,
                     const QString& whereSql, const QVariantList& whereArgs, QList<Group>* out);
};
