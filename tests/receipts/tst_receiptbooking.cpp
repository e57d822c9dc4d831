/*
 * Books receipts through ReceiptBooking and reads the tables back to see what was stored. A Till
 * opens a test home, signs an operator on and opens an order; the tests add lines to it, hand
 * lines() and sale() to bookReceipt and compare the head in TBL_BESTELLUNGEN, the lines in
 * TBL_VWAREN, the empties in tbl_leergut and the number in tbl_BonNr. Booking leaves the order in
 * progress, and clearReceiptInProgress removes it and opens the next, so it has to be called
 * between two sales. Without it, a second booking reports the receipt already stored. The expected
 * times come from the test clock.
 */
#include "TempLines.h"
#include "TestHome.h"
#include "foundation/Schema.h"
#include "foundation/SettingsCipher.h"
#include "receipts/ReceiptBooking.h"

#include <QSqlQuery>
#include <QTest>

namespace {
// A till with the cashier signed on and an empty receipt in progress.
struct Till {
    // If the home isn't ready, the constructor returns early and leaves no order open. A
    // constructor can't fail the test itself, so the tests check home.ok() before they use the
    // till.
    explicit Till(const QString& engine) : home(engine) {
        if (!home.ok())
            return;
        // The operator has to be set before the order is opened, because openOrder takes it from
        // the session.
        home.session.operatorId = QStringLiteral("2");
        home.session.registerId = QStringLiteral("3");
        home.session.receiptInProgress =
            TempLines::openOrder(db(), home.session.operatorId, home.clock->now());
    }
    QSqlDatabase db() const { return home.db->main(); }
    QVariant scalar(const QString& sql, const QVariantList& args = {}) const {
        return Sql::scalar(db(), sql, args);
    }
    // A table name can't be a bound parameter, so it is joined into the statement; pass only fixed
    // names.
    int count(const QString& table) const {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Lines are dated before the clock's present time, 60 seconds by default, so that the start of
    // a receipt can be told from its end. Returns the new row's id, which is above 0 on success.
    qint64 addLine(const TempLines::Line& l, int secondsAgo = 60) {
        return TempLines::add(db(), home.session.receiptInProgress, home.session.operatorId, l,
                              home.clock->now().addSecs(-secondsAgo));
    }
    LineList lines() const {
        return TempLines::load(db(), home.session.receiptInProgress, home.session.operatorId);
    }
    // The voucher code is a function because the receipt number is only known during the booking.
    // Number 00001 gives 29 + 00001 + 00100 = "290000100100"; the last five digits are fixed here
    // and don't follow the total.
    SaleDetails sale() const {
        SaleDetails s;
        s.operatorId = home.session.operatorId;
        s.voucherCode = [](const QString& n) { return QStringLiteral("29") + n + "00100"; };
        s.tenderedText = QStringLiteral("1,00");
        return s;
    }
    // The kind of empties travels in the ean field and is stored as Pf_ID in the ledger. The plu
    // and tax fields keep their defaults, which the booked line shows as "LG" and 19 percent.
    TempLines::Line deposit(double price, double quantity, const QString& kind = "3") const {
        TempLines::Line l;
        l.name = QStringLiteral("Einweg");
        l.price = price;
        l.quantity = quantity;
        l.ean = kind;
        return l;
    }

    TestHome home;
};

// Adds one row per engine and case: the case's name is prefixed with the engine.
template <typename AddCases> void forEachEngine(AddCases addCases) {
    // The callback runs once per engine, so each case it lists becomes one data row per engine.
    for (const QString& e : TestHome::engines())
        addCases(e);
}
} // namespace

// Each database test builds its own Till, so no test depends on what another one has booked.
class TstReceiptBooking : public QObject {
    Q_OBJECT
private slots:
    // Receipt numbers are text with leading zeros. The width is kept while the digits fit and
    // grows by one after all nines; a text that isn't a number gives an empty string.
    void nextReceiptNumber_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("next");
        QTest::newRow("keeps width") << "00041"
                                     << "00042";
        QTest::newRow("first ever") << "00000"
                                    << "00001";
        QTest::newRow("099") << "099"
                             << "100";
        QTest::newRow("999 grows") << "999"
                                   << "1000";
        QTest::newRow("99999 grows") << "99999"
                                     << "100000";
        QTest::newRow("not a number") << "12a"
                                      << "";
    }
    void nextReceiptNumber() {
        QFETCH(QString, last);
        QFETCH(QString, next);
        QCOMPARE(ReceiptBooking::nextReceiptNumber(last), next);
    }

