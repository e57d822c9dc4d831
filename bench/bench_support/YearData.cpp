/*
 * Fills the shop database one day after another: receipt heads are inserted first, then SQL
 * derives their lines, ledger rows, totals and voucher codes from the head IDs. prepare() has to
 * come first, because the derived rows join its helper tables. Days must be filled in ascending
 * order, since receipt numbers, closing numbers and return numbers run on in members from one day
 * to the next. Quantities, kinds and line counts come from arithmetic on IDs instead of random
 * numbers, so equal IDs give equal receipts.
 */
#include "YearData.h"

#include "foundation/DateFormats.h"
#include "foundation/SchemaDefinition.h"
#include "foundation/Sql.h"
#include "receipts/DepositKindStore.h"

#include <QStringList>

namespace {
// The number of rows in bench_line, and so the upper limit of lines a receipt can get. It must not
// be smaller than the largest value kLineCount can yield, or long receipts would be cut short.
constexpr int kMaxLines = 30;
// Each head binds five values, so a full batch sends 2000 bound values in one statement.
constexpr int kHeadBatch = 400;
constexpr int kSuppliers = 30;
constexpr int kOpeningSeconds = 12 * 3600; // 8:00 to 20:00

// Lines of the receipt with head ID b.ID: a third of 1 to 30 lines, the rest 1 to 13 (about
// ten on average).
const QString kLineCount =
    QStringLiteral("CASE WHEN b.ID % 3 = 0 THEN 1 + (b.ID * 7) % 30 ELSE 1 + (b.ID * 7) % 13 END");
} // namespace

YearData::YearData(BenchSupport::Home& home, FixedClock& clock, const Shape& shape)
    : m_home(home), m_clock(clock), m_shape(shape) {
    m_numbers.fill(0, shape.registers);
}

QSqlDatabase YearData::db() const {
    return m_home.database.main();
}

bool YearData::run(const QString& sql, const QVariantList& args) {
    return BenchSupport::run(db(), sql, args);
}

bool YearData::prepare() {
    if (!run(QStringLiteral("CREATE TABLE bench_line (n INTEGER)")) ||
        !run(QStringLiteral("CREATE TABLE bench_kind (slot INTEGER, id INTEGER)")) ||
        !run(QStringLiteral("CREATE TABLE bench_sum (ID INTEGER PRIMARY KEY, s DOUBLE PRECISION)")))
        return false;
    WriteTransaction tx(m_home.database);
    for (int n = 0; n < kMaxLines; ++n)
        run(QStringLiteral("INSERT INTO bench_line (n) VALUES (?)"), {n});
    // Slots are numbered from 0 without gaps, because the line query picks a kind by a remainder.
    // Without any deposit kind there would be no lines to make, so slot stays 0 and prepare()
    // fails without committing.
    int slot = 0;
    for (const DepositKind& k : DepositKindStore(db()).all())
        run(QStringLiteral("INSERT INTO bench_kind (slot, id) VALUES (?, ?)"), {slot++, k.id});
    for (int s = 1; s <= kSuppliers; ++s)
        Sql::insertRow(db(), QStringLiteral("tbl_lieferanten"),
                       {{QStringLiteral("Firma"), QStringLiteral("Getränke Lieferant %1").arg(s)},
                        {QStringLiteral("STRASSE"), QStringLiteral("Hauptstraße %1").arg(s)},
                        {QStringLiteral("PLZ"), QStringLiteral("%1").arg(10000 + s * 37)},
                        {QStringLiteral("ORT"), QStringLiteral("Berlin")},
                        {QStringLiteral("aktiv"), 1}});
    return slot > 0 && tx.commit();
}

bool YearData::fillHeads(int day) {
    // The highest ID before the inserts marks where this day begins; an empty table counts as 0.
    const qint64 before =
        Sql::scalar(db(), QStringLiteral("SELECT Max(ID) FROM TBL_BESTELLUNGEN"), {}, 0)
            .toLongLong();
    QStringList rows;
    QVariantList args;
    const auto flush = [&] {
        const bool ok =
            rows.isEmpty() ||
            run(QStringLiteral("INSERT INTO TBL_BESTELLUNGEN (Rechnungsnr, PersonalID, Datum, "
                               "Artikel, Summe, Cashmode, KassenID, Zabschlag, Eingabe, Ausgabe, "
                               "aStorno, BON_START, BON_ENDE) VALUES ") +
                    rows.join(QStringLiteral(", ")),
                args);
        rows.clear();
        args.clear();
        return ok;
    };
    const int perDay = m_shape.receiptsPerDay;
    for (int i = 0; i < perDay; ++i) {
        const int reg = i % m_shape.registers;
        // Receipts are spread evenly over the opening hours. Multiplying before dividing keeps the
        // fraction: with 4000 receipts a day the second one is at 43200 / 4000 = 10 whole seconds
        // after 8:00, the last at 19:59:49.
        const QDateTime t = at(day, QTime(8, 0)).addSecs(qint64(i) * kOpeningSeconds / perDay);
        rows << QStringLiteral("(?, '2', ?, ' ', 0, 'Bar', ?, 0, 0, 0, 0, ?, ?)");
        args << QStringLiteral("%1").arg(++m_numbers[reg], 6, 10, QLatin1Char('0'))
             << DateFormats::toDb(t) << QString::number(reg + 1) << DateFormats::isoSeconds(t)
             << DateFormats::isoSeconds(t.addSecs(40));
        if (rows.size() == kHeadBatch && !flush())
            return false;
    }
    // Writes the last, partly filled batch. With 4000 receipts the tenth batch was already sent in
    // the loop, and the empty flush just succeeds.
    if (!flush())
        return false;
    const qint64 last =
        Sql::scalar(db(), QStringLiteral("SELECT Max(ID) FROM TBL_BESTELLUNGEN"), {}, 0)
            .toLongLong();
    // Days not yet filled read as {0, 0}. The stored range is valid only if the IDs were given
    // without gaps, which the comparison with perDay at the end confirms.
    while (m_days.size() <= day)
        m_days.append({0, 0});
    m_days[day] = {before + 1, last};
    return last - before == perDay;
}

