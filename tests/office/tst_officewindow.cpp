/*
 * Runs a real office window against a throwaway home with its own databases, settings, clock and
 * recorded prompts, and checks what the window shows and what it leaves behind. The usual path is
 * to build a TestHome, prepare rows or settings, call signOn, construct the OfficeWindow from the
 * shared session, then drive its menu actions or child windows and read back widgets, signals,
 * tables or printed output. Preparation comes before the window is constructed, because most
 * expectations concern what it finds at that moment. Child windows are addressed by number, such
 * as 40 for the takings overview and 5 for the suppliers. The program has its own main, since the
 * simulated screens must exist before the application object.
 */
#include "OffscreenScreens.h"
#include "RecordingKeyboard.h"
#include "StoredReceipts.h"
#include "TestHome.h"
#include "foundation/DateFormats.h"
#include "foundation/Sql.h"
#include "office/windows/OfficeWindow.h"
#include "office/windows/SupplierImportWindow.h"
#include "office/windows/SuppliersWindow.h"
#include "office/windows/TakingsOverviewWindow.h"
#include "receipts/TseComponent.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {
// Searches the whole object tree of the window by object name. A missing name gives nullptr, and
// most callers use the result directly, so a renamed action crashes the test instead of failing a
// check.
QAction* entry(OfficeWindow& w, const char* name) {
    for (QAction* a : w.findChildren<QAction*>())
        if (a->objectName() == QLatin1String(name))
            return a;
    return nullptr;
}

// A menu's title and enabled state as seen in the menu bar belong to its menuAction, so that is
// what the tests compare. An unknown menu name gives nullptr.
QAction* menuAction(OfficeWindow& w, const char* name) {
    QMenu* m = w.findChild<QMenu*>(QLatin1String(name));
    return m ? m->menuAction() : nullptr;
}

// A column name cannot be bound as a value, so the number of the right is put into the text: right
// 5 writes UserSetting5. The two question marks are then bound in order, the value first and the
// operator second.
void setRight(TestHome& t, int op, int right, int value) {
    Sql::exec(
        t.db->main(),
        QStringLiteral("UPDATE TBL_PERSONAL SET UserSetting%1 = ? WHERE PersonalID = ?").arg(right),
        {value, op});
}

// Puts session and table into the signed-on state directly, without a code being typed. It sets
// reconnect to 0, so a test that wants a reconnect has to set it after this call. The operator
// must be a decimal number as text, because toInt gives 0 for anything else and the update would
// then look for operator 0.
void signOn(TestHome& t, const QString& op) {
    t.session.operatorId = op;
    t.session.reconnect = 0;
    Sql::exec(t.db->main(),
              QStringLiteral("UPDATE TBL_PERSONAL SET LoginKasse = ? WHERE PersonalID = ?"),
              {QStringLiteral("1"), op.toInt()});
}
} // namespace

// Qt Test runs the private slots as test functions, and a slot ending in _data supplies the rows
// for the slot of the same name. As the class with Q_OBJECT stands in a .cpp file, its moc output
// has to be included at the end of that file.
class TstOfficeWindow : public QObject {
    Q_OBJECT
private slots:
    void menuAndFirstChild();
    void keyboardEntry();
    void rights_data();
    void rights();
    void visiblePfand_data();
    void visiblePfand();
    void clock_data();
    void clock();
    void minimumSize();
    void suppliersStayLoaded();
    void supplierImportOverSuppliers();
    void importedSuppliersAppearInTheList();
    void oneWindowAtATime();
    void kasseWithoutSignOff();
    void closeSignsOff();
    void reconnect_data();
    void reconnect();
    void overviewPrintsOnTheReceiptPrinter();
    void overviewOffersDatabaseSettingsOnErrors();
    void opensMaximisedOverTheRegister_data();
    void opensMaximisedOverTheRegister();
};