    void allocate_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("stored");    // tbl_BonNr, "" = no row
        QTest::addColumn<QStringList>("heads"); // Rechnungsnr of stored receipts
        QTest::addColumn<QString>("expected");
        forEachEngine([](const QString& e) {
            // QTest::newRow returns a reference to an object that can't be copied, and a lambda
            // with a deduced return type would return it by value. So the address is passed out
            // and dereferenced at each use.
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(e + ": " + name));
            };
            *row("first ever") << e << "" << QStringList() << "00001";
            *row("no number row, receipts up to 00107")
                << e << "" << QStringList{"00099", "00107", "00012"} << "00108";
            *row("no number row, receipts past 99999")
                << e << "" << QStringList{"99999", "100000", "99998"} << "100001";
            *row("00041") << e << "00041" << QStringList{"00041"} << "00042";
            *row("099") << e << "099" << QStringList() << "100";
            *row("999") << e << "999" << QStringList() << "1000";
        });
    }
    void allocate() {
        QFETCH(QString, engine);
        QFETCH(QString, stored);
        QFETCH(QStringList, heads);
        QFETCH(QString, expected);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        // An empty text stands for a database that has no number row yet.
        if (!stored.isEmpty())
            QVERIFY(Sql::insertRow(t.db(), "tbl_BonNr", {{"BonNr", stored}, {"Date", "x"}}));
        // Without a number row the highest stored number decides, compared as a number. Of 99999,
        // 100000 and 99998 the next is 100001; compared as text, 99999 would win and give 100000 a
        // second time.
        for (const QString& h : heads)
            QVERIFY(Sql::insertRow(t.db(), "TBL_BESTELLUNGEN", {{"Rechnungsnr", h}}));
        ReceiptBooking booking(t.home.session);
        QCOMPARE(booking.allocateReceiptNumber(), expected);
        // The existing row is overwritten, or a first one created, so there is exactly one row
        // either way.
        QCOMPARE(t.count("tbl_BonNr"), 1);
        QCOMPARE(t.scalar("SELECT BonNr FROM tbl_BonNr").toString(), expected);
        // The date comes from the test clock and replaces the "x" written above.
        QCOMPARE(t.scalar("SELECT Date FROM tbl_BonNr").toString(), "2024-03-05 14:07:31");
        // The next one goes on from the recorded number.
        QCOMPARE(booking.allocateReceiptNumber(), ReceiptBooking::nextReceiptNumber(expected));
    }

    void bookDepositLine_data() { TestHome::addEngineRows(); }
    void bookDepositLine() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        const qint64 articleStock = 50;
        // The article has nothing to do with the deposit line; it is there to show that booking
        // empties leaves article stock alone.
        QVERIFY(Sql::insertRow(t.db(), "tbl_artikel", {{"Name", "Wasser"}, {"bestand", 50.0}}));
        // Four pieces at 0.25 make the total of 1.00, and the 90 seconds set the start time
        // checked below.
        QVERIFY(t.addLine(t.deposit(0.25, 4), 90) > 0);
        LineList lines = t.lines();
        // Rows the list only shows are not booked.
        TempLines::Line shown;
        shown.plu = "OPT";
        shown.name = "Option";
        // The record goes straight into the list and not into TBL_TEMP, which therefore still
        // holds a single row at the end.
        lines << TempLines::record(shown);
        shown.plu = "SNr";
        shown.name = "SN 123";
        lines << TempLines::record(shown);

        ReceiptBooking booking(t.home.session);
        const BookingResult r = booking.bookReceipt(lines, t.sale());
        QVERIFY2(r.ok, qPrintable(r.detail));
        QCOMPARE(r.receiptNumber, "00001");
        QCOMPARE(r.totalCents, 100);
        QCOMPARE(r.voucherCode, "290000100100");

        // The values are read by position, so the column list and the indexes below have to be
        // changed together.
        QSqlQuery h = Sql::exec(
            t.db(), "SELECT ID, Rechnungsnr, PersonalID, Datum, Artikel, Summe, Gegeben, Bezahlt, "
                    "Cashmode, KUNDENID, KundenText, aStorno, KUNDENLAID, KundenRabatt, ZWSRabatt, "
                    "KassenID, sAbholdatum, CASHNr, Checkprotocol, BON_START, BON_ENDE, TischText, "
                    "Zabschlag, Eingabe, Ausgabe, TSE_TANR FROM TBL_BESTELLUNGEN");
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toLongLong(), r.headId);
        QCOMPARE(h.value(1).toString(), "00001");
        QCOMPARE(h.value(2).toString(), "2");
        QCOMPARE(h.value(3).toString(), "2024-03-05 14:07:31");
        // The column holds a single blank, not an empty text.
        QCOMPARE(h.value(4).toString(), " ");
        QCOMPARE(h.value(5).toDouble(), 1.0);
        // The tendered text "1,00" with its decimal comma is stored as the number 1.
        QCOMPARE(h.value(6).toDouble(), 1.0);
        QCOMPARE(h.value(7).toInt(), 1);
        QCOMPARE(h.value(8).toString(), "");
        QCOMPARE(h.value(9).toInt(), 0);
        QCOMPARE(h.value(10).toString(), "");
        QCOMPARE(h.value(11).toInt(), 0);
        QCOMPARE(h.value(12).toInt(), 0);
        QCOMPARE(h.value(13).toDouble(), 0.0);
        QCOMPARE(h.value(14).toDouble(), 0.0);
        QCOMPARE(h.value(15).toString(), "3");
        QCOMPARE(h.value(16).toString(), "");
        QCOMPARE(h.value(17).toInt(), 0);
        const int key = t.home.settings->receiptKey();
        // The field is stored enciphered and can be read back only with the receipt key. The plain
        // text is the receipt number followed by the booking time as digits, day first.
        QCOMPARE(SettingsCipher::decipher(h.value(18).toString(), key), "0000105032024140731");
        // 14:07:31 less the 90 seconds given to addLine is 14:06:01.
        QCOMPARE(h.value(19).toString(), "2024-03-05T14:06:01"); // first line of the receipt
        QCOMPARE(h.value(20).toString(), "2024-03-05T14:07:31");
        // The voucher code is kept in TischText of the head and again in Cashmethode of the line.
        QCOMPARE(h.value(21).toString(), "290000100100");
        QCOMPARE(h.value(22).toInt(), 0);
        QCOMPARE(h.value(23).toInt(), 0);
        QCOMPARE(h.value(24).toInt(), 0);
        QVERIFY(h.value(25).toString().isEmpty());
        QVERIFY(!h.next());

        QSqlQuery v = Sql::exec(
            t.db(), "SELECT BonNr, PLU, PRODNAME, ProdTax, ProdPrice, PRODVOL, date, KellnerID, "
                    "Storno, CatID, ArtRabatt, KundenRabatt, ZWSRabatt, prodEAN, Option1, OPTION2, "
                    "ProdSerienNr, Leergut, ProdNameZusatz, StornoMenge, KassenID, Cashmethode, "
                    "Checkprotocol, StornoID, Taxzeichen, TaxKey, Taxkonto, Taxgegenkonto, "
                    "ProdTaxID FROM TBL_VWAREN");
        QVERIFY(v.next());
        // BonNr of a line holds the ID of the head, not the printed receipt number; the link
        // between both tables rests on it.
        QCOMPARE(v.value(0).toLongLong(), r.headId);
        QCOMPARE(v.value(1).toString(), "LG");
        QCOMPARE(v.value(2).toString(), "Einweg");
        QCOMPARE(v.value(3).toDouble(), 19.0);
        QCOMPARE(v.value(4).toDouble(), 0.25);
        QCOMPARE(v.value(5).toDouble(), 4.0);
        QCOMPARE(v.value(6).toString(), "2024-03-05 14:07:31");
        QCOMPARE(v.value(7).toString(), "2");
        QCOMPARE(v.value(8).toInt(), 0);
        QCOMPARE(v.value(9).toInt(), 0);
        QCOMPARE(v.value(10).toDouble(), 0.0);
        QCOMPARE(v.value(11).toDouble(), 0.0);
        QCOMPARE(v.value(12).toDouble(), 0.0);
        // The kind of empties from the line's ean.
        QCOMPARE(v.value(13).toString(), "3");
        QCOMPARE(v.value(16).toString(), "");
        QCOMPARE(v.value(17).toInt(), 0);
        QCOMPARE(v.value(18).toString(), "");
        QCOMPARE(v.value(19).toDouble(), 0.0);
        QCOMPARE(v.value(20).toString(), "3");
        QCOMPARE(v.value(21).toString(), "290000100100");
        // Price with a decimal comma and product name, joined without a separator and enciphered
        // with the same key as the head.
        QCOMPARE(SettingsCipher::decipher(v.value(22).toString(), key), "0,25Einweg");
        QCOMPARE(v.value(23).toInt(), 0);
        QCOMPARE(v.value(24).toString(), "H");
        QCOMPARE(v.value(25).toString(), "3");
        QCOMPARE(v.value(26).toString(), "8400");
        QCOMPARE(v.value(27).toString(), "1776");
        QCOMPARE(v.value(28).toInt(), 1);
        // A second row here would mean that one of the OPT or SNr rows had been booked.
        QVERIFY(!v.next());

        QSqlQuery lg =
            Sql::exec(t.db(), "SELECT Pf_ID, Pf_name, Lg_preis, Lg_menge FROM tbl_leergut");
        QVERIFY(lg.next());
        QCOMPARE(lg.value(0).toInt(), 3);
        QCOMPARE(lg.value(1).toString(), "Einweg");
        // In the ledger the price is negative and the quantity positive, the reverse of the line
        // in TBL_VWAREN only as far as the price goes.
        QCOMPARE(lg.value(2).toDouble(), -0.25);
        QCOMPARE(lg.value(3).toDouble(), 4.0);
        QVERIFY(!lg.next());

        QCOMPARE(t.scalar("SELECT bestand FROM tbl_artikel").toLongLong(), articleStock);
        // The last number is also written to the settings, and must match the one on the receipt.
        QCOMPARE(t.home.settings->readConfigValue("GLOBAL", "StartBonNummer"), "00001");
        // The journal is reached through a separate connection; the highest ID is the newest
        // entry.
        QCOMPARE(
            Sql::scalar(t.home.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID DESC")
                .toString(),
            "Bon buchen: 00001| Summe: 1,00");
        // Booking leaves the receipt in progress for the caller to clear.
        QCOMPARE(t.count("TBL_TEMP"), 1);
    }

    // A deposit line of price 0 books its line but no empties.
    void zeroPriceDepositAddsNoEmpties_data() { TestHome::addEngineRows(); }
    void zeroPriceDepositAddsNoEmpties() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        t.addLine(t.deposit(0, 2));
        t.addLine(t.deposit(0.08, 3, "1"));
        const BookingResult r = ReceiptBooking(t.home.session).bookReceipt(t.lines(), t.sale());
        QVERIFY2(r.ok, qPrintable(r.detail));
        // Both lines are booked but only the priced one reaches the ledger. The total is 3 x 0.08
        // = 0.24, so 24 cents.
        QCOMPARE(t.count("TBL_VWAREN"), 2);
        QCOMPARE(t.count("tbl_leergut"), 1);
        QCOMPARE(r.totalCents, 24);
    }

    void setArticleStock_data() { TestHome::addEngineRows(); }
    void setArticleStock() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        const QSqlDatabase db = t.db();
        const qint64 a = Sql::insert(db, "tbl_artikel", {{"Name", "Flasche"}, {"bestand", 100.0}});
        const qint64 b = Sql::insert(db, "tbl_artikel", {{"Name", "Kasten"}, {"bestand", 100.0}});
        // An article set: its parts are listed in TBL_ARTIKELSET, here 3 of the first article and
        // 1 of the second for each set sold.
        const qint64 set =
            Sql::insert(db, "tbl_artikel", {{"Name", "Set"}, {"bestand", 10.0}, {"setArtikel", 1}});
        const qint64 plain = Sql::insert(db, "tbl_artikel", {{"Name", "Saft"}, {"bestand", 7.5}});
        QVERIFY(
            Sql::insertRow(db, "TBL_ARTIKELSET", {{"aID", set}, {"aSetID", a}, {"aMenge", 3.0}}));
        QVERIFY(
            Sql::insertRow(db, "TBL_ARTIKELSET", {{"aID", set}, {"aSetID", b}, {"aMenge", 1.0}}));
        TempLines::Line l;
        // For a normal article the plu is the article's ID as text, which is how the booking finds
        // the stock to lower.
        l.plu = QString::number(set);
        l.name = "Set";
        l.price = 5;
        l.quantity = 2;
        t.addLine(l);
        l.plu = QString::number(plain);
        l.name = "Saft";
        l.quantity = 1.5;
        t.addLine(l);
        // The line object is reused and still carries price 5 and quantity 1.5, so only the plu
        // tells the booking to leave the stock alone.
        l.plu = "ZWRT"; // a discount line changes no stock
        l.name = "Rabatt";
        t.addLine(l);
        const BookingResult r = ReceiptBooking(t.home.session).bookReceipt(t.lines(), t.sale());
        QVERIFY2(r.ok, qPrintable(r.detail));
        auto stock = [&](qint64 id) {
            return t.scalar("SELECT bestand FROM tbl_artikel WHERE ID = ?", {id}).toDouble();
        };
        // Two sets take 2 x 3 from the first part, 100 - 6 = 94, and 2 x 1 from the second, 100 -
        // 2 = 98.
        QCOMPARE(stock(a), 94.0);
        QCOMPARE(stock(b), 98.0);
        // The set's own stock falls as well, 10 - 2 = 8, in addition to that of its parts.
        QCOMPARE(stock(set), 8.0);
        QCOMPARE(stock(plain), 6.0);
        // No line is a deposit, so nothing goes to the empties ledger.
        QCOMPARE(t.count("tbl_leergut"), 0);
    }

    // The cases differ in how the tax key is found: given on the line, looked up by rate, or taken
    // from the second pair of rate and key.
    void vatKey_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("taxId");
        QTest::addColumn<double>("rate");
        QTest::addColumn<int>("taxMode");
        QTest::addColumn<bool>("keyZeroRow"); // TBL_TAX has a row with key 0
        QTest::addColumn<int>("key");
        QTest::addColumn<double>("bookedRate");
        QTest::addColumn<QString>("account");
        forEachEngine([](const QString& e) {
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(e + ": " + name));
            };
            *row("key given") << e << "2" << 7.0 << 0 << false << 2 << 7.0 << "8300";
            *row("key 0 looked up by rate")
                << e << "0" << 19.0 << 0 << false << 1 << 19.0 << "8400";
            *row("key 0 and rate 0") << e << "0" << 0.0 << 0 << false << 0 << 0.0 << "";
            *row("key 0, rate unknown") << e << "0" << 16.0 << 0 << false << 0 << 16.0 << "";
            *row("key empty") << e << "" << 19.0 << 0 << false << 0 << 19.0 << "";
            *row("key empty, key-0 row") << e << "" << 19.0 << 0 << true << 0 << 19.0 << "9999";
            // Tax mode 1: second rate 7 with second key 2.
            *row("second rate") << e << "1" << 19.0 << 1 << false << 2 << 7.0 << "8300";
        });
    }
    void vatKey() {
        QFETCH(QString, engine);
        QFETCH(QString, taxId);
        QFETCH(double, rate);
        QFETCH(int, taxMode);
        QFETCH(bool, keyZeroRow);
        QFETCH(int, key);
        QFETCH(double, bookedRate);
        QFETCH(QString, account);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        // With this row present, an empty key finds the account stored for key 0; without it the
        // account stays empty.
        if (keyZeroRow)
            QVERIFY(Sql::insertRow(t.db(), "TBL_TAX",
                                   {{"Tax", 0.0}, {"UST_SCHLUESSEL", 0}, {"Taxkonto", "9999"}}));
        TempLines::Line l = t.deposit(0.15, 1);
        l.taxId = taxId;
        l.rate = rate;
        l.taxMode = taxMode;
        // The second rate and key are set in every case but count only in tax mode 1, so the other
        // cases also show that they are ignored there.
        l.rate2 = 7;
        l.taxId2 = "2";
        t.addLine(l);
        const BookingResult r = ReceiptBooking(t.home.session).bookReceipt(t.lines(), t.sale());
        QVERIFY2(r.ok, qPrintable(r.detail));
        QSqlQuery v = Sql::exec(t.db(), "SELECT ProdTaxID, ProdTax, Taxkonto FROM TBL_VWAREN");
        QVERIFY(v.next());
        // Only the key "0" is looked up by rate: 19 finds key 1, while 16 finds none and stays 0.
        // An empty key isn't looked up, so it gives 0 even at rate 19.
        QCOMPARE(v.value(0).toInt(), key);
        QCOMPARE(v.value(1).toDouble(), bookedRate);
        QCOMPARE(v.value(2).toString(), account);
    }

    // A redeemed gift voucher ("GSA") carries the payment mode of the receipt that sold it.
    void giftVoucherCashMethod_data() { TestHome::addEngineRows(); }
    void giftVoucherCashMethod() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        // The receipt that sold the voucher; the voucher line below refers to its number through
        // ean.
        QVERIFY(Sql::insertRow(t.db(), "TBL_BESTELLUNGEN",
                               {{"Rechnungsnr", "GS-77"}, {"Cashmode", "EC"}}));
        TempLines::Line gsa;
        gsa.plu = "GSA";
        gsa.name = "Gutschein";
        gsa.price = -10;
        gsa.ean = "GS-77";
        // The voucher line is older than the deposit line, so it is expected first when the booked
        // lines are read by ID.
        t.addLine(gsa, 80);
        t.addLine(t.deposit(0.25, 1), 70);
        const BookingResult r = ReceiptBooking(t.home.session).bookReceipt(t.lines(), t.sale());
        QVERIFY2(r.ok, qPrintable(r.detail));
        QSqlQuery v = Sql::exec(t.db(), "SELECT PLU, Cashmethode FROM TBL_VWAREN ORDER BY ID");
        QVERIFY(v.next());
        QCOMPARE(v.value(1).toString(), "EC");
        QVERIFY(v.next());
        // The payment mode of the old receipt applies to the voucher line alone; the deposit line
        // keeps the code of this sale.
        QCOMPARE(v.value(1).toString(), r.voucherCode);
        // -10.00 + 0.25 = -9.75, so a receipt total may be negative.
        QCOMPARE(r.totalCents, -975);
        QCOMPARE(t.count("tbl_artikel"), 0);
    }

    // A booking that fails part-way stores nothing, keeps the receipt in progress and gives its
    // number back: the next booking of the same lines gets the same number.
    void failedBookingStoresNothing_data() { TestHome::addEngineRows(); }
    void failedBookingStoresNothing() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        t.addLine(t.deposit(0.25, 2));
        t.addLine(t.deposit(3.10, 1, "5"));
        const qint64 order = t.home.session.receiptInProgress;
        // The empties ledger is written last; without it the booking fails after head and lines.
        bool dropped = false;
        // The flag tells whether the statement worked; if the table were still there, the booking
        // would succeed and the test would prove nothing.
        Sql::exec(t.db(), "DROP TABLE tbl_leergut", {}, &dropped);
        QVERIFY(dropped);
        ReceiptBooking booking(t.home.session);
        const BookingResult failed = booking.bookReceipt(t.lines(), t.sale());
        QVERIFY(!failed.ok);
        QVERIFY(failed.message.startsWith("Der Bon wurde nicht gebucht."));
        QVERIFY(!failed.detail.isEmpty());
        QCOMPARE(t.count("TBL_BESTELLUNGEN"), 0);
        QCOMPARE(t.count("TBL_VWAREN"), 0);
        // The number was allocated during the failed booking, so its row must be undone along with
        // head and lines.
        QCOMPARE(t.count("tbl_BonNr"), 0);
        QCOMPARE(t.count("TBL_TEMP"), 2);
        QCOMPARE(t.scalar("SELECT O_TEXT FROM TBL_ORDERS WHERE OID = ?", {order}).toString(), "");
        // The settings must not run ahead of the number table, so the last number there is still
        // the initial one.
        QCOMPARE(t.home.settings->readConfigValue("GLOBAL", "StartBonNummer"), "00000");

        const Engine e = engine == "odbc" ? Engine::PostgreSQL : Engine::SQLite;
        // Creates the dropped table again by running the statements for the business tables;
        // results aren't checked here, as the booking below needs the table and would fail.
        for (const QString& ddl : Schema::businessTables(e))
            Sql::exec(t.db(), ddl);
        const BookingResult r = booking.bookReceipt(t.lines(), t.sale());
        QVERIFY2(r.ok, qPrintable(r.detail));
        QCOMPARE(r.receiptNumber, "00001");
        QCOMPARE(t.count("TBL_VWAREN"), 2);
        QCOMPARE(t.count("tbl_leergut"), 2);
        // 2 x 0.25 + 3.10 = 3.60, so 360 cents.
        QCOMPARE(r.totalCents, 360);
    }

    // The program stopped after booking and before clearing: booking the same receipt in
    // progress again reports the stored receipt and stores no copy.
    void bookingTwiceStoresOnce_data() { TestHome::addEngineRows(); }
    void bookingTwiceStoresOnce() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        t.addLine(t.deposit(1.50, 2, "4"));
        ReceiptBooking booking(t.home.session);
        const BookingResult first = booking.bookReceipt(t.lines(), t.sale());
        QVERIFY2(first.ok, qPrintable(first.detail));
        QVERIFY(!first.alreadyBooked);
        // A new object on the same session knows nothing of the first call, so the repeat has to
        // be recognised from stored data.
        ReceiptBooking afterRestart(t.home.session);
        const BookingResult again = afterRestart.bookReceipt(t.lines(), t.sale());
        QVERIFY(again.ok);
        QVERIFY(again.alreadyBooked);
        QCOMPARE(again.receiptNumber, first.receiptNumber);
        QCOMPARE(again.headId, first.headId);
        // The repeat must return the full result, 2 x 1.50 = 300 cents, and not just a success
        // flag, so that the caller can carry on as after a first booking.
        QCOMPARE(again.totalCents, 300);
        QCOMPARE(again.voucherCode, first.voucherCode);
        QCOMPARE(t.count("TBL_BESTELLUNGEN"), 1);
        QCOMPARE(t.count("TBL_VWAREN"), 1);
        QCOMPARE(t.count("tbl_leergut"), 1);
        // The repeat has not used up a number either.
        QCOMPARE(t.scalar("SELECT BonNr FROM tbl_BonNr").toString(), "00001");
        // After clearing, the next receipt gets the next number.
        QVERIFY(booking.clearReceiptInProgress());
        t.addLine(t.deposit(0.08, 1, "1"));
        QCOMPARE(booking.bookReceipt(t.lines(), t.sale()).receiptNumber, "00002");
    }

    void emptyLineListIsRefused_data() { TestHome::addEngineRows(); }
    void emptyLineListIsRefused() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        TempLines::Line shown;
        shown.plu = "OPT";
        shown.name = "Option";
        const BookingResult r =
            ReceiptBooking(t.home.session).bookReceipt({TempLines::record(shown)}, t.sale());
        QVERIFY(!r.ok);
        QCOMPARE(t.count("TBL_BESTELLUNGEN"), 0);
        // The refusal comes before a number is allocated or leaves none behind; otherwise the
        // numbering would have a gap.
        QCOMPARE(t.count("tbl_BonNr"), 0);
    }

    void clearReceiptInProgress_data() { TestHome::addEngineRows(); }
    void clearReceiptInProgress() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        const qint64 order = t.home.session.receiptInProgress;
        t.addLine(t.deposit(0.25, 1));
        t.addLine(t.deposit(0.15, 2, "2"));
        // Another operator's receipt in progress is not touched.
        const qint64 other = TempLines::openOrder(t.db(), "1", t.home.clock->now());
        TempLines::add(t.db(), other, "1", t.deposit(0.25, 1), t.home.clock->now());
        ReceiptBooking booking(t.home.session);
        QVERIFY(booking.clearReceiptInProgress());
        const qint64 next = t.home.session.receiptInProgress;
        // The session is switched to a newly opened order, so the next line can be added without
        // further setup.
        QVERIFY(next > 0 && next != order && next != other);
        // The lines and the order row itself are both removed; lines left behind would have no
        // order to belong to.
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TBL_TEMP WHERE tpBonID = ?", {order}).toInt(), 0);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TBL_ORDERS WHERE OID = ?", {order}).toInt(), 0);
        QCOMPARE(t.scalar("SELECT COUNT(*) FROM TBL_TEMP WHERE tpBonID = ?", {other}).toInt(), 1);
        QSqlQuery o = Sql::exec(t.db(),
                                "SELECT O_PERSONAL, O_NR, O_PARKEN, O_DATUM, O_TEXT FROM "
                                "TBL_ORDERS WHERE OID = ?",
                                {next});
        QVERIFY(o.next());
        QCOMPARE(o.value(0).toString(), "2");
        QCOMPARE(o.value(1).toInt(), 0);
        QCOMPARE(o.value(2).toInt(), 0);
        QCOMPARE(o.value(3).toString(), "2024-03-05 14:07:31");
        QCOMPARE(o.value(4).toString(), "");

        // Without a receipt in progress nothing happens.
        t.home.session.receiptInProgress = 0;
        // Counted beforehand, because the orders opened above are still there and the check is
        // that no further one appears.
        const int orders = t.count("TBL_ORDERS");
        // Having nothing to clear counts as success, not as an error.
        QVERIFY(booking.clearReceiptInProgress());
        QCOMPARE(t.home.session.receiptInProgress, 0);
        QCOMPARE(t.count("TBL_ORDERS"), orders);
    }

    // AllocateReceiptNumber and BookSale called one after the other, as separate operations.
    void allocateThenBookSale_data() { TestHome::addEngineRows(); }
    void allocateThenBookSale() {
        QFETCH(QString, engine);
        Till t(engine);
        QVERIFY2(t.home.ok(), qPrintable(t.home.error()));
        t.addLine(t.deposit(0.25, 3));
        ReceiptBooking booking(t.home.session);
        // Called by itself, this records the number at once, so the sale must be booked with the
        // number returned here.
        const QString number = booking.allocateReceiptNumber();
        QCOMPARE(number, "00001");
        // The long argument list is easy to mix up, so most values differ and are traced to their
        // columns: 12 goes to KUNDENLAID, 34 to KUNDENID, 1.5 to KundenRabatt and 2.5 to
        // ZWSRabatt. The false ends up as 0 in Bezahlt.
        const BookingResult r = booking.bookSale(number, "2", false, "290000100075", "", 1, "Kunde",
                                                 12, 34, 1.5, 2.5, "06.03.2024", t.lines());
        QVERIFY2(r.ok, qPrintable(r.detail));
        QSqlQuery h = Sql::exec(t.db(), "SELECT Rechnungsnr, Bezahlt, Gegeben, KundenText, "
                                        "KUNDENLAID, KUNDENID, KundenRabatt, ZWSRabatt, "
                                        "sAbholdatum, TischText, Summe FROM TBL_BESTELLUNGEN");
        QVERIFY(h.next());
        QCOMPARE(h.value(0).toString(), "00001");
        QCOMPARE(h.value(1).toInt(), 0);
        QCOMPARE(h.value(2).toDouble(), 0.0);
        QCOMPARE(h.value(3).toString(), "Kunde");
        QCOMPARE(h.value(4).toInt(), 12);
        QCOMPARE(h.value(5).toInt(), 34);
        QCOMPARE(h.value(6).toDouble(), 1.5);
        QCOMPARE(h.value(7).toDouble(), 2.5);
        QCOMPARE(h.value(8).toString(), "06.03.2024");
        QCOMPARE(h.value(9).toString(), "290000100075");
        // The total is worked out from the lines, 3 x 0.25 = 0.75, as no argument carries it.
        QCOMPARE(h.value(10).toDouble(), 0.75);
        QCOMPARE(t.scalar("SELECT Cashmethode FROM TBL_VWAREN").toString(), "290000100075");
        QCOMPARE(t.scalar("SELECT BonNr FROM tbl_BonNr").toString(), "00001");
        // The register's path goes on from there.
        QCOMPARE(booking.bookReceipt(t.lines(), t.sale()).receiptNumber, "00001");
        QVERIFY(booking.clearReceiptInProgress());
        t.addLine(t.deposit(0.25, 1));
        // After clearing, the numbering continues from the number that was allocated separately.
        QCOMPARE(booking.bookReceipt(t.lines(), t.sale()).receiptNumber, "00002");
    }
};

// The test class is declared in a source file, so its generated moc code has to be included below
// for Q_OBJECT to link.
QTEST_GUILESS_MAIN(TstReceiptBooking)
#include "tst_receiptbooking.moc"
