// The hardware settings window (" &Geräte Manager"): the printer slots and drawers, the
// customer displays, saving one tab at a time, the tests and the receipt preview. Built twice:
// with two virtual monitors and with one (LG_TEST_SCREENS).
#include "OffscreenScreens.h"
#include "TestHome.h"
#include "customerdisplay/CustomerDisplay.h"
#include "customerdisplay/windows/CustomerWindow.h"
#include "customerdisplay/windows/HardwareWindow.h"
#include "printing/ReceiptPreview.h"
#include "printing/windows/PrinterSettingsDialog.h"
#include "printing/windows/ReceiptPreviewWidget.h"
#include "ui/windows/SettingsPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#ifndef LG_TEST_SCREENS
// The value is tested with ordinary "if" statements, so both branches are compiled in either build
// and cannot fall behind unnoticed.
#define LG_TEST_SCREENS 2
#endif

namespace {
// As in the customer window's test, the screens lie side by side; main() leaves out the second one
// when the build asks for one monitor.
const QRect kPrimary(0, 0, 1024, 768);
const QRect kSecond(1024, 0, 800, 600);

// Reads the file from the disk and not through the settings object, so the comparisons see the
// bytes really written.
QByteArray configBytes(TestHome& t) {
    QFile f(t.settings->path(SettingsStore::File::Config));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// config.ini without the lines of the given keys of a section: what a save of another tab
// must leave byte for byte.
QByteArray without(const QByteArray& ini, const QString& section, const QStringList& keys) {
    // Goes through the file line by line and remembers the section it is in. The trimmed text
    // serves only to recognise a line; what is kept is the original line, including a carriage
    // return at its end.
    QByteArray out;
    QString current;
    for (const QByteArray& line : ini.split('\n')) {
        const QString text = QString::fromLatin1(line).trimmed();
        // For "[DRUCKER]" the closing bracket is at position 8, so mid(1, 7) gives "DRUCKER".
        if (text.startsWith('['))
            current = text.mid(1, text.indexOf(']') - 1);
        const QString key = text.section('=', 0, 0);
        // A line is dropped only if section, "=" and key all fit. The same key in another section
        // stays and is still compared.
        if (current.compare(section, Qt::CaseInsensitive) == 0 && text.contains('=') &&
            keys.contains(key, Qt::CaseInsensitive))
            continue;
        // Every piece gets a line end again, including the last one, so the result can be one line
        // end longer than the file. Compare it only with another result of this function.
        out += line + '\n';
    }
    return out;
}

// Four names with three endings give 12 keys. The first slot has no number: "BonPrinter",
// "BonPrinter2", "BonPrinter3".
QStringList slotKeys() {
    QStringList keys;
    for (const char* k : {"BonPrinter", "BonPrinterPort", "CashDrawComp", "CashDrawPort"})
        for (const char* suffix : {"", "2", "3"})
            keys << QString::fromLatin1(k) + QLatin1String(suffix);
    return keys;
}

// These keys of the display tab lie in the same section as the printer slots, so the tabs can only
// be told apart key by key and not by section.
const QStringList kDisplayDrucker = {"CustomerDisplayPort", "CDisplayTextBefore",
                                     "CDisplayTextAfter"};
// The spelling must match config.ini exactly: "DisplayTextBefor" here, but "CDisplayTextBefore" in
// the section above. A key spelled differently would not be filtered out and the comparison would
// fail.
const QStringList kSecondDisplay = {
    "DisplayAktiv",  "DisplayObjectBild", "DisplayObjectBildWidth", "DisplayObjectBildHeight",
    "DisplayObject", "DisplayTextBefor",  "DisplayTextAfter",       "DisplayWidth",
    "DisplayHeight", "DisplayHG"};

// Logs the name of a missing control, because the callers use the pointer at once and a null
// pointer alone would not say which control was meant.
template <typename T> T* child(QWidget& w, const QString& name) {
    T* c = w.findChild<T*>(name);
    if (!c)
        qWarning("no child %s", qPrintable(name));
    return c;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The window works on the session of a TestHome. Messages are collected in prompts.asked instead
// of waiting for a user, and file names are taken from prompts.fileAnswers, so a click runs
// through without anyone answering.
class TstHardwareWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slots in this order and calls a "_data" slot for the rows of the test it is
    // named after. Each test makes its own home, so none relies on the one before it.
    void opening();
    void slotsShownFromSettings();
    void slotSave_data();
    void slotSave();
    void tabsSaveOnlyTheirKeys();
    void customerWindowSwitch();
    void customerWindowSave_data();
    void customerWindowSave();
    void picturesAndBackground();
    void testButtonsWithoutChoice();
    void printerTestAndPreview();
    void cupsPrinterListAndPreview();
    void moreSettingsOpensDialog();
    void portChangeReachesRunningPoleDisplay();
};

void TstHardwareWindow::opening() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    HardwareWindow w(t.session);
    // Confirms that the build's number of monitors is in force; the later branches on
    // LG_TEST_SCREENS depend on it.
    QCOMPARE(QGuiApplication::screens().size(), LG_TEST_SCREENS);
    // Tab 1 holds the printers and tab 2 the customer displays.
    QCOMPARE(w.page()->currentTab(), 1);
    QVERIFY(child<QPushButton>(w, "cmdBondrucker")->isChecked());
    // isHidden() asks for the frame's own state. isVisible() would also depend on the window being
    // on the screen, and this test does not call show().
    QVERIFY(!w.page()->frame(1)->isHidden());
    QVERIFY(w.page()->frame(2)->isHidden());
    child<QPushButton>(w, "cmdKundendisplay")->click();
    QCOMPARE(w.page()->currentTab(), 2);
    QVERIFY(w.page()->frame(1)->isHidden());
    QVERIFY(!child<QPushButton>(w, "cmdBondrucker")->isChecked());
    QCOMPARE(child<QCheckBox>(w, "chbBonprinter1")->text(), QString(" Bondrucker "));
    QCOMPARE(child<QCheckBox>(w, "chbBonprinter3")->text(), QString(" Bondrucker 3"));
    // A new home: no slot in use, no printer chosen, so no printer test.
    QVERIFY(!child<QCheckBox>(w, "chbBonprinter1")->isChecked());
    QVERIFY(!child<QPushButton>(w, "cmdTestPrinter1")->isEnabled());
    // Widgets without an object name and Qt's own "qt_" helpers are passed over; every other
    // button, list and field needs a name for assistive technology.
    for (QWidget* c : w.findChildren<QWidget*>())
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QComboBox*>(c) ||
            qobject_cast<QLineEdit*>(c))
            if (!c->objectName().isEmpty() && !c->objectName().startsWith("qt_"))
                QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
}

