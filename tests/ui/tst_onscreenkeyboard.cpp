#include "ui/KeyText.h"
#include "ui/OnScreenKeys.h"
#include "ui/windows/OnScreenKeyButton.h"
#include "ui/windows/OnScreenKeyboard.h"
#include "ui/windows/SendKeyText.h"
#include "ui/windows/WidgetScreenKeyboard.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QIntValidator>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// A window of the program with text fields, like the office's or the history's.
struct FieldWindow {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    explicit FieldWindow(const QString& name) {
        window.setObjectName(name);
        auto* l = new QVBoxLayout(&window);
        first->setObjectName(QStringLiteral("first"));
        second->setObjectName(QStringLiteral("second"));
        l->addWidget(first);
        l->addWidget(second);
        window.resize(300, 120);
    }
    bool show() {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};

// A dialog with a default button, as the office's child windows and the message boxes have.
struct DefaultDialog {
    QDialog dialog;
    QLineEdit* field = new QLineEdit(&dialog);
    QPushButton* save = new QPushButton(QStringLiteral("speichern"), &dialog);
    int saved = 0;
    DefaultDialog() {
        auto* l = new QVBoxLayout(&dialog);
        l->addWidget(field);
        l->addWidget(save);
        save->setDefault(true);
        QObject::connect(save, &QPushButton::clicked, &dialog, [this] { ++saved; });
    }
};
} // namespace

