/*
 * Checks how UpdateRunner brings a database up to date from the lines of update.ini. The small
 * tests cover splitting a version and parsing one line; the larger ones write an update file into
 * a fresh TestHome, run it and read the effects back from the configuration table, the protocol
 * and the recorded prompts. The runner gets its waiting function from outside, so the tests
 * collect or ignore the pauses and never really wait.
 */
#include "TestHome.h"
#include "foundation/FileUtil.h"
#include "foundation/Sql.h"
#include "foundation/UpdateRunner.h"

#include <QTest>

namespace {
// Puts the database at a given version before the runner looks at it. It changes the existing
// "version" row and adds none; an UPDATE that matches no row is no SQL error, so ok does not tell
// whether the row was there.
void setVersion(TestHome& t, const QString& version) {
    bool ok = false;
    Sql::exec(t.db->main(), "UPDATE TBL_CONFIG SET Value = ? WHERE Setting = ?",
              {version, QStringLiteral("version")}, &ok);
    QVERIFY(ok);
}

// Reads the protocol through its own connection, not through main(). Sorting by ID gives the
// entries a fixed order, so whole lists can be compared.
QStringList protocolTexts(TestHome& t) {
    QStringList out;
    QSqlQuery q = Sql::exec(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID");
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// The update lines in these tests insert a row under a name of their own, such as m10. A count of
// 0 means the line was not run, 1 that it ran once, and 2 would show a repeated run.
int markers(TestHome& t, const QString& setting) {
    return Sql::scalar(t.db->main(), "SELECT Count(*) FROM TBL_CONFIG WHERE Setting = ?", {setting})
        .toInt();
}
} // namespace

class TstUpdateRunner : public QObject {
    Q_OBJECT
private slots:
    void versionComponents_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("component");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("ok");
        QTest::newRow("major") << "4.5.12" << 1 << 4 << true;
        QTest::newRow("minor") << "4.5.12" << 2 << 5 << true;
        QTest::newRow("patch") << "4.5.12" << 3 << 12 << true;
        // Components count from 1 to 3. A failure gives the value 0, which could also be a real
        // component, so callers have to look at the flag.
        QTest::newRow("component 4") << "4.5.12" << 4 << 0 << false;
        QTest::newRow("component 0") << "4.5.12" << 0 << 0 << false;
        QTest::newRow("missing patch") << "4.5" << 3 << 0 << false;
        QTest::newRow("empty") << "" << 1 << 0 << false;
        QTest::newRow("not a number") << "4.x.1" << 2 << 0 << false;
    }
    void versionComponents() {
        QFETCH(QString, version);
        QFETCH(int, component);
        QFETCH(int, value);
        QFETCH(bool, ok);
        // The flag starts as the opposite of what is expected. The function must therefore set it
        // on success and on failure alike; leaving it untouched fails the row.
        bool good = !ok;
        QCOMPARE(UpdateRunner::versionComponent(version, component, &good), value);
        QCOMPARE(good, ok);
    }

    void lines_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("statement");
        QTest::newRow("tag, blank, statement, terminator")
            << "[4.5.10] UPDATE TBL_CONFIG SET Value = 'x';" << true << "4.5.10"
            << "UPDATE TBL_CONFIG SET Value = 'x'";
        // The character after ] and the last one of the line are dropped whatever they are, here #
        // and the full stop.
        QTest::newRow("any separator and terminator")
            << "[4.4.20]#DELETE FROM TBL_GS." << true << "4.4.20"
            << "DELETE FROM TBL_GS";
        QTest::newRow("no tag") << "UPDATE x SET y = 1;" << false << ""
                                << "";
        QTest::newRow("no ]") << "[4.5.10 UPDATE x;" << false << ""
                              << "";
        // A tag needs all three components as numbers, so 4.5 is refused as well as a.b.c below.
        QTest::newRow("tag without patch") << "[4.5] UPDATE x;" << false << ""
                                           << "";
        QTest::newRow("tag not numbers") << "[a.b.c] UPDATE x;" << false << ""
                                         << "";
        QTest::newRow("tag only") << "[4.5.10]" << false << ""
                                  << "";
        // Two blanks stand before the semicolon. With one taken as separator and the semicolon as
        // terminator, a single blank is left, and that must count as no statement.
        QTest::newRow("empty statement") << "[4.5.10]  ;" << false << ""
                                         << "";
        // Both brackets are there, but ] is at position 0 and [ at position 7. Looking only for
        // their presence would not be enough.
        QTest::newRow("reversed brackets") << "]4.5.10[ UPDATE x;" << false << ""
                                           << "";
        // fromLatin1 takes every byte as one character; read as UTF-8, \xff would be invalid. The
        // brackets are in the right order, yet no version stands between them.
        QTest::newRow("binary") << QString::fromLatin1("\x01\xff[\x02]\x03\x04") << false << ""
                                << "";
    }
    void lines() {
        QFETCH(QString, line);
        QFETCH(bool, ok);
        QFETCH(QString, tag);
        QFETCH(QString, statement);
        UpdateRunner::Line parsed;
        QCOMPARE(UpdateRunner::parseLine(line, &parsed), ok);
        // For a refused line only the result counts; what is left in parsed is not checked.
        if (ok) {
            QCOMPARE(parsed.tag, tag);
            QCOMPARE(parsed.statement, statement);
        }
    }