// "&Tastatur" shows the on-screen keyboard (disabled where the program has none).
void TstOfficeWindow::keyboardEntry() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    {
        // This office is built while the session has no keyboard, and the block ends its life
        // before the second one is made from the same session.
        OfficeWindow w(t.session, false);
        QVERIFY(!entry(w, "vKey")->isEnabled());
    }
    RecordingKeyboard keyboard;
    t.session.keyboard = &keyboard;
    // A new office is needed here, so that the entry is judged by a window that had the keyboard
    // from the start.
    OfficeWindow w(t.session, false);
    QAction* key = entry(w, "vKey");
    QVERIFY(key->isEnabled());
    key->trigger();
    // The second trigger must open the keyboard again, not toggle it shut: two calls are counted
    // and it is still open afterwards.
    key->trigger();
    QCOMPARE(keyboard.opened, 2);
    QVERIFY(keyboard.isOpen());
}

void TstOfficeWindow::menuAndFirstChild() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    QCOMPARE(w.objectName(), QStringLiteral("of_mdiMain"));
    QCOMPARE(w.windowTitle(), QStringLiteral(" Tarvel Leergut ::: OFFICE"));
    // Captions are compared character for character, including leading blanks and the & that marks
    // the shortcut letter.
    const QList<QPair<const char*, QString>> captions = {
        {"mdiKasse", "  &Kasse"},
        {"a6", "|"},
        {"mnuStart", "&Kassensturz"},
        {"mnuKJ", "&Kassenjournal"},
        {"mnuLeergut", "&Leergutabgabe"},
        {"a1", "|"},
        {"mnuProgramm", "&Programm - Einstellungen"},
        {"mnuFunktion", "&Funktionseinstellungen"},
        {"mnuPersonal", "&Personalverwaltung"},
        {"mnuHardware", "&Geräte Manager"},
        {"mnuSettSondernzeichen", "&Sondernzeichen"},
        {"mnuPfand", "&Pfand und Leergut"},
        {"mnuLieferanten", "&Lieferanten"},
        {"a4", "|"},
        {"vKey", "&Tastatur"}};
    for (const auto& c : captions) {
        QAction* a = entry(w, c.first);
        // Checked before the text is read, so that a missing action fails with its name instead of
        // a null access.
        QVERIFY2(a, c.first);
        QCOMPARE(a->text(), c.second);
    }
    // The bars between the menus are ordinary actions with the text "|". They have to be disabled,
    // or they could be chosen like an entry.
    for (const char* sep : {"a6", "a1", "a4"})
        QVERIFY(!entry(w, sep)->isEnabled());
    QCOMPARE(menuAction(w, "mnuBerichte")->text(), QStringLiteral("&Berichte"));
    QCOMPARE(menuAction(w, "mnuSettings")->text(), QStringLiteral("&Einstellungen"));
    // The takings overview is the first child and fills the office; windows still to come
    // are present but disabled.
    QCOMPARE(w.currentChildCode(), 40);
    QVERIFY(qobject_cast<TakingsOverviewWindow*>(w.currentChild()));
    QCOMPARE(w.findChild<QLabel*>("StatusBar1Panel2")->text(), QStringLiteral(" Kassensturz"));
    // No label of the figures is cut off.
    const auto* figures = w.currentChild()->findChild<QTreeWidget*>("lvStat1");
    QVERIFY(figures->columnWidth(0) >=
            figures->fontMetrics().horizontalAdvance("Anzahl der verkauften Waren:"));
    QVERIFY(entry(w, "mnuStart")->isEnabled());
    QVERIFY(entry(w, "mnuKJ")->isEnabled());
    QVERIFY(!entry(w, "mnuHardware")->isEnabled()); // registered by the program only
    for (const char* name : {"mnuPersonal", "mnuSettSondernzeichen", "mnuPfand"})
        QVERIFY2(entry(w, name)->isEnabled(), name);
    w.show();
    // Sizes inside the office are settled by the layout once the window is on screen, so the
    // geometry is read after this wait.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QWidget* child = w.currentChild()->parentWidget(); // its frame in the office
    QCOMPARE(child->geometry().topLeft(), QPoint(0, 0));
    QCOMPARE(child->size(), w.centralWidget()->size());
}

void TstOfficeWindow::rights_data() {
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("right5");
    QTest::addColumn<int>("right20");
    QTest::addColumn<bool>("settings");
    QTest::addColumn<bool>("reports");
    // The rows for operator 2 grant one right at a time, so a menu tied to the wrong right is
    // noticed.
    QTest::newRow("operator without rights") << 2 << 0 << 0 << false << false;
    QTest::newRow("right 20 only") << 2 << 0 << 1 << false << true;
    QTest::newRow("right 5 only") << 2 << 1 << 0 << true << false;
    // Both rights are stored as 0 here, so the enabled menus can come only from the operator being
    // number 1.
    QTest::newRow("operator 1 always both") << 1 << 0 << 0 << true << true;
}