class TstOnScreenKeyboard : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<WidgetScreenKeyboard> m_keyboard;

    OnScreenKeyboard* keyboard() const { return m_keyboard->window(); }

    // Taps the keys by their object names, as a finger would.
    void tap(const QStringList& names) {
        for (const QString& n : names) {
            OnScreenKeyButton* b = keyboard()->key(n);
            QVERIFY2(b, qPrintable(n));
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }

    // Taps through the window system, as a real click arrives: a window that a modal window
    // blocks never sees it.
    void tapOnScreen(const QString& name) {
        OnScreenKeyButton* b = keyboard()->key(name);
        QVERIFY2(b, qPrintable(name));
        QWindow* w = keyboard()->windowHandle();
        const QPoint at = b->mapTo(keyboard(), b->rect().center());
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
    }

private slots:
    void init() {
        m_keyboard = std::make_unique<WidgetScreenKeyboard>(HomeFolder(m_home.path()));
        m_keyboard->open();
        QVERIFY(QTest::qWaitForWindowExposed(keyboard()));
    }
    void cleanup() { m_keyboard.reset(); }

    // The German layout and its shift: one-shot, lock by a second click, caps toggles.
    void typesCharacters_data() {
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("shiftStaysOn");
        const QString a = QStringLiteral("imgSymbol23"), b = QStringLiteral("imgSymbol40");
        const QString shift = QStringLiteral("imgUmschalt"), caps = QStringLiteral("imgUmschalt2");
        QTest::newRow("letters and space")
            << QStringList{a, QStringLiteral("imgSpace"), b} << QStringLiteral("a b") << false;
        QTest::newRow("ß and umlauts")
            << QStringList{QStringLiteral("imgSymbol10"), QStringLiteral("imgSymbol21"),
                           QStringLiteral("imgSymbol32"), QStringLiteral("imgSymbol33")}
            << QStringLiteral("ßüöä") << false;
        QTest::newRow("shift once: A then b")
            << QStringList{shift, a, b} << QStringLiteral("Ab") << false;
        QTest::newRow("shift twice: AB, shift stays on")
            << QStringList{shift, shift, a, b} << QStringLiteral("AB") << true;
        QTest::newRow("caps: AB") << QStringList{caps, a, b} << QStringLiteral("AB") << true;
        QTest::newRow("caps twice: off again")
            << QStringList{caps, caps, a} << QStringLiteral("a") << false;
        QTest::newRow("§ and quotation mark")
            << QStringList{shift, QStringLiteral("imgSymbol2"), shift, QStringLiteral("imgSymbol1")}
            << QStringLiteral("§\"") << false;
        QTest::newRow("shifted 35 and 45 stay < and -")
            << QStringList{shift, shift, QStringLiteral("imgSymbol35"),
                           QStringLiteral("imgSymbol45")}
            << QStringLiteral("<-") << true;
        QTest::newRow("shifted umlaut and ß") << QStringList{shift, QStringLiteral("imgSymbol33"),
                                                             shift, QStringLiteral("imgSymbol10")}
                                              << QStringLiteral("Ä?") << false;
    }
    void typesCharacters() {
        QFETCH(QStringList, taps);
        QFETCH(QString, typed);
        QFETCH(bool, shiftStaysOn);
        FieldWindow w(QStringLiteral("office"));
        QVERIFY(w.show());
        QTest::mouseClick(w.first, Qt::LeftButton);
        tap(taps);
        QCOMPARE(w.first->text(), typed);
        QCOMPARE(w.first->cursorPosition(), typed.size());
        QCOMPARE(w.second->text(), QString());
        QCOMPARE(keyboard()->shift().isOn(), shiftStaysOn);
        // The keys show what they type now.
        QCOMPARE(keyboard()->key(QStringLiteral("imgSymbol23"))->text(),
                 shiftStaysOn ? QStringLiteral("A") : QStringLiteral("a"));
        QCOMPARE(keyboard()->key(QStringLiteral("imgSymbol23"))->accessibleName(),
                 keyboard()->key(QStringLiteral("imgSymbol23"))->text());
    }

    // Editing keys work on the field's text at its cursor and selection, and the field's own
    // rules (a validator) still apply.
    void editsAtTheCursor_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("selectionLength");
        QTest::addColumn<QStringList>("taps");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("cursorAfter");
        const QString x = QStringLiteral("imgSymbol37");
        QTest::newRow("backspace at the end")
            << "abc" << 3 << 0 << QStringList{"imgBack"} << "ab" << 2;
        QTest::newRow("backspace inside") << "abc" << 1 << 0 << QStringList{"imgBack"} << "bc" << 0;
        QTest::newRow("backspace at the start")
            << "abc" << 0 << 0 << QStringList{"imgBack"} << "abc" << 0;
        QTest::newRow("delete inside") << "abc" << 1 << 0 << QStringList{"imgDelete"} << "ac" << 1;
        QTest::newRow("delete at the end")
            << "abc" << 3 << 0 << QStringList{"imgDelete"} << "abc" << 3;
        QTest::newRow("left, then type")
            << "abc" << 3 << 0 << QStringList{"imgLeft", x} << "abxc" << 3;
        QTest::newRow("right, then type")
            << "abc" << 0 << 0 << QStringList{"imgRight", x} << "axbc" << 2;
        QTest::newRow("home, then type")
            << "abc" << 2 << 0 << QStringList{"imgPos1", x} << "xabc" << 1;
        QTest::newRow("end, then type")
            << "abc" << 0 << 0 << QStringList{"imgEnd", x} << "abcx" << 4;
        QTest::newRow("typing replaces the selection")
            << "abcd" << 1 << 2 << QStringList{x} << "axd" << 2;
        QTest::newRow("backspace removes the selection")
            << "abcd" << 1 << 2 << QStringList{"imgBack"} << "ad" << 1;
        QTest::newRow("text in the middle")
            << "13" << 1 << 0 << QStringList{"imgSymbol1"} << "123" << 2;
    }
    void editsAtTheCursor() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, selectionLength);
        QFETCH(QStringList, taps);
        QFETCH(QString, result);
        QFETCH(int, cursorAfter);
        FieldWindow w(QStringLiteral("office"));
        QVERIFY(w.show());
        QTest::mouseClick(w.first, Qt::LeftButton);
        w.first->setText(text);
        if (selectionLength)
            w.first->setSelection(cursor, selectionLength);
        else
            w.first->setCursorPosition(cursor);
        tap(taps);
        QCOMPARE(w.first->text(), result);
        QCOMPARE(w.first->cursorPosition(), cursorAfter);
    }

    void validatorStillRules() {
        FieldWindow w(QStringLiteral("office"));
        w.first->setValidator(new QIntValidator(0, 999, w.first));
        QVERIFY(w.show());
        QTest::mouseClick(w.first, Qt::LeftButton);
        tap({"imgSymbol0", "imgSymbol23", "imgSymbol1"});
        QCOMPARE(w.first->text(), QStringLiteral("12"));
    }

    // Enter goes to the window opened last, not to the field: there it presses the default
    // button, whether the window is a dialog of its own or a child inside the office frame.
    void enterGoesToTheOwner_data() {
        QTest::addColumn<bool>("officeChild");
        QTest::newRow("dialog") << false;
        QTest::newRow("office child") << true;
    }
    void enterGoesToTheOwner() {
        QFETCH(bool, officeChild);
        FieldWindow register_(QStringLiteral("register"));
        QVERIFY(register_.show());
        QTest::mouseClick(register_.first, Qt::LeftButton);
        tap({"imgSymbol0"});

        QMainWindow office;
        DefaultDialog child;
        QSignalSpy accepted(&child.dialog, &QDialog::accepted);
        QObject::connect(child.save, &QPushButton::clicked, &child.dialog, &QDialog::accept);
        if (officeChild) {
            auto* area = new QMdiArea(&office);
            office.setCentralWidget(area);
            QMdiSubWindow* sub = area->addSubWindow(&child.dialog);
            sub->setAttribute(Qt::WA_DeleteOnClose, false);
            office.resize(500, 400);
            office.show();
            QVERIFY(QTest::qWaitForWindowExposed(&office));
        } else {
            child.dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&child.dialog));
        }
        QCOMPARE(m_keyboard->tracker().owner(), &child.dialog);
        tap({"imgEnter"});
        QCOMPARE(child.saved, 1);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(register_.first->text(), QStringLiteral("1"));
        // The dialog is gone: the next Enter goes to the window before it.
        if (officeChild)
            office.close();
        QVERIFY(!child.dialog.isVisible());
        QCOMPARE(m_keyboard->tracker().owner(), &register_.window);
    }

    // A modal window (a message box, the printer settings dialog) blocks every other window;
    // the keyboard must still type into its fields and press its default button.
    void usableOverAModalWindow() {
        FieldWindow register_(QStringLiteral("register"));
        QVERIFY(register_.show());
        QTest::mouseClick(register_.first, Qt::LeftButton);
        tapOnScreen(QStringLiteral("imgSymbol0"));
        QCOMPARE(register_.first->text(), QStringLiteral("1"));
        DefaultDialog modal;
        QSignalSpy accepted(&modal.dialog, &QDialog::accepted);
        QObject::connect(modal.save, &QPushButton::clicked, &modal.dialog, &QDialog::accept);
        modal.dialog.setWindowModality(Qt::ApplicationModal);
        modal.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&modal.dialog));
        QTest::mouseClick(modal.field, Qt::LeftButton);
        tapOnScreen(QStringLiteral("imgSymbol1"));
        tapOnScreen(QStringLiteral("imgSymbol2"));
        QCOMPARE(modal.field->text(), QStringLiteral("23"));
        tapOnScreen(QStringLiteral("imgEnter"));
        QCOMPARE(accepted.count(), 1);
        // Closed again, the keyboard types into the register as before.
        QTest::mouseClick(register_.first, Qt::LeftButton);
        tapOnScreen(QStringLiteral("imgSymbol0"));
        QCOMPARE(register_.first->text(), QStringLiteral("11"));
    }

    // Tab moves the focus through the owner window's fields.
    void tabMovesTheFocusInTheOwner() {
        FieldWindow w(QStringLiteral("settings"));
        QVERIFY(w.show());
        QTest::mouseClick(w.first, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w.first);
        tap({"imgTab"});
        QCOMPARE(QApplication::focusWidget(), w.second);
        QCOMPARE(w.first->text(), QString());
        QCOMPARE(w.second->text(), QString());
    }

    // The target is the text field clicked last, in whichever window; clicks on buttons and
    // read-only fields leave it.
    void targetFollowsClicks() {
        FieldWindow one(QStringLiteral("one"));
        FieldWindow two(QStringLiteral("two"));
        auto* button = new QPushButton(QStringLiteral("suchen"), &two.window);
        two.window.layout()->addWidget(button);
        two.second->setReadOnly(true);
        QVERIFY(one.show());
        two.window.move(400, 0);
        QVERIFY(two.show());

        QTest::mouseClick(one.second, Qt::LeftButton);
        tap({"imgSymbol23"});
        QTest::mouseClick(two.first, Qt::LeftButton);
        tap({"imgSymbol40"});
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(two.second, Qt::LeftButton);
        tap({"imgSymbol38"});
        QCOMPARE(one.second->text(), QStringLiteral("a"));
        QCOMPARE(two.first->text(), QStringLiteral("bc"));
        QCOMPARE(two.second->text(), QString());
        QCOMPARE(m_keyboard->tracker().target(), two.first);

        // A window may aim the keyboard at a field itself (on focus, on a chosen tab).
        m_keyboard->aimAt(one.first);
        tap({"imgSymbol39"});
        QCOMPARE(one.first->text(), QStringLiteral("v"));
        m_keyboard->aimAt(two.first);

        // A field whose window has closed takes nothing more.
        two.window.hide();
        QCOMPARE(m_keyboard->tracker().target(), nullptr);
    }

    // The keyboard never takes the focus: the field keeps it, with its cursor, and its window
    // stays the active one.
    void neverTakesTheFocus() {
        FieldWindow w(QStringLiteral("office"));
        QVERIFY(w.show());
        QTest::mouseClick(w.first, Qt::LeftButton);
        m_keyboard->open(); // brought forward again
        QVERIFY(keyboard()->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(keyboard()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        tap({"imgSymbol23", "imgUmschalt", "imgSymbol24", "imgBack", "imgLeft"});
        QCOMPARE(w.first->text(), QStringLiteral("a"));
        QCOMPARE(w.first->cursorPosition(), 0);
        QCOMPARE(QApplication::focusWidget(), w.first);
        QCOMPARE(QApplication::activeWindow(), &w.window);
        QVERIFY(!keyboard()->isActiveWindow());
        for (QWidget* key : keyboard()->findChildren<QWidget*>())
            QCOMPARE(key->focusPolicy(), Qt::NoFocus);
    }

    // Opening twice keeps one keyboard; the close key closes it and enables the register.
    void closeKeyEnablesTheRegister() {
        QWidget registerWindow;
        registerWindow.setObjectName(QStringLiteral("mainForm"));
        registerWindow.setEnabled(false);
        registerWindow.show();
        OnScreenKeyboard* first = keyboard();
        m_keyboard->open();
        QCOMPARE(keyboard(), first);
        int keyboards = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            keyboards += w->objectName() == QLatin1String("frmTastaturAll") && w->isVisible();
        QCOMPARE(keyboards, 1);
        tap({"imgExit"});
        QVERIFY(!m_keyboard->isOpen());
        QVERIFY(registerWindow.isEnabled());
        // Opened again, it starts without shift.
        m_keyboard->open();
        QVERIFY(m_keyboard->isOpen());
        QVERIFY(!keyboard()->shift().isOn());
    }

    // Placed by its opener (the receipt history): at the bottom of the area, on the screen,
    // typing into the given field.
    void openForPlacesAndAims() {
        FieldWindow w(QStringLiteral("history"));
        QVERIFY(w.show());
        m_keyboard->close();
        const QRect area = w.window.screen()->availableGeometry().adjusted(10, 20, -10, -40);
        m_keyboard->openFor(w.second, area);
        QVERIFY(m_keyboard->isOpen());
        QCOMPARE(keyboard()->geometry().bottom(), area.bottom());
        QCOMPARE(keyboard()->geometry().center().x(), area.center().x());
        tap({"imgSymbol0"});
        QCOMPARE(w.second->text(), QStringLiteral("1"));
    }

    // Dragging the background moves the window.
    void dragsByTheBackground() {
        const QPoint start = keyboard()->pos();
        const QPoint background(4, 100); // left of the key rows
        QVERIFY(!keyboard()->childAt(background));
        QTest::mousePress(keyboard(), Qt::LeftButton, {}, background);
        QTest::mouseMove(keyboard(), background + QPoint(30, -20));
        QTest::mouseRelease(keyboard(), Qt::LeftButton, {}, background + QPoint(30, -20));
        QCOMPARE(keyboard()->pos(), start + QPoint(30, -20));
    }

    // Every key is drawn (no pictures on a fresh install), named for assistive technology,
    // inside the window and clear of its neighbours.
    void everyKeyDrawnAndNamed() {
        const QList<OnScreenKeyButton*> keys = keyboard()->findChildren<OnScreenKeyButton*>();
        QCOMPARE(keys.size(), OnScreenKeys::all().size());
        QStringList names;
        for (OnScreenKeyButton* k : keys) {
            QVERIFY2(!k->accessibleName().isEmpty(), qPrintable(k->objectName()));
            QVERIFY(!k->hasPicture());
            if (k->objectName() != QLatin1String("imgSpace"))
                QVERIFY2(!k->text().isEmpty(), qPrintable(k->objectName()));
            QVERIFY(keyboard()->rect().contains(k->geometry()));
            QCOMPARE(k->cursor().shape(), Qt::PointingHandCursor);
            for (OnScreenKeyButton* other : keys)
                if (other != k)
                    QVERIFY2(!k->geometry().intersects(other->geometry()),
                             qPrintable(k->objectName() + " " + other->objectName()));
            names << k->accessibleName();
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(k);
            QVERIFY(a);
            QCOMPARE(a->text(QAccessible::Name), k->accessibleName());
        }
        for (const char* n : {"Umschalt", "Feststelltaste", "Rücktaste", "Eingabe", "Tabulator",
                              "Leertaste", "Entfernen", "Tastatur schließen", "ß", "ä"})
            QVERIFY2(names.contains(QString::fromUtf8(n)), n);
        QCOMPARE(keyboard()->cursor().shape(), Qt::SizeAllCursor);
        QCOMPARE(keyboard()->windowTitle(),
                 QStringLiteral(" Tarvel Leergut ::: virtuelle Tastatur"));
        QCOMPARE(keyboard()->objectName(), QStringLiteral("frmTastaturAll"));
        QVERIFY(qAbs(keyboard()->windowOpacity() - 190.0 / 255.0) < 0.01);
        // Designed size at scale 1: 9705 x 2880 twips, key 0 at 720/240, 555 x 450.
        keyboard()->setScale(1.0);
        QCOMPARE(keyboard()->size(), QSize(647, 192));
        QCOMPARE(keyboard()->key(QStringLiteral("imgSymbol0"))->geometry(), QRect(48, 16, 37, 30));
        QCOMPARE(keyboard()->key(QStringLiteral("imgEnter"))->geometry().height(), 62);
    }

    // Key pictures in the home folder's "images" are shown instead of drawn keys: the
    // character keys' normal and shifted ones, the shift key's released and pressed ones.
    void picturesFromTheHomeFolder() {
        QVERIFY(QDir(m_home.path()).mkpath(QStringLiteral("images")));
        QImage image(37, 30, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        // Qt writes no GIF; the reader knows a picture by its content, whatever its name.
        for (const char* name : {"vt23.gif", "vt23_um.gif", "vt_umsch_um.gif"})
            QVERIFY(image.save(m_home.filePath(QStringLiteral("images/") + QLatin1String(name)),
                               "PNG"));
        m_keyboard.reset();
        m_keyboard = std::make_unique<WidgetScreenKeyboard>(HomeFolder(m_home.path()));
        m_keyboard->open();
        OnScreenKeyButton* a = keyboard()->key(QStringLiteral("imgSymbol23"));
        OnScreenKeyButton* shift = keyboard()->key(QStringLiteral("imgUmschalt"));
        QVERIFY(a->hasPicture());
        QVERIFY(!keyboard()->key(QStringLiteral("imgSymbol24"))->hasPicture());
        QVERIFY(!shift->hasPicture()); // no released picture
        tap({"imgUmschalt"});
        QVERIFY(shift->hasPicture());
        QVERIFY(a->hasPicture());
        QCOMPARE(a->accessibleName(), QStringLiteral("A"));
        QDir(m_home.filePath(QStringLiteral("images"))).removeRecursively();
    }

    // A finger-sized keyboard on every screen, never wider than it.
    void scalesToTheScreen_data() {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("800 x 600") << QSize(800, 600);
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void scalesToTheScreen() {
        QFETCH(QSize, screen);
        keyboard()->setScale(OnScreenKeys::scaleForScreen(screen));
        QVERIFY(keyboard()->width() <= screen.width());
        const int keyHeight = keyboard()->key(QStringLiteral("imgSymbol0"))->height();
        QVERIFY2(keyHeight >= (screen.width() >= 1024 ? 44 : 34),
                 qPrintable(QString::number(keyHeight)));
    }

    // SendKeyText: named keys in braces in any case; anything else is typed as it stands.
    void parsesKeyText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("texts");
        QTest::newRow("named keys")
            << "{ENTER}{tab}{Backspace}{DELETE}"
            << QList<int>{Qt::Key_Return, Qt::Key_Tab, Qt::Key_Backspace, Qt::Key_Delete}
            << QStringLiteral("\r\t\b\x7f");
        QTest::newRow("cursor keys")
            << "{home}{END}{left}{RIGHT}{up}{down}{insert}"
            << QList<int>{Qt::Key_Home, Qt::Key_End,  Qt::Key_Left,  Qt::Key_Right,
                          Qt::Key_Up,   Qt::Key_Down, Qt::Key_Insert}
            << QString();
        QTest::newRow("unknown name types") << "{X}" << QList<int>{'{', 'X', '}'} << "{X}";
        QTest::newRow("open brace types") << "a{b" << QList<int>{'A', '{', 'B'} << "a{b";
        QTest::newRow("German letters")
            << "ßÄö§"
            << QList<int>{Qt::Key_ssharp, Qt::Key_Adiaeresis, Qt::Key_Odiaeresis, Qt::Key_section}
            << "ßÄö§";
        QTest::newRow("outside the BMP")
            << QString::fromUtf8("€😀") << QList<int>{0x20ac, Qt::Key_unknown}
            << QString::fromUtf8("€😀");
    }
    void parsesKeyText() {
        QFETCH(QString, text);
        QFETCH(QList<int>, keys);
        QFETCH(QString, texts);
        const QList<KeyText::Stroke> strokes = KeyText::parse(text);
        QList<int> got;
        QString gotText;
        for (const KeyText::Stroke& s : strokes) {
            got << s.key;
            gotText += s.text;
        }
        QCOMPARE(got, keys);
        QCOMPARE(gotText, texts);
    }

    // Sent to a window, the keys go to its focus widget; the capital carries Shift like a
    // physical key, and the text is exactly the character whatever the machine's keyboard.
    void sendKeyTextTypesIntoTheFocus() {
        FieldWindow w(QStringLiteral("office"));
        QVERIFY(w.show());
        w.second->setFocus();
        SendKeyText(&w.window, QStringLiteral("Gruß 12{LEFT}{BACKSPACE}"));
        QCOMPARE(w.second->text(), QStringLiteral("Gruß 2"));
        QCOMPARE(KeyText::character(U'A').modifiers, Qt::ShiftModifier);
        QCOMPARE(KeyText::character(U'a').modifiers, Qt::NoModifier);
    }
};

QTEST_MAIN(TstOnScreenKeyboard)
#include "tst_onscreenkeyboard.moc"