bool YearData::fillLinesAndLedger(int day, qint64 lastLineBefore) {
    const QVariantList heads{firstHead(day), lastHead(day)};
    const qint64 kinds =
        Sql::scalar(db(), QStringLiteral("SELECT Count(*) FROM bench_kind")).toLongLong();
    // The steps depend on each other and stop at the first failure: lines, ledger, sums per
    // receipt, head totals, then the voucher code that contains the total. Head 4 with its 3 lines
    // gets the quantities 1 + (12 + n) % 6, that is 1, 2 and 3. prodEAN carries the deposit kind's
    // ID, which the ledger insert casts back to Pf_ID. bench_sum is emptied at the end so that the
    // next day starts with no old sums.
    return run(QStringLiteral(
                   "INSERT INTO TBL_VWAREN (BonNr, PLU, PRODNAME, ProdPrice, PRODVOL, ProdTax,"
                   " ProdTaxID, date, KellnerID, Storno, StornoMenge, CatID, ArtRabatt,"
                   " KundenRabatt, ZWSRabatt, prodEAN, Leergut, KassenID, Cashmethode, TaxKey)"
                   " SELECT b.ID, 'LG', p.Pf_name, p.Pf_preis, 1 + (b.ID * 3 + n.n) % 6, 19, 1,"
                   " b.Datum, b.PersonalID, 0, 0, 0, 0, 0, 0, CAST(p.ID AS VARCHAR(20)), 0,"
                   " b.KassenID, 'Bar', '1'"
                   " FROM TBL_BESTELLUNGEN b, bench_line n, bench_kind k, TBL_PFAND p"
                   " WHERE b.ID >= ? AND b.ID <= ? AND n.n < ") +
                   kLineCount +
                   QStringLiteral(" AND k.slot = (b.ID + n.n) % ? AND p.ID = k.id"
                                  " ORDER BY b.ID, n.n"),
               heads + QVariantList{kinds}) &&
           // The empties ledger: one row per line, as the booking writes it.
           run(QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge)"
                              " SELECT CAST(prodEAN AS INTEGER), PRODNAME, 0 - ProdPrice, PRODVOL"
                              " FROM TBL_VWAREN WHERE ID > ? ORDER BY ID"),
               {lastLineBefore}) &&
           run(QStringLiteral("INSERT INTO bench_sum (ID, s) SELECT BonNr, Sum(ProdPrice * PRODVOL)"
                              " FROM TBL_VWAREN WHERE ID > ? GROUP BY BonNr"),
               {lastLineBefore}) &&
           run(QStringLiteral("UPDATE TBL_BESTELLUNGEN SET Summe = (SELECT s FROM bench_sum WHERE"
                              " bench_sum.ID = TBL_BESTELLUNGEN.ID) WHERE ID >= ? AND ID <= ?"),
               heads) &&
           // The voucher code: prefix, the number's last five digits, five digits of cents.
           run(QStringLiteral("UPDATE TBL_BESTELLUNGEN SET TischText = '29' ||"
                              " substr(Rechnungsnr, 2) || substr(CAST(100000 +"
                              " CAST(ROUND(Summe * 100) AS INTEGER) AS VARCHAR(10)), 2)"
                              " WHERE ID >= ? AND ID <= ?"),
               heads) &&
           run(QStringLiteral("DELETE FROM bench_sum"));
}

