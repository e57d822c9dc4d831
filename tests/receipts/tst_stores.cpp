/*
 * Checks the receipt line kinds and the stores for tax rates, operators, payment methods,
 * customers and gift vouchers against known data. The line kind tests need no database; the others
 * run once per data row, build a TestHome for the row's engine and query a store on its main
 * connection. Expected values come first from the data a new home holds, then from rows the test
 * adds or changes through Sql, so the checks on untouched data have to stay ahead of those
 * statements.
 */
#include "TestHome.h"
#include "foundation/Sql.h"
#include "receipts/CustomerStore.h"
#include "receipts/GiftVoucherStore.h"
#include "receipts/LineKind.h"
#include "receipts/OperatorStore.h"
#include "receipts/PaymentMethodStore.h"
#include "receipts/TaxRateStore.h"

#include <QTest>

// The small read stores of src/receipts on the first-start data of every engine.
class TstStores : public QObject {
    Q_OBJECT
private slots:
    // Every code maps to its kind and back; anything else is an article line.
    void lineKindsMapBothWays_data() {
        // The third column is what codeOf gives for the kind. It differs from the input where a
        // text falls back to Article, which has no code of its own: "4711" becomes Article and
        // comes back as an empty text.
        QTest::addColumn<QString>("code");
        QTest::addColumn<LineKind>("kind");
        QTest::addColumn<QString>("back");
        QTest::newRow("LG") << "LG" << LineKind::Empties << "LG";
        QTest::newRow("PF") << "PF" << LineKind::Deposit << "PF";
        QTest::newRow("PFA") << "PFA" << LineKind::DepositDiscount << "PFA";
        QTest::newRow("ART") << "ART" << LineKind::ArticleDiscount << "ART";
        QTest::newRow("KRT") << "KRT" << LineKind::CustomerDiscount << "KRT";
        QTest::newRow("ZWRT") << "ZWRT" << LineKind::SubtotalDiscount << "ZWRT";
        QTest::newRow("STO") << "STO" << LineKind::CancellationSto << "STO";
        QTest::newRow("STR") << "STR" << LineKind::CancellationStr << "STR";
        QTest::newRow("STOF") << "STOF" << LineKind::CancellationStof << "STOF";
        QTest::newRow("GS") << "GS" << LineKind::VoucherSold << "GS";
        QTest::newRow("GSA") << "GSA" << LineKind::VoucherRedeemed << "GSA";
        QTest::newRow("SGS") << "SGS" << LineKind::StoreVoucher << "SGS";
        QTest::newRow("FREE") << "FREE" << LineKind::Free << "FREE";
        QTest::newRow("OPT") << "OPT" << LineKind::Options << "OPT";
        QTest::newRow("SNr") << "SNr" << LineKind::SerialNumber << "SNr";
        QTest::newRow("article ID") << "4711" << LineKind::Article << "";
        QTest::newRow("no code") << "" << LineKind::Article << "";
        // Codes match exactly. Neither case nor blanks are evened out, so "lg" and " LG" end up as
        // article lines.
        QTest::newRow("case matters") << "lg" << LineKind::Article << "";
        QTest::newRow("blank around") << " LG" << LineKind::Article << "";
    }
    void lineKindsMapBothWays() {
        QFETCH(QString, code);
        QFETCH(LineKind, kind);
        QFETCH(QString, back);
        QCOMPARE(LineKinds::kindOf(code), kind);
        QCOMPARE(LineKinds::codeOf(kind), back);
    }

    // The rules the register, booking and the reports take from the kinds.
    void lineKindRules() {
        const QStringList codes = LineKinds::codes();
        // One code for each coded row of the mapping test above; Article has none and is not in
        // this list. A new coded kind needs a row there, a higher number here and an entry in each
        // list below whose rule it meets.
        QCOMPARE(codes.size(), 15);
        // Whole lists are compared, so a kind that wrongly gains a rule fails just like one that
        // loses it. They also fix the order in which codes() returns its entries.
        QStringList vouchers, discounts, shownOnly, quantityKeys;
        for (const QString& c : codes) {
            const LineKind k = LineKinds::kindOf(c);
            if (LineKinds::isVoucher(k))
                vouchers << c;
            if (LineKinds::isDiscount(k))
                discounts << c;
            if (LineKinds::isDisplayOnly(k))
                shownOnly << c;
            if (LineKinds::takesQuantityKeys(k))
                quantityKeys << c;
        }
        QCOMPARE(vouchers, (QStringList{"GS", "GSA", "SGS"}));
        QCOMPARE(discounts, (QStringList{"ART", "KRT", "ZWRT"}));
        QCOMPARE(shownOnly, (QStringList{"OPT", "SNr"}));
        QCOMPARE(quantityKeys, (QStringList{"LG", "SGS", "FREE"}));
        // Article has to be asked directly, since the loop over the codes cannot reach it.
        QVERIFY(LineKinds::takesQuantityKeys(LineKind::Article));
        // isVoucher covers GS, GSA and SGS; isGiftVoucher is narrower and leaves out the store
        // voucher SGS.
        QVERIFY(LineKinds::isGiftVoucher(LineKind::VoucherRedeemed));
        QVERIFY(!LineKinds::isGiftVoucher(LineKind::StoreVoucher));
    }

