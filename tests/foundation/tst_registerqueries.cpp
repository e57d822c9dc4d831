#include "TestHome.h"
#include "foundation/RegisterQueries.h"
#include "foundation/Sql.h"

#include <QTest>

using namespace RegisterQueries;

class TstRegisterQueries : public QObject {
    Q_OBJECT
private slots:
    void closings_data() { TestHome::addEngineRows(); }
    void closings() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(currentZNumber(db), 1);
        QCOMPARE(lastClosingBalance(db), 0.0);
        QVERIFY(Sql::insertRow(db, "TBL_ZABSCHLAG", {{"Nr", qint64(1)}, {"Kassenbestand", 20.25}}));
        QVERIFY(Sql::insertRow(db, "TBL_ZABSCHLAG", {{"Nr", qint64(2)}, {"Kassenbestand", 10.5}}));
        QCOMPARE(currentZNumber(db), 3);
        QCOMPARE(lastClosingBalance(db), 10.5); // the newest, not the largest
    }

    void receiptsInProgress_data() { TestHome::addEngineRows(); }
    void receiptsInProgress() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(openReceiptOf(db, "2"), qint64(0));
        QCOMPARE(newestReceiptInProgress(db, "2"), qint64(1));

        auto order = [&](const QString& op, int nr, int parked) {
            return Sql::insert(db, "TBL_ORDERS",
                               {{"O_PERSONAL", op}, {"O_NR", nr}, {"O_PARKEN", parked}}, "OID");
        };
        auto line = [&](qint64 oid, const QString& op) {
            QVERIFY(Sql::insertRow(db, "TBL_TEMP",
                                   {{"tpPLU", "LG"},
                                    {"tpKellnerID", op},
                                    {"tpProdName", "Kasten"},
                                    {"tpBonID", oid}}));
        };
        const qint64 empty = order("2", 0, 0);
        const qint64 parked = order("2", 0, 1);
        line(parked, "2");
        QCOMPARE(openReceiptOf(db, "2"), qint64(0)); // no lines / parked
        QCOMPARE(newestReceiptInProgress(db, "2"), empty);

        const qint64 withLines = order("2", 0, 0);
        line(withLines, "2");
        line(withLines, "2");
        const qint64 other = order("3", 0, 0);
        line(other, "3");
        order("2", 7, 0); // another order number
        QCOMPARE(openReceiptOf(db, "2"), withLines);
        QCOMPARE(openReceiptOf(db, "3"), other);
        QCOMPARE(newestReceiptInProgress(db, "2"), withLines);
        QCOMPARE(newestReceiptInProgress(db, "2' OR '1'='1"), qint64(1));
    }

    void vatRatesFirstFiveByKey_data() { TestHome::addEngineRows(); }
    void vatRatesFirstFiveByKey() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QList<VatRate> r = vatRates(db);
        QCOMPARE(r.size(), 5);
        QStringList texts;
        for (const VatRate& v : r)
            texts << v.text;
        QCOMPARE(texts, (QStringList{"19", "7", "10,7", "5,5", "0"}));
        QCOMPARE(r.at(2).rate, 10.7);
        QCOMPARE(r.at(0).second, QString("0"));
        QVERIFY(Sql::insertRow(db, "TBL_TAX", {{"Tax", 16.0}, {"UST_SCHLUESSEL", 0}}));
        r = vatRates(db);
        QCOMPARE(r.size(), 5);
        QCOMPARE(r.at(0).rate, 16.0);
        QCOMPARE(r.at(4).key, 4);
    }

    void operatorRights_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("right");
        for (const QString& e : TestHome::engines()) {
            const QByteArray name = e.toLatin1();
            const char* en = name.constData();
            QTest::addRow("%s admin right 5", en) << e << "1" << 5 << 1;
            QTest::addRow("%s cashier right 5", en) << e << "2" << 5 << 0;
            QTest::addRow("%s cashier right 7", en) << e << "2" << 7 << 1;
            QTest::addRow("%s cashier right 9", en) << e << "2" << 9 << 1;
            QTest::addRow("%s right 21", en) << e << "1" << 21 << 1;
            QTest::addRow("%s right 0", en) << e << "1" << 0 << 0;
            QTest::addRow("%s right 22", en) << e << "1" << 22 << 0;
            QTest::addRow("%s unknown operator", en) << e << "99" << 5 << 0;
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
        QCOMPARE(operatorRight(t.db->main(), op, n), right);
    }

    void codesAndPayment_data() { TestHome::addEngineRows(); }
    void codesAndPayment() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(barcodePrefix(db, 6), QString("29"));
        QCOMPARE(barcodePrefix(db, 99), QString());
        QCOMPARE(paymentMethodText(db, 1), QString("Bar"));
        QCOMPARE(paymentMethodText(db, 42), QString());
        QCOMPARE(paymentMethodTextByName(db, "Bar"), QString("Bar"));
        QCOMPARE(paymentMethodTextByName(db, "Karte"), QString());
    }
};

QTEST_GUILESS_MAIN(TstRegisterQueries)
#include "tst_registerqueries.moc"
