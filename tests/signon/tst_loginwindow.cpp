/*
 * Drives the sign-on window and the navigator behind it with real mouse clicks and key presses,
 * then checks what a person would see and what is stored. The helpers find keys by object name, so
 * a test spells a code as a list of names. The first tests build the window alone on the session
 * of a TestHome and watch its signedOn signal. From routing() on, an AppNavigator shows the login
 * itself and the checks look at which window it puts in its place. Time comes from the TestHome
 * clock and answers to questions from its prompts, so nothing waits for a timer or a person.
 */
#include "RecordingKeyboard.h"
#include "TestHome.h"
#include "foundation/DateFormats.h"
#include "foundation/IniDocument.h"
#include "receipts/TseComponent.h"
#include "signon/windows/AppNavigator.h"
#include "signon/windows/LoginWindow.h"
#include "signon/windows/TipsWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QTest>

namespace {
// Given to each navigator below, so that the tests do not depend on the locale of the machine they
// run on.
const QLocale kGerman(QLocale::German, QLocale::Germany);

// Null, with a warning in the test log, when there is no such key. press() skips a null; the tests
// that use the result directly would crash on it.
QPushButton* button(QWidget* w, const QString& name) {
    auto* b = w->findChild<QPushButton*>(name);
    if (!b)
        qWarning("no button %s", qPrintable(name));
    return b;
}

// Seen on the screen; a key not made (yet) is not seen either.
bool seen(QWidget* w, const QString& name) {
    // isVisible() also needs every parent to be shown, so a key in a hidden panel or in a window
    // not yet shown does not count as seen.
    const auto* b = w->findChild<QPushButton*>(name);
    return b && b->isVisible();
}

// Clicks the keys in the given order. A name that is not found does not fail the test by itself,
// only through what is checked afterwards. A key that replaces the window, such as "cmdAnmelden",
// belongs at the end of the list.
void press(QWidget* w, const QStringList& names) {
    for (const QString& n : names)
        if (QPushButton* b = button(w, n))
            QTest::mouseClick(b, Qt::LeftButton);
}

// "20" becomes cmdKey2, cmdKey0. The names are looked up only when they are pressed.
QStringList keysFor(const QString& digits) {
    QStringList out;
    for (QChar c : digits)
        out << QStringLiteral("cmdKey") + c;
    return out;
}

// Every control a person uses, with its accessible name, through the accessibility API.
void collectUnnamed(QAccessibleInterface* iface, QStringList* unnamed, int depth = 0) {
    // A child may have no interface, and the depth limit ends the walk should the tree ever lead
    // back into itself.
    if (!iface || depth > 20)
        return;
    const QAccessible::Role role = iface->role();
    // Graphic is included because a picture has no text of its own that could be read out.
    const bool control = role == QAccessible::PushButton || role == QAccessible::EditableText ||
                         role == QAccessible::CheckBox || role == QAccessible::Graphic;
    // Hidden controls are passed over, yet their children are still visited below. An element
    // without a QObject has no object name and is listed as "?".
    if (control && !iface->state().invisible && iface->text(QAccessible::Name).isEmpty())
        unnamed->append(iface->object() ? iface->object()->objectName() : QString("?"));
    for (int i = 0; i < iface->childCount(); ++i)
        collectUnnamed(iface->child(i), unnamed, depth + 1);
}
} // namespace