    void onlyNewerPatchesRun_data() { TestHome::addEngineRows(); }
    void onlyNewerPatchesRun() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // With patch 9 in the database, the line for patch 3 is skipped and those for 10, 11 and
        // 20 are tried. 10 against 9 also shows that patches are compared as numbers, since as
        // text "10" sorts before "9".
        setVersion(t, "4.5.9");
        QVERIFY(FileUtil::writeFileAtomically(
            t.path("update.ini"),
            "[4.5.3] INSERT INTO TBL_CONFIG (Setting, Value) VALUES ('m3', 'x');\r\n"
            "\r\n"
            "Kommentar ohne Versionsangabe\r\n"
            "[4.5.10] INSERT INTO TBL_CONFIG (Setting, Value) VALUES ('m10', 'x');\r\n"
            "[4.5.11] INSERT INTO TABELLE_FEHLT (a) VALUES (1);\r\n"
            "\x01\x02\xff garbage ]]\r\n"
            "[4.4.20] INSERT INTO TBL_CONFIG (Setting, Value) VALUES ('m20', 'x');\r\n"));
        QList<int> pauses;
        UpdateRunner runner(*t.db, *t.protocol, t.home, [&](int ms) { pauses << ms; });
        // The run succeeds without a prompt although one statement fails and two lines cannot be
        // parsed. Such lines must not stop the ones after them.
        QVERIFY(runner.checkVersionAndUpdate(t.prompts));
        QVERIFY(t.prompts.asked.isEmpty());
        QCOMPARE(markers(t, "m3"), 0);
        QCOMPARE(markers(t, "m10"), 1);
        QCOMPARE(markers(t, "m20"), 1); // only patch components are compared
        // Three statements were tried, for patches 10, 11 and 20, so the failing one is followed
        // by a pause too. Skipped and unreadable lines add none.
        QCOMPARE(pauses, (QList<int>{333, 333, 333}));
        // A failing statement is passed over and not recorded as done.
        QCOMPARE(protocolTexts(t),
                 (QStringList{"Update Version : 4.5.10", "Update Version : 4.4.20"}));
    }

    void pauseFollowsRowsAffected_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pause");
        for (const QString& e : TestHome::engines()) {
            // 100 and 101 rows lie on the two sides of the limit: up to 100 changed rows give the
            // short pause of 333 ms, more give 1000 ms.
            QTest::addRow("%s 100 rows", qPrintable(e)) << e << 100 << 333;
            QTest::addRow("%s 101 rows", qPrintable(e)) << e << 101 << 1000;
        }
    }
    void pauseFollowsRowsAffected() {
        QFETCH(QString, engine);
        QFETCH(int, rows);
        QFETCH(int, pause);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The UPDATE below has no WHERE and touches the whole table, so the rows added here are
        // the number affected only if the table starts empty.
        for (int i = 0; i < rows; ++i)
            QVERIFY(Sql::insertRow(t.db->main(), "TBL_OPTIONTYPE", {{"OT_Text", "a"}}));
        QList<int> pauses;
        UpdateRunner runner(*t.db, *t.protocol, t.home, [&](int ms) { pauses << ms; });
        QVERIFY(runner.executeStatement("UPDATE TBL_OPTIONTYPE SET OT_Text = 'b'"));
        QCOMPARE(pauses, QList<int>{pause});
    }

    // The result of runUpdateFile is neither "something ran" nor "the last line ran". It comes
    // from the last line that could be parsed: true if its patch was newer and it was run, false
    // if it was too old.
    void resultIsTheLastDecidedLine() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        UpdateRunner runner(*t.db, *t.protocol, t.home, [](int) {});
        QVERIFY(!runner.runUpdateFile("update.ini")); // missing file
        // Patch 13 is newer than the database of a new home and patch 1 is not. The last readable
        // line is the old one, so the result is false although the first line ran. Value = Value
        // changes nothing, which keeps the stored version the same for the second file.
        QVERIFY(FileUtil::writeFileAtomically(t.path("update.ini"),
                                              "[4.5.13] UPDATE TBL_CONFIG SET Value = Value;\r\n"
                                              "[4.5.1] UPDATE TBL_CONFIG SET Value = Value;\r\n"
                                              "kaputt\r\n"));
        QVERIFY(!runner.runUpdateFile("update.ini"));
        // The same two lines in reverse order give true, and the unreadable last line does not
        // alter that. The lines end in \n alone here and in \r\n above; both must be split
        // correctly.
        QVERIFY(FileUtil::writeFileAtomically(t.path("update.ini"),
                                              "[4.5.1] UPDATE TBL_CONFIG SET Value = Value;\n"
                                              "[4.5.13] UPDATE TBL_CONFIG SET Value = Value;\n"
                                              "kaputt\n"));
        QVERIFY(runner.runUpdateFile("update.ini"));
    }

    // Major and minor version have to be 4.5 before any line is looked at. This concerns the
    // version of the database; a line tagged 4.4.20 can still run on a 4.5 database, as shown
    // above.
    void wrongVersionIsRefused_data() {
        QTest::addColumn<QString>("version");
        QTest::newRow("older minor") << "4.4.1";
        QTest::newRow("newer major") << "5.5.1";
        QTest::newRow("missing") << "";
    }
    void wrongVersionIsRefused() {
        QFETCH(QString, version);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        setVersion(t, version);
        // Patch 99 is newer than patch 1 of the first two rows, so the patch comparison would let
        // this line run. Only the version check before it can keep the marker out.
        QVERIFY(FileUtil::writeFileAtomically(
            t.path("update.ini"),
            "[4.5.99] INSERT INTO TBL_CONFIG (Setting, Value) VALUES ('m', 'x');\r\n"));
        UpdateRunner runner(*t.db, *t.protocol, t.home, [](int) {});
        QVERIFY(!runner.checkVersionAndUpdate(t.prompts));
        // The size is checked first because at(0) must not be called on an empty list. Exactly one
        // message may appear.
        QCOMPARE(t.prompts.asked.size(), 1);
        // The stored version goes into the text unchanged. When it is empty, two blanks follow
        // each other after "Version".
        QCOMPARE(t.prompts.asked.at(0).text, "Datenbank-Update von Version " + version +
                                                 " auf Version Tarvel TSE 4.5 ist unmöglich.");
        QCOMPARE(t.prompts.asked.at(0).icon, PromptService::Icon::Error);
        QCOMPARE(markers(t, "m"), 0);
    }
};

QTEST_GUILESS_MAIN(TstUpdateRunner)
#include "tst_updaterunner.moc"
