// The pole-display settings window and the stored "##" form of its code strings.
#include "TestFiles.h"
#include "TestHome.h"
#include "customerdisplay/DisplayProfiles.h"
#include "customerdisplay/StoredCodeString.h"
#include "customerdisplay/windows/DisplaySettingsWindow.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
// Three profiles of different completeness: "STANDARD" with one empty key, "Epson DM-D" with all
// five keys, and "Kurz" with the line feed alone. Several tests compare the file with exactly
// these bytes to prove that nothing was written, so the line ends and the key order matter.
const QByteArray
    kProfiles("[STANDARD]\r\nInitializes1=\r\n\r\n"
              "[Epson DM-D]\r\nInitializes1=40##50##55##41##40##54##52##41##\r\n"
              "Initializes2=\r\nLinefeed=40##49##48##41##\r\n"
              "DisplayClear=40##49##50##41##\r\nCarriageReturn=40##49##51##41##\r\n\r\n"
              "[Kurz]\r\nLinefeed=40##38##72##65##41##\r\n\r\n");
} // namespace

// Tests that need known profiles call writeProfiles() before they build the window. Controls are
// reached by object name, so renaming one in the window breaks the tests here.
class TstDisplaySettings : public QObject {
    Q_OBJECT

    template <class T> static T* child(QWidget& w, const char* name) {
        // A missing control ends the whole program through qFatal, which is why the callers use
        // the result without a null check.
        T* c = w.findChild<T*>(name);
        if (!c)
            qFatal("missing %s", name);
        return c;
    }
    static QString text(QWidget& w, const char* name) { return child<QLineEdit>(w, name)->text(); }
    static void click(QWidget& w, const char* name) { child<QPushButton>(w, name)->click(); }
    // Sends key strokes instead of calling setText(), so the field reacts as it does to a user.
    // The old text is cleared first because typed characters would otherwise be added to it.
    static void type(QWidget& w, const char* name, const QString& value) {
        auto* field = child<QLineEdit>(w, name);
        field->clear();
        QTest::keyClicks(field, value);
    }
    // Replaces the profile file the new home came with. The file is opened without text
    // translation, so the "\r\n" line ends arrive unchanged. QVERIFY returns from the function it
    // stands in, so this helper has to return void.
    static void writeProfiles(TestHome& home) {
        QFile f(home.path("data/CDisplay.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kProfiles);
    }

private slots:
    // A profile name the file cannot hold is refused instead of reported as created: ";" cut
    // the section name on reading, a line break made lines of its own.
    void profileNamesTheFileCannotHold_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("semicolon") << "Epson; neu";
        // Written as it is, this name would end its own header line and open a second section
        // called "GLOBAL".
        QTest::newRow("line break") << "Neu\r\n[GLOBAL]";
        QTest::newRow("bracket") << "[Neu]";
    }
    void profileNamesTheFileCannotHold() {
        QFETCH(QString, name);
        TestHome t;
        QVERIFY(t.ok());
        const QString file = t.settings->path(SettingsStore::File::CDisplay);
        // Reads the file anew at each call, so both comparisons see what is on the disk at that
        // moment.
        auto bytes = [&] {
            QFile f(file);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        DisplayProfiles profiles(*t.settings);
        // The codes are empty, which leaves the name as the one possible reason for the refusal.
        QCOMPARE(profiles.create(name, DisplayCodes{}), DisplayProfiles::NewProfile::InvalidName);
        QCOMPARE(bytes(), before);
        // The cross-check: on the same file an acceptable name, even one with a blank in it, is
        // created. The refusal above is therefore not caused by a file that cannot be written.
        QCOMPARE(profiles.create("Epson neu", DisplayCodes{}),
                 DisplayProfiles::NewProfile::Created);
    }
    void storedForm_data() {
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("stored");
        // Each character of the text becomes its decimal character code followed by "##". "(27)"
        // is four characters and gives 40, 50, 55 and 41; the number 27 itself is never stored.
        QTest::newRow("(27)(64)") << "(27)(64)"
                                  << "40##50##55##41##40##54##52##41##";
        // The hexadecimal notation is stored character by character as typed and is not turned
        // into "(12)", so the user gets back the same spelling.
        QTest::newRow("hexadecimal") << "(&H0C)"
                                     << "40##38##72##48##67##41##";
        QTest::newRow("empty") << ""
                               << "";
    }
    void storedForm() {
        QFETCH(QString, codes);
        QFETCH(QString, stored);
        QCOMPARE(StoredCodeString::encode(codes), stored);
        // Starts as false, so decode() has to report success itself.
        bool ok = false;
        QCOMPARE(StoredCodeString::decode(stored, &ok), codes);
        QVERIFY(ok);
    }
    void storedFormReading_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<bool>("ok");
        // Empty pieces at the start and in the middle are passed over, and the last number needs
        // no "##" after it: 40, 50, 55 and 41 remain and give "(27)".
        QTest::newRow("empty pieces skipped") << "##40####50##55##41"
                                              << "(27)" << true;
        // Blanks around a number are ignored, so " 40" and " 41 " still give "(" and ")".
        QTest::newRow("blanks") << " 40## 41 ##"
                                << "()" << true;
        // The unreadable piece is left out and the rest is still returned, but the flag tells the
        // caller that something was lost.
        QTest::newRow("not a number") << "40##x##41##"
                                      << "()" << false;
        // A number can be readable and still not be accepted as a character: 300 is dropped and
        // reported just like "x".
        QTest::newRow("out of range") << "40##300##41##"
                                      << "()" << false;
    }
    void storedFormReading() {
        QFETCH(QString, stored);
        QFETCH(QString, codes);
        QFETCH(bool, ok);
        // Starts as the opposite of the expected value, so a decode() that left the flag alone
        // would fail in every row.
        bool read = !ok;
        QCOMPARE(StoredCodeString::decode(stored, &read), codes);
        QCOMPARE(read, ok);
    }

    // Opening: profiles in file order, the one last chosen selected (any letter case) and
    // shown decoded; "OK" loads another one; the port settings come from "KundenLCD".
    void openAndLoadProfiles() {
        TestHome home;
        QVERIFY(home.ok());
        writeProfiles(home);
        // Written in another letter case than in the file on purpose; the list must still show the
        // file's own spelling.
        home.settings->writeConfigValue("KundenLCD", "CDisplaySettings", "EPSON dm-d");
        home.settings->writeConfigValue("KundenLCD", "CDPortSettings", "19200,N,8,1");
        DisplaySettingsWindow window(*home.settings, home.prompts);
        window.show();

        QCOMPARE(window.windowTitle(), QString(" Tarvel Leergut ::: Kundenanzeige "));
        auto* list = child<QComboBox>(window, "cboxCDisplay");
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names << list->itemText(i);
        QCOMPARE(names, QStringList({"STANDARD", "Epson DM-D", "Kurz"}));
        QCOMPARE(list->currentText(), QString("Epson DM-D"));
        // The order here is both initialisations, line feed, carriage return, clear. In the file
        // the clear code stands before the carriage return, so a mix-up of the two shows as (12)
        // and (13) exchanged.
        QCOMPARE(window.fields(), (DisplayCodes{"(27)(64)", "", "(10)", "(13)", "(12)"}));
        QCOMPARE(text(window, "txtPortSettings"), QString("19200,N,8,1"));

        list->setCurrentIndex(2);
        click(window, "cmdLoad");
        // Keys the "Kurz" profile does not have become empty fields; nothing is left over from the
        // profile shown before.
        QCOMPARE(window.fields(), (DisplayCodes{"", "", "(&HA)", "", ""}));
        QVERIFY(window.isVisible()); // loading saves nothing and keeps the window open
        QCOMPARE(home.settings->readConfigValue("KundenLCD", "Linefeed"), QString());
    }

    // A chosen profile missing from the file shows the codes in use, so saving keeps them.
    void unknownProfileShowsCodesInUse() {
        TestHome home;
        QVERIFY(home.ok());
        // No profile has this name, so the fields can only be filled from the codes stored in
        // "KundenLCD".
        home.settings->writeConfigValue("KundenLCD", "CDisplaySettings", "weg");
        home.settings->writeConfigValue("KundenLCD", "DisplayClear", "40##49##50##41##");
        DisplaySettingsWindow window(*home.settings, home.prompts);
        QCOMPARE(window.fields().displayClear, QString("(12)"));
    }

    // "speichern": the profile name, the five fields in stored form and the port settings,
    // committed with the backup copy; the window closes and the office is enabled again.
    void save() {
        TestHome home;
        QVERIFY(home.ok());
        writeProfiles(home);
        QWidget office;
        // Disabled by hand, as the office is while a window opened from it is in use; closing the
        // window must undo it.
        office.setEnabled(false);
        DisplaySettingsWindow window(*home.settings, home.prompts, &office);
        window.show();
        child<QComboBox>(window, "cboxCDisplay")->setCurrentIndex(1);
        click(window, "cmdLoad");
        // One field is changed after loading, so the save must take the fields as they stand and
        // not copy the profile from the file.
        type(window, "txtInitializes2", "(27)(116)(2)");
        type(window, "txtPortSettings", "9600,E,7,1");
        click(window, "cmdSave");

        QVERIFY(!window.isVisible());
        QVERIFY(office.isEnabled());
        SettingsStore& s = *home.settings;
        QCOMPARE(s.readConfigValue("KundenLCD", "CDisplaySettings"), QString("Epson DM-D"));
        QCOMPARE(s.readConfigValue("KundenLCD", "Initializes1"),
                 QString("40##50##55##41##40##54##52##41##"));
        // Compared through encode(), whose exact output storedForm() already fixes.
        QCOMPARE(s.readConfigValue("KundenLCD", "Initializes2"),
                 StoredCodeString::encode("(27)(116)(2)"));
        QCOMPARE(s.readConfigValue("KundenLCD", "Linefeed"), QString("40##49##48##41##"));
        QCOMPARE(s.readConfigValue("KundenLCD", "CarriageReturn"), QString("40##49##51##41##"));
        QCOMPARE(s.readConfigValue("KundenLCD", "DisplayClear"), QString("40##49##50##41##"));
        QCOMPARE(s.readConfigValue("KundenLCD", "CDPortSettings"), QString("9600,E,7,1"));
        // The backup equals the new config file byte for byte, so it has to be written after the
        // changed values and not before them.
        QCOMPARE(TestFiles::bytes(home.path("backupdata/backupconfig.temp")),
                 TestFiles::bytes(s.path(SettingsStore::File::Config)));
        QCOMPARE(TestFiles::bytes(home.path("data/CDisplay.ini")), kProfiles); // profiles untouched
    }

    // A new profile: the name field replaces the list; an empty name turns it red with the
    // hint, an existing name (any case) changes nothing, a new one is added and selected.
    void newProfile() {
        TestHome home;
        QVERIFY(home.ok());
        writeProfiles(home);
        DisplaySettingsWindow window(*home.settings, home.prompts);
        window.show();
        auto* list = child<QComboBox>(window, "cboxCDisplay");
        auto* name = child<QLineEdit>(window, "txtNewName");
        QVERIFY(!name->isVisible());

        click(window, "cmdNew");
        QVERIFY(name->isVisible());
        QVERIFY(!list->isVisible());
        QVERIFY(!child<QPushButton>(window, "cmdLoad")->isVisible());
        // A new profile starts with empty fields, not with a copy of the one shown.
        QCOMPARE(window.fields(), DisplayCodes{});

        click(window, "cmdNewSave");
        QCOMPARE(name->text(), QString("Setzen Sie bitte die Name der Einstellungen ein!"));
        QVERIFY(name->styleSheet().contains("#ff0000"));
        // The hint now stands in the name field as ordinary text. A second click must recognise
        // it, or a profile named after the hint would be created.
        click(window, "cmdNewSave"); // the hint is no name
        QCOMPARE(TestFiles::bytes(home.path("data/CDisplay.ini")), kProfiles);

        name->clear();
        // Differs from the existing "Kurz" in letter case alone and must count as the same name.
        // Typing also has to take the red colour away.
        QTest::keyClicks(name, "kurz");
        QVERIFY(!name->styleSheet().contains("#ff0000"));
        click(window, "cmdNewSave");
        QCOMPARE(TestFiles::bytes(home.path("data/CDisplay.ini")), kProfiles);
        QVERIFY(home.prompts.askedContaining("gibt es bereits"));
        // The window stays in this mode after the refusal, so the user can correct the name.
        QVERIFY(window.isCreatingProfile());

        name->clear();
        QTest::keyClicks(name, "Kassen-VFD");
        type(window, "txtInitializes1", "(27)(64)");
        type(window, "txtDisplayClear", "(&H0C)");
        click(window, "cmdNewSave");
        QVERIFY(!window.isCreatingProfile());
        QVERIFY(list->isVisible());
        QCOMPARE(list->currentText(), QString("Kassen-VFD"));
        QCOMPARE(list->count(), 4);
        const IniDocument doc(home.path("data/CDisplay.ini"));
        // Sections count from 1, so the new profile stands fourth, behind the three that were
        // there.
        QCOMPARE(doc.sectionName(4), QString("Kassen-VFD"));
        QCOMPARE(doc.value("Kassen-VFD", "Initializes1"),
                 QString("40##50##55##41##40##54##52##41##"));
        QCOMPARE(doc.value("Kassen-VFD", "DisplayClear"), StoredCodeString::encode("(&H0C)"));
        // A field left empty is still written as a key. valueExists() is needed here because
        // value() would give an empty text in both cases.
        QVERIFY(doc.valueExists("Kassen-VFD", "CarriageReturn"));
        QCOMPARE(window.fields().initializes1, QString("(27)(64)"));
        // Creating a profile does not yet change the display in use.
        QCOMPARE(home.settings->readConfigValue("KundenLCD", "Initializes1"), QString());
    }

    // A bracket would break the profile file: refused with a message in the name field.
    void profileNameWithBracket() {
        TestHome home;
        QVERIFY(home.ok());
        writeProfiles(home);
        DisplaySettingsWindow window(*home.settings, home.prompts);
        window.show();
        click(window, "cmdNew");
        // Typed through the window, while profileNamesTheFileCannotHold() asks DisplayProfiles
        // directly; the refusal has to reach the user in this way too.
        QTest::keyClicks(child<QLineEdit>(window, "txtNewName"), "Neu]x");
        click(window, "cmdNewSave");
        QVERIFY(window.isCreatingProfile());
        QCOMPARE(TestFiles::bytes(home.path("data/CDisplay.ini")), kProfiles);
    }

    // "abbrechen" closes without saving and enables the office again; every control is named.
    void cancelAndNames() {
        TestHome home;
        QVERIFY(home.ok());
        // Taken before the window is built, so merely opening it must not write to the file
        // either.
        const QByteArray before =
            TestFiles::bytes(home.settings->path(SettingsStore::File::Config));
        QWidget office;
        office.setEnabled(false);
        DisplaySettingsWindow window(*home.settings, home.prompts, &office);
        window.show();
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
                qobject_cast<QComboBox*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        // Without a changed field there would be nothing for the cancel button to throw away.
        type(window, "txtLinefeed", "(10)");
        click(window, "cmdCancel");
        QVERIFY(!window.isVisible());
        QVERIFY(office.isEnabled());
        QCOMPARE(TestFiles::bytes(home.settings->path(SettingsStore::File::Config)), before);
    }
};

QTEST_MAIN(TstDisplaySettings)
#include "tst_displaysettings.moc"