void TstHardwareWindow::slotsShownFromSettings() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    auto* s = t.settings.get();
    // Slot 2 gets a drawer on its own port (value 2) and slot 3 one opened through the printer
    // (value 1), while slot 1 stays unset, so the three rows of controls must differ.
    s->writeConfigValue("DRUCKER", "BonPrinterPort2", "1");
    s->writeConfigValue("DRUCKER", "BonPrinter2", "file:/tmp/bon2.prn");
    s->writeConfigValue("DRUCKER", "CashDrawComp2", "2");
    s->writeConfigValue("DRUCKER", "CashDrawPort2", "COM3:");
    s->writeConfigValue("DRUCKER", "BonPrinterPort3", "1");
    s->writeConfigValue("DRUCKER", "BonPrinter3", "bon1");
    s->writeConfigValue("DRUCKER", "CashDrawComp3", "1");
    HardwareWindow w(t.session);
    QVERIFY(!child<QCheckBox>(w, "chbBonprinter1")->isChecked());
    QVERIFY(!child<QComboBox>(w, "cboPrinter1")->isEnabled());
    QVERIFY(child<QCheckBox>(w, "chbBonprinter2")->isChecked());
    // The box can show a target given as a path, not just the name of a printer.
    QCOMPARE(child<QComboBox>(w, "cboPrinter2")->currentText(), QString("file:/tmp/bon2.prn"));
    QVERIFY(child<QPushButton>(w, "cmdTestPrinter2")->isEnabled());
    QVERIFY(child<QCheckBox>(w, "chbDrawer2")->isChecked());
    QVERIFY(child<QRadioButton>(w, "optDrawerPort2")->isChecked());
    QCOMPARE(child<QComboBox>(w, "cboDrawerPort2")->currentText(), QString("COM3:"));
    // The stored port must also be the first entry of the list, not merely the text of the box.
    QCOMPARE(child<QComboBox>(w, "cboDrawerPort2")->itemText(0), QString("COM3:"));
    QVERIFY(child<QRadioButton>(w, "optDrawerPrinter3")->isChecked());
    // A drawer opened through the printer needs no port, so its port list is locked.
    QVERIFY(!child<QComboBox>(w, "cboDrawerPort3")->isEnabled());
    // Choosing no printer disables the test.
    child<QComboBox>(w, "cboPrinter2")->setEditText("");
    // The button follows the text of the box at once, without saving.
    QVERIFY(!child<QPushButton>(w, "cmdTestPrinter2")->isEnabled());
}

