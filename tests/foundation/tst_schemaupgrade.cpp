#include "TestHome.h"
#include "foundation/Schema.h"
#include "foundation/SchemaDefinition.h"
#include "foundation/SchemaUpgrade.h"
#include "foundation/Sql.h"

#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
using T = SchemaColumn::Type;

// A small layout of three versions: a table, then a column with a default and one without,
// then an index. badIndex makes version 3's index name a column that does not exist.
SchemaDefinition smallDefinition(bool badIndex) {
    return SchemaDefinition(
        {{u"T_UPGRADE"_s,
          u"ID"_s,
          {{u"Name"_s, T::Text},
           {u"Menge"_s, T::Integer, u"3"_s, 2},
           {u"Notiz"_s, T::Text, {}, 2}}}},
        {{u"ix_upgrade_menge"_s, u"T_UPGRADE"_s, {badIndex ? u"Gibtsnicht"_s : u"Menge"_s}, 3}},
        u"TestSchemaVersion"_s);
}

int stored(const QSqlDatabase& db, const QString& setting) {
    return Sql::scalar(db, u"SELECT Value FROM TBL_CONFIG WHERE Setting = ?"_s, {setting})
        .toString()
        .toInt();
}

// Replaces the business tables of the fixture by those of version (with TBL_CONFIG's data
// version row). Without storeVersion the database looks like one written before versions were
// stored: it carries the old layout mark instead.
bool makeBusinessDatabase(QSqlDatabase& db, int version, bool storeVersion) {
    const SchemaDefinition& d = SchemaDefinition::business();
    for (const SchemaTable& t : d.tables())
        if (!Sql::execAll(db, {u"DROP TABLE IF EXISTS "_s + t.name}))
            return false;
    if (!Sql::execAll(db, d.createStatements(SqlDialect::of(db), version)))
        return false;
    bool ok = Sql::insertRow(db, u"TBL_CONFIG"_s,
                             {{u"Setting"_s, u"version"_s}, {u"Value"_s, Schema::kVersion}});
    ok = ok && Sql::insertRow(db, u"TBL_CONFIG"_s,
                              storeVersion ? Sql::Columns{{u"Setting"_s, u"SchemaVersion"_s},
                                                          {u"Value"_s, QString::number(version)}}
                                           : Sql::Columns{{u"Setting"_s, u"SchemaLayout"_s},
                                                          {u"Value"_s, u"3f9c0a"_s}});
    ok = ok &&
         Sql::insertRow(db, u"TBL_GS"_s,
                        {{u"GSID"_s, 7}, {u"GS_CODE"_s, u"2900001234567"_s}, {u"GS_PRICE"_s, 2.5}});
    ok = ok && Sql::insertRow(db, u"TBL_ZABSCHLAG"_s, {{u"Nr"_s, 1}, {u"Kassenbestand"_s, 12.5}});
    ok = ok && Sql::insertRow(db, u"TBL_PERSONAL"_s, {{u"UserName"_s, u"Alt"_s}});
    // Years of empties ledger: the stock balance of the upgrade starts from their sum.
    for (double menge : {6.0, 4.0, -3.0})
        ok = ok && Sql::insertRow(db, u"tbl_leergut"_s, {{u"Pf_ID"_s, 2}, {u"Lg_menge"_s, menge}});
    return ok;
}
} // namespace

class TstSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void definitionVersions() {
        const SchemaDefinition& d = SchemaDefinition::business();
        QCOMPARE(d.version(), 8);
        const SqlDialect sqlite(Engine::SQLite);
        // Version 1 had no voucher validity; the current layout has every column.
        const QStringList v1 = d.createStatements(sqlite, 1);
        const QStringList now = d.createStatements(sqlite);
        QVERIFY(!v1.filter(u"TBL_GS "_s).first().contains(u"GS_VON"_s));
        QVERIFY(now.filter(u"TBL_GS "_s).first().contains(u"GS_VON TEXT"_s));
        QVERIFY(v1.contains(u"CREATE INDEX IF NOT EXISTS ix_leergut_pf ON tbl_leergut (Pf_ID)"_s));
        QVERIFY(now.filter(u"ix_leergut_pf ON"_s).isEmpty());
        QVERIFY(now.contains(u"CREATE INDEX IF NOT EXISTS ix_leergut_pf_menge ON tbl_leergut "
                             "(Pf_ID, Lg_menge)"_s));
        // Version 8: the voucher code and the empties return number are looked up by index.
        for (const QString& ix : {u"ix_best_tisch ON TBL_BESTELLUNGEN (TischText)"_s,
                                  u"ix_leergut_abgabe ON tbl_leergut (Lg_abgabe, Lg_abgabe_datum, "
                                  "Lg_lieferant_id)"_s}) {
            QVERIFY(!d.createStatements(sqlite, 7).contains(u"CREATE INDEX IF NOT EXISTS "_s + ix));
            QVERIFY(now.contains(u"CREATE INDEX IF NOT EXISTS "_s + ix));
        }
        QCOMPARE(now.first(), u"CREATE TABLE IF NOT EXISTS TBL_CONFIG (ID INTEGER PRIMARY KEY "
                              "AUTOINCREMENT, Setting TEXT, Value TEXT)"_s);
        QCOMPARE(d.createStatements(SqlDialect(Engine::PostgreSQL)).first(),
                 u"CREATE TABLE IF NOT EXISTS TBL_CONFIG (ID SERIAL PRIMARY KEY, Setting TEXT, "
                 "Value TEXT)"_s);
        QCOMPARE(
            SchemaDefinition::addColumnSql(d.tables().first(), {u"Neu"_s, T::Integer, u"0"_s, 6}),
            u"ALTER TABLE TBL_CONFIG ADD COLUMN Neu INTEGER DEFAULT 0"_s);
    }

    void newDatabaseStoresItsVersion_data() { TestHome::addEngineRows(); }
    void newDatabaseStoresItsVersion() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QCOMPARE(stored(t.db->main(), u"SchemaVersion"_s), SchemaDefinition::business().version());
        QCOMPARE(t.db->schemaVersion(), Schema::kVersion);
        SchemaUpgrade upgrade(t.db->main(), SchemaDefinition::business());
        QCOMPARE(upgrade.detectVersion(), SchemaDefinition::business().version());
    }

    // A database of every older version, with and without a stored version (those written
    // before versions were stored carry a layout mark): opening it upgrades it, keeps its
    // rows, gives it every current column and index and stores the version.
    void olderDatabaseUpgrades_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("storeVersion");
        for (const QString& e : TestHome::engines())
            for (int v = 1; v < SchemaDefinition::business().version(); ++v)
                for (bool s : {false, true})
                    // A version number that brought nothing has no database of its own.
                    if (SchemaDefinition::business().createStatements(SqlDialect(Engine::SQLite),
                                                                      v) !=
                        SchemaDefinition::business().createStatements(SqlDialect(Engine::SQLite),
                                                                      v - 1))
                        QTest::addRow("%s v%d %s", qPrintable(e), v, s ? "stored" : "read")
                            << e << v << s;
    }
    void olderDatabaseUpgrades() {
        QFETCH(QString, engine);
        QFETCH(int, version);
        QFETCH(bool, storeVersion);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QSqlDatabase db = t.db->main();
        QVERIFY(makeBusinessDatabase(db, version, storeVersion));
        const SchemaDefinition& d = SchemaDefinition::business();
        // The version read may be a later number that brought nothing: the same layout.
        const SqlDialect sqlite(Engine::SQLite);
        QCOMPARE(d.createStatements(sqlite, SchemaUpgrade(db, d).detectVersion()),
                 d.createStatements(sqlite, version));

        QVERIFY2(t.db->reopenMain(false), qPrintable(t.db->lastError()));
        db = t.db->main();
        const SqlDialect dialect = SqlDialect::of(db);
        QCOMPARE(stored(db, u"SchemaVersion"_s), d.version());
        QCOMPARE(Sql::scalar(db, u"SELECT Count(*) FROM TBL_CONFIG WHERE Setting = ?"_s,
                             {u"SchemaLayout"_s})
                     .toInt(),
                 0);
        QCOMPARE(t.db->schemaVersion(), Schema::kVersion);
        for (const SchemaTable& table : d.tables()) {
            const QStringList have = dialect.columnNames(db, table.name);
            for (const SchemaColumn& c : table.columns)
                QVERIFY2(have.contains(c.name.toLower()), qPrintable(table.name + '.' + c.name));
        }
        for (const SchemaIndex& i : d.indexes())
            QCOMPARE(dialect.hasIndex(db, i.name), i.droppedIn == 0);
        // The rows are still there; new columns start empty.
        QSqlQuery q = Sql::exec(db,
                                u"SELECT GS_CODE, GS_PRICE, GS_STATUS, GS_VON FROM TBL_GS "
                                "WHERE GSID = ?"_s,
                                {7});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u"2900001234567"_s);
        QCOMPARE(q.value(1).toDouble(), 2.5);
        QCOMPARE(q.value(2).toInt(), 1);
        QVERIFY(q.value(3).isNull());
        QCOMPARE(
            Sql::scalar(db, u"SELECT Kassenbestand FROM TBL_ZABSCHLAG WHERE Nr = 1"_s).toDouble(),
            12.5);
        QCOMPARE(Sql::scalar(db, u"SELECT Count(*) FROM TBL_PERSONAL"_s).toInt(), 1);
        QCOMPARE(Sql::scalar(db, u"SELECT Bestand FROM tbl_leergut_bestand WHERE Pf_ID = 2"_s)
                     .toDouble(),
                 7.0);
        // From now on the database keeps the balance itself.
        QVERIFY(Sql::insertRow(db, u"tbl_leergut"_s, {{u"Pf_ID"_s, 2}, {u"Lg_menge"_s, -7}}));
        QCOMPARE(Sql::scalar(db, u"SELECT Bestand FROM tbl_leergut_bestand WHERE Pf_ID = 2"_s)
                     .toDouble(),
                 0.0);
        // The new columns are written like any other.
        bool ok = false;
        Sql::exec(db, u"UPDATE TBL_ZABSCHLAG SET TotalSumGS = ? WHERE Nr = 1"_s, {4.5}, &ok);
        QVERIFY(ok);
    }

    // Upgrading adds the column with its default, so existing rows get it.
    void newColumnsGetTheirDefaults_data() { TestHome::addEngineRows(); }
    void newColumnsGetTheirDefaults() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QSqlDatabase db = t.db->main();
        const SchemaDefinition d = smallDefinition(false);
        QVERIFY(Sql::execAll(db, d.createStatements(SqlDialect::of(db), 1)));
        SchemaUpgrade upgrade(db, d);
        QVERIFY(Sql::insertRow(db, u"T_UPGRADE"_s, {{u"Name"_s, u"Kasten"_s}}));
        QCOMPARE(upgrade.storedVersion(), 0);
        QCOMPARE(upgrade.detectVersion(), 1);
        QVERIFY(upgrade.storeVersion(1));
        QString error;
        QVERIFY2(upgrade.run(&error), qPrintable(error));
        QCOMPARE(upgrade.storedVersion(), 3);
        QCOMPARE(
            Sql::scalar(db, u"SELECT Menge FROM T_UPGRADE WHERE Name = ?"_s, {u"Kasten"_s}).toInt(),
            3);
        QVERIFY(Sql::scalar(db, u"SELECT Notiz FROM T_UPGRADE"_s).isNull());
        QVERIFY(SqlDialect::of(db).hasIndex(db, u"ix_upgrade_menge"_s));
        // Up to date: running again changes nothing.
        QVERIFY(upgrade.run(&error));
        QCOMPARE(upgrade.storedVersion(), 3);
    }

    // A step that fails rolls the whole upgrade back: the columns of the steps before it are
    // not there, and the stored version stays.
    void failingStepRollsBack_data() { TestHome::addEngineRows(); }
    void failingStepRollsBack() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QSqlDatabase db = t.db->main();
        const SchemaDefinition d = smallDefinition(true);
        QVERIFY(Sql::execAll(db, d.createStatements(SqlDialect::of(db), 1)));
        SchemaUpgrade upgrade(db, d);
        QVERIFY(upgrade.storeVersion(1));
        QVERIFY(Sql::insertRow(db, u"T_UPGRADE"_s, {{u"Name"_s, u"Kasten"_s}}));
        QString error;
        QVERIFY(!upgrade.run(&error));
        QVERIFY2(error.contains(u"ix_upgrade_menge"_s), qPrintable(error));
        QCOMPARE(upgrade.storedVersion(), 1);
        QCOMPARE(SqlDialect::of(db).columnNames(db, u"T_UPGRADE"_s),
                 QStringList({u"id"_s, u"name"_s}));
        QCOMPARE(Sql::scalar(db, u"SELECT Name FROM T_UPGRADE"_s).toString(), u"Kasten"_s);
        // The connection is out of the transaction and works on.
        WriteTransaction tx(*t.db);
        QVERIFY(tx.isActive());
        QVERIFY(Sql::insertRow(db, u"T_UPGRADE"_s, {{u"Name"_s, u"Flasche"_s}}));
        QVERIFY(tx.commit());
    }

    // A database a newer program has upgraded opens untouched.
    void newerDatabaseStaysAsItIs_data() { TestHome::addEngineRows(); }
    void newerDatabaseStaysAsItIs() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QVERIFY(SchemaUpgrade(t.db->main(), SchemaDefinition::business()).storeVersion(99));
        QVERIFY(Sql::execAll(t.db->main(), {u"ALTER TABLE TBL_PFAND ADD COLUMN Neu TEXT"_s}));
        QVERIFY2(t.db->reopenMain(false), qPrintable(t.db->lastError()));
        QCOMPARE(stored(t.db->main(), u"SchemaVersion"_s), 99);
        QVERIFY(SqlDialect::of(t.db->main())
                    .columnNames(t.db->main(), u"TBL_PFAND"_s)
                    .contains(u"neu"_s));
    }
};

QTEST_GUILESS_MAIN(TstSchemaUpgrade)
#include "tst_schemaupgrade.moc"
