/*
 * Checks how SqlDialect hides the differences between SQLite and PostgreSQL, first as plain text
 * and then on a live database. The text tests build a dialect from an Engine value alone and need
 * no connection. The engine test opens a TestHome for the engine of its data row, takes the
 * dialect from the open connection and goes through look-ups, write transactions and copying in
 * that order. Its later steps build on the earlier ones: the copy is recognised by the number that
 * the committed transaction left behind.
 */
#include "TestHome.h"
#include "foundation/FileUtil.h"
#include "foundation/Sql.h"
#include "foundation/SqlDialect.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Maps the engine name of a data row to the enum value the dialect must report. Only "odbc" means
// PostgreSQL; any other name counts as SQLite, so a further engine needs its own case here.
Engine engineOf(const QString& name) {
    return name == u"odbc"_s ? Engine::PostgreSQL : Engine::SQLite;
}
} // namespace

// Qt Test calls each private slot as a test and feeds it from the slot of the same name ending in
// _data, so the two names must be changed together.
class TstSqlDialect : public QObject {
    Q_OBJECT
private slots:
    // Each engine difference, as the statement each engine gets.
    void statements_data() {
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgresql");
        QTest::newRow("key column") << "key"
                                    << "INTEGER PRIMARY KEY AUTOINCREMENT"
                                    << "SERIAL PRIMARY KEY";
        // SQLite takes its write lock at the start with IMMEDIATE. A plain BEGIN would take it
        // only at the first write, and a second writer could then fail in the middle of its
        // transaction.
        QTest::newRow("begin write") << "begin"
                                     << "BEGIN IMMEDIATE"
                                     << "BEGIN";
        // The SQLite text is empty because BEGIN IMMEDIATE already keeps other writers out of the
        // whole database. PostgreSQL lets several writers in, so the numbering table has to be
        // locked by itself.
        QTest::newRow("lock for numbering") << "lock"
                                            << ""
                                            << "LOCK TABLE tbl_BonNr IN EXCLUSIVE MODE";
        // A table name cannot be bound as a parameter and becomes part of the statement text. A
        // name that fails isIdentifier therefore has to give no statement at all, on either
        // engine.
        QTest::newRow("lock of a name that is no identifier") << "lock bad"
                                                              << ""
                                                              << "";
        // The look-ups lower both sides of the comparison, so the spelling of a name does not
        // matter. On PostgreSQL they are also limited to the current schema, as the same table
        // name may exist in several schemas.
        QTest::newRow("table look-up")
            << "tables"
            << "SELECT Count(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"
            << "SELECT Count(*) FROM information_schema.tables WHERE table_schema = "
               "current_schema() AND lower(table_name) = lower(?)";
        QTest::newRow("index look-up")
            << "indexes"
            << "SELECT Count(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?)"
            << "SELECT Count(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
               "lower(indexname) = lower(?)";
        QTest::newRow("column look-up")
            << "columns"
            << "SELECT name FROM pragma_table_info(?)"
            << "SELECT column_name FROM information_schema.columns WHERE table_schema = "
               "current_schema() AND lower(table_name) = lower(?)";
        QTest::newRow("snapshot") << "snapshot"
                                  << "VACUUM INTO ?"
                                  << "";
        // SQLite compacts into a new file and so needs a path bound, just as for a snapshot.
        // PostgreSQL works in place and binds nothing.
        QTest::newRow("compaction") << "compact"
                                    << "VACUUM INTO ?"
                                    << "VACUUM";
        QTest::newRow("statistics") << "analyze"
                                    << "ANALYZE"
                                    << "VACUUM ANALYZE";
        // The dialect returns a list, joined here with "; " for comparison. PostgreSQL gives two
        // entries, and the schema has to be created before the search path points to it. An empty
        // list joins to an empty text.
        QTest::newRow("schema of the connection") << "schema"
                                                  << ""
                                                  << "CREATE SCHEMA IF NOT EXISTS kasse_2; "
                                                     "SET search_path TO kasse_2";
        QTest::newRow("schema name that is no identifier") << "schema bad"
                                                           << ""
                                                           << "";
        QTest::newRow("driver") << "driver"
                                << "QSQLITE"
                                << "QODBC";
    }
    void statements() {
        QFETCH(QString, difference);
        QFETCH(QString, sqlite);
        QFETCH(QString, postgresql);
        for (const Engine engine : {Engine::SQLite, Engine::PostgreSQL}) {
            const SqlDialect d(engine);
            QString got;
            // A key without a branch leaves got empty, so each new data row needs its own branch
            // here.
            if (difference == u"key"_s)
                got = d.keyColumnType();
            else if (difference == u"begin"_s)
                got = d.beginWriteStatement();
            else if (difference == u"lock"_s)
                got = d.lockTableStatement(u"tbl_BonNr"_s);
            else if (difference == u"lock bad"_s)
                got = d.lockTableStatement(u"tbl_BonNr; DROP TABLE TBL_CONFIG"_s);
            else if (difference == u"tables"_s)
                got = d.tableCountStatement();
            else if (difference == u"indexes"_s)
                got = d.indexCountStatement();
            else if (difference == u"columns"_s)
                got = d.columnNamesStatement();
            else if (difference == u"snapshot"_s)
                got = d.snapshotStatement();
            else if (difference == u"compact"_s)
                got = d.compactStatement();
            else if (difference == u"analyze"_s)
                got = d.analyzeStatement();
            else if (difference == u"schema"_s)
                got = d.useSchemaStatements(u"kasse_2"_s).join(u"; "_s);
            else if (difference == u"schema bad"_s)
                got = d.useSchemaStatements(u"a b"_s).join(u"; "_s);
            else if (difference == u"driver"_s)
                got = d.driverName();
            // QCOMPARE leaves the test at the first mismatch. When the SQLite text is wrong, the
            // PostgreSQL text of that row is not compared.
            QCOMPARE(got, engine == Engine::SQLite ? sqlite : postgresql);
        }
    }