void TstHardwareWindow::slotSave_data() {
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<int>("drawer"); // 0 none, 1 through the printer, 2 own port
    QTest::addColumn<QString>("port");
    QTest::addColumn<QStringList>("keys"); // BonPrinter, BonPrinterPort, CashDrawComp, CashDrawPort
    // A printer name is entered, but the slot is not ticked: the tick decides, and the name is not
    // kept.
    QTest::newRow("unused") << false << "bon1" << 0 << "" << QStringList{"", "0", "0", ""};
    // "COM1" stands in the port box here and in the next row. It must not be saved, because only a
    // drawer on its own port has one.
    QTest::newRow("printer, no drawer")
        << true << "bon1" << 0 << "COM1" << QStringList{"bon1", "1", "0", ""};
    QTest::newRow("drawer through printer")
        << true << "/dev/usb/lp0" << 1 << "COM1" << QStringList{"/dev/usb/lp0", "1", "1", ""};
    // The one row in which the port reaches the settings, exactly as typed.
    QTest::newRow("drawer on its port")
        << true << "bon1" << 2 << "ttyS0" << QStringList{"bon1", "1", "2", "ttyS0"};
}

void TstHardwareWindow::slotSave() {
    QFETCH(bool, use);
    QFETCH(QString, printer);
    QFETCH(int, drawer);
    QFETCH(QString, port);
    QFETCH(QStringList, keys);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    HardwareWindow w(t.session);
    child<QCheckBox>(w, "chbBonprinter2")->setChecked(use);
    child<QComboBox>(w, "cboPrinter2")->setEditText(printer);
    child<QCheckBox>(w, "chbDrawer2")->setChecked(drawer > 0);
    // One of the two ways is chosen even when the drawer is not ticked, so the rows with 0 show
    // that the tick counts more than the choice below it.
    child<QRadioButton>(w, drawer == 2 ? "optDrawerPort2" : "optDrawerPrinter2")->setChecked(true);
    child<QComboBox>(w, "cboDrawerPort2")->setEditText(port);
    child<QPushButton>(w, "cmdSave")->click();
    // The confirmation must be the last message asked for, so a later error message would fail the
    // check.
    QCOMPARE(t.prompts.asked.last().text, HardwareSettings::savedText());
    // Same order as the "keys" column; the loop pairs the two by position.
    const QStringList names = {"BonPrinter2", "BonPrinterPort2", "CashDrawComp2", "CashDrawPort2"};
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(t.settings->readConfigValue("DRUCKER", names.at(i)), keys.at(i));
    // The reloaded window shows what was saved.
    HardwareWindow again(t.session);
    // This list counts from 0, so slot 2 is at index 1.
    QCOMPARE(again.slotsShown()[1].inUse, use);
    // The drawer's enum values are the same numbers as in the settings: 0, 1 and 2.
    QCOMPARE(static_cast<int>(again.slotsShown()[1].drawer), drawer);
}

