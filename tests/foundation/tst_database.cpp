#include "FirstStartData.h"
#include "OperatorCode.h"
#include "Sql.h"
#include "TestHome.h"

#include <QTest>

class TstDatabase : public QObject {
    Q_OBJECT
private slots:
    void firstStartData_data() { TestHome::addEngineRows(); }
    void firstStartData() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        const QSqlDatabase db = t.db->main();
        QCOMPARE(Sql::scalar(db, "SELECT Count(*) FROM TBL_PERSONAL").toInt(), 3);
        QCOMPARE(Sql::scalar(db, "SELECT PersonalID FROM TBL_PERSONAL WHERE Password = ?",
                             {OperatorCode::hashFor(db, FirstStartData::kCashierCode)})
                     .toInt(),
                 2);
        QCOMPARE(
            Sql::scalar(db, "SELECT EAN_CPREFIX FROM TBL_CODE WHERE EAN_TYPE = ?", {6}).toString(),
            FirstStartData::kVoucherPrefix);
        const qint64 id = Sql::insert(db, "TBL_ORDERS", {{"O_PERSONAL", "2"}, {"O_NR", 0}}, "OID");
        QVERIFY(id > 0);
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
