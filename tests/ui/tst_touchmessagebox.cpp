/*
 * Drives modal dialogs from inside: a zero timer is queued, then a blocking call opens the dialog,
 * whose event loop fires the timer; the queued code inspects the dialog and clicks a button or
 * closes it, which lets the call return. The queueing therefore has to come before the call. Tests
 * of layout and content skip the modal loop and build a TouchMessageBox directly with setup().
 * Button numbers count from 1 in arguments and answers, with 0 for a box closed without a choice,
 * while the lists of buttons count from 0.
 */
#include "ui/Twips.h"
#include "ui/windows/TouchKeypad.h"
#include "ui/windows/TouchMessageBox.h"
#include "ui/windows/TouchSecretPrompt.h"
#include "ui/windows/WidgetPromptService.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Runs f as soon as the modal box is up.
void whenBoxShows(const std::function<void(TouchMessageBox*)>& f) {
    // f is copied into the lambda, because the temporary it refers to is gone by the time the
    // timer fires.
    QTimer::singleShot(0, [f] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TouchMessageBox*>(w); box && box->isVisible()) {
                // Stops at the first match, since f may close the box and the list was taken
                // before that.
                f(box);
                return;
            }
        QFAIL("no message box is showing");
    });
}
} // namespace

class TstTouchMessageBox : public QObject {
    Q_OBJECT
private slots:
    void buildsTheBox() {
        TouchMessageBox box;
        box.setup("Wollen Sie wirklich die Datenbank verbinden?", "Datenbank verbinden...",
                  PromptService::Icon::Question, 1, false, {"ja", "nein"});
        QCOMPARE(box.objectName(), QString("frmMsgBox"));
        // setup() puts three blanks after the title it is given; the other title checks expect the
        // same ending.
        QCOMPARE(box.windowTitle(), QString("Datenbank verbinden...   "));
        auto* label = box.findChild<QLabel*>("lblMsg");
        QVERIFY(label);
        QCOMPARE(label->text(), QString("Wollen Sie wirklich die Datenbank verbinden?"));
        // findChildren() returns the buttons in the order they became children, so index 0 is
        // "ja".
        const QList<QPushButton*> buttons = box.findChildren<QPushButton*>("btnAction");
        QCOMPARE(buttons.size(), 2);
        QCOMPARE(buttons[0]->text(), QString("ja"));
        QCOMPARE(buttons[1]->accessibleName(), QString("nein"));
        // Both buttons on one row, the same height, the first left of the second.
        QCOMPARE(buttons[0]->y(), buttons[1]->y());
        QVERIFY(buttons[0]->x() < buttons[1]->x());
        QVERIFY(buttons[0]->y() > label->y());
        // The box was never shown, so setup() itself has to lay out the buttons. bottom() is the
        // last pixel row of the button, hence < and not <=.
        QVERIFY(buttons[1]->geometry().bottom() < box.height());
    }