void TstOfficeWindow::rights() {
    QFETCH(int, op);
    QFETCH(int, right5);
    QFETCH(int, right20);
    QFETCH(bool, settings);
    QFETCH(bool, reports);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Both columns are written even when the value is 0, so a row does not depend on the rights
    // the test database starts with.
    setRight(t, op, 5, right5);
    setRight(t, op, 20, right20);
    signOn(t, QString::number(op));
    OfficeWindow w(t.session, false);
    QCOMPARE(menuAction(w, "mnuSettings")->isEnabled(), settings);
    QCOMPARE(menuAction(w, "mnuBerichte")->isEnabled(), reports);
    // The way back to the register is expected in every row, even for an operator without rights.
    QVERIFY(entry(w, "mdiKasse")->isEnabled());
}

void TstOfficeWindow::visiblePfand_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("shown") << "1" << true;
    QTest::newRow("hidden") << "0" << false;
}

void TstOfficeWindow::visiblePfand() {
    QFETCH(QString, value);
    QFETCH(bool, enabled);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Written before the office is built, so that the window meets the setting from its start.
    t.settings->writeConfigValue(QStringLiteral("GLOBAL"), QStringLiteral("VisiblePfand"), value);
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    // Stand-ins for the deposit windows, so only the setting decides.
    w.registerChild(46, [] { return new QWidget; });
    w.registerChild(47, [] { return new QWidget; });
    // One setting governs two entries, so both must follow it together.
    QCOMPARE(entry(w, "mnuPfand")->isEnabled(), enabled);
    QCOMPARE(entry(w, "mnuLeergut")->isEnabled(), enabled);
    // The suppliers do not depend on the setting.
    QVERIFY(entry(w, "mnuLieferanten")->isEnabled());
}

void TstOfficeWindow::clock_data() {
    QTest::addColumn<int>("minutesAhead");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<bool>("locked");
    // The warning and the lock exclude each other: 10 minutes ahead gives the question and a
    // usable office, 45 minutes gives the lock without that question.
    QTest::newRow("newest receipt 10 minutes ahead") << 10 << true << false;
    QTest::newRow("newest receipt 45 minutes ahead") << 45 << false << true;
    QTest::newRow("newest receipt in the past") << -60 << false << false;
}

void TstOfficeWindow::clock() {
    QFETCH(int, minutesAhead);
    QFETCH(bool, warned);
    QFETCH(bool, locked);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // The sale is stored before the office exists, so that it is the newest receipt at start.
    // Minutes become seconds: 45 gives 2700 seconds ahead of the test clock, and -60 gives 3600
    // seconds before it.
    StoredReceipts(t.db->main())
        .addSale(QStringLiteral("2"), t.clock->now().addSecs(minutesAhead * 60));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    QCOMPARE(t.prompts.askedContaining(QStringLiteral("Ihr Systemdatum stimmt nicht überein.")),
             warned);
    QCOMPARE(w.isLocked(), locked);
    // A locked office starts with window 45 instead of the takings overview, which is 40.
    QCOMPARE(w.currentChildCode(), locked ? 45 : 40);
    QCOMPARE(w.currentChild()->objectName(),
             locked ? QStringLiteral("of_frmAbout") : QStringLiteral("of_frmStart"));
    QCOMPARE(entry(w, "mdiKasse")->isEnabled(), !locked);
    QCOMPARE(menuAction(w, "mnuBerichte")->isEnabled(), !locked);
    QCOMPARE(menuAction(w, "mnuSettings")->isEnabled(), !locked);
    // When locked, the overview must not exist at all; being hidden behind the other window would
    // not be enough.
    QCOMPARE(w.findChildren<TakingsOverviewWindow*>().isEmpty(), locked);
}

