/*
 * Checks signing on and off at a till: which code is accepted at which register, how long wrong
 * codes make the next attempt wait, and where a sign-on leads. A typical test builds a TestHome,
 * hands its session to a SignOn, calls load() or signOn(), and then compares the returned result
 * with the traces left in the session, the settings, the personnel table and the protocol. SignOn
 * objects are cheap to replace here because what must outlast them lives in the session and the
 * databases. The order of steps inside a test matters, since the steps share that state and a
 * clock that moves when the test advances it.
 */
#include "TestHome.h"
#include "foundation/DateFormats.h"
#include "foundation/IniDocument.h"
#include "foundation/OperatorCode.h"
#include "signon/ClockCheck.h"
#include "signon/RegionalFormatCheck.h"
#include "signon/SignOn.h"
#include "signon/SignOnLockout.h"

#include <QTest>

namespace {
// The locale given to the SignOn objects in these tests. regionalFormat() shows that it raises no
// regional warning, which matters to the tests that count or forbid prompts.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Flattens the personnel table into one string, so that a single comparison before and after an
// attempt reveals a change in these columns. The fixed ORDER BY keeps two snapshots comparable.
// NULL and an empty text look the same here, because both become an empty string.
QString personalRows(const QSqlDatabase& db) {
    QSqlQuery q = Sql::exec(db, "SELECT PersonalID, Password, aktiv, Status, LoginKasse, "
                                "TrainingMode FROM TBL_PERSONAL ORDER BY PersonalID");
    QStringList rows;
    while (q.next()) {
        QStringList cells;
        // The bound must equal the number of columns in the SELECT above; a column added there
        // without raising it would be left out of the comparison.
        for (int i = 0; i < 6; ++i)
            cells << q.value(i).toString();
        rows << cells.join('|');
    }
    return rows.join('\n');
}

// Returns the register an operator is recorded at, as text: "0" after signing off, otherwise the
// register id such as "1" or "2". It reads whichever database is passed in, so after a training
// sign-on the caller has to switch back to the business database first.
QString loginKasse(const QSqlDatabase& db, int id) {
    return Sql::scalar(db, "SELECT LoginKasse FROM TBL_PERSONAL WHERE PersonalID = ?", {id})
        .toString();
}

// Counts protocol entries whose text equals the action exactly. The protocol is a database of its
// own, so the count does not depend on which main database is open.
int protocolCount(TestHome& t, const QString& action) {
    return Sql::scalar(t.db->protocol(), "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = ?",
                       {action})
        .toInt();
}

QString config(TestHome& t, const char* key) {
    return t.settings->readConfigValue("GLOBAL", key);
}

// A second register working on the same database: its own settings folder, register id "2".
struct SecondRegister {
    // The session is copied from the first register and then given its own home, settings and id.
    // The copy has to come first, or it would overwrite these three again. "2" is written to the
    // settings as well as to the session so that both name the same register.
    explicit SecondRegister(TestHome& t) : home(dir.path()) {
        home.ensureFolders();
        settings = std::make_unique<SettingsStore>(home);
        settings->prepareAtStartup();
        settings->writeConfigValue("GLOBAL", "KassenID", "2");
        session = t.session;
        session.home = home;
        // The session gets a plain pointer and does not own the store; the unique_ptr below keeps
        // it alive for as long as this struct exists.
        session.settings = settings.get();
        session.registerId = "2";
    }
    // Has to stay the first member. Members are initialised in declaration order, and home is
    // built from dir.path(); they are destroyed in reverse, so the folder is removed after the
    // session and the settings store are gone.
    QTemporaryDir dir;
    HomeFolder home;
    std::unique_ptr<SettingsStore> settings;
    Session session;
};
} // namespace

