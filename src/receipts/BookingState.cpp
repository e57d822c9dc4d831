#include "receipts/BookingState.h"

#include "foundation/StatementCache.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
enum Part { Number = 1, Mark = 2, FirstLine = 3, Tax = 4 };

// One result of four parts, told apart by the first column. The typed NULLs of the first
// part fix the column types for PostgreSQL, which types a UNION part by part. %1 is where the
// numbers come from: tbl_BonNr, or its rows locked.
const QString kStatement = QStringLiteral(
    "SELECT 1, BonNr, CAST(NULL AS TEXT), CAST(NULL AS TEXT), CAST(NULL AS INTEGER), "
    "CAST(NULL AS DOUBLE PRECISION), CAST(NULL AS BIGINT) FROM %1 "
    "UNION ALL SELECT 2, O_TEXT, NULL, NULL, NULL, NULL, NULL FROM TBL_ORDERS WHERE OID = ? "
    "UNION ALL SELECT 3, MIN(tpDate), NULL, NULL, NULL, NULL, NULL FROM TBL_TEMP "
    "WHERE tpBonID = ? "
    "UNION ALL SELECT 4, TaxKey, Taxkonto, Taxgegenkonto, UST_SCHLUESSEL, Tax, ID FROM TBL_TAX");
} // namespace

bool BookingState::read(StatementCache& statements, const QSqlDatabase& db,
                        qint64 receiptInProgress, bool lockNumbers, BookingState* state,
                        QString* error) {
    *state = BookingState();
    // A locked row that another booking changed is read as that booking left it (PostgreSQL
    // reads it again once the other transaction has ended).
    static const QString locking =
        kStatement.arg(QStringLiteral("(SELECT BonNr FROM tbl_BonNr FOR UPDATE) n"));
    static const QString plain = kStatement.arg(QStringLiteral("tbl_BonNr"));
    StatementCache::Run run =
        statements.exec(db, lockNumbers ? locking : plain, {receiptInProgress, receiptInProgress});
    if (!run.ok()) {
        *error = run.error();
        return false;
    }
    QSqlQuery& q = run.query();
    while (q.next()) {
        const QString text = q.value(1).toString().trimmed();
        switch (q.value(0).toInt()) {
        case Number:
            state->storedNumbers << text;
            break;
        case Mark:
            state->mark = text;
            break;
        case FirstLine:
            state->firstLineTime = text;
            break;
        case Tax: {
            TaxRate t;
            t.taxKey = q.value(1).toString();
            t.account = q.value(2).toString();
            t.contraAccount = q.value(3).toString();
            t.key = q.value(4).toInt();
            t.rate = q.value(5).toDouble();
            t.id = q.value(6).toLongLong();
            state->taxRates << t;
            break;
        }
        }
    }
    std::stable_sort(state->taxRates.begin(), state->taxRates.end(),
                     [](const TaxRate& a, const TaxRate& b) { return a.id < b.id; });
    return true;
}

int BookingState::keyForRate(double rate) const {
    if (rate == 0)
        return 0;
    for (const TaxRate& t : taxRates)
        if (t.rate == rate)
            return t.key;
    return 0;
}

TaxRate BookingState::byKey(int key) const {
    for (const TaxRate& t : taxRates)
        if (t.key == key)
            return t;
    return TaxRate{};
}