void TstOfficeWindow::minimumSize() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Smaller than allowed in both directions, so the window has to come back at 800 x 600. The
    // comparison is retried, because the size may settle only after events have been handled.
    w.resize(600, 400);
    QTRY_COMPARE(w.size(), QSize(800, 600));
    // A size above the minimum must be kept exactly, and the child's frame has to grow with the
    // office.
    w.resize(1000, 700);
    QTRY_COMPARE(w.size(), QSize(1000, 700));
    QTRY_COMPARE(w.currentChild()->parentWidget()->size(), w.centralWidget()->size());
}

// Opening a window unloads the one before it, except for the suppliers (5). The sequence 14, 5,
// 40, 14 therefore leaves {14}, {5}, {5, 40} and {5, 14}: 14 goes when 5 opens, while 5 survives
// both later changes.
void TstOfficeWindow::suppliersStayLoaded() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    // Plain widgets replace the real windows 5 and 14, so that the loading rule is tested without
    // their contents.
    w.registerChild(5, [] { return new QWidget; });
    w.registerChild(14, [] { return new QWidget; });
    QVERIFY(w.openRegistered(14));
    QCOMPARE(w.loadedChildren(), QList<int>{14}); // the overview was unloaded
    QVERIFY(w.openRegistered(5));
    QCOMPARE(w.loadedChildren(), QList<int>{5});
    QVERIFY(w.openRegistered(40));
    QCOMPARE(w.loadedChildren(), (QList<int>{5, 40})); // suppliers stay loaded underneath
    QCOMPARE(w.currentChildCode(), 40);
    QVERIFY(w.openRegistered(14));
    QCOMPARE(w.loadedChildren(), (QList<int>{5, 14}));
}

// "importieren" of the suppliers window opens the import window (code 49) over it; "zum
// Lieferanten" closes the import and brings the suppliers window back.
void TstOfficeWindow::supplierImportOverSuppliers() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    QVERIFY(w.openRegistered(5));
    auto* suppliers = qobject_cast<SuppliersWindow*>(w.currentChild());
    QVERIFY(suppliers);
    // The chosen file is queued before importList asks for it. LEERGUT_SOURCE_DIR must be set in
    // the environment; without it the path would begin at /tests and the fixture would not be
    // found.
    t.prompts.fileAnswers.enqueue(qEnvironmentVariable("LEERGUT_SOURCE_DIR") +
                                  QStringLiteral("/tests/office/fixtures/quoted.csv"));
    suppliers->importList();
    QCOMPARE(w.currentChildCode(), 49);
    QCOMPARE(w.loadedChildren(), (QList<int>{5, 49}));
    auto* import = qobject_cast<SupplierImportWindow*>(w.currentChild());
    QVERIFY(import);
    import->back();
    // Retried, because the import window may close only after back() has returned. The import
    // pointer is not used from here on.
    QTRY_COMPARE(w.currentChildCode(), 5);
    QTRY_COMPARE(w.loadedChildren(), QList<int>{5});
    // Compares the pointer, so the suppliers window must be the same object as before and not a
    // newly built one.
    QCOMPARE(w.currentChild(), suppliers);
}

// "importieren" stores the suppliers and goes back to the suppliers window, which shows them
// (and the count in the status bar), also after another window and back.
void TstOfficeWindow::importedSuppliersAppearInTheList() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.openRegistered(5));
    auto* suppliers = qobject_cast<SuppliersWindow*>(w.currentChild());
    auto* list = suppliers->findChild<QTreeView*>(QStringLiteral("LvLieferantenList"));
    // An empty table is shown as one row with the text "Keine", so the row count alone would not
    // reveal that there are no suppliers.
    QCOMPARE(list->model()->index(0, 1).data().toString(), QStringLiteral("Keine"));
    t.prompts.fileAnswers.enqueue(qEnvironmentVariable("LEERGUT_SOURCE_DIR") +
                                  QStringLiteral("/tests/office/fixtures/quoted.csv"));
    suppliers->importList();
    auto* import = qobject_cast<SupplierImportWindow*>(w.currentChild());
    QVERIFY(import);
    import->assign();
    import->checkAll(true);
    QCOMPARE(import->importChecked(), 2);
    QTRY_COMPARE(w.currentChildCode(), 5);
    QCOMPARE(w.currentChild(), suppliers);
    // Reads the model afresh at each call, which lets the retried comparison below see rows that
    // arrive later.
    const auto shown = [&] {
        QStringList firms;
        for (int r = 0; r < list->model()->rowCount(); ++r)
            firms << list->model()->index(r, 1).data().toString();
        return firms;
    };
    // The names contain an apostrophe, double quotes and a semicolon, and all of them must survive
    // the import unchanged.
    QTRY_COMPARE(shown(), (QStringList{"Jo's \"Leergut\" Handel", "Zweite;Firma"}));
    QCOMPARE(w.findChild<QLabel*>("StatusBar1Panel2")->text(), QStringLiteral(" Lieferanten 2 "));
    // Leaves for the overview and returns, to show that the same window still has both suppliers
    // and sets the status bar again.
    QVERIFY(w.openRegistered(40));
    QVERIFY(w.openRegistered(5));
    QCOMPARE(w.currentChild(), suppliers);
    QCOMPARE(shown().size(), 2);
    QCOMPARE(w.findChild<QLabel*>("StatusBar1Panel2")->text(), QStringLiteral(" Lieferanten 2 "));
}