// Saving one tab leaves the other tab's keys, and everything else of config.ini, byte for byte.
void TstHardwareWindow::tabsSaveOnlyTheirKeys() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Both tabs get values that differ from a new home, so a save that reset the other tab would
    // show.
    t.settings->writeConfigValue("SECONDDISPLAY", "DisplayAktiv", "1");
    t.settings->writeConfigValue("DRUCKER", "BonPrinterPort", "1");
    t.settings->writeConfigValue("DRUCKER", "BonPrinter", "bon1");
    {
        // Taken again in each block, because the first save has already changed the file. The
        // block also ends the first window before the second one is opened.
        const QByteArray before = configBytes(t);
        HardwareWindow w(t.session);
        // "cmdSave" writes the tab that is open, so the tab has to be changed first.
        child<QPushButton>(w, "cmdKundendisplay")->click();
        child<QLineEdit>(w, "txtCDisplayTextBefore")->setText("Moin!");
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(t.settings->readConfigValue("DRUCKER", "CDisplayTextBefore"), QString("Moin!"));
        // The keys of the display tab are removed from both sides, in both of their sections. What
        // remains, the printer slots in [DRUCKER] included, must be equal byte for byte.
        QCOMPARE(
            without(without(configBytes(t), "DRUCKER", kDisplayDrucker), "SECONDDISPLAY",
                    kSecondDisplay),
            without(without(before, "DRUCKER", kDisplayDrucker), "SECONDDISPLAY", kSecondDisplay));
    }
    {
        const QByteArray before = configBytes(t);
        HardwareWindow w(t.session);
        child<QCheckBox>(w, "chbBonprinter3")->setChecked(true);
        child<QComboBox>(w, "cboPrinter3")->setEditText("bon3");
        child<QPushButton>(w, "cmdSave")->click();
        QCOMPARE(t.settings->readConfigValue("DRUCKER", "BonPrinter3"), QString("bon3"));
        // Only the slot keys are taken out this time, so the "Moin!" saved by the first block has
        // to survive the save of the printer tab.
        QCOMPARE(without(configBytes(t), "DRUCKER", slotKeys()),
                 without(before, "DRUCKER", slotKeys()));
    }
}