// Qt Test calls the private slots as tests and, where a slot with the suffix _data exists, runs
// the test once for each row it adds. Tests that need an installation create their own TestHome,
// so no test relies on what an earlier one left behind.
class TstSignOn : public QObject {
    Q_OBJECT
private slots:
    // Five wrong codes in a row are free; then each attempt waits, longer after every further
    // wrong code. Attempts during the wait are not checked at all (not even a right code), a
    // right code after the wait ends the series, and every wrong code is in the protocol
    // without the code typed.
    void wrongCodesInARowMakeTheNextAttemptWait() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        struct Step {
            qint64 advance; // seconds the clock moves first
            const char* code;
            SignOn::Outcome outcome;
            int wait;
        };
        using O = SignOn::Outcome;
        // The fifth wrong code starts a wait of 30 seconds. After 29 seconds one is left; one
        // second later "9996" is checked, counts as the sixth and costs 60. "9997" typed at second
        // 59 is refused without being counted, so the same code a second later is the seventh,
        // with 120 seconds, and not the eighth. The refused attempts do not lengthen the wait
        // either.
        const Step steps[] = {
            {0, "9991", O::WrongCode, 0},  {0, "9992", O::WrongCode, 0},
            {0, "9993", O::WrongCode, 0},  {0, "9994", O::WrongCode, 0},
            {0, "9995", O::WrongCode, 30}, {0, "2000", O::LockedOut, 30},
            {29, "2000", O::LockedOut, 1}, {1, "9996", O::WrongCode, 60},
            {59, "9997", O::LockedOut, 1}, {1, "9997", O::WrongCode, 120},
            {120, "2000", O::SignedOn, 0},
        };
        int row = 0;
        for (const Step& st : steps) {
            t.clock->advanceSeconds(st.advance);
            // Each attempt through a new login, as when the login window is opened again.
            SignOn signOn(t.session, kGerman);
            const SignOn::Result r = signOn.signOn(st.code);
            // The step number goes into the failure message, because all steps fail at the same
            // source lines and could not be told apart otherwise.
            const QByteArray where = "step " + QByteArray::number(++row);
            QVERIFY2(r.outcome == st.outcome, where.constData());
            QVERIFY2(r.waitSeconds == st.wait,
                     where + " wait " + QByteArray::number(r.waitSeconds));
        }
        QCOMPARE(t.session.operatorId, QString("2"));
        QVERIFY(SignOn::signOff(t.session));
        // A right code ended the series: the next wrong one is free again.
        QCOMPARE(SignOn(t.session, kGerman).signOn("9998").waitSeconds, 0);

        // Sorted by ID so that the entries come in the order they were written; the comparison
        // below depends on it.
        QSqlQuery q = Sql::exec(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG ORDER BY ID");
        QStringList wrong;
        while (q.next()) {
            const QString action = q.value(0).toString();
            // All the wrong codes typed above begin with 999, so this one search covers them all,
            // and it runs over every protocol entry, not just those about wrong codes.
            QVERIFY2(!action.contains("999"), qPrintable(action));
            if (action.startsWith("Falsches Passwort"))
                wrong << action;
        }
        QStringList expected;
        // Seven codes were really checked and found wrong: "9991" to "9996" and the second "9997".
        // Attempts made during a wait must not add an entry of this kind.
        for (int n = 1; n <= 7; ++n)
            expected << SignOn::wrongCodeEntry("1", n);
        // "9998" came after the sign-on, so its entry counts from 1 again.
        expected << SignOn::wrongCodeEntry("1", 1);
        QCOMPARE(wrong, expected);
        // The list above is built with the same function that is under test, so one entry is also
        // compared with its literal text. Index 4 is the fifth wrong code.
        QCOMPARE(wrong[4], QString("Falsches Passwort an Kasse 1 (5. Fehlversuch in Folge)"));
    }

