/*
 * Runs the receipt stores against a database on each supported engine and checks the rows they
 * leave behind. Each test builds its own TestHome for the engine in its data row, inserts rows
 * directly through Sql, calls ReceiptInProgressStore or StoredReceiptStore, then mostly reads the
 * tables back with plain SQL. The tests for atomic writes take a table away, expect the store call
 * to fail and the remaining rows to be unchanged; all but the quantity test then put the table
 * back and expect success. The helpers at the top fix receipt 7 of operator "2", so a store used
 * on their lines must be built with the same pair.
 */
#include "TestHome.h"
#include "foundation/Clock.h"
#include "foundation/Sql.h"
#include "receipts/ReceiptInProgressStore.h"
#include "receipts/StoredReceiptStore.h"

#include <QTest>

namespace {
// A line of the receipt in progress 7 of operator "2"; its ID.
qint64 tempLine(const QSqlDatabase& db, const QString& plu, double quantity, qint64 keyId = 0,
                qint64 rabattId = 0, const QString& ean = QString()) {
    // The mark tpARabatt starts as "1" on every line made here; the deletion test relies on that
    // when it expects "0" after a discount line is removed.
    Sql::Columns c = {{"tpPLU", plu},        {"tpProdName", plu},    {"tpProdVol", quantity},
                      {"tpProdPrice", 0.25}, {"tpBonID", qint64(7)}, {"tpKellnerID", "2"},
                      {"tpEAN", ean},        {"tpARabatt", "1"}};
    // The link runs from the article line to its deposit line, so the deposit line has to be
    // inserted first. Zero means no link and leaves the column out of the insert.
    if (keyId != 0)
        c.append({"tpKeyID", keyId});
    // This link runs the other way: the discount line names the article line it belongs to.
    if (rabattId != 0)
        c.append({"tpRabattID", rabattId});
    return Sql::insert(db, "TBL_TEMP", c);
}

// Bonpos refers to a line by its TBL_TEMP ID written as text, and to the receipt by the text "7",
// matching the tpBonID that tempLine sets.
bool fiscalRow(const QSqlDatabase& db, qint64 line, double quantity) {
    return Sql::insertRow(
        db, "Bonpos", {{"BON_ID", "7"}, {"POS_ZEILE", QString::number(line)}, {"MENGE", quantity}});
}

// The fallback of -1 keeps a missing line apart from a line whose quantity is 0.
double quantityOf(const QSqlDatabase& db, qint64 line) {
    return Sql::scalar(db, "SELECT tpProdVol FROM TBL_TEMP WHERE ID = ?", {line}, -1.0).toDouble();
}

// Also used to read a single whole number such as GS_STATUS. With -1 as the fallback, an expected
// 0 cannot be met by a query that found nothing.
qint64 count(const QSqlDatabase& db, const QString& sql, const QVariantList& args = {}) {
    return Sql::scalar(db, sql, args, -1).toLongLong();
}

// One fixed record with a fixed time, shared by the tests for deleting, re-booking and cancelling,
// so the rows written do not depend on the clock of the machine.
ReceiptInProgressStore::Monitoring monitoring() {
    return {1, "Kasten", 3.0, 2, "1", QDateTime(QDate(2024, 3, 5), QTime(14, 0))};
}
} // namespace

