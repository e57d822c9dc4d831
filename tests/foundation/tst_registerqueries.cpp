/*
 * Checks the closing and barcode lookups on a fresh test database, once for each engine row that
 * TestHome supplies, so a query that suits just one SQL dialect fails here.
 */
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
        // An empty table is a valid start: the next closing is number 1 and the balance 0.0. After
        // closings 1 and 2 the next is 3.
        QCOMPARE(currentZNumber(db), 1);
        QCOMPARE(lastClosingBalance(db), 0.0);
        QVERIFY(Sql::insertRow(db, "TBL_ZABSCHLAG", {{"Nr", qint64(1)}, {"Kassenbestand", 20.25}}));
        QVERIFY(Sql::insertRow(db, "TBL_ZABSCHLAG", {{"Nr", qint64(2)}, {"Kassenbestand", 10.5}}));
        QCOMPARE(currentZNumber(db), 3);
        QCOMPARE(lastClosingBalance(db), 10.5); // the newest, not the largest
    }

    void barcodePrefixes_data() { TestHome::addEngineRows(); }
    void barcodePrefixes() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(barcodePrefix(db, 6), QString("29"));
        // A number without a prefix gives an empty string.
        QCOMPARE(barcodePrefix(db, 99), QString());
    }
};

QTEST_GUILESS_MAIN(TstRegisterQueries)
#include "tst_registerqueries.moc"
