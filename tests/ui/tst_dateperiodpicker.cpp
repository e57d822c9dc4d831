/*
 * Drives the date period picker inside a real window, with mouse clicks and with the calendar's
 * own signal, and checks the field texts, the dates, the signals sent and where the calendar
 * appears. Each test builds its own Host, so no state passes from one to the next. The picker is
 * told what today is, which keeps the expected dates the same on every day the tests run.
 */
#include "ui/windows/DatePeriodPicker.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {
using Field = DatePeriodPicker::Field;

// A window with the picker in a corner, today the 05.03.2024.
struct Host {
    // The window is much larger than the picker, which leaves room for the calendar below the
    // fields. It has to be shown, because isVisible() is false for any child of a hidden window.
    Host() {
        window.resize(600, 500);
        picker = new DatePeriodPicker(&window);
        picker->setGeometry(10, 10, 300, 120);
        picker->setToday([] { return QDate(2024, 3, 5); });
        window.show();
    }
    QWidget* panel() const { return window.findChild<QWidget*>("pbKalender"); }
    QCalendarWidget* calendar() const { return window.findChild<QCalendarWidget*>("calDatum"); }
    // A finger on the day the calendar shows selected.
    void tapSelectedDay() const {
        // The calendar widget draws its days in an inner table whose current cell is the selected
        // date. Item views take mouse events on their viewport, so the click goes there.
        auto* days = calendar()->findChild<QTableView*>();
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                          days->visualRect(days->currentIndex()).center());
    }

    QWidget window;
    // Owned by the window as its child.
    DatePeriodPicker* picker = nullptr;
};
} // namespace

class TstDatePeriodPicker : public QObject {
    Q_OBJECT
private slots:
    // Tapping a field opens the calendar under it at today; tapping a day fills that field.
    void choosingADayFillsTheField_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("fieldName");
        QTest::newRow("von") << int(Field::From) << "txtVon";
        QTest::newRow("bis") << int(Field::To) << "txtBis";
    }
    void choosingADayFillsTheField() {
        QFETCH(int, field);
        QFETCH(QString, fieldName);
        Host h;
        QSignalSpy picked(h.picker, &DatePeriodPicker::datePicked);
        QSignalSpy opened(h.picker, &DatePeriodPicker::calendarOpened);
        auto* box = h.window.findChild<QLineEdit*>(fieldName);
        QVERIFY(box);
        QCOMPARE(box->focusPolicy(), Qt::NoFocus);
        // The panel is looked up before the first tap, so the picker has to create it hidden and
        // not only on opening.
        QVERIFY(!h.panel()->isVisible());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(h.panel()->isVisible());
        QCOMPARE(opened.size(), 1);
        QCOMPARE(h.calendar()->selectedDate(), QDate(2024, 3, 5));
        // Under the field, inside the window.
        QCOMPARE(h.panel()->y(), box->mapTo(&h.window, QPoint(0, box->height())).y());
        QVERIFY(h.window.rect().contains(h.panel()->geometry().topLeft()));

        h.tapSelectedDay();
        QVERIFY(!h.panel()->isVisible());
        QCOMPARE(box->text(), QString("05.03.2024"));
        QCOMPARE(h.picker->date(Field(field)), QDate(2024, 3, 5));
        QCOMPARE(picked.size(), 1);
        QCOMPARE(picked[0][0].value<Field>(), Field(field));
        QCOMPARE(picked[0][1].toDate(), QDate(2024, 3, 5));
        // The other field stays empty.
        const Field other = Field(field) == Field::From ? Field::To : Field::From;
        QVERIFY(h.picker->text(other).isEmpty());
        QVERIFY(!h.picker->date(other).isValid());
    }

    // A period: "von" and "bis" each keep their own day; "X" closes without a choice.
    void periodFromTo() {
        Host h;
        QSignalSpy picked(h.picker, &DatePeriodPicker::datePicked);
        QSignalSpy closed(h.picker, &DatePeriodPicker::calendarClosed);
        h.picker->openCalendar(Field::From);
        // Sends the calendar's signal directly, which saves finding the day's cell. The selection
        // does not move with it, so the picker has to take the date from the signal.
        emit h.calendar()->clicked(QDate(2024, 2, 28));
        h.picker->openCalendar(Field::To);
        emit h.calendar()->clicked(QDate(2024, 3, 4));
        QCOMPARE(h.picker->text(Field::From), QString("28.02.2024"));
        QCOMPARE(h.picker->text(Field::To), QString("04.03.2024"));

        QTest::mouseClick(h.picker->field(Field::From), Qt::LeftButton);
        QTest::mouseClick(h.window.findChild<QPushButton*>("cmdKalenderSchliessen"),
                          Qt::LeftButton);
        QVERIFY(!h.picker->calendarOpen());
        // Only the "X" counts here: the two choices before it closed the calendar without this
        // signal.
        QCOMPARE(closed.size(), 1);
        QCOMPARE(picked.size(), 2);
        QCOMPARE(h.picker->date(Field::From), QDate(2024, 2, 28));
        QCOMPARE(h.picker->date(Field::To), QDate(2024, 3, 4));
    }

    // Opened for a field near the right edge, the calendar moves left to stay in the window.
    void calendarStaysInTheWindow() {
        Host h;
        // The picker now covers x 300 to 599 of the 600 wide window, its right edge on the
        // window's.
        h.picker->move(h.window.width() - h.picker->width(), 10);
        h.picker->setTouchSizes(48, 40);
        h.picker->openCalendar(Field::To);
        // right() is the last column inside the panel, so 599 would still fit.
        QVERIFY(h.panel()->geometry().right() < h.window.width());
        QVERIFY(h.panel()->x() >= 0);
        QVERIFY(h.picker->field(Field::To)->height() >= 48);
    }
};

QTEST_MAIN(TstDatePeriodPicker)
#include "tst_dateperiodpicker.moc"
