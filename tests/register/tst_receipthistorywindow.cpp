#include "RecordingKeyboard.h"
#include "TestHome.h"
#include "printing/ReceiptPreview.h"
#include "printing/windows/ReceiptPreviewWidget.h"
#include "register/windows/ReceiptHistoryWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {
// Stores equal lines, which the history shows as one row: three at 0.25 give quantity 3 and a
// total of 0,75. Operator 2 and register 1 are fixed, matching the operator the tests sign on.
qint64 addReceipt(TestHome& t, const QString& number, const QString& datum, double price, int lines,
                  const QString& voucher = QString()) {
    const QSqlDatabase db = t.db->main();
    const qint64 id = Sql::insert(db, "TBL_BESTELLUNGEN",
                                  {{"Rechnungsnr", number},
                                   {"PersonalID", "2"},
                                   {"Datum", datum},
                                   {"Artikel", " "},
                                   {"Summe", price * lines},
                                   {"Cashmode", "Bar"},
                                   {"KassenID", "1"},
                                   {"TischText", voucher}});
    for (int i = 0; i < lines; ++i)
        Sql::insertRow(db, "TBL_VWAREN",
                       {{"BonNr", id},
                        {"PLU", "LG"},
                        {"PRODNAME", "Einweg 0,25"},
                        {"ProdPrice", price},
                        {"PRODVOL", 1.0},
                        {"ProdTax", 19.0},
                        {"prodEAN", "3"},
                        {"KassenID", "1"}});
    return id;
}

// Parts of Qt's own controls (calendar navigation, the table's corner button).
bool calendarPart(QWidget* w) {
    // The walk starts at the parent, so a calendar or table is not a part of itself and still has
    // to carry a name; only what lies inside it is left out.
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QCalendarWidget*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

// Searches nested children too. A name that no child of this type has gives null, and the warning
// puts that name into the test log.
template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}

// A history over a register, shown and active, with receipt 00041 of yesterday and 00042 of
// today (the fixed clock's 05.03.2024), both with their voucher codes.
struct History {
    // The operator and the receipts come before the window, so that its first list already
    // contains them.
    explicit History(TestHome& t) {
        t.session.operatorId = "2";
        addReceipt(t, "00041", "2024-03-04 12:00:00", 0.25, 1, "290004100025");
        addReceipt(t, "00042", "2024-03-05 11:00:00", 0.25, 3, "290004200075");
        registerWindow.setObjectName("mainForm");
        w = new ReceiptHistoryWindow(t.session, &registerWindow);
        w->show();
        // Kept in a field and not checked with QVERIFY, which would only leave the constructor
        // while the test went on. The tests check it themselves.
        exposed = QTest::qWaitForWindowExposed(w);
        // Keyboard focus exists only in the active window; without this wait the focus checks and
        // typed scans would depend on timing.
        w->activateWindow();
        exposed = exposed && QTest::qWaitForWindowActive(w);
    }
    // A window that has closed and deleted itself leaves the QPointer null, and deleting null does
    // nothing. The window goes before registerWindow, its parent, is destroyed.
    ~History() { delete w.data(); }
    QString shownNumber() const { return child<QLabel>(w, "lblDetBonNr")->text(); }
    // What a scanner does: the code's keys and Enter into whatever has the focus.
    void scan(const QString& code) const {
        // The target is the focused widget and not txtScan by name, so a scan fails when an action
        // has left the focus elsewhere. QVERIFY ends only this helper; the caller notices through
        // its own checks.
        QWidget* target = QApplication::focusWidget();
        QVERIFY(target);
        QTest::keyClicks(target, code);
        QTest::keyClick(target, Qt::Key_Return);
    }

    QWidget registerWindow;
    QPointer<ReceiptHistoryWindow> w;
    // True only if the window became both exposed and active.
    bool exposed = false;
};

// The accessible name of a widget as assistive technology reads it.
QString accessibleName(QWidget* w) {
    // Asks the accessibility interface and not the widget's own property, because a label without
    // a set name is read by its text, and only the interface shows that. A widget without an
    // interface gives an empty string.
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name) : QString();
}
} // namespace

