#pragma once
#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

// The cash journal's list "LvKJ": every receipt line booked in a period, optionally of one
// operator, sorted by one column. One bound query feeds it; its rows are read as the list
// needs them (fetchMore), so a period of many lines costs memory only for the lines shown.
// The totals are summed over all lines of the period when the list is loaded.
class CashJournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Datum,
        Ean,
        Artikel,
        Preis,
        Menge,
        MwSt,
        Gesamt,
        Bediener,
        Bonnr,
        Zahlung,
        ReceiptKey, // hidden: the receipt's ID (BonNr)
        LineKind,   // hidden: 2 for a cash withdrawal receipt, otherwise 1
        ColumnCount
    };

    struct Query {
        QDateTime from;        // invalid: no lower bound
        QDateTime to;          // invalid: no upper bound
        qint64 operatorId = 0; // 0: all operators
        int sortColumn = 0;
        bool descending = false;
    };

    // Whole cents: gross = sum of the lines' price x quantity; tax = sum of each line's tax
    // (gross - 100 x gross / (rate + 100)), rounded half to even on its own; net = gross - tax.
    struct Totals {
        qint64 lines = 0;
        qint64 grossCents = 0;
        qint64 taxCents = 0;
        qint64 netCents() const { return grossCents - taxCents; }
    };

    explicit CashJournalModel(const QSqlDatabase& db, QObject* parent = nullptr);

    // Runs the query and reads the first rows; false when the database refused it (the list
    // is then empty and the totals 0).
    bool load(const Query& query);
    const Query& query() const { return m_query; }
    const Totals& totals() const { return m_totals; }

    // The list headings; the hidden columns have none.
    static QStringList headings();
    // The sort field of a list column (a fixed list; any other column sorts by line time).
    static QString sortField(int column);
    // The alignment of a column's texts (Qt::Alignment as a number).
    static int alignment(int column);

    // The texts of a row as the list shows them (all twelve columns).
    QStringList rowTexts(int row) const;
    // The register that booked the row's receipt (its KassenID).
    QString registerOf(int row) const;
    // Reads the rows not yet read (printing and export need them all).
    void fetchAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;

    static constexpr int kBatch = 200;

private:
    struct Row {
        QStringList texts;
        QString registerId;
    };
    QString whereClause(QVariantList* args) const;
    // Sums the lines of m_query into *totals; *lost when the database could not be reached.
    bool computeTotals(Totals* totals, bool* lost);
    QList<Row> readRows(int count);

    QSqlDatabase m_db;
    Query m_query;
    Totals m_totals;
    QSqlQuery m_rows;
    bool m_more = false;
    QList<Row> m_data;
};
