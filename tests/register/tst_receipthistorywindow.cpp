#include "ReceiptHistoryWindow.h"
#include "TestHome.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {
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
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<QCalendarWidget*>(p) || qobject_cast<QAbstractItemView*>(p))
            return true;
    return false;
}

template <class T> T* child(QWidget* w, const char* name) {
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c)
        qWarning("no child %s", name);
    return c;
}
} // namespace

class TstReceiptHistoryWindow : public QObject {
    Q_OBJECT
private slots:
    void searchScanAndClose() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        t.session.operatorId = "2";
        addReceipt(t, "00041", "2024-03-04 12:00:00", 0.25, 1);
        addReceipt(t, "00042", "2024-03-05 11:00:00", 0.25, 3, "290004200075");

        QWidget registerWindow;
        registerWindow.setObjectName("mainForm");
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
        QVERIFY(list->isColumnHidden(0));
        QVERIFY(!list->isColumnHidden(1));

        // Scanning the voucher: the number box gets the number, the details show.
        auto* scan = child<QLineEdit>(w, "txtScan");
        QVERIFY(scan->hasFocus());
        QTest::keyClicks(scan, "2900042000751");
        QTest::keyClick(scan, Qt::Key_Return);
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
        QVERIFY(scan->hasFocus());
        // Typing into a box restores the normal background.
        QTest::keyClicks(child<QLineEdit>(w, "txtCode"), "3");
        QVERIFY(child<QLineEdit>(w, "txtBonNr")->styleSheet().isEmpty());

        // Date search through the calendar: "von" 05.03., "bis" 04.03. is inverted.
        auto* von = child<QLineEdit>(w, "txtVon");
        auto* bis = child<QLineEdit>(w, "txtBis");
        auto* calendar = child<QCalendarWidget>(w, "calDatum");
        QTest::mouseClick(von, Qt::LeftButton);
        QVERIFY(child<QWidget>(w, "pbKalender")->isVisible());
        QCOMPARE(calendar->selectedDate(), QDate(2024, 3, 5));
        emit calendar->clicked(QDate(2024, 3, 5));
        QVERIFY(!child<QWidget>(w, "pbKalender")->isVisible());
        QCOMPARE(von->text(), QString("05.03.2024"));
        QTest::mouseClick(bis, Qt::LeftButton);
        emit calendar->clicked(QDate(2024, 3, 4));
        const int rowsBefore = list->model()->rowCount();
        QTest::mouseClick(child<QAbstractButton>(w, "cmdDatumSuchen"), Qt::LeftButton);
        QVERIFY(von->styleSheet().contains("#ffc0c0"));
        QVERIFY(bis->styleSheet().contains("#ffc0c0"));
        QCOMPARE(list->model()->rowCount(), rowsBefore);
        // "X" closes the calendar without a choice.
        QTest::mouseClick(bis, Qt::LeftButton);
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
};

QTEST_MAIN(TstReceiptHistoryWindow)
#include "tst_receipthistorywindow.moc"