// The tests need a real window, since focus, layout and window flags are part of what they check.
class TstReceiptHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    // One long session in which the steps build on each other: the number box filled by the scan
    // is cleared for the empty search, and the list left by the last date search is the one
    // clicked at the end.
    void searchScanAndClose() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        // Of yesterday and without a voucher code, so it stays out of the opening list and appears
        // only through the date search.
        addReceipt(t, "00041", "2024-03-04 12:00:00", 0.25, 1);
        addReceipt(t, "00042", "2024-03-05 11:00:00", 0.25, 3, "290004200075");

        QWidget registerWindow;
        registerWindow.setObjectName("mainForm");
        // The window deletes itself after closing; the QPointer turns null then, which the last
        // check waits for.
        QPointer<ReceiptHistoryWindow> w = new ReceiptHistoryWindow(t.session, &registerWindow);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->objectName(), QString("frmBonHistorie"));
        QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);

        // Every control a person uses carries an accessible name.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
                qobject_cast<QTableView*>(c) || qobject_cast<QCalendarWidget*>(c))
                if (!calendarPart(c))
                    QVERIFY2(!c->accessibleName().isEmpty(),
                             qPrintable(c->objectName() + " " + c->metaObject()->className()));
        }

        // Today's receipts on opening; the details frame waits for a choice.
        auto* list = child<QTableView>(w, "lvBons");
        QVERIFY(list->isVisible());
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(list->model()->index(0, 1).data().toString(), QString("00042"));
        // Column 0 stays in the model but is hidden, so the receipt number is at index 1 although
        // it is the first column seen.
        QVERIFY(list->isColumnHidden(0));
        QVERIFY(!list->isColumnHidden(1));

        // Scanning the voucher: the number box gets the number, the details show.
        auto* scan = child<QLineEdit>(w, "txtScan");
        // The box has the focus on opening, with no click before the first scan.
        QVERIFY(scan->hasFocus());
        // The first twelve digits are the stored code: 29, then 00042 as the number, then 00075
        // for 0,75.
        QTest::keyClicks(scan, "2900042000751");
        QTest::keyClick(scan, Qt::Key_Return);
        // The box must be empty again, or the next scan would be appended to this one.
        QVERIFY(scan->text().isEmpty());
        QCOMPARE(child<QLineEdit>(w, "txtBonNr")->text(), QString("00042"));
        QVERIFY(child<QWidget>(w, "fraDetails")->isVisible());
        QCOMPARE(child<QLabel>(w, "lblDetBonNr")->text(), QString("00042"));
        QCOMPARE(child<QLabel>(w, "lblDetDatum")->text(), QString("05.03.2024"));
        QCOMPARE(child<QLabel>(w, "lblDetZeit")->text(), QString("Zeit: 11:00:00"));
        QCOMPARE(child<QLabel>(w, "lblDetBediener")->text(), QString("Bediener: 2"));
        QCOMPARE(child<QLabel>(w, "lblDetSumme")->text(), QString("Summe: 0,75"));
        auto* lines = child<QTableView>(w, "lvWaren");
        QCOMPARE(lines->model()->rowCount(), 1); // three stored lines, one group
        QCOMPARE(lines->model()->index(0, LineRecord::Quantity).data().toString(), QString("3"));

        // Empty boxes: both turn light red and the error text shows.
        child<QLineEdit>(w, "txtBonNr")->clear();
        QTest::mouseClick(child<QAbstractButton>(w, "cmdSuchen"), Qt::LeftButton);
        auto* error = child<QLabel>(w, "lblFehler");
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QString("Geben Sie bitte Ihre Bon-Nummer ein!"));
        QVERIFY(child<QLineEdit>(w, "txtBonNr")->styleSheet().contains("#ffc0c0"));
        QVERIFY(child<QLineEdit>(w, "txtCode")->styleSheet().contains("#ffc0c0"));
        // A failed search also gives the focus back.
        QVERIFY(scan->hasFocus());
        // Typing into a box restores the normal background.
        QTest::keyClicks(child<QLineEdit>(w, "txtCode"), "3");
        // Typing in the code box clears the mark on the number box too: the two are marked and
        // restored together.
        QVERIFY(child<QLineEdit>(w, "txtBonNr")->styleSheet().isEmpty());

        // Date search through the calendar: "von" 05.03., "bis" 04.03. is inverted.
        auto* von = child<QLineEdit>(w, "txtVon");
        auto* bis = child<QLineEdit>(w, "txtBis");
        auto* calendar = child<QCalendarWidget>(w, "calDatum");
        // A click into a date box opens the calendar for that box, so the day chosen next goes
        // there. It starts on the fixed clock's today.
        QTest::mouseClick(von, Qt::LeftButton);
        QVERIFY(child<QWidget>(w, "pbKalender")->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 5));
        // Sends the calendar's own signal in place of a click on a day; nextScanAfterEveryAction()
        // clicks a real day cell.
        emit calendar->clicked(QDate(2024, 3, 5));
        QVERIFY(!child<QWidget>(w, "pbKalender")->isVisible());
        QCOMPARE(von->text(), QString("05.03.2024"));
        QTest::mouseClick(bis, Qt::LeftButton);
        emit calendar->clicked(QDate(2024, 3, 4));
        // Remembered because an inverted range must not start a search; the list has to stay as it
        // was.
        const int rowsBefore = list->model()->rowCount();
        QTest::mouseClick(child<QAbstractButton>(w, "cmdDatumSuchen"), Qt::LeftButton);
        QVERIFY(von->styleSheet().contains("#ffc0c0"));
        QVERIFY(bis->styleSheet().contains("#ffc0c0"));
        QCOMPARE(list->model()->rowCount(), rowsBefore);
        // "X" closes the calendar without a choice.
        QTest::mouseClick(bis, Qt::LeftButton);
        // The box keeps the date picked before, 04.03.2024, and is not emptied.
        QTest::mouseClick(child<QAbstractButton>(w, "cmdKalenderSchliessen"), Qt::LeftButton);
        QVERIFY(!child<QWidget>(w, "pbKalender")->isVisible());
        QCOMPARE(bis->text(), QString("04.03.2024"));
        // A proper range lists both days.
        QTest::mouseClick(von, Qt::LeftButton);
        emit calendar->clicked(QDate(2024, 3, 4));
        QTest::mouseClick(bis, Qt::LeftButton);
        emit calendar->clicked(QDate(2024, 3, 5));
        QTest::mouseClick(child<QAbstractButton>(w, "cmdDatumSuchen"), Qt::LeftButton);
        QCOMPARE(list->model()->rowCount(), 2);
        QVERIFY(von->styleSheet().isEmpty());

        // Clicking a row shows its details.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 1)).center());
        QCOMPARE(child<QLabel>(w, "lblDetBonNr")->text(), QString("00041"));

        // Escape closes the window.
        QSignalSpy closed(w.data(), &ReceiptHistoryWindow::closed);
        QTest::keyClick(scan, Qt::Key_Escape);
        QCOMPARE(closed.count(), 1);
        QTRY_VERIFY(w.isNull());
    }

    // After every action the hidden scan box has the focus again: the next scanned receipt is
    // found, whatever was tapped before.
    void nextScanAfterEveryAction_data() {
        // The strings are the keys of the if chain in the test. A row whose key has no branch
        // there would check only the focus and the scan, with no action before them.
        QTest::addColumn<QString>("action");
        QTest::newRow("row tapped") << "row";
        QTest::newRow("date picked in the calendar") << "pick";
        QTest::newRow("calendar open") << "calendar";
        QTest::newRow("calendar closed with X") << "calendarX";
        QTest::newRow("date search") << "dates";
        QTest::newRow("number search") << "number";
        QTest::newRow("Enter in the number box") << "numberEnter";
        QTest::newRow("reprint") << "reprint";
    }
    void nextScanAfterEveryAction() {
        QFETCH(QString, action);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        History h(t);
        QVERIFY(h.exposed);
        ReceiptHistoryWindow* w = h.w;
        auto* list = child<QTableView>(w, "lvBons");
        auto* number = child<QLineEdit>(w, "txtBonNr");
        auto* calendar = child<QCalendarWidget>(w, "calDatum");
        // Taps the number column, as column 0 is hidden and has no area.
        auto tapRow = [&](int row) {
            const QRect cell = list->visualRect(list->model()->index(row, 1));
            QTest::mousePress(list->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, cell.center());
        };
        if (action == "row") {
            // Only today's receipt is listed on opening, so row 0 is 00042.
            tapRow(0);
            QCOMPARE(h.shownNumber(), QString("00042"));
        } else if (action == "pick" || action == "calendar" || action == "calendarX") {
            // Shared by three actions. "calendar" does nothing more and leaves the calendar open,
            // so the scan has to work with it still showing.
            QTest::mouseClick(child<QLineEdit>(w, "txtVon"), Qt::LeftButton);
            QVERIFY(child<QWidget>(w, "pbKalender")->isVisible());
            if (action == "pick") {
                // A finger on a day of the calendar.
                auto* days = calendar->findChild<QTableView*>();
                QVERIFY(days);
                QTest::mouseClick(days->viewport(), Qt::LeftButton, {},
                                  days->visualRect(days->currentIndex()).center());
                QCOMPARE(child<QLineEdit>(w, "txtVon")->text(), QString("05.03.2024"));
            } else if (action == "calendarX") {
                QTest::mouseClick(child<QAbstractButton>(w, "cmdKalenderSchliessen"),
                                  Qt::LeftButton);
            }
        } else if (action == "dates") {
            // No date is picked first; what counts here is where the focus goes after the click.
            QTest::mouseClick(child<QAbstractButton>(w, "cmdDatumSuchen"), Qt::LeftButton);
        } else if (action == "number") {
            number->setText("00042");
            QTest::mouseClick(child<QAbstractButton>(w, "cmdSuchen"), Qt::LeftButton);
            QCOMPARE(h.shownNumber(), QString("00042"));
        } else if (action == "numberEnter") {
            // Here the focus really is in the number box while typing, so Enter has to move it
            // back.
            QTest::mouseClick(number, Qt::LeftButton);
            QTest::keyClicks(number, "00042");
            QTest::keyClick(number, Qt::Key_Return);
            QCOMPARE(h.shownNumber(), QString("00042"));
        } else if (action == "reprint") {
            int copies = 0;
            // With slot 1 routed, the replaced reprinter is called once per click and nothing is
            // printed. A row has to be tapped first, since without a shown receipt there is
            // nothing to copy.
            t.settings->writeConfigValue("DRUCKER", "PrintRechnung1", "1");
            w->history().setReprinter([&copies](const QString&, int, const QString&) { ++copies; });
            tapRow(0);
            QTest::mouseClick(child<QAbstractButton>(w, "cmdDrucken"), Qt::LeftButton);
            QCOMPARE(copies, 1);
        }
        QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "txtScan"));
        // 00041 is of yesterday and so not in the opening list: details, number box and list must
        // all change because of this scan and cannot be left over from the action.
        h.scan("2900041000251");
        QCOMPARE(h.shownNumber(), QString("00041"));
        QCOMPARE(number->text(), QString("00041"));
        QCOMPARE(list->model()->index(0, 1).data().toString(), QString("00041"));
    }

    // "Vorschau" shows the copy of the shown receipt as the printer would print it.
    void previewOfShownReceipt() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        History h(t);
        QVERIFY(h.exposed);
        QTest::mouseClick(child<QAbstractButton>(h.w, "cmdVorschau"), Qt::LeftButton);
        // Without a shown receipt the preview document is empty, and no dialog opens.
        QVERIFY(!h.w->findChild<ReceiptPreviewDialog*>()); // no receipt shown yet
        h.scan("2900042000755");
        QCOMPARE(h.shownNumber(), QString("00042"));
        QTest::mouseClick(child<QAbstractButton>(h.w, "cmdVorschau"), Qt::LeftButton);
        auto* dialog = h.w->findChild<ReceiptPreviewDialog*>();
        QVERIFY(dialog);
        const QStringList text = ReceiptPreview::plainText(dialog->preview()->lines());
        // The stored code has twelve digits; the thirteenth is added for printing. For
        // 290004200075 the digits weighted 1 and 3 in turn give 2 + 27 + 12 + 2 + 7 + 15 = 65, and
        // 5 completes it to 70.
        QVERIFY2(text.contains("[EAN13 2900042000755]"), qPrintable(text.join('|')));
        // The cut is the last thing on the paper, so nothing may follow it in the preview.
        QCOMPARE(text.last(), QString("[Schnitt]"));
        dialog->close();
    }

    // A window for the register's touch screen: it fits 800 x 600, every button and box is at
    // least 48 pixels high, the calendar's days and month buttons too, and "Keine Daten" reads
    // whole in one cell.
    void touchSizes() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        History h(t);
        QVERIFY(h.exposed);
        ReceiptHistoryWindow* w = h.w;
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        // Gives the window the area of the small screen, whatever the size of the screen the test
        // runs on.
        w->placeOver(QRect(0, 0, 800, 600));
        QVERIFY(QRect(0, 0, 800, 600).contains(w->frameGeometry()));
        // Details and calendar shown, so that every control is laid out.
        h.scan("2900042000751");
        QTest::mouseClick(child<QLineEdit>(w, "txtBis"), Qt::LeftButton);
        QVERIFY(child<QWidget>(w, "pbKalender")->isVisible());
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // The scan box is not meant for fingers, so its size does not matter.
            if (!c->isVisible() || c->objectName() == "txtScan" ||
                !(qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c)))
                continue;
            QVERIFY2(c->height() >= 48,
                     qPrintable(c->objectName() + " " + c->metaObject()->className()));
            // mapTo() turns the position into window coordinates, since many controls sit inside
            // frames and their own geometry is relative to those.
            QVERIFY2(w->rect().contains(QRect(c->mapTo(w, QPoint(0, 0)), c->size())),
                     qPrintable(c->objectName()));
        }
        // In the table inside Qt's calendar, row 0 holds the day names and column 0 the week
        // numbers, so the first day cell is at row 1, column 1.
        auto* days = child<QCalendarWidget>(w, "calDatum")->findChild<QTableView*>();
        QVERIFY(days->rowHeight(1) >= 36 && days->columnWidth(1) >= 44);

        // Nothing found: "Keine Daten" in one cell across "Datum" and "Summe".
        child<QLineEdit>(w, "txtBonNr")->setText("99999");
        QTest::mouseClick(child<QAbstractButton>(w, "cmdSuchen"), Qt::LeftButton);
        auto* list = child<QTableView>(w, "lvBons");
        QCOMPARE(list->model()->rowCount(), 1);
        const QModelIndex cell = list->model()->index(0, 2);
        QCOMPARE(cell.data().toString(), QString("Keine Daten"));
        // The text stands in the date column and spans the column of the total beside it; in the
        // date column alone it could be cut off.
        QCOMPARE(list->columnSpan(0, 2), 2);
        QVERIFY(list->visualRect(cell).width() >
                list->fontMetrics().horizontalAdvance("Keine Daten") + 8);
    }

    // The keyboard button opens the on-screen keyboard over the history, aimed at the receipt
    // number box; the history stops being top-most so that the keyboard comes above it.
    void keyboardButton() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        {
            // Without a keyboard in the session the button is hidden. The block ends here so that
            // this window is deleted before the second one is built.
            History h(t);
            QVERIFY(!child<QWidget>(h.w, "cmdTastatur")->isVisible());
        }
        RecordingKeyboard keyboard;
        // Set before the next window is built, so that its button shows. The keyboard is declared
        // before that History and therefore outlives it.
        t.session.keyboard = &keyboard;
        History h(t);
        QVERIFY(h.exposed);
        ReceiptHistoryWindow* w = h.w;
        auto* key = child<QAbstractButton>(w, "cmdTastatur");
        QVERIFY(key->isVisible());
        QCOMPARE(key->accessibleName(), QString("Tastatur"));
        QTest::mouseClick(key, Qt::LeftButton);
        QCOMPARE(keyboard.opened, 1);
        // The number box is the target although the focus rests on the scan box, so typed keys do
        // not end up in a scan.
        QCOMPARE(keyboard.target.data(), child<QLineEdit>(w, "txtBonNr"));
        QCOMPARE(keyboard.area, w->frameGeometry());
        // Changing the window flags of a shown widget hides it in Qt until it is shown again, so
        // the window must still be visible after losing the top-most flag.
        QVERIFY(w->isVisible());
        QVERIFY(!(w->windowFlags() & Qt::WindowStaysOnTopHint));
    }

    // Labels that show values are read as what they show; the hint as well.
    void accessibleNamesFollowTheText() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        History h(t);
        QVERIFY(h.exposed);
        ReceiptHistoryWindow* w = h.w;
        h.scan("2900042000751");
        for (const char* name :
             {"lblDetBonNr", "lblDetDatum", "lblDetZeit", "lblDetBediener", "lblDetSumme"}) {
            auto* l = child<QLabel>(w, name);
            // Checked first, because an empty text would equal an empty name and the comparison
            // would prove nothing.
            QVERIFY(!l->text().isEmpty());
            QCOMPARE(accessibleName(l), l->text());
        }
        QCOMPARE(accessibleName(child<QLabel>(w, "lblDetBonNr")), QString("00042"));
        // The scan has put 00042 into this box; left there, the search would succeed and no hint
        // would appear.
        child<QLineEdit>(w, "txtBonNr")->clear();
        QTest::mouseClick(child<QAbstractButton>(w, "cmdSuchen"), Qt::LeftButton);
        QCOMPARE(accessibleName(child<QLabel>(w, "lblFehler")),
                 QString("Geben Sie bitte Ihre Bon-Nummer ein!"));
    }
};

// Widgets need a full QApplication, so this test runs with one.
QTEST_MAIN(TstReceiptHistoryWindow)
#include "tst_receipthistorywindow.moc"