    // Quitting the login and starting again does not begin a new series: the protocol keeps
    // the wrong codes since the last sign-on.
    void lockoutSurvivesARestart() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(SignOn(t.session, kGerman).signOn("1234").outcome, SignOn::Outcome::WrongCode);
        // An ordinary entry now follows the wrong codes. It must not be taken for the end of the
        // series; a sign-on does that.
        t.protocol->write("Programm beenden");
        // Without this the count would still be in memory and the test would not show that it can
        // be rebuilt from the protocol.
        t.session.lockout.reset(); // a new run of the program
        t.clock->advanceSeconds(10);
        SignOn::Result r = SignOn(t.session, kGerman).signOn("2000");
        QCOMPARE(r.outcome, SignOn::Outcome::LockedOut);
        // The wait runs from the fifth wrong code and not from the restart: 30 seconds less the 10
        // that have passed leave 20.
        QCOMPARE(r.waitSeconds, 20);
        t.clock->advanceSeconds(20);
        r = SignOn(t.session, kGerman).signOn("1234");
        QCOMPARE(r.waitSeconds, 60); // the sixth in a row
        t.clock->advanceSeconds(60);
        QCOMPARE(SignOn(t.session, kGerman).signOn("2000").outcome, SignOn::Outcome::SignedOn);
        QVERIFY(SignOn::signOff(t.session));
        // After a sign-on a restart starts with a clean slate.
        t.session.lockout.reset();
        // The six older wrong codes are still in the protocol, but the sign-on lies between them
        // and this one, so it counts as the first.
        r = SignOn(t.session, kGerman).signOn("1234");
        QCOMPARE(r.outcome, SignOn::Outcome::WrongCode);
        QCOMPARE(r.waitSeconds, 0);
    }

    // The wait starts at 30 seconds with the fifth failure and doubles: 60 for the sixth, 240 for
    // the eighth. The tenth would come to 960 and is held at 900. The row with 1000 failures makes
    // sure that a very long series stays at the limit instead of overflowing.
    void waitAfterWrongCodes_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("wait");
        QTest::addColumn<QString>("text");
        // No wait means no countdown, so the empty text in this row is not compared.
        QTest::newRow("4") << 4 << 0 << "";
        QTest::newRow("5") << 5 << 30 << "Zu viele Fehlversuche – noch 0:30 warten";
        QTest::newRow("6") << 6 << 60 << "Zu viele Fehlversuche – noch 1:00 warten";
        QTest::newRow("8") << 8 << 240 << "Zu viele Fehlversuche – noch 4:00 warten";
        QTest::newRow("10 (at most 15 minutes)")
            << 10 << 900 << "Zu viele Fehlversuche – noch 15:00 warten";
        QTest::newRow("1000") << 1000 << 900 << "Zu viele Fehlversuche – noch 15:00 warten";
    }
    void waitAfterWrongCodes() {
        QFETCH(int, failures);
        QFETCH(int, wait);
        QFETCH(QString, text);
        QCOMPARE(SignOnLockout::waitAfter(failures), wait);
        if (wait > 0)
            QCOMPARE(SignOnLockout::countdownText(wait), text);
        // A clock set back never stretches the wait.
        FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 0)));
        SignOnLockout lock(clock);
        // Twenty failures already lie beyond the point where the limit applies, so the row with
        // 1000 need not record them all. The expected value below uses the same reduced number.
        for (int i = 0; i < qMin(failures, 20); ++i)
            lock.recordFailure();
        // From 14:00 back to 13:00. Subtracting the current time from a stored end time would turn
        // a wait of 30 seconds into 3630; the expected answer is still 30.
        clock.advanceSeconds(-3600);
        QCOMPARE(lock.secondsLeft(), SignOnLockout::waitAfter(qMin(failures, 20)));
    }

    // Outcome and route travel as int, so the enums need no registration as table types. In rows
    // that do not end in a sign-on the route and operator are fillers, because the test returns
    // before comparing them.
    void signOnByCode_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("operatorId");
        const int signedOn = int(SignOn::Outcome::SignedOn);
        const int wrong = int(SignOn::Outcome::WrongCode);
        const int nothing = int(SignOn::Outcome::Nothing);
        const int reg = int(SignOnRoute::Register);
        const int office = int(SignOnRoute::Office);
        for (const QString& e : TestHome::engines()) {
            // Starts a row with the engine as its first cell and returns it, so that the caller
            // streams in the remaining four in column order. The engine in the name keeps rows of
            // different engines apart.
            auto row = [&](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(e + ": " + name)) << e;
            };
            row("cashier") << "2000" << signedOn << reg << "2";
            row("administrator opens the office") << "1000" << signedOn << office << "1";
            row("training operator") << "3000" << signedOn << reg << "3";
            row("wrong code") << "2001" << wrong << reg << "";
            row("empty") << "" << nothing << reg << "";
            // Input made up of white space counts as nothing typed and is not a failure. The code
            // with a blank in front, two rows further on, is not trimmed to "2000"; it is a wrong
            // code.
            row("blanks only") << "    " << nothing << reg << "";
            row("tab and newline only") << "\t\n" << nothing << reg << "";
            row("code with a blank in front") << " 2000" << wrong << reg << "";
            row("quote trick") << "' OR '1'='1" << wrong << reg << "";
            row("comment trick") << "2000' --" << wrong << reg << "";
            row("quotes and backslashes") << "\\'\"\\\\%_" << wrong << reg << "";
            // Dropping the two control characters would leave "2000", a valid code. The input has
            // to be judged as typed, including the zero character in the middle.
            row("control characters")
                << QString("20") + QChar(1) + QChar(0) + "00" << wrong << reg << "";
            // Length alone must not lead to an error or a different outcome; it is an ordinary
            // wrong code.
            row("very long") << QString(20000, '9') << wrong << reg << "";
        }
    }
    void signOnByCode() {
        QFETCH(QString, engine);
        QFETCH(QString, code);
        QFETCH(int, outcome);
        QFETCH(int, route);
        QFETCH(QString, operatorId);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Both snapshots have to be taken before the attempt, or a change made by signOn() would
        // be part of them.
        const QString before = personalRows(t.db->main());
        const QString loginUserBefore = config(t, "LoginUserID");

        SignOn signOn(t.session, kGerman);
        const SignOn::Result r = signOn.signOn(code);
        QCOMPARE(int(r.outcome), outcome);
        // Holds for every row: neither a sign-on nor a refused code asks the user anything here.
        QVERIFY(t.prompts.asked.isEmpty());
        if (outcome != int(SignOn::Outcome::SignedOn)) {
            // Nothing changed: no row, no setting, nobody signed on; a wrong code is in the
            // protocol (without the code), a blank one is not.
            QVERIFY(t.db->isMainOpen());
            QCOMPARE(personalRows(t.db->main()), before);
            QCOMPARE(config(t, "LoginUserID"), loginUserBefore);
            const QStringList expected =
                outcome == int(SignOn::Outcome::Nothing)
                    ? QStringList()
                    : QStringList{"Falsches Passwort an Kasse 1 (1. Fehlversuch in Folge)"};
            QStringList entries;
            // Reads the protocol without a filter, so an unexpected extra entry fails the test
            // too. A blank input must leave it empty.
            QSqlQuery q = Sql::exec(t.db->protocol(), "SELECT Aktion FROM TBL_AUSWERTUNG");
            while (q.next())
                entries << q.value(0).toString();
            QCOMPARE(entries, expected);
            QVERIFY(t.session.operatorId.isEmpty());
            return;
        }
        QCOMPARE(int(r.route), route);
        QCOMPARE(r.operatorId, operatorId);
        QCOMPARE(t.session.operatorId, operatorId);
        QCOMPARE(config(t, "LoginUserID"), operatorId);
        QCOMPARE(protocolCount(t, "anmelden User: " + operatorId), 1);
        // Operator 3 is the training operator in the test data. The session flags below follow
        // from the operator who signed on, not from the code.
        const bool training = operatorId == "3";
        QCOMPARE(t.session.trainingMode, training);
        QCOMPARE(t.session.reconnect, training ? 1 : 0);
        // After a training sign-on main() is the training database, so the business database has
        // to be opened before LoginKasse is read from it.
        if (training)
            QVERIFY(t.db->openMain(false)); // the sign-on itself was written to the business db
        QCOMPARE(loginKasse(t.db->main(), operatorId.toInt()), QString("1"));
    }

    void inactiveOperatorNeverSignsOn_data() { TestHome::addEngineRows(); }
    void inactiveOperatorNeverSignsOn() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Operator 2 keeps the valid code "2000"; the row differs just in aktiv, so the refusal
        // below can have no other cause.
        Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET aktiv = ? WHERE PersonalID = ?", {0, 2});
        SignOn signOn(t.session, kGerman);
        // The caller gets the same outcome as for an unknown code and cannot tell that the
        // operator exists but is inactive.
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::WrongCode);
        // Also not while an operator is recorded as signed on at this register.
        t.settings->writeConfigValue("GLOBAL", "LoginUserID", "2");
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::WrongCode);
        QCOMPARE(loginKasse(t.db->main(), 2), QString("0"));
        // An active operator still gets in: two refusals are below the five that start a wait.
        QCOMPARE(signOn.signOn("1000").outcome, SignOn::Outcome::SignedOn);
    }

    void operatorLeftSignedOnByACrashSignsOnAgain_data() { TestHome::addEngineRows(); }
    void operatorLeftSignedOnByACrashSignsOnAgain() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        SignOn signOn(t.session, kGerman);
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        // The program ends without signing off; at the next start the same code works.
        SignOn again(t.session, kGerman);
        // LoginKasse still holds "1" from the first sign-on. An operator recorded at the register
        // where the code is typed is accepted; one recorded at another register is refused, as
        // twoRegistersShareOneDatabase() shows.
        QCOMPARE(again.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        // Even when the settings lost "LoginUserID": the own register id is accepted.
        t.settings->writeConfigValue("GLOBAL", "LoginUserID", "");
        QCOMPARE(again.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        // Signing on again without signing off in between is written down as well, so three
        // sign-ons give three entries.
        QCOMPARE(protocolCount(t, "anmelden User: 2"), 3);
    }

    void twoRegistersShareOneDatabase_data() { TestHome::addEngineRows(); }
    // LoginKasse in the shared database decides who may sign on where, while LoginUserID is kept
    // in each register's own settings. The test moves operator 2 from register 2 to register 1 and
    // checks both places on the way.
    void twoRegistersShareOneDatabase() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        SecondRegister second(t);
        SignOn atOne(t.session, kGerman);
        SignOn atTwo(second.session, kGerman);

        QCOMPARE(atTwo.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        QCOMPARE(loginKasse(t.db->main(), 2), QString("2"));
        QCOMPARE(second.settings->readConfigValue("GLOBAL", "LoginUserID"), QString("2"));
        // Working at register 2: register 1 refuses the code ...
        QCOMPARE(atOne.signOn("2000").outcome, SignOn::Outcome::WrongCode);
        // The refused attempt at register 1 must not take the operator over; the record still
        // names register 2.
        QCOMPARE(loginKasse(t.db->main(), 2), QString("2"));
        // ... register 2 accepts it again ...
        QCOMPARE(atTwo.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        // ... and other operators still sign on at register 1.
        QCOMPARE(atOne.signOn("1000").outcome, SignOn::Outcome::SignedOn);

        // Signed off at register 2, the operator may go to register 1.
        QVERIFY(SignOn::signOff(second.session));
        // Signing off clears the traces in both places, the shared row and the register's own
        // setting, and writes one protocol entry. The cleared row is what lets register 1 accept
        // the code afterwards.
        QCOMPARE(loginKasse(t.db->main(), 2), QString("0"));
        QCOMPARE(second.settings->readConfigValue("GLOBAL", "LoginUserID"), QString());
        QCOMPARE(protocolCount(t, "Bediener abmelden 2"), 1);
        // Register 1 still records operator 1 as signed on there: the code decides.
        QCOMPARE(atOne.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        QCOMPARE(loginKasse(t.db->main(), 2), QString("1"));
    }

    void singleOperatorMode_data() { TestHome::addEngineRows(); }
    void singleOperatorMode() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Has to be set before load(), which carries the mode over into the session.
        t.settings->writeConfigValue("GLOBAL", "Operationstatus", "1");
        SignOn signOn(t.session, kGerman);
        QCOMPARE(signOn.load().outcome, SignOn::LoadOutcome::ShowLogin);
        QVERIFY(t.session.singleOperator);
        // "1000" and "3000" are valid codes in normal operation. In this mode operator 2 alone can
        // sign on, and the others get the outcome of a wrong code.
        QCOMPARE(signOn.signOn("1000").outcome, SignOn::Outcome::WrongCode);
        QCOMPARE(signOn.signOn("3000").outcome, SignOn::Outcome::WrongCode);
        // Operator 2 goes to the register even when marked for the office.
        Sql::exec(t.db->main(), "UPDATE TBL_PERSONAL SET Status = ? WHERE PersonalID = ?", {1, 2});
        const SignOn::Result r = signOn.signOn("2000");
        QCOMPARE(r.outcome, SignOn::Outcome::SignedOn);
        QCOMPARE(r.route, SignOnRoute::Register);
        QCOMPARE(t.session.operatorId, QString("2"));
    }

    void singleOperatorWithoutCode_data() { TestHome::addEngineRows(); }
    void singleOperatorWithoutCode() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.settings->writeConfigValue("GLOBAL", "Operationstatus", "1");
        // Together with the mode above this leaves out the login: load() signs operator 2 on by
        // itself and returns a route instead of asking for the login window.
        t.settings->writeConfigValue("GLOBAL", "Operationlogin", "0");
        SignOn signOn(t.session, kGerman);
        const SignOn::Load load = signOn.load();
        QCOMPARE(load.outcome, SignOn::LoadOutcome::Route);
        QCOMPARE(load.route, SignOnRoute::Register);
        QCOMPARE(t.session.operatorId, QString("2"));
        QVERIFY(t.prompts.asked.isEmpty());
        // The clock still guards the register in this mode.
        Sql::insertRow(t.db->main(), "TBL_BESTELLUNGEN",
                       {{"Rechnungsnr", "00001"},
                        {"Datum", DateFormats::toDb(t.clock->now().addSecs(45 * 60))}});
        // The receipt lies 45 minutes ahead of the clock, beyond the 30 at which the register is
        // locked. The lock wins over the automatic sign-on, even with an operator already in the
        // session.
        QCOMPARE(signOn.load().route, SignOnRoute::LockedOffice);
        QVERIFY(t.session.officeLocked);
    }

    void trainingOperatorWorksOnTheTrainingDatabase_data() { TestHome::addEngineRows(); }
    void trainingOperatorWorksOnTheTrainingDatabase() {
        QFETCH(QString, engine);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        SignOn signOn(t.session, kGerman);
        // A training sign-on touches two databases: the operator is looked up and recorded in the
        // business database, and then main() is switched to the training one.
        const SignOn::Result r = signOn.signOn("3000");
        QCOMPARE(r.outcome, SignOn::Outcome::SignedOn);
        QCOMPARE(r.route, SignOnRoute::Register);
        QVERIFY(t.session.trainingMode);
        QCOMPARE(t.session.reconnect, 1);
        // The training database is SQLite for every engine row, whatever the business database
        // runs on and despite the ending of its file name.
        QCOMPARE(t.db->engine(), Engine::SQLite);
        QVERIFY(t.db->main().databaseName().endsWith("data/db_training.mdb"));

        // Signing off goes back to the business database and clears the sign-on there.
        QVERIFY(SignOn::signOff(t.session));
        QVERIFY(!t.session.trainingMode);
        QVERIFY(!t.db->main().databaseName().endsWith("db_training.mdb"));
        // Reading through main() is correct here because signOff() has already switched back;
        // before that the same call would have asked the training database.
        QCOMPARE(loginKasse(t.db->main(), 3), QString("0"));
        QCOMPARE(protocolCount(t, "Bediener abmelden 3"), 1);

        // The next sign-on looks operators up in the business database again.
        QCOMPARE(signOn.load().outcome, SignOn::LoadOutcome::ShowLogin);
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::SignedOn);
        QVERIFY(!t.session.trainingMode);
        // Both session values must be back to normal for the next operator, or a cashier would
        // inherit the state of the training sign-on.
        QCOMPARE(t.session.reconnect, 0);
    }

    // The limits lie at 0 and 30 minutes: a receipt in the same minute is fine, 10 and 29 minutes
    // ahead bring a warning and still show the login, and from 30 on the office is locked. Warning
    // and lock exclude each other, so a locked row expects no prompt about the date.
    void clockAgainstNewestReceipt_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<int>("minutesAhead"); // of the newest receipt; INT_MIN = none
        QTest::addColumn<bool>("warned");
        QTest::addColumn<bool>("locked");
        for (const QString& e : TestHome::engines()) {
            QTest::newRow(qPrintable(e + ": no receipt")) << e << INT_MIN << false << false;
            QTest::newRow(qPrintable(e + ": receipt in the past")) << e << -90 << false << false;
            QTest::newRow(qPrintable(e + ": same minute")) << e << 0 << false << false;
            QTest::newRow(qPrintable(e + ": 10 minutes ahead")) << e << 10 << true << false;
            QTest::newRow(qPrintable(e + ": 29 minutes ahead")) << e << 29 << true << false;
            QTest::newRow(qPrintable(e + ": 30 minutes ahead")) << e << 30 << false << true;
            QTest::newRow(qPrintable(e + ": 45 minutes ahead")) << e << 45 << false << true;
            QTest::newRow(qPrintable(e + ": a day ahead")) << e << 24 * 60 << false << true;
        }
    }
    void clockAgainstNewestReceipt() {
        QFETCH(QString, engine);
        QFETCH(int, minutesAhead);
        QFETCH(bool, warned);
        QFETCH(bool, locked);
        TestHome t(engine);
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // INT_MIN stands for a table without receipts. Skipping it also keeps the subtraction of
        // 600 below from overflowing. For 10 minutes ahead the two receipts lie at -590 and 10,
        // and the later one has to decide.
        if (minutesAhead != INT_MIN) {
            // An older receipt as well: the newest one counts.
            for (int m : {minutesAhead - 600, minutesAhead})
                QVERIFY(Sql::insertRow(
                    t.db->main(), "TBL_BESTELLUNGEN",
                    {{"Rechnungsnr", QString::number(m)},
                     {"Datum", DateFormats::toDb(t.clock->now().addSecs(qint64(m) * 60))}}));
        }
        SignOn signOn(t.session, kGerman);
        const SignOn::Load load = signOn.load();
        QCOMPARE(t.prompts.askedContaining("Ihr Systemdatum stimmt nicht überein."), warned);
        QCOMPARE(t.session.officeLocked, locked);
        if (locked) {
            QCOMPARE(load.outcome, SignOn::LoadOutcome::Route);
            QCOMPARE(load.route, SignOnRoute::LockedOffice);
        } else {
            QCOMPARE(load.outcome, SignOn::LoadOutcome::ShowLogin);
        }
        if (warned) {
            // Exactly one prompt: the date warning must not be shown twice or come with another
            // one.
            QCOMPARE(t.prompts.asked.size(), 1);
            QCOMPARE(t.prompts.asked[0].title, QString("Windows-Einstellungen..."));
            QCOMPARE(t.prompts.asked[0].text, QString("WARNUNG!\n\nIhr Systemdatum stimmt nicht "
                                                      "überein.\n\nBitte prüfen Sie "
                                                      "Datum/Uhrzeit."));
        }
    }

    // Whole minutes on the clock face are compared, not elapsed seconds. From 14:07:59 to 14:08:00
    // is one second but counts as 1, while 14:07:00 lies 59 seconds back and counts as 0.
    void minutesCountMinuteBoundaries() {
        const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 59));
        QCOMPARE(ClockCheck::minutesBetween(now, QDateTime(QDate(2024, 3, 5), QTime(14, 8, 0))), 1);
        QCOMPARE(ClockCheck::minutesBetween(now, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 0))), 0);
        // From 14:07 to midnight is 9 hours and 53 minutes; the 59 seconds already gone are
        // ignored, and the change of day does not restart the count.
        QCOMPARE(ClockCheck::minutesBetween(now, QDateTime(QDate(2024, 3, 6), QTime(0, 0))),
                 9 * 60 + 53);
    }

    void regionalFormat_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<bool>("german");
        QTest::newRow("German (Germany)") << QLocale(QLocale::German, QLocale::Germany) << true;
        QTest::newRow("English (USA)") << QLocale(QLocale::English, QLocale::UnitedStates) << false;
        QTest::newRow("English (UK)") << QLocale(QLocale::English, QLocale::UnitedKingdom) << false;
        QTest::newRow("C") << QLocale::c() << false;
    }
    void regionalFormat() {
        QFETCH(QLocale, locale);
        QFETCH(bool, german);
        // Day, month, hour, minute and second all have one digit, so a format without leading
        // zeros would show up.
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 7, 3));
        // The till's own text takes no locale and is therefore the same in every row; matches()
        // measures the system's locale against it.
        QCOMPARE(RegionalFormatCheck::tillText(now), QString("05.03.2026 09:07:03"));
        QCOMPARE(RegionalFormatCheck::matches(now, locale), german);
        ScriptedPrompt prompts;
        // The return value tells whether a warning was shown, so it has to be the opposite of
        // matches() and agree with the number of prompts.
        QCOMPARE(RegionalFormatCheck::warnIfNeeded(prompts, now, locale), !german);
        QCOMPARE(prompts.asked.size(), german ? 0 : 1);
        if (!german) {
            QCOMPARE(prompts.asked[0].title, QString("Windows-Einstellungen..."));
            QCOMPARE(prompts.asked[0].text,
                     QString("WARNUNG!\n\nBitte korrigieren Sie Ihre Länder(Region)-"
                             "Einstellungen!\n\nDas Betriebssystem muss auf Deutsch(Deutschland) "
                             "umgestellt werden"));
            QCOMPARE(prompts.asked[0].icon, PromptService::Icon::Error);
        }
    }

    void loadWithoutDatabase() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Points the settings at a database that cannot be opened. It must be written before
        // load(), which opens the connection from this value.
        t.settings->writeConfigValue("GLOBAL", "DBPath", t.path("nirgends/db.posdb"));
        SignOn signOn(t.session, kGerman);
        const SignOn::Load load = signOn.load();
        QCOMPARE(load.outcome, SignOn::LoadOutcome::DatabaseFailed);
        QVERIFY(!load.error.isEmpty());
        QCOMPARE(t.prompts.asked.size(), 1);
        QCOMPARE(t.prompts.asked[0].title, QString("Keine Verbindung mit der Datenbank ..."));
        // Just the fixed beginning is compared, so the test does not depend on what follows it.
        QVERIFY(t.prompts.asked[0].text.startsWith(
            "Keine Verbindung mit der Datenbank.\nÜberprüfen Sie Ihre Datenbank-Quelle.\n"));
        // Signing on without a database does nothing but tell the user.
        QCOMPARE(signOn.signOn("2000").outcome, SignOn::Outcome::Failed);
        QVERIFY(t.session.operatorId.isEmpty());
    }

    void tipsAtLoadAndQuit() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        SignOn signOn(t.session, kGerman);
        // The hint needs two things: "Status" must be 1 and the administrator must still have the
        // shipped code. The test takes away one at a time.
        QVERIFY(signOn.load().showTips); // "Status" = 1 on a new installation
        t.settings->writeConfigValue("GLOBAL", "Status", "0");
        QVERIFY(!signOn.load().showTips);
        QSqlDatabase db = t.db->main();
        // The text is built from the operators whose stored hash still fits their shipped code, so
        // it names a code just as long as that code works.
        QString text = SignOn::tipsText(SignOn::unchangedFirstStartCodes(db));
        for (const char* code : {"1000", "2000", "3000"})
            QVERIFY2(text.contains(code), code);
        // A database made before the shipped codes' hashes were kept: they are computed once
        // and kept for the next start.
        Sql::exec(db, "DELETE FROM TBL_CONFIG WHERE Setting LIKE 'FirstStartHash%'");
        // The first call after the delete has to find the three operators without the kept hashes;
        // the count below shows that it also stored them again.
        QCOMPARE(SignOn::unchangedFirstStartCodes(db).size(), 3);
        QCOMPARE(Sql::scalar(db, "SELECT Count(*) FROM TBL_CONFIG WHERE Setting LIKE "
                                 "'FirstStartHash%'")
                     .toInt(),
                 3);

        // Once the administrator's code is changed the hint no longer shows at start, and its
        // text never shows the changed operator's old code.
        t.settings->writeConfigValue("GLOBAL", "Status", "1");
        // The column holds a hash made for this database and not the code itself, so the new code
        // has to go through hashFor(). "Status" was set back to 1 just before, which leaves the
        // changed code as the one reason for the hint to disappear.
        Sql::exec(db, "UPDATE TBL_PERSONAL SET Password = ? WHERE PersonalID = 1",
                  {OperatorCode::hashFor(db, "4711")});
        QVERIFY(!signOn.load().showTips);
        db = t.db->main(); // the login opened the connection again
        text = SignOn::tipsText(SignOn::unchangedFirstStartCodes(db));
        QVERIFY(!text.contains("1000"));
        QVERIFY(!text.contains("4711"));
        QVERIFY(text.contains("2000"));
        QVERIFY(text.contains("3000"));
        // With these two changed as well, no operator has a shipped code left, and the text must
        // not name one.
        Sql::exec(db, "UPDATE TBL_PERSONAL SET Password = ? WHERE PersonalID IN (2, 3)",
                  {OperatorCode::hashFor(db, "4712")});
        text = SignOn::tipsText(SignOn::unchangedFirstStartCodes(db));
        for (const char* code : {"1000", "2000", "3000"})
            QVERIFY2(!text.contains(code), code);

        // Removed first so that the check after quit() proves the file was written by that call
        // and is not an older one.
        QFile::remove(t.path("backupdata/backupconfig.temp"));
        signOn.quit();
        QVERIFY(QFile::exists(t.path("backupdata/backupconfig.temp")));
        // Opens the file anew instead of asking the settings store, so the checksum must really
        // have reached the disk by the time quit() returns.
        QVERIFY(IniDocument(t.path("data/config.ini")).valueExists("GLOBAL", "DBCheckSum"));
    }
};

// Supplies main() with an application object that needs no display. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSignOn)
#include "tst_signon.moc"