    // The check box "Don't ask me again" exists only where it is shown: assistive technology
    // finds no hidden English box in the German message boxes. The prompt is read as shown.
    void dontAskBoxOnlyWhenShown_data() {
        QTest::addColumn<bool>("shown");
        QTest::newRow("not asked for") << false;
        QTest::newRow("asked for") << true;
    }
    void dontAskBoxOnlyWhenShown() {
        QFETCH(bool, shown);
        TouchMessageBox box;
        box.setup("Möchten Sie den Gutschein zurückbuchen?", "Storno-Gutschein...",
                  PromptService::Icon::Question, 1, shown, {"ja", "nein"});
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QStringList names;
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&box);
        QVERIFY(a);
        // Only direct children are read, so the label and the check box have to sit in the box
        // itself, not in a nested container.
        for (int i = 0; i < a->childCount(); ++i)
            names << a->child(i)->text(QAccessible::Name);
        QCOMPARE(names.contains("Don't ask me again"), shown);
        QCOMPARE(box.findChildren<QCheckBox*>().size(), shown ? 1 : 0);
        QVERIFY(names.contains("Möchten Sie den Gutschein zurückbuchen?"));
        // Holds in both rows: without a check box the answer is false, and with one it starts
        // unticked.
        QVERIFY(!box.dontAsk());
        // Built again without it, the box drops it.
        box.setup("Trainingsmodus!", "Training...", PromptService::Icon::Information, 1, false,
                  {"Ok"});
        QVERIFY(box.findChildren<QCheckBox*>().isEmpty());
    }

    void emptyTitleUsesTheProgramName() {
        // This name stays set for the rest of the process; the tests below pass their own titles,
        // so it does not reach them.
        QGuiApplication::setApplicationDisplayName("Leergut");
        TouchMessageBox box;
        box.setup("Trainingsmodus!", QString(), PromptService::Icon::Information, 1, false, {"Ok"});
        QCOMPARE(box.windowTitle(), QString("Leergut   "));
    }

    void clickedButtonIsTheResult_data() {
        QTest::addColumn<int>("click"); // 0 = close the box otherwise
        QTest::addColumn<int>("expected");
        QTest::newRow("first") << 1 << 1;
        QTest::newRow("third") << 3 << 3;
        QTest::newRow("closed") << 0 << 0;
    }
    void clickedButtonIsTheResult() {
        QFETCH(int, click);
        whenBoxShows([click](TouchMessageBox* box) {
            // Button 3 is at index 2; close() leaves the box without a choice and must give 0.
            if (click == 0)
                box->close();
            else
                QTest::mouseClick(box->buttons().at(click - 1), Qt::LeftButton);
        });
        const int result =
            TouchMessageBox::ask(nullptr, "Frage?", "Titel", PromptService::Icon::Question, 1,
                                 false, {"eins", "zwei", "drei"});
        QTEST(result, "expected");
    }

    void defaultButtonHasTheFocus() {
        whenBoxShows([](TouchMessageBox* box) {
            QCOMPARE(box->defaultButton(), box->buttons().at(1));
            QVERIFY(box->buttons().at(1)->isDefault());
            // Enter presses the default button.
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Default 2 is the button at index 1; the Return key sent above presses it, so the answer
        // is 2 as well.
        QCOMPARE(TouchMessageBox::ask(nullptr, "?", "T", PromptService::Icon::None, 2, false,
                                      {"ja", "nein"}),
                 2);
        // A default beyond the buttons is clamped to the last.
        TouchMessageBox box;
        // 9 with two buttons becomes 2, which is index 1.
        box.setup("?", "T", PromptService::Icon::None, 9, false, {"ja", "nein"});
        QCOMPARE(box.defaultButton(), box.buttons().at(1));
    }

    void manyButtonsWrapInsideTheWindow() {
        TouchMessageBox box;
        box.setup("Bitte wählen", "Auswahl", PromptService::Icon::None, 1, false,
                  {"eins", "zwei", "drei", "vier", "fünf", "sechs", "sieben", "acht"});
        const QList<QPushButton*> b = box.buttons();
        for (QPushButton* button : b)
            QVERIFY(box.rect().contains(button->geometry()));
        // A last button lower than the first shows that the eight were spread over more than one
        // row.
        QVERIFY(b.last()->y() > b.first()->y());
    }

    void promptServiceUsesTheBox() {
        WidgetPromptService prompts;
        whenBoxShows([](TouchMessageBox* box) {
            QCOMPARE(box->windowTitle(), QString("Storno-Gutschein...   "));
            QCOMPARE(box->buttons().size(), 2);
            QTest::mouseClick(box->buttons().at(1), Qt::LeftButton);
        });
        // The second button was clicked, so the answer is no; confirm() gives a bool where ask()
        // gives the button number.
        QVERIFY(!prompts.confirm("Storno-Gutschein...", "Möchten Sie den Gutschein zurückbuchen?",
                                 {"ja", "nein"}));
        whenBoxShows([](TouchMessageBox* box) {
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().at(0)->text(), QString("OK"));
            QTest::mouseClick(box->buttons().at(0), Qt::LeftButton);
        });
        // An empty button list gives a single "OK", whose number is 1.
        QCOMPARE(prompts.ask({"Info", "Text", PromptService::Icon::Information, {}, 1}), 1);
    }

    // A secret (the new code after a first-start code) is asked on the touch kit: the keypad
    // types into a starred field a finger can hit; "OK" takes it, "Abbrechen" cancels.
    void secretIsAskedOnTheKeypad_data() {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("OK") << true;
        QTest::newRow("Abbrechen") << false;
    }
    void secretIsAskedOnTheKeypad() {
        QFETCH(bool, confirmed);
        WidgetPromptService prompts;
        bool seen = false;
        // Capturing by reference works because askSecret() blocks, so the locals are still alive
        // when the timer fires.
        QTimer::singleShot(0, [&] {
            auto* prompt = qobject_cast<TouchSecretPrompt*>(QApplication::activeModalWidget());
            QVERIFY(prompt);
            seen = true;
            QCOMPARE(prompt->windowTitle(), QString("Neuen Code wählen"));
            QVERIFY(prompt->findChild<QLabel*>("lblMsg")->text().contains("neuen Code"));
            QLineEdit* field = prompt->field();
            QCOMPARE(field->echoMode(), QLineEdit::Password);
            // 600 twips are 40 pixels at 96 dpi; the field's own resolution is used, so the height
            // demanded grows with the dpi.
            QVERIFY(field->height() >= Twips::of(*field).toPixels(600));
            // The second 1 shows that two taps on the same key count as two characters.
            for (const char* digit : {"4", "7", "1", "1"})
                QTest::mouseClick(
                    prompt->keypad()->findChild<QPushButton*>(QString("cmdKey%1").arg(digit)),
                    Qt::LeftButton);
            QCOMPARE(field->text(), QString("4711"));
            QPushButton* button =
                prompt->findChild<QPushButton*>(confirmed ? "cmdOK" : "cmdAbbrechen");
            QVERIFY(button->height() >= Twips::of(*button).toPixels(600));
            QTest::mouseClick(button, Qt::LeftButton);
        });
        const std::optional<QString> code =
            prompts.askSecret("Neuen Code wählen", "Bitte wählen Sie Ihren neuen Code:");
        // Shows that the timer ran and found the prompt, so the answer below comes from its
        // clicks.
        QVERIFY(seen);
        // The digits are typed in both rows, so cancelling has to drop them and return no value at
        // all, not an empty text.
        QCOMPARE(code.has_value(), confirmed);
        if (confirmed)
            QCOMPARE(*code, QString("4711"));
    }
};

QTEST_MAIN(TstTouchMessageBox)
#include "tst_touchmessagebox.moc"