// Whatever was open before, the office shows exactly one child window, also when the
// suppliers window stays loaded behind the next one.
void TstOfficeWindow::oneWindowAtATime() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A widget counts as visible only while its parents are, so the office has to be on screen
    // before this list means anything.
    const auto visibleChildren = [&w] {
        QStringList names;
        for (QMdiSubWindow* sub : w.findChild<QMdiArea*>()->subWindowList())
            if (sub->isVisible())
                names << sub->widget()->accessibleName();
        return names;
    };
    for (int code : {40, 14, 47, 19, 20, 35, 25, 46}) {
        // Going back to the suppliers in each round makes sure that the next window opens over
        // them.
        QVERIFY(w.openRegistered(5));
        QCOMPARE(visibleChildren(), QStringList{"Lieferanten"});
        QVERIFY(w.openRegistered(code));
        // The count is checked first, since first() must not be called on an empty list.
        QCOMPARE(visibleChildren().size(), 1);
        QCOMPARE(visibleChildren().first(), w.currentChild()->accessibleName());
        // The window of the previous round must be gone: in the second round the list is {5, 14},
        // without 40.
        QCOMPARE(w.loadedChildren(), (QList<int>{5, code}));
    }
}

// Going to the register hides the office but is not a close: officeClosed stays silent and
// LoginKasse remains 1, so the operator can go on selling without a new sign-on.
void TstOfficeWindow::kasseWithoutSignOff() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    w.show();
    QSignalSpy toRegister(&w, &OfficeWindow::registerRequested);
    QSignalSpy closed(&w, &OfficeWindow::officeClosed);
    entry(w, "mdiKasse")->trigger();
    QCOMPARE(toRegister.count(), 1);
    QCOMPARE(closed.count(), 0);
    QVERIFY(!w.isVisible());
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT LoginKasse FROM TBL_PERSONAL WHERE PersonalID = 1")
                 .toString(),
             QStringLiteral("1"));
}

// Closing, in contrast to changing to the register, signs the operator off: LoginKasse becomes 0,
// the protocol database gets one entry, and the TSE component is unloaded once.
void TstOfficeWindow::closeSignsOff() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    w.show();
    QSignalSpy closed(&w, &OfficeWindow::officeClosed);
    w.close();
    QCOMPARE(closed.count(), 1);
    QCOMPARE(Sql::scalar(t.db->main(), "SELECT LoginKasse FROM TBL_PERSONAL WHERE PersonalID = 1")
                 .toString(),
             QStringLiteral("0"));
    QCOMPARE(Sql::scalar(t.db->protocol(),
                         "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = 'Bediener abmelden 1'")
                 .toInt(),
             1);
    // Checked before the pointer is used in the next comparison.
    QVERIFY(t.session.tse);
    QCOMPARE(t.session.tse->unloadCount(), 1);
}

void TstOfficeWindow::reconnect_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("ends");
    QTest::newRow("database of this version") << "4.5.12" << false;
    QTest::newRow("database of another version") << "4.4.1" << true;
}