// Qt Test runs each private slot as a test, once per row that the slot of the same name ending in
// _data supplies. Tests share no members, so each has to create all the rows it needs.
class TstReceiptStores : public QObject {
    Q_OBJECT
private slots:
    void receiptsInProgress_data() { TestHome::addEngineRows(); }
    // Pins down the difference between the two lookups: openReceiptOf wants an order with lines
    // and answers 0 when there is none, while newestReceiptInProgress also accepts an order
    // without lines and falls back to 1.
    void receiptsInProgress() {
        QFETCH(QString, engine);
        TestHome t(engine);
        // QVERIFY2 returns from the test on failure, so t.db is not used when the set-up did not
        // succeed.
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(ReceiptInProgressStore::openReceiptOf(db, "2"), qint64(0));
        QCOMPARE(ReceiptInProgressStore::newestReceiptInProgress(db, "2"), qint64(1));

        auto order = [&](const QString& op, int nr, int parked) {
            // The last argument names the ID column, which is OID in this table; the TBL_TEMP
            // inserts leave it out and get back the value of ID.
            return Sql::insert(db, "TBL_ORDERS",
                               {{"O_PERSONAL", op}, {"O_NR", nr}, {"O_PARKEN", parked}}, "OID");
        };
        auto line = [&](qint64 oid, const QString& op) {
            // A failing QVERIFY returns from this lambda only: the test is recorded as failed, but
            // the statements after the call still run.
            QVERIFY(Sql::insertRow(db, "TBL_TEMP",
                                   {{"tpPLU", "LG"},
                                    {"tpKellnerID", op},
                                    {"tpProdName", "Kasten"},
                                    {"tpBonID", oid}}));
        };
        const qint64 empty = order("2", 0, 0);
        const qint64 parked = order("2", 0, 1);
        line(parked, "2");
        QCOMPARE(ReceiptInProgressStore::openReceiptOf(db, "2"), qint64(0)); // no lines / parked
        // The parked order was inserted later, yet the empty one is the answer, so parked orders
        // are skipped here as well.
        QCOMPARE(ReceiptInProgressStore::newestReceiptInProgress(db, "2"), empty);

        const qint64 withLines = order("2", 0, 0);
        line(withLines, "2");
        line(withLines, "2");
        const qint64 other = order("3", 0, 0);
        line(other, "3");
        // This is operator 2's latest order, but its O_NR is not 0, so neither lookup below may
        // return it.
        order("2", 7, 0); // another order number
        QCOMPARE(ReceiptInProgressStore::openReceiptOf(db, "2"), withLines);
        QCOMPARE(ReceiptInProgressStore::openReceiptOf(db, "3"), other);
        QCOMPARE(ReceiptInProgressStore::newestReceiptInProgress(db, "2"), withLines);
        // The whole text is compared as an operator name and matches nobody, which gives the
        // fallback 1. Pasted into the SQL, its OR would match the orders that exist.
        QCOMPARE(ReceiptInProgressStore::newestReceiptInProgress(db, "2' OR '1'='1"), qint64(1));
    }

    // A quantity change writes the line, its deposit line and both fiscal rows, or nothing.
    void quantityChangesWholeOrNotAtAll_data() { TestHome::addEngineRows(); }
    void quantityChangesWholeOrNotAtAll() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        // The deposit line comes first because its ID is stored in the article line.
        const qint64 deposit = tempLine(db, "PF", 3);
        const qint64 article = tempLine(db, "4711", 3, deposit);
        QVERIFY(deposit > 0 && article > 0);
        QVERIFY(fiscalRow(db, article, 3) && fiscalRow(db, deposit, 3));

        // Receipt 7 and operator "2" are the values tempLine writes; with another pair the store
        // would not find these lines.
        ReceiptInProgressStore store(*t.db, 7, "2");
        const std::optional<ReceiptInProgressStore::Line> line = store.line(article);
        QVERIFY(line.has_value());
        // The companion is the deposit line's ID, read from the article's tpKeyID.
        QCOMPARE(line->companion, deposit);
        QCOMPARE(line->code, QString("4711"));
        QVERIFY(!ReceiptInProgressStore(*t.db, 7, "3").line(article)); // another operator's

        QVERIFY(store.setQuantity(article, 2, deposit));
        QCOMPARE(quantityOf(db, article), 2.0);
        QCOMPARE(quantityOf(db, deposit), 2.0);
        // POS_ZEILE holds text, so the ID is bound as a string. Checking the deposit's row shows
        // that the change from 3 to 2 reached the fiscal row of the companion too.
        QCOMPARE(Sql::scalar(db, "SELECT MENGE FROM Bonpos WHERE POS_ZEILE = ?",
                             {QString::number(deposit)})
                     .toDouble(),
                 2.0);

