/*
 * Fills a table with the receipt lines of a period, batch by batch, from one open query. load()
 * comes first: it sums the totals with a query of its own, then opens the sorted one and keeps it
 * in m_rows. readRows() turns its records into finished texts, and fetchMore() appends the next
 * batch when a view asks. Both queries share the same joins and conditions, so totals and list
 * describe the same lines. m_more tells whether m_rows may still be read.
 */
#include "office/CashJournalModel.h"

#include <QSqlError>

#include "foundation/ConnectionFault.h"
#include "foundation/ConnectionHealth.h"
#include "foundation/DateFormats.h"
#include "foundation/Money.h"
#include "foundation/Sql.h"

namespace {
// The journal joins the receipt heads, their lines and the operators. PersonalID is a number
// in tbl_personal and a text on the receipt: the number is compared as text on every engine.
const QString kFrom = QStringLiteral(
    " FROM tbl_bestellungen, tbl_vwaren, tbl_personal"
    " WHERE tbl_bestellungen.ID = tbl_vwaren.BonNr"
    " AND CAST(tbl_personal.PersonalID AS VARCHAR(20)) = tbl_bestellungen.PersonalID");

// A value that does not convert counts as 0, so one unreadable field gives a zero amount and
// cannot spoil the sums.
double number(const QVariant& v) {
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

// NULL and text that is no number count as not set; a negative number counts as set.
bool flag(const QVariant& v) {
    return !v.isNull() && v.toLongLong() != 0;
}
} // namespace

CashJournalModel::CashJournalModel(const QSqlDatabase& db, QObject* parent)
    : QAbstractTableModel(parent), m_db(db) {}

QStringList CashJournalModel::headings() {
    return {QStringLiteral("Datum"),
            QStringLiteral("EAN"),
            QStringLiteral("Artikel"),
            QStringLiteral("Preis"),
            QStringLiteral("Menge"),
            QStringLiteral("MwSt.%"),
            QStringLiteral("Gesamt"),
            QStringLiteral("Bediener"),
            QStringLiteral("Bonnr."),
            QStringLiteral("Zahlung"),
            QString(),
            QString()};
}

// The result is joined into the ORDER BY text in load(), because a field name cannot be bound as a
// value. It must therefore come from this fixed list; Datum and unknown numbers take the default.
QString CashJournalModel::sortField(int column) {
    switch (column) {
    case Ean:
        return QStringLiteral("tbl_vwaren.prodEAN");
    case Artikel:
        return QStringLiteral("tbl_vwaren.PRODNAME");
    case Preis:
    case Gesamt:
        return QStringLiteral("tbl_vwaren.ProdPrice");
    case Menge:
        return QStringLiteral("tbl_vwaren.PRODVOL");
    case MwSt:
        return QStringLiteral("tbl_vwaren.ProdTax");
    case Bediener:
        return QStringLiteral("tbl_personal.Login");
    case Bonnr:
        return QStringLiteral("tbl_bestellungen.Rechnungsnr");
    case Zahlung:
        return QStringLiteral("tbl_bestellungen.Cashmode");
    default:
        return QStringLiteral("tbl_vwaren.date");
    }
}

// Each part starts with AND because kFrom already holds the WHERE. Values are bound by position,
// so each one must be appended together with its "?": with a start and an operator but no end,
// args holds the date first and the operator second.
QString CashJournalModel::whereClause(QVariantList* args) const {
    QString where;
    if (m_query.from.isValid()) {
        where += QStringLiteral(" AND tbl_bestellungen.Datum >= ?");
        *args << DateFormats::toDb(m_query.from);
    }
    if (m_query.to.isValid()) {
        where += QStringLiteral(" AND tbl_bestellungen.Datum <= ?");
        *args << DateFormats::toDb(m_query.to);
    }
    if (m_query.operatorId != 0) {
        where += QStringLiteral(" AND tbl_bestellungen.PersonalID = ?");
        *args << QString::number(m_query.operatorId);
    }
    return where;
}

// False has two meanings for the list. A connection lost while summing leaves rows, totals and
// m_query untouched; a refused query leaves an empty list with zero totals.
bool CashJournalModel::load(const Query& query) {
    // The totals first: when the database cannot be reached, the list shown stays as it is
    // (it comes back with the database).
    const Query before = m_query;
    // whereClause() reads m_query, so the new query must be in place before the totals are
    // computed. It is put back on a lost connection, so that query() still describes the rows
    // shown.
    m_query = query;
    Totals totals;
    bool lost = false;
    bool ok = computeTotals(&totals, &lost);
    if (lost) {
        m_query = before;
        return false;
    }
    // Rows, cursor and totals are exchanged between beginResetModel() and endResetModel(), so
    // attached views drop their old indexes and never see a mixture.
    beginResetModel();
    m_rows.finish();
    m_rows = QSqlQuery();
    m_data.clear();
    m_more = false;
    m_totals = totals;
    if (ok) {
        QVariantList args;
        const QString where = whereClause(&args);
        // Lines of equal sort value keep the order they were booked in, on every engine.
        const QString order =
            QStringLiteral(" ORDER BY ") + sortField(query.sortColumn) +
            (query.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC")) +
            QStringLiteral(", tbl_vwaren.ID");
        // readRows() takes the fields by position, 0 for the line date up to 13 for KassenID. A
        // change to this field list must be made there too.
        m_rows = Sql::exec(
            m_db,
            QStringLiteral(
                "SELECT tbl_vwaren.date, tbl_vwaren.prodEAN, tbl_vwaren.PRODNAME,"
                " tbl_vwaren.ProdPrice, tbl_vwaren.PRODVOL, tbl_vwaren.ProdTax, tbl_personal.Login,"
                " tbl_bestellungen.Rechnungsnr, tbl_bestellungen.Cashmode, tbl_vwaren.BonNr,"
                " tbl_bestellungen.Eingabe, tbl_bestellungen.Ausgabe, tbl_bestellungen.KundenText,"
                " tbl_bestellungen.KassenID") +
                kFrom + where + order,
            args, &ok);
        // Only says that reading may start; an empty result is noticed by the first next() in
        // readRows().
        m_more = ok;
    }
    // The totals may have been summed before the list query failed; they must not stand above an
    // empty list.
    if (!ok)
        m_totals = {};
    // After a failure m_more is false, so this returns no rows and leaves the query alone.
    m_data = readRows(kBatch);
    endResetModel();
    return ok;
}

// Adds to *totals, which must start at zero, and sets *lost only on failure. Rounding is done per
// line: price 1.19, quantity 2 and rate 19 give gross 2.38 and tax 2.38 - 238 / 119 = 0.38, so 238
// and 38 cents are added.
bool CashJournalModel::computeTotals(Totals* totals, bool* lost) {
    QVariantList args;
    const QString where = whereClause(&args);
    bool ok = false;
    QSqlQuery q = Sql::exec(m_db,
                            QStringLiteral("SELECT tbl_vwaren.ProdPrice, tbl_vwaren.PRODVOL,"
                                           " tbl_vwaren.ProdTax") +
                                kFrom + where,
                            args, &ok);
    if (!ok) {
        *lost = ConnectionFault::isLost(q);
        return false;
    }
    while (q.next()) {
        const double gross = number(q.value(0)) * number(q.value(1));
        const double rate = number(q.value(2));
        ++totals->lines;
        Money::addCents(&totals->grossCents, Money::toCents(gross));
        // A rate of -100 would divide by zero; such a line counts in the gross sum without tax.
        if (rate + 100 != 0)
            Money::addCents(&totals->taxCents, Money::toCents(gross - 100 * gross / (rate + 100)));
    }
    // next() returns false at the end and on an error alike; only lastError() tells them apart.
    // After an error the partial sum is not used by load().
    if (q.lastError().isValid()) {
        ConnectionHealth::failed(m_db, q);
        *lost = ConnectionFault::isLost(q);
        return false;
    }
    return true;
}

// Reads on from where the cursor stands and returns the rows instead of appending them, so the
// caller can announce them to the views first. Of 450 lines, load() gets 200 and two fetchMore()
// calls get 200 and 50.
QList<CashJournalModel::Row> CashJournalModel::readRows(int count) {
    QList<Row> rows;
    for (int i = 0; m_more && i < count; ++i) {
        if (!m_rows.next()) {
            // The end of the rows, or a database that went away while they were read.
            if (m_rows.lastError().isValid())
                ConnectionHealth::failed(m_db, m_rows);
            // Cleared after an error as well: the rows read so far stay, and the finished query is
            // not read again.
            m_more = false;
            m_rows.finish();
            break;
        }
        const QSqlQuery& q = m_rows;
        const double price = number(q.value(3));
        const double quantity = number(q.value(4));
        const bool cashIn = flag(q.value(10));
        const bool cashOut = flag(q.value(11));
        QString article = q.value(2).toString();
        // A cash deposit or withdrawal says what it was for.
        if (cashIn || cashOut)
            article += QStringLiteral(": ") + q.value(12).toString();
        Row row;
        // The order must follow the Column enum, because data() uses the column number as index.
        // The last text is "2" only when Ausgabe is set and Eingabe is not; with both set it is
        // "1".
        row.texts = QStringList{DateFormats::display(DateFormats::fromDb(q.value(0).toString())),
                                q.value(1).toString(),
                                article,
                                Money::format(price),
                                Money::formatNumber(quantity, 6),
                                Money::formatNumber(number(q.value(5)), 6),
                                Money::format(price * quantity),
                                q.value(6).toString(),
                                q.value(7).toString(),
                                q.value(8).toString(),
                                q.value(9).toString(),
                                (!cashIn && cashOut) ? QStringLiteral("2") : QStringLiteral("1")};
        row.registerId = q.value(13).toString();
        rows.append(row);
    }
    return rows;
}

// The table is flat, so a valid parent has no rows to fetch. True can still be followed by an
// empty batch, when the previous one ended exactly at the last line.
bool CashJournalModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_more;
}

void CashJournalModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_more)
        return;
    // The end of the rows shows only by reading: read first, then announce what arrived.
    const QList<Row> rows = readRows(kBatch);
    // An empty batch must not be announced, as its last row would lie before its first.
    if (rows.isEmpty())
        return;
    const int first = int(m_data.size());
    // The last row is inclusive: with 200 rows present and 50 read, rows 200 to 249 are announced.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_data.append(rows);
    endInsertRows();
}