// The monitor controls follow "Kundendisplay" at once; with one monitor it stays off.
void TstHardwareWindow::customerWindowSwitch() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue("SECONDDISPLAY", "DisplayAktiv", "1");
    HardwareWindow w(t.session);
    auto* on = child<QCheckBox>(w, "chbKundendisplay");
    // A sample of each kind of control: size and picture fields, background buttons, the monitor
    // test and the pickers.
    const QStringList controls = {"txtDisplayWidth", "txtDisplayObjectBild", "cmdHG1",     "cmdHG6",
                                  "cmdTestMonitor",  "cmdPickBild",          "cmdPickLogo"};
    // The settings say "1", but with one monitor the box is neither ticked nor usable.
    if (LG_TEST_SCREENS < 2) {
        QVERIFY(!on->isChecked());
        QVERIFY(!on->isEnabled());
        for (const QString& c : controls)
            QVERIFY2(!child<QWidget>(w, c)->isEnabled(), qPrintable(c));
        return;
    }
    QVERIFY(on->isChecked());
    for (const QString& c : controls)
        QVERIFY2(child<QWidget>(w, c)->isEnabled(), qPrintable(c));
    on->setChecked(false);
    for (const QString& c : controls)
        QVERIFY2(!child<QWidget>(w, c)->isEnabled(), qPrintable(c));
    on->setChecked(true);
    QVERIFY(child<QWidget>(w, "cmdHG3")->isEnabled());

    // The test shows the sizes being edited, before they are saved.
    child<QLineEdit>(w, "txtDisplayWidth")->setText("640");
    // Both sizes are set in the boxes alone; "cmdSave" is not pressed anywhere in this test.
    child<QLineEdit>(w, "txtDisplayHeight")->setText("480");
    child<QPushButton>(w, "cmdTestMonitor")->click();
    CustomerWindow* shown = nullptr;
    // Looked for among the program's top-level windows, because the customer window stands by
    // itself on the other monitor.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<CustomerWindow*>(top); c && c->isVisible())
            shown = c;
    QVERIFY(shown);
    QCOMPARE(shown->layoutInUse().size, QSize(640, 480));
    // The test window took its size from the boxes, so the settings must still hold the old width.
    QVERIFY(t.settings->readConfigValue("SECONDDISPLAY", "DisplayWidth") != "640");
}

void TstHardwareWindow::customerWindowSave_data() {
    QTest::addColumn<bool>("tick");
    QTest::newRow("ticked") << true;
    QTest::newRow("unticked") << false;
}

// Ticked (and with two monitors): the boxes and the chosen background are saved and the
// session's second-screen switch goes on. Otherwise "DisplayAktiv" 0, pictures and sizes
// cleared, the default background, the greeting texts kept.
void TstHardwareWindow::customerWindowSave() {
    QFETCH(bool, tick);
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue("SECONDDISPLAY", "DisplayAktiv", "1");
    // An old picture name is stored first. Without it the "unticked" row could not tell clearing
    // the value from never having written one.
    t.settings->writeConfigValue("SECONDDISPLAY", "DisplayObject", "alt.png");
    // Starts switched on, so saving without the tick has to switch it off in the running session
    // too.
    t.session.secondScreen = true;
    HardwareWindow w(t.session);
    child<QPushButton>(w, "cmdKundendisplay")->click();
    if (LG_TEST_SCREENS >= 2)
        child<QCheckBox>(w, "chbKundendisplay")->setChecked(tick);
    // setText() fills a field even while it is disabled. The boxes therefore hold sizes in the
    // "unticked" row as well, and saving must still store empty values.
    child<QLineEdit>(w, "txtDisplayWidth")->setText("1024");
    child<QLineEdit>(w, "txtDisplayHeight")->setText("600");
    child<QLineEdit>(w, "txtDisplayObject")->setText("logo.png");
    child<QLineEdit>(w, "txtDisplayTextBefor")->setText("Hallo Kunde");
    if (child<QPushButton>(w, "cmdHG3")->isEnabled())
        child<QPushButton>(w, "cmdHG3")->click();
    child<QPushButton>(w, "cmdSave")->click();
    QCOMPARE(t.prompts.asked.last().text, HardwareSettings::savedText());
    // The tick alone is not enough: in the build with one monitor both rows expect the
    // switched-off result.
    const bool on = tick && LG_TEST_SCREENS >= 2;
    auto value = [&t](const char* key) {
        return t.settings->readConfigValue("SECONDDISPLAY", key);
    };
    QCOMPARE(value("DisplayAktiv"), QString(on ? "1" : "0"));
    QCOMPARE(t.session.secondScreen, on);
    QCOMPARE(value("DisplayWidth"), QString(on ? "1024" : ""));
    QCOMPARE(value("DisplayHeight"), QString(on ? "600" : ""));
    QCOMPARE(value("DisplayObject"), QString(on ? "logo.png" : ""));
    // Empty in both rows, because this test never fills the field.
    QCOMPARE(value("DisplayObjectBild"), QString());
    // Background button 3 stands for template_KD3.jpg; switched off, the setting goes back to the
    // first picture.
    QCOMPARE(value("DisplayHG"), QString(on ? "template_KD3.jpg" : "template_KD1.jpg"));
    // Switched off, the typed "Hallo Kunde" is not taken over and the greeting from the settings
    // stays.
    QCOMPARE(value("DisplayTextBefor"), QString(on ? "Hallo Kunde" : "Herzlich Willkommen!"));
}