void TstOfficeWindow::reconnect() {
    QFETCH(QString, version);
    QFETCH(bool, ends);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    // Has to follow signOn, which resets the flag to 0.
    t.session.reconnect = 1;
    bool ok = false;
    Sql::exec(t.db->main(), "UPDATE TBL_CONFIG SET Value = ? WHERE Setting = ?",
              {version, QStringLiteral("version")}, &ok);
    // A failed update would leave the old version in place, and the row would then test something
    // else.
    QVERIFY(ok);
    // Created on the heap and watched by a QPointer, because the window may be deleted while
    // events run. In that case guard is null and the delete at the end does nothing.
    auto* w = new OfficeWindow(t.session, false);
    QPointer<OfficeWindow> guard(w);
    QSignalSpy endProgram(w, &OfficeWindow::endProgramRequested);
    QSignalSpy closed(w, &OfficeWindow::officeClosed);
    w->show();
    // The program ends without anyone closing the empty office first.
    if (ends)
        QTRY_COMPARE(endProgram.count(), 1);
    else
        QTest::qWait(50);
    // Where the program must go on, the 50 ms wait before this gives a late request time to show
    // up, so a count of 0 means something.
    QCOMPARE(endProgram.count(), ends ? 1 : 0);
    QCOMPARE(closed.count(), 0);
    QCOMPARE(t.prompts.askedContaining(QStringLiteral("ist unmöglich.")), ends);
    if (!ends)
        QCOMPARE(w->currentChildCode(), 40);
    // In both rows the main database must be open after the reconnect, even when the program is
    // about to end.
    QVERIFY(t.db->isMainOpen());
    delete guard.data();
}

void TstOfficeWindow::overviewPrintsOnTheReceiptPrinter() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    StoredReceipts s(t.db->main());
    StoredReceipts::Line l;
    l.quantity = 4;
    l.price = 0.25;
    // One sale, an hour before the test clock, with 4 pieces at 0.25 each: 4 x 0.25 = 1.00, which
    // is the "1,00 EUR" expected on screen and on paper.
    s.addLine(s.addSale(QStringLiteral("2"), t.clock->now().addSecs(-3600)), l);
    const QString out = t.path(QStringLiteral("bon.prn"));
    // The prefix "file:" sends the receipt printer's output to a file, which the test reads back
    // at the end.
    t.settings->writeConfigValue(QStringLiteral("DRUCKER"), QStringLiteral("BonPrinter"),
                                 QStringLiteral("file:") + out);
    signOn(t, QStringLiteral("1"));
    OfficeWindow w(t.session, false);
    auto* overview = qobject_cast<TakingsOverviewWindow*>(w.currentChild());
    QVERIFY(overview);
    auto* date = overview->findChild<QLabel*>("lblDateTime");
    // The text is compared down to the second, which works because the time comes from the test's
    // clock and not from the computer's.
    QCOMPARE(date->text(), QStringLiteral("05.03.2024  14:07:31, Dienstag, 10.KW"));
    // Assistive technology reads the date shown.
    QCOMPARE(QAccessible::queryAccessibleInterface(date)->text(QAccessible::Name), date->text());
    auto* figures = overview->findChild<QTreeWidget*>("lvStat1");
    QCOMPARE(figures->topLevelItem(0)->text(1), QStringLiteral("1,00 EUR"));
    // The print icons are looked up as plain widgets, so the accessible name and the hand cursor
    // are checked separately, and a real mouse click is sent.
    for (const char* icon : {"ImageUserStatPrint11", "ImageUserStatPrint21"}) {
        QWidget* b = overview->findChild<QWidget*>(icon);
        QVERIFY(b);
        QVERIFY(!b->accessibleName().isEmpty());
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Both clicks print to the same file. Since both headings are looked for in it, the second
    // printout must be added to the first and not replace it.
    const QByteArray printed = f.readAll();
    QVERIFY(printed.contains("X-Abschlag\n"));
    // The spacing is part of the check: the label is filled up to 28 characters and the amount
    // stands right-aligned in 13, which makes a line of 41.
    QVERIFY(printed.contains("Umsatz gesamt:" + QByteArray(14, ' ') + QByteArray(5, ' ') +
                             "1,00 EUR\n"));
    QVERIFY(printed.contains("Leergut-Abrechnung\n"));
    // Three columns of 25, 8 and 8 characters give 41 again. The line is printed although its last
    // column is 0.
    QVERIFY(printed.contains("Mehrweg 0,15" + QByteArray(13, ' ') + "    0,15       0\n"));
}