// Ends because each pass either adds rows or clears m_more.
void CashJournalModel::fetchAll() {
    while (canFetchMore())
        fetchMore();
}

// Counts the rows read so far, which can be fewer than totals().lines.
int CashJournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_data.size());
}

int CashJournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

// A row not yet fetched is out of range too and gives an empty list.
QStringList CashJournalModel::rowTexts(int row) const {
    return row >= 0 && row < m_data.size() ? m_data.at(row).texts : QStringList();
}

QString CashJournalModel::registerOf(int row) const {
    return row >= 0 && row < m_data.size() ? m_data.at(row).registerId : QString();
}

int CashJournalModel::alignment(int column) {
    switch (column) {
    case Ean:
    case Menge:
    case MwSt:
        return Qt::Alignment(Qt::AlignCenter).toInt();
    case Preis:
    case Gesamt:
    case Bediener:
    case Bonnr:
    case Zahlung:
        return Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter).toInt();
    default:
        return Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter).toInt();
    }
}

// The texts were formatted when the row was read, so painting converts nothing. Each row holds
// ColumnCount texts, which keeps at() in range after the check.
QVariant CashJournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_data.size() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return m_data.at(index.row()).texts.at(index.column());
    if (role == Qt::TextAlignmentRole)
        return alignment(index.column());
    return {};
}

QVariant CashJournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return headings().at(section);
    if (role == Qt::TextAlignmentRole)
        return alignment(section);
    return {};
}
