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

    void barcodePrefixes_data() { TestHome::addEngineRows(); }
    void barcodePrefixes() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(barcodePrefix(db, 6), QString("29"));
        QCOMPARE(barcodePrefix(db, 99), QString());
    }
};

QTEST_GUILESS_MAIN(TstRegisterQueries)
#include "tst_registerqueries.moc"