// A database that reports errors (a table gone) makes the overview offer the database settings;
// saving them there ends the program for a restart.
void TstOfficeWindow::overviewOffersDatabaseSettingsOnErrors() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    // Without a reconnect (which would make the table again) the lines are gone.
    t.session.reconnect = 0;
    // Dropped before the office is built, so that the overview already fails on its first figures.
    Sql::exec(t.db->main(), QStringLiteral("DROP TABLE TBL_VWAREN"));
    // Queued before the window exists, so that the answer is ready whenever the question comes.
    t.prompts.answers.enqueue(1); // "ja"
    OfficeWindow w(t.session, false);
    QSignalSpy end(&w, &OfficeWindow::endProgramRequested);
    auto* overview = qobject_cast<TakingsOverviewWindow*>(w.currentChild());
    QVERIFY(overview);
    QVERIFY(overview->overview().databaseFailed());
    QTRY_VERIFY(t.prompts.askedContaining(QStringLiteral("Datenbank-Einstellungen öffnen?")));
    QWidget* settings = nullptr;
    // The search sits inside the condition and is repeated at each try, so settings holds the
    // widget as soon as it exists and is not null afterwards.
    QTRY_VERIFY((settings = w.findChild<QWidget*>(QStringLiteral("frmDBSettings"))));
    QVERIFY(settings->isVisible());
    auto* save = settings->findChild<QPushButton*>(QStringLiteral("cmdSaveFile"));
    QVERIFY(save);
    QTest::mouseClick(save, Qt::LeftButton);
    // Compared without a retry, so the request to end must be sent during the click itself.
    QCOMPARE(end.count(), 1);
}

void TstOfficeWindow::opensMaximisedOverTheRegister_data() {
    QTest::addColumn<int>("screen");
    // The number is an index into the screens that main defines. The second screen is larger and
    // begins at x = 1280, so using the wrong screen's origin or size would be noticed.
    QTest::newRow("register on the first screen") << 0;
    QTest::newRow("register on the second screen") << 1;
}

// The office fills the screen the register was on; restored, it sits centred over the register.
void TstOfficeWindow::opensMaximisedOverTheRegister() {
    QFETCH(int, screen);
    // value() gives a null pointer for an index that does not exist, which the next check reports.
    QScreen* s = QGuiApplication::screens().value(screen);
    QVERIFY(s);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    signOn(t, QStringLiteral("1"));
    // A plain widget covering the screen plays the register. It has to be on screen before the
    // office is placed over it.
    QWidget till;
    till.setScreen(s);
    till.setGeometry(s->geometry());
    till.show();
    QVERIFY(QTest::qWaitForWindowExposed(&till));

    OfficeWindow w(t.session, false);
    // Called before show(), so the office appears maximised on the right screen straight away.
    w.placeMaximizedOver(&till);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(w.isMaximized());
    QCOMPARE(w.screen(), s);
    QCOMPARE(w.frameGeometry(), s->availableGeometry());
    QTRY_COMPARE(w.currentChild()->parentWidget()->size(), w.centralWidget()->size());

    // normalGeometry is the place the window returns to when it is no longer maximised. Its size
    // must be the minimum, not that of the screen.
    QCOMPARE(w.normalGeometry().size(), QSize(OfficeWindow::kMinWidth, OfficeWindow::kMinHeight));
    // Horizontal and vertical distance are added, so 25 and 15 pixels would just pass. On the
    // second screen the register's centre is (2239, 539).
    QVERIFY((w.normalGeometry().center() - till.geometry().center()).manhattanLength() <= 40);
}

int main(int argc, char** argv) {
    // Stands before QApplication, because the platform reads its screens while the application
    // object is constructed. It is also destroyed after it, at the end of main.
    const OffscreenScreens screens(
        {{"Kasse", QRect(0, 0, 1280, 800)}, {"Zweiter", QRect(1280, 0, 1920, 1080)}});
    // Without the two screens the placement test has no basis, so the run ends with a failure code
    // before a test starts.
    if (!screens.ok())
        return 1;
    QApplication app(argc, argv);
    TstOfficeWindow test;
    // qExec returns 0 when no test failed, which becomes the exit code of the program.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_officewindow.moc"