        // The fiscal rows cannot be written: the line keeps its quantity.
        QVERIFY(Sql::execAll(db, {"DROP TABLE Bonpos"}));
        // Both lines would read 1 if their update outlived the failed fiscal write; they must
        // still read 2 from the call before. The table is dropped rather than renamed because
        // nothing later in this test needs it.
        QVERIFY(!store.setQuantity(article, 1, deposit));
        QCOMPARE(quantityOf(db, article), 2.0);
        QCOMPARE(quantityOf(db, deposit), 2.0);
    }

    // Deleting a line takes its deposit line and discount lines along and writes the
    // monitoring row; a failing statement leaves every line and no monitoring row.
    void deletingALine_data() { TestHome::addEngineRows(); }
    void deletingALine() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        // Three linked lines and one unrelated line: the article points to its deposit line, the
        // discount line points to the article, and "LG" must survive the deletion.
        const qint64 deposit = tempLine(db, "PF", 2);
        const qint64 article = tempLine(db, "4711", 2, deposit);
        const qint64 discount = tempLine(db, "ART", 1, 0, article);
        const qint64 other = tempLine(db, "LG", 1);
        ReceiptInProgressStore store(*t.db, 7, "2");
        const QString lines = "SELECT Count(*) FROM TBL_TEMP WHERE tpBonID = 7";
        const QString rows = "SELECT Count(*) FROM TBL_MONITORING";

        // The monitoring table is gone: nothing is deleted.
        QVERIFY(Sql::execAll(db, {"ALTER TABLE TBL_MONITORING RENAME TO monitoring_away"}));
        // Renaming makes the monitoring insert fail but keeps the table, so the same call can be
        // repeated successfully afterwards. All four lines have to be there still.
        QVERIFY(!store.deleteLine(article, monitoring()));
        QCOMPARE(count(db, lines), qint64(4));
        QVERIFY(Sql::execAll(db, {"ALTER TABLE monitoring_away RENAME TO TBL_MONITORING"}));

        QVERIFY(store.deleteLine(article, monitoring()));
        // Of four lines the article, its deposit and its discount are gone, which leaves one. The
        // next check makes sure it is the unrelated line, since quantityOf would give -1 for a
        // deleted one.
        QCOMPARE(count(db, lines), qint64(1));
        QCOMPARE(quantityOf(db, other), 1.0);
        QCOMPARE(count(db, rows), qint64(1));
        QCOMPARE(Sql::scalar(db, "SELECT StornoMenge FROM TBL_MONITORING").toDouble(), 2.0);
        // The discount line went with its article, so there is nothing to delete: the call returns
        // false and must not add a second monitoring row.
        QVERIFY(!store.deleteLine(discount, monitoring())); // already gone
        QCOMPARE(count(db, rows), qint64(1));

        // A discount line deleted on its own takes the mark off its article line.
        const qint64 a2 = tempLine(db, "4712", 1);
        // The discount line names a2 as its article, and a2 still has the mark "1" from tempLine.
        // Deleting only the discount line has to set that mark to "0".
        const qint64 d2 = tempLine(db, "ART", 1, 0, a2);
        QVERIFY(store.deleteLine(d2, monitoring()));
        QCOMPARE(Sql::scalar(db, "SELECT tpARabatt FROM TBL_TEMP WHERE ID = ?", {a2}).toString(),
                 QString("0"));
    }

    // Re-booking a gift voucher makes it valid, deletes this receipt's lines with its code
    // only, and rolls back when the monitoring row cannot be written.
    void rebookingAGiftVoucher_data() { TestHome::addEngineRows(); }
    void rebookingAGiftVoucher() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        // The voucher starts with status 0; a successful re-booking sets it to 1.
        QVERIFY(Sql::insert(db, "TBL_GS", {{"GS_CODE", "123"}, {"GS_STATUS", 0}}, "GSID") > 0);
        const qint64 line = tempLine(db, "GS", 1, 0, 0, "123");
        QVERIFY(fiscalRow(db, line, 1));
        // Receipt 8 of operator "3" carries the same voucher code. It shows that the deletion is
        // limited to the store's own receipt and does not go by code alone.
        QVERIFY(Sql::insertRow(
            db, "TBL_TEMP",
            {{"tpPLU", "GS"}, {"tpEAN", "123"}, {"tpBonID", qint64(8)}, {"tpKellnerID", "3"}}));
        ReceiptInProgressStore store(*t.db, 7, "2");
        const QDateTime now(QDate(2024, 3, 5), QTime(15, 0));

        QVERIFY(Sql::execAll(db, {"ALTER TABLE TBL_MONITORING RENAME TO monitoring_away"}));
        QVERIFY(!store.rebookGiftVoucher("123", line, now, monitoring()));
        // After the failed call the voucher status is still 0 and the line is still on receipt 7,
        // so neither change may outlive the missing monitoring row.
        QCOMPARE(count(db, "SELECT GS_STATUS FROM TBL_GS"), qint64(0));
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_TEMP WHERE tpBonID = 7"), qint64(1));
        QVERIFY(Sql::execAll(db, {"ALTER TABLE monitoring_away RENAME TO TBL_MONITORING"}));

        QVERIFY(store.rebookGiftVoucher("123", line, now, monitoring()));
        QCOMPARE(count(db, "SELECT GS_STATUS FROM TBL_GS"), qint64(1));
        // Two lines had the code 123. The count covers all receipts, so the one left is the line
        // of receipt 8.
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_TEMP WHERE tpEAN = ?", {"123"}), qint64(1));
        // The fiscal row is kept and marked with P_STORNO "1", although the line it refers to has
        // been deleted.
        QCOMPARE(Sql::scalar(db, "SELECT P_STORNO FROM Bonpos").toString(), QString("1"));
    }

    // Cancelling books the gift voucher back, writes the monitoring rows and voids the fiscal
    // rows and head, all at once; when one statement fails nothing of it remains.
    void cancellingAReceipt_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("table"); // the table taken away for the failing run
        // Every engine is combined with each of the three tables, so the failure strikes a
        // different write of the cancellation: the monitoring rows, the fiscal head or the
        // voucher.
        for (const QString table : {"TBL_MONITORING", "Bonkopf", "TBL_GS"}) {
            for (const QString& engine : TestHome::engines())
                QTest::addRow("%s %s", qPrintable(engine), qPrintable(table)) << engine << table;
        }
    }
    // Runs the same cancellation twice, first with one table missing and then with it back. The
    // second run can only succeed fully if the first left the data as it was.
    void cancellingAReceipt() {
        QFETCH(QString, engine);
        QFETCH(QString, table);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QVERIFY(Sql::insert(db, "TBL_GS", {{"GS_CODE", "123"}, {"GS_STATUS", 0}}, "GSID") > 0);
        const qint64 voucher = tempLine(db, "GS", 1, 0, 0, "123");
        const qint64 article = tempLine(db, "LG", 2);
        QVERIFY(fiscalRow(db, voucher, 1) && fiscalRow(db, article, 2));
        QVERIFY(Sql::insertRow(db, "Bonkopf", {{"BON_ID", "7"}, {"BON_STORNO", "0"}}));
        ReceiptInProgressStore store(*t.db, 7, "2");
        const QDateTime now(QDate(2024, 3, 5), QTime(15, 0));
        // Two records are handed over, and cancel has to write both: the table holds 0 rows after
        // the failed run and 2 after the good one.
        const QList<ReceiptInProgressStore::Monitoring> rows = {monitoring(), monitoring()};
        const QString voided = "SELECT Count(*) FROM Bonpos WHERE P_STORNO = '1'";

        // A table name cannot be bound as a value, so it is put into the statement text; it comes
        // from the fixed list in the data slot.
        QVERIFY(Sql::execAll(db, {QString("ALTER TABLE %1 RENAME TO away").arg(table)}));
        QVERIFY(!store.cancel({{"123", voucher}}, rows, now));
        // The table has to return before the checks, because they read all the tables that may
        // have been renamed. Renaming keeps its rows.
        QVERIFY(Sql::execAll(db, {QString("ALTER TABLE away RENAME TO %1").arg(table)}));
        QCOMPARE(count(db, "SELECT GS_STATUS FROM TBL_GS"), qint64(0));
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_TEMP WHERE tpBonID = 7"), qint64(2));
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_MONITORING"), qint64(0));
        QCOMPARE(count(db, voided), qint64(0));
        QCOMPARE(Sql::scalar(db, "SELECT BON_STORNO FROM Bonkopf").toString(), QString("0"));

        QVERIFY(store.cancel({{"123", voucher}}, rows, now));
        QCOMPARE(count(db, "SELECT GS_STATUS FROM TBL_GS"), qint64(1));
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_TEMP WHERE tpEAN = '123'"), qint64(0));
        QCOMPARE(count(db, "SELECT Count(*) FROM TBL_MONITORING"), qint64(2));
        // Both fiscal rows are voided, the article's as well as the voucher's, even though the
        // voucher's line itself has been deleted.
        QCOMPARE(count(db, voided), qint64(2));
        QCOMPARE(Sql::scalar(db, "SELECT BON_TYP FROM Bonkopf").toString(),
                 QString("AVBelegabbruch"));
    }

    // The first empties line starts the receipt; when the line cannot be written, no receipt
    // is started either.
    void addingAnEmptiesLine_data() { TestHome::addEngineRows(); }
    void addingAnEmptiesLine() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        const FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(15, 0)));
        // The first value, 4, ends up in tpEAN and the last, 2, in tpProdVol, as the query further
        // down expects.
        const ReceiptInProgressStore::EmptiesLine line{4, "Kasten", 19, 1, 3.42, 2};
        const QString orders = "SELECT Count(*) FROM TBL_ORDERS";

        QVERIFY(Sql::execAll(db, {"ALTER TABLE TBL_TEMP RENAME TO away"}));
        // Receipt 0 means that none has been started yet, and a return value of 0 reports failure.
        // The order needed for a new receipt must not remain when its line cannot be written.
        QCOMPARE(ReceiptInProgressStore(*t.db, 0, "2").addEmptiesLine(line, clock), qint64(0));
        QVERIFY(Sql::execAll(db, {"ALTER TABLE away RENAME TO TBL_TEMP"}));
        QCOMPARE(count(db, orders), qint64(0));

        // Started with 0, the call creates the order and returns its ID. Passing that ID to the
        // next store adds a second line to the same receipt, so the number of orders stays at 1.
        const qint64 receipt = ReceiptInProgressStore(*t.db, 0, "2").addEmptiesLine(line, clock);
        QVERIFY(receipt > 0);
        QCOMPARE(ReceiptInProgressStore(*t.db, receipt, "2").addEmptiesLine(line, clock), receipt);
        QCOMPARE(count(db, orders), qint64(1));
        QCOMPARE(ReceiptInProgressStore::openReceiptOf(db, "2"), receipt);
        QCOMPARE(count(db,
                       "SELECT Count(*) FROM TBL_TEMP WHERE tpBonID = ? AND tpPLU = 'LG'"
                       " AND tpEAN = '4' AND tpProdVol = 2",
                       {receipt}),
                 qint64(2));
        // Two lines of quantity 2 are on the receipt in progress and count against the stock,
        // giving -4; the result is not held at zero.
        QCOMPARE(ReceiptInProgressStore::unreservedStock(db, 0, "LG"), -4.0);
    }

    // The receipt lists: only this register, voucher sales left out of the period list, the
    // operator filter exact (an empty operator sees none), search codes taken literally.
    void storedReceiptLists_data() { TestHome::addEngineRows(); }
    void storedReceiptLists() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        // Inserts a receipt head. In the rows below, number 3 is the voucher sale and number 4
        // belongs to register 2; numbers 1 and 5 share the voucher 29001.
        auto head = [&](const QString& nr, const QString& op, const QString& reg,
                        const QString& date, const QString& artikel, const QString& voucher) {
            return Sql::insert(db, "TBL_BESTELLUNGEN",
                               {{"Rechnungsnr", nr},
                                {"PersonalID", op},
                                {"Datum", date},
                                {"Summe", 1.5},
                                {"KassenID", reg},
                                {"Artikel", artikel},
                                {"TischText", voucher}});
        };
        const qint64 a = head("1", "2", "1", "2024-03-04 10:00:00", "", "29001");
        head("2", "3", "1", "2024-03-05 10:00:00", "", "");
        head("3", "2", "1", "2024-03-05 11:00:00", "Gutschein", "");
        head("4", "2", "2", "2024-03-05 12:00:00", "", "");
        const qint64 e = head("5", "2", "1", "2024-03-06 09:00:00", "", "29001");
        QVERIFY(a > 0 && e > 0);
        // The stored code contains a real percent sign, so the searches below can tell literal
        // text from a LIKE wildcard.
        QVERIFY(Sql::insertRow(
            db, "TBL_VWAREN",
            {{"PLU", "4711"}, {"BonNr", a}, {"KassenID", "1"}, {"prodEAN", "40%11"}}));
        const StoredReceiptStore store(db, "1");
        // A default-constructed QDateTime is invalid and stands for an open end of the period.
        const QDateTime open;
        // Joins the receipt numbers in the order returned, so the comparisons check the sorting as
        // well as the selection.
        auto numbers = [](const QList<StoredReceiptStore::Summary>& rows) {
            QStringList n;
            for (const StoredReceiptStore::Summary& r : rows)
                n << r.number;
            return n.join(',');
        };
        // Of the five heads, 3 drops out as a voucher sale and 4 as another register's receipt.
        QCOMPARE(numbers(store.receiptsBetween(open, open, std::nullopt)), QString("1,2,5"));
        QCOMPARE(numbers(store.receiptsBetween(open, open, QString("2"))), QString("1,5"));
        // An optional holding an empty string is still a filter and matches no receipt, whereas
        // std::nullopt turns the filter off.
        QCOMPARE(numbers(store.receiptsBetween(open, open, QString())), QString());
        // Register 1 has receipts 2 and 3 on this day, and 3 is the voucher sale, so only 2 is
        // listed.
        QCOMPARE(numbers(store.receiptsBetween(QDateTime(QDate(2024, 3, 5), QTime(0, 0)),
                                               QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59)),
                                               std::nullopt)),
                 QString("2"));
        // "0%1" occurs literally within "40%11", so a part of the code is enough to find receipt
        // 1.
        QCOMPARE(numbers(store.search("", "0%1", "", std::nullopt)), QString("1"));
        // As a wildcard the underscore would match the 0 in "40%11" and return receipt 1; taken
        // literally, "4_" occurs nowhere.
        QCOMPARE(numbers(store.search("", "4_", "", std::nullopt)), QString());
        // Blanks around the number are ignored. Receipt 3 is found here although the period list
        // leaves it out as a voucher sale.
        QCOMPARE(numbers(store.search(" 3 ", "", "", std::nullopt)), QString("3"));
        // Both receipts with this voucher belong to operator "2", so the filter for operator "3"
        // leaves nothing.
        QCOMPARE(numbers(store.search("", "", "29001", QString("3"))), QString());
        // Receipts 1 and 5 both carry the voucher; the later one is returned. An unknown voucher
        // gives an empty string.
        QCOMPARE(store.numberOfVoucher("29001"), QString("5"));
        QCOMPARE(store.numberOfVoucher("29002"), QString());
    }

    // Stored lines come back with their kind, cents and quantity; other registers' receipts
    // are not found.
    void storedReceiptsRoundTrip_data() { TestHome::addEngineRows(); }
    void storedReceiptsRoundTrip() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        const qint64 head = Sql::insert(db, "TBL_BESTELLUNGEN",
                                        {{"Rechnungsnr", "00042"},
                                         {"PersonalID", "2"},
                                         {"Datum", "2024-03-05 14:07:31"},
                                         {"Summe", -2.55},
                                         {"KassenID", "1"},
                                         {"TischText", "290000004201"},
                                         {"Eingabe", 0},
                                         {"Ausgabe", 1}});
        QVERIFY(head > 0);
        // Adds an article line to the receipt head above and tells whether the insert gave a valid
        // ID.
        auto line = [&](const QString& plu, double price, double quantity, const QString& ean) {
            return Sql::insert(db, "TBL_VWAREN",
                               {{"PLU", plu},
                                {"PRODNAME", plu + " Name"},
                                {"ProdPrice", price},
                                {"PRODVOL", quantity},
                                {"ProdTax", 10.7},
                                {"BonNr", head},
                                {"KassenID", "1"},
                                {"prodEAN", ean}}) > 0;
        };
        // The lines are inserted with prodEAN 2, 1, 3, so reading them back as article, empties,
        // voucher proves that they are sorted and not merely returned in insertion order.
        QVERIFY(line("LG", -0.15, 3, "2"));
        QVERIFY(line("4711", 1.005, 2, "1"));
        QVERIFY(line("GSA", -1.99, 1, "3"));

        const StoredReceiptStore store(db, "1");
        const ReceiptHeadRecord byNumber = store.headByNumber(" 00042 ");
        QVERIFY(byNumber.found);
        QCOMPARE(byNumber.id, QString::number(head));
        QCOMPARE(byNumber.total, -2.55);
        // Eingabe 0 with Ausgabe 1 is what makes this head a cash-out.
        QCOMPARE(byNumber.kind, int(ReceiptHeadRecord::CashOut));
        QCOMPARE(byNumber.tischText, QString("290000004201"));
        QCOMPARE(store.headById(QString::number(head)).number, QString("00042"));
        // An ID that is not a plain number finds nothing; used as SQL text, it would match every
        // head.
        QVERIFY(!store.headById("1 OR 1=1").found);
        QVERIFY(!StoredReceiptStore(db, "2").headByNumber("00042").found);

        // The flag tells a failed read from a receipt without lines, since the list alone would be
        // empty in both cases.
        bool ok = false;
        const QList<ReceiptLine> lines = store.lines(QString::number(head), &ok);
        QVERIFY(ok);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).kind, LineKind::Article);     // ordered by prodEAN
        QCOMPARE(lines.at(0).unitPriceCents, qint64(100)); // 1,005 half to the even cent
        // The unit price is rounded before it is multiplied: 1.005 becomes 100 cents, times 2 is
        // 200. Rounding the product 2.01 instead would give 201.
        QCOMPARE(lines.at(0).totalCents(), qint64(200));
        QCOMPARE(lines.at(1).kind, LineKind::Empties);
        // -0.15 becomes -15 cents, times 3 is -45; the negative sign of returned empties is kept.
        QCOMPARE(lines.at(1).totalCents(), qint64(-45));
        QCOMPARE(lines.at(1).rate, 10.7);
        QCOMPARE(lines.at(2).kind, LineKind::VoucherRedeemed);
        QCOMPARE(lines.at(2).unitPriceCents, qint64(-199));
        // The head ID exists, but its lines belong to register 1, so a store for register 2 gets
        // none.
        QVERIFY(StoredReceiptStore(db, "2").lines(QString::number(head)).isEmpty());
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc include after it is
// required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstReceiptStores)
#include "tst_receiptstores.moc"