// The picture pickers go through the prompt service; a picture of images/ is stored by name.
void TstHardwareWindow::picturesAndBackground() {
    if (LG_TEST_SCREENS < 2)
        QSKIP("the pickers need the second monitor");
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    t.settings->writeConfigValue("SECONDDISPLAY", "DisplayAktiv", "1");
    HardwareWindow w(t.session);
    // The answer has to be in the queue before the click, because the picker asks for it during
    // the click.
    t.prompts.fileAnswers.enqueue(t.path("images/template_KD1.jpg"));
    child<QPushButton>(w, "cmdPickLogo")->click();
    QCOMPARE(child<QLineEdit>(w, "txtDisplayObject")->text(), QString("template_KD1.jpg"));
    // A picture outside the home's images/ folder keeps its full path. The test does not create
    // this file, as choosing it is enough for the field.
    t.prompts.fileAnswers.enqueue("/srv/bilder/ecke.png");
    child<QPushButton>(w, "cmdPickBild")->click();
    QCOMPARE(child<QLineEdit>(w, "txtDisplayObjectBild")->text(), QString("/srv/bilder/ecke.png"));
    // The queue is empty now, which counts as cancelling, so the field must keep its text.
    child<QPushButton>(w, "cmdPickBild")->click(); // cancelled
    QCOMPARE(child<QLineEdit>(w, "txtDisplayObjectBild")->text(), QString("/srv/bilder/ecke.png"));
    QVERIFY(child<QPushButton>(w, "cmdHG1")->isChecked());
    child<QPushButton>(w, "cmdHG5")->click();
    QVERIFY(!child<QPushButton>(w, "cmdHG1")->isChecked());
    // displayShown() gives the state of the controls, so the choice can be checked without saving
    // it.
    QCOMPARE(w.displayShown().background, QString("template_KD5.jpg"));
}

void TstHardwareWindow::testButtonsWithoutChoice() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    HardwareWindow w(t.session);
    // The box is emptied explicitly, so the result does not depend on the ports the computer has.
    child<QComboBox>(w, "cboDisplayPort")->setEditText("");
    child<QPushButton>(w, "cmdTestDisplay")->click();
    QCOMPARE(t.prompts.asked.last().text, HardwareSettings::noPortText());
    child<QCheckBox>(w, "chbBonprinter1")->setChecked(true);
    // Slot and drawer are both ticked but no printer is named, so the button has to ask for one
    // instead of opening a drawer.
    child<QCheckBox>(w, "chbDrawer1")->setChecked(true);
    child<QComboBox>(w, "cboPrinter1")->setEditText("");
    child<QPushButton>(w, "cmdTestDrawer1")->click();
    QCOMPARE(t.prompts.asked.last().text, QString("Wählen Sie einen Drucker aus der Liste aus!"));
}

