/*
 * Checks the conversion of local date-times to three text forms (display, ISO, database) and the
 * reading back of two of them. Expected texts and moments stand in data tables, and a test
 * function runs once per row of the table that shares its name. Moments written out are also
 * parsed again, so writer and reader are held to the same form. One test has no expected values of
 * its own and takes Qt's parser as the measure. Everything rests on the time zone set at the
 * start, since the moments are built in local time.
 */
#include "foundation/DateFormats.h"

#include <QTest>
#include <ctime>

using namespace Qt::StringLiterals;

// Qt Test finds the private slots through the meta-object and pairs a test with its rows by the
// suffix _data, so both must be renamed together. QFETCH looks columns up by name and type, which
// have to match addColumn.
class TstDateFormats : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first row is built. On a machine set to UTC, the rows about clock
    // changes would be ordinary times and prove nothing.
    void initTestCase() {
        // The shop's own clock, with its changes of summer time.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read TZ again, so it has to come after qputenv.
        tzset();
    }

    // The texts written from one moment.
    void formats_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("db");
        QTest::newRow("afternoon")
            << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)) << "05.03.2024 14:07:31"
            << "2024-03-05T14:07:31"
            << "2024-03-05 14:07:31";
        QTest::newRow("midnight") << QDateTime(QDate(2024, 1, 1), QTime(0, 0))
                                  << "01.01.2024 00:00:00"
                                  << "2024-01-01T00:00:00"
                                  << "2024-01-01 00:00:00";
        QTest::newRow("leap day, last second")
            << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)) << "29.02.2024 23:59:59"
            << "2024-02-29T23:59:59"
            << "2024-02-29 23:59:59";
        // Cut, not rounded: 08:05:09.999 gives second 09 in all three texts, not 10.
        QTest::newRow("milliseconds are cut")
            << QDateTime(QDate(2025, 12, 31), QTime(8, 5, 9, 999)) << "31.12.2025 08:05:09"
            << "2025-12-31T08:05:09"
            << "2025-12-31 08:05:09";
        QTest::newRow("invalid") << QDateTime() << ""
                                 << ""
                                 << "";
    }
    void formats() {
        QFETCH(QDateTime, moment);
        QFETCH(QString, display);
        QFETCH(QString, iso);
        QFETCH(QString, db);
        QCOMPARE(DateFormats::display(moment), display);
        QCOMPARE(DateFormats::isoSeconds(moment), iso);
        QCOMPARE(DateFormats::toDb(moment), db);
        if (moment.isValid()) {
            // The texts hold no milliseconds, so the moment is brought down to its full second
            // before comparing: 08:05:09.999 less 999 ms is 08:05:09.000. An invalid moment has
            // nothing to read back and is left out.
            const QDateTime seconds = moment.addMSecs(-moment.time().msec());
            QCOMPARE(DateFormats::fromDb(db), seconds);
            QCOMPARE(DateFormats::parseDisplay(display), seconds);
        }
    }

    // Stored texts read back; an invalid result for anything that is no stored date.
    void fromDb_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2024, 3, 5);
        QTest::newRow("seconds") << "2024-03-05 14:07:31" << QDateTime(day, QTime(14, 7, 31));
        QTest::newRow("ISO with T") << "2024-03-05T14:07:31" << QDateTime(day, QTime(14, 7, 31));
        QTest::newRow("minutes") << "2024-03-05 14:07" << QDateTime(day, QTime(14, 7));
        QTest::newRow("date only") << "2024-03-05" << QDateTime(day, QTime(0, 0));
        // A fraction is accepted but dropped: the expected time has 0 ms, not 250.
        QTest::newRow("fraction of a second")
            << "2024-03-05 14:07:31.250" << QDateTime(day, QTime(14, 7, 31));
        QTest::newRow("blanks around")
            << "  2024-03-05 14:07:31 " << QDateTime(day, QTime(14, 7, 31));
        QTest::newRow("empty") << "" << QDateTime();
        QTest::newRow("display form") << "05.03.2024 14:07:31" << QDateTime();
        QTest::newRow("no such day") << "2024-02-30 10:00:00" << QDateTime();
        QTest::newRow("no such month") << "2024-13-01" << QDateTime();
        QTest::newRow("hour 25") << "2024-03-05 25:00:00" << QDateTime();
        QTest::newRow("minute 61") << "2024-03-05 14:61" << QDateTime();
        // Trailing text voids the whole value; the valid date in front is not rescued.
        QTest::newRow("text after the date") << "2024-03-05abc" << QDateTime();
        QTest::newRow("words") << "gestern" << QDateTime();
    }
    void fromDb() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(DateFormats::fromDb(text), expected);
    }

    // Stored times are read by hand in their usual form; what comes out is what Qt's own
    // parser makes of the same text, also on the days the clocks change (Central European
    // time: the hour 02:00-03:00 of the last Sunday in March does not exist, the one of the
    // last Sunday in October twice).
    void fromDbAgreesWithQt_data() {
        QTest::addColumn<QString>("text");
        for (const char* t : {"2024-03-05 14:07:31", "2024-03-05T14:07:31", "0001-01-01 00:00:00",
                              "9999-12-31 23:59:59", "2024-02-29 12:00:00", "2023-02-29 12:00:00",
                              "2024-03-31 01:59:59", "2024-03-31 02:30:00", "2024-03-31 03:00:00",
                              "2024-10-27 02:30:00", "2024-3-05 14:07:31", "2024-03-05 14:07:3x",
                              "2024-03-05 24:00:00", "2024-03-05/14:07:31", "2024-00-10 10:00:00"})
            QTest::newRow(t) << QString::fromLatin1(t);
    }
    void fromDbAgreesWithQt() {
        // The first format that fits supplies the expectation. If neither does, as with the slash
        // between date and time, qt stays invalid and only validity is compared.
        QFETCH(QString, text);
        QDateTime qt;
        for (const QString& f : {u"yyyy-MM-dd HH:mm:ss"_s, u"yyyy-MM-ddTHH:mm:ss"_s}) {
            qt = QDateTime::fromString(text, f);
            if (qt.isValid())
                break;
        }
        const QDateTime ours = DateFormats::fromDb(text);
        QCOMPARE(ours.isValid(), qt.isValid());
        // Compares instants, not clock readings: 02:30 on 2024-10-27 is either 00:30 or 01:30 UTC,
        // and both sides must choose the same one.
        if (qt.isValid())
            QCOMPARE(ours.toMSecsSinceEpoch(), qt.toMSecsSinceEpoch());
    }

    void parseDisplay_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate day(2024, 3, 5);
        QTest::newRow("seconds") << "05.03.2024 14:07:31" << QDateTime(day, QTime(14, 7, 31));
        QTest::newRow("minutes") << "05.03.2024 14:07" << QDateTime(day, QTime(14, 7));
        QTest::newRow("date only") << "05.03.2024" << QDateTime(day, QTime(0, 0));
        QTest::newRow("blanks around") << " 05.03.2024 " << QDateTime(day, QTime(0, 0));
        QTest::newRow("empty") << "" << QDateTime();
        // Each parser refuses the other's form, so the order of day and year is not guessed.
        QTest::newRow("stored form") << "2024-03-05 14:07:31" << QDateTime();
        QTest::newRow("no such day") << "31.04.2024" << QDateTime();
        QTest::newRow("not a leap year") << "29.02.2023" << QDateTime();
        QTest::newRow("hour 24") << "05.03.2024 24:00" << QDateTime();
        QTest::newRow("two-digit year") << "05.03.24" << QDateTime();
        QTest::newRow("text after the date") << "05.03.2024 abends" << QDateTime();
    }
    void parseDisplay() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QCOMPARE(DateFormats::parseDisplay(text), expected);
    }
};

// Supplies main() with a QCoreApplication, enough without a GUI. The moc file is included because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TstDateFormats)
#include "tst_dateformats.moc"