    void identifiers_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("table") << "TBL_CONFIG" << true;
        QTest::newRow("leading underscore") << "_x1" << true;
        QTest::newRow("leading digit") << "1tbl" << false;
        QTest::newRow("blank") << "tbl x" << false;
        QTest::newRow("quote") << "tbl\"x" << false;
        QTest::newRow("statement") << "t; DROP TABLE x" << false;
        // Ä is a letter in Unicode, so a check based on QChar::isLetter would accept it. Only
        // plain ASCII names pass.
        QTest::newRow("umlaut") << "Tabelle_Ä" << false;
        QTest::newRow("empty") << "" << false;
    }
    void identifiers() {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(SqlDialect::isIdentifier(name), plain);
    }

    // The statements run on the real engines: look-ups, the numbering lock inside a write
    // transaction, snapshot and compaction.
    void onTheEngine_data() { TestHome::addEngineRows(); }
    void onTheEngine() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        QSqlDatabase db = t.db->main();
        const SqlDialect d = SqlDialect::of(db);
        // The dialect read from the connection must fit the engine asked for, and the one kept by
        // the database object must agree with it.
        QCOMPARE(d.engine(), engineOf(engine));
        QCOMPARE(t.db->dialect().engine(), d.engine());

        QVERIFY(d.hasTable(db, u"tbl_config"_s));
        QVERIFY(d.hasTable(db, u"TBL_CONFIG"_s));
        QVERIFY(!d.hasTable(db, u"TBL_NIRGENDS"_s));
        QVERIFY(d.hasIndex(db, u"ix_best_datum"_s));
        QVERIFY(!d.hasIndex(db, u"ix_leergut_pf"_s)); // replaced by ix_leergut_pf_menge
        const QStringList columns = d.columnNames(db, u"TBL_CONFIG"_s);
        // The whole list is compared, so lower-case names and the order id, setting, value are
        // both part of what callers get, although the table was asked for in capitals.
        QCOMPARE(columns, QStringList({u"id"_s, u"setting"_s, u"value"_s}));
        QVERIFY(d.columnNames(db, u"TBL_NIRGENDS"_s).isEmpty());

        QVERIFY(d.beginWrite(db));
        QString error;
        QVERIFY2(d.lockTable(db, u"tbl_BonNr"_s, &error), qPrintable(error));
        // On SQLite the result of this call does not matter; on PostgreSQL it must be a refusal.
        // The insert that follows must still work, so the refusal may not leave the transaction in
        // a failed state, as an SQL error would on PostgreSQL.
        QVERIFY(!d.lockTable(db, u"tbl_BonNr x"_s, &error) || d.isSqlite());
        QVERIFY(Sql::insertRow(db, u"tbl_BonNr"_s, {{u"BonNr"_s, u"00007"_s}}));
        d.rollback(db);
        // The rollback has to take 00007 away again. The count of 0 also relies on the table being
        // empty in a new home.
        QCOMPARE(Sql::scalar(db, u"SELECT Count(*) FROM tbl_BonNr"_s).toInt(), 0);
        QVERIFY(d.beginWrite(db));
        QVERIFY(Sql::insertRow(db, u"tbl_BonNr"_s, {{u"BonNr"_s, u"00008"_s}}));
        QVERIFY(d.commit(db));
        // The query has no WHERE, which is enough because 00008 is the only row left after the
        // rollback.
        QCOMPARE(Sql::scalar(db, u"SELECT BonNr FROM tbl_BonNr"_s).toString(), u"00008"_s);

        const QString copy = t.path(u"data/kopie.db"_s);
        if (d.canSnapshot()) {
            QVERIFY2(d.snapshot(db, copy, &error), qPrintable(error));
            // Opening the copy makes it the main database. The checks after this fetch the
            // connection again through main() instead of using db from above, and finding 00008
            // shows that the committed data reached the copy.
            QVERIFY(t.db->openSqliteFile(copy, false));
            QCOMPARE(Sql::scalar(t.db->main(), u"SELECT BonNr FROM tbl_BonNr"_s).toString(),
                     u"00008"_s);
            // An existing file is never overwritten.
            QVERIFY(!d.snapshot(t.db->main(), copy, &error));
            QVERIFY2(error.contains(u"gibt es schon"_s), qPrintable(error));
            // An engine that can snapshot must refuse to compact in place; the other branch
            // expects the reverse.
            QVERIFY(!d.compactInPlace(t.db->main(), &error));
        } else {
            // Without snapshot support the call has to fail with a message naming the engine and
            // leave no file behind. The wrapper snapshotTo must pass the refusal on.
            QVERIFY(!d.snapshot(db, copy, &error));
            QVERIFY2(error.contains(u"PostgreSQL"_s), qPrintable(error));
            QVERIFY(!QFile::exists(copy));
            QVERIFY(!t.db->snapshotTo(copy));
            QVERIFY2(d.compactInPlace(db, &error), qPrintable(error));
        }
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstSqlDialect)
#include "tst_sqldialect.moc"