    void taxRates_data() { TestHome::addEngineRows(); }
    void taxRates() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        const TaxRateStore store(db);
        // Starts as false, so the check below passes only if all() itself reports success.
        bool ok = false;
        QList<TaxRate> all = store.all(&ok);
        QVERIFY(ok);
        QCOMPARE(all.size(), 5);
        QStringList texts;
        for (const TaxRate& r : all)
            texts << r.text();
        // The store's own order, not sorted by rate. The texts have a decimal comma and no
        // needless decimals: 10.7 reads "10,7" and 19 stays "19".
        QCOMPARE(texts, (QStringList{"19", "7", "10,7", "5,5", "0"}));
        QCOMPARE(all.at(2).rate, 10.7);
        QCOMPARE(all.at(0).account, QString("8400"));
        QCOMPARE(store.distinctRates(), (QList<double>{0, 5.5, 7, 10.7, 19}));
        QCOMPARE(store.keyOfRate(7), 2);
        // 0 means that no row has this rate. This has to run before the inserts below: they add a
        // 16 % row whose key really is 0, and the check would then pass for either reason.
        QCOMPARE(store.keyOfRate(16), 0);
        QCOMPARE(store.byKey(1).contraAccount, QString("1776"));
        // An unknown key gives a TaxRate with key 0, so callers can tell it by that field.
        QCOMPARE(store.byKey(9).key, 0);