// The printer test prints the test receipt on the printer chosen in the list (not yet saved);
// the preview reads the same document.
void TstHardwareWindow::printerTestAndPreview() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    const QString out = t.path("data/test.prn");
    HardwareWindow w(t.session);
    child<QCheckBox>(w, "chbBonprinter1")->setChecked(true);
    // "file:" in front of a path makes the receipt land in that file, here inside the test's own
    // home, so no printer is needed.
    child<QComboBox>(w, "cboPrinter1")->setEditText("file:" + out);
    child<QPushButton>(w, "cmdTestPrinter1")->click();
    // Read directly after the click: for a file the receipt is complete when the click returns.
    const QByteArray sent = readFile(out);
    QVERIFY(sent.contains("Rechnung: "));
    child<QPushButton>(w, "cmdPreview1")->click();
    // The number at the end of the dialog's name is the slot, like the one in "cmdPreview1".
    auto* preview = w.findChild<ReceiptPreviewDialog*>("frmBonvorschau1");
    QVERIFY(preview);
    // The bytes that went to the printer are read back and compared with the preview's lines, so
    // preview and print cannot drift apart.
    QCOMPARE(ReceiptPreview::plainText(preview->preview()->lines()),
             ReceiptPreview::plainText(ReceiptPreview::read(sent)));
    QCOMPARE(preview->preview()->columns(), 42);
}