bool YearData::closeDay(int day) {
    // Numbering starts at 1, since a Zabschlag of 0 marks a receipt as not yet closed. The closing
    // row must be inserted before the receipts are marked, because both statements select the open
    // ones.
    ++m_closings;
    // The day's receipts and any booked after them: the closing comes before the next day.
    const QVariantList heads{firstHead(day)};
    return run(QStringLiteral("INSERT INTO TBL_ZABSCHLAG (Nr, DatumVon, DatumBis, PersonalID,"
                              " PersonalName, MengeRechnung, TotalSum, TotalSumBar, Kassenbestand)"
                              " SELECT ?, ?, ?, '1', 'Chef', Count(*), Sum(Summe), Sum(Summe), 0"
                              " FROM TBL_BESTELLUNGEN WHERE ID >= ? AND Zabschlag = 0"),
               QVariantList{m_closings, DateFormats::toDb(at(day, QTime(7, 30))),
                            DateFormats::toDb(at(day, QTime(20, 30)))} +
                   heads) &&
           run(QStringLiteral(
                   "UPDATE TBL_BESTELLUNGEN SET Zabschlag = ? WHERE ID >= ? AND Zabschlag = 0"),
               QVariantList{m_closings} + heads);
}

bool YearData::emptiesReturn(int day) {
    if (day % 7 != 0)
        return true;
    // Returns fall on days 0, 7, 14 and so on, with 500 pieces of each deposit kind taken out. The
    // supplier ID cycles through 1 to 30: return 1 gets supplier 2, return 30 gets supplier 1.
    ++m_returns;
    return run(QStringLiteral("INSERT INTO tbl_leergut (Pf_ID, Pf_name, Lg_preis, Lg_menge,"
                              " Lg_abgabe, Lg_lieferant_id, Lg_abgabe_datum)"
                              " SELECT ID, Pf_name, Pf_preis, -500, ?, ?, ? FROM TBL_PFAND"),
               {m_returns, 1 + m_returns % kSuppliers, DateFormats::toDb(at(day, QTime(17, 0)))});
}

void YearData::writeProtocol(int day) {
    QStringList actions;
    actions.reserve(2 * m_shape.receiptsPerDay);
    for (int i = 0; i < m_shape.receiptsPerDay; ++i) {
        // Four registers share each number: receipts 0 to 3 give 1, receipts 4 to 7 give 2. The
        // count begins anew every day.
        const QString number = QString::number(i / m_shape.registers + 1);
        actions << QStringLiteral("Bon buchen: ") + number
                << QStringLiteral("Bon drucken: ") + number;
    }
    m_clock.set(at(day, QTime(20, 5)));
    m_home.protocol.writeAll(actions);
}

bool YearData::fillDays(int from, int to) {
    for (int day = from; day < to; ++day) {
        // The day before is closed once the next one begins.
        if (day > 0 && day == from && day - 1 < m_days.size() && !closeDay(day - 1))
            return false;
        // Read before the day's lines are inserted, so that ID > lastLine selects exactly the new
        // ones.
        const qint64 lastLine =
            Sql::scalar(db(), QStringLiteral("SELECT Max(ID) FROM TBL_VWAREN"), {}, 0).toLongLong();
        if (!m_home.database.beginWrite())
            return false;
        const bool ok = fillHeads(day) && fillLinesAndLedger(day, lastLine) && emptiesReturn(day) &&
                        (day == to - 1 || closeDay(day));
        if (!ok) {
            m_home.database.rollback();
            return false;
        }
        if (!m_home.database.commit())
            return false;
        // Written only after the commit, so a day that was rolled back leaves no protocol rows.
        writeProtocol(day);
    }
    return true;
}

bool YearData::dropForBulk() {
    bool ok = true;
    // The same droppedIn test decides in rebuildAfterBulk(), so what goes here comes back there.
    // Placing run() before "&& ok" lets the remaining drops go on after one has failed.
    for (const SchemaIndex& i : SchemaDefinition::business().indexes())
        if (i.droppedIn == 0)
            ok = run(SchemaDefinition::dropIndexSql(i)) && ok;
    if (m_home.database.dialect().isSqlite()) {
        for (const char* t : {"trg_leergut_bestand_ins", "trg_leergut_bestand_del",
                              "trg_leergut_bestand_upd_old", "trg_leergut_bestand_upd_new"})
            ok = run(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(t)) && ok;
    } else {
        ok = run(QStringLiteral("DROP TRIGGER IF EXISTS trg_leergut_bestand ON tbl_leergut")) && ok;
    }
    return ok;
}

bool YearData::rebuildAfterBulk() {
    const SchemaDefinition& layout = SchemaDefinition::business();
    // Indexes and routines come back in one transaction. The statistics follow after the commit,
    // and their failure does not make the rebuild fail.
    WriteTransaction tx(m_home.database);
    for (const SchemaIndex& i : layout.indexes())
        if (i.droppedIn == 0 && !run(SchemaDefinition::createIndexSql(i)))
            return false;
    for (const SchemaRoutine& r : layout.routines())
        for (const QString& s : r.statements(m_home.database.dialect()))
            if (!run(s))
                return false;
    if (!tx.commit())
        return false;
    run(m_home.database.dialect().analyzeStatement());
    return true;
}

void YearData::finish() {
    // IF EXISTS lets this succeed for tables that were not created.
    for (const char* t : {"bench_line", "bench_kind", "bench_sum"})
        run(QStringLiteral("DROP TABLE IF EXISTS ") + QLatin1String(t));
}