// Each test makes its own TestHome, so no sign-on, failed attempt or setting carries over to the
// next. The TestHome comes before the window or navigator that uses its session, and so is
// destroyed after it.
class TstLoginWindow : public QObject {
    Q_OBJECT
private slots:
    void keypad_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("code");
        QTest::newRow("digits") << keysFor("2000") << "2000";
        QTest::newRow("shift and ä") << QStringList{"cmdShift", "cmdKeyAe"} << "Ä";
        QTest::newRow("umlauts") << QStringList{"cmdKeyAe", "cmdKeyOe", "cmdKeyUe", "cmdKeySz"}
                                 << "äöüß";
        // Shift holds for all following keys: A and Ö come out as capitals, while ß and the digit
        // are the same with and without it.
        QTest::newRow("shift stays down")
            << QStringList{"cmdShift", "cmdKeyA", "cmdKeyOe", "cmdKeySz", "cmdKey1"} << "AÖß1";
        // The second press on shift lets it go, so the same key gives first Q, then q.
        QTest::newRow("shift released")
            << QStringList{"cmdShift", "cmdKeyQ", "cmdShift", "cmdKeyQ"} << "Qq";
        QTest::newRow("arithmetic")
            << QStringList{"cmdKeyPlus", "cmdKeyMinus", "cmdKeyMal", "cmdKeyGeteilt"} << "+-*/";
        QTest::newRow("blank") << QStringList{"cmdKey1", "cmdKeySpace", "cmdKey2"} << "1 2";
        // Clear drops the 1 and the x typed so far; only the 7 pressed after it remains.
        QTest::newRow("clear") << QStringList{"cmdKey1", "cmdKeyX", "cmdClear", "cmdKey7"} << "7";
    }
    void keypad() {
        QFETCH(QStringList, keys);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        LoginWindow w(t.session);
        // The letter keys are seen only in the full size, and most rows press some of them.
        w.setFullSize(true);
        w.show();
        press(&w, keys);
        QTEST(w.code(), "code");
        auto* box = w.findChild<QLineEdit*>("txtPasswort");
        // One asterisk for each character: "äöüß" has to show four, not one for each byte of its
        // encoding.
        QCOMPARE(box->displayText(), QString(w.code().size(), '*'));
        // The keys never take the focus from the code box.
        QVERIFY(QApplication::focusWidget() == box || !w.isActiveWindow());
        // The policy is checked as well because the focus check above lets a window pass that the
        // platform has not activated.
        QCOMPARE(button(&w, "cmdKeyA")->focusPolicy(), Qt::NoFocus);
    }

    void shiftChangesTheCaptions() {
        TestHome t;
        LoginWindow w(t.session);
        w.setFullSize(true);
        QCOMPARE(button(&w, "cmdKeyAe")->text(), QString("ä"));
        press(&w, {"cmdShift"});
        QVERIFY(w.shiftDown());
        QCOMPARE(button(&w, "cmdKeyAe")->text(), QString("Ä"));
        // The spoken name has to change with the caption, or a screen reader would announce the
        // small letter while the key types the capital.
        QCOMPARE(button(&w, "cmdKeyAe")->accessibleName(), QString("Ä"));
        QCOMPARE(button(&w, "cmdKeySz")->text(), QString("ß"));
    }

    void enterSignsOn() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        LoginWindow w(t.session);
        w.show();
        // Counts sign-ons across all the ways tried below; the first argument of each signal is
        // the route chosen for the operator.
        QSignalSpy spy(&w, &LoginWindow::signedOn);
        press(&w, keysFor("2000"));
        QTest::keyClick(w.findChild<QLineEdit*>("txtPasswort"), Qt::Key_Return);
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy[0][0].value<SignOnRoute>(), SignOnRoute::Register);
        QCOMPARE(t.session.operatorId, QString("2"));
        // The box must be empty after a sign-on: the next keys are added to what it holds, and
        // "1000" would otherwise become "20001000".
        QVERIFY(w.code().isEmpty());
        // Enter anywhere in the window, and the "anmelden" button.
        press(&w, keysFor("1000"));
        // Sent to the window instead of the code box, and with the Enter of the number pad where
        // the box above got Return.
        QTest::keyClick(&w, Qt::Key_Enter);
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy[1][0].value<SignOnRoute>(), SignOnRoute::Office);
        press(&w, keysFor("2000") << "cmdAnmelden");
        QCOMPARE(spy.size(), 3);
    }

    // Enter in the code box is one sign-on attempt, not two: a sign-on that cannot be stored
    // shows its message once.
    void enterIsOneAttempt() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // The trigger aborts each update of TBL_PERSONAL but leaves reading alone, so the code is
        // still recognised and only the storing of the sign-on fails.
        QVERIFY(Sql::exec(t.db->main(), "CREATE TRIGGER no_sign_on BEFORE UPDATE ON "
                                        "TBL_PERSONAL BEGIN SELECT RAISE(ABORT, 'locked'); END")
                    .isActive() ||
                t.db->main().lastError().type() == QSqlError::NoError);
        LoginWindow w(t.session);
        w.show();
        QSignalSpy spy(&w, &LoginWindow::signedOn);
        press(&w, keysFor("2000"));
        QTest::keyClick(w.findChild<QLineEdit*>("txtPasswort"), Qt::Key_Return);
        // Were Return handled by both the box and the window, the failed update would be tried
        // twice and two messages counted here.
        QCOMPARE(t.prompts.asked.size(), 1);
        QVERIFY(t.prompts.askedContaining("Anmeldung konnte nicht gespeichert"));
        QCOMPARE(spy.size(), 0);
    }

    void wrongCodeShowsTheError() {
        TestHome t;
        LoginWindow w(t.session);
        w.show();
        QSignalSpy spy(&w, &LoginWindow::signedOn);
        auto* picture = w.findChild<QLabel*>("pbError");
        auto* text = w.findChild<QLabel*>("lblFehler");
        // isHidden() asks whether the label itself was hidden, whatever the state of its parents.
        QVERIFY(picture->isHidden());
        QVERIFY(text->isHidden());
        press(&w, keysFor("1234") << "cmdAnmelden");
        QVERIFY(picture->isVisible());
        QVERIFY(text->isVisible());
        QCOMPARE(text->text(), QString("Falsches Passwort"));
        QCOMPARE(w.code(), QString("1234")); // the code stays
        QCOMPARE(spy.size(), 0);
        QVERIFY(t.session.operatorId.isEmpty());
        // Clear takes away the message together with the code it was about.
        press(&w, {"cmdClear"});
        QVERIFY(w.code().isEmpty());
        QVERIFY(!w.errorShown());
    }

    void wrongCodesShowACountdown() {
        TestHome t;
        LoginWindow w(t.session);
        w.show();
        QSignalSpy spy(&w, &LoginWindow::signedOn);
        // The fifth wrong code in a row starts the wait of 30 seconds.
        for (int i = 0; i < 5; ++i) {
            // A refused code stays in the box, so without this the second round would try
            // "12341234".
            w.clearCode();
            press(&w, keysFor("1234") << "cmdAnmelden");
        }
        QVERIFY(w.errorShown());
        QCOMPARE(w.errorText(), QString("Zu viele Fehlversuche – noch 0:30 warten"));
        // 30 - 12 leaves 18 seconds. The display is refreshed by hand, as moving the test clock
        // does not bring on a timer.
        t.clock->advanceSeconds(12);
        w.updateCountdown();
        QCOMPARE(w.errorText(), QString("Zu viele Fehlversuche – noch 0:18 warten"));
        // The right code is not even looked at while the wait runs.
        w.clearCode();
        press(&w, keysFor("2000") << "cmdAnmelden");
        QCOMPARE(spy.size(), 0);
        QVERIFY(w.errorShown());
        // 12 + 18 seconds reach the end of the wait, and the text falls back to that of an
        // ordinary wrong code.
        t.clock->advanceSeconds(18);
        w.updateCountdown();
        QCOMPARE(w.errorText(), QString("Falsches Passwort"));
        // The "2000" refused during the wait is still in the box, so the button alone now signs
        // on.
        press(&w, {"cmdAnmelden"});
        QCOMPARE(spy.size(), 1);
    }

    void blanksOnlyDoNothing() {
        TestHome t;
        LoginWindow w(t.session);
        w.setFullSize(true);
        w.show();
        QSignalSpy spy(&w, &LoginWindow::signedOn);
        press(&w, {"cmdKeySpace", "cmdKeySpace", "cmdAnmelden"});
        QVERIFY(!w.errorShown());
        QCOMPARE(spy.size(), 0);
        // The blanks are left standing, and the attempt counts neither as a wrong code nor as a
        // sign-on.
        QCOMPARE(w.code(), QString("  "));
        QVERIFY(t.prompts.asked.isEmpty());
    }

    void compactAndFullSize() {
        TestHome t;
        LoginWindow w(t.session);
        w.show();
        QVERIFY(!w.isFullSize());
        // Taken after show() as the base for the proportions and for the way back to the compact
        // size.
        const QSize compact = w.size();
        QVERIFY(!seen(&w, "cmdKeyA"));
        QVERIFY(seen(&w, "cmdKey5"));
        press(&w, {"cmdTastatur"});
        QVERIFY(w.isFullSize());
        QVERIFY(seen(&w, "cmdKeyA"));
        // The designed proportions: 7575 x 4680 and 10125 x 6885 twips.
        QVERIFY(qAbs(double(w.width()) / compact.width() - 10125.0 / 7575) < 0.02);
        // Proportions are compared because the size in pixels depends on the screen: 10125 / 7575
        // is about 1.337 in width, 6885 / 4680 about 1.471 in height. The 0.02 leaves room for
        // rounding to whole pixels.
        QVERIFY(qAbs(double(w.height()) / compact.height() - 6885.0 / 4680) < 0.02);
        press(&w, {"cmdTastatur"});
        QCOMPARE(w.size(), compact);
        QCOMPARE(w.windowTitle(), QString(" Tarvel Leergut ::: Login"));
        QVERIFY(w.windowFlags() & Qt::FramelessWindowHint);
    }

    // The type a person sees, as the style sheet gives it (no font set in code outlasts it).
    void typeOfTheControls_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("points");
        QTest::newRow("title") << "lblTitel" << 14;
        QTest::newRow("label") << "lblPasswort" << 16;
        QTest::newRow("code box") << "txtPasswort" << 26;
        QTest::newRow("error") << "lblFehler" << 16;
        QTest::newRow("sign on") << "cmdAnmelden" << 17;
        QTest::newRow("key") << "cmdKey5" << 20;
    }
    void typeOfTheControls() {
        QFETCH(QString, name);
        QFETCH(int, points);
        TestHome t;
        LoginWindow w(t.session);
        // Qt applies a style sheet when a widget is polished, at the latest when it is shown;
        // before that, font() may still give the default type.
        w.show();
        auto* control = w.findChild<QWidget*>(name);
        QVERIFY(control);
        // pointSize() is -1 for a font set in pixels, so the style has to give its sizes in
        // points.
        QCOMPARE(control->font().pointSize(), points);
        QVERIFY(control->font().bold());
    }

    void tipsWindow() {
        TestHome t;
        LoginWindow w(t.session);
        w.show();
        QVERIFY(!w.tipsWindow());
        press(&w, {"cmdInfo"});
        TipsWindow* tips = w.tipsWindow();
        QVERIFY(tips);
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->windowTitle(), QString("Info"));
        // The texts of all labels are joined, so it does not matter which label names which code.
        QStringList texts;
        for (QLabel* l : tips->findChildren<QLabel*>())
            texts << l->text();
        const QString all = texts.join(' ');
        for (const char* code : {"1000", "2000", "3000"})
            QVERIFY2(all.contains(code), code);
        QVERIFY(all.contains("Administrator"));
        press(tips, {"cmdSchliessen"});
        // The pointer is still used after the click, so closing may hide the tips window but must
        // not delete it at once.
        QVERIFY(!tips->isVisible());
    }

    void everyControlHasAnAccessibleName() {
        TestHome t;
        LoginWindow w(t.session);
        w.setFullSize(true);
        w.show();
        // Without this tipsWindow() would be null in the loop below.
        w.showTips();
        for (QWidget* top : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.tipsWindow())}) {
            // Checks the name set on the button itself. The accessibility interface is not enough
            // for that, since Qt falls back to the caption when no name is set.
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
            QStringList unnamed;
            collectUnnamed(QAccessible::queryAccessibleInterface(top), &unnamed);
            QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        }
        // Keys whose function a symbol or picture shows need a word to be read out: the key that
        // types "/" is called "geteilt durch".
        QCOMPARE(button(&w, "cmdShift")->accessibleName(), QString("Umschalttaste"));
        QCOMPARE(button(&w, "cmdClear")->accessibleName(), QString("löschen"));
        QCOMPARE(button(&w, "cmdKeyGeteilt")->accessibleName(), QString("geteilt durch"));
        QCOMPARE(button(&w, "cmdInfo")->accessibleName(), QString("Information"));
        QCOMPARE(w.findChild<QLineEdit*>("txtPasswort")->accessibleName(), QString("Passwort"));
    }

    void routing_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("training");
        QTest::newRow("cashier") << "2000"
                                 << "mainForm" << false;
        QTest::newRow("administrator") << "1000"
                                       << "of_mdiMain" << false;
        // Training opens the same window as the cashier's code; only the flag in the session tells
        // the two apart.
        QTest::newRow("training") << "3000"
                                  << "mainForm" << true;
        QTest::newRow("wrong code") << "4711"
                                    << "frmLogin" << false;
    }
    void routing() {
        QFETCH(QString, code);
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        nav.showLogin();
        QVERIFY(nav.loginWindow());
        press(nav.loginWindow(), keysFor(code) << "cmdAnmelden");
        // QTEST compares with the column of the current row. The wrong code expects "frmLogin", so
        // the login has to remain the current window.
        QTEST(nav.currentWindow()->objectName(), "window");
        QTEST(t.session.trainingMode, "training");
        QVERIFY(nav.currentWindow()->isVisible());
    }

    // Signing on closes the on-screen keyboard.
    void signOnClosesTheKeyboard() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        RecordingKeyboard keyboard;
        keyboard.open();
        t.session.keyboard = &keyboard;
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        nav.showLogin();
        // Showing the login leaves the keyboard open, so the single close counted below comes from
        // the sign-on.
        QVERIFY(keyboard.isOpen());
        press(nav.loginWindow(), keysFor("2000") << "cmdAnmelden");
        QCOMPARE(nav.currentWindow()->objectName(), QString("mainForm"));
        QCOMPARE(keyboard.closed, 1);
        QVERIFY(!keyboard.isOpen());
    }

    // A main window that is replaced takes the pictures the style cached for its colours
    // along: a register signed on anew every day would otherwise fill Qt's cache (10 MB).
    void replacedWindowsLeaveNoCachedPictures() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        nav.showLogin();
        // A picture of the test's own stands for those cached by the style. It belongs to no
        // window, so it goes only when the cache is emptied as a whole.
        QPixmap picture(64, 64);
        picture.fill(Qt::red);
        QVERIFY(QPixmapCache::insert(QStringLiteral("probe"), picture));
        press(nav.loginWindow(), keysFor("2000") << "cmdAnmelden");
        QCOMPARE(nav.currentWindow()->objectName(), QString("mainForm"));
        // Qt holds back deferred deletions until control returns to an event loop, which does not
        // happen within this test. Sending them here destroys the replaced window before the cache
        // is looked at.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QPixmap found;
        QVERIFY(!QPixmapCache::find(QStringLiteral("probe"), &found));
    }

    void clockBehindReceiptsKeepsTheRegisterClosed() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // A receipt dated 45 minutes after the clock's time: the clock is behind what is already
        // booked. The test further down, with 10 minutes, gets only a warning, so the limit lies
        // somewhere between the two.
        Sql::insertRow(t.db->main(), "TBL_BESTELLUNGEN",
                       {{"Rechnungsnr", "00001"},
                        {"Datum", DateFormats::toDb(t.clock->now().addSecs(45 * 60))}});
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        nav.showLogin();
        // No code was entered: the office opens in place of the login, with the register locked.
        QCOMPARE(nav.currentWindow()->objectName(), QString("of_mdiMain"));
        QVERIFY(t.session.officeLocked);
        QVERIFY(!button(nav.currentWindow(), "mdiKasse")->isEnabled());
        // Whatever asks for the register: it stays closed.
        QVERIFY(!nav.showRegister());
        QCOMPARE(nav.currentWindow()->objectName(), QString("of_mdiMain"));
        QVERIFY(t.prompts.askedContaining("gesperrt"));
        // The route taken after a sign-on is tried too, as it could reach the register without the
        // disabled key.
        nav.route(SignOnRoute::Register);
        QCOMPARE(nav.currentWindow()->objectName(), QString("of_mdiMain"));
    }

    void clockTenMinutesAheadWarnsAndShowsTheLogin() {
        TestHome t;
        Sql::insertRow(t.db->main(), "TBL_BESTELLUNGEN",
                       {{"Rechnungsnr", "00001"},
                        {"Datum", DateFormats::toDb(t.clock->now().addSecs(10 * 60))}});
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        nav.showLogin();
        QVERIFY(nav.loginWindow());
        QVERIFY(t.prompts.askedContaining("Ihr Systemdatum stimmt nicht überein."));
        QVERIFY(!t.session.officeLocked);
        // The tips of a new installation ("Status" = 1) show with the login.
        QVERIFY(nav.loginWindow()->tipsWindow());
        QVERIFY(nav.loginWindow()->tipsWindow()->isVisible());
    }

    void singleOperatorWithoutCodeOpensTheRegister() {
        TestHome t;
        // Both values have to be in place before showLogin(), which here goes past the login and
        // signs operator 2 on without a code, the same one that "2000" signs on.
        t.settings->writeConfigValue("GLOBAL", "Operationstatus", "1");
        t.settings->writeConfigValue("GLOBAL", "Operationlogin", "0");
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        nav.showLogin();
        QCOMPARE(nav.currentWindow()->objectName(), QString("mainForm"));
        QCOMPARE(t.session.operatorId, QString("2"));
    }

    void changeOperatorAndQuit() {
        TestHome t;
        QVERIFY2(t.ok(), qPrintable(t.error()));
        // Put into the session before the navigator is made, so that the unloading at the end can
        // be counted.
        t.session.tse = TseComponent::create();
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        QSignalSpy quit(&nav, &AppNavigator::quitRequested);
        nav.showLogin();
        press(nav.loginWindow(), keysFor("2000") << "cmdAnmelden");
        QCOMPARE(nav.currentWindow()->objectName(), QString("mainForm"));
        press(nav.currentWindow(), {"cmdBediener"});
        QVERIFY(nav.loginWindow());
        // Changing the operator signs the old one off in two places: the mark in TBL_PERSONAL
        // returns to "0", and the protocol gets exactly one line.
        QCOMPARE(Sql::scalar(t.db->main(),
                             "SELECT LoginKasse FROM TBL_PERSONAL WHERE PersonalID = ?", {2})
                     .toString(),
                 QString("0"));
        QCOMPARE(Sql::scalar(t.db->protocol(),
                             "SELECT Count(*) FROM TBL_AUSWERTUNG WHERE Aktion = ?",
                             {"Bediener abmelden 2"})
                     .toInt(),
                 1);

        // Closing the register: asked first, then the component unloads.
        press(nav.loginWindow(), keysFor("2000") << "cmdAnmelden");
        // Serves the first press on "cmdBeenden" only, after which nothing may be unloaded or
        // ended. The second press finds no prepared answer and goes through.
        t.prompts.answers << 2; // "nein"
        press(nav.currentWindow(), {"cmdBeenden"});
        QCOMPARE(t.session.tse->unloadCount(), 0);
        QCOMPARE(quit.size(), 0);
        press(nav.currentWindow(), {"cmdBeenden"});
        QVERIFY(t.prompts.askedContaining("Wollen Sie wirklich das Programm beenden?"));
        QCOMPARE(t.session.tse->unloadCount(), 1);
        QCOMPARE(quit.size(), 1);
        QVERIFY(!nav.currentWindow());
    }

    void quitFromTheLogin() {
        TestHome t;
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        QSignalSpy quit(&nav, &AppNavigator::quitRequested);
        nav.showLogin();
        // Removed first, so that finding the file again below proves that this quit wrote it.
        QFile::remove(t.path("backupdata/backupconfig.temp"));
        press(nav.loginWindow(), {"cmdAbbrechen"});
        QCOMPARE(quit.size(), 1);
        QVERIFY(!nav.currentWindow());
        QVERIFY(QFile::exists(t.path("backupdata/backupconfig.temp")));
        // Read afresh from the file, which shows that the value reached the disk and not just the
        // settings in memory.
        QVERIFY(IniDocument(t.path("data/config.ini")).valueExists("GLOBAL", "DBCheckSum"));
    }

    void noDatabaseOpensTheDatabaseSettings() {
        TestHome t;
        // The folder "fehlt" does not exist, and SQLite creates a missing file but not a missing
        // folder, so opening fails.
        t.settings->writeConfigValue("GLOBAL", "DBPath", t.path("fehlt/db.posdb"));
        AppNavigator nav(t.session);
        nav.setLocale(kGerman);
        QString seenError;
        // Takes the place of the real settings window: it keeps the error it is handed and returns
        // an empty widget for the navigator to show.
        nav.setDatabaseSettingsFactory([&](Session&, AppNavigator&, const QString& error) {
            seenError = error;
            return new QWidget;
        });
        nav.showLogin();
        QVERIFY(t.prompts.askedContaining("Keine Verbindung mit der Datenbank."));
        QVERIFY(!seenError.isEmpty());
        QVERIFY(!nav.loginWindow());
    }
};

// Creates the QApplication that widgets need before any test runs. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstLoginWindow)
#include "tst_loginwindow.moc"