// The printer lists hold the queues of the test command's CUPS daemon; a test receipt sent
// there arrives as the preview shows it.
void TstHardwareWindow::cupsPrinterListAndPreview() {
    // Both values come from the environment: the queue to choose and the file in which its output
    // arrives. Without either one the test is skipped, not failed.
    const QString queue = qEnvironmentVariable("LEERGUT_TEST_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("LEERGUT_TEST_CUPS_OUT");
    if (queue.isEmpty() || out.isEmpty())
        QSKIP("no CUPS queue (scripts/test starts one)");
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    HardwareWindow w(t.session);
    for (const char* list : {"cboPrinter1", "cboPrinter2", "cboPrinter3"})
        QVERIFY(child<QComboBox>(w, list)->findText(queue) >= 0);
    // The output file may already hold earlier jobs. Its size is noted here, so that mid(before)
    // later gives only what this test sent.
    const qsizetype before = readFile(out).size();
    child<QCheckBox>(w, "chbBonprinter1")->setChecked(true);
    // Picked from the list by its index, where the other tests type a name into the box.
    child<QComboBox>(w, "cboPrinter1")
        ->setCurrentIndex(child<QComboBox>(w, "cboPrinter1")->findText(queue));
    child<QPushButton>(w, "cmdTestPrinter1")->click();
    // No message at all means that the receipt was handed over without an error.
    QVERIFY(t.prompts.asked.isEmpty());
    QByteArray sent;
    QElapsedTimer timer;
    timer.start();
    // The daemon works in its own time, so the file is looked at every 100 ms for up to 20
    // seconds. qWait() keeps the event loop running meanwhile.
    while (timer.elapsed() < 20000) {
        sent = readFile(out).mid(before);
        // The receipt ends with these bytes. Going on before they have arrived would compare half
        // a job with the whole preview.
        if (sent.endsWith(QByteArray::fromHex("1d564200")))
            break;
        QTest::qWait(100);
    }
    // Checked again because the loop also ends when the time is up.
    QVERIFY(sent.endsWith(QByteArray::fromHex("1d564200")));
    child<QPushButton>(w, "cmdPreview1")->click();
    auto* preview = w.findChild<ReceiptPreviewDialog*>("frmBonvorschau1");
    QVERIFY(preview);
    QCOMPARE(ReceiptPreview::plainText(preview->preview()->lines()),
             ReceiptPreview::plainText(ReceiptPreview::read(sent)));
}

void TstHardwareWindow::moreSettingsOpensDialog() {
    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    HardwareWindow w(t.session);
    child<QCheckBox>(w, "chbBonprinter2")->setChecked(true);
    child<QPushButton>(w, "cmdPrinterSettings2")->click();
    auto* dialog = w.findChild<PrinterSettingsDialog*>();
    QVERIFY(dialog);
    // The dialog counts slots from 1, so slot 2 is 2 here, while slotsShown() has it at index 1.
    QCOMPARE(dialog->editor().slot(), 2);
    QVERIFY(dialog->isVisible());
    // The dialog blocks the rest of the program, yet click() has already returned. It must be
    // opened without waiting for its end, or the test would never get here.
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    dialog->close();
}

// Saving the pole display's port reaches a pole display that is already running: it reads the
// port at each output.
void TstHardwareWindow::portChangeReachesRunningPoleDisplay() {
    // socat links two pseudo terminals: what the program writes to "ttyDisplay" can be read from
    // "ttyReader". The folder is temporary, so the names cannot clash with real devices.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString display = dir.filePath("ttyDisplay");
    const QString reader = dir.filePath("ttyReader");
    QProcess socat;
    socat.start("socat",
                {"-d", "-d", "pty,raw,echo=0,link=" + display, "pty,raw,echo=0,link=" + reader});
    if (!socat.waitForStarted(5000))
        QSKIP("socat is needed for the serial test");
    // The links appear a moment after the process has started, so both are awaited before one is
    // opened.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(display) && QFile::exists(reader), 5000);
    // Opened before anything is sent. O_NONBLOCK keeps open() and read() from hanging, and
    // O_NOCTTY keeps the device from becoming the test's controlling terminal.
    const int fd = ::open(QFile::encodeName(reader).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY);
    QVERIFY(fd >= 0);

    TestHome t;
    QVERIFY2(t.ok(), qPrintable(t.error()));
    // Created before the port is saved and never built again. It stands for a register that is
    // already running when someone changes the settings.
    CustomerDisplay running(*t.settings, false);
    QVERIFY(!running.pole().isConfigured());
    HardwareWindow w(t.session);
    child<QPushButton>(w, "cmdKundendisplay")->click();
    child<QCheckBox>(w, "chbKundenanzeige")->setChecked(true);
    child<QComboBox>(w, "cboDisplayPort")->setEditText(display);
    child<QPushButton>(w, "cmdSave")->click();
    QCOMPARE(t.settings->readConfigValue("DRUCKER", "CustomerDisplayPort"), display);
    // Succeeds only if this display takes the new port from the settings at the moment of output.
    QVERIFY(running.pole().showText("Hallo"));
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    // The text can arrive in several parts, so the bytes are collected until the word is complete
    // or 5 seconds have passed.
    while (timer.elapsed() < 5000 && !got.contains("Hallo")) {
        pollfd p{fd, POLLIN, 0};
        // Waits at most 100 ms at a time, so the time limit above is checked regularly even if
        // nothing arrives.
        if (::poll(&p, 1, 100) > 0) {
            char buf[256];
            const ssize_t n = ::read(fd, buf, sizeof buf);
            // read() gives -1 on an error and 0 at the end; only a positive count may be added.
            if (n > 0)
                got.append(buf, n);
        }
    }
    QVERIFY(got.contains("Hallo"));
    // Unticked, the port is cleared and the display falls silent.
    child<QCheckBox>(w, "chbKundenanzeige")->setChecked(false);
    child<QPushButton>(w, "cmdSave")->click();
    QCOMPARE(t.settings->readConfigValue("DRUCKER", "CustomerDisplayPort"), QString());
    // Without a port the output reports false, and the display object itself did not have to be
    // told about the change.
    QVERIFY(!running.pole().showText("Hallo"));
    ::close(fd);
    // Ended and waited for here, so the process is gone before its QProcess object and the folder
    // with the links are destroyed.
    socat.terminate();
    socat.waitForFinished(3000);
}

int main(int argc, char** argv) {
    // The list is put together at run time: one entry always, the customer's monitor only in the
    // build with two.
    QList<QPair<QString, QRect>> screens{{"Kasse", kPrimary}};
    if (LG_TEST_SCREENS >= 2)
        screens.append({"Kunde", kSecond});
    // Has to stand before QApplication, which loads the platform and its screens when it is
    // constructed.
    const OffscreenScreens offscreen(screens);
    if (!offscreen.ok())
        return 1;
    QApplication app(argc, argv);
    TstHardwareWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hardwarewindow.moc"