        // The offered rates are the first five by key; a sixth with key 0 comes first.
        QVERIFY(Sql::insertRow(db, "TBL_TAX", {{"Tax", 16.0}, {"UST_SCHLUESSEL", 0}}));
        // Seven rows exist now. By key the offer ends at 4, so this row with key 6 is not in it.
        // It repeats the rate 19, so distinctRates grows by the 16 % alone, from 5 to 6.
        QVERIFY(Sql::insertRow(db, "TBL_TAX", {{"Tax", 19.0}, {"UST_SCHLUESSEL", 6}}));
        const QList<TaxRate> offered = store.offeredRates();
        QCOMPARE(offered.size(), 5);
        QCOMPARE(offered.at(0).rate, 16.0);
        QCOMPARE(offered.at(4).key, 4);
        QCOMPARE(store.distinctRates().size(), 6); // 19 % twice is listed once
    }

    void operatorRights_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("right");
        for (const QString& e : TestHome::engines()) {
            // name has to live as long as en, which points into its buffer; taking constData()
            // from the temporary directly would leave en dangling.
            const QByteArray name = e.toLatin1();
            const char* en = name.constData();
            QTest::addRow("%s admin right 5", en) << e << "1" << 5 << 1;
            QTest::addRow("%s cashier right 5", en) << e << "2" << 5 << 0;
            QTest::addRow("%s cashier right 7", en) << e << "2" << 7 << 1;
            QTest::addRow("%s cashier right 9", en) << e << "2" << 9 << 1;
            // 21 is the highest right. The numbers just outside the range, 0 and 22, give 0 even
            // for the operator who holds right 21.
            QTest::addRow("%s right 21", en) << e << "1" << 21 << 1;
            QTest::addRow("%s right 0", en) << e << "1" << 0 << 0;
            QTest::addRow("%s right 22", en) << e << "1" << 22 << 0;
            QTest::addRow("%s unknown operator", en) << e << "99" << 5 << 0;
            // Spliced into a statement, this text would make the condition true for every row. The
            // expected 0 shows that it is not taken for operator 1, who has right 5.
            QTest::addRow("%s not a number", en) << e << "1 OR 1=1" << 5 << 0;
        }
    }
    void operatorRights() {
        QFETCH(QString, engine);
        QFETCH(QString, op);
        QFETCH(int, n);
        QFETCH(int, right);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QCOMPARE(OperatorStore(t.db->main()).right(op, n), right);
    }

    void operators_data() { TestHome::addEngineRows(); }
    void operators() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        const OperatorStore store(db);
        QCOMPARE(store.userName("2"), QString("Kasse"));
        // The quotes stay part of the id searched for, so the answer is the same empty name as for
        // the unused id 42.
        QCOMPARE(store.userName("2' OR '1'='1"), QString());
        QCOMPARE(store.userName("42"), QString());
        QVERIFY(store.find("1").has_value());
        QCOMPARE(store.find("1")->status, 1);

        // Switches off operator 2, the "Kasse" read above. The store exists already, so the checks
        // below also show that it does not answer from a list loaded when it was created.
        QVERIFY(Sql::exec(db, "UPDATE TBL_PERSONAL SET aktiv = 0 WHERE PersonalID = ?", {2})
                    .isActive());
        bool ok = false;
        QStringList names;
        for (const Operator& o : store.activeOperators(&ok))
            names << o.userName;
        QVERIFY(ok);
        QCOMPARE(names, (QStringList{"Chef", "Training"}));
        // find still returns an operator who is switched off, with active false, whereas
        // activeOperators leaves that operator out.
        QVERIFY(!store.find("2")->active);
    }

    void paymentMethods_data() { TestHome::addEngineRows(); }
    void paymentMethods() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        const PaymentMethodStore store(db);
        QCOMPARE(store.textOf(1), QString("Bar"));
        QCOMPARE(store.textOf(42), QString());
        QCOMPARE(store.textOfName("Bar"), QString("Bar"));
        QCOMPARE(store.textOfName("Karte"), QString());
        // Name and text differ, so the check on "Kartenzahlung" shows that the text comes from
        // ZMTEXT. The method is inactive and still expected in the result of all().
        QVERIFY(Sql::insertRow(db, "TBL_ZAHLUNG",
                               {{"ZMNAME", "EC"}, {"ZMTEXT", "Kartenzahlung"}, {"ZMAKTIV", 0}}));
        bool ok = false;
        const QList<PaymentMethod> all = store.all(&ok);
        QVERIFY(ok);
        QCOMPARE(all.size(), 2);
        QVERIFY(all.at(0).cash && all.at(0).opensDrawer);
        QCOMPARE(all.at(1).text, QString("Kartenzahlung"));
        QVERIFY(!all.at(1).active);
    }

    void customersAndVouchers_data() { TestHome::addEngineRows(); }
    void customersAndVouchers() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        // KNAME is empty so that the address block has a field to skip: the street must follow the
        // firm without a blank line between them. The result is the new row's key from the column
        // named last, KID.
        const qint64 kid = Sql::insert(db, "TBL_KUNDEN",
                                       {{"KNUMMER", "K-17"},
                                        {"KFIRMA", "Getränke Meier"},
                                        {"KNAME", ""},
                                        {"KSTRASSE", "Hauptstr. 1"},
                                        {"KPLZ", "12345"},
                                        {"KORT", "Musterstadt"},
                                        {"KPHONE", "0123"}},
                                       "KID");
        QVERIFY(kid > 0);
        const CustomerStore customers(db);
        const QString id = QString::number(kid);
        QCOMPARE(customers.number(id), QString("K-17"));
        QCOMPARE(customers.addressBlock(id),
                 QString("Getränke Meier\r\nHauptstr. 1\r\n12345 Musterstadt\r\nTel.: 0123\r\n"));
        QCOMPARE(customers.addressBlock("0"), QString());
        QCOMPARE(customers.number("x"), QString());

        // 12.345 is 1234.5 cents, halfway between two cents; rounding halves up would give 1235.
        const qint64 gsid = Sql::insert(
            db, "TBL_GS",
            {{"GS_CODE", "2900000012345"}, {"GS_NAME", "Gutschein"}, {"GS_PRICE", 12.345}}, "GSID");
        QVERIFY(gsid > 0);
        const std::optional<GiftVoucher> v = GiftVoucherStore(db).byId(gsid);
        QVERIFY(v.has_value());
        QCOMPARE(v->code, QString("2900000012345"));
        QCOMPARE(v->priceCents, qint64(1234)); // half to the even cent
        QVERIFY(!GiftVoucherStore(db).byId(gsid + 1).has_value());
    }
};

// A QCoreApplication is enough, as no test here shows a window. The moc file has to be included
// after the class, because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TstStores)
#include "tst_stores.moc"
