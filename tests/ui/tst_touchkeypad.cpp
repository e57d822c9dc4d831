/*
 * Drives a TouchKeypad as a user would, by clicking its buttons, and checks the text that arrives
 * in a QLineEdit. Most tests build a fresh Host, whose constructor ties the keypad to the field
 * and shows the window, so no state carries over between data rows. Buttons are found by object
 * name, which makes those names part of what is tested.
 */
#include "ui/windows/TouchKeypad.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {
// A window with a field and the keypad typing into it; it counts the Enter keys it sees
// itself.
class Host : public QWidget {
public:
    Host() {
        field = new QLineEdit(this);
        keypad = new TouchKeypad(Twips(96), this);
        keypad->setTarget(field);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(keypad);
        show();
        activateWindow();
        field->setFocus();
    }
    // Clicks the named buttons in order. Each must be visible at its turn, so letter keys need
    // setLettersShown(true) beforehand. A failed check records the failure and leaves only this
    // function.
    void tap(const QStringList& names) {
        for (const QString& n : names) {
            auto* b = findChild<QPushButton*>(n);
            QVERIFY2(b, qPrintable(n));
            QVERIFY2(b->isVisible(), qPrintable(n));
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }
    int entersSeen = 0;
    QLineEdit* field = nullptr;
    TouchKeypad* keypad = nullptr;

protected:
    // A key press arrives here when the focused child ignores it, as QLineEdit does with Return.
    // The count therefore stays at 0 only if the key is stopped before it propagates.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            ++entersSeen;
        QWidget::keyPressEvent(e);
    }
};
} // namespace

class TstTouchKeypad : public QObject {
    Q_OBJECT
private slots:
    // Taps reach the target field; the keys never take its focus.
    void tapsReachTheField_data() {
        QTest::addColumn<bool>("letters");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits") << false << QStringList{"cmdKey3", "cmdKey0", "cmdKey0", "cmdKey0"}
                                << "3000";
        QTest::newRow("clear") << false << QStringList{"cmdKey1", "cmdClear", "cmdKey7"} << "7";
        // Shift latches: it stays down after Ä and ß until tapped again, hence the small b. If it
        // released after one letter, the second tap would set it anew and give "B".
        QTest::newRow("shift and umlaut")
            << true << QStringList{"cmdShift", "cmdKeyAe", "cmdKeySz", "cmdShift", "cmdKeyB"}
            << "Äßb";
        QTest::newRow("signs and blank")
            << true << QStringList{"cmdKeyPlus", "cmdKeySpace", "cmdKeyMal", "cmdKeyGeteilt"}
            << "+ */";
    }
    void tapsReachTheField() {
        QFETCH(bool, letters);
        QFETCH(QStringList, keys);
        Host h;
        h.keypad->setLettersShown(letters);
        h.tap(keys);
        QTEST(h.field->text(), "text");
        for (QPushButton* b : h.keypad->findChildren<QPushButton*>())
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        // A window that the platform did not activate has no focus widget, so focus is required
        // only while the window is active.
        QVERIFY(h.field->hasFocus() || !h.isActiveWindow());
    }

    void lettersOnlyWhenShown() {
        Host h;
        h.keypad->setLettersShown(false);
        // findChild also returns hidden buttons, so the letter keys must exist even while they are
        // not shown.
        QVERIFY(!h.findChild<QPushButton*>("cmdKeyA")->isVisible());
        QVERIFY(h.findChild<QPushButton*>("cmdKey5")->isVisible());
        h.keypad->setLettersShown(true);
        QVERIFY(h.keypad->lettersShown());
        QVERIFY(h.findChild<QPushButton*>("cmdKeyA")->isVisible());
    }

    // Shift taken while the letters are not to be seen yet (the compact login): they appear
    // shifted, with the shift key down, and it lets go as before.
    void shiftBeforeTheLettersAreSeen() {
        QWidget window;
        auto* keypad = new TouchKeypad(Twips(96), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(keypad);
        keypad->setLettersShown(false);
        window.show();
        keypad->setShift(true);
        keypad->setLettersShown(true);
        auto* shift = window.findChild<QPushButton*>("cmdShift");
        // The pointer test comes first so that a missing button fails here instead of being
        // dereferenced.
        QVERIFY(shift && shift->isVisible());
        QVERIFY(shift->isChecked());
        QCOMPARE(window.findChild<QPushButton*>("cmdKeyAe")->text(), QString("Ä"));
        QTest::mouseClick(shift, Qt::LeftButton);
        QVERIFY(!keypad->shiftDown());
        QCOMPARE(window.findChild<QPushButton*>("cmdKeyAe")->text(), QString("ä"));
    }

    // Enter in the field is reported once, and the window does not see it again.
    void enterOnce_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter") << int(Qt::Key_Enter);
    }
    void enterOnce() {
        QFETCH(int, key);
        Host h;
        QSignalSpy enter(h.keypad, &TouchKeypad::enterPressed);
        // The digit gives the field content, so the last check shows that Enter neither adds to
        // the text nor clears it.
        h.tap({"cmdKey2"});
        QTest::keyClick(h.field, Qt::Key(key));
        QCOMPARE(enter.size(), 1);
        QCOMPARE(h.entersSeen, 0);
        QCOMPARE(h.field->text(), QString("2"));
    }

    void sideButtonsLookLikeKeys() {
        Host h;
        QPushButton* b = h.keypad->addSideButton("cmdAnmelden", "anmelden", "anmelden");
        QCOMPARE(b->accessibleName(), QString("anmelden"));
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        // An unset property yields an invalid QVariant, which toBool() turns into false, so the
        // check also fails if addSideButton() never sets it.
        QVERIFY(b->property("touchKey").toBool());
        QVERIFY(h.keypad->isAncestorOf(b));
    }
};

QTEST_MAIN(TstTouchKeypad)
#include "tst_touchkeypad.moc"
